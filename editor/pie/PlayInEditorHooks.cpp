/*
 * Puts the game's own work around the editor engine's play steps: play events on the hub, dirty
 * marks kept, sounds stopped, left-over play packages logged and play copies deleted. PlayMap
 * notes on the editor whether the edited package was dirty, and EndPlayMap puts that mark back.
 * PlayerExec catches the words that end play or test a sequence and hands other commands to the
 * editor's Exec. A sequence test only prepares a copy and sends an event; PIEHomelessHandlers
 * picks source and targets and plays it.
 */
#include "editor/pie/PlayInEditorHooks.h"

#include "events/CommandEvents.h"
#include "editor/pie/TestSequenceWords.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/WorldEvents.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGameInfo.h"
#include "ui/ARVGUISystem.h"
#include "world/sound/ARVAudioDevice.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace
{
    UPackage* CurrentWorldPackage()
    {
        ULevel* level = ULevel::GetCurrent();
        return level != nullptr ? level->Package : nullptr;
    }

    bool SameWord(const FString& aWord, const wchar_t* aOther)
    {
        // The sizes are compared first because std::equal reads as many letters of the second word
        // as the first one has, and would run past the end of a shorter one.
        const std::wstring_view other(aOther);
        return aWord.size() == other.size() &&
               std::equal(aWord.begin(), aWord.end(), other.begin(),
                          [](wchar_t aLeft, wchar_t aRight) { return std::towupper(aLeft) == std::towupper(aRight); });
    }

    bool HasWord(const FString& aCommand, const wchar_t* aWord, FString& aRest)
    {
        // Only the first word is compared, whatever its case: "testsequence a b" matches
        // TestSequence and leaves "a b" in aRest. Without a match aRest stays as it was.
        std::vector<FString> words;
        FString error;
        if (!appTokenizeExec(aCommand, words, error) || words.empty() || !SameWord(words.front(), aWord))
            return false;
        aRest.clear();
        for (std::size_t i = 1; i < words.size(); ++i)
            aRest += (i > 1 ? L" " : L"") + words[i];
        return true;
    }
}

PlayInEditorHooks& PlayInEditorHooks::GetInstance()
{
    static PlayInEditorHooks hooks;
    return hooks;
}

void PlayInEditorHooks::PlayMap(UUnrealEdEngine& aEditor, const FVector* aStartLocation,
                                const FRotator* aStartRotation, std::int32_t aDestination)
{
    aEditor.BasePlayMap(aStartLocation, aStartRotation, aDestination);
    // An event given to Emit is made with new and not deleted here, while EmitImmediate is given
    // one on the stack.
    ARVEventManager::GetInstance().Emit(new Event_Editor_BeginPIE);
    const UPackage* package = CurrentWorldPackage();
    // Without a current level the mark is false.
    aEditor.bWorldModifiedAtPlayRequest = package != nullptr && package->IsDirty();
}

bool PlayInEditorHooks::SaveForPlay(UUnrealEdEngine& aEditor, const FString& aPrefix)
{
    // The play copies must not make the edited levels look saved or changed.
    std::vector<std::pair<UPackage*, bool>> marks;
    if (GWorld != nullptr)
        for (ULevel* level : GWorld->GetLevels())
            if (level != nullptr && level->Package != nullptr)
                marks.emplace_back(level->Package, level->Package->IsDirty());
    // The marks are put back whether or not the save worked. A package that holds several levels
    // is listed more than once, but with the same mark each time, so the order does not matter.
    const bool saved = aEditor.BaseSaveForPlay(aPrefix);
    for (const auto& [package, dirty] : marks)
        package->SetDirtyFlag(dirty);
    return saved;
}

// PlayMap has already announced the begin, so a play that fails to start needs an end too;
// otherwise the debug handlers and the editor key group would stay on.
void PlayInEditorHooks::PlayNotStarted(UUnrealEdEngine&)
{
    ARVEventManager::GetInstance().Emit(new Event_Editor_EndPIE);
}

FViewportClient* PlayInEditorHooks::GetPlayViewportClient()
{
    // The game's interface draws over the played level.
    return ARVGUISystem::Get();
}

void PlayInEditorHooks::stopAllSounds()
{
    if (ARVAudioDevice* device = ARVAudioDevice::Find())
        device->stopAllEvents();
}

// The order matters: the end event and the sequence reset go out while the play world still
// exists, then the world is cleaned up, and only after that is a search made for what is left of
// it.
void PlayInEditorHooks::EndPlayMap(UUnrealEdEngine& aEditor)
{
    checkMsg(aEditor.PlayWorld != nullptr, "PlayWorld");
    if (aEditor.PlayWorld == nullptr)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    GCallbackEvent->Send(CALLBACK_EndPIE);
    const Event_Editor_EndPIE endPIE;
    // Sent at once, so the handlers have finished before the viewport and the world are taken
    // down.
    hub.EmitImmediate(&endPIE);
    aEditor.CleanupPlayViewport();
    aEditor.bIsPlayRequested = false;
    stopAllSounds();
    // The object array can hold empty slots, hence the null test.
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
        if (UObject* object = UObject::GetObjectAt(i))
            object->ClearFlags(RF_PlayInEditorObject);
    const Event_Sequence_ResetAll resetAll;
    hub.EmitImmediate(&resetAll);
    aEditor.CleanupPlayWorld();
    // Each play package still there (packages stay named, so each does) has
    // what still holds its objects logged, or that nothing does.
    std::set<FString> leftOver;
    // The names are gathered in a set first, so each package is reported once and Exec does not
    // run while the array is being walked.
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
    {
        const UObject* object = UObject::GetObjectAt(i);
        if (const UPackage* package = object != nullptr ? appGetPlayInEditorPackage(*object) : nullptr)
            leftOver.insert(package->GetName());
    }
    for (const FString& name : leftOver)
        aEditor.Exec(L"OBJ REFS CLASS=WORLD NAME=" + name + L".TheWorld");
    // Comes after the clean-up, so none of the steps above can change the mark again.
    if (UPackage* package = CurrentWorldPackage())
        package->SetDirtyFlag(aEditor.bWorldModifiedAtPlayRequest);
    // The play copies go with the play world.
    std::error_code ignored;
    std::filesystem::path folder;
    std::string error;
    // A folder that does not resolve skips the removal. rfind from position 0 can match only at
    // the start, so files without the "UEDPIE_" prefix stay. A folder that cannot be opened or a
    // file that cannot be removed is passed over through the error code, without an exception.
    if (FObjectPath::ResolveSplit(aEditor.PlayFolder, L'/', "", folder, error))
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, ignored))
            if (entry.path().filename().string().rfind("UEDPIE_", 0) == 0)
                std::filesystem::remove(entry.path(), ignored);
}

bool PlayInEditorHooks::PlayerExec(UUnrealEdEngine& aEditor, const FString& aCommand, FOutputDevice& aOut)
{
    FString rest;
    if (HasWord(aCommand, L"CloseEditorViewport", rest) || HasWord(aCommand, L"Exit", rest) ||
        HasWord(aCommand, L"Quit", rest))
    {
        aEditor.RequestEndPlayMap();
        return true;
    }
    // Counts as handled even when the kind is unknown or nothing is selected, so the text never
    // goes on to the editor's Exec.
    if (HasWord(aCommand, L"TestSequence", rest))
    {
        if (const std::optional<std::int32_t> kind = TestSequenceKind(rest))
            testSequence(aEditor, *kind);
        return true;
    }
    return aEditor.Exec(aCommand, aOut) == EExecResult::Done;
}

void InstallPlayInEditorHooks(UUnrealEdEngine& aEditor)
{
    aEditor.SetPlayInEditorHooks(&PlayInEditorHooks::GetInstance());
    aEditor.PlayPawnClass = AARVOfflineGamePawn::StaticClass();
}

// Works only with a sequence selected and a level being played; otherwise it returns without an
// event. With several sequences selected, the first is taken.
void PlayInEditorHooks::testSequence(UUnrealEdEngine& aEditor, std::int32_t aKind)
{
    const std::vector<USequence*> selected = aEditor.GetSelectedActors().GetSelectedOf<USequence>();
    ULevel* played = aEditor.PlayWorld != nullptr ? aEditor.PlayWorld->GetPersistentLevel() : nullptr;
    UPackage* package = played != nullptr ? played->Package : nullptr;
    if (selected.empty() || selected.front() == nullptr || package == nullptr)
        return;
    const USequence& sequence = *selected.front();
    // A sequence "Intro" becomes "PIE_Intro" in the play package. A copy found there is used
    // again, so later edits to the original do not reach it.
    const FName copyName(L"PIE_" + sequence.GetName());
    auto* copy = static_cast<USequence*>(UObject::StaticFindObject(USequence::StaticClass(), package, copyName));
    if (copy == nullptr)
    {
        // The duplicate must be moved into the play package under this name, or the next test
        // would not find it.
        copy = sequence.Duplicate();
        if (copy == nullptr || !copy->Rename(copyName, package))
            return;
        // The copy keeps the original's flags but its hold on the root set.
        copy->SetFlags(sequence.GetFlags() & ~RF_RootSet);
        package->SetDirtyFlag(true);
    }
    // The event carries the copy's path, not a pointer, because the handler acquires the sequence
    // by name.
    auto* event = new Event_Editor_TestSequence;
    event->setProperty("name", std::wstring(copy->GetPathName()));
    event->setProperty("eventAction", aKind);
    ARVEventManager::GetInstance().Emit(event);
}
