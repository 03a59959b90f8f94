/*
 * Ties the mission log, crafting and dialog features to the running client. The install function
 * registers a factory and a matching deleter for each one, and the factories build the objects on
 * the shared event manager. The mission hooks and the dialog callback turn plain ids and texts
 * into calls on the player's entity, the communicator and the sequence player. They look these up
 * again at each call, so no hook keeps a player pointer between calls.
 */
#include "gameplay/MissionFeatures.h"

#include "entities/EntityManager.h"
#include "entities/GameEntity.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "events/ARVEventManager.h"
#include "gameplay/CombatQueue.h"
#include "gameplay/Communicator.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/FeatureSequences.h"
#include "gameplay/Inventory.h"
#include "gameplay/MissionSet.h"

namespace
{
    MissionSet::Hooks ProgramMissionHooks()
    {
        MissionSet::Hooks hooks;
        // Without a proxy player the data counts as not loaded, and MissionSet then takes a new
        // mission into the log without announcing it.
        hooks.mPlayerDataLoaded = [] {
            const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            return proxy != nullptr && proxy->isPlayerDataLoaded();
        };
        hooks.mPlaySequence = [](std::int32_t aSequenceId) {
            GameEntity* player = FeatureSequences::LocalPlayerEntity();
            if (player == nullptr)
                return;
            // The same actor is passed twice: the player both plays the sequence and is its
            // target.
            AActor* actor = FeatureSequences::ActorOf(player);
            FeatureSequences::Play(player->getKismetEventSet(), aSequenceId, actor, actor);
        };
        hooks.mShowText = [](std::int32_t aTextType, const std::wstring& aText) {
            Communicator::GetInstance().showText(aTextType, aText, std::wstring());
        };
        hooks.mCombatWaiting = [] {
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            // A missing proxy or queue reads as nothing waiting, so held feedback lines are not
            // kept back for it.
            const CombatQueue* queue = proxy != nullptr ? proxy->getFeatures().getCombatQueue() : nullptr;
            return queue != nullptr && queue->isReleasing();
        };
        return hooks;
    }

    // A dialog's sequences play on the speaking character, with the player
    // as a target when it has an actor.
    void PlayDialogSequence(const DRX::RefCountedObj<CookedKismetEventSetData>& aSet, std::int32_t aSequenceId,
                            std::int32_t aSpeakerId)
    {
        // An entity of another type makes the cast yield null; without a speaker actor nothing
        // plays.
        const auto* speaker = dynamic_cast<const GameEntity*>(EntityManager::FindEntity(aSpeakerId, false));
        AActor* speakerActor = FeatureSequences::ActorOf(speaker);
        if (speakerActor == nullptr)
            return;
        // Rewraps the set as a counted reference to its base class, held for the length of the
        // call.
        DRX::RefCountedObj<DRX::CountedBase> set(aSet.get());
        FeatureSequences::Play(set, aSequenceId, speakerActor,
                               FeatureSequences::ActorOf(FeatureSequences::LocalPlayerEntity()));
    }
}

void MissionFeatures::install()
{
    GameplayFeature<MissionSet>::install(
        [] { return new MissionSet(ARVEventManager::GetInstance(), ProgramMissionHooks()); },
        [](MissionSet* aSet) { delete aSet; });
    GameplayFeature<ARV::Crafting>::install(
        [] {
            ARV::Crafting::Hooks hooks;
            // The cast gives the lambda the return type const Inventory*, so crafting gets a
            // read-only view.
            ARV::Crafting::ServeFromInventory(hooks, [] { return static_cast<const Inventory*>(Inventory::LocalPlayer()); });
            hooks.mWriteFeedback = [](const std::wstring& aText) {
                Communicator::GetInstance().writeLocalFeedback(aText);
            };
            return new ARV::Crafting(ARVEventManager::GetInstance(), hooks);
        },
        [](ARV::Crafting* aCrafting) { delete aCrafting; });
    GameplayFeature<DialogController>::install(
        [] { return new DialogController(ARVEventManager::GetInstance(), PlayDialogSequence); },
        [](DialogController* aDialogs) { delete aDialogs; });
}
