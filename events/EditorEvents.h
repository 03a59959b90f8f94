// Plain events of the level editor, all without subject. Delivered at once
// unless a comment says queued.
#pragma once

#include <string>

// Queued owned: play-in-editor started and the play world is set up.
struct Event_Editor_BeginPIE
{
};

// Play-in-editor ends, before the play world is cleaned up.
struct Event_Editor_EndPIE
{
};

// Around a map load (none of them for a partial load).
struct Event_Editor_PreRemoveAllLevelsFromWorld
{
};

struct Event_Editor_PreLoadMap
{
};

struct Event_Editor_PostLoadMap
{
};

// After the editor saved the world's map, whether the save succeeded or not.
// Delivered at once; a handler that could not save what it keeps beside the
// maps says so in SpecReport, which the saver adds to its one message.
struct Event_Editor_PostSaveWorld
{
    bool bSaved = false;
    std::string SpecReport;
};

// Queued not owned (one static instance): the chunk list is loaded.
struct Event_Editor_ChunkManagerLoaded
{
};

// Queued owned: a minimap batch has run.
struct Event_Editor_MinimapBatchComplete
{
};

// Queued owned: the minimap browser is to refresh its view.
struct Event_Editor_RefreshMinimapBrowser
{
};

// Queued owned: the minimap's level collection was updated.
struct Event_Editor_MinimapLevelsUpdated
{
};

// The minimap layers are about to be saved.
struct Event_Editor_SaveMinimapLayers
{
};

// The minimap browser is closing (its own handlers already disconnected).
struct Event_Editor_MinimapBrowserClosed
{
};
