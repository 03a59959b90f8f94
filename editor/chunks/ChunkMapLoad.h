// What chunked worlds add to the editor's map load: the chunk tools'
// notifications (Event_Editor_PreLoadMap before the map is read,
// Event_Editor_PreRemoveAllLevelsFromWorld once it is the world,
// Event_Editor_PostLoadMap once its levels are read; a play world sends
// none), the streaming levels dropped while LOADPARTIALMAP, SORTLAYERS or
// BWEXPORT is on the command line (their runs attach the chunks they need),
// no post-load notification while LOADPARTIALMAP is (its run sends it), and
// the refusal of a world of too many streaming levels; after every map save
// Event_Editor_PostSaveWorld, on which the content service's records are
// committed. Installed on the editor engine for its life. Main thread only.
#pragma once

#include "platform/editor/UnEdEngine.h"

#include <cstddef>

// An interactive load refuses worlds of more streaming levels: the editor
// holds every chunk's level objects at once.
constexpr std::size_t MaxEditorStreamingLevels = 100;

class FChunkMapLoadHooks final : public FEditorExtension, public FEditorMapLoadHooks
{
public:
    explicit FChunkMapLoadHooks(UUnrealEdEngine& aEditor);
    ~FChunkMapLoadHooks() override;

    void PreLoadMap(UUnrealEdEngine& aEditor, bool aPlayWorld) override;
    // The refusal ("TooManyMapsEditor") is shown in a message box too.
    bool PostReadMap(UUnrealEdEngine& aEditor, bool aPlayWorld, bool aWhole, std::string& aError) override;
    void PostLoadMap(UUnrealEdEngine& aEditor, bool aPlayWorld) override;
    void PostSaveMap(UUnrealEdEngine& aEditor, bool aSaved, std::string& aReport) override;

private:
    UUnrealEdEngine& mEditor;
};
