// The editor's handlers of the process-wide holder (ARVHomeless): play
// start turns the bindable-action group "editor" on (the test-script keys)
// and starts the external-window manager unless it runs; play end turns the
// group off again and resets the entities as a server's reset does, the
// player's and the client-only ones too, so nothing the play made outlives
// it. The editor's sequence test (Event_Editor_TestSequence, sent
// by the play viewport's "TestSequence") plays the named sequence from the
// player, or from the first dummy marked as source, at the player's target
// (or the player), with every dummy marked as extra target, under the
// activation key of the event's kind. While a level plays, the debug
// commands run their console command on the play viewport, and the combat
// switch flips the combat state of the player's target being (or the
// player's). Given to the holder by the editor's registration, before the
// start-up makes the holder. Main thread only.
#pragma once

#include "entities/ARVHomeless.h"

struct Event_Editor_BeginPIE;
struct Event_Editor_EndPIE;
class Event_Editor_TestSequence;
class Event_Editor_ToggleCombat;

class PIEHomelessHandlers : public ARVHomeless::EditorHandlers
{
public:
    static PIEHomelessHandlers& GetInstance();

    void connect() override;
    void disconnect() override;

    void onBeginPIE(const Event_Editor_BeginPIE* aEvent, void* aSubject);
    void onEndPIE(const Event_Editor_EndPIE* aEvent, void* aSubject);
    void onTestSequence(Event_Editor_TestSequence* aEvent, void* aSubject);
    // Runs the event's console command (PIEConsoleCommands.def).
    template <class E>
    void onConsoleCommand(const E* aEvent, void* aSubject);
    void onToggleCombat(const Event_Editor_ToggleCombat* aEvent, void* aSubject);

protected:
    PIEHomelessHandlers() = default;
    // The external-window manager started unless it runs already (a test
    // records the call).
    virtual void startExternalWindows();
    bool debugHandlersConnected() const { return mDebugConnected; }

private:
    // Connects (or disconnects) the debug handlers, in the table's order.
    void connectDebugHandlers(bool aConnect);
    bool mDebugConnected = false;
};
