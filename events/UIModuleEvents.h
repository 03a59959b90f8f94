// User-interface events of modules, the interface state and drawing.
//
// Like every Event_UI_* plain event: a structure without base or virtual
// operations. A queued one is made on the heap by its emitter and handed to
// the hub with ownership (its strings and lists go with it after the
// broadcast); one delivered at once lives on the emitter's stack for the call.
// None is queued with a subject; only the two module events are delivered
// with one, the InterfaceModule they concern.
#pragma once

#include <string>

class FSceneView;

// At once, subject the module: its windows are created and its scripts ran.
struct Event_UI_ModuleLoaded
{
    std::wstring mModuleName;
};

// At once, subject the module, for each loaded module before it is unloaded.
struct Event_UI_ModuleUnloading
{
};

// Queued: the modules of a new interface state are loaded.
struct Event_UI_Initialized
{
};

// Queued: option changes were applied.
struct Event_UI_Options_Change_Applied
{
};

// At once, from the game viewport's draw of each frame.
struct Event_UI_PreRender
{
    FSceneView* mView = nullptr; // the viewport's, valid during the delivery
};
