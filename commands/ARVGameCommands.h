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
// switches (read each frame by ARVDebugOverlay), the local time of day, the
// object-lifetime report, the local player's requests (which check and send
// themselves), leaving the program and the crash tests. Commands that change
// state without a parameter run only when their command word was typed in
// full (mustBeTypedInFull), never from a completed prefix.
//
// Game thread only, inside the hub's broadcast.
#pragma once

#include "commands/ARVDebugOverlay.h"
#include "events/CommandEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameCommandForward
{
    struct Arg;
}
namespace DRX
{
    class TextCmd;
    class TextCommandManager;
}

class ARVGameCommands
{
public:
    // What the handlers need of the world around them. The defaults are the
    // program's: the chat, the local player (GameProxyPlayer, whose requests
    // check their own preconditions and do nothing without a player), the
    // current level and the engine; tests install their own.
    class Host
    {
    public:
        virtual ~Host() = default;
        // One line of local feedback in the chat output.
        virtual void writeLocalFeedback(const std::wstring& aText);
        // The entity id of the local player's current target; 0 when there
        // is none or the player is no being.
        virtual std::int32_t playerTargetId() const;
        // Destroys the point-set markers shown so far (the way-point actors
        // of the current level).
        virtual void removeSpecWayPointMarkers();
        // The local player's requests.
        virtual void goTo(const std::wstring& aTargetName);
        virtual void gotoLocation(const std::wstring& aWorldName, float aX, float aY, float aZ);
        virtual void summon(const std::wstring& aTargetName);
        virtual void printStats(const std::wstring& aStat);
        virtual void dialRKP(std::int32_t aDestinationId);
        virtual void lootItem(std::int32_t aItemIndex);
        virtual void trainAbility(std::int32_t aAbilityId);
        virtual void testLOS(std::int32_t aSourceId, std::int32_t aTargetId);
        virtual void toggleCombatLOS();
        virtual void interact(std::int32_t aEntityId);
        // The local player's performance-debug text; false without a player.
        virtual bool isPerformanceDebugOn() const;
        // False when there is no local player to switch it on.
        virtual bool setPerformanceDebug(bool aOn);
        // One line of the command listing, into the log.
        virtual void writeLogLine(const std::string& aLine);
        // Resets the turning in place of the local player's pawn (nothing
        // without one).
        virtual void resetPlayerTurnInPlace();
        // Ends the program after this frame.
        virtual void requestExit();
        // Ends the program at once through the fatal-error path; aOnRenderThread:
        // from a render command.
        virtual void crash(const char* aMessage, bool aOnRenderThread);
    };

    // What the client-side commands change in the world, the interface and
    // the dialogs, all above this layer; the program installs its own at
    // start-up. Without one those commands say they are not available.
    class WorldActions
    {
    public:
        virtual ~WorldActions() = default;
        // Ghost (aFly false) or fly mode of the local player's pawn; false,
        // changing nothing, without a player entity or pawn.
        virtual bool setMovementMode(bool aFly, bool aOn) = 0;
        // Rebuilds the links of every loaded level's cover tree; the chunk
        // keys rebuilt, in the world's streaming-level order.
        virtual std::vector<std::int32_t> regenerateCoverLinks(float aNormalLimit, std::int32_t aMaxLinks,
                                                               float aMaxDistance) = 0;
        virtual void showCover(bool aOn) = 0;
        // Loads aMovie into the module of aWindow (made for it when it has
        // none); an empty aMovie unloads it.
        virtual void debugFlash(const std::wstring& aWindow, const std::wstring& aMovie) = 0;
        // Shows the dialog of that id as spoken by the local player.
        virtual void showDialog(std::int32_t aDialogId) = 0;
    };
    // Not owned; null removes it.
    static void setWorldActions(WorldActions* aActions);

    // The first local player's pawn as the read-outs see it; false without one.
    using PawnReader = bool (*)(ARVDebugOverlay::Frame& aFrame);
    static void setPawnReader(PawnReader aReader);

    // Connects every handler on aHub; aCommands' declarations answer help.
    // All three stay the caller's and must outlive this object.
    ARVGameCommands(DRX::EventSignal& aHub, const DRX::TextCommandManager& aCommands, Host& aHost);
    ~ARVGameCommands();
    ARVGameCommands(const ARVGameCommands&) = delete;
    ARVGameCommands& operator=(const ARVGameCommands&) = delete;

    // The program's one, over ARVTextCommandMgr and the process hub with the
    // default host; made by the first call (start-up), alive until exit.
    static ARVGameCommands& GetInstance();

    // True for the commands that change state without taking a parameter
    // (leaving, crashing, killing, respawning, resetting, leaving a group):
    // they run only when typed in full, never from a completed prefix.
    static bool mustBeTypedInFull(const DRX::TextCmd& aCommand);

    // The display switches the game viewport reads each frame.
    static bool isPositionDisplayOn();
    static bool isFrameTimeDisplayOn();
    static bool isRotationDisplayOn();
    // The frame-time read-out switched by the editor's "STAT FPS" as by /showfps.
    static void setFrameTimeDisplay(bool aOn);

    // The forwarding handler of row Row of GameCommandForwards.def.
    template <std::size_t Row, class E>
    void onForward(const E* aEvent, void* aSubject);

#define ARV_GAME_COMMAND(Name) void on##Name(const Event_SlashCmd_##Name* aEvent, void* aSubject);
#include "commands/GameCommandHandlers.def"

private:
    void forward(std::size_t aRow, const DRX::GenericEvent& aEvent);
    void regenerateClientCoverLinks(const std::vector<std::pair<const GameCommandForward::Arg*, double>>& aNumbers);
    void setMovementMode(const DRX::GenericEvent& aEvent, bool aFly);
    // Tells that the command's effect has nobody to carry it out yet.
    void tellNotAvailable(const DRX::GenericEvent& aEvent);
    void toggle(int& aFlag, bool aOn, const wchar_t* aWhat);
    void showPointSet(const DRX::GenericEvent& aEvent, const char* aType);
    void printCommandHelp(const DRX::TextCmd& aCommand);

    DRX::EventSignal& mHub;
    const DRX::TextCommandManager& mCommands;
    Host& mHost;
};
