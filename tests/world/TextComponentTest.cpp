/*
 * Tests a label that renders its text into a texture and is shown as a sprite whose size depends
 * on the distance to the viewer. Setting a text measures it and creates the target at once, while
 * the drawing waits for the pre-render event. A recording host answers the measuring with fixed
 * sizes and notes each draw. The distance bands are static and shared by all labels, so the
 * fixture saves them and puts them back.
 */
#include "world/ARVPointTextComponent.h"

#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class RecordingTextHost final : public ARVWorldTextHost
    {
    public:
        // Knows a single font and gives 7.25 per character, so "Camp" and "Gate" are 4 x 7.25 = 29
        // wide. The height of 12.5 is fractional and shows the rounding to 13. For another font it
        // returns false and leaves both sizes untouched.
        bool measureText(const std::wstring& aFontName, const std::wstring& aText, float& aWidth,
                         float& aHeight) override
        {
            if (aFontName != L"DejaVuSans-10")
                return false;
            aWidth = 7.25f * static_cast<float>(aText.size());
            aHeight = 12.5f;
            return true;
        }
        bool drawText(const std::wstring& aFontName, const std::wstring& aText, UTextureRenderTarget2D* aTarget) override
        {
            mDraws.push_back({aFontName, aText, aTarget});
            return true;
        }

        struct Draw
        {
            std::wstring mFont;
            std::wstring mText;
            // Not owned, and kept just to be compared with the component's Sprite.
            UTextureRenderTarget2D* mTarget;
        };
        std::vector<Draw> mDraws;
    };

    class TextComponentTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ARVWorldTextHost::Install(&mHost);
            // A copy and not a reference, since the tests assign new bands to the shared object.
            mSavedBands = UARVTextComponent::DistanceBands();
            mText = ConstructObject<UARVTextComponent>();
            mText->AddToRoot();
        }
        void TearDown() override
        {
            UARVTextComponent::DistanceBands() = mSavedBands;
            // The host is a member of the fixture, so it is uninstalled before it is destroyed.
            ARVWorldTextHost::Install(nullptr);
            UObject::StaticExit();
        }

        // Immediate, so pending texts have been handed to the host by the time this returns.
        static void PreRender()
        {
            static const Event_Sys_PreRender event;
            ARVEventManager::GetInstance().EmitImmediate(&event);
        }

        RecordingTextHost mHost;
        FTextDistanceBands mSavedBands;
        UARVTextComponent* mText = nullptr;
    };
}

TEST_F(TextComponentTest, SetTextMakesATargetOfTheTextsSizeDrawnAtTheNextPreRender)
{
    EXPECT_EQ(mText->Sprite, nullptr) << "no texture before setText";
    mText->setText(L"DejaVuSans-10", L"Camp");
    ASSERT_NE(mText->Sprite, nullptr);
    EXPECT_TRUE(mText->Sprite->IsA(UTextureRenderTarget2D::StaticClass()));
    EXPECT_EQ(mText->Sprite->GetSizeX(), 29) << "29.0 wide";
    EXPECT_EQ(mText->Sprite->GetSizeY(), 13) << "12.5 rounded up";
    EXPECT_TRUE(mHost.mDraws.empty()) << "drawn at the pre-render event, not at once";
    PreRender();
    ASSERT_EQ(mHost.mDraws.size(), 1u);
    EXPECT_EQ(mHost.mDraws[0].mText, L"Camp");
    EXPECT_EQ(mHost.mDraws[0].mTarget, mText->Sprite);
    // The first draw used up the request, so another frame with an unchanged text costs no draw.
    PreRender();
    EXPECT_EQ(mHost.mDraws.size(), 1u) << "drawn once";

    const Event_Render_Reset reset;
    // A reset calls for the text to be drawn again, though setText was not called a second time.
    ARVEventManager::GetInstance().EmitImmediate(&reset);
    PreRender();
    EXPECT_EQ(mHost.mDraws.size(), 2u) << "drawn again after a render reset";
}

TEST_F(TextComponentTest, EachSetTextMakesANewTargetAndOnlyTheLastIsTheSprite)
{
    mText->setText(L"DejaVuSans-10", L"One");
    const UTexture* first = mText->Sprite;
    mText->setText(L"DejaVuSans-10", L"Three");
    EXPECT_NE(mText->Sprite, first);
    // Both texts were set before any pre-render. The target of "One" was replaced before its turn,
    // so the host sees a single draw, into the target of "Three".
    PreRender();
    ASSERT_EQ(mHost.mDraws.size(), 1u);
    EXPECT_EQ(mHost.mDraws[0].mTarget, mText->Sprite);

    // The old sprite is not taken away at once. The next pre-render clears it without calling the
    // host, so the draw count stays at 1.
    mText->setText(L"DejaVuSans-10", L"");
    EXPECT_NE(mText->Sprite, nullptr);
    PreRender();
    EXPECT_EQ(mText->Sprite, nullptr) << "an empty text removes the texture at the next draw";
    EXPECT_EQ(mHost.mDraws.size(), 1u);
}

TEST_F(TextComponentTest, AnUnknownFontFailsItsCheckAndKeepsTheSprite)
{
    mText->setText(L"DejaVuSans-10", L"Kept");
    const UTexture* kept = mText->Sprite;
    // The measuring fails for this font, and the label then keeps its former texture instead of
    // losing it.
    mText->setText(L"NoSuchFont", L"Lost");
    EXPECT_EQ(mText->Sprite, kept);
}

TEST_F(TextComponentTest, DistanceBandsHideNearAndFarAndHoldTheSizeOutsideTheZoomBand)
{
    // In order: MinViewDist 100, MinZoomDist 500, MaxZoomDist 2000, MaxViewDist 5000. Between the
    // zoom distances the factor is 1. Outside them it is the distance over the nearer zoom limit:
    // 250 / 500 gives 0.5, so 14.5 x 6.5, and 4000 / 2000 gives 2, so 58 x 26.
    UARVTextComponent::DistanceBands() = FTextDistanceBands::FromDistances(100.0f, 500.0f, 2000.0f, 5000.0f);
    mText->setText(L"DejaVuSans-10", L"Gate"); // 29 x 13
    const FVector forward(1.0f, 0.0f, 0.0f);
    struct Case
    {
        float mDistance;
        bool mShown;
        float mFactor;
    };
    const Case cases[] = {
        {90.0f, false, 0.0f},     // nearer than MinViewDist
        {250.0f, true, 0.5f},     // half the MinZoomDist: half the size, the on-screen size held
        {1000.0f, true, 1.0f},    // a plain sprite in the zoom band
        {4000.0f, true, 2.0f},    // twice MaxZoomDist: twice the size
        {6000.0f, false, 0.0f},   // beyond MaxViewDist
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mDistance);
        float width = 0.0f;
        float height = 0.0f;
        // The label sits at the origin and the viewer looks along X from the negative side, so the
        // label is straight ahead at exactly mDistance.
        const bool shown = mText->GetBandedSize(FVector(-c.mDistance, 0.0f, 0.0f), forward, width, height);
        EXPECT_EQ(shown, c.mShown);
        if (shown)
        {
            EXPECT_FLOAT_EQ(width, 29.0f * c.mFactor);
            EXPECT_FLOAT_EQ(height, 13.0f * c.mFactor);
        }
    }
    // Near and behind the camera there is no projected size.
    float width = 1.0f;
    float height = 1.0f;
    ASSERT_TRUE(mText->GetBandedSize(FVector(250.0f, 0.0f, 0.0f), forward, width, height));
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
}

TEST_F(TextComponentTest, PointLabelsStartWithoutAPoint)
{
    auto* label = ConstructObject<UARVPointTextComponent>();
    EXPECT_EQ(label->PointNumber, -1);
    EXPECT_EQ(label->GetClass()->GetPathName(), L"ARVGAME.ARVPointTextComponent");
    EXPECT_EQ(mText->GetClass()->GetPathName(), L"ARVGAME.ARVTextComponent");
}

TEST_F(TextComponentTest, TheWorldDrawsALabelAsASpriteOfItsBandedSize)
{
    // With a MinViewDist of 0 nothing is too near. The label about 1000 away falls between the
    // zoom distances, so its sprite keeps the plain 29 x 13.
    UARVTextComponent::DistanceBands() = FTextDistanceBands::FromDistances(0.0f, 500.0f, 2000.0f, 5000.0f);
    auto* world = ConstructObject<UWorld>();
    world->AddToRoot();
    AActor* actor = ULevel::GetPersistentLevel(world)->SpawnActor(AActor::StaticClass(), NAME_None, FVector(1000, 0, 0));
    auto* label = ConstructObject<UARVTextComponent>(UARVTextComponent::StaticClass(), actor);
    // The component's offset adds to the actor's location, which puts the sprite at (1000, 0,
    // 100).
    label->SetTranslation(FVector(0, 0, 100));
    actor->AttachComponent(label);
    label->setText(L"DejaVuSans-10", L"Gate");

    FSceneViewInit init; // at the origin, looking along X
    FWorldDrawList list;
    BuildWorldDrawList(*world, FSceneView(init), list);
    ASSERT_EQ(list.Sprites.size(), 1u);
    EXPECT_EQ(list.Sprites[0].Location, FVector(1000, 0, 100));
    EXPECT_FLOAT_EQ(list.Sprites[0].Size, 29.0f);
    EXPECT_FLOAT_EQ(list.Sprites[0].SizeY, 13.0f);
    EXPECT_EQ(list.Sprites[0].Texture, label->Sprite->GetResource());

    init.ViewLocation = FVector(-6000, 0, 0);
    // The list still holds the sprite of the first build. It must come back empty, so building
    // starts the list afresh, and at about 7000 the label is past the limit of 5000.
    BuildWorldDrawList(*world, FSceneView(init), list);
    EXPECT_TRUE(list.Sprites.empty()) << "beyond the view band";
}
