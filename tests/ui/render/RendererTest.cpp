/*
 * Drives the GUI renderer through buffers, textures and texture targets, and checks the draw calls
 * that a recording back end receives. Most tests build a texture with Page, fill a geometry buffer
 * with AddQuad and pass it to Draw, which lends the renderer a canvas, flushes and returns the
 * records. Tests that draw into a render target manage the canvas themselves, and must flush both
 * the canvas and the rendering commands before reading. The recorder is shared by the whole
 * program and is emptied by each Take, so leftovers have to be taken before a count means
 * anything.
 */
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnTexture.h"
#include "ui/render/ARVScopedUIRenderToTexture.h"
#include "ui/render/UE3GeometryBuffer.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"
#include "tests/ui/render/AddQuad.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Vertex.h>

#include <gtest/gtest.h>

#include <vector>

using namespace CEGUI;

namespace
{
    std::vector<std::uint8_t> Pixels(int aSide, std::uint8_t aAlpha)
    {
        // Four bytes a pixel with alpha last: a side of 8 gives 256 bytes, and the loop sets the
        // 64 at indices 3, 7, 11 and so on.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(aSide) * aSide * 4, 128);
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = aAlpha;
        return pixels;
    }

    class RendererTest : public ::testing::Test
    {
    protected:
        // Drops what earlier tests left in the recorder, so the exact counts below hold.
        void SetUp() override { GetRecordingCanvasBackEnd().Take(); }

        std::vector<FRecordedDraw> Draw(const std::vector<const GeometryBuffer*>& aBuffers)
        {
            {
                // The canvas is a local of this block. It is withdrawn from the renderer before it
                // is destroyed, so the renderer is not left with a dangling pointer, and it is
                // gone before the commands are flushed and the records taken.
                FCanvas canvas(&mTarget);
                mRenderer.setCanvas(&canvas);
                for (const GeometryBuffer* buffer : aBuffers)
                    buffer->draw();
                mRenderer.setCanvas(nullptr);
            }
            FlushRenderingCommands();
            return GetRecordingCanvasBackEnd().Take();
        }

        // An 8 x 8 texture of one alpha throughout. The alpha matters to the blend mode: 255 marks
        // the texture as having no alpha, while 254 is already translucent.
        UE3Texture& Page(const char* aName, std::uint8_t aAlpha)
        {
            auto& texture = static_cast<UE3Texture&>(mRenderer.createTexture(aName));
            const std::vector<std::uint8_t> pixels = Pixels(8, aAlpha);
            texture.loadFromMemory(pixels.data(), Sizef(8, 8), Texture::PF_RGBA);
            return texture;
        }

        // A 10 x 10 image of the minimap's material in aBuffer, its texture
        // rectangle aArea. The renderer makes the material's parent; an
        // imageset names it.
        UMaterialInstanceConstant* MinimapImage(const char* aName, GeometryBuffer& aBuffer, const Rectf& aArea)
        {
            // The name ends in ".material", which makes the texture stand for a material instance
            // instead of an image file.
            auto& minimap = static_cast<UE3Texture&>(mRenderer.createTexture(aName, "Minimap.material", "imageset"));
            aBuffer.setClippingActive(false);
            aBuffer.setActiveTexture(&minimap);
            AddQuad(aBuffer, 0, 0, 10, 10, Colour(1, 1, 1, 1), aArea);
            return minimap.getMaterial();
        }

        // The same 800 x 600 as the renderer's default display, so positions at scale 1 are also
        // target pixels.
        FRenderTarget mTarget{800, 600, nullptr, "Viewport"};
        UE3Renderer mRenderer;
    };

    struct RecordedExternalWindow
    {
        int id;
        float x, y, w, h;
    };

    // Stands in for the modules that own external windows: it accepts id 7 and records the area,
    // and refuses any other id by returning false without a record.
    class ExternalWindows : public UE3ExternalWindowHost
    {
    public:
        bool renderExternalWindow(int aId, float aX, float aY, float aWidth, float aHeight) override
        {
            if (aId != 7)
                return false;
            calls.push_back({aId, aX, aY, aWidth, aHeight});
            return true;
        }
        std::vector<RecordedExternalWindow> calls;
    };
}

TEST_F(RendererTest, ReportsTheDefaultDisplayAndTheLimitsBeforeAViewport)
{
    EXPECT_EQ(mRenderer.getDisplaySize(), Sizef(800, 600));
    EXPECT_EQ(mRenderer.getRect(), Rectf(0, 0, 800, 600));
    EXPECT_EQ(mRenderer.getMaxTextureSize(), 512u);
    EXPECT_EQ(mRenderer.getDisplayDPI(), Vector2f(96, 96));
    EXPECT_EQ(mRenderer.getIdentifierString(), "Unreal 3 Renderer");
    // With a null viewport the size set before must stay.
    mRenderer.setDisplaySize(static_cast<const FViewport*>(nullptr));
    EXPECT_EQ(mRenderer.getDisplaySize(), Sizef(800, 600)) << "no viewport: nothing changes";
}

TEST_F(RendererTest, DrawsBuffersInTheLibrarysOrderWithOneBatchPerTextureRun)
{
    UE3Texture& a = Page("A", 128);
    UE3Texture& b = Page("B", 128);
    GeometryBuffer& back = mRenderer.createGeometryBuffer();
    GeometryBuffer& front = mRenderer.createGeometryBuffer();
    back.setClippingActive(false);
    front.setClippingActive(false);
    back.setActiveTexture(&a);
    // Lays out 100 quads a row in 20 rows; quad 1999 sits at x 99, y 19. At six vertices each they
    // make 12,000.
    for (int i = 0; i < 2000; ++i)
        AddQuad(back, i % 100, i / 100, i % 100 + 1, i / 100 + 1);
    back.setActiveTexture(&b);
    AddQuad(back, 0, 0, 10, 10);
    front.setActiveTexture(&a);
    AddQuad(front, 50, 50, 60, 60);
    front.setTranslation(Vector3f(5, 5, 0));
    // A change of texture starts a batch, an append on the same texture does not: 2,000 quads on a
    // and one on b give two.
    EXPECT_EQ(back.getBatchCount(), 2u);

    const std::vector<FRecordedDraw> draws = Draw({&back, &front});
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].VertexCount, 12000u) << "2,000 quads on one texture: one draw call";
    EXPECT_EQ(draws[0].Texture, "Transient.CEGUIFontPage0");
    EXPECT_EQ(draws[1].Texture, "Transient.CEGUIFontPage1");
    EXPECT_EQ(draws[2].Texture, "Transient.CEGUIFontPage0") << "the front buffer after the back one";
    // The quad's left edge at 50 plus the translation of 5.
    EXPECT_EQ(draws[2].Left, 55.0f) << "translated";

    // Drawing again without a change draws the same.
    EXPECT_EQ(Draw({&back, &front}).size(), 3u);
    // Consecutive buffers on one texture and state share a draw call.
    GeometryBuffer& next = mRenderer.createGeometryBuffer();
    next.setClippingActive(false);
    next.setActiveTexture(&a);
    AddQuad(next, 0, 0, 1, 1);
    // The front buffer is translated by 5 and this one is not, yet they share the call, so a
    // different translation must not break a run.
    EXPECT_EQ(Draw({&front, &next}).size(), 1u);
}

TEST_F(RendererTest, AnEightHundredThousandGlyphTextIsBufferedInLinearTime)
{
    // Regression: each append reserved exactly its own vertices, so every glyph copied the whole buffer and a long text froze the interface.
    UE3Texture& page = Page("A", 128);
    GeometryBuffer& text = mRenderer.createGeometryBuffer();
    text.setClippingActive(false);
    text.setActiveTexture(&page);
    constexpr int Glyphs = 800000;
    // The second modulo wraps the rows, so the glyphs cover the same 100 x 100 grid 80 times and
    // coordinates stay at 100 or below, however many there are.
    for (int i = 0; i < Glyphs; ++i)
        AddQuad(text, i % 100, i / 100 % 100, i % 100 + 1, i / 100 % 100 + 1);
    const std::vector<FRecordedDraw> draws = Draw({&text});
    ASSERT_EQ(draws.size(), 1u);
    // 4,800,000 vertices in one call. No time is asserted; copying the whole buffer at each append
    // would move about 1.9 million million vertices, and the test would hardly finish.
    EXPECT_EQ(draws[0].VertexCount, 6u * Glyphs);
}

TEST_F(RendererTest, ColoursGoToTheVerticesAndAMaterialIgnoresThem)
{
    UE3Texture& page = Page("Coloured", 128);
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&page);
    AddQuad(buffer, 0, 0, 10, 10, Colour(1.0f, 0.0f, 0.0f, 0.5f));
    std::vector<FRecordedDraw> draws = Draw({&buffer});
    ASSERT_EQ(draws.size(), 1u);
    // Read as a little-endian number, the lowest byte is red (ff), then green and blue (00), and
    // the top byte is alpha: 0.5 x 255 = 127.5, rounded up to 80 hex, which is 128.
    EXPECT_EQ(draws[0].FirstVertex.Color, 0x800000ffu) << "red, half alpha, in memory order R G B A";
    EXPECT_EQ(draws[0].BlendMode, SE_BLEND_Translucent);

    // A material instance named by a GUI file: drawn with its parent's texture, in white.
    UObject* package = appFindOrCreatePackage(L"ARV_UI");
    // Has to exist before the textures below are created, as they look it up by name:
    // "Skin.Frame.material" loses its ending and is found as Skin.Frame in the ARV_UI package.
    auto* parent = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), package,
                                                              FName(L"Skin.Frame"));
    parent->Texture = UTexture2D::CreateFromRawColor(package, L"FrameTexture", 8, 8, Pixels(8, 128));
    auto& material =
        static_cast<UE3Texture&>(mRenderer.createTexture("Material", "Skin.Frame.material", "imageset"));
    auto& other = static_cast<UE3Texture&>(mRenderer.createTexture("Other", "Skin.Frame.material", "imageset"));
    ASSERT_NE(material.getMaterial(), nullptr);
    ASSERT_NE(other.getMaterial(), nullptr);
    // With separate instances, a parameter set on one texture's material doesn't show up on
    // another's, although both share the parent.
    EXPECT_NE(material.getMaterial(), other.getMaterial()) << "an instance each";
    EXPECT_EQ(material.getMaterial()->Parent, parent);
    EXPECT_EQ(other.getMaterial()->Parent, parent);
    // A texture backed by a material reports the same 1024 x 1024 as one that holds nothing yet.
    EXPECT_EQ(material.getSize(), Sizef(1024, 1024)) << "no engine texture";
    auto& cut = static_cast<UE3Texture&>(mRenderer.createTexture("Cut", "Skin.material.Frame", "imageset"));
    EXPECT_EQ(cut.getMaterial(), nullptr) << "cut at the first \".material\": ARV_UI.Skin, which does not exist";

    GeometryBuffer& tinted = mRenderer.createGeometryBuffer();
    tinted.setClippingActive(false);
    tinted.setActiveTexture(&material);
    // A green at quarter alpha, so that a tint leaking through would show; the vertices must come
    // out as opaque white.
    AddQuad(tinted, 0, 0, 10, 10, Colour(0.0f, 1.0f, 0.0f, 0.25f));
    draws = Draw({&tinted});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Texture, "ARV_UI.FrameTexture");
    EXPECT_EQ(draws[0].FirstVertex.Color, 0xffffffffu);
}

TEST_F(RendererTest, AnOpaqueTextureIsDrawnOpaqueEvenWhileDrawingIntoATarget)
{
    // One step of alpha apart, to pin the border: only full alpha throughout counts as opaque.
    UE3Texture& opaque = Page("Opaque", 255);
    UE3Texture& translucent = Page("Translucent", 254);
    EXPECT_TRUE(opaque.getTexture()->CompressionNoAlpha);
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&opaque);
    AddQuad(buffer, 0, 0, 4, 4);
    buffer.setActiveTexture(&translucent);
    AddQuad(buffer, 0, 0, 4, 4);

    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    target->Init(64, 32);
    // The outer canvas is set before the scope opens, because the scope has to put this one back
    // when it closes.
    FCanvas frame(&mTarget);
    mRenderer.setCanvas(&frame);
    {
        // While this object lives, drawing goes into the target and the display size is the
        // target's. Leaving the block restores both.
        UE3ScopedRenderToTextureState scope(mRenderer, target, FColorWhite);
        EXPECT_EQ(mRenderer.getDisplaySize(), Sizef(64, 32));
        buffer.draw();
    }
    EXPECT_EQ(mRenderer.getCanvas(), &frame) << "restored";
    EXPECT_EQ(mRenderer.getDisplaySize(), Sizef(800, 600));
    buffer.draw();
    mRenderer.setCanvas(nullptr);
    // The viewport's batches wait in the canvas until it is flushed, and the rendering commands
    // are flushed after that; taking the records earlier could miss some.
    frame.Flush();
    FlushRenderingCommands();
    std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    // Resolves are not what is tested here. Without them two clears remain, then two batches in
    // the target and two on the viewport.
    std::erase_if(draws, [](const FRecordedDraw& aDraw) { return aDraw.Kind == FRecordedDraw::Resolve; });
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0].Kind, FRecordedDraw::Clear);
    EXPECT_EQ(draws[0].ClearColor, FColorTransparent) << "cleared on creation";
    EXPECT_EQ(draws[1].ClearColor, FColorWhite) << "then to the caller's colour";
    EXPECT_EQ(draws[2].BlendMode, SE_BLEND_Opaque);
    EXPECT_EQ(draws[3].BlendMode, SE_BLEND_AlphaComposite);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the generated name is free to vary.
    EXPECT_EQ(draws[3].Target.rfind("Transient.TextureRenderTarget2D_", 0), 0u) << draws[3].Target;
    EXPECT_EQ(draws[4].BlendMode, SE_BLEND_Opaque);
    EXPECT_EQ(draws[5].BlendMode, SE_BLEND_Translucent) << "back to the translucent mode";
    EXPECT_EQ(draws[5].Target, "Viewport");
}

// An opaque texture was drawn without blending, losing the window's and the vertices' alpha.
TEST_F(RendererTest, AnOpaqueTextureAtWindowAlphaHalfBlends)
{
    UE3Texture& opaque = Page("OpaqueHalf", 255);
    ASSERT_TRUE(opaque.getTexture()->CompressionNoAlpha);
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&opaque);
    // Both quads are on one texture and form one batch, so the half-transparent one must make the
    // whole batch blend, even though the second is at full alpha.
    AddQuad(buffer, 0, 0, 4, 4, Colour(1, 0, 0, 0.5f));
    AddQuad(buffer, 4, 0, 8, 4, Colour(1, 0, 0, 1));

    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    target->Init(16, 16);
    FCanvas frame(&mTarget);
    mRenderer.setCanvas(&frame);
    {
        UE3ScopedRenderToTextureState scope(mRenderer, target, FColorTransparent);
        buffer.draw();
    }
    buffer.draw();
    mRenderer.setCanvas(nullptr);
    frame.Flush();
    FlushRenderingCommands();
    std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    // Leaves the batches alone, one for each of the two draws of the buffer.
    std::erase_if(draws, [](const FRecordedDraw& aDraw) { return aDraw.Kind != FRecordedDraw::Batch; });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].BlendMode, SE_BLEND_AlphaComposite) << "into a frame window's texture";
    EXPECT_EQ(draws[1].BlendMode, SE_BLEND_Translucent) << "onto the viewport";
    // The top byte is alpha. The first vertex belongs to the half-transparent quad, whose 0.5
    // becomes 128.
    EXPECT_EQ(draws[1].FirstVertex.Color >> 24, 128u);
}

// A redrawn frame window cleared its texture three times and flushed it twice.
TEST_F(RendererTest, ARedrawnTextureTargetIsClearedOnceAndResolvedOnce)
{
    UE3Texture& page = Page("CachedWindow", 128);
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&page);
    AddQuad(buffer, 0, 0, 4, 4);
    TextureTarget* target = mRenderer.createTextureTarget();
    ASSERT_NE(target, nullptr);
    // Declaring the size may record work of its own, so that is flushed and dropped here; the loop
    // then counts just what a redraw does.
    target->declareRenderSize(Sizef(64, 32));
    FlushRenderingCommands();
    GetRecordingCanvasBackEnd().Take();
    // The second round shows that a redraw leaves nothing behind that would add a clear or a
    // resolve to the next one.
    for (int redraw = 0; redraw < 2; ++redraw)
    {
        SCOPED_TRACE(redraw);
        // What the library does for each redraw of a frame window's imagery.
        target->clear();
        // The clear is asked for before the target is activated, and still exactly one clear must
        // come out, ahead of the batch. The resolve follows once the target is deactivated.
        target->activate();
        target->draw(buffer);
        target->deactivate();
        FlushRenderingCommands();
        const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].Kind, FRecordedDraw::Clear);
        EXPECT_EQ(draws[0].ClearColor, FColorTransparent);
        EXPECT_EQ(draws[1].Kind, FRecordedDraw::Batch);
        EXPECT_EQ(draws[1].BlendMode, SE_BLEND_AlphaComposite);
        EXPECT_EQ(draws[2].Kind, FRecordedDraw::Resolve);
    }
    mRenderer.destroyTextureTarget(target);
}

TEST_F(RendererTest, AnExternalWindowQuadHandsTheWholeWindowToItsModule)
{
    // Clipped on the left by a quarter of its width: 4/3 of the visible width.
    const Rectf area = UE3Renderer::externalWindowArea(Rectf(100, 50, 250, 150), Rectf(0.25f, 0, 1, 1));
    EXPECT_FLOAT_EQ(area.left(), 50.0f);
    EXPECT_FLOAT_EQ(area.getWidth(), 200.0f);
    EXPECT_FLOAT_EQ(area.top(), 50.0f);
    // Cut on the far sides: 50 / 0.5 = 100 wide and 40 / 0.8 = 50 high, with the origin unmoved.
    const Rectf right = UE3Renderer::externalWindowArea(Rectf(0, 0, 50, 40), Rectf(0, 0, 0.5f, 0.8f));
    EXPECT_FLOAT_EQ(right.getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(right.getHeight(), 50.0f);

    ExternalWindows host;
    // The host is a local while the renderer belongs to the fixture and outlives it, so it is
    // unset at the end of the test.
    mRenderer.setExternalWindowHost(&host);
    UE3Texture& page = Page("Flash", 128);
    auto& window = static_cast<UE3GeometryBuffer&>(mRenderer.createGeometryBuffer());
    window.setActiveTexture(&page);
    AddQuad(window, 0, 0, 200, 100);
    window.setTranslation(Vector3f(100, 50, 0));
    // The window spans 100 to 300 across and the clip begins at 150. The host must still be told
    // the full area, from 100 and 200 wide, not the visible part.
    window.setClippingRegion(Rectf(150, 0, 800, 600));
    window.setExternalWindowId(7);
    auto& unknown = static_cast<UE3GeometryBuffer&>(mRenderer.createGeometryBuffer());
    unknown.setActiveTexture(&page);
    AddQuad(unknown, 0, 0, 10, 10);
    unknown.setExternalWindowId(8);
    EXPECT_TRUE(Draw({&window, &unknown}).empty()) << "no tile for an external window";
    // The host refuses id 8, and the refusal must not fall back to drawing the quad as an ordinary
    // tile.
    ASSERT_EQ(host.calls.size(), 1u) << "an id without a module draws nothing";
    EXPECT_FLOAT_EQ(host.calls[0].x, 100.0f);
    EXPECT_FLOAT_EQ(host.calls[0].y, 50.0f);
    EXPECT_FLOAT_EQ(host.calls[0].w, 200.0f);
    EXPECT_FLOAT_EQ(host.calls[0].h, 100.0f);
    mRenderer.setExternalWindowHost(nullptr);
}

TEST_F(RendererTest, TexturesByNameAndPagesNumberedInTheOrderOfBuilding)
{
    // Page numbers go on from what was built before, so the expected names start at this count.
    const int first = UE3Texture::pagesBuilt();
    UE3Texture& one = Page("One", 128);
    UE3Texture& two = Page("Two", 128);
    UE3Texture& three = Page("Three", 128);
    EXPECT_EQ(one.getTexture()->GetName(), L"CEGUIFontPage" + std::to_wstring(first));
    EXPECT_EQ(two.getTexture()->GetName(), L"CEGUIFontPage" + std::to_wstring(first + 1));
    EXPECT_EQ(three.getTexture()->GetName(), L"CEGUIFontPage" + std::to_wstring(first + 2));
    EXPECT_EQ(one.getSize(), Sizef(8, 8));

    Texture& sized = mRenderer.createTexture("Sized", Sizef(64, 64));
    EXPECT_EQ(sized.getSize(), Sizef(1024, 1024)) << "empty until pixels are loaded";
    // One, Two, Three and Sized. The throwing call below must not add a fifth.
    EXPECT_EQ(mRenderer.getTextureCount(), 4u);
    EXPECT_THROW(mRenderer.createTexture("One"), AlreadyExistsException);
    EXPECT_TRUE(mRenderer.isTextureDefined("Two"));
    mRenderer.destroyTexture("Two");
    EXPECT_FALSE(mRenderer.isTextureDefined("Two"));
    EXPECT_THROW(mRenderer.getTexture("Two"), UnknownObjectException);
    // The references taken above are dead from here on, because the renderer owns its textures and
    // destroys them.
    mRenderer.destroyAllTextures();
    EXPECT_EQ(mRenderer.getTextureCount(), 0u);

    Texture& missing = mRenderer.createTexture("Missing", "NoSuchFile.png", "imageset");
    EXPECT_EQ(missing.getSize(), Sizef(1024, 1024)) << "a file that is not there leaves the texture empty";
}

TEST_F(RendererTest, AMaterialNamingAMapDrawsThePartOfItThatTilingAndPanChoose)
{
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    // The texture rectangle begins at u 0.5, v 0.25, and the quad's first vertex is its top left,
    // so these are the coordinates that tiling and pan act on below.
    UMaterialInstanceConstant* material = MinimapImage("MinimapSet", buffer, Rectf(0.5f, 0.25f, 1.0f, 1.0f));
    ASSERT_NE(material, nullptr);

    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(), nullptr,
                                                           FName(L"MinimapTarget"));
    target->Init(512, 512);
    material->SetTextureParameterValue(FName(L"Map"), target);
    material->SetScalarParameterValue(FName(L"Tiling"), 0.5f);
    struct Case
    {
        float mPanX, mPanY, mU, mV;
    };
    // A pan below 0 wraps, as on a repeating texture.
    for (const Case& c : {Case{0.25f, 0.1f, 0.5f, 0.225f}, Case{-0.75f, -0.5f, 0.5f, 0.625f}})
    {
        material->SetScalarParameterValue(FName(L"PanX"), c.mPanX);
        material->SetScalarParameterValue(FName(L"PanY"), c.mPanY);
        // The buffer is not refilled between the cases, so the parameters have to be applied when
        // drawing and not when the quad is appended.
        const std::vector<FRecordedDraw> draws = Draw({&buffer});
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Texture, target->GetResource()->Name);
        EXPECT_FLOAT_EQ(draws[0].FirstVertex.U, c.mU) << "pan + u x tiling";
        EXPECT_FLOAT_EQ(draws[0].FirstVertex.V, c.mV);
        EXPECT_EQ(draws[0].FirstVertex.Color, 0xffffffffu);
    }
}

// The minimap's image drew as a white square until the minimap first set its map.
TEST_F(RendererTest, AMinimapImageDrawsNothingUntilTheMinimapGivesItAMap)
{
    GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    UMaterialInstanceConstant* material = MinimapImage("EarlyMinimap", buffer, Rectf(0, 0, 1, 1));
    ASSERT_NE(material, nullptr);
    // No draw call at all, rather than one with a fallback texture. The same buffer, untouched,
    // must draw once the map is set.
    EXPECT_TRUE(Draw({&buffer}).empty());

    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(), nullptr,
                                                           FName(L"EarlyMinimapTarget"));
    target->Init(64, 64);
    material->SetTextureParameterValue(FName(L"Map"), target);
    const std::vector<FRecordedDraw> draws = Draw({&buffer});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Texture, target->GetResource()->Name);
}

// The interface's scale reached nothing that was drawn: quads, clipping and external windows' areas stayed at GUI
// pixels. Drawing into a texture holds GUI pixels; the scale applies where the texture is drawn onto the viewport.
// The clip rectangle in target pixels is kept between frames: a new clip
// region or a new drawing scale must still reach the next draw.
TEST_F(RendererTest, ABufferDrawnAgainClipsToItsNewRegionAndScale)
{
    UE3Texture& page = Page("Reclipped", 128);
    auto& quad = static_cast<UE3GeometryBuffer&>(mRenderer.createGeometryBuffer());
    quad.setActiveTexture(&page);
    AddQuad(quad, 0, 0, 100, 40);
    quad.setClippingRegion(Rectf(0, 0, 70, 30));
    // Returns a value, so it can't use the ASSERT macros, which return from a void function. It
    // reports with EXPECT and hands back an empty rectangle if nothing was drawn, which avoids
    // indexing an empty vector.
    auto clipOf = [&] {
        const std::vector<FRecordedDraw> draws = Draw({&quad});
        EXPECT_EQ(draws.size(), 1u);
        EXPECT_TRUE(!draws.empty() && draws[0].Clipped);
        return draws.empty() ? FIntRect{} : draws[0].Clip;
    };
    EXPECT_EQ(clipOf(), (FIntRect{{0, 0}, {70, 30}}));
    EXPECT_EQ(clipOf(), (FIntRect{{0, 0}, {70, 30}})) << "drawn again unchanged";
    quad.setClippingRegion(Rectf(10, 5, 50.4f, 20.6f));
    // 50.4 goes down to 50 and 20.6 up to 21.
    EXPECT_EQ(clipOf(), (FIntRect{{10, 5}, {50, 21}})) << "a new region, rounded to whole pixels";
    mRenderer.setInterfaceScale(Vector2f(2.0f, 2.0f));
    // The scale is applied before the rounding: 50.4 x 2 = 100.8 gives 101 and 20.6 x 2 = 41.2
    // gives 41. Doubling the rounded region would give 100 and 42.
    EXPECT_EQ(clipOf(), (FIntRect{{20, 10}, {101, 41}})) << "a new scale";
}

TEST_F(RendererTest, TheInterfaceScaleEnlargesWhatIsDrawnOntoTheViewportOnly)
{
    mRenderer.setInterfaceScale(Vector2f(1.5f, 2.0f));
    // 800 / 1.5 = 533.3, cut to 533, and 600 / 2 = 300.
    EXPECT_EQ(mRenderer.getDisplaySize(), Sizef(533, 300)) << "800 x 600 over the scale, whole pixels";
    mRenderer.setInterfaceScale(Vector2f(0.0f, 1.0f));
    // The pair is refused as a whole: the valid 1.0 for y isn't taken over either.
    EXPECT_EQ(mRenderer.getInterfaceScale(), Vector2f(1.5f, 2.0f)) << "a factor of 0 is refused";

    UE3Texture& page = Page("Scaled", 128);
    auto& quad = static_cast<UE3GeometryBuffer&>(mRenderer.createGeometryBuffer());
    quad.setActiveTexture(&page);
    AddQuad(quad, 0, 0, 100, 40);
    quad.setTranslation(Vector3f(20, 30, 0));
    quad.setClippingRegion(Rectf(0, 0, 70, 50)); // cuts the quad
    std::vector<FRecordedDraw> draws = Draw({&quad});
    ASSERT_EQ(draws.size(), 1u);
    // Translation first, then scale: left (0 + 20) x 1.5 = 30, top (0 + 30) x 2 = 60, right (100 +
    // 20) x 1.5 = 180, bottom (40 + 30) x 2 = 140.
    EXPECT_FLOAT_EQ(draws[0].Left, 30.0f);
    EXPECT_FLOAT_EQ(draws[0].Top, 60.0f);
    EXPECT_FLOAT_EQ(draws[0].Right, 180.0f);
    EXPECT_FLOAT_EQ(draws[0].Bottom, 140.0f);
    ASSERT_TRUE(draws[0].Clipped);
    // The clip is scaled the same way, 70 x 1.5 = 105 and 50 x 2 = 100. The quad's recorded right
    // edge of 180 lies beyond it, so clipping is passed along with the draw and the vertices are
    // not cut.
    EXPECT_EQ(draws[0].Clip.Max[0], 105);
    EXPECT_EQ(draws[0].Clip.Max[1], 100);

    ExternalWindows host;
    mRenderer.setExternalWindowHost(&host);
    auto& window = static_cast<UE3GeometryBuffer&>(mRenderer.createGeometryBuffer());
    window.setActiveTexture(&page);
    AddQuad(window, 0, 0, 200, 100);
    window.setTranslation(Vector3f(100, 50, 0));
    window.setClippingRegion(Rectf(150, 0, 800, 600));
    window.setExternalWindowId(7);
    EXPECT_TRUE(Draw({&window}).empty());
    ASSERT_EQ(host.calls.size(), 1u);
    // The host receives target pixels: 100 x 1.5, 50 x 2, 200 x 1.5 and 100 x 2, again the whole
    // window despite the clip at 150.
    EXPECT_FLOAT_EQ(host.calls[0].x, 150.0f);
    EXPECT_FLOAT_EQ(host.calls[0].y, 100.0f);
    EXPECT_FLOAT_EQ(host.calls[0].w, 300.0f);
    EXPECT_FLOAT_EQ(host.calls[0].h, 200.0f);
    mRenderer.setExternalWindowHost(nullptr);

    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    target->Init(256, 256);
    FCanvas frame(&mTarget);
    mRenderer.setCanvas(&frame);
    {
        UE3ScopedRenderToTextureState scope(mRenderer, target, FColorTransparent);
        // Stays off for the draw after the block too, so the two draws differ only in where they
        // go.
        quad.setClippingActive(false);
        quad.draw();
    }
    quad.draw();
    mRenderer.setCanvas(nullptr);
    frame.Flush();
    FlushRenderingCommands();
    draws = GetRecordingCanvasBackEnd().Take();
    std::erase_if(draws, [](const FRecordedDraw& aDraw) { return aDraw.Kind != FRecordedDraw::Batch; });
    ASSERT_EQ(draws.size(), 2u);
    // 100 + 20 = 120 with the scale left out. The scale has to come back when the scope closes,
    // which gives 120 x 1.5 = 180 for the second draw.
    EXPECT_FLOAT_EQ(draws[0].Right, 120.0f) << "into the texture: GUI pixels";
    EXPECT_FLOAT_EQ(draws[1].Right, 180.0f) << "onto the viewport again: scaled";
}
