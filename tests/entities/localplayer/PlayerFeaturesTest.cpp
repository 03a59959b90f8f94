/*
 * Checks the player feature set and several of its parts: the order in which features are created,
 * replaced and deleted, the event subscriptions of gate travel, item lookup by type, ability
 * requests and cooldown callbacks. An observer that writes "new X" and "delete X" lines turns the
 * set's lifetime into a list that is compared with two fixed orders. Some gameplay classes come
 * from factories installed per type through static calls, so the first test installs them before
 * it builds a set and removes them once the set is gone.
 */
#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/PlayerFeatures.h"

#include "events/EffectEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
    // Keeps creations and deletions in one list, so a test can see how the two interleave and not
    // merely how many there were.
    class Journal final : public PlayerFeatureSet::Observer
    {
    public:
        void featureCreated(PlayerFeatureSet::Kind aKind) override
        {
            mLines.push_back(std::string("new ") + PlayerFeatureSet::KindName(aKind));
        }
        void featureDeleted(PlayerFeatureSet::Kind aKind) override
        {
            mLines.push_back(std::string("delete ") + PlayerFeatureSet::KindName(aKind));
        }

        std::vector<std::string> mLines;
    };

    const std::vector<std::string> CreationOrder = {
        "CooldownManager", "MissionSet", "Inventory", "DialogController", "TeamData", "GateTravel", "MinigameInfo",
        "AbilitySet", "Lootables", "CoverInfo", "MapManager", "ActionSet", "Trainer", "RegionManager", "MailManager",
        "Crafting", "CombatQueue", "Vendor", "PortraitManager"};
    // This is not the creation order read backwards: PortraitManager is created last but deleted
    // fourth, and Vendor is created next to last yet outlives fifteen others.
    const std::vector<std::string> DeletionOrder = {
        "CombatQueue", "Crafting", "MailManager", "PortraitManager", "RegionManager", "Trainer", "ActionSet",
        "MapManager", "CoverInfo", "AbilitySet", "Lootables", "MinigameInfo", "GateTravel", "TeamData",
        "DialogController", "Vendor", "Inventory", "MissionSet", "CooldownManager"};

    std::vector<std::string> Prefixed(const char* aPrefix, const std::vector<std::string>& aNames)
    {
        std::vector<std::string> lines;
        for (const std::string& name : aNames)
            lines.push_back(aPrefix + name);
        return lines;
    }
}

TEST(PlayerFeaturesTest, MadeInTheirOrderReplacedOneByOneAndDeletedInReverseFieldOrder)
{
    // The gameplay target's classes are made by the factories it installs;
    // here a byte stands in for the team data.
    GameplayFeature<TeamData>::install([] { return static_cast<TeamData*>(::operator new(1)); },
                                       [](TeamData* aTeam) { ::operator delete(aTeam); });
    // The byte is raw storage in which no object is constructed, and the deleter frees it without
    // running a destructor. These pointers may be stored, compared and deleted, but not
    // dereferenced.
    GameplayFeature<UnitCover>::install([] { return static_cast<UnitCover*>(::operator new(1)); },
                                        [](UnitCover* aCover) { ::operator delete(aCover); });
    GameplayFeature<Trainer>::install([] { return static_cast<Trainer*>(::operator new(1)); },
                                      [](Trainer* aTrainer) { ::operator delete(aTrainer); });
    GameplayFeature<CombatQueue>::install([] { return static_cast<CombatQueue*>(::operator new(1)); },
                                          [](CombatQueue* aQueue) { ::operator delete(aQueue); });
    GameplayFeature<RegionManager>::install([] { return static_cast<RegionManager*>(::operator new(1)); },
                                            [](RegionManager* aRegions) { ::operator delete(aRegions); });
    GameplayFeature<MapManager>::install([] { return static_cast<MapManager*>(::operator new(1)); },
                                         [](MapManager* aMaps) { ::operator delete(aMaps); });
    // Declared outside the inner block so that it outlives the set, whose destructor still reports
    // its deletions here.
    Journal journal;
    {
        PlayerFeatureSet features;
        features.setObserver(&journal);
        EXPECT_EQ(features.getCooldownManager(), nullptr) << "nothing before the first create";
        features.create();
        EXPECT_EQ(journal.mLines, Prefixed("new ", CreationOrder));

        // A second set: each new object replaces its predecessor at once.
        journal.mLines.clear();
        const Inventory* oldInventory = features.getInventory();
        features.create();
        // Nineteen features give 38 lines. The loop reads up to index 37, so a wrong size has to
        // end the test first.
        ASSERT_EQ(journal.mLines.size(), 2 * CreationOrder.size());
        for (std::size_t i = 0; i < CreationOrder.size(); ++i)
        {
            SCOPED_TRACE(CreationOrder[i]);
            EXPECT_EQ(journal.mLines[2 * i], "new " + CreationOrder[i]);
            EXPECT_EQ(journal.mLines[2 * i + 1], "delete " + CreationOrder[i]);
        }
        // The new object is made while the old one still exists, so the two addresses must differ.
        // Deleting first could let the allocator hand out the same address again.
        EXPECT_NE(features.getInventory(), oldInventory);
        ASSERT_NE(features.getAbilitySet(), nullptr);
        EXPECT_EQ(features.getAbilitySet()->getOwnerId(), 0);
        EXPECT_TRUE(features.getAbilitySet()->registersCooldowns());
        EXPECT_EQ(features.getAbilitySet()->getSetKind(), 2);
        // Empties the list just before the set goes out of scope, so that it then holds the
        // destructor's lines alone.
        journal.mLines.clear();
    }
    EXPECT_EQ(journal.mLines, Prefixed("delete ", DeletionOrder));
    // The factories are static state that outlasts this test, so they are cleared for the tests
    // that follow. This waits until the block has ended, because the set must be destroyed with
    // the deleters still installed.
    GameplayFeature<TeamData>::install(nullptr, nullptr);
    GameplayFeature<UnitCover>::install(nullptr, nullptr);
    GameplayFeature<Trainer>::install(nullptr, nullptr);
    GameplayFeature<CombatQueue>::install(nullptr, nullptr);
    GameplayFeature<RegionManager>::install(nullptr, nullptr);
    GameplayFeature<MapManager>::install(nullptr, nullptr);
    static_assert(std::has_virtual_destructor_v<UnitCover> && std::has_virtual_destructor_v<PortraitManager>);
}

TEST(PlayerFeaturesTest, GateTravelHandlersFollowTheBoundEntityAndSurviveARecreation)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    PlayerFeatureSet features;
    features.create();
    // Binding before the second create is the point of the test: the replacement has to take over
    // the subscriptions for entity 6 without another connect call.
    features.connectEntityEvents(6);
    GateTravel* gate = features.getGateTravel();
    ASSERT_TRUE(gate->isConnected());

    // Regression: features remade while an entity is bound deleted a gate
    // travel whose handlers were still subscribed.
    features.create();
    GateTravel* replacement = features.getGateTravel();
    // The old gate travel is deleted by now, so its pointer serves for comparison only.
    ASSERT_NE(replacement, gate);
    EXPECT_TRUE(replacement->isConnected());
    EXPECT_EQ(replacement->getConnectedEntityId(), 6);
    const Event_Effect_EffectWithUserDataApplied applied;
    const Event_Effect_EffectWithUserDataRemoved removed;
    EmitImmediateForEntity(applied, 6); // reaches only live handlers
    EmitImmediateForEntity(removed, 6);

    features.disconnectEntityEvents(6);
    EXPECT_FALSE(replacement->isConnected());
    // Disconnect returns false when it finds no such subscription. The two calls therefore show
    // that both handlers really left the hub, which the connected flag alone would not prove.
    EXPECT_FALSE(hub.Disconnect(GameEntitySubject::FromEntityId(6), replacement,
                                &GateTravel::onEffectWithUserDataApplied));
    EXPECT_FALSE(hub.Disconnect(GameEntitySubject::FromEntityId(6), replacement,
                                &GateTravel::onEffectWithUserDataRemoved));
}

TEST(PlayerFeaturesTest, InventoryFindsItemsByTypeFromAPosition)
{
    Inventory inventory;
    inventory.setItem(2, {50, 1, 7});
    inventory.setItem(5, {51, 1, 8});
    // The second value is the container id, read back as 2 below. A third value of 0 does not hide
    // the item from the search.
    inventory.setItem(9, {50, 2, 0});
    inventory.setItem(-1, {50, 3, 3}); // no such position

    struct Case
    {
        std::int32_t type, start, expected;
    };
    // The search includes its start position: type 50 lies at 2 and 9, so starting at 3 or at 9
    // gives 9, and starting at 10 gives -1. A negative start also gives -1 and is not treated as
    // 0, which would have found position 2.
    const Case cases[] = {{50, 0, 2}, {50, 3, 9}, {50, 9, 9}, {50, 10, -1}, {52, 0, -1}, {50, -4, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.start));
        EXPECT_EQ(inventory.findItemIndex(c.type, c.start), c.expected);
    }
    ASSERT_NE(inventory.getItem(9), nullptr);
    EXPECT_EQ(inventory.getItem(9)->mContainerId, 2);
    EXPECT_EQ(inventory.getItem(3), nullptr);
}

TEST(PlayerFeaturesTest, AbilitiesAreWantedOnceAndCooldownsReachTheirKindsCallback)
{
    AbilitySetBase abilities(2, 0, true);
    // Zero and negative ids are dropped and the second 12 is ignored, which leaves 12 and 40 in
    // the order of their first request.
    for (std::int32_t id : {12, 0, 12, -3, 40})
        abilities.requestAbility(id);
    EXPECT_EQ(abilities.getRequestedAbilities(), (std::vector<std::int32_t>{12, 40}));

    CooldownManagerBase cooldowns;
    std::vector<std::int32_t> heard;
    // The owner pointer comes back as the callback's first argument, so a captureless lambda can
    // reach the vector. Id and total time are packed into one number: 7 * 100 + 3 = 703.
    cooldowns.registerCallback(2, &heard, [](void* aOwner, std::int32_t aId, const CooldownTimes& aTimes) {
        static_cast<std::vector<std::int32_t>*>(aOwner)->push_back(aId * 100 + static_cast<int>(aTimes.mTotal));
    });
    EXPECT_TRUE(cooldowns.notifyCooldown(2, 7, {1.0f, 3.0f}));
    EXPECT_FALSE(cooldowns.notifyCooldown(0, 7, {1.0f, 3.0f})) << "no callback for kind 0";
    EXPECT_EQ(heard, std::vector<std::int32_t>{703});
    cooldowns.registerCallback(4, &heard, [](void*, std::int32_t, const CooldownTimes&) {});
    // Registering a null callback clears kind 2. Kind 4 stays registered and goes by its owner in
    // the next call.
    cooldowns.registerCallback(2, nullptr, nullptr);
    EXPECT_FALSE(cooldowns.hasCallback(2));
    cooldowns.unregisterCallbacks(&heard);
    EXPECT_FALSE(cooldowns.hasCallback(4));
}
