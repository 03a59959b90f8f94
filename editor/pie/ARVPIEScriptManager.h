// The editor's play-in-editor scripter: two script slots, one active, played
// from the hub's frames and driven by the editor's script events (select a
// slot, start, pause, step; the end of play clears both). Made on the first
// GetInstance, which the editor's start-up calls so that its subscriptions
// exist from then on; destroyed at process exit. Main thread only.
#pragma once

#include "editor/pie/PIEScriptRunner.h"

#include <array>
#include <cstdint>

struct Event_Sys_FrameStart;
struct Event_Editor_EndPIE;
struct Event_Editor_SetPIEScript1Active;
struct Event_Editor_SetPIEScript2Active;
struct Event_Editor_PIEScriptStart;
struct Event_Editor_PIEScriptTogglePause;
struct Event_Editor_PIEScriptStep;
class PIEScriptWorld;

class ARVPIEScriptManager
{
public:
    static ARVPIEScriptManager& GetInstance();
    ~ARVPIEScriptManager();
    ARVPIEScriptManager(const ARVPIEScriptManager&) = delete;
    ARVPIEScriptManager& operator=(const ARVPIEScriptManager&) = delete;

    // Reads "ScriptFile<n>" of [UnrealEd.PIEScript] in the editor's ini for
    // the active slot and compiles it; outside the editor, or without the
    // key, the slot is left as it is.
    void loadActiveScript();

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onSetPIEScript1Active(Event_Editor_SetPIEScript1Active* aEvent, void* aSubject);
    void onSetPIEScript2Active(Event_Editor_SetPIEScript2Active* aEvent, void* aSubject);
    void onPIEScriptStart(Event_Editor_PIEScriptStart* aEvent, void* aSubject);
    void onPIEScriptTogglePause(Event_Editor_PIEScriptTogglePause* aEvent, void* aSubject);
    void onPIEScriptStep(Event_Editor_PIEScriptStep* aEvent, void* aSubject);
    void onEndPIE(const Event_Editor_EndPIE* aEvent, void* aSubject);

    PIEScriptRunner& slot(std::size_t aIndex) { return mSlots[aIndex]; }
    PIEScriptRunner& active() { return *mActive; }
    std::int32_t activeIndex() const { return mActiveIndex; }
    // The world the slots compile against and fire into (the engine's unless
    // a test gives its own, which must outlive its use).
    void setWorld(PIEScriptWorld& aWorld);

private:
    ARVPIEScriptManager();
    void activate(std::int32_t aIndex);

    std::array<PIEScriptRunner, 2> mSlots;
    PIEScriptRunner* mActive;
    std::int32_t mActiveIndex = 0;
};
