/*
 * Serves script calls about the minigame by passing them to the local player's MinigameInfo. The
 * host keeps no state: each call looks the object up afresh through PlayerMinigames, then acts
 * through With or queries through Ask, except for getContact, which tests the pointer itself.
 * While there is no player proxy, actions do nothing and queries answer with an empty value. The
 * install function hands one host object to ARVScriptMinigameHost, the interface whose methods it
 * overrides.
 */
#include "launch/ARVMinigameScriptHost.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/MinigameInfo.h"
#include "ui/script/ScriptMinigameApi.h"

namespace
{
    MinigameInfo* PlayerMinigames()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getMinigameInfo() : nullptr;
    }

    // Runs the action on the object at once, or drops it without a report when there is none.
    // Because the action finishes before With returns, the lambdas below may capture their
    // arguments by reference.
    template <class F>
    void With(F&& aCall)
    {
        if (MinigameInfo* info = PlayerMinigames())
            aCall(*info);
    }

    // The caller must name T, as it cannot be deduced from the arguments. It also sets the answer
    // when there is no object: T() is false for bool, 0 for std::int32_t and an empty string for
    // std::string. The object is passed as const, so a query can call only const members.
    template <class T, class F>
    T Ask(F&& aCall)
    {
        const MinigameInfo* info = PlayerMinigames();
        return info != nullptr ? aCall(*info) : T();
    }

    class MinigameScriptHost final : public ARVScriptMinigameHost
    {
    public:
        bool isActive() const override { return Ask<bool>([](const MinigameInfo& aInfo) { return aInfo.isPlaying(); }); }
        // Only passes the flag to setPlaying; starting and ending go through play and end.
        void setActive(bool aActive) override { With([aActive](MinigameInfo& aInfo) { aInfo.setPlaying(aActive); }); }
        void play() override { With([](MinigameInfo& aInfo) { aInfo.startMinigame(); }); }
        void end() override { With([](MinigameInfo& aInfo) { aInfo.endMinigame(); }); }
        void cancelStart() override { With([](MinigameInfo& aInfo) { aInfo.cancelStart(); }); }
        void requestSpectateList() override { With([](MinigameInfo& aInfo) { aInfo.requestSpectateList(); }); }
        std::int32_t getSpectateCount() const override
        {
            return Ask<std::int32_t>(
                [](const MinigameInfo& aInfo) { return static_cast<std::int32_t>(aInfo.getSpectateList().size()); });
        }
        std::string getSpectateName(std::int32_t aIndex) const override
        {
            return Ask<std::string>([aIndex](const MinigameInfo& aInfo) { return aInfo.getSpectateName(aIndex); });
        }
        void spectate(const std::string& aName) override { With([&aName](MinigameInfo& aInfo) { aInfo.spectate(aName); }); }
        std::string getHelpNote() const override
        {
            return Ask<std::string>([](const MinigameInfo& aInfo) { return aInfo.getRegistrationNote(); });
        }
        bool getHelpInRangeOnly() const override
        {
            return Ask<bool>([](const MinigameInfo& aInfo) { return aInfo.isInRangeOnly(); });
        }
        bool getHelpWantsRequests() const override
        {
            return Ask<bool>([](const MinigameInfo& aInfo) { return aInfo.wantsRequests(); });
        }
        bool getHelpIsRegistered() const override
        {
            return Ask<bool>([](const MinigameInfo& aInfo) { return aInfo.isRegistered(); });
        }
        void registerToHelp(const std::string& aNote, bool aInRangeOnly) override
        {
            With([&](MinigameInfo& aInfo) { aInfo.registerToHelp(aNote, aInRangeOnly); });
        }
        void updateRegistration(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests) override
        {
            With([&](MinigameInfo& aInfo) { aInfo.updateRegistration(aNote, aInRangeOnly, aWantsRequests); });
        }
        void callPlayerById(std::int32_t aPlayerId) override
        {
            With([aPlayerId](MinigameInfo& aInfo) { aInfo.selectHelper(aPlayerId); });
        }
        void callPlayerByName(const std::string& aName) override
        {
            With([&aName](MinigameInfo& aInfo) { aInfo.selectHelperByName(aName); });
        }
        void callPlayerAmount(std::int32_t aTip) override { With([aTip](MinigameInfo& aInfo) { aInfo.requestCall(aTip); }); }
        void cancelCallRequest() override { With([](MinigameInfo& aInfo) { aInfo.cancelCallRequest(); }); }
        void callContact(std::int32_t aIndex) override { With([aIndex](MinigameInfo& aInfo) { aInfo.callContact(aIndex); }); }
        void acceptCall() override { With([](MinigameInfo& aInfo) { aInfo.acceptCall(); }); }
        void declineCall() override { With([](MinigameInfo& aInfo) { aInfo.declineCall(); }); }
        std::int32_t getContactCount() const override
        {
            return Ask<std::int32_t>(
                [](const MinigameInfo& aInfo) { return static_cast<std::int32_t>(aInfo.getContacts().size()); });
        }
        // Does not use Ask, since it gives back both a result and a filled aOut. With three
        // contacts, indices 0 to 2 succeed, while -1 or 3 returns false and leaves aOut as it was.
        bool getContact(std::int32_t aIndex, Contact& aOut) const override
        {
            const MinigameInfo* info = PlayerMinigames();
            if (info == nullptr || aIndex < 0 || static_cast<std::size_t>(aIndex) >= info->getContacts().size())
                return false;
            aOut = info->getContacts()[static_cast<std::size_t>(aIndex)];
            return true;
        }
    };
}

void ARVMinigameScriptHost::install()
{
    // Static because its address is handed out and must stay valid after this function returns; a
    // repeated install passes the same object again.
    static MinigameScriptHost host;
    ARVScriptMinigameHost::install(&host);
}
