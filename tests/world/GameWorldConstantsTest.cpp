// The world constants from the server's world parameters and, in play in the
// editor, from the game settings; the beings read the speeds through the
// entity services.
#include "world/GameWorldConstants.h"

#include "entities/GameEntityServices.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
    // Kept at namespace scope because the assert handler is a plain function pointer and cannot
    // carry a fixture with it. SetUp empties it, so that one test does not see the failures of
    // another.
    std::vector<std::string> GFailedChecks;
    void RecordCheck(const char* aExpression, const char*, int) { GFailedChecks.push_back(aExpression); }

    // Swaps in the recording handler, so a failed check is noted as text and the test goes on. It
    // also listens for the change event, so a test can tell values that were merely stored from
    // values that were announced.
    class WorldConstants : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mPrevious = GFailAssertHandler;
            GFailAssertHandler = &RecordCheck;
            GFailedChecks.clear();
            ARVEventManager::GetInstance().Connect(this, &WorldConstants::onChanged);
            mConstants.connect();
        }
        void TearDown() override
        {
            // Both connections are undone while the fixture still exists, since the event manager
            // is shared and outlives it. The former handler goes back last, so a check that fails
            // during the disconnects is still recorded.
            mConstants.disconnect();
            ARVEventManager::GetInstance().Disconnect(this, &WorldConstants::onChanged);
            GFailAssertHandler = mPrevious;
        }

    public:
        void onChanged(const Event_World_ConstantsChanged*, void*) { ++mChanges; }

    protected:
        // Numbers the values by their place in the lists: worldId is 1 and currentTimeInSeconds is
        // 5, runSpeed is 1 and jumpSpeed is 16. A value that lands in the wrong field therefore
        // shows up as a wrong number. The counter does not advance for the name left out, so later
        // names in the same list get a value one lower.
        static Event_NetIn_setupWorldParameters Parameters(float aGravity, const char* aLeftOut = "")
        {
            Event_NetIn_setupWorldParameters event;
            std::int32_t value = 1;
            for (const char* name : {"worldId", "weatherSetId", "minToRealMinutes", "minutesPerDay", "currentTimeInSeconds"})
                if (std::string(name) != aLeftOut)
                    event.setProperty(name, value++);
            float speed = 1.0f;
            for (const char* name : {"runSpeed", "sidewaysRunSpeed", "backwardRunSpeed", "walkSpeed", "sidewaysWalkSpeed",
                                     "backwardsWalkSpeed", "crouchRunSpeed", "sidewaysCrouchRunSpeed",
                                     "backwardsCrouchRunSpeed", "crouchWalkSpeed", "sidewaysCrouchWalkSpeed",
                                     "backwardsCrouchWalkSpeed", "swimSpeed", "sidewaysSwimSpeed", "backwardsSwimSpeed",
                                     "jumpSpeed"})
                if (std::string(name) != aLeftOut)
                    event.setProperty(name, speed++);
            if (std::string("gravity") != aLeftOut)
                event.setProperty("gravity", aGravity);
            return event;
        }

        FFailAssertHandler mPrevious = nullptr;
        GameWorldConstants mConstants;
        int mChanges = 0;
    };
}

TEST_F(WorldConstants, TheServersParametersAreKeptAnnouncedAndReachTheBeings)
{
    EXPECT_EQ(mConstants.worldId(), -1) << "no world before the parameters";
    EXPECT_EQ(GameEntityServices::Get().getWorldConstants().runSpeed, 0.0f);
    // Either sign must end up as a downward, negative gravity. The second message repeats values
    // already held and still counts as a change, hence the two announcements below.
    for (const auto& [sent, kept] : {std::pair{9.8f, -9.8f}, std::pair{-9.8f, -9.8f}})
    {
        const Event_NetIn_setupWorldParameters event = Parameters(sent);
        mConstants.onSetupWorldParameters(&event, nullptr);
        EXPECT_FLOAT_EQ(mConstants.movement().gravity, kept);
    }
    EXPECT_EQ(mChanges, 2) << "announced at once, each time";
    EXPECT_EQ(mConstants.worldId(), 1);
    EXPECT_EQ(mConstants.currentTimeInSeconds(), 5);
    const WorldMovementConstants& beings = GameEntityServices::Get().getWorldConstants();
    EXPECT_FLOAT_EQ(beings.runSpeed, 1.0f);
    EXPECT_FLOAT_EQ(beings.backwardRunSpeed, 3.0f);
    EXPECT_FLOAT_EQ(beings.backwardsSwimSpeed, 15.0f);
    EXPECT_FLOAT_EQ(beings.jumpSpeed, 16.0f);
    EXPECT_TRUE(GFailedChecks.empty());
}

TEST_F(WorldConstants, AMessageWithoutOneOfItsValuesFailsItsCheckAndChangesNothing)
{
    const Event_NetIn_setupWorldParameters event = Parameters(9.8f, "walkSpeed");
    mConstants.onSetupWorldParameters(&event, nullptr);
    ASSERT_EQ(GFailedChecks.size(), 1u);
    // The text is the failed expression exactly as the check reports it, spaces included, so
    // respelling that check makes this comparison fail.
    EXPECT_EQ(GFailedChecks[0], "aEvent->getProperty( \"walkSpeed\", mWalkSpeed )");
    // The message did carry a worldId of 1. The values that could be read must not be kept when
    // another one is missing.
    EXPECT_EQ(mConstants.worldId(), -1);
    EXPECT_EQ(mChanges, 0);
}

TEST_F(WorldConstants, AGravityOrSpeedThatIsNotANumberRefusesTheMessage)
{
    // Regression: NaN or infinite gravity and speeds were kept, and the player fell out of the world.
    const Event_NetIn_setupWorldParameters good = Parameters(9.8f);
    mConstants.onSetupWorldParameters(&good, nullptr);
    // Both are needed: NaN fails every ordered comparison, whereas infinity passes a plain
    // lower-bound test.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        for (const char* name : {"gravity", "runSpeed", "jumpSpeed"})
        {
            SCOPED_TRACE(name);
            Event_NetIn_setupWorldParameters event = Parameters(1.0f);
            event.setProperty(name, bad);
            // Differs from the 1 kept from the good message, so a partly accepted message would
            // show even when the bad value itself was dropped.
            event.setProperty("worldId", 7);
            mConstants.onSetupWorldParameters(&event, nullptr);
            EXPECT_EQ(mConstants.worldId(), 1) << "nothing of the message is kept";
            EXPECT_FLOAT_EQ(mConstants.movement().gravity, -9.8f);
            EXPECT_FLOAT_EQ(GameEntityServices::Get().getWorldConstants().runSpeed, 1.0f);
        }
    }
    // The one announcement belongs to the good message. Unlike a missing value, a value that is
    // not finite is refused without a failed check.
    EXPECT_EQ(mChanges, 1);
    EXPECT_TRUE(GFailedChecks.empty());
}

TEST_F(WorldConstants, PlayInTheEditorTakesTheGameSettings)
{
    // The configuration has to exist before the two settings can be written through GConfig.
    appInitConfig(L"");
    GConfig->SetString(L"ARVGame.ARVBeing", L"ExpectedRunSpeed", L"600", GEngineIni);
    GConfig->SetString(L"ARVGame.ARVBeing", L"ExpectedJumpZ", L"420", GEngineIni);
    const Event_Editor_BeginPIE begin{};
    mConstants.onBeginPIE(&begin, nullptr);
    const WorldMovementConstants& m = mConstants.movement();
    // The settings are a hundred times the speeds kept: 600 becomes 6 and 420 becomes 4.2. The
    // sideways speed equals the forward one, and running backward gets three quarters of it, 4.5.
    EXPECT_FLOAT_EQ(m.runSpeed, 6.0f);
    EXPECT_FLOAT_EQ(m.sidewaysRunSpeed, 6.0f);
    EXPECT_FLOAT_EQ(m.backwardRunSpeed, 4.5f);
    EXPECT_FLOAT_EQ(m.walkSpeed, 0.0f) << "a missing key keeps the value held";
    // The test sets no key for swimming, so these two do not follow from the 600 and 420 above.
    EXPECT_FLOAT_EQ(m.swimSpeed, 4.0f);
    EXPECT_FLOAT_EQ(m.backwardsSwimSpeed, 1.0f);
    EXPECT_FLOAT_EQ(m.jumpSpeed, 4.2f);
    EXPECT_EQ(mConstants.worldId(), -1);
    EXPECT_EQ(mChanges, 0) << "nothing announced";
}
