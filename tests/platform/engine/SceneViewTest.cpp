// The scene view's frustum against points, spheres and upright cylinders,
// and the radius search over a level's actors.
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Rotator angles count 65536 to the full turn, so 16384 is 90 degrees.
    constexpr std::int32_t QuarterTurn = 16384;

    // 90 degrees across a 2:1 viewport: the sides are at 45 degrees, the
    // top and bottom at a slope of one half.
    FSceneViewInit WideView()
    {
        FSceneViewInit init;
        init.FOV = 90.0f;
        init.SizeX = 1000;
        init.SizeY = 500;
        return init;
    }
}

// Tests shapes against the view with the eye at the origin. At 1000 units ahead the view reaches
// 1000 to each side and 500 up and down, which places the points at 999 and 1001, 499 and 501.
TEST(SceneViewTest, FrustumTableOfShapes)
{
    struct Case
    {
        const char* name;
        FRotator rotation;
        // Zero means that there is no far plane, so a point 400000 units away still counts as
        // inside.
        float farPlane;
        FVector center;
        float radius;
        // Zero picks the sphere test and a larger value the cylinder test. A sphere of radius 0 is
        // a plain point.
        float halfHeight;
        bool inside;
    };
    const FRotator ahead{};
    // Of the cylinders above the top, the half-height 50 reaches 0.89 * 50 = 44.7 units, short of
    // 89.4, while 150 reaches 134. The side planes stand upright, so beside the view a half-height
    // of 1000 adds nothing and the radius must cover the 70.7 units: 80 does, 10 doesn't. The roll
    // swaps the limits, so 900 fits upward within 1000 but not sideways within 500.
    const Case cases[] = {
        {"straight ahead", ahead, 0.0f, {1000, 0, 0}, 0, 0, true},
        {"just inside the right side", ahead, 0.0f, {1000, 999, 0}, 0, 0, true},
        {"just outside the right side", ahead, 0.0f, {1000, 1001, 0}, 0, 0, false},
        {"just outside the left side", ahead, 0.0f, {1000, -1001, 0}, 0, 0, false},
        {"below the top (half the width)", ahead, 0.0f, {1000, 0, 499}, 0, 0, true},
        {"above the top", ahead, 0.0f, {1000, 0, 501}, 0, 0, false},
        {"behind the eye", ahead, 0.0f, {-100, 0, 0}, 0, 0, false},
        {"before the near plane", ahead, 0.0f, {5, 0, 0}, 0, 0, false},
        {"far away without a far plane", ahead, 0.0f, {400000, 0, 0}, 0, 0, true},
        {"past the far plane", ahead, 2000.0f, {3000, 0, 0}, 0, 0, false},
        // 100 units past the right side is 70.7 units from its plane.
        {"sphere short of the side", ahead, 0.0f, {1000, 1100, 0}, 50, 0, false},
        {"sphere reaching over the side", ahead, 0.0f, {1000, 1100, 0}, 80, 0, true},
        // 100 units above the top is 89.4 units from its plane, whose normal
        // leans 0.89 toward up: a cylinder reaches by 0.89 of its half-height.
        {"short cylinder above the top", ahead, 0.0f, {1000, 0, 600}, 0, 50, false},
        {"tall cylinder reaching into view", ahead, 0.0f, {1000, 0, 600}, 0, 150, true},
        {"wide cylinder beside the view", ahead, 0.0f, {1000, 1100, 0}, 80, 0, true},
        {"thin tall cylinder beside the view", ahead, 0.0f, {1000, 1100, 0}, 10, 1000, false},
        {"turned right: right is ahead", {0, QuarterTurn, 0}, 0.0f, {0, 1000, 0}, 0, 0, true},
        {"turned right: ahead is to the left", {0, QuarterTurn, 0}, 0.0f, {1000, 0, 0}, 0, 0, false},
        {"looking down", {-QuarterTurn, 0, 0}, 0.0f, {0, 0, -1000}, 0, 0, true},
        {"looking down: ahead is above", {-QuarterTurn, 0, 0}, 0.0f, {1000, 0, 0}, 0, 0, false},
        // Rolled a quarter turn the wide side of the view stands upright.
        {"rolled: high up in view", {0, 0, QuarterTurn}, 0.0f, {1000, 0, 900}, 0, 0, true},
        {"rolled: far right out of view", {0, 0, QuarterTurn}, 0.0f, {1000, 900, 0}, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FSceneViewInit init = WideView();
        init.ViewRotation = c.rotation;
        init.FarPlane = c.farPlane;
        const FSceneView view(init);
        if (c.halfHeight > 0.0f)
            EXPECT_EQ(view.IntersectsCylinder(c.center, c.radius, c.halfHeight), c.inside);
        else
            EXPECT_EQ(view.IntersectsSphere(c.center, c.radius), c.inside);
    }
}

TEST(SceneViewTest, ViewFollowsItsLocationAndSurvivesDegenerateInput)
{
    FSceneViewInit init = WideView();
    // The first point lies 1000 units straight ahead of this eye. The second would be in view from
    // the origin but is 4000 units behind here.
    init.ViewLocation = FVector(5000, 5000, 100);
    const FSceneView moved(init);
    EXPECT_TRUE(moved.ContainsPoint({6000, 5000, 100}));
    EXPECT_FALSE(moved.ContainsPoint({1000, 0, 0})) << "the origin's view point is behind the moved eye";

    // A zero-sized viewport and an impossible field of view still make a
    // finite, usable frustum.
    init.SizeX = 0;
    init.SizeY = 0;
    init.FOV = 500.0f;
    // An aspect ratio of 0 by 0 and a half angle of 250 degrees give no usable planes, so the view
    // has to replace both. The two points are 1000 units ahead and 1000 behind, which any sensible
    // frustum tells apart.
    const FSceneView degenerate(init);
    EXPECT_TRUE(degenerate.ContainsPoint({6000, 5000, 100}));
    EXPECT_FALSE(degenerate.ContainsPoint({4000, 5000, 100}));
}

TEST(SceneViewTest, RadiusSearchKeepsLiveActorsOfTheClassInLevelOrder)
{
    UWorld* world = ConstructObject<UWorld>();
    ASSERT_NE(world, nullptr);
    // Rooting the world keeps it, and the level reached through it, from being garbage collected
    // during the test.
    world->AddToRoot();
    ULevel* level = ULevel::GetPersistentLevel(world);
    ASSERT_NE(level, nullptr);
    APawn* near = level->SpawnActor<APawn>(NAME_None, FVector(100, 0, 0));
    AActor* plain = level->SpawnActor<AActor>(NAME_None, FVector(0, 100, 0));
    // Exactly 4000 units away, to show that the limit is included. The next pawn is one unit off
    // to the side: its squared distance is 16000001 against 16000000, a difference that a float
    // can still hold.
    APawn* edge = level->SpawnActor<APawn>(NAME_None, FVector(0, 0, 4000));
    APawn* beyond = level->SpawnActor<APawn>(NAME_None, FVector(4000, 1, 0));
    APawn* gone = level->SpawnActor<APawn>(NAME_None, FVector(10, 10, 10));
    ASSERT_TRUE(near && plain && edge && beyond && gone);
    // This pawn stood about 17 units from the origin, so its absence from the results is owed to
    // its destruction and not to its distance.
    ASSERT_TRUE(level->DestroyActor(gone));

    std::vector<AActor*> pawns;
    FindActorsInRadius(*level, FVector(), 4000.0f, APawn::StaticClass(), pawns);
    EXPECT_EQ(pawns, (std::vector<AActor*>{near, edge})) << "the boundary counts; beyond, destroyed and other classes do not";

    std::vector<AActor*> all;
    // A null class accepts actors of any class. The radius of 200 leaves out the two pawns near
    // 4000, and the rest come in level order, with the world info ahead of the spawned actors.
    FindActorsInRadius(*level, FVector(), 200.0f, nullptr, all);
    AActor* worldInfo = level->GetWorldInfo();
    EXPECT_EQ(all, (std::vector<AActor*>{worldInfo, near, plain})) << "the world info stands at the origin";

    // Shuts down the object system, so the world and actor pointers above must not be used after
    // it.
    UObject::StaticExit();
}
