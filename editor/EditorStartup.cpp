/*
 * Makes the editor engine known, hands the registered commands to the running engine, and acts on
 * two things a command line can carry: a map to open and a batch switch. PrepareEditorEngine comes
 * before the engine starts, while the other steps need the engine object. The only state kept here
 * is the constant switch table. Failures go to the log; a map that was found but did not load is
 * also reported to the caller.
 */
#include "editor/EditorStartup.h"

#include "editor/EditorRegistry.h"
#include "platform/editor/UnEdCommandLine.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnURL.h"

#include <cwctype>

namespace
{
    // The sizes are compared first because std::equal reads as many characters from aRight as
    // aLeft holds.
    bool SameNoCase(const FString& aLeft, const FString& aRight)
    {
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(),
                          [](wchar_t aA, wchar_t aB) { return std::towupper(aA) == std::towupper(aB); });
    }
}

const std::vector<FBatchSwitch>& EditorBatchSwitches()
{
    static const std::vector<FBatchSwitch> switches{
        {L"CREATESHIPMAP", true}, {L"BUILDLIGHTING", true}, {L"SORTLAYERS", true},
        {L"BWEXPORT", true},      {L"LOADPARTIALMAP", false},
    };
    return switches;
}

void PrepareEditorEngine(const FEditorRegistry& aRegistry)
{
    UUnrealEdEngine::Register();
    aRegistry.RunPackageList(L"UnrealEd");
    aRegistry.RunPackageList(L"Editor");
}

void InstallEditorCommands(const FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor)
{
    aRegistry.InstallExec(aEditor.Commands);
}

bool OpenCommandLineMap(UUnrealEdEngine& aEditor, const FString& aCommandLine, FString* aFailure)
{
    const FString word = appEditorMapWord(aCommandLine);
    std::filesystem::path file;
    // An empty word, a NAME=value pair or a word starting with - or / is taken as some other
    // argument, so it is passed over without a warning.
    if (word.empty() || word.find(L'=') != FString::npos || word[0] == L'-' || word[0] == L'/')
        return false;
    if (!aEditor.PackageCache.FindPackageFile(word, file) ||
        !SameNoCase(appFromUTF8(file.extension().string()), appMapExtension()))
    {
        debugf("Warning", "%s names no map under %s; the editor starts without it", appToUTF8(word).c_str(),
               appToUTF8(UUnrealEdEngine::GetMapPath()).c_str());
        return false;
    }
    std::string error;
    // The map is loaded under the cache's name for the file found, not under the word as typed.
    const FString map = aEditor.PackageCache.MapNameOf(file);
    if (!aEditor.LoadMap(map, error))
    {
        debugf("Error", "%s was not opened: %s", file.string().c_str(), error.c_str());
        if (aFailure != nullptr)
            *aFailure = L"The map " + map + L" was not opened: " + appFromUTF8(error);
        return false;
    }
    return true;
}

const FBatchSwitch* RunBatchSwitch(const FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor,
                                   const FString& aCommandLine)
{
    // The table's order decides, not the command line's: with both SORTLAYERS and CREATESHIPMAP
    // present, only CREATESHIPMAP runs. The result points into the static table, so it stays
    // valid.
    for (const FBatchSwitch& batch : EditorBatchSwitches())
    {
        if (!appHasEditorSwitch(aCommandLine, batch.Name))
            continue;
        if (const FEditorRegistry::FBatchRun* run = aRegistry.FindBatchRun(batch.Name))
            (*run)(aEditor);
        else
            debugf("Error", "The batch run -%s is not part of this program", appToUTF8(batch.Name).c_str());
        // A closing switch ends the editor even when no run was registered for it.
        if (batch.bClosesEditor)
            GIsRequestingExit = true;
        return &batch;
    }
    return nullptr;
}
