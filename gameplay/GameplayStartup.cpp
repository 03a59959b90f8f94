/*
 * Connects the gameplay singletons and feature factories to the hooks that other parts of the
 * program call.
 */
#include "gameplay/GameplayStartup.h"

#include "entities/localplayer/LocalChat.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "events/ARVEventManager.h"
#include "gameplay/Communicator.h"
#include "gameplay/TeamData.h"
#include "gameplay/CombatFeatures.h"
#include "gameplay/ItemFeatures.h"
#include "gameplay/MissionFeatures.h"
#include "gameplay/RingsFeatures.h"
#include "net/UBWNetDriver.h"

void GameplayStartup::install()
{
    Communicator::GetInstance().setServerSilence(&UBWNetDriver::GetServerSilence);
    LocalChat::Hooks hooks;
    // The hooks capture nothing and fetch the communicator on each call, so they hold no pointer
    // to it.
    hooks.mWriteFeedback = [](const std::wstring& aText) { Communicator::GetInstance().writeLocalFeedback(aText); };
    hooks.mRequestSpecialWords = [] { Communicator::GetInstance().requestSpecialWords(); };
    LocalChat::install(hooks);
    // Creation and deletion are handed over as a pair, so whoever holds the feature can end it
    // without knowing its type's details.
    GameplayFeature<TeamData>::install([] { return new TeamData(ARVEventManager::GetInstance()); },
                                       [](TeamData* aTeam) { delete aTeam; });
    CombatFeatures::install();
    ItemFeatures::install();
    MissionFeatures::install();
    RingsFeatures::install();
}
