/*
 * Forwards the minigame windows' script calls to one installed host and supplies neutral answers
 * while there is none. Commands go through WithHost, which skips the call without a host, and
 * queries through AskHost, which then returns a default value. Three kinds of call work
 * differently: the check on the target reads the game entities directly, the movie functions use
 * the separate UI host, and the contact details are returned as a Lua table.
 */
#include "ui/script/ScriptMinigameApi.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "common/DRXString.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTableFields.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    // Set only by install and not owned here; since each call reads it again, installing or
    // removing a host takes effect with the next script call.
    ARVScriptMinigameHost* GHost = nullptr;

    // Runs aCall on the host when there is one.
    template <class F>
    void WithHost(F&& aCall)
    {
        // The callable runs before this returns and is not stored, which is why callers may
        // capture their string arguments by reference.
        if (GHost != nullptr)
            aCall(*GHost);
    }

    // T has to be named by the caller, as it also fixes the fallback: without a host, T() gives
    // false, 0 or an empty string. The query lambdas take the host as const, so they can reach
    // only its const methods.
    template <class T, class F>
    T AskHost(F&& aCall, T aWithout = T())
    {
        return GHost != nullptr ? aCall(*GHost) : aWithout;
    }
}

void ARVScriptMinigameHost::install(ARVScriptMinigameHost* aHost)
{
    GHost = aHost;
}

ARVScriptMinigameHost* ARVScriptMinigameHost::get()
{
    return GHost;
}

namespace ARVScript
{
    void setMinigameActive(bool aActive)
    {
        WithHost([aActive](ARVScriptMinigameHost& aHost) { aHost.setActive(aActive); });
    }
    bool isMinigameActive()
    {
        // Without a host the answer is false, so a script cannot tell a missing host from an
        // inactive minigame.
        return AskHost<bool>([](const ARVScriptMinigameHost& aHost) { return aHost.isActive(); });
    }
    void playMinigame()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.play(); });
    }
    void endMinigame()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.end(); });
    }
    void minigameStartCancel()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.cancelStart(); });
    }
    // Observer mode has nothing to abort on this side.
    void minigameAbortObserverMode() {}

    bool targetIsPlayingMinigame()
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        // Follows the chain from proxy to entity to target id to target. A null entity, or one
        // that is not a GameBeing, makes the cast give null, and each later step passes that null
        // on until the result is false.
        const auto* player = proxy != nullptr ? dynamic_cast<const GameBeing*>(proxy->getEntity()) : nullptr;
        const GameBeing* target = player != nullptr ? GameBeing::find(player->getTargetId()) : nullptr;
        // The state field is a set of bits, so one flag is masked out; other states may be set at
        // the same time without changing the answer.
        return target != nullptr && (target->getStateField() & GameBeing::StatePlayingMinigame) != 0;
    }

    void requestSpectateList()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.requestSpectateList(); });
    }
    int getSpectateCount()
    {
        return AskHost<int>([](const ARVScriptMinigameHost& aHost) { return aHost.getSpectateCount(); });
    }
    std::string getSpectateName(int aIndex)
    {
        // The index is passed as it comes from Lua, counting from 0, with no range check on this
        // side.
        return AskHost<std::string>([aIndex](const ARVScriptMinigameHost& aHost) { return aHost.getSpectateName(aIndex); });
    }
    void spectateMinigame(const std::string& aName)
    {
        WithHost([&aName](ARVScriptMinigameHost& aHost) { aHost.spectate(aName); });
    }

    std::string getMinigameHelpNote()
    {
        return AskHost<std::string>([](const ARVScriptMinigameHost& aHost) { return aHost.getHelpNote(); });
    }
    bool getMinigameHelpInRangeOnly()
    {
        return AskHost<bool>([](const ARVScriptMinigameHost& aHost) { return aHost.getHelpInRangeOnly(); });
    }
    bool getMinigameHelpWantsRequests()
    {
        return AskHost<bool>([](const ARVScriptMinigameHost& aHost) { return aHost.getHelpWantsRequests(); });
    }
    bool getMinigameHelpIsRegistered()
    {
        return AskHost<bool>([](const ARVScriptMinigameHost& aHost) { return aHost.getHelpIsRegistered(); });
    }
    void registerToMinigameHelp(const std::string& aNote, bool aInRangeOnly)
    {
        WithHost([&](ARVScriptMinigameHost& aHost) { aHost.registerToHelp(aNote, aInRangeOnly); });
    }
    void updateRegisterToMinigameHelp(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests)
    {
        WithHost([&](ARVScriptMinigameHost& aHost) { aHost.updateRegistration(aNote, aInRangeOnly, aWantsRequests); });
    }

    void minigameCallPlayerById(int aPlayerId)
    {
        WithHost([aPlayerId](ARVScriptMinigameHost& aHost) { aHost.callPlayerById(aPlayerId); });
    }
    void minigameCallPlayerByName(const std::string& aName)
    {
        WithHost([&aName](ARVScriptMinigameHost& aHost) { aHost.callPlayerByName(aName); });
    }
    void minigameCallPlayerAmount(int aTip)
    {
        WithHost([aTip](ARVScriptMinigameHost& aHost) { aHost.callPlayerAmount(aTip); });
    }
    void minigameCancelCallRequest()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.cancelCallRequest(); });
    }
    void minigameCallContactById(int aIndex)
    {
        WithHost([aIndex](ARVScriptMinigameHost& aHost) { aHost.callContact(aIndex); });
    }
    // Contacts are called by position only.
    void minigameCallContactByName(const std::string&) {}
    void minigameAcceptCall()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.acceptCall(); });
    }
    void minigameDeclineCall()
    {
        WithHost([](ARVScriptMinigameHost& aHost) { aHost.declineCall(); });
    }
    int getContactCount()
    {
        return AskHost<int>([](const ARVScriptMinigameHost& aHost) { return aHost.getContactCount(); });
    }
    int getContactInfo(lua_State* aState, int aIndex)
    {
        // The table is made before the lookup, so a script gets a table in every case; for a
        // position outside the list, or without a host, it is empty.
        lua_newtable(aState);
        ARVScriptMinigameHost::Contact contact;
        // The index is 0-based here, so the first contact is 0. The record's fields are read only
        // after getContact has reported success.
        if (GHost != nullptr && GHost->getContact(aIndex, contact))
        {
            SetString(aState, "Name", contact.mName);
            SetString(aState, "Title", contact.mTitle);
            SetString(aState, "Icon", contact.mIcon);
            SetInteger(aState, "Time", contact.mTime);
            SetInteger(aState, "Success", contact.mSuccess);
            SetInteger(aState, "Cost", contact.mCost);
        }
        return lua_gettop(aState);
    }

    std::string getMovieVariable(const std::string& aWindow, const std::string& aName)
    {
        // Window names are widened for the UI host, while the variable name stays narrow. This
        // works without a minigame host, as it asks a different one.
        const ARVScriptUIHost* ui = ARVScriptUIHost::get();
        return ui != nullptr ? ui->getMovieVariable(DRX::widen(aWindow), aName) : std::string();
    }

    bool sendMovieCommand(const std::string& aWindow, const std::string& aCommand, const std::string& aArgument)
    {
        ARVScriptUIHost* ui = ARVScriptUIHost::get();
        // The null test comes first, so without a UI host nothing is sent and the result is false.
        return ui != nullptr && ui->sendMovieCommand(DRX::widen(aWindow), aCommand, aArgument);
    }
}
