// The show-names option changed while playing: the plates over the beings go
// at once and come back at once with the name and health they showed, through
// the program's option declarations and its entity services.
#include "ManagerTestSupport.h"

#include "cooked/CookedEntityServices.h"
#include "entities/GameBeing.h"
#include "events/FrameworkEvents.h"
#include "input/SystemOptionManager.h"
#include "player/AARVGamePawn.h"
#include "player/UARVFloatingInfoComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    constexpr EntityID BeingId = 2001;

    // A test runs against the option file of the content directory. SetUp takes the showNames
    // option out of the option manager and hands the entity manager real feature services,
    // NamedBeing produces a pawn with a plate, and propose() on the option is then the only thing
    // the test changes itself.
    class NamePlateOptionTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            RegisterPropertyEvents(EventTypeRegistry::GetInstance());
            SystemOptionManager& options = SystemOptionManager::GetInstance();
            options.registerDefaultCreators();
            options.loadOptionGroups(std::string(ARV_CONTENT_DIR) + "/XML/SystemOptions.xml");
            mShowNames = options.getOptionAs<SystemOptionBool>(L"ui", L"showNames");
            // A fatal failure in SetUp makes GoogleTest skip the test body, so mShowNames is never
            // dereferenced while empty.
            ASSERT_TRUE(mShowNames);
            manager().setFeatureServices(&mServices);
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            // The counted reference is given up before the option manager is destroyed, so the
            // fixture holds no option past its manager.
            mShowNames = {};
            SystemOptionManager::destroyInstance();
        }

        // Null means the being could not be created. The helper returns a value, so it can't use
        // the ASSERT macros, and callers have to check the pointer themselves.
        AARVGamePawn* NamedBeing(EntityID aId)
        {
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVBeing"));
            EXPECT_NE(being, nullptr);
            if (being == nullptr)
                return nullptr;
            auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(), FRotator(), nullptr, true);
            being->setPawn(pawn);
            DataType::PropertyTree name;
            name.setProperty("BeingName", std::string("Training Drone"));
            callMethod(aId, "ARVBeing", "onBeingNameUpdate", name);
            // 30 of 120 health is the share of 0.25 that HealthShare reads back at the end.
            callMethod(aId, "ARVBeing", "onStatUpdate", EntityTest::StatUpdate(GameBeing::StatHealth, 30, 120));
            Deliver();
            return pawn;
        }

        static float HealthShare(const AARVGamePawn& aPawn)
        {
            auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(aPawn.FloatingInfo);
            // No real share is negative, so a missing plate shows up as -1 in the comparison and
            // not as an empty health bar.
            float share = -1.0f;
            if (plate != nullptr)
                plate->FindParameterMaterial(L"CharacterMeters")->GetScalarParameterValue(FName(L"M_Health"), share);
            return share;
        }

        CookedEntityServices mServices;
        DRX::RefCountedObj<SystemOptionBool> mShowNames;
    };
}

TEST_F(NamePlateOptionTest, TurningShowNamesOffTakesThePlatesAwayAndOnBringsThemBackAtOnce)
{
    AARVGamePawn* pawn = NamedBeing(BeingId);
    ASSERT_NE(pawn, nullptr);
    // Kept after the plate is taken away: its Owner is read once more, and its address later tells
    // a new plate from the old one.
    UActorComponent* plate = pawn->FloatingInfo;
    ASSERT_NE(plate, nullptr) << "names are shown by default";

    mShowNames->propose(false);
    EXPECT_EQ(pawn->FloatingInfo, nullptr);
    EXPECT_EQ(plate->Owner, nullptr);
    // Clearing FloatingInfo alone would not be enough, since the pawn's component list holds the
    // plate separately.
    EXPECT_EQ(std::count(pawn->Components.begin(), pawn->Components.end(), plate), 0) << "no longer drawn";
    AARVGamePawn* arrived = NamedBeing(BeingId + 1);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->FloatingInfo, nullptr) << "a being that comes while names are off gets none";

    mShowNames->propose(true);
    for (AARVGamePawn* shown : {pawn, arrived})
    {
        // The second pawn never had a plate before, so its name and health can only come from what
        // its being remembered while names were off.
        auto* again = dynamic_cast<UARVFloatingInfoComponent*>(shown->FloatingInfo);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, plate);
        EXPECT_EQ(again->GetDisplayName(), L"Training Drone");
        EXPECT_FLOAT_EQ(HealthShare(*shown), 0.25f);
    }
}
