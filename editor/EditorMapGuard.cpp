/*
 * Ties a file lock and a disk stamp to the map that is open. Sync moves both when the engine's map
 * file changes, MapRead and MapWritten refresh the stamp after a load or save, and MaySave weighs
 * them before a write. Loads and saves also arrive as hub events, which end in the same two
 * methods.
 */
#include "editor/EditorMapGuard.h"

#include "editor/EditorUI.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

namespace
{
    FString MapTitle()
    {
        return GWorld != nullptr && !GWorld->MapName.empty() ? GWorld->MapName : FString(L"Untitled");
    }
}

FEditorMapGuard::FEditorMapGuard(UUnrealEdEngine& aEditor, FEditorUI& aUI) : mEditor(aEditor), mUI(aUI)
{
    mEditor.SetMapSaveCheck(this);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &FEditorMapGuard::onPostLoadMap);
    hub.Connect(this, &FEditorMapGuard::onPostSaveWorld);
}

// Undoes the constructor's registrations, so that neither the hub nor the engine is left with a
// pointer to a destroyed guard.
FEditorMapGuard::~FEditorMapGuard()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &FEditorMapGuard::onPostLoadMap);
    hub.Disconnect(this, &FEditorMapGuard::onPostSaveWorld);
    mEditor.SetMapSaveCheck(nullptr);
}

FString FEditorMapGuard::SaveChangesQuestion(bool aMap, const std::vector<UObject*>& aAssets)
{
    std::vector<FString> names;
    if (aMap)
        names.push_back(MapTitle());
    for (const UObject* asset : aAssets)
        names.push_back(asset->GetPathName());
    FString list;
    // The last name is joined by "and", those between by commas: A, B and C give "A, B and C", a
    // single name stands alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? L"" : i + 1 == names.size() ? L" and " : L", ") + names[i];
    return L"Save changes to " + list + L"?";
}

void FEditorMapGuard::Sync()
{
    const std::string file = mEditor.GetMapFile();
    if (file == mFile)
        return;
    // Remembered before the lock is tried, so a refused file is not asked for, or reported to the
    // user, again on each later Sync.
    mFile = file;
    mStamp = FMapFileStamp::Of(file);
    if (file.empty())
    {
        mLock.Release();
        return;
    }
    std::string error;
    switch (mLock.Acquire(file, error))
    {
    case FMapLock::EResult::Acquired:
        break;
    case FMapLock::EResult::HeldByOther:
        debugf("Warning", "%s: %s", file.c_str(), error.c_str());
        mUI.ShowMessage(MapTitle() + L" is open in another editor (process " + appFromUTF8(std::to_string(mLock.GetOwnerPid())) +
                        L"). You can look at it here, but this editor will not save it while the other has it open.");
        break;
    case FMapLock::EResult::Failed:
        // Not lockable (a read-only folder): editing goes on, unguarded.
        debugf("Warning", "%s is not locked: %s", file.c_str(), error.c_str());
        break;
    }
}

bool FEditorMapGuard::MaySave(const std::string& aFile, std::string& aError)
{
    if (const std::int64_t owner = FMapLock::OwnerOf(aFile); owner != 0)
    {
        aError = aFile + " is open in another editor (process " + std::to_string(owner) + ")";
        return false;
    }
    // The stamp speaks only for the open map, and only if the file existed when it was taken.
    // Saving under another name therefore skips the question.
    if (aFile == mFile && mStamp.Exists && !(FMapFileStamp::Of(aFile) == mStamp) &&
        !mUI.AskYesNo(appFromUTF8(aFile) + L" changed on disk since this editor read it. Save over it?"))
    {
        aError = aFile + " changed on disk since it was read; it was left as it is";
        return false;
    }
    return true;
}

void FEditorMapGuard::MapRead()
{
    // The same map read again: its stamp is the one on disk now.
    mFile.clear();
    // With mFile emptied, Sync cannot return early for an unchanged name, so it takes a new stamp
    // and asks for the lock again.
    Sync();
}

void FEditorMapGuard::MapWritten()
{
    // After a save under a new name this moves the lock. After a save to the same file it returns
    // early with the old stamp, which is why the stamp is taken again below; otherwise the
    // editor's own save would look like a change from outside.
    Sync();
    mStamp = FMapFileStamp::Of(mFile);
}

void FEditorMapGuard::onPostLoadMap(Event_Editor_PostLoadMap*, void*)
{
    MapRead();
}

void FEditorMapGuard::onPostSaveWorld(Event_Editor_PostSaveWorld* aEvent, void*)
{
    if (aEvent == nullptr || !aEvent->bSaved)
        return;
    // A chunked world's save writes its levels past SaveMap: the world is saved all the same.
    mEditor.MarkWorldSaved();
    MapWritten();
}
