// MinigameInfo: the local player's minigames and call-in help.
//
// Keeps the start dialog's game, the player's helper registration, the
// helper, contact and spectate lists and the pending call; turns the
// server's calls into interface events, sends the player's requests, runs
// the countdown of calls and requests (one progress event a frame, one
// seconds-left event per whole second) and opens the game's movie in the
// "Minigame" window with the connection values of the server's URL.
//
// The game name of the URL becomes a movie file name only when it is
// letters, digits and underscores: any other name is refused and logged, so
// that no other movie receives the connection ticket.
//
// The clock, the player's target and the movie window come through a host;
// the program's host is installed at start-up. Made by the local player's
// feature set. Game thread only.
#pragma once

#include "gameplay/ServerListBound.h"

#include "events/UIRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GFxMovieView;
class Event_NetIn_onStartMinigameDialog;
class Event_SlashCmd_StartMinigame;
class Event_NetIn_onStartMinigameDialogClose;
class Event_NetIn_onStartMinigame;
class Event_NetIn_onEndMinigame;
class Event_NetIn_onSpectateList;
class Event_NetIn_onMinigameRegistrationPrompt;
class Event_NetIn_onMinigameRegistrationInfo;
class Event_NetIn_AddOrUpdateMinigameHelper;
class Event_NetIn_RemoveMinigameHelper;
class Event_NetIn_ShowMinigameContact;
class Event_NetIn_MinigameCallDisplay;
class Event_NetIn_MinigameCallResult;
class Event_NetIn_MinigameCallAbort;
struct Event_Sys_FrameStart;

class MinigameHost
{
public:
    virtual ~MinigameHost() = default;
    virtual float getServerTime() const = 0;
    // The current target of the player's being; 0 for none.
    virtual std::int32_t getPlayerTargetId() const = 0;
    // The "Minigame" window's movie, freshly opened from the movie file of
    // aGameName; null when there is none.
    virtual GFxMovieView* openGameMovie(const std::string& aGameName) = 0;

    static MinigameHost& Program();
};

class MinigameInfo
{
public:
    using Helper = MinigameHelperRecord;
    using Contact = MinigameContactRecord;
    struct SpectateEntry
    {
        std::string mName;
        std::int32_t mPlayerId = 0;
    };
    // The connection values of a start URL.
    struct GameUrl
    {
        std::string mAddress;
        std::string mPort;
        std::string mGameName;
        std::string mPlayerId;
        std::string mTicket;
    };

    static constexpr float CallSeconds = 60.0f;
    static constexpr float AcceptedCallSeconds = 5.0f;

    explicit MinigameInfo(MinigameHost& aHost = MinigameHost::Program());
    ~MinigameInfo();
    MinigameInfo(const MinigameInfo&) = delete;
    MinigameInfo& operator=(const MinigameInfo&) = delete;

    // Skips to past the first "//", then one segment, then takes five
    // "/"-separated segments; segments the URL lacks stay empty.
    static GameUrl SplitUrl(const std::string& aUrl);
    // Letters, digits and underscores, at least one.
    static bool IsSafeGameName(const std::string& aName);
    static std::string DisplayName(const std::string& aGameName);
    // The player's text of a failed call result; empty for none.
    static std::wstring CallResultText(std::int32_t aCode, float aStartTime);

    void startMinigame();
    void endMinigame() const;
    void cancelStart() const;
    void requestSpectateList() const;
    void registerToHelp(const std::string& aNote, bool aInRangeOnly) const;
    void updateRegistration(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests);
    void selectHelper(std::int32_t aPlayerId);
    void selectHelperByName(const std::string& aName);
    void requestCall(std::int32_t aTipAmount);
    void cancelCallRequest();
    void callContact(std::int32_t aIndex);
    void callContactByName(const std::string& aName) const { (void)aName; }
    void acceptCall();
    void declineCall();
    void abortObserverMode() const {}
    // Empty or null: the player's target.
    void spectate(const std::string& aName) const;
    void clearContacts() { mContacts.clear(); }
    void clearSpectateList() { mSpectateList.clear(); }
    void clearHelpers() { mHelpers.clear(); }
    void setPlaying(bool aPlaying) { mPlaying = aPlaying; }
    std::string getSpectateName(std::int32_t aPosition) const;
    // A being's playing flag changed: the interface re-reads the target's.
    void onBeingPlayingChanged(std::int32_t aEntityId) const;

    bool isPlaying() const { return mPlaying; }
    bool isConsidering() const { return mConsidering; }
    const std::string& getRegistrationNote() const { return mRegistrationNote; }
    bool isInRangeOnly() const { return mInRangeOnly; }
    bool wantsRequests() const { return mWantsRequests; }
    bool isRegistered() const { return mRegistered; }
    const std::vector<SpectateEntry>& getSpectateList() const { return mSpectateList; }
    const std::vector<Helper>& getHelpers() const { return mHelpers; }
    const std::vector<Contact>& getContacts() const { return mContacts; }
    const std::string& getGameName() const { return mGameName; }
    std::int32_t getSelectedHelper() const { return mSelectedHelper; }
    std::int32_t getPendingCall() const { return mPendingCall; }
    float getCountdownElapsed() const { return mCountdownElapsed; }
    float getCountdownLength() const { return mCountdownLength; }

    void onStartMinigameDialog(Event_NetIn_onStartMinigameDialog* aEvent, void* aSubject);
    void onStartMinigameDialogClose(Event_NetIn_onStartMinigameDialogClose* aEvent, void* aSubject);
    void onStartMinigame(Event_NetIn_onStartMinigame* aEvent, void* aSubject);
    void onEndMinigame(Event_NetIn_onEndMinigame* aEvent, void* aSubject);
    void onSpectateList(Event_NetIn_onSpectateList* aEvent, void* aSubject);
    void onRegistrationPrompt(Event_NetIn_onMinigameRegistrationPrompt* aEvent, void* aSubject);
    void onRegistrationInfo(Event_NetIn_onMinigameRegistrationInfo* aEvent, void* aSubject);
    void onAddOrUpdateHelper(Event_NetIn_AddOrUpdateMinigameHelper* aEvent, void* aSubject);
    void onRemoveHelper(Event_NetIn_RemoveMinigameHelper* aEvent, void* aSubject);
    void onShowContact(Event_NetIn_ShowMinigameContact* aEvent, void* aSubject);
    void onCallDisplay(Event_NetIn_MinigameCallDisplay* aEvent, void* aSubject);
    void onCallResult(Event_NetIn_MinigameCallResult* aEvent, void* aSubject);
    void onCallAbort(Event_NetIn_MinigameCallAbort* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    // The start text command: startMinigame.
    void onStartCommand(const Event_SlashCmd_StartMinigame* aEvent, void* aSubject);

private:
    void startCountdown(float aLength, float aElapsed);
    // Sends the answer E to the pending call; false (and the error) when
    // there is none.
    template <class E>
    bool answerCall();

    MinigameHost& mHost;
    bool mPlaying = false;
    bool mConsidering = false;
    std::string mRegistrationNote;
    bool mInRangeOnly = false;
    bool mWantsRequests = false;
    bool mRegistered = false;
    std::vector<SpectateEntry> mSpectateList;
    std::vector<Helper> mHelpers;
    std::vector<Contact> mContacts;
    // The server's lists: a game has a few dozen players to watch, helpers
    // and contacts each; a longer list is a fault or a flood.
    ServerListBound mSpectateBound{"Minigame spectate list", 256};
    ServerListBound mHelperBound{"Minigame helpers", 128};
    ServerListBound mContactBound{"Minigame contacts", 128};
    std::string mGameName;
    std::string mDifficulty;
    std::int32_t mLevelRequirement = 0;
    std::string mVerb;
    std::int32_t mSelectedHelper = 0;
    std::int32_t mPendingCall = 0;
    float mCountdownElapsed = 0.0f;
    float mCountdownLength = 0.0f;
    float mCountdownStamp = 0.0f;
};
