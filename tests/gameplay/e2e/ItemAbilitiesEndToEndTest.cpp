// The item and shared ability sets against arv-localserver on 127.0.0.1, in
// the game's entity manager with the cooked data the server hands out: the
// sample character's Field Ration gets an ability set of its own with its
// use ability (Field Mend) once its record arrives, and its type's cooldown
// node draws from that ability; eating it starts the type's cooldown, which
// the cooldown manager announces for the item type and shows on every
// ration; the drone shot with Stun Bolt reports its combat result, whose
// ability record the entity manager's shared set then holds.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"

#include "cooked/CookedEntityServices.h"
#include "cooked/CookedFeatureRecords.h"
#include "cooked/LibCategoryRegistry.h"
#include "gameplay/AbilitySet.h"
#include "gameplay/CombatFeatures.h"
#include "gameplay/CooldownManager.h"
#include "gameplay/Inventory.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnCallbackDevice.h"

#include <optional>
#include <utility>
#include <vector>

using namespace EndToEnd;

namespace
{
    constexpr std::int32_t RationType = 1001;
    constexpr std::int32_t FieldMend = 103;
    constexpr std::int32_t StunBolt = 100;
    constexpr EntityID DroneId = 2001;

    class ItemAbilitiesEndToEnd : public GameEntitiesEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            LibCategoryRegistry::Initialize(DRX::widen((mFolder / "cache").string()), &ARVEventManager::GetInstance());
            CreateCookedCategories({});
            ASSERT_NO_FATAL_FAILURE(startGameEntities(mBackend, 4));
            GCallbackEvent->Send(CALLBACK_PostLoadMap);
            // As the program's start-up: the shared set comes with the cooked services.
            CookedEntityServices::setSharedAbilitySetFactory(&CombatFeatures::makeSharedAbilitySet);
            GameEntityManager::GetInstance().setFeatureServices(&mServices);
            mCooldowns.emplace(ARVEventManager::GetInstance());
            mInventory.emplace(ARVEventManager::GetInstance());
            mInventory->setPeers(nullptr, nullptr, &*mCooldowns);
            mCooldowns->registerCallback(CooldownManagerBase::KindItem, this,
                                         [](void* aOwner, std::int32_t aId, const CooldownTimes& aTimes) {
                                             static_cast<ItemAbilitiesEndToEnd*>(aOwner)->mItemCooldowns.emplace_back(
                                                 aId, aTimes);
                                         });
        }
        void TearDown() override
        {
            mInventory.reset();
            mCooldowns.reset();
            if (GameEntityManager* manager = GameEntityManager::Instance())
                manager->setFeatureServices(nullptr);
            CookedEntityServices::setSharedAbilitySetFactory(nullptr);
            ARVEventManager::GetInstance().BroadCastEvents();
            LibCategoryRegistry::GetInstance().clear();
            GameEntitiesEndToEnd::TearDown();
        }

        const InventoryItem* ration() const { return mInventory->findItemByName(L"Field Ration"); }

        PawnBackend mBackend;
        CookedEntityServices mServices;
        std::optional<CooldownManager> mCooldowns;
        std::optional<Inventory> mInventory;
        std::vector<std::pair<std::int32_t, CooldownTimes>> mItemCooldowns;
    };
}

TEST_F(ItemAbilitiesEndToEnd, TheRationsOwnSetCoolsItsTypeDownAndTheSharedSetLearnsTheDronesResult)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    GameEntityManager& manager = GameEntityManager::GetInstance();
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return manager.getPlayer() != nullptr; }));
    auto* play = new Event_NetOut_PlayCharacter;
    play->setProperty("PlayerId", std::int32_t{7});
    ARVEventManager::GetInstance().Emit(play);
    ASSERT_TRUE(runUntil([&] { return manager.getPlayerId() == 1001; }));
    ARVEventManager::GetInstance().Emit(new Event_NetOut_ClientReady);

    // The ration's record names its use ability; the item's set loads it.
    ASSERT_TRUE(runUntil([&] {
        return ration() != nullptr && ration()->getAbilities() != nullptr &&
               ration()->getAbilities()->findAbility(FieldMend) != nullptr;
    }));
    const AbilitySet& own = *ration()->getAbilities();
    EXPECT_EQ(own.getSetKind(), AbilitySetBase::KindItem);
    EXPECT_EQ(own.getOwnerId(), ration()->mItemId);
    EXPECT_EQ(own.findAbility(FieldMend)->getName(), L"Field Mend");
    EXPECT_TRUE(mCooldowns->isNotifying(CooldownManagerBase::KindItem, RationType));
    EXPECT_TRUE(mCooldowns->isNotifying(CooldownManagerBase::KindAbility, FieldMend));
    EXPECT_EQ(ration()->getCooldown(&*mCooldowns).mRemaining, 0.0f);

    // Eaten: the server's timer of the type is announced and read from the item.
    mInventory->useItem(ration());
    ASSERT_TRUE(runUntil([&] { return !mItemCooldowns.empty() && ration()->mStackSize == 4; }));
    EXPECT_EQ(mItemCooldowns[0].first, RationType);
    EXPECT_NEAR(mItemCooldowns[0].second.mTotal, 10.0f, 1.0f);
    EXPECT_GT(ration()->getCooldown(&*mCooldowns).mRemaining, 5.0f);

    // The drone shot: its combat result's ability joins the shared set.
    auto* shared = dynamic_cast<AbilitySet*>(manager.getAbilities());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getSetKind(), AbilitySetBase::KindShared);
    ASSERT_TRUE(runUntil([&] { return manager.getEntity(DroneId) != nullptr; }));
    auto* shot = new Event_NetOut_UseAbility;
    shot->setProperty("AbilityID", StunBolt);
    shot->setProperty("TargetID", static_cast<std::int32_t>(DroneId));
    ARVEventManager::GetInstance().Emit(shot);
    ASSERT_TRUE(runUntil([&] { return shared->findAbility(StunBolt) != nullptr; }));
    EXPECT_EQ(shared->findAbility(StunBolt)->getName(), L"Stun Bolt");

    EXPECT_EQ(server.stop(), 0);
}
