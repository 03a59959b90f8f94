// ARVGameCommands: the game's handlers of the slash-command events, one per
// handled event type, subscribed without a subject on the hub for the
// object's whole life (the program's one lives as long as ARVTextCommandMgr).
//
// Most commands only re-key their typed parameters into an outgoing server
// event (GameCommandForwards.def, one row each): each row's handler reads the
// parameters by their declared names and types, runs the row's check, and
// queues the Event_NetOut_* event owned and without a subject for the next
// broadcast, where the server call bindings send it to the local player's
// entity. The server decides who may use a command: the client sends every
// request and shows what comes back. A refused value is told as one line of
// local feedback and sends nothing.
//
// The rest act on the client: help and the command listing, the display
// switches, the local time of day, the object-lifetime report, leaving the
// program and the crash tests. The last three run only when their command
// word was typed in full (mustBeTypedInFull), never from a completed prefix.
//
// Game thread only, inside the hub's broadcast.
#pragma once

#include "commands/events/CommandEvents.h"

#include <cstdint>
#include <string>

namespace DRX
{
    class TextCmd;
    class TextCommandManager;
}

class ARVGameCommands
{
public:
    // What the handlers need of the world around them; the program installs
    // one at start-up, tests their own. Every default does nothing.
    class Host
    {
    public:
        virtual ~Host() = default;
        // One line of local feedback in the chat output.
        virtual void writeLocalFeedback(const std::wstring& aText);
        // The entity id of the local player's current target; 0 when there
        // is none or the player is no being.
        virtual std::int32_t playerTargetId() const { return 0; }
        // Destroys the point-set markers shown so far.
        virtual void removeSpecWayPointMarkers() {}
        // One line of the command listing, into the log.
        virtual void writeLogLine(const std::string& aLine);
        // Ends the program after this frame.
        virtual void requestExit();
        // Ends the program at once through the fatal-error path; aOnRenderThread:
        // from a render command.
        virtual void crash(const char* aMessage, bool aOnRenderThread);
    };

    // Connects every handler on aHub; aCommands' declarations answer help.
    // All three stay the caller's and must outlive this object.
    ARVGameCommands(DRX::EventSignal& aHub, const DRX::TextCommandManager& aCommands, Host& aHost);
    ~ARVGameCommands();
    ARVGameCommands(const ARVGameCommands&) = delete;
    ARVGameCommands& operator=(const ARVGameCommands&) = delete;

    // The program's one, over ARVTextCommandMgr and the process hub; made by
    // the first call (start-up), alive until exit.
    static ARVGameCommands& GetInstance();
    // The program's host; the default (log feedback, no world) until then.
    static void setProgramHost(Host* aHost);

    // True for the commands that end or crash the program.
    static bool mustBeTypedInFull(const DRX::TextCmd& aCommand);

    // The display switches the game viewport reads each frame.
    static bool isPositionDisplayOn();
    static bool isFrameTimeDisplayOn();
    static bool isRotationDisplayOn();
    static bool isPerformanceDebugOn();

    // The forwarding handler of row Row of GameCommandForwards.def.
    template <std::size_t Row, class E>
    void onForward(const E* aEvent, void* aSubject);

#define ARV_GAME_COMMAND(Name) void on##Name(const Event_SlashCmd_##Name* aEvent, void* aSubject);
#include "commands/GameCommandHandlers.def"

private:
    void forward(std::size_t aRow, const DRX::GenericEvent& aEvent);
    void toggle(int& aFlag, bool aOn, const wchar_t* aWhat);
    void showPointSet(const DRX::GenericEvent& aEvent, const char* aType);
    void printCommandHelp(const DRX::TextCmd& aCommand);

    DRX::EventSignal& mHub;
    const DRX::TextCommandManager& mCommands;
    Host& mHost;
};
