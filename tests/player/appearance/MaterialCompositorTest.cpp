/*
 * Drives the material compositor from added sources to the finished atlas: each source goes in
 * with a rectangle in fractions of the atlas and an order, prepare runs, then compose, and the
 * result is read back from the destination material and the atlas texture. The fixture supplies a
 * base material with one texture parameter and a 512 by 256 atlas, so fractions become texels by
 * those two sizes. The compositor is built on first use, which lets a test change the atlas list
 * beforehand or reset the compositor and start again. Refusals are checked by the text of the
 * thrown compositor_error.
 */
#include "AppearanceTestSupport.h"

#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnTextureComposite.h"
#include "player/appearance/ARVMaterialCompositor.h"
#include "player/appearance/CompositorError.h"

#include <gmock/gmock.h>

using namespace AppearanceTest;

namespace
{
    class MaterialCompositorTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            mBase = ConstructObject<UMaterial>();
            mBase->AddTextureParameter(L"Diffuse", texture(4, 4, 255));
            mParent = ConstructObject<UMaterialInstanceConstant>();
            mParent->SetParent(mBase);
            mDestination = ConstructObject<UMaterialInstanceConstant>();
            // The atlas is named in lower case while the parameter is "Diffuse", so the tests that
            // paint also rely on the two names matching regardless of case.
            mAtlases = {{L"diffuse", 512, 256}};
        }

        // Fills all four bytes of a texel with the same shade, so a test can tell which texture
        // painted a texel by reading one byte at texel index * 4.
        UTexture2D* texture(std::int32_t aSizeX, std::int32_t aSizeY, std::uint8_t aShade)
        {
            return UTexture2D::CreateFromRawColor(nullptr, FString(), aSizeX, aSizeY,
                                                  std::vector<std::uint8_t>(static_cast<std::size_t>(aSizeX * aSizeY * 4), aShade));
        }

        // The source hangs from the same base material as the destination's parent, so "Diffuse"
        // is found in its chain. A null texture is still set on the instance, giving a source that
        // has the parameter but nothing to paint.
        UMaterialInstanceConstant* source(UTexture* aTexture)
        {
            auto* material = ConstructObject<UMaterialInstanceConstant>();
            material->SetParent(mBase);
            material->SetTextureParameterValue(L"Diffuse", aTexture);
            return material;
        }

        ARVMaterialCompositor& compositor()
        {
            // The compositor receives the address of mAtlases, not a list of its own from the
            // test, so a case that needs other atlases edits the member and resets mCompositor
            // before coming here again.
            if (!mCompositor)
                mCompositor = std::make_unique<ARVMaterialCompositor>(mDestination, mParent, &mAtlases);
            return *mCompositor;
        }

        // An empty string means nothing was thrown. The result of compose is dropped, so a compose
        // that merely returns false also gives an empty string; tests that care about it call
        // compose themselves.
        std::wstring composeError()
        {
            try
            {
                compositor().prepare();
                compositor().compose();
            }
            catch (const compositor_error& error)
            {
                return error.message();
            }
            return {};
        }

        UTexture2DComposite* atlas() { return compositor().destTexture(L"Diffuse"); }

        UMaterial* mBase = nullptr;
        UMaterialInstanceConstant* mParent = nullptr;
        UMaterialInstanceConstant* mDestination = nullptr;
        std::vector<FTextureAtlas> mAtlases;
        // Declared after mAtlases so that it is destroyed first, while the list it points to still
        // exists.
        std::unique_ptr<ARVMaterialCompositor> mCompositor;
    };
}

TEST_F(MaterialCompositorTest, RegionEdgesSnapToMultiplesOfFour)
{
    // Values go to the nearest multiple of four, and a half goes up: 250.1 / 4 is 62.5 and a bit,
    // giving 63 * 4 = 252, while 249 / 4 = 62.25 gives 248. The pair 1 and 2 shows the tie: 0.25
    // becomes 0, 0.5 becomes 4.
    const std::vector<std::pair<float, std::int32_t>> cases = {
        {250.1f, 252}, {249.0f, 248}, {251.9f, 252}, {248.0f, 248}, {128.0f, 128}, {1.0f, 0}, {2.0f, 4}, {0.0f, 0}};
    for (const auto& [value, snapped] : cases)
        EXPECT_EQ(ARVMaterialCompositor::Snap(value), snapped) << value;
}

TEST_F(MaterialCompositorTest, ASlotRectangleBecomesItsRegionOfTheAtlasAndIsPainted)
{
    UTexture2D* painted = texture(256, 128, 90);
    // On the 512 by 256 atlas this is x from 128 to 384 and y from 128 to 256, a region of 256 by
    // 128. The texture has just that size, so no stretch flag is expected.
    compositor().addMaterial(source(painted), 0.25f, 0.5f, 0.75f, 1.0f, 0);
    compositor().prepare();
    ASSERT_TRUE(compositor().compose());
    ASSERT_NE(atlas(), nullptr);
    ASSERT_EQ(atlas()->SourceRegions.size(), 1u);
    const FSourceTexture2DRegion& region = atlas()->SourceRegions[0];
    EXPECT_EQ(region.OffsetX, 128);
    EXPECT_EQ(region.OffsetY, 128);
    EXPECT_EQ(region.SizeX, 256);
    EXPECT_EQ(region.SizeY, 128);
    EXPECT_EQ(region.Flags, 0u);
    // The destination draws with the atlas, is the parent's child, and the
    // atlas has its four levels with the region painted in the first.
    UTexture* value = nullptr;
    ASSERT_TRUE(mDestination->GetOwnTextureParameterValue(L"Diffuse", value));
    EXPECT_EQ(value, atlas());
    EXPECT_EQ(mDestination->Parent, mParent);
    EXPECT_EQ(atlas()->GetSizeX(), 512);
    ASSERT_EQ(atlas()->GetMips().size(), 4u);
    // Each level halves both sides: 512x256, 256x128, 128x64, then 64x32 at four bytes a texel.
    EXPECT_EQ(atlas()->GetMips()[3].size(), 64u * 32u * 4u);
    const auto& top = atlas()->GetMips()[0];
    // Texel (300, 200) lies inside the painted region and (10, 10) outside it, where the atlas
    // stays cleared.
    EXPECT_EQ(top[(200u * 512u + 300u) * 4u], 90);
    EXPECT_EQ(top[(10u * 512u + 10u) * 4u], 0);
    EXPECT_NE(painted->TextureFlags & 0x80u, 0u);
}

TEST_F(MaterialCompositorTest, OnlyTexturesOfAtMost32TexelsMayDifferFromTheirRegion)
{
    // Both regions come to 128 by 128 texels. The 4 by 4 texture is small enough to be stretched
    // over its region; the 64 by 64 one is past the limit and does not fit, so it throws.
    compositor().addMaterial(source(texture(4, 4, 10)), 0.0f, 0.0f, 0.25f, 0.5f, 0);
    compositor().addMaterial(source(texture(64, 64, 20)), 0.5f, 0.0f, 0.75f, 0.5f, 1);
    EXPECT_THAT(composeError(), ::testing::StartsWith(
                                    L"Material Composition: Material compositing size mismatch for texture parameter ['Diffuse' "));
    // The small source has the lower order and was already filed when the second one threw, so its
    // region remains in the list.
    ASSERT_EQ(atlas()->SourceRegions.size(), 1u);
    EXPECT_EQ(atlas()->SourceRegions[0].SizeX, 128);
    EXPECT_EQ(atlas()->SourceRegions[0].Flags & SourceRegionFlag_Stretch, SourceRegionFlag_Stretch);
}

TEST_F(MaterialCompositorTest, RegionsAllOfOneSmallTextureUseThatTextureInsteadOfAnAtlas)
{
    UTexture2D* small = texture(4, 4, 77);
    compositor().addMaterial(source(small), 0.0f, 0.0f, 0.25f, 0.5f, 0);
    compositor().addMaterial(source(small), 0.5f, 0.0f, 0.75f, 0.5f, 1);
    compositor().prepare();
    ASSERT_TRUE(compositor().compose());
    UTexture* value = nullptr;
    ASSERT_TRUE(mDestination->GetOwnTextureParameterValue(L"Diffuse", value));
    EXPECT_EQ(value, small);
    // The atlas was never painted: it keeps its one cleared level.
    EXPECT_EQ(atlas()->GetMips().size(), 1u);
}

TEST_F(MaterialCompositorTest, SourcesArePaintedByOrderAndEqualOrdersAsAdded)
{
    // The variables are named for the expected paint order, not the order of adding. Orders 2, 1,
    // 2 must give the texture with order 1 first, then the two with order 2 as they were added.
    UTexture2D* second = texture(128, 128, 2);
    UTexture2D* first = texture(128, 128, 1);
    UTexture2D* third = texture(128, 128, 3);
    compositor().addMaterial(source(second), 0.0f, 0.0f, 0.25f, 0.5f, 2);
    compositor().addMaterial(source(first), 0.0f, 0.0f, 0.25f, 0.5f, 1);
    compositor().addMaterial(source(third), 0.0f, 0.0f, 0.25f, 0.5f, 2);
    compositor().prepare();
    ASSERT_TRUE(compositor().compose());
    ASSERT_EQ(atlas()->SourceRegions.size(), 3u);
    EXPECT_EQ(atlas()->SourceRegions[0].Texture2D, first);
    EXPECT_EQ(atlas()->SourceRegions[1].Texture2D, second);
    EXPECT_EQ(atlas()->SourceRegions[2].Texture2D, third);
    // The last painted is on top.
    EXPECT_EQ(atlas()->GetMips()[0][(5u * 512u + 5u) * 4u], 3);
}

TEST_F(MaterialCompositorTest, ASourceWithoutATextureForAParameterIsNotPaintedCompletely)
{
    compositor().addMaterial(source(nullptr), 0.0f, 0.0f, 0.25f, 0.5f, 0);
    compositor().prepare();
    // A missing texture is reported through the return value, not by an exception.
    EXPECT_FALSE(compositor().compose());
    EXPECT_EQ(compositor().composited(), 0);
}

TEST_F(MaterialCompositorTest, BadMaterialsAndRectanglesAreRefusedWhenAdded)
{
    auto addError = [this](UObject* aMaterial, float aLeft, float aTop, float aRight, float aBottom) {
        try
        {
            compositor().addMaterial(aMaterial, aLeft, aTop, aRight, aBottom, 0);
        }
        catch (const compositor_error& error)
        {
            return error.message();
        }
        return std::wstring();
    };
    UMaterialInstanceConstant* material = source(texture(4, 4, 1));
    // Equal edges are refused as well, although the message says ">": a rectangle of no width has
    // nothing to paint.
    EXPECT_EQ(addError(material, 0.5f, 0.0f, 0.5f, 1.0f),
              L"Material Composition: Percent Left > Percent Right for material [" + material->GetPathName() + L"]");
    EXPECT_EQ(addError(material, 0.0f, 0.7f, 0.5f, 0.2f),
              L"Material Composition: Percent Top > Percent Bottom for material [" + material->GetPathName() + L"]");
    EXPECT_EQ(addError(nullptr, 0.0f, 0.0f, 1.0f, 1.0f),
              L"Failed to convert material `(null)` to a UMaterialInstanceConstant");
    // A texture is a UObject of the wrong class. The 26 characters compared are the length of the
    // expected text, so the object's own name does not matter.
    EXPECT_EQ(addError(texture(4, 4, 1), 0.0f, 0.0f, 1.0f, 1.0f).substr(0, 26), L"Failed to convert material");
    // A refused material leaves nothing behind in the source list.
    EXPECT_EQ(compositor().sourceCount(), 0u);
}

TEST_F(MaterialCompositorTest, ComposeFailuresNameWhatIsMissing)
{
    // A source whose chain lacks the parameter.
    auto* bare = ConstructObject<UMaterialInstanceConstant>();
    compositor().addMaterial(bare, 0.0f, 0.0f, 0.25f, 0.5f, 0);
    EXPECT_THAT(composeError(), ::testing::StartsWith(L"Material Composition: Texture expression found in base parent "
                                                      L"material was not found in source material MIC ['Diffuse' "));
    // No atlas for the parameter.
    mCompositor.reset();
    // The old compositor still held the bare source, so it had to go before this case could show
    // its own error.
    mAtlases.clear();
    compositor().addMaterial(source(texture(4, 4, 1)), 0.0f, 0.0f, 0.25f, 0.5f, 0);
    EXPECT_EQ(composeError(), L"Material Composition: Missing TextureAtlas definition for param [Diffuse]");
    // Nothing added.
    mCompositor.reset();
    // The atlas list is still empty here, yet the complaint is about the materials, so that check
    // is the one reported first.
    EXPECT_THAT(composeError(), ::testing::StartsWith(L"Material Composition: No materials were added. Parent: ["));
}
