// Script functions of the minigame windows: the minigame being played or
// considered, spectating, the player's registration as a helper, calling
// players and contacts in for help and answering such calls.
//
// The minigame state is a gameplay feature (a higher target): what these
// functions need of it goes through ARVScriptMinigameHost, which the
// start-up installs; without one they answer empty values and do nothing.
// Positions from Lua count from 0 and are truncated to integers. Game thread
// only, inside a Lua call.
#pragma once

#include "events/UIRecords.h"

#include <cstdint>
#include <string>

struct lua_State;

class ARVScriptMinigameHost
{
public:
    using Contact = MinigameContactRecord;

    // The host stays the caller's; null removes it.
    static void install(ARVScriptMinigameHost* aHost);
    static ARVScriptMinigameHost* get();

    virtual bool isActive() const = 0;
    virtual void setActive(bool aActive) = 0;
    virtual void play() = 0;
    virtual void end() = 0;
    virtual void cancelStart() = 0;
    virtual void requestSpectateList() = 0;
    virtual std::int32_t getSpectateCount() const = 0;
    virtual std::string getSpectateName(std::int32_t aIndex) const = 0;
    virtual void spectate(const std::string& aName) = 0;
    virtual std::string getHelpNote() const = 0;
    virtual bool getHelpInRangeOnly() const = 0;
    virtual bool getHelpWantsRequests() const = 0;
    virtual bool getHelpIsRegistered() const = 0;
    virtual void registerToHelp(const std::string& aNote, bool aInRangeOnly) = 0;
    virtual void updateRegistration(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests) = 0;
    virtual void callPlayerById(std::int32_t aPlayerId) = 0;
    virtual void callPlayerByName(const std::string& aName) = 0;
    virtual void callPlayerAmount(std::int32_t aTip) = 0;
    virtual void cancelCallRequest() = 0;
    virtual void callContact(std::int32_t aIndex) = 0;
    virtual void acceptCall() = 0;
    virtual void declineCall() = 0;
    virtual std::int32_t getContactCount() const = 0;
    // False for a position outside the list.
    virtual bool getContact(std::int32_t aIndex, Contact& aOut) const = 0;

protected:
    ~ARVScriptMinigameHost() = default;
};

namespace ARVScript
{
    void setMinigameActive(bool aActive);
    bool isMinigameActive();
    void playMinigame();
    void endMinigame();
    void minigameStartCancel();
    void minigameAbortObserverMode();
    bool targetIsPlayingMinigame();

    void requestSpectateList();
    int getSpectateCount();
    std::string getSpectateName(int aIndex);
    void spectateMinigame(const std::string& aName);

    std::string getMinigameHelpNote();
    bool getMinigameHelpInRangeOnly();
    bool getMinigameHelpWantsRequests();
    bool getMinigameHelpIsRegistered();
    void registerToMinigameHelp(const std::string& aNote, bool aInRangeOnly);
    void updateRegisterToMinigameHelp(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests);

    void minigameCallPlayerById(int aPlayerId);
    void minigameCallPlayerByName(const std::string& aName);
    void minigameCallPlayerAmount(int aTip);
    void minigameCancelCallRequest();
    void minigameCallContactById(int aIndex);
    void minigameCallContactByName(const std::string& aName);
    void minigameAcceptCall();
    void minigameDeclineCall();
    int getContactCount();
    int getContactInfo(lua_State* aState, int aIndex);

    // The movie stage of the keypad and minigame windows: a movie's
    // variable, and a command sent as the movie of the window sends it
    // (false without a movie there).
    std::string getMovieVariable(const std::string& aWindow, const std::string& aName);
    bool sendMovieCommand(const std::string& aWindow, const std::string& aCommand, const std::string& aArgument);
}
