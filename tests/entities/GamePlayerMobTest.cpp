// Players and mobs: duel and threat sets with their interaction refreshes,
// the PvP filter, aggression overrides, readiness, movement filters, the
// reload request and the archetype names.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/ArchetypeNames.h"
#include "entities/BWAvatarFilter.h"
#include "entities/GameMob.h"
#include "entities/GamePlayer.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using EntityTest::EventRecorder;

    // MobId is below PetId, and the expected refresh order after a duel clear depends on that.
    constexpr EntityID PlayerId = 1500;
    constexpr EntityID MobId = 2001;
    constexpr EntityID PetId = 2002;

    // Each test starts with a player, a mob and a pet already created in the manager. Tests drive
    // them through client method calls or direct setters, then compare their state and the
    // recorded refreshes.
    class GamePlayerMobTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            // The cast gives null both when creation failed and when the type name produced
            // another class, so the assertions below catch either case before a test uses the
            // pointers.
            mPlayer = dynamic_cast<GamePlayer*>(enterAndCreate(PlayerId, "ARVPlayer"));
            mMob = dynamic_cast<GameMob*>(enterAndCreate(MobId, "ARVMob"));
            ASSERT_NE(mPlayer, nullptr);
            ASSERT_NE(mMob, nullptr);
            ASSERT_NE(enterAndCreate(PetId, "ARVPet"), nullptr);
        }

        // The broadcast follows the call at once, so a test can check the result on its next line.
        void Call(const std::string& aMethod, const DataType::PropertyTree& aArguments = DataType::PropertyTree())
        {
            callMethod(PlayerId, "ARVPlayer", aMethod, aArguments);
            Deliver();
        }
        void DuelSet(std::vector<std::int32_t> aIds)
        {
            DataType::PropertyList list;
            for (const std::int32_t id : aIds)
                list.addProperty(id);
            DataType::PropertyTree arguments;
            arguments.setProperty("aEntityList", list);
            Call("onDuelEntitiesSet", arguments);
        }

        GamePlayer* mPlayer = nullptr;
        GameMob* mMob = nullptr;
        // Keeps just the entity id of each refresh, in arrival order. The tests compare whole
        // lists, so an extra or repeated refresh fails them as surely as a missing one.
        EventRecorder<Event_Entity_InteractionUpdate, std::int32_t> mRefreshes{
            [](const Event_Entity_InteractionUpdate& aEvent) { return aEvent.mEntityId; }};
    };
}

TEST_F(GamePlayerMobTest, DuelEventsChangeTheSetAndRefreshEveryEntityNamed)
{
    DuelSet({MobId, 9999});
    // A second set adds to the first instead of replacing it: 9999 stays although this list omits
    // it. MobId is refreshed again even though it was already a member.
    DuelSet({MobId});
    EXPECT_EQ(mPlayer->getDuelEntities(), (GamePlayer::EntityIdSet{MobId, 9999}));
    EXPECT_EQ(mRefreshes.mRecords, (std::vector<std::int32_t>{MobId, MobId})) << "9999 is no entity";

    mRefreshes.mRecords.clear();
    DataType::PropertyTree remove;
    remove.setProperty("aEntityId", std::int32_t{9999});
    // An id without an entity can still be removed, which leaves MobId alone in the set.
    Call("onDuelEntitiesRemove", remove);
    EXPECT_EQ(mPlayer->getDuelEntities(), (GamePlayer::EntityIdSet{MobId}));

    DuelSet({PetId});
    // Drops the refresh caused by adding the pet, so the list below holds only what the clear
    // causes for MobId and PetId.
    mRefreshes.mRecords.clear();
    Call("onDuelEntitiesClear");
    EXPECT_TRUE(mPlayer->getDuelEntities().empty());
    EXPECT_EQ(mRefreshes.mRecords, (std::vector<std::int32_t>{MobId, PetId})) << "ascending ids, set already empty";
}

TEST_F(GamePlayerMobTest, ThreatUpdatesAddAndRemoveAndAlwaysRefresh)
{
    DataType::PropertyTree threat;
    threat.setProperty("EntityId", MobId);
    threat.setProperty("HasThreat", static_cast<unsigned char>(1));
    Call("onThreatenedMobsUpdate", threat);
    EXPECT_EQ(mPlayer->getThreatenedMobs(), (GamePlayer::EntityIdSet{MobId}));
    threat.setProperty("HasThreat", static_cast<unsigned char>(0));
    // The pet was never in the set, so this removal changes nothing, yet the pet is still
    // refreshed.
    threat.setProperty("EntityId", PetId);
    Call("onThreatenedMobsUpdate", threat);
    EXPECT_EQ(mPlayer->getThreatenedMobs(), (GamePlayer::EntityIdSet{MobId}));
    EXPECT_EQ(mRefreshes.mRecords, (std::vector<std::int32_t>{MobId, PetId}));
}

TEST_F(GamePlayerMobTest, APvpUpdateRefreshesAPlayerOnlyForItselfOrTheControlledEntity)
{
    Event_Player_PvpUpdate update;
    // The mob is neither this player nor the controlled entity, so the player ignores the update.
    update.mEntityId = MobId;
    ARVEventManager::GetInstance().EmitImmediate(&update);
    EXPECT_TRUE(mRefreshes.mRecords.empty());
    update.mEntityId = PlayerId;
    ARVEventManager::GetInstance().EmitImmediate(&update);
    // With the pet under control, an update naming PetId refreshes the player. The second record
    // is therefore PlayerId, not PetId. No Deliver() is called in this test, so the refreshes have
    // to arrive during EmitImmediate.
    manager().onEntityControl(PetId, true);
    update.mEntityId = PetId;
    ARVEventManager::GetInstance().EmitImmediate(&update);
    EXPECT_EQ(mRefreshes.mRecords, (std::vector<std::int32_t>{PlayerId, PlayerId}));
}

TEST_F(GamePlayerMobTest, AggressionOverridesAndTheirClearing)
{
    EXPECT_EQ(mMob->getAggressionLevel(), 5);
    DataType::PropertyTree aggression;
    // A negative level has to survive the trip through the method's argument stream with its sign.
    aggression.setProperty("aAggressionLevel", char{-2});
    callMethod(MobId, "ARVMob", "onAggressionOverrideUpdate", aggression);
    Deliver();
    EXPECT_EQ(mMob->getAggressionLevel(), -2);
    // Clearing brings back the level of 5 from before the override, so an override must not
    // overwrite that value. Setting and clearing cause one refresh each.
    callMethod(MobId, "ARVMob", "onAggressionOverrideCleared");
    Deliver();
    EXPECT_EQ(mMob->getAggressionLevel(), 5);
    EXPECT_EQ(mRefreshes.mRecords, (std::vector<std::int32_t>{MobId, MobId}));
}

TEST_F(GamePlayerMobTest, AMobIsReadyForItsAppearanceOnlyOnceItsFlagsArrived)
{
    mMob->setBodySetName(L"Drone");
    mMob->setTint(AppearanceTint{});
    EXPECT_FALSE(mMob->isReadyForAppearance());
    // What counts is that flags arrived, not their value: zero is enough to make the mob ready.
    // The player further down is ready without any flags.
    mMob->setFlags(0);
    EXPECT_TRUE(mMob->isReadyForAppearance());
    mPlayer->setBodySetName(L"HumanMale");
    mPlayer->setTint(AppearanceTint{});
    EXPECT_TRUE(mPlayer->isReadyForAppearance());
}

TEST_F(GamePlayerMobTest, PawnsOfPlayersAndMobsGetAvatarFiltersLinkedBothWays)
{
    EntityTest::ATestPawn* playerPawn = SpawnPawn();
    mPlayer->setPawn(playerPawn);
    // The link is checked from both ends: the pawn holds the filter, and the filter's Entity
    // points back to the pawn. Only the mob's filter carries the MobOwned flag.
    auto* playerFilter = dynamic_cast<UBWAvatarFilter*>(playerPawn->Filter);
    ASSERT_NE(playerFilter, nullptr);
    EXPECT_EQ(playerFilter->Entity, playerPawn);
    EXPECT_EQ(playerFilter->FilterFlags & AVATARFILTER_MobOwned, 0u);

    EntityTest::ATestPawn* mobPawn = SpawnPawn();
    mMob->setPawn(mobPawn);
    auto* mobFilter = dynamic_cast<UBWAvatarFilter*>(mobPawn->Filter);
    ASSERT_NE(mobFilter, nullptr);
    EXPECT_EQ(mobFilter->Entity, mobPawn);
    EXPECT_NE(mobFilter->FilterFlags & AVATARFILTER_MobOwned, 0u);
}

TEST_F(GamePlayerMobTest, ArchetypesAndReloadRequests)
{
    DataType::PropertyTree archetype;
    archetype.setProperty("archetype", std::int32_t{3});
    Call("onArchetypeUpdate", archetype);
    EXPECT_EQ(mPlayer->getArchetype(), 3);
    // Covers both edges of the named range: 8 still has a name, while 0, 9 and -1 fall back to
    // "Unknown" instead of reading outside the names.
    const std::pair<std::int32_t, const char*> names[] = {{0, "Unknown"}, {1, "Soldier"}, {4, "Archaeologist"},
                                                          {8, "Drovar"},  {9, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_STREQ(getArchetypeName(code), name) << code;

    const EventRecorder<Event_NetOut_RequestReload, int> reloads([](const Event_NetOut_RequestReload& aEvent) {
        // Stays 0 if the property is missing, which would not match the expected 2.
        unsigned char type = 0;
        aEvent.getProperty("aReloadType", type);
        return static_cast<int>(type);
    });
    mPlayer->requestReload(2);
    Deliver();
    EXPECT_EQ(reloads.mRecords, (std::vector<int>{2}));
}
