// Keeps the open map safe from a second editor and from a save over a file
// that changed under it: the open map's file is locked for this editor
// (FMapLock) while it is open, and its stamp is taken when it is read or
// saved. Installed as the editor engine's save check, it refuses a save to
// a map another live editor holds and asks before saving over a file that
// changed on disk since. The frame owns it and calls Sync whenever the
// world's map may have changed. Main thread only.
#pragma once

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnMapLock.h"

#include <string>
#include <vector>

class FEditorUI;
struct Event_Editor_PostLoadMap;
struct Event_Editor_PostSaveWorld;

class FEditorMapGuard final : public FMapSaveCheck
{
public:
    FEditorMapGuard(UUnrealEdEngine& aEditor, FEditorUI& aUI);
    ~FEditorMapGuard() override;
    FEditorMapGuard(const FEditorMapGuard&) = delete;
    FEditorMapGuard& operator=(const FEditorMapGuard&) = delete;

    // The lock follows the world's map file: released when it is another
    // (or none), taken for the new one. Another live editor holding it is
    // told once per file, with what follows: this editor will not save it.
    void Sync();
    bool MaySave(const std::string& aFile, std::string& aError) override;
    // Also heard from the hub, for the chunk tools' loads and saves.
    void MapRead() override;
    void MapWritten() override;

    // "Save changes to Maps/Sample?" (or "Untitled"); with aAssets, each
    // named after the map (without aMap, alone): "Save changes to
    // Maps/Sample and Fonts.Title?".
    static FString SaveChangesQuestion(bool aMap = true, const std::vector<UObject*>& aAssets = {});
    const FMapLock& GetLock() const { return mLock; }

    void onPostLoadMap(Event_Editor_PostLoadMap* aEvent, void* aSubject);
    void onPostSaveWorld(Event_Editor_PostSaveWorld* aEvent, void* aSubject);

private:
    UUnrealEdEngine& mEditor;
    FEditorUI& mUI;
    FMapLock mLock;
    // The file the lock was last asked for (also when refused).
    std::string mFile;
    FMapFileStamp mStamp;
};
