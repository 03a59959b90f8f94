// A viewport presents a frame only when it shows something new: the gate
// over its canvas frame, the world's list and the textures' pixels.
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnPresentGate.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // These two targets carry no texture and end in true, as presented windows. The cached target
    // further down has a texture and leaves that flag out, and drawing into it counts as a change
    // of texture content.
    FRenderTarget GWindow{64, 64, nullptr, "Window", true};
    FRenderTarget GOther{64, 64, nullptr, "Other", true};
    FCanvasVertexBuffer GBuffer;
    FCanvasVertexBuffer GOtherBuffer;
    // Made-up addresses, used as two distinct identities. Nothing lives there, so code that runs
    // on these frames may compare the pointers but must not read through them.
    const FTextureResource* const GTextureA = reinterpret_cast<const FTextureResource*>(0x1000);
    const FTextureResource* const GTextureB = reinterpret_cast<const FTextureResource*>(0x2000);

    // The defaults describe the still frame. A case changes one field, so a frame that is then
    // presented can be owed to that field alone.
    struct FSceneParts
    {
        float TileX = 4.0f;
        std::uint32_t TileColor = 0xffffffffu;
        const FTextureResource* TileTexture = GTextureA;
        ESimpleElementBlendMode Blend = SE_BLEND_Translucent;
        bool Clipped = false;
        std::uint32_t BufferCount = 3;
        const FCanvasVertexBuffer* Buffer = &GBuffer;
        FRenderTarget* Target = &GWindow;
    };

    // A frame as an interface draws it: a tile of its own vertices and a
    // range of a vertex buffer.
    void Draw(FCanvas& aCanvas, const FSceneParts& aParts)
    {
        // The target is set on each draw, because one canvas is reused while a case may switch
        // Target between two frames.
        aCanvas.SetRenderTarget(aParts.Target);
        const FIntRect clip{{0, 0}, {32, 32}};
        // TileX moves one corner and the other two stay put, so going from 4 to 5 is the change of
        // a single coordinate.
        FCanvasVertex tile[3] = {{aParts.TileX, 0, 0, 0, aParts.TileColor}, {8, 0, 1, 0, aParts.TileColor}, {8, 8, 1, 1, aParts.TileColor}};
        aCanvas.DrawTriangles(tile, 3, aParts.TileTexture, aParts.Blend, aParts.Clipped ? &clip : nullptr);
        aCanvas.DrawVertexBuffer(*aParts.Buffer, 0, aParts.BufferCount, GTextureB, SE_BLEND_Translucent, nullptr);
    }

    // Both buffers get equal vertices, so the case of another buffer differs in which buffer is
    // named and not in its contents. Six vertices are enough for the largest BufferCount used,
    // which is 6.
    void FillBuffers()
    {
        std::vector<FCanvasVertex> six(6);
        for (std::size_t i = 0; i < six.size(); ++i)
            six[i].X = static_cast<float>(i);
        GBuffer.SetVertices(six);
        GOtherBuffer.SetVertices(six);
    }
}

// Runs each case through the same course: first frame presented, three repeats held back, the
// changed frame presented, its repeat held back.
TEST(PresentGate, AStillFrameIsPresentedOnceAndEachChangePresentsTheNextAtOnce)
{
    FillBuffers();
    struct FCase
    {
        const char* What;
        std::function<void(FSceneParts&)> Change;
    };
    const std::vector<FCase> cases{
        {"a vertex moved (a caret, a tween)", [](FSceneParts& aParts) { aParts.TileX = 5.0f; }},
        {"a colour changed (a fade)", [](FSceneParts& aParts) { aParts.TileColor = 0x80ffffffu; }},
        {"another texture", [](FSceneParts& aParts) { aParts.TileTexture = GTextureB; }},
        {"another blend mode", [](FSceneParts& aParts) { aParts.Blend = SE_BLEND_Additive; }},
        {"a clip rectangle", [](FSceneParts& aParts) { aParts.Clipped = true; }},
        {"more of a vertex buffer", [](FSceneParts& aParts) { aParts.BufferCount = 6; }},
        {"another vertex buffer", [](FSceneParts& aParts) { aParts.Buffer = &GOtherBuffer; }},
        {"another target", [](FSceneParts& aParts) { aParts.Target = &GOther; }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        // A new gate for each case has no earlier frame to compare with, which is why the first
        // decision is true.
        FPresentGate gate;
        FSceneParts parts;
        FCanvas canvas(&GWindow);
        Draw(canvas, parts);
        // The second argument says that the world is unchanged, so it can't be the reason for
        // presenting. The frame is discarded after each decision, so that the next Draw is judged
        // as a frame of its own.
        EXPECT_TRUE(gate.Decide(canvas.GetFrame(), true)) << "the first frame";
        canvas.Discard();
        for (int frame = 0; frame < 3; ++frame)
        {
            Draw(canvas, parts);
            EXPECT_FALSE(gate.Decide(canvas.GetFrame(), true)) << "the same frame again, " << frame;
            canvas.Discard();
        }
        c.Change(parts);
        Draw(canvas, parts);
        EXPECT_TRUE(gate.Decide(canvas.GetFrame(), true)) << "the changed frame";
        canvas.Discard();
        Draw(canvas, parts);
        // The changed frame has become the one to compare with. A gate that kept the first frame
        // would present this one again and again.
        EXPECT_FALSE(gate.Decide(canvas.GetFrame(), true)) << "the changed frame held still";
        canvas.Discard();
    }
}

// Keeps the canvas the same throughout, so a decision to present has to come from outside it: the
// world flag, Invalidate, or a change in some texture's content.
TEST(PresentGate, TheWorldATexturesPixelsAndALostScreenPresentTheSameCanvasAgain)
{
    FillBuffers();
    FPresentGate gate;
    FCanvas canvas(&GWindow);
    // Draws the default parts each time, which leaves aWorldUnchanged as the one input that
    // differs between calls.
    const auto decide = [&](bool aWorldUnchanged) {
        Draw(canvas, {});
        const bool present = gate.Decide(canvas.GetFrame(), aWorldUnchanged);
        canvas.Discard();
        return present;
    };
    EXPECT_TRUE(decide(true));
    EXPECT_FALSE(decide(true));
    EXPECT_TRUE(decide(false)) << "the world's list changed";
    EXPECT_FALSE(decide(true));
    // Holds for one decision: the next is true whatever the frame, and the one after it is false
    // again.
    gate.Invalidate();
    EXPECT_TRUE(decide(true)) << "exposed, resized or about to be read";
    EXPECT_FALSE(decide(true));

    // Pixels of a texture that the frame names by the same address.
    appNoteTextureContentChanged();
    EXPECT_TRUE(decide(true)) << "a texture's pixels changed";
    EXPECT_FALSE(decide(true));
    // 2 by 2 pixels of 4 bytes need 16 bytes. Making the texture presents once, although the
    // canvas doesn't name it: the gate reacts to texture content as a whole.
    UTexture2D* texture = UTexture2D::CreateFromRawColor(nullptr, L"GateTexture", 2, 2, std::vector<std::uint8_t>(16, 9));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(decide(true)) << "a texture made";
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    // No still frame was decided in between, so the true that follows needs a second content
    // change of its own, after that of the creation.
    texture->UpdateRegion(0, 0, 1, 1, pixel);
    EXPECT_TRUE(decide(true)) << "a texture's region written (a glyph added)";
    EXPECT_FALSE(decide(true));
    {
        // A cached window redrawn into its texture target.
        FRenderTarget cached{16, 16, texture->GetResource(), "Cached"};
        // The canvas keeps a pointer to cached, which is declared first and so outlives it. The
        // block ends the canvas before the gate is asked again.
        FCanvas offscreen(&cached);
        offscreen.DrawTile(0, 0, 4, 4, 0, 0, 1, 1, FColorWhite, nullptr);
    }
    EXPECT_TRUE(decide(true)) << "a draw into a texture target";
    EXPECT_FALSE(decide(true));
    {
        // The window's own frames move nothing.
        FCanvas window(&GOther);
        window.DrawTile(0, 0, 4, 4, 0, 0, 1, 1, FColorWhite, nullptr);
    }
    EXPECT_FALSE(decide(true)) << "a draw into a presented window is no texture's change";
    // Commands still queued are run first, so that what they record is taken out here too and
    // isn't left for a later test.
    FlushRenderingCommands();
    GetRecordingCanvasBackEnd().Take();
}

// Starts from two equal lists, changes one field in the copy and checks whether the comparison
// notices.
TEST(PresentGate, TwoWorldListsDifferInAnyFieldThatShowsAndNotInTheCullCount)
{
    // One entry goes into each array, because the cases write to element 0 and would reach past
    // the end of an empty one.
    FWorldDrawList base;
    base.Records.push_back({});
    base.Sections.push_back({});
    base.Bones.push_back({});
    base.Sprites.push_back({});
    base.SpriteOrder.push_back(0);
    base.Lines.push_back({});
    base.ParticleVertices.push_back({});
    base.ParticleBatches.push_back({});
    struct FCase
    {
        const char* What;
        std::function<void(FWorldDrawList&)> Change;
        // The expected result after the change. It is true for the cull count alone, a number that
        // alters nothing in the picture.
        bool Same;
    };
    const std::vector<FCase> cases{
        {"the camera moved", [](FWorldDrawList& aList) { aList.ViewMatrix.M[3][0] = 1.0f; }, false},
        {"the field of view", [](FWorldDrawList& aList) { aList.ProjectionMatrix.M[0][0] = 2.0f; }, false},
        {"the sun", [](FWorldDrawList& aList) { aList.SunDirection.X = 1.0f; }, false},
        {"the sky", [](FWorldDrawList& aList) { aList.SkyColor.R = 1.0f; }, false},
        {"an actor moved", [](FWorldDrawList& aList) { aList.Records[0].LocalToWorld.M[3][2] = 1.0f; }, false},
        {"an actor lit otherwise", [](FWorldDrawList& aList) { aList.Records[0].bUnlit = true; }, false},
        {"a mesh's colour", [](FWorldDrawList& aList) { aList.Sections[0].Color.G = 0.5f; }, false},
        {"a bone posed (an animation)", [](FWorldDrawList& aList) { aList.Bones[0].M[1][1] = 0.5f; }, false},
        {"a plate moved", [](FWorldDrawList& aList) { aList.Sprites[0].Location.Z = 3.0f; }, false},
        {"a line", [](FWorldDrawList& aList) { aList.Lines[0].End.X = 3.0f; }, false},
        {"a foreground line", [](FWorldDrawList& aList) { aList.ForegroundLines = 1; }, false},
        {"a particle moved", [](FWorldDrawList& aList) { aList.ParticleVertices[0].Position.Y = 1.0f; }, false},
        {"a particle batch", [](FWorldDrawList& aList) { aList.ParticleBatches[0].NumVertices = 6; }, false},
        {"the view mode", [](FWorldDrawList& aList) { aList.ViewMode = EWorldViewMode::Wireframe; }, false},
        {"more culled", [](FWorldDrawList& aList) { aList.Culled = 7; }, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        FWorldDrawList changed = base;
        // Checked before the change as well, so that a comparison which always finds a difference
        // fails here.
        EXPECT_TRUE(appSameWorldDrawList(base, changed));
        c.Change(changed);
        EXPECT_EQ(appSameWorldDrawList(base, changed), c.Same);
    }
}

// The builds take the same null arguments and time 0, so their lists are equal. A false result
// therefore comes from the order of build and end calls and not from the contents.
TEST(PresentGate, AWorldListIsComparedOnlyWithTheOneTheScreenShows)
{
    FViewportSettings settings;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_NE(viewport, nullptr);
    appBuildWorldView(*viewport, nullptr, nullptr, 0.0f);
    appEndWorldView(*viewport, false);
    appBuildWorldView(*viewport, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(appWorldViewUnchanged()) << "the same (empty) list as the one shown";
    appBuildWorldView(*viewport, nullptr, nullptr, 0.0f);
    // An end call has to stand between two builds, or there is no shown list left to compare with,
    // and the answer falls back to changed.
    EXPECT_FALSE(appWorldViewUnchanged()) << "built twice without an end: the shown list was built over";
    appEndWorldView(*viewport, true);
    EXPECT_FALSE(appWorldViewUnchanged()) << "nothing built since the end";
    appBuildWorldView(*viewport, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(appWorldViewUnchanged());
    appEndWorldView(*viewport, false);
    // The checks since the viewport was opened are EXPECTs, which carry on after a failure, so
    // this close is still reached.
    FViewport::Close();
}
