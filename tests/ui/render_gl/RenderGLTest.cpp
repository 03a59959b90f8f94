#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnOpenGL.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "ui/render/UE3GeometryBuffer.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"
#include "tests/ui/render/AddQuad.h"

#include <CEGUI/Vertex.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace CEGUI;

namespace
{
    constexpr int Side = 64;

    class RendererOnOpenGL : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            FViewportSettings settings;
            settings.SizeX = Side;
            settings.SizeY = Side;
            settings.Windowed = true;
            mViewport = FViewport::Open(settings);
            ASSERT_NE(mViewport, nullptr);
            ASSERT_NE(mViewport->GetOpenGLBackEnd(), nullptr) << "no OpenGL window (run under xvfb-run)";
            mRenderer = std::make_unique<UE3Renderer>();
            mRenderer->setDisplaySize(mViewport);
        }

        void TearDown() override
        {
            mRenderer.reset();
            FlushRenderingCommands();
            FViewport::Close();
        }

        // A solid 4 x 4 texture of one colour, R G B A.
        UE3Texture& Solid(const char* aName, std::array<std::uint8_t, 4> aColour)
        {
            auto& texture = static_cast<UE3Texture&>(mRenderer->createTexture(aName));
            std::vector<std::uint8_t> pixels;
            for (int i = 0; i < 16; ++i)
                pixels.insert(pixels.end(), aColour.begin(), aColour.end());
            texture.loadFromMemory(pixels.data(), Sizef(4, 4), Texture::PF_RGBA);
            return texture;
        }

        // Draws the buffers on a blue frame and reads the frame back.
        std::vector<std::uint8_t> Frame(const std::vector<const GeometryBuffer*>& aBuffers)
        {
            FRenderTarget* target = mViewport->GetRenderTarget();
            GetCanvasBackEnd().Clear(*target, FLinearColor{0.0f, 0.0f, 1.0f, 1.0f});
            {
                FCanvas canvas(target);
                mRenderer->setCanvas(&canvas);
                for (const GeometryBuffer* buffer : aBuffers)
                    buffer->draw();
                mRenderer->setCanvas(nullptr);
            }
            FlushRenderingCommands();
            return GetCanvasBackEnd().ReadPixels(*target);
        }

        static std::array<int, 3> Pixel(const std::vector<std::uint8_t>& aPixels, int aX, int aY)
        {
            const std::size_t at = (static_cast<std::size_t>(aY) * Side + aX) * 4;
            return {aPixels[at], aPixels[at + 1], aPixels[at + 2]};
        }

        FViewport* mViewport = nullptr;
        std::unique_ptr<UE3Renderer> mRenderer;
    };

    void ExpectNear(const std::array<int, 3>& aActual, const std::array<int, 3>& aExpected)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(aActual[c], aExpected[c], 3) << "channel " << c;
    }
}

TEST_F(RendererOnOpenGL, WindowsOnAlternatingTexturesDrawRightInOneCallAndUploadOnce)
{
    UE3Texture& red = Solid("Red", {255, 0, 0, 255});
    UE3Texture& green = Solid("Green", {0, 255, 0, 255});
    UE3Texture& white = Solid("White", {255, 255, 255, 255});
    std::vector<GeometryBuffer*> windows;
    UE3Texture* const textures[3] = {&red, &green, &white};
    for (int i = 0; i < 6; ++i)
    {
        GeometryBuffer& buffer = mRenderer->createGeometryBuffer();
        buffer.setClippingActive(false);
        buffer.setActiveTexture(textures[i % 3]);
        AddQuad(buffer, static_cast<float>(i * 10), 0, static_cast<float>(i * 10 + 8), 8, Colour(1, 1, 1, 1));
        windows.push_back(&buffer);
    }
    FOpenGLCanvasBackEnd& backEnd = *mViewport->GetOpenGLBackEnd();
    const std::uint64_t calls = backEnd.GetDrawCalls();
    const std::uint64_t uploads = backEnd.GetVertexUploads();
    const std::vector<const GeometryBuffer*> drawn(windows.begin(), windows.end());
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<std::uint8_t> pixels = Frame(drawn);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Side) * Side * 4);
        ExpectNear(Pixel(pixels, 4, 4), {255, 0, 0});
        ExpectNear(Pixel(pixels, 14, 4), {0, 255, 0});
        ExpectNear(Pixel(pixels, 24, 4), {255, 255, 255});
        ExpectNear(Pixel(pixels, 34, 4), {255, 0, 0});
        ExpectNear(Pixel(pixels, 9, 4), {0, 0, 255}); // between two windows
    }
    EXPECT_EQ(backEnd.GetDrawCalls() - calls, 3u) << "one draw call a frame";
    EXPECT_EQ(backEnd.GetVertexUploads() - uploads, 6u) << "each window's vertices uploaded once";

    // A window that changes is uploaded again, and only that one.
    windows[1]->reset();
    windows[1]->setActiveTexture(&white);
    AddQuad(*windows[1], 10, 0, 18, 8, Colour(1, 1, 1, 1));
    const std::vector<std::uint8_t> pixels = Frame(drawn);
    ExpectNear(Pixel(pixels, 14, 4), {255, 255, 255});
    EXPECT_EQ(backEnd.GetVertexUploads() - uploads, 7u);
}

// Places freed by a layout went to the next layout's windows by size, in the
// order they were freed: rebuilt windows lay scattered and each became a
// draw of its own to the driver. Now a new place is at the top, and the
// top running out starts the arena over.
TEST_F(RendererOnOpenGL, ALayoutBuiltAgainDrawsItsWindowsAsOneRange)
{
    UE3Texture& red = Solid("RebuiltRed", {255, 0, 0, 255});
    UE3Texture& green = Solid("RebuiltGreen", {0, 255, 0, 255});
    UE3Texture* const textures[2] = {&red, &green};
    FOpenGLCanvasBackEnd& backEnd = *mViewport->GetOpenGLBackEnd();
    auto build = [&](int aShift) {
        std::vector<GeometryBuffer*> windows;
        // A big window first: the fourth layout runs past the arena's top
        // with most of it freed, so the arena starts over.
        GeometryBuffer& big = mRenderer->createGeometryBuffer();
        big.setClippingActive(false);
        big.setActiveTexture(textures[aShift % 2]);
        for (int quad = 0; quad < 3400; ++quad)
            AddQuad(big, 56, 56, 62, 62, Colour(1, 1, 1, 1));
        windows.push_back(&big);
        for (int i = 0; i < 6; ++i)
        {
            GeometryBuffer& buffer = mRenderer->createGeometryBuffer();
            buffer.setClippingActive(false);
            buffer.setActiveTexture(textures[(i + aShift) % 2]);
            AddQuad(buffer, static_cast<float>(i * 10), 0, static_cast<float>(i * 10 + 8), 8, Colour(1, 1, 1, 1));
            windows.push_back(&buffer);
        }
        return windows;
    };
    for (int layout = 0; layout < 5; ++layout)
    {
        SCOPED_TRACE(layout);
        const std::vector<GeometryBuffer*> windows = build(layout);
        const std::vector<const GeometryBuffer*> drawn(windows.begin(), windows.end());
        for (int frame = 0; frame < 2; ++frame)
        {
            const std::uint64_t ranges = backEnd.GetDrawRanges();
            const std::uint64_t calls = backEnd.GetDrawCalls();
            const std::vector<std::uint8_t> pixels = Frame(drawn);
            EXPECT_EQ(backEnd.GetDrawCalls() - calls, 1u);
            EXPECT_EQ(backEnd.GetDrawRanges() - ranges, 1u) << "the windows' vertices lie in drawing order";
            ExpectNear(Pixel(pixels, 4, 4), layout % 2 == 0 ? std::array<int, 3>{255, 0, 0}
                                                            : std::array<int, 3>{0, 255, 0});
            ExpectNear(Pixel(pixels, 14, 4), layout % 2 == 0 ? std::array<int, 3>{0, 255, 0}
                                                             : std::array<int, 3>{255, 0, 0});
            ExpectNear(Pixel(pixels, 9, 4), {0, 0, 255});
            ExpectNear(Pixel(pixels, 59, 59), Pixel(pixels, 4, 4));
        }
        // Gone in the reverse order, as a window's children go before it.
        for (auto window = windows.rbegin(); window != windows.rend(); ++window)
            mRenderer->destroyGeometryBuffer(**window);
        FlushRenderingCommands();
    }
}

// The canvas maps target pixels to clip space itself: a texture target's row 0
// is its top (the row that texture coordinate v 0 samples), and a window's
// rows are counted from the top too.
TEST_F(RendererOnOpenGL, AQuadInATextureTargetLandsWhereItIsDrawn)
{
    UE3Texture& red = Solid("TargetRed", {255, 0, 0, 255});
    GeometryBuffer& quad = mRenderer->createGeometryBuffer();
    quad.setClippingActive(false);
    quad.setActiveTexture(&red);
    AddQuad(quad, 0, 0, 8, 4, Colour(1, 1, 1, 1));
    FTextureResource texture;
    texture.Name = "Target";
    texture.SizeX = texture.SizeY = 16;
    texture.IsRenderTarget = true;
    texture.Target = {16, 16, &texture, "Target"};
    {
        FCanvas canvas(&texture.Target);
        mRenderer->setCanvas(&canvas);
        quad.draw();
        mRenderer->setCanvas(nullptr);
    }
    FlushRenderingCommands();
    const std::vector<std::uint8_t> target = GetCanvasBackEnd().ReadPixels(texture.Target);
    ASSERT_EQ(target.size(), 16u * 16u * 4u);
    auto at = [&target](int aX, int aY) {
        const std::size_t i = (static_cast<std::size_t>(aY) * 16 + aX) * 4;
        return std::array<int, 3>{target[i], target[i + 1], target[i + 2]};
    };
    ExpectNear(at(2, 1), {255, 0, 0});
    ExpectNear(at(7, 3), {255, 0, 0});
    ExpectNear(at(2, 6), {0, 0, 0}); // below the quad
    ExpectNear(at(12, 1), {0, 0, 0}); // right of it

    // The same quad on the window, after the target: the window's own size.
    const std::vector<std::uint8_t> pixels = Frame({&quad});
    ExpectNear(Pixel(pixels, 2, 1), {255, 0, 0});
    ExpectNear(Pixel(pixels, 2, 6), {0, 0, 255});
    ExpectNear(Pixel(pixels, 12, 1), {0, 0, 255});
    GetCanvasBackEnd().ReleaseTexture(texture);
}

// An opaque texture was drawn without blending: half-transparent red came out solid.
TEST_F(RendererOnOpenGL, HalfTransparentRedOnAnOpaqueTextureBlendsWithWhatIsBehind)
{
    UE3Texture& white = Solid("OpaqueWhite", {255, 255, 255, 255});
    ASSERT_TRUE(white.getTexture()->CompressionNoAlpha);
    GeometryBuffer& buffer = mRenderer->createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&white);
    AddQuad(buffer, 0, 0, 16, 16, Colour(1, 0, 0, 0.5f));
    const std::vector<std::uint8_t> pixels = Frame({&buffer});
    ASSERT_FALSE(pixels.empty());
    ExpectNear(Pixel(pixels, 8, 8), {128, 0, 127});
}

// The minimap's image: the part of its "Map" that the tiling and the pan
// choose, a pan below 0 wrapping; nothing at all before it has a map.
TEST_F(RendererOnOpenGL, AMinimapImageShowsThePartOfItsMapThatTilingAndPanChoose)
{
    // A 32 x 32 map in quadrants: red, green over white, yellow.
    constexpr int MapSide = 32;
    std::vector<std::uint8_t> quadrants;
    for (int y = 0; y < MapSide; ++y)
        for (int x = 0; x < MapSide; ++x)
        {
            const bool right = x >= MapSide / 2;
            const bool bottom = y >= MapSide / 2;
            const std::array<std::uint8_t, 4> colour = !bottom ? (right ? std::array<std::uint8_t, 4>{0, 255, 0, 255}
                                                                        : std::array<std::uint8_t, 4>{255, 0, 0, 255})
                                                               : (right ? std::array<std::uint8_t, 4>{255, 255, 0, 255}
                                                                        : std::array<std::uint8_t, 4>{255, 255, 255, 255});
            quadrants.insert(quadrants.end(), colour.begin(), colour.end());
        }
    UTexture2D* map = UTexture2D::CreateFromRawColor(nullptr, L"QuadrantMap", MapSide, MapSide, std::move(quadrants));
    ASSERT_NE(map, nullptr);

    auto& minimap = static_cast<UE3Texture&>(mRenderer->createTexture("MinimapSet", "Minimap.material", "imageset"));
    UMaterialInstanceConstant* material = minimap.getMaterial();
    ASSERT_NE(material, nullptr);
    GeometryBuffer& buffer = mRenderer->createGeometryBuffer();
    buffer.setClippingActive(false);
    buffer.setActiveTexture(&minimap);
    AddQuad(buffer, 0, 0, 32, 32);
    std::vector<std::uint8_t> pixels = Frame({&buffer});
    ASSERT_FALSE(pixels.empty());
    ExpectNear(Pixel(pixels, 16, 16), {0, 0, 255}); // no map yet: the frame behind

    material->SetTextureParameterValue(FName(L"Map"), map);
    struct Case
    {
        float mTiling, mPanX, mPanY;
        std::array<int, 3> mTopLeft, mBottomRight;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, {255, 0, 0}, {255, 255, 0}},       // the whole map
        {0.5f, 0.5f, 0.0f, {0, 255, 0}, {0, 255, 0}},         // its top-right quarter
        {0.5f, -0.5f, -0.5f, {255, 255, 0}, {255, 255, 0}},   // wrapped to the bottom-right one
        {0.5f, 0.25f, 0.25f, {255, 0, 0}, {255, 255, 0}},     // the middle: each corner a quadrant
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tiling " << c.mTiling << " pan " << c.mPanX << ", " << c.mPanY);
        material->SetScalarParameterValue(FName(L"Tiling"), c.mTiling);
        material->SetScalarParameterValue(FName(L"PanX"), c.mPanX);
        material->SetScalarParameterValue(FName(L"PanY"), c.mPanY);
        pixels = Frame({&buffer});
        ExpectNear(Pixel(pixels, 4, 4), c.mTopLeft);
        ExpectNear(Pixel(pixels, 27, 27), c.mBottomRight);
        ExpectNear(Pixel(pixels, 40, 16), {0, 0, 255}); // outside the image
    }
}
