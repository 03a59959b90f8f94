// Fixtures of the targeting tests: the bound player and other beings
// entered through the game entity manager, a plain proxy state, a pawn with
// the being's slots, and the server's being updates as direct handler calls.
#pragma once

#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/BeingPawn.h"
#include "entities/GameBeing.h"
#include "entities/GameMob.h"
#include "entities/GamePlayer.h"
#include "entities/PlayerProxyState.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnActorComponent.h"

#include <cstdint>
#include <string>

namespace EntityTest
{
    // A game pawn with the being's slots, as far as targeting uses them.
    class ATargetingTestPawn : public ATestPawn, public BeingPawn
    {
        // Gives the pawn its own engine class, so that the level can spawn it like other actors.
        DECLARE_CLASS(ATargetingTestPawn, ATestPawn, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        APawn* getWatchedPawn(WatchSlot aSlot) const override { return mWatched[static_cast<int>(aSlot)]; }
        // The slot's value is used directly as the index into a two-entry array, so it must be 0
        // or 1. The pointer is only stored, which lets a test compare it with the pawn it expects.
        void setWatchedPawn(WatchSlot aSlot, APawn* aPawn) override { mWatched[static_cast<int>(aSlot)] = aPawn; }
        AActor* getAimPoint() const override { return mAimPoint; }
        void setAimPoint(AActor* aAimPoint) override { mAimPoint = aAimPoint; }
        // From here down nothing is stored: the pawn reports no floating info and ignores updates
        // to it.
        void setGravity(float) override {}
        void applyBodySetAnimSets(const GameBeing*) override {}
        bool hasFloatingInfo() const override { return false; }
        void createFloatingInfo(const FString&, float) override {}
        void destroyFloatingInfo() override {}
        void setFloatingInfoName(const std::wstring&) override {}
        void setFloatingInfoHealth(float, float) override {}
        void setFloatingInfoFocus(float, float) override {}
        void refreshFloatingInfoLevel() override {}

        APawn* mWatched[2] = {nullptr, nullptr};
        AActor* mAimPoint = nullptr;
    };

    // Public plain pointers, so a test can unbind the player with null or bind another entity
    // between two calls. Nothing is owned here.
    class TestProxyState final : public PlayerProxyState
    {
    public:
        GameEntityBase* getEntity() const override { return mEntity; }
        GameEntityBase* getControlledEntity() const override { return mControlled; }

        GameEntityBase* mEntity = nullptr;
        GameEntityBase* mControlled = nullptr;
    };

    class TargetingTest : public ManagerTest
    {
    protected:
        // Beings made by a test need other ids; the tests use numbers from 2001 up.
        static constexpr EntityID PlayerId = 1500;

        // The player is entered, then given a pawn, then made visible, and bound in the proxy
        // last, so a test starts with a player that can be targeted and can target.
        void SetUp() override
        {
            ManagerTest::SetUp();
            manager().setFeatureServices(&mServices);
            // Movement filters take only inputs after the clock's start.
            SetServerTime(10.0);
            mPlayer = dynamic_cast<GamePlayer*>(enterAndCreate(PlayerId, "ARVPlayer"));
            // The cast gives null both when nothing was created and when the entity is not a
            // player. A fatal failure in SetUp also keeps the test body from running.
            ASSERT_NE(mPlayer, nullptr);
            GivePawn(*mPlayer, FVector());
            mPlayer->setVisible(true);
            mProxy.mEntity = mPlayer;
            mProxy.mControlled = mPlayer;
        }

        // An entered being of aTypeName ("ARVBeing", "ARVMob", "ARVPlayer",
        // "ARVPet"), visible and positioned; with a pawn at aLocation unless
        // aWithPawn is false.
        template <class T = GameBeing>
        T* MakeBeing(EntityID aId, const std::string& aTypeName, const FVector& aLocation = FVector(),
                     bool aWithPawn = true)
        {
            // T must fit aTypeName: if the created entity is not a T, the cast gives null, the
            // test is marked as failed and the caller gets null. A fatal assertion can't be used
            // here, since the function returns a value.
            auto* being = dynamic_cast<T*>(enterAndCreate(aId, aTypeName));
            EXPECT_NE(being, nullptr) << aTypeName;
            if (being == nullptr)
                return nullptr;
            if (aWithPawn)
                GivePawn(*being, aLocation);
            being->setVisible(true);
            return being;
        }
        // Spawns a pawn and hands it to the being. With the default radius of 0 it gets no
        // collision cylinder of its own; a positive radius adds one.
        ATargetingTestPawn* GivePawn(GameBeing& aBeing, const FVector& aLocation, float aCylinderRadius = 0.0f)
        {
            auto* pawn = mLevel->SpawnActor<ATargetingTestPawn>(NAME_None, aLocation, FRotator(), nullptr, true);
            if (aCylinderRadius > 0.0f)
            {
                auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), pawn);
                cylinder->CollisionRadius = aCylinderRadius;
                // The engine takes this as half the height, so a radius of 40 makes a cylinder 80
                // across and 80 tall.
                cylinder->CollisionHeight = aCylinderRadius;
                pawn->AttachComponent(cylinder);
                pawn->CollisionComponent = cylinder;
            }
            aBeing.setPawn(pawn);
            // Written again after the being has taken the pawn, so that it ends up exactly at
            // aLocation.
            pawn->Location = aLocation;
            return pawn;
        }
        // The cast is not checked, so use it only on beings whose pawn came from GivePawn(). A
        // being without a pawn gives null.
        static ATargetingTestPawn* PawnOf(const GameBeing& aBeing)
        {
            return static_cast<ATargetingTestPawn*>(aBeing.getPawn());
        }

        // Like the setters below, this calls the being's handler directly, so no subscription is
        // needed and the change is in place on return. The value replaces the whole field: 0 takes
        // away a state set earlier.
        static void SetStates(GameBeing& aBeing, std::int32_t aStates)
        {
            Event_NetIn_onStateFieldUpdate event;
            event.setProperty("bStateField", aStates);
            aBeing.onStateFieldUpdate(&event, GameEntitySubject());
        }
        static void SetFaction(GameBeing& aBeing, char aFaction)
        {
            Event_NetIn_onFactionUpdate event;
            event.setProperty("faction", aFaction);
            aBeing.onFactionUpdate(&event, GameEntitySubject());
        }
        static void SetAlignment(GameBeing& aBeing, char aAlignment)
        {
            Event_NetIn_onAlignmentUpdate event;
            event.setProperty("alignment", aAlignment);
            aBeing.onAlignmentUpdate(&event, GameEntitySubject());
        }
        // One handler serves numbered properties. In the hostility test, type 5 carries the id of
        // a pet's owner and type 4 a player's PvP flag.
        static void SetProperty(GameEntity& aEntity, std::int32_t aType, std::int32_t aValue)
        {
            Event_NetIn_EntityProperty event;
            event.setProperty("type", aType);
            event.setProperty("value", aValue);
            aEntity.onEntityProperty(&event, GameEntitySubject());
        }
        static void SetAggression(GameMob& aMob, char aLevel)
        {
            Event_NetIn_onAggressionOverrideUpdate event;
            event.setProperty("aAggressionLevel", aLevel);
            aMob.onAggressionOverrideUpdate(&event, GameEntitySubject());
        }
        // Each call changes the entry of one entity: true puts it under threat, false takes that
        // back. The flag travels as a byte of 1 or 0, not as a bool.
        static void SetThreat(GamePlayer& aPlayer, std::int32_t aEntityId, bool aThreat)
        {
            Event_NetIn_onThreatenedMobsUpdate event;
            event.setProperty("EntityId", aEntityId);
            event.setProperty("HasThreat", static_cast<unsigned char>(aThreat ? 1 : 0));
            aPlayer.onThreatenedMobsUpdate(&event, GameEntitySubject());
        }

        // The event carries a list of ids; this sends a list with a single opponent.
        static void SetDuel(GamePlayer& aPlayer, std::int32_t aEntityId)
        {
            Event_NetIn_onDuelEntitiesSet event;
            DRX::TypedPropertyList ids;
            ids.addProperty(aEntityId);
            event.setProperty("aEntityList", ids);
            aPlayer.onDuelEntitiesSet(&event, GameEntitySubject());
        }

        TestProxyState mProxy;
        // Set anew by SetUp() and not freed here.
        GamePlayer* mPlayer = nullptr;
        // "aTargetID" of every target request sent.
        EventRecorder<Event_NetOut_SetTargetID, std::int32_t> mTargetRequests{
            [](const Event_NetOut_SetTargetID& aEvent) {
                // A request without the property would be recorded as -1, which can't be mistaken
                // for the 0 of a cleared target.
                std::int32_t id = -1;
                aEvent.getProperty("aTargetID", id);
                return id;
            }};
        // The announcement inside the client, kept apart from the requests to the server so that a
        // test can see when one comes without the other.
        EventRecorder<Event_Player_TargetChange, std::int32_t> mTargetChanges{
            [](const Event_Player_TargetChange& aEvent) { return aEvent.mTargetId; }};
    };
}
