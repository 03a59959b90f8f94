#include "gameplay/MissionFeatures.h"

#include "entities/GameEntity.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "events/ARVEventManager.h"
#include "gameplay/Communicator.h"
#include "gameplay/FeatureSequences.h"
#include "gameplay/MissionSet.h"

namespace
{
    MissionSet::Hooks ProgramMissionHooks()
    {
        MissionSet::Hooks hooks;
        hooks.mPlayerDataLoaded = [] {
            const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            return proxy != nullptr && proxy->isPlayerDataLoaded();
        };
        hooks.mPlaySequence = [](std::int32_t aSequenceId) {
            GameEntity* player = FeatureSequences::LocalPlayerEntity();
            if (player == nullptr)
                return;
            AActor* actor = FeatureSequences::ActorOf(player);
            FeatureSequences::Play(player->getKismetEventSet(), aSequenceId, actor, actor);
        };
        hooks.mShowText = [](std::int32_t aTextType, const std::wstring& aText) {
            Communicator::GetInstance().showText(aTextType, aText, std::wstring());
        };
        return hooks;
    }
}

void MissionFeatures::install()
{
    GameplayFeature<MissionSet>::install(
        [] { return new MissionSet(ARVEventManager::GetInstance(), ProgramMissionHooks()); },
        [](MissionSet* aSet) { delete aSet; });
}
