// ARVHomeless: the process-wide holder of handlers that belong to no entity
// or screen. It plays the test sequence of the slash command
// Event_SlashCmd_TestSequence: the named level sequence on the local
// player's controlled being, aimed at its current target (or at itself).
//
// The holder lives from the first GetInstance (the post-engine start-up)
// to program exit, subscribed for that whole time; what it subscribes is
// fixed by the editor flag (GIsEditor) at that moment: in the editor the
// editor's handlers (its sequence test, the play-in-editor begin and end),
// which the editor gives before start-up (setEditorHandlers); in the game
// the slash-command test and the server's time of day (handed to the level
// scripts, LevelScriptEvents).
//
// The controlled entity comes from the local player proxy the start-up
// gives it (setProxy); the sequences from a Sequences object, by default
// one that logs that the sequence manager is not built yet. Game thread
// only.
#pragma once

#include <cstdint>
#include <string>

class AActor;
class APawn;
class Event_SlashCmd_TestSequence;
class Event_NetIn_onTimeofDay;
class PlayerProxyState;

class ARVHomeless
{
public:
    // What the test needs of the sequence manager. A reference is counted:
    // acquire gives one (or null), release gives it back.
    class Sequences
    {
    public:
        virtual ~Sequences() = default;
        class Ref;
        // The sequence aName for aInstigator, or null when there is none.
        virtual Ref* acquireSequence(const std::wstring& aName, APawn& aInstigator) = 0;
        // Adds aTarget as a target; aAlsoSingleObjects: also into the
        // sequence's single-object variables.
        virtual void addTarget(Ref& aSequence, AActor& aTarget, bool aAlsoSingleObjects) = 0;
        virtual void activateEvent(Ref& aSequence, std::int32_t aArgument, std::int32_t aEventKind) = 0;
        virtual void releaseSequence(Ref& aSequence) = 0;
    };

    // The sequence event kinds the test fires, in this order.
    static constexpr std::int32_t TestEventBegin = 1000;
    static constexpr std::int32_t TestEventEnd = 1001;

    // The editor's handlers, subscribed and unsubscribed with the holder.
    class EditorHandlers
    {
    public:
        virtual ~EditorHandlers() = default;
        virtual void connect() = 0;
        virtual void disconnect() = 0;
    };
    // Not owned; they must outlive the holder's subscription.
    static void setEditorHandlers(EditorHandlers* aHandlers);

    // Made and connected on the first call; disconnected at exit.
    static ARVHomeless& GetInstance();

    // Not owned; null: no proxy, so no controlled being.
    void setProxy(const PlayerProxyState* aProxy) { mProxy = aProxy; }
    // Not owned; null goes back to the logging default.
    void setSequences(Sequences* aSequences);

    // Subscribes by the current editor flag; nothing when subscribed.
    void connect();
    // Removes what connect subscribed.
    void disconnect();
    bool isConnected() const { return mConnected; }

    void onTestSequence(Event_SlashCmd_TestSequence* aEvent, void* aSubject);
    // Reads "Time", "Wind" (floats) and "Weather" (8-bit); a missing one
    // records its check and drops the message.
    void onTimeofDay(Event_NetIn_onTimeofDay* aEvent, void* aSubject);

    // Public for tests, which make their own; the process has one.
    ARVHomeless();
    ~ARVHomeless();
    ARVHomeless(const ARVHomeless&) = delete;
    ARVHomeless& operator=(const ARVHomeless&) = delete;

private:
    const PlayerProxyState* mProxy = nullptr;
    Sequences* mSequences;
    bool mConnected = false;
    // Which set connect subscribed, so that disconnect removes that set even
    // when the flag changed since.
    bool mConnectedAsEditor = false;
    EditorHandlers* mConnectedEditorHandlers = nullptr;
};
