// The unit, cover and effect script functions, called from Lua through the
// real package, on entities of the game entity manager.
#include "ManagerTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestPrelude.h"

#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityServices.h"
#include "world/CoverInfo.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnPawn.h"
#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The ids of the two entities that populate() creates. EffectServices compares against
    // PlayerId too, so the entity bound as player is also the one with the listed effect.
    constexpr EntityID PlayerId = 1001;
    constexpr EntityID MobId = 2001;

    // An effect set backed by a plain vector, which its creator fills through the public mEntries.
    // getEffect() returns pointers into that vector, so adding an entry can invalidate them.
    class ListedEffects final : public EffectSetBase
    {
    public:
        std::size_t getEffectCount() const override { return mEntries.size(); }
        const Entry* getEffect(std::int32_t aIndex) const override
        {
            // The sign test comes before the cast, since a negative index turned into std::size_t
            // would become a huge number. With one entry, index 0 gives the entry, and -1 or 1
            // gives null.
            return aIndex >= 0 && static_cast<std::size_t>(aIndex) < mEntries.size() ? &mEntries[aIndex] : nullptr;
        }
        float getTimeRemaining(std::int32_t aIndex) const override { return getEffect(aIndex) != nullptr ? 4.0f : 0.0f; }

        std::vector<Entry> mEntries;
    };

    // The player's effect list holds one effect whose definition has not
    // arrived.
    class EffectServices final : public EntityTest::FakeServices
    {
    public:
        std::unique_ptr<EffectSetBase> createEffectSet(std::int32_t aEntityId) override
        {
            // Other entities, the mob included, get the base class's set.
            if (aEntityId != PlayerId)
                return FakeServices::createEffectSet(aEntityId);
            auto effects = std::make_unique<ListedEffects>();
            // 77 is the id under which the last test stores a definition; the other tests store
            // none.
            effects->mEntries.push_back({77, 12.5f});
            return effects;
        }
    };

    // Each test gets a new fixture, and so a new script machine with the Lua test functions
    // loaded. Tests build entities with populate(), or leave them out on purpose, then call into
    // Lua through run() and compare the printed result.
    class UnitApiTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameLocalPlayer::Install();
            InstallCover();
            ManagerTest::SetUp();
            // The manager receives the services before any test creates an entity, so the player's
            // effect set can come from EffectServices.
            manager().setFeatureServices(&mEffectServices);
            // The proxy is shared through GetInstance(), so it may already have its features; they
            // are created only when the cover info is absent.
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            ASSERT_NE(proxy, nullptr);
            if (proxy->getFeatures().getCoverInfo() == nullptr)
                proxy->createFeatures();
            RunTestScript(mMachine, TestData("UnitApiTest.lua"));
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            // The maker is set through a static function and would otherwise carry over into later
            // tests of the same process. It is reset only after the base fixture has torn down.
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }

        // The result is text holding the stack index, the value and its type: a returned false
        // reads "[-1]false <boolean>" and a line break.
        std::string run(const std::string& aSource) { return mMachine.executeString(aSource); }

        // Wraps one named value as the arguments of an entity method. The value keeps the caller's
        // type, which is why callers spell out std::int32_t and std::string. Tests run Deliver()
        // before they read what the call changed.
        void call(EntityID aId, const std::string& aType, const std::string& aMethod, const char* aName,
                  const auto& aValue)
        {
            DataType::PropertyTree arguments;
            arguments.setProperty(aName, aValue);
            callMethod(aId, aType, aMethod, arguments);
        }
        void sendHealth(EntityID aId, const std::string& aType, std::int32_t aCurrent, std::int32_t aMax)
        {
            // The message nests: one stat entry goes into a list, and call() sends that list as
            // "Stats". The minimum is fixed at zero.
            DataType::PropertyTree entry;
            entry.setProperty("StatId", std::int32_t{GameBeing::StatHealth});
            entry.setProperty("Current", aCurrent);
            entry.setProperty("Max", aMax);
            entry.setProperty("Min", std::int32_t{0});
            DataType::PropertyList stats;
            stats.addProperty(entry);
            call(aId, aType, "onStatUpdate", "Stats", stats);
        }

        // The player (a scientist, 100 units due +Y of the mob, facing a
        // quarter turn the negative way) and a mob with a name, a level,
        // health and a property, bound as player and target.
        void populate()
        {
            GameEntityBase* player = enterAndCreate(PlayerId, "ARVPlayer");
            GameEntityBase* mob = enterAndCreate(MobId, "ARVMob");
            // A fatal assertion returns from the function it stands in, so populate() has to
            // return void.
            ASSERT_NE(player, nullptr);
            ASSERT_NE(mob, nullptr);
            call(PlayerId, "ARVPlayer", "onBeingNameUpdate", "BeingName", std::string("Nova"));
            call(PlayerId, "ARVPlayer", "onLevelUpdate", "Level", std::int32_t{12});
            call(PlayerId, "ARVPlayer", "onArchetypeUpdate", "archetype", std::int32_t{3});
            call(MobId, "ARVMob", "onBeingNameUpdate", "BeingName", std::string("Training Drone"));
            call(MobId, "ARVMob", "onLevelUpdate", "Level", std::int32_t{3});
            sendHealth(MobId, "ARVMob", 80, 100);
            DataType::PropertyTree property;
            property.setProperty("type", std::int32_t{3});
            property.setProperty("value", std::int32_t{9});
            callMethod(MobId, "ARVMob", "onEntityProperty", property);
            Deliver();
            // A full turn is 65536 rotator units, so a yaw of -16384 is -90 degrees. That
            // direction is -Y, from (0, 100, 0) straight towards the mob at the origin.
            player->setPosition(0, 0, FVector(0.0f, 100.0f, 0.0f), FRotator{0, -16384, 0}, 0);
            mob->setPosition(0, 0, FVector(0.0f, 0.0f, 0.0f), FRotator{}, 0);
            // Units are bound by entity id, not by pointer.
            manager().setUnitEntity(GameEntityManager::UnitPlayer, PlayerId);
            manager().setUnitEntity(GameEntityManager::UnitTarget, MobId);
        }

        // The manager is given this object's address in SetUp(), so it must live until
        // ManagerTest::TearDown() has run; as a fixture member it does.
        EffectServices mEffectServices;
        VirtualMachine mMachine;
    };
}

TEST_F(UnitApiTest, UnboundUnitsGiveTheNeutralResults)
{
    // populate() is left out on purpose, so no unit has been bound.
    EXPECT_EQ(run("return Unbound()"), "[-1]\"\" <string>\n");
}

TEST_F(UnitApiTest, BadArgumentsRaiseTheErrorOfTheFunction)
{
    // No entity is created or bound here, so the errors have to come from the arguments alone.
    EXPECT_EQ(run("return BadArguments()"), "[-1]\"\" <string>\n");
}

TEST_F(UnitApiTest, BoundUnitsAnswerFromTheirEntities)
{
    populate();
    APawn* pawn = manager().getEntity(MobId)->getOrCreatePawn();
    ASSERT_NE(pawn, nullptr);
    // The pawn gets a collision cylinder of known height, so what a script reads from it doesn't
    // depend on a default.
    auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), pawn);
    cylinder->CollisionHeight = 44.0f;
    pawn->CollisionComponent = cylinder;
    EXPECT_EQ(run("return Bound()"), "[-1]\"\" <string>\n");

    // Units resolve afresh: the new target answers at once.
    manager().setUnitEntity(GameEntityManager::UnitTarget, PlayerId);
    // Both units now name the player. Lua's ".." turns the level into text, so "Nova" and 12 join
    // to "Nova12".
    EXPECT_EQ(run("return unitName(Unit.Target) .. unitLevel(Unit.Target)"), "[-1]\"Nova12\" <string>\n");
}

// Regression: the player's own entity, which the manager keeps off-world,
// resolved to no entity, so the player's frame showed no name.
TEST_F(UnitApiTest, ThePlayersOwnEntityResolvesThoughTheManagerKeepsItOffWorld)
{
    constexpr EntityID OwnId = 3001;
    createBasePlayer(OwnId);
    call(OwnId, "ARVPlayer", "onBeingNameUpdate", "BeingName", std::string("Nova"));
    Deliver();
    // This checks the precondition: getEntity() alone doesn't find this player, so the name below
    // has to be reached by another route.
    ASSERT_EQ(manager().getEntity(OwnId), nullptr) << "the fixture's player is off-world";
    manager().setUnitEntity(GameEntityManager::UnitPlayer, OwnId);
    EXPECT_EQ(run("return unitName(Unit.Player)"), "[-1]\"Nova\" <string>\n");
}

TEST_F(UnitApiTest, CoverIsLookedUpAgainOnlyAfterAMove)
{
    populate();
    GameEntityBase* player = manager().getEntity(PlayerId);
    // This has to run before getOrCreatePawn(), because it covers the player without a pawn.
    EXPECT_EQ(run("return updateCover(Unit.Player)"), "[-1]false <boolean>\n") << "no pawn";
    ASSERT_NE(player->getOrCreatePawn(), nullptr);
    manager().getEntity(MobId)->getOrCreatePawn();
    EXPECT_EQ(run("return Cover()"), "[-1]\"\" <string>\n");
    // x goes from 0 to 5 and the yaw from -16384 to 0; the next update then reports true again.
    player->setPosition(0, 0, FVector(5.0f, 100.0f, 0.0f), FRotator{}, 0);
    EXPECT_EQ(run("return updateCover(Unit.Player)"), "[-1]true <boolean>\n") << "moved";
}

TEST_F(UnitApiTest, EffectsComeFromTheEntitysEffectList)
{
    populate();
    EXPECT_EQ(run("return Effects()"), "[-1]\"\" <string>\n");
}

TEST_F(UnitApiTest, AnArrivedEffectDefinitionFillsTheEffectInfo)
{
    // The process id keeps test processes that run side by side out of each other's directory.
    // Removing it first clears what an earlier process with the same id may have left.
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("arv-unit-effects-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
    LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &ARVEventManager::GetInstance());
    using EffectCategory = CookedCategoryOf<DBEffect>::Type;
    auto owned = std::make_unique<EffectCategory>(std::wstring(CookedCategoryOf<DBEffect>::ArchiveName));
    // The reference is taken before ownership moves to the registry; afterwards owned is null, and
    // category is the way to reach the object.
    EffectCategory& category = *owned;
    LibCategoryRegistry::GetInstance().insert(std::move(owned));
    // The flags' high word is not the client's: only bit 0 remains.
    DRX::RefCountedObj<DBEffect> effect(new DBEffect);
    // The adjacent literals join into one XML element. Flags is 4294967297, or 2^32 + 1, so
    // dropping the high 32 bits leaves 1.
    ASSERT_TRUE(CookedElementBase::loadFromStream(
        std::make_unique<std::istringstream>(
            R"(<COOKED_EFFECT AbilityId="100" EffectId="77" name="Stunned" EffectDesc="Cannot move." )"
            R"(targetCollectionId="1" isChanneled="true" EffectSequence="1" PulseCount="1" PulseDuration="2.5" )"
            R"(Target_Collection_Method="2" TCM_Param1="" TCM_Param2="" Flags="4294967297" IconLocation="Icons/Stunned"/>)"),
        *effect));
    // The key matches the id in the player's effect list, and the definition is stored before
    // populate() creates the player.
    ASSERT_TRUE(category.StoreElement(effect, 77));

    populate();
    const std::string result = run("return EffectDefined()");
    // The registry is global, so it is emptied before the test ends; a definition left for 77
    // would reach tests that expect none. The category reference must not be used from here on.
    LibCategoryRegistry::GetInstance().clear();
    Deliver();
    std::filesystem::remove_all(cache);
    EXPECT_EQ(result, "[-1]\"\" <string>\n");
}
