// A text label placed in the world of the running program: the program's
// start-up (fonts, the engine's pre-render notice) draws its text into its
// target before the frame, and the frame shows its sprite.
#include "launch/LaunchEngineLoop.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/ARVTextComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

// Drives the engine loop by hand inside the test process. It brings up a map, places a label
// before the camera, and then looks at a single frame from two sides: the canvas draws recorded
// for the label's target, and the sprites in the world's draw list.
TEST(WorldTextFrame, ALabelInTheProgramsWorldIsDrawnBeforeTheFrameAndShownInIt)
{
    const auto user = std::filesystem::temp_directory_path() / ("arv_world_text_" + std::to_string(::getpid()));
    FEngineLoop loop;
    ASSERT_EQ(loop.PreInit(L"BASEDIR=" + appFromUTF8(ARV_CONTENT_DIR) + L" USERDIR=" + appFromUTF8(user.string()) +
                           L" ONETHREAD NOWINDOW nosound"),
              0);
    ASSERT_EQ(loop.Init(), 0);
    auto* engine = dynamic_cast<UGameEngine*>(GEngine);
    ASSERT_NE(engine, nullptr);
    engine->SetClientTravel(L"127.0.0.1/Maps/Entry.umap", TRAVEL_Absolute);
    ULocalPlayer* player = engine->GetFirstLocalPlayer();
    ASSERT_NE(player, nullptr);
    // Stops at the first frame that has a view. The limit of five turns a map that never shows
    // into a failed check instead of an endless loop.
    for (int frame = 0; frame < 5 && !player->bHasView; ++frame)
        loop.Tick();
    ASSERT_TRUE(player->bHasView) << "the entry map is drawn from the player's view";

    // Five metres in front of the camera.
    const FSceneView view(player->LastView);
    // One unit is a centimetre, so 500 along the view direction make the five metres.
    AActor* holder = ULevel::GetCurrent()->SpawnActor<AActor>(NAME_None, view.GetViewLocation() +
                                                                             view.GetViewDirection() * 500.0f);
    ASSERT_NE(holder, nullptr);
    auto* label = ConstructObject<UARVTextComponent>(UARVTextComponent::StaticClass(), holder);
    holder->AttachComponent(label);
    label->setText(L"DejaVuSans-14", L"Camp");
    // Read after setText, which is what gives the label its target. The cast yields null for a
    // missing sprite as well as for another kind of texture.
    auto* target = dynamic_cast<UTextureRenderTarget2D*>(label->Sprite);
    ASSERT_NE(target, nullptr) << "the interface's font measured the text";
    // Pending commands are run first and their draws taken out, so that the next Take holds only
    // what the one frame below records.
    FlushRenderingCommands();
    GetRecordingCanvasBackEnd().Take();

    loop.Tick();
    // The frame's commands must have run before its recorded draws are read.
    FlushRenderingCommands();
    EXPECT_FALSE(label->needsRedraw());
    // Recorded draws name their target by path, while the sprites further down are matched by
    // their texture resource.
    const std::string targetName = appToUTF8(target->GetPathName());
    const auto draws = GetRecordingCanvasBackEnd().Take();
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](const FRecordedDraw& aDraw) {
        return aDraw.Kind == FRecordedDraw::Batch && aDraw.Target == targetName && aDraw.VertexCount > 0;
    })) << "the text's glyphs went into the label's target";
    const auto& sprites = appGetLastWorldDrawList().Sprites;
    EXPECT_TRUE(std::any_of(sprites.begin(), sprites.end(),
                            [&](const FWorldSprite& aSprite) { return aSprite.Texture == target->GetResource(); }))
        << "the frame shows the label";

    // The folder is the running program's USERDIR, so it is removed only after the loop has shut
    // down.
    loop.Exit();
    std::filesystem::remove_all(user);
}
