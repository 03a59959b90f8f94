#include "platform/engine/RenderingThread.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/fonts/ARVCacheFontFile.h"
#include "ui/fonts/ARVGUICacheFont.h"
#include "ui/render/UE3Renderer.h"

#include <CEGUI/CEGUI.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
    constexpr float Height = 15.0f;
    constexpr const char* FaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Keeps the vertices drawn into it, in GUI pixels.
    class RecordingBuffer final : public CEGUI::GeometryBuffer
    {
    public:
        void draw() const override {}
        void setTranslation(const CEGUI::Vector3f&) override {}
        void setRotation(const CEGUI::Quaternion&) override {}
        void setPivot(const CEGUI::Vector3f&) override {}
        void setClippingRegion(const CEGUI::Rectf&) override {}
        void appendVertex(const CEGUI::Vertex& aVertex) override { mVertices.push_back(aVertex.position); }
        void appendGeometry(const CEGUI::Vertex* const aVertices, CEGUI::uint aCount) override
        {
            for (CEGUI::uint i = 0; i < aCount; ++i)
                appendVertex(aVertices[i]);
        }
        void setActiveTexture(CEGUI::Texture*) override {}
        void reset() override { mVertices.clear(); }
        CEGUI::Texture* getActiveTexture() const override { return nullptr; }
        CEGUI::uint getVertexCount() const override { return static_cast<CEGUI::uint>(mVertices.size()); }
        CEGUI::uint getBatchCount() const override { return 1; }
        void setRenderEffect(CEGUI::RenderEffect*) override {}
        CEGUI::RenderEffect* getRenderEffect() override { return nullptr; }
        void setClippingActive(const bool) override {}
        bool isClippingActive() const override { return false; }

        std::vector<CEGUI::Vector3f> mVertices;
    };

    class GUICacheFontTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            CEGUI::System::create(mRenderer, nullptr, nullptr, nullptr, nullptr, "", "/dev/null");
            auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
            factory->FontName = L"DejaVuSans";
            factory->Height = Height;
            factory->USize = factory->VSize = 256;
            // A new name each time: the fonts of earlier tests are not collected.
            static int fonts = 0;
            const FString name = L"MetricsFont" + std::to_wstring(fonts++);
            mCache = static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
                UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(name), 0));
            ASSERT_NE(mCache, nullptr);
            mCache->AddToRoot();
            mFont = std::make_unique<CEGUI::ARVGUICacheFont>("MetricsFont", *mCache, mRenderer);
            ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
            ASSERT_EQ(FT_New_Face(mLibrary, FaceFile, 0, &mFace), 0);
            FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(Height));
        }

        void TearDown() override
        {
            mFont.reset();
            if (mCache != nullptr)
                mCache->RemoveFromRoot();
            CEGUI::System::destroy();
            FlushRenderingCommands();
            if (mFace != nullptr)
                FT_Done_Face(mFace);
            if (mLibrary != nullptr)
                FT_Done_FreeType(mLibrary);
        }

        // FreeType's own advance of the text at the same size, pixels.
        float FreeTypeAdvance(const std::string& aText) const
        {
            FT_Pos sum = 0;
            for (const char c : aText)
                if (FT_Load_Char(mFace, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_DEFAULT) == 0)
                    sum += mFace->glyph->advance.x;
            return static_cast<float>(sum) / 64.0f;
        }

        CEGUI::UE3Renderer mRenderer;
        UARVCacheFont* mCache = nullptr;
        std::unique_ptr<CEGUI::ARVGUICacheFont> mFont;
        FT_Library mLibrary = nullptr;
        FT_Face mFace = nullptr;
    };
}

// Halving each glyph's spacing with truncation made "Options" advance 54 px where FreeType gives about 60.
TEST_F(GUICacheFontTest, AdvancesMatchFreeTypesAtTheSameSize)
{
    const char* const texts[] = {"Options", "Quit Game", "Character Selection", "iiiiiiiiii", "WWWWW", "Ok",
                                 "The quick brown fox jumps over the lazy dog", "0123456789", "a, b; c."};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const float ours = mFont->getTextAdvance(text);
        EXPECT_NEAR(ours, FreeTypeAdvance(text), 1.0f);
        // The extent ends at the last glyph's pixels, not at its cell's padding.
        EXPECT_LE(mFont->getTextExtent(text), ours + 1.0f);
    }
}

// Lines were a pixel taller than the face's own line spacing.
TEST_F(GUICacheFontTest, LineMetricsAreTheFacesAtTheFontsHeight)
{
    const double scale = static_cast<double>(mFace->size->metrics.y_scale) / 65536.0 / 64.0;
    EXPECT_NEAR(mFont->getLineSpacing(), mFace->height * scale, 0.01);
    EXPECT_NEAR(mFont->getBaseline(), mFace->ascender * scale, 0.01);
    EXPECT_NEAR(mFont->getFontHeight(), (mFace->ascender - mFace->descender) * scale, 0.01);
}

// Every space was drawn as a transparent quad.
TEST_F(GUICacheFontTest, ASpaceAdvancesButDrawsNoQuad)
{
    CEGUI::GeometryBuffer& buffer = mRenderer.createGeometryBuffer();
    mFont->drawText(buffer, "a b  c", CEGUI::Vector2f(0, 0), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
    EXPECT_EQ(buffer.getVertexCount(), 3u * 6u);
    EXPECT_NEAR(mFont->getTextAdvance(" "), FreeTypeAdvance(" "), 0.5f);
    EXPECT_GT(mFont->getTextAdvance(" "), 2.0f);
    mRenderer.destroyGeometryBuffer(buffer);
}

// Text must not break apart at window sizes other than the skin's 1280x720:
// whatever the display, each glyph's quad keeps its place and width against
// the advances, so letters neither gap nor overlap.
TEST_F(GUICacheFontTest, TextDrawsWholeAtEveryDisplaySize)
{
    const char* const text = "Options Wj, 0";
    // The interface at that size from its start, as after a restart in a
    // window of that size, and then after the window is resized to it.
    auto drawAt = [&](const CEGUI::Sizef& aSize, float& aAdvance) {
        mRenderer.setDisplaySize(aSize);
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(aSize);
        CEGUI::ARVGUICacheFont font("SizedFont", *mCache, mRenderer);
        font.notifyDisplaySizeChanged(aSize);
        RecordingBuffer buffer;
        font.drawText(buffer, text, CEGUI::Vector2f(0, 0), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
        aAdvance = font.getTextAdvance(text);
        mFont->notifyDisplaySizeChanged(aSize);
        mFont->drawText(buffer, text, CEGUI::Vector2f(0, 0), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
        return buffer.mVertices;
    };
    float nativeAdvance = 0.0f;
    const std::vector<CEGUI::Vector3f> native = drawAt(CEGUI::Sizef(1280, 720), nativeAdvance);
    ASSERT_EQ(native.size(), 2u * 11u * 6u) << "a quad for each glyph but the spaces";
    ASSERT_GT(nativeAdvance, 0.0f);
    const CEGUI::Sizef sizes[] = {{800, 600}, {1024, 768}, {1365, 767}, {1920, 1080}, {640, 480}};
    for (const CEGUI::Sizef& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.d_width << "x" << size.d_height);
        float advance = 0.0f;
        const std::vector<CEGUI::Vector3f> drawn = drawAt(size, advance);
        ASSERT_EQ(drawn.size(), native.size());
        // The glyphs scale with the advances, if at all; the font made at
        // the start draws as one made at the new size.
        const float scale = advance / nativeAdvance;
        EXPECT_NEAR(mFont->getTextAdvance(text), advance, 0.5f);
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_NEAR(drawn[i].d_x, native[i].d_x * scale, 0.5f) << i;
            EXPECT_NEAR(drawn[i].d_y, native[i].d_y * scale, 0.5f) << i;
        }
    }
}

// An edit of the cached font (its height) flushed the glyphs but the interface kept the old line metrics and cached text.
TEST_F(GUICacheFontTest, AnEditOfTheFontRedrawsTheInterfacesTextWithItsNewMetrics)
{
    const float spacing = mFont->getLineSpacing();
    const float advance = mFont->getTextAdvance("Options");
    int redraws = 0;
    CEGUI::Event::Connection connection = mFont->subscribeEvent(
        CEGUI::Font::EventRenderSizeChanged, CEGUI::Event::Subscriber([&redraws](const CEGUI::EventArgs&) {
            ++redraws;
            return true;
        }));
    mFont->notifyFrame();
    EXPECT_EQ(redraws, 0) << "nothing changed yet";

    std::string error;
    ASSERT_TRUE(appSetCacheFontSetting(*mCache, "Height", std::to_wstring(2 * static_cast<int>(Height)), error)) << error;
    mFont->notifyFrame();
    EXPECT_EQ(redraws, 1) << "the windows redraw their text";
    EXPECT_NEAR(mFont->getLineSpacing(), 2.0f * spacing, 1.0f);
    EXPECT_GT(mFont->getTextAdvance("Options"), 1.8f * advance) << "the glyphs are drawn again at the new height";
    connection->disconnect();
}
