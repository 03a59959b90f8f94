// The view the interface hands its pre-render handlers (name plates,
// scripts' worldToPixel) on a headless viewport.
#include "platform/engine/Core.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVUIScriptServices.h"

#include <gtest/gtest.h>

namespace
{
    struct ViewEngine final : UEngine
    {
        void Tick(float) override {}
    };
}

// A view that turned with the camera (a mouse drag) was handed to the
// interface at the controller's old camera angles: name plates and
// worldToPixel stood where the being was before the turn.
TEST(UIScriptServices, TheInterfaceSeesTheViewTheWorldWasLastDrawnWith)
{
    FViewportSettings settings;
    settings.SizeX = 320;
    settings.SizeY = 200;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_NE(viewport, nullptr);
    ViewEngine engine;
    UEngine* const oldEngine = GEngine;
    GEngine = &engine;
    auto* player = ConstructObject<ULocalPlayer>();
    engine.GamePlayers.push_back(player);

    // No controller and nothing drawn: the origin, looking along X.
    FSceneViewInit view = ARVUIScriptServices::currentView(*viewport);
    EXPECT_EQ(view.SizeX, 320);
    EXPECT_EQ(view.SizeY, 200);
    EXPECT_EQ(view.ViewRotation.Yaw, 0);

    // Drawn once, the camera turned a quarter round and 60 degrees wide
    // (the drawn view's size may be stale: the viewport's counts).
    player->LastView.ViewLocation = FVector(100.0f, 200.0f, 300.0f);
    player->LastView.ViewRotation.Yaw = 16384;
    player->LastView.ViewRotation.Pitch = -2000;
    player->LastView.FOV = 60.0f;
    player->LastView.SizeX = 640;
    player->bHasView = true;
    view = ARVUIScriptServices::currentView(*viewport);
    EXPECT_EQ(view.ViewLocation, FVector(100.0f, 200.0f, 300.0f));
    EXPECT_EQ(view.ViewRotation.Yaw, 16384);
    EXPECT_EQ(view.ViewRotation.Pitch, -2000);
    EXPECT_FLOAT_EQ(view.FOV, 60.0f);
    EXPECT_EQ(view.SizeX, 320);

    engine.GamePlayers.clear();
    GEngine = oldEngine;
    FViewport::Close();
}
