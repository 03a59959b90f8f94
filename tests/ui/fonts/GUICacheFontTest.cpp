#include "platform/engine/RenderingThread.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/fonts/ARVGUICacheFont.h"
#include "ui/render/UE3Renderer.h"

#include <CEGUI/CEGUI.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    constexpr float Height = 15.0f;
    constexpr const char* FaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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
