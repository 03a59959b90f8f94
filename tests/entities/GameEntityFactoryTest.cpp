/*
 * Tests how type names become numeric ids at registration and how ids become new entity objects at
 * creation. A resolver lambda supplies the id for each name, so the factory keys its registry by
 * that id and create() needs nothing else. Broken rules show up as the text of the failed
 * expression, collected by the check recorder in the fixture. The last test reads the class table
 * itself and needs no fixture.
 */
#include "EntityTestSupport.h"

#include "entities/GameEntity.h"
#include "entities/GameEntityFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
    using EntityTest::CheckRecorder;

    // A second concrete class, unrelated to GameEntity, so that a dynamic_cast reveals which
    // registration made an object.
    class OtherEntity final : public GameEntityBase
    {
    public:
        bool isReadyForAppearance() const override { return false; }
        DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend&) override { return {}; }
    };

    // Entity definitions that know some of the type names.
    GameEntityFactory::TypeIdResolver Definitions(std::map<std::string, std::uint16_t> aTypes)
    {
        // The closure owns the map, so the resolver may outlive the call. Unknown names yield
        // INVALID_ENTITY_TYPE_ID instead of failing.
        return [types = std::move(aTypes)](std::string_view aName) {
            const auto found = types.find(std::string(aName));
            return found != types.end() ? found->second : INVALID_ENTITY_TYPE_ID;
        };
    }

    class GameEntityFactoryTest : public ::testing::Test
    {
    protected:
        CheckRecorder mChecks;
        GameEntityFactory mFactory;
    };
}

TEST_F(GameEntityFactoryTest, TypeNamesSharingAClassMakeDistinctObjectsOfIt)
{
    const auto resolve = Definitions({{"ARVSpawnableEntity", 4}, {"ARVDuelMarker", 9}, {"Other", 2}});
    mFactory.registerType<GameEntity>("ARVSpawnableEntity", resolve);
    mFactory.registerType<GameEntity>("ARVDuelMarker", resolve);
    mFactory.registerType<OtherEntity>("Other", resolve);

    const std::unique_ptr<GameEntityBase> marker = mFactory.create(9);
    const std::unique_ptr<GameEntityBase> spawnable = mFactory.create(4);
    const std::unique_ptr<GameEntityBase> another = mFactory.create(4);
    EXPECT_NE(dynamic_cast<GameEntity*>(marker.get()), nullptr);
    EXPECT_NE(dynamic_cast<GameEntity*>(spawnable.get()), nullptr);
    EXPECT_NE(spawnable.get(), another.get());
    EXPECT_NE(dynamic_cast<OtherEntity*>(mFactory.create(2).get()), nullptr);
    EXPECT_EQ(spawnable->getEntityTypeId(), INVALID_ENTITY_TYPE_ID) << "identity comes with init, not the factory";
    EXPECT_TRUE(mChecks.Checks().empty());
}

TEST_F(GameEntityFactoryTest, ASecondNameMissingFromTheDefinitionsIsADuplicate)
{
    const auto resolve = Definitions({{"ARVSpawnableEntity", 4}});
    // The resolver lacks this name, so the invalid id serves as an ordinary key and the first such
    // registration succeeds.
    mFactory.registerType<OtherEntity>("ARVDuelMarker", resolve); // under 0xFFFF
    EXPECT_TRUE(mFactory.isRegistered(INVALID_ENTITY_TYPE_ID));
    EXPECT_TRUE(mChecks.Checks().empty());

    // ARVPet resolves to the same invalid id, so the count for that key is already 1 and the check
    // fires.
    mFactory.registerType<GameEntity>("ARVPet", resolve);
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"0 == mTypeRegistry.count( typeId )"}));
    EXPECT_NE(dynamic_cast<OtherEntity*>(mFactory.create(INVALID_ENTITY_TYPE_ID).get()), nullptr) << "the first stays";
}

TEST_F(GameEntityFactoryTest, AnUnregisteredTypeIdMakesNothing)
{
    EXPECT_EQ(mFactory.create(77), nullptr);
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"FALSE"}));
}

TEST(GameEntityFactoryTable, EveryRowNamesAServerTypeOnce)
{
    std::vector<std::string> names;
// Each table row expands to one emplace_back, so the comparison below covers order as well as
// content.
#define ENTITY_CLASS(TypeName, Class) names.emplace_back(TypeName);
#include "entities/EntityClassTable.def"
    EXPECT_EQ(names, (std::vector<std::string>{"Account", "ARVSpawnableEntity", "ARVDuelMarker", "ARVBeing", "ARVMob",
                                               "ARVPet", "ARVPlayer", "ARVGmPlayer"}));
    EXPECT_EQ(&GameEntityFactory::GetInstance(), &GameEntityFactory::GetInstance());
}
