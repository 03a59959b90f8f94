/*
 * Drives the RegionManager as the game does, through the shared event hub, and tests the region
 * geometry directly. Regions arrive as network events sent by add, frameAt sets the player's
 * position and emits a frame start, and the manager compares that position with its regions. The
 * enter and leave messages it queues are delivered by BroadCastEvents and recorded by onTrigger. A
 * test therefore has to let a frame pass before it looks at the messages. The last test covers how
 * the player's features come to own a manager.
 */
#include "world/RegionManager.h"
#include "world/WorldActors.h"

#include "entities/localplayer/PlayerFeatures.h"

#include "common/DRXPropertyList.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
    using DRX::Vector3;

    class TestRegionHost final : public RegionManagerHost
    {
    public:
        // An empty position stands for a player who has no actor in the world yet.
        std::optional<Vector3> localPlayerPosition() override { return mPosition; }
        void checkGateCrossing() override { ++mGateChecks; }

        std::optional<Vector3> mPosition;
        int mGateChecks = 0;
    };

    class RegionManagerTest : public ::testing::Test
    {
    protected:
        RegionManagerTest()
        {
            // The hub outlives the fixture, so the destructor has to disconnect the same handler.
            // A later message would otherwise be delivered to a destroyed object.
            ARVEventManager::GetInstance().Connect(this, &RegionManagerTest::onTrigger);
        }
        ~RegionManagerTest() override
        {
            ARVEventManager::GetInstance().Disconnect(this, &RegionManagerTest::onTrigger);
        }

        void onTrigger(Event_NetOut_TriggerClientHintedGenericRegion* aEvent, void*)
        {
            std::int32_t id = 0;
            // Starts as neither 0 nor 1, so a message without the property is recorded as 2 and
            // fails the comparison.
            unsigned char entering = 2;
            Vector3 position;
            aEvent->getProperty("id", id);
            aEvent->getProperty("bEntering", entering);
            aEvent->getProperty("position", position);
            mMessages.emplace_back(id, entering);
            mPositions.push_back(position);
        }

        // Sends the server's add message through the hub, as the network does.
        void add(std::int32_t aId, float aHeight, float aRadius, std::int32_t aFlags, std::initializer_list<Vector3> aPoints)
        {
            auto event = std::make_unique<Event_NetIn_AddClientHintedGenericRegion>();
            event->setProperty("regionId", aId);
            event->setProperty("height", aHeight);
            event->setProperty("radius", aRadius);
            event->setProperty("flags", aFlags);
            DRX::TypedPropertyList points;
            for (const Vector3& point : aPoints)
                points.addProperty(point);
            event->setProperty("points", points);
            // The event is queued here and delivered by BroadCastEvents. The release after it
            // keeps the unique_ptr from deleting an event that the hub still has to deliver.
            event->emit(ARVEventManager::GetInstance(), true);
            event.release();
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        // One frame at aPosition; the messages it queued are delivered.
        void frameAt(const Vector3& aPosition)
        {
            // Set before the frame event, because the manager asks the host for the position while
            // it handles that event.
            mHost.mPosition = aPosition;
            static const Event_Sys_FrameStart frame;
            ARVEventManager::GetInstance().EmitImmediate(&frame);
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        std::vector<std::pair<std::int32_t, unsigned char>> mMessages;
        std::vector<Vector3> mPositions;
        TestRegionHost mHost;
        // Declared after mHost, since it is built with a reference to the host and has to be
        // destroyed before it.
        RegionManager mRegions{mHost};
    };

    ClientHintedRegion Region(float aHeight, float aRadius, std::initializer_list<Vector3> aPoints)
    {
        ClientHintedRegion region;
        region.height = aHeight;
        region.radius = aRadius;
        for (const Vector3& point : aPoints)
            region.addPoint(point);
        // Comes last because the bounds depend on the points, the radius and the height together.
        region.finish();
        return region;
    }
}

// A position has to pass the box first and then the shape. The box reaches 100 m below the lowest
// point and includes its limits. A single point makes a circle: (4, 4) lies within 5 on both axes,
// but 16 + 16 = 32 is above 25, so it is outside.
TEST(ClientHintedRegionTest, ContainmentFollowsTheInclusiveBoxTheDepthBelowAndTheShape)
{
    const ClientHintedRegion circle = Region(3.0f, 5.0f, {{0, 0, 0}});
    // Several points form a polygon. Its lower z edge counts as inside and its upper one does not,
    // although the box includes both, so the polygon test decides on the edge.
    const ClientHintedRegion square = Region(5.0f, 0.0f, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    const ClientHintedRegion none = Region(5.0f, 5.0f, {});
    struct Case
    {
        const char* mWhat;
        const ClientHintedRegion& mRegion;
        Vector3 mPosition;
        bool mInside;
    };
    const Case cases[] = {
        {"on the circle: 25 <= 25", circle, {3, 2, 4}, true},
        {"above the circle's height", circle, {3, 3.5f, 4}, false},
        {"at the top of the circle's height (inclusive)", circle, {3, 3, 4}, true},
        {"outside the circle: 32 > 25", circle, {4, 0, 4}, false},
        {"99 m below", circle, {0, -99, 0}, true},
        {"100 m below (inclusive)", circle, {0, -100, 0}, true},
        {"101 m below", circle, {0, -101, 0}, false},
        {"inside the square", square, {5, 2, 5}, true},
        {"above the square", square, {5, 6, 5}, false},
        {"on the square's lower z edge", square, {5, 0, 0}, true},
        {"on the square's upper z edge", square, {5, 0, 10}, false},
        {"beside the square", square, {11, 0, 5}, false},
        {"a region without points", none, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        EXPECT_EQ(c.mRegion.contains(c.mPosition), c.mInside);
    }
}

// From the point (1, 2, 3), x runs from 1 - 5 to 1 + 5 and z from 3 - 5 to 3 + 5, while the top is
// 2 + 3 = 5. minY stays at 2: the 100 m of depth is not part of the stored box but is allowed for
// in contains.
TEST(ClientHintedRegionTest, OnePointBoxWidensByTheRadiusAndTheTopByTheHeight)
{
    const ClientHintedRegion circle = Region(3.0f, 5.0f, {{1, 2, 3}});
    EXPECT_FLOAT_EQ(circle.minX, -4.0f);
    EXPECT_FLOAT_EQ(circle.maxX, 6.0f);
    EXPECT_FLOAT_EQ(circle.minZ, -2.0f);
    EXPECT_FLOAT_EQ(circle.maxZ, 8.0f);
    EXPECT_FLOAT_EQ(circle.minY, 2.0f);
    EXPECT_FLOAT_EQ(circle.maxY, 5.0f);
}

// A message marks a change between two frames and not a state, so the second frame inside adds
// nothing. The leave message carries the new position outside, not the last one inside.
TEST_F(RegionManagerTest, EnteringAndLeavingSendOneMessageEachWithThePosition)
{
    add(7, 5.0f, 0.0f, 0, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    ASSERT_EQ(mRegions.getRegions().size(), 1u);
    frameAt({20, 0, 20});
    EXPECT_TRUE(mMessages.empty());
    frameAt({5, 1, 5});
    frameAt({6, 1, 5});
    ASSERT_EQ(mMessages.size(), 1u) << "staying inside sends nothing";
    EXPECT_EQ(mMessages[0], std::make_pair(7, static_cast<unsigned char>(1)));
    EXPECT_EQ(mPositions[0], (Vector3{5, 1, 5}));
    frameAt({20, 0, 20});
    ASSERT_EQ(mMessages.size(), 2u);
    EXPECT_EQ(mMessages[1], std::make_pair(7, static_cast<unsigned char>(0)));
    EXPECT_EQ(mPositions[1], (Vector3{20, 0, 20}));
    EXPECT_EQ(mHost.mGateChecks, 0) << "not a gate region";
}

// Records with the same id are not merged, so both are entered and the id is listed twice. For
// each enter message the records of that id are searched for the gate flag: two messages times one
// flagged record makes two checks.
TEST_F(RegionManagerTest, DuplicateIdsGiveTwoMessagesAndAGateCheckPerFlaggedRecordAfterEach)
{
    add(3, 5.0f, 10.0f, ClientHintedRegion::GateFlag, {{0, 0, 0}});
    add(3, 5.0f, 10.0f, 0, {{0, 0, 0}});
    frameAt({1, 1, 1});
    EXPECT_EQ(mRegions.getInsideIds(), (std::vector<std::int32_t>{3, 3}));
    ASSERT_EQ(mMessages.size(), 2u);
    EXPECT_EQ(mMessages[0].second, 1);
    EXPECT_EQ(mMessages[1].second, 1);
    // One flagged record of the id: one check per entering message.
    EXPECT_EQ(mHost.mGateChecks, 2);
    frameAt({50, 0, 50});
    ASSERT_EQ(mMessages.size(), 4u);
    EXPECT_EQ(mMessages[2].second, 0);
    EXPECT_EQ(mMessages[3].second, 0);
}

// Clearing empties the list of inside ids along with the regions. If id 9 stayed in that list, the
// region added again would count as already entered and send nothing.
TEST_F(RegionManagerTest, ClearSendsNoLeaveMessageAndAReAddedRegionIsEnteredAgain)
{
    add(9, 5.0f, 10.0f, 0, {{0, 0, 0}});
    frameAt({1, 0, 1});
    ASSERT_EQ(mMessages.size(), 1u);
    auto clear = std::make_unique<Event_NetIn_ClearClientHintedGenericRegions>();
    clear->emit(ARVEventManager::GetInstance(), true);
    clear.release();
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(mRegions.getRegions().empty());
    EXPECT_TRUE(mRegions.getInsideIds().empty());
    frameAt({1, 0, 1});
    EXPECT_EQ(mMessages.size(), 1u) << "no leave message for a cleared region";
    add(9, 5.0f, 10.0f, 0, {{0, 0, 0}});
    frameAt({1, 0, 1});
    ASSERT_EQ(mMessages.size(), 2u);
    EXPECT_EQ(mMessages[1], std::make_pair(9, static_cast<unsigned char>(1)));
}

TEST_F(RegionManagerTest, AFrameWithoutThePlayersActorLeavesTheInsideListAlone)
{
    add(4, 5.0f, 10.0f, 0, {{0, 0, 0}});
    frameAt({0, 0, 0});
    // The frame is emitted by hand because frameAt would set a position again. A missing position
    // does not count as being outside, so no leave message is sent for id 4.
    mHost.mPosition.reset();
    static const Event_Sys_FrameStart frame;
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mRegions.getInsideIds(), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(mMessages.size(), 1u);
}

// Missing properties do not cause the region to be dropped. It is kept with id 0 and no points,
// and a region without points contains no position, not even the origin.
TEST_F(RegionManagerTest, AnAddMessageWithoutPropertiesKeepsZerosAndContainsNoOne)
{
    auto event = std::make_unique<Event_NetIn_AddClientHintedGenericRegion>();
    event->emit(ARVEventManager::GetInstance(), true);
    event.release();
    ARVEventManager::GetInstance().BroadCastEvents();
    ASSERT_EQ(mRegions.getRegions().size(), 1u);
    const ClientHintedRegion& region = *mRegions.getRegions().front();
    EXPECT_EQ(region.regionId, 0);
    EXPECT_TRUE(region.points.empty());
    frameAt({0, 0, 0});
    EXPECT_TRUE(mMessages.empty());
}

TEST(RegionManagerStartTest, TheLocalPlayersFeaturesGetARegionManagerOnceTheWorldStarted)
{
    {
        PlayerFeatureSet features;
        features.create();
        // Has to run before StartWorldActors, because the installation is shared by the program
        // and applies to feature sets created after it.
        EXPECT_EQ(features.getRegionManager(), nullptr) << "nothing installed yet";
    }
    StartWorldActors();
    {
        // The inner block destroys the features, and with them the manager, before the uninstall
        // below takes the deleter away.
        PlayerFeatureSet features;
        features.create();
        EXPECT_NE(features.getRegionManager(), nullptr);
    }
    // Deleted through the installed deleter before it goes.
    GameplayFeature<RegionManager>::install(nullptr, nullptr);
}
