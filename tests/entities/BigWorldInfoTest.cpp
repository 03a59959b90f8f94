// The game engine's one server-platform settings object.
#include "EntityTestSupport.h"

#include "entities/EntityEngineClasses.h"
#include "platform/engine/BigWorldInfo.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"

#include <gtest/gtest.h>

namespace EntityTest
{
    // Counts Init calls, so a test can tell an object that was merely constructed from one the
    // engine also initialised.
    class UCountingBigWorldInfo : public UBigWorldInfo
    {
        DECLARE_CLASS(UCountingBigWorldInfo, UBigWorldInfo, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void Init() override { ++mInits; }
        int mInits = 0;
    };
}

namespace
{
    class BigWorldInfoTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            RegisterEntityEngineClasses();
            // Registers the class, so that the engine can find it by the name given in the
            // configuration.
            EntityTest::UCountingBigWorldInfo::StaticClass();
            mPreviousConfig = GConfig;
            GConfig = &mConfig;
        }
        void TearDown() override
        {
            // The test's configuration dies with the fixture, so the global must stop pointing at
            // it.
            GConfig = mPreviousConfig;
            WorldTest::TearDown();
        }

        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
    };
}

// Regression: the game engine never made its settings object, so nothing
// held it and no Init ran.
TEST_F(BigWorldInfoTest, TheEngineMakesKeepsAndInitsTheConfiguredClass)
{
    // The key holds the class path, made of the package and the class name without its U prefix.
    mConfig.LoadText(GEngineIni, "[Engine.BigWorldInfo]\nDefaultBigWorld=ARVTest.CountingBigWorldInfo\n");
    UGameEngine engine;
    engine.Init();
    // The cast yields null both for a missing object and for one of another class.
    auto* info = dynamic_cast<EntityTest::UCountingBigWorldInfo*>(engine.BigWorld);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mInits, 1);
    EXPECT_TRUE(mChecks.Checks().empty());
    // The engine roots the object, so it would outlive this test if it were not released here.
    info->RemoveFromRoot();
}

TEST_F(BigWorldInfoTest, WithoutTheKeyTheBaseClassServesAndABadClassFailsItsCheck)
{
    {
        UGameEngine engine;
        engine.Init();
        ASSERT_NE(engine.BigWorld, nullptr);
        EXPECT_EQ(engine.BigWorld->GetClass(), UBigWorldInfo::StaticClass());
        engine.BigWorld->RemoveFromRoot();
    }
    // The first name matches no class; the second matches a registered class that is not a kind of
    // UBigWorldInfo. Both must leave the engine without an object.
    for (const char* name : {"Engine.NoSuchClass", "Engine.BigWorldEntity"})
    {
        SCOPED_TRACE(name);
        mChecks.Checks().clear();
        // Removes the previous name, so that each round reads only its own.
        mConfig.Clear();
        mConfig.LoadText(GEngineIni, std::string("[Engine.BigWorldInfo]\nDefaultBigWorld=") + name + "\n");
        UGameEngine engine;
        engine.Init();
        EXPECT_EQ(engine.BigWorld, nullptr);
        EXPECT_EQ(mChecks.Checks(), std::vector<std::string>{"BigWorldClass"});
    }
    mChecks.Checks().clear();
}
