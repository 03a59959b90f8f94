/*
 * Forwards the scripts' chat calls to the Communicator and their invitation answers to the local
 * player's TeamData. The Communicator is reached by reference and needs no test, whereas the team
 * data can be absent and is checked on each call.
 */
#include "launch/ARVChatScriptHost.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/Communicator.h"
#include "gameplay/TeamData.h"
#include "ui/script/ScriptChatApi.h"

namespace
{
    class ChatHost final : public ARVScriptChatHost
    {
    public:
        void sendChatMessage(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                             const std::wstring& aText) override
        {
            Communicator::GetInstance().sendChatMessage(aLanguage, aChannel, aTarget, aText);
        }
        void writeLocalFeedback(const std::wstring& aText) override
        {
            Communicator::GetInstance().writeLocalFeedback(aText);
        }
        void writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                               std::int32_t aSpeakerFlags, const std::wstring& aText) override
        {
            Communicator::GetInstance().writeLocalMessage(aLanguage, aChannel, aSpeaker, aSpeakerFlags, aText);
        }
        const std::map<std::wstring, std::int32_t>* getChannels() const override
        {
            // The address of the Communicator's own map, so it is never null here and no copy is
            // made.
            return &Communicator::GetInstance().getChannels();
        }
        bool answerGroupInvitation(std::int32_t aGroup, bool aAccept) override
        {
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            TeamData* team = proxy != nullptr ? proxy->getFeatures().getTeamData() : nullptr;
            // The range is checked before the cast, so that only 0, 1 and 2 become a
            // TeamData::Group. False therefore also covers a bad number or missing team data, not
            // just the answer from answerInvitation.
            if (team == nullptr || aGroup < 0 || aGroup > 2)
                return false;
            return team->answerInvitation(static_cast<TeamData::Group>(aGroup), aAccept);
        }
    };
}

void ARVChatScriptHost::install()
{
    // Static because the pointer is used after this function has returned.
    static ChatHost host;
    ARVScriptChatHost::install(&host);
}
