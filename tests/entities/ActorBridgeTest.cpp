/*
 * Exercises what a level does with its actors when they are attached to, ticked, destroyed or
 * refused, and checks that the entity classes can be looked up by name. The fixture supplies the
 * world and level; the pawn tests spawn through it, act on the level, then read back the pawn, its
 * components or its filter. The class lookup test stands outside the fixture and needs only the
 * registration call. In the destruction test the pawn pointer may be used only up to the second
 * garbage collection.
 */
#include "EntityTestSupport.h"
#include "FilterTestSupport.h"

#include "entities/EntityEngineClasses.h"
#include "platform/engine/BigWorldInfo.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnWorldInfo.h"

#include <gtest/gtest.h>

namespace
{
    using EntityTest::ATestPawn;
    using EntityTest::UTestFilter;
    using ActorBridgeTest = EntityTest::WorldTest;
}

TEST_F(ActorBridgeTest, MeshesAttachedToAPawnTakeTheFixedYaw)
{
    ATestPawn* pawn = SpawnPawn();
    struct Case
    {
        UClass* componentClass;
        std::int32_t expectedYaw;
    };
    // Only the yaw is replaced, and only for the two mesh classes: {11, 1234, 22} becomes {11,
    // -16380, 22}, while the cylinder keeps its 1234.
    const Case cases[] = {
        {UStaticMeshComponent::StaticClass(), -16380},
        {USkeletalMeshComponent::StaticClass(), -16380},
        {UCylinderComponent::StaticClass(), 1234},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.componentClass->GetName()));
        auto* component = static_cast<UPrimitiveComponent*>(UObject::StaticConstructObject(c.componentClass, pawn));
        component->Rotation = FRotator{11, 1234, 22};
        pawn->AttachComponent(component);
        EXPECT_EQ(component->Rotation, (FRotator{11, c.expectedYaw, 22}));
        EXPECT_EQ(component->Owner, pawn);
    }
    EXPECT_EQ(pawn->Components.size(), 3u);
}

TEST_F(ActorBridgeTest, OnlySimulatedPawnsOfOtherEntitiesRunTheirFilter)
{
    SetServerTime(42.5);
    struct Case
    {
        const char* name;
        bool remoteOwned;
        bool controlled;
        bool tornOff;
        bool withFilter;
        bool outputs;
    };
    // The first row is the one that outputs; each later row changes a single condition from it, so
    // a failing row points at the condition that was not honoured.
    const Case cases[] = {
        {"simulated", true, false, false, true, true},
        {"authority", false, false, false, true, false},
        {"local player's", true, true, false, true, false},
        {"torn off", true, false, true, true, false},
        {"no filter", true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* pawn = mLevel->SpawnActor<ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, c.remoteOwned);
        // Made in each case, even when it is not attached, so that its call list can be checked
        // for staying empty.
        auto* filter = ConstructObject<UTestFilter>();
        filter->Entity = pawn;
        if (c.withFilter)
            pawn->Filter = filter;
        pawn->mControlled = c.controlled;
        if (c.tornOff)
            pawn->ActorFlags |= ACTOR_TornOff;
        mLevel->Tick(0.016f);
        // The filter is handed the server time set above, 42.5, and not the tick's 0.016.
        EXPECT_EQ(filter->mCalls, c.outputs ? std::vector<std::string>{"output 42.500000"} : std::vector<std::string>{});
        mLevel->DestroyActor(pawn);
    }
}

TEST_F(ActorBridgeTest, DestroyedActorsLeaveTheLevelAndAreCollected)
{
    ATestPawn* pawn = SpawnPawn();
    EXPECT_EQ(pawn->Role, ROLE_SimulatedProxy); // spawned remotely owned
    EXPECT_EQ(pawn->GetWorld(), mWorld);
    EXPECT_EQ(pawn->GetLevel(), mLevel);

    UObject::CollectGarbage();
    EXPECT_FALSE(pawn->IsPendingKill()) << "the level keeps its actors";
    // Taken while the pawn still exists, because the lookup by name comes after the pawn has been
    // collected.
    const FName name = pawn->GetFName();

    EXPECT_TRUE(mLevel->DestroyActor(pawn));
    EXPECT_TRUE(pawn->IsPendingKill());
    EXPECT_FALSE(mLevel->DestroyActor(pawn)) << "destroyed once";
    EXPECT_FALSE(mLevel->DestroyActor(mLevel->GetWorldInfo())) << "the world info always exists";
    UObject::CollectGarbage();
    EXPECT_EQ(UObject::StaticFindObject(ATestPawn::StaticClass(), mLevel, name), nullptr);
    EXPECT_EQ(ULevel::GetPersistentLevel(mWorld), mLevel);
}

TEST_F(ActorBridgeTest, AbstractClassesAreNotSpawned)
{
    EXPECT_EQ(mLevel->SpawnActor(ABigWorldEntity::StaticClass()), nullptr);
    // The refusal is not about instantiating the class: the next line constructs it as a plain
    // object.
    EXPECT_EQ(mLevel->SpawnActor(UBigWorldInfo::StaticClass()), nullptr);
    EXPECT_NE(ConstructObject<UBigWorldInfo>(), nullptr);
}

TEST(EntityEngineClasses, AreFoundByNameAfterStartUp)
{
    RegisterEntityEngineClasses();
    for (const wchar_t* name : {L"Engine.BigWorldEntity", L"Engine.BigWorldInfo", L"Engine.BWFilter",
                                L"Engine.BWNullFilter", L"Engine.BWAvatarFilter"})
    {
        SCOPED_TRACE(appToUTF8(name));
        const UClass* found = UClass::StaticFindClass(name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetPathName(), name);
    }
    EXPECT_TRUE(UClass::StaticFindClass(L"Engine.BWAvatarFilter")->IsChildOf(UBWFilter::StaticClass()));
}
