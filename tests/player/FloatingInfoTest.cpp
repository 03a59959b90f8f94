// The name plate: the distance band and its scale, the cover colour checked
// every 0.3 s, the name texture's life and its redraws.
#include "ManagerTestSupport.h"

#include "player/AARVGamePawn.h"
#include "player/UARVFloatingInfoComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"
#include "platform/engine/UnTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
    // The fakes below get nothing but the hooks' own arguments, so their answer and counters live
    // here; SetUp resets them for each test.
    std::int32_t GCoverType = -1;
    int GCoverQueries = 0;
    int GDraws = 0;

    // Answers with whatever type the test has set, and its true reports that the query worked.
    bool FakeCover(std::int32_t, std::int32_t& aType)
    {
        ++GCoverQueries;
        aType = GCoverType;
        return true;
    }

    // Draws nothing and reports success, so GDraws counts how often a plate asks for its name to
    // be drawn.
    bool FakeDraw(const std::wstring&, const std::wstring&, UTextureRenderTarget2D*)
    {
        ++GDraws;
        return true;
    }

    class FloatingInfoTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            // Hooks and settings are shared by all plates, so they are saved before being replaced
            // and put back in TearDown.
            mSavedHooks = UARVFloatingInfoComponent::Hooks();
            mSavedSettings = UARVFloatingInfoComponent::Settings();
            UARVFloatingInfoComponent::Hooks() = {&FakeCover, &FakeDraw};
            // Shown from 100 to 2000 units; between 200 and 1000 the scale grows from 0.5 to 2.
            UARVFloatingInfoComponent::Settings() =
                UARVFloatingInfoComponent::FSettings::FromDistances(100.0f, 200.0f, 1000.0f, 2000.0f, 0.5f, 2.0f);
            GCoverType = -1;
            GCoverQueries = 0;
            GDraws = 0;
            mPawn = mLevel->SpawnActor<AARVGamePawn>();
            // Created with an empty name, after the fakes are in place. Tests set the name and
            // meters they need.
            mPawn->createFloatingInfo(L"", 50.0f);
            mPlate = dynamic_cast<UARVFloatingInfoComponent*>(mPawn->FloatingInfo);
            ASSERT_NE(mPlate, nullptr);
        }

        void TearDown() override
        {
            UARVFloatingInfoComponent::Hooks() = mSavedHooks;
            UARVFloatingInfoComponent::Settings() = mSavedSettings;
            WorldTest::TearDown();
        }

        FLinearColor CoverColor() const
        {
            // Starts at -1, which no cover colour uses, so a missing material or a parameter that
            // was not set can be told from black.
            FLinearColor colour{-1.0f, -1.0f, -1.0f, -1.0f};
            if (UMaterialInstanceConstant* meters = mPlate->FindParameterMaterial(L"CharacterMeters"))
                meters->GetVectorParameterValue(FName(L"CoverColor"), colour);
            return colour;
        }

        // A camera aDistance units from the pawn along X.
        FVector View(float aDistance) const { return mPawn->Location + FVector(aDistance, 0.0f, 0.0f); }

        AARVGamePawn* mPawn = nullptr;
        UARVFloatingInfoComponent* mPlate = nullptr;
        UARVFloatingInfoComponent::FHooks mSavedHooks;
        UARVFloatingInfoComponent::FSettings mSavedSettings;
    };
}

TEST_F(FloatingInfoTest, TheBandHidesOutsideAndScalesOverSquaredDistancesInside)
{
    // The same numbers as in SetUp, so the table and the plate's own frames further down follow
    // one band.
    const UARVFloatingInfoComponent::FSettings settings =
        UARVFloatingInfoComponent::FSettings::FromDistances(100.0f, 200.0f, 1000.0f, 2000.0f, 0.5f, 2.0f);
    struct Case
    {
        const char* mName;
        float mDistance;
        bool mShown;
        float mScale;
    };
    // Inside the zoom band the scale follows d^2: at 600, (360000 - 40000) / 960000 = 1/3 of the way.
    const Case cases[] = {
        {"nearer than MinViewDist", 99.0f, false, 0.0f},
        {"exactly at MinViewDist", 100.0f, true, 0.5f},
        {"just inside MinZoomDist", 199.0f, true, 0.5f},
        {"in the zoom band", 600.0f, true, 0.5f + 1.5f / 3.0f},
        {"beyond MaxZoomDist", 1500.0f, true, 2.0f},
        {"exactly at MaxViewDist", 2000.0f, true, 2.0f},
        {"beyond MaxViewDist", 2001.0f, false, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        float scale = 0.0f;
        // The band takes the squared distance, which spares the caller a square root. Both view
        // limits count as shown: 100 and 2000 are inside, 99 and 2001 are not.
        EXPECT_EQ(UARVFloatingInfoComponent::DistanceBand(settings, test.mDistance * test.mDistance, scale),
                  test.mShown);
        // The scale is checked for shown plates alone; a hidden one has none to compare.
        if (test.mShown)
        {
            EXPECT_NEAR(scale, test.mScale, 1e-4f);
        }
    }

    const FVector far = View(3000.0f);
    // 3000 lies beyond the 2000 of the settings, so the frame hides the plate.
    mPlate->UpdateFrame(0.016f, &far);
    EXPECT_TRUE(mPlate->HiddenGame);
    const FVector near = View(1500.0f);
    mPlate->UpdateFrame(0.016f, &near);
    EXPECT_FALSE(mPlate->HiddenGame);
    // 1500 is past the zoom band's end at 1000, where the scale stays at its maximum.
    EXPECT_FLOAT_EQ(mPlate->Scale, 2.0f);
    mPlate->UpdateFrame(0.016f, nullptr);
    EXPECT_FALSE(mPlate->HiddenGame) << "without a camera the plate stays as it was";
}

TEST_F(FloatingInfoTest, TheCoverColourIsCheckedEveryThreeTenthsOfASecondWhileShown)
{
    // 500 units are well inside the band, so in the next frames only the timer decides about a
    // check.
    const FVector view = View(500.0f);
    mPlate->UpdateFrame(0.016f, &view);
    // The first frame checks at once and does not wait out the interval.
    EXPECT_EQ(GCoverQueries, 1);
    EXPECT_EQ(mPlate->GetLastCoverType(), -1);
    const FLinearColor black = CoverColor();
    EXPECT_EQ(black.R, 0.0f) << "the first check sets the colour, even to black";
    EXPECT_EQ(black.A, 1.0f);

    GCoverType = 2;
    mPlate->UpdateFrame(0.2f, &view);
    // The new type is already there, but only 0.2 s have been counted since the first check.
    EXPECT_EQ(GCoverQueries, 1) << "0.3 s have not passed";
    // 0.2 + 0.11 = 0.31 s, just past the interval, so the time is summed over frames.
    mPlate->UpdateFrame(0.11f, &view);
    EXPECT_EQ(GCoverQueries, 2);
    const FLinearColor green = CoverColor();
    EXPECT_EQ(green.R, 0.0f);
    EXPECT_EQ(green.G, 1.0f);

    const FVector far = View(5000.0f);
    // A full second is more than three intervals, so only the hiding can hold the check back.
    mPlate->UpdateFrame(1.0f, &far);
    EXPECT_EQ(GCoverQueries, 2) << "a hidden plate checks no cover";

    // The types 0 to 3 have colours of their own; others, such as -1 and 7, give opaque black.
    const std::pair<std::int32_t, FLinearColor> table[] = {
        {0, {1.0f, 0.5f, 0.0f, 1.0f}}, {1, {1.0f, 1.0f, 0.0f, 1.0f}}, {2, {0.0f, 1.0f, 0.0f, 1.0f}},
        {3, {1.0f, 1.0f, 1.0f, 1.0f}}, {-1, {0.0f, 0.0f, 0.0f, 1.0f}}, {7, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const auto& [type, colour] : table)
    {
        SCOPED_TRACE(type);
        // Qualified on purpose: the plain name would find the fixture's CoverColor(), which reads
        // the material and takes no type.
        const FLinearColor actual = UARVFloatingInfoComponent::CoverColor(type);
        EXPECT_EQ(actual.R, colour.R);
        EXPECT_EQ(actual.G, colour.G);
        EXPECT_EQ(actual.B, colour.B);
        EXPECT_EQ(actual.A, colour.A);
    }
}

TEST_F(FloatingInfoTest, TheNameTextureIsMadeOncePerNameAndRedrawnAfterAReset)
{
    mPlate->SetDisplayName(L"Aria");
    UTextureRenderTarget2D* target = mPlate->GetNameRenderTarget();
    ASSERT_NE(target, nullptr);
    // The pointer comparison below shows that the same name keeps its target and does not get an
    // equal new one.
    mPlate->SetDisplayName(L"Aria");
    EXPECT_EQ(mPlate->GetNameRenderTarget(), target) << "the same name twice makes one target";
    UTexture* bound = nullptr;
    mPlate->FindParameterMaterial(L"CharacterName")->GetTextureParameterValue(FName(L"E"), bound);
    // The material shows the very target that the name is drawn into.
    EXPECT_EQ(bound, target);

    // The name is drawn by the frame and not by SetDisplayName, and it needs no camera.
    mPlate->UpdateFrame(0.016f, nullptr);
    EXPECT_EQ(GDraws, 1);
    mPlate->UpdateFrame(0.016f, nullptr);
    EXPECT_EQ(GDraws, 1) << "drawn once until something changes";
    // The reset itself draws nothing; the next frame does, which is why the count is read after
    // one.
    mPlate->onRenderReset(nullptr, nullptr);
    mPlate->UpdateFrame(0.016f, nullptr);
    EXPECT_EQ(GDraws, 2) << "a device reset redraws the name";

    mPlate->SetDisplayName(L"");
    EXPECT_EQ(mPlate->GetNameRenderTarget(), nullptr);
    mPlate->FindParameterMaterial(L"CharacterName")->GetTextureParameterValue(FName(L"E"), bound);
    // The variable still held the old target from above, so null shows that the parameter was
    // really cleared.
    EXPECT_EQ(bound, nullptr) << "an empty name drops the texture";

    // The material gets the fraction and not the points: 30 / 120 = 0.25.
    mPlate->SetHealthMeter(30.0f, 120.0f);
    float health = 0.0f;
    ASSERT_TRUE(mPlate->FindParameterMaterial(L"CharacterMeters")->GetScalarParameterValue(FName(L"M_Health"),
                                                                                          health));
    EXPECT_FLOAT_EQ(health, 0.25f);
}

// Regression: the name's picture was 160 pixels wide whatever the name, and a
// long name lost its first letters ("ing Keypad").
TEST_F(FloatingInfoTest, ALongNameGetsAPictureWideEnoughForIt)
{
    const struct
    {
        // The measured width of the text and the picture width that must come out of it, in
        // pixels.
        float textWidth;
        std::int32_t expected;
    } cases[] = {{0.0f, 160}, {90.0f, 160}, {200.0f, 224}, {3000.0f, UARVFloatingInfoComponent::MaxNameSizeX}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.textWidth);
        EXPECT_EQ(UARVFloatingInfoComponent::NameSizeX(160, each.textWidth), each.expected);
    }
    // A made-up font of 9 pixels per letter, so the widths follow from the length of the name.
    // TearDown puts the hook back with the others.
    UARVFloatingInfoComponent::Hooks().TextWidth = [](const std::wstring&, const std::wstring& aText) {
        return 9.0f * static_cast<float>(aText.size());
    };
    mPlate->SetDisplayName(L"Ring Keypad");
    ASSERT_NE(mPlate->GetNameRenderTarget(), nullptr);
    // 11 letters are 99 pixels, which fit the least width.
    EXPECT_EQ(mPlate->GetNameRenderTarget()->GetSizeX(), 160);
    mPlate->SetDisplayName(L"Quartermaster Ilse Varnholt of the Outer Camp");
    // Asked for again, since the wider name needs another size than the target read before.
    ASSERT_NE(mPlate->GetNameRenderTarget(), nullptr);
    // The text is 405 pixels wide, which alone would round up to 416; the margins carry it to the
    // next step.
    EXPECT_EQ(mPlate->GetNameRenderTarget()->GetSizeX(), 432) << "45 letters of 9 pixels and the margins, in steps of 16";
}

// Regression: a plate without meters (a trainer's) carried no plate number,
// so it was never kept apart from the others.
TEST_F(FloatingInfoTest, EverySpriteOfAPlateCarriesItsBeingsNumber)
{
    // Set after the plate was created, so the plate must not rely on the number its pawn had at
    // that time.
    mPawn->EntityID = 2004;
    mPlate->SetDisplayName(L"Trainer Kell");
    FSceneViewInit init;
    // 500 units behind the pawn on X with the default rotation, which looks along +X straight at
    // it.
    init.ViewLocation = mPawn->Location - FVector(500.0f, 0.0f, 0.0f);
    const FSceneView view(init);
    std::vector<FWorldSprite> sprites;
    mPlate->GetDynamicSprites(view, sprites);
    // No meter has been set yet, so the plate gives no sprites for one.
    ASSERT_EQ(sprites.size(), 1u) << "the name alone";
    EXPECT_EQ(sprites[0].Plate, 2004u);
    // GetDynamicSprites appends to the list, so the name's sprite from the first call has to go.
    sprites.clear();
    mPlate->SetHealthMeter(30.0f, 120.0f);
    mPlate->GetDynamicSprites(view, sprites);
    ASSERT_GT(sprites.size(), 1u) << "the name and its meters";
    for (const FWorldSprite& sprite : sprites)
        EXPECT_EQ(sprite.Plate, 2004u);
}

// The meters tile their frame: border, backgrounds and fills together cover
// it once, whatever the fill (an opaque pixel filled twice is the crowd's
// cost, a gap would show the world through the plate).
TEST_F(FloatingInfoTest, AMetersSpritesTileItsFrameWithoutOverlap)
{
    FSceneViewInit init;
    init.ViewLocation = mPawn->Location - FVector(500.0f, 0.0f, 0.0f);
    const FSceneView view(init);
    const FMatrix& matrix = view.GetViewMatrix();
    // The first two columns of the view matrix are the camera's right and up axes in the world.
    // Sprites face the camera, so measuring along these axes gives their flat rectangles.
    const FVector right(matrix.M[0][0], matrix.M[1][0], matrix.M[2][0]);
    const FVector up(matrix.M[0][1], matrix.M[1][1], matrix.M[2][1]);
    struct Rect
    {
        float left, right, bottom, top;
    };
    const struct
    {
        // A negative focus leaves the focus meter unset. Those rows come first because one plate
        // serves all rows and keeps its focus meter once it has one. The fills cover empty, partly
        // full and completely full.
        float health;
        float focus;
    } cases[] = {{0.0f, -1.0f}, {30.0f, -1.0f}, {120.0f, -1.0f}, {60.0f, 0.0f}, {90.0f, 120.0f}, {1.0f, 45.0f}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(testing::Message() << each.health << " / " << each.focus);
        mPlate->SetHealthMeter(each.health, 120.0f);
        if (each.focus >= 0.0f)
            mPlate->SetFocusMeter(each.focus, 120.0f);
        std::vector<FWorldSprite> sprites;
        mPlate->GetDynamicSprites(view, sprites);
        std::vector<Rect> rects;
        for (const FWorldSprite& sprite : sprites)
        {
            // Only the plain coloured sprites belong to the frame and its fills.
            if (sprite.Texture != nullptr)
                continue;
            // The | of two vectors is their dot product, here the sprite's centre measured along
            // the axis.
            const float x = sprite.Location | right;
            const float y = sprite.Location | up;
            const float halfX = sprite.Size * 0.5f;
            // A SizeY of 0 marks a square sprite, whose height is its Size.
            const float halfY = (sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f;
            EXPECT_EQ(sprite.Color.A, 1.0f) << "opaque";
            rects.push_back({x - halfX, x + halfX, y - halfY, y + halfY});
        }
        ASSERT_FALSE(rects.empty());
        // Grown below to the smallest box around all rectangles, which is the frame's outline.
        Rect bounds = rects[0];
        float area = 0.0f;
        for (const Rect& rect : rects)
        {
            bounds = {std::min(bounds.left, rect.left), std::max(bounds.right, rect.right),
                      std::min(bounds.bottom, rect.bottom), std::max(bounds.top, rect.top)};
            area += (rect.right - rect.left) * (rect.top - rect.bottom);
        }
        // Neighbours share an edge, and rounding may let them overlap by a hair; that much is
        // allowed.
        constexpr float Slack = 1e-3f;
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b)
            {
                const float overlapX = std::min(rects[a].right, rects[b].right) - std::max(rects[a].left, rects[b].left);
                const float overlapY = std::min(rects[a].top, rects[b].top) - std::max(rects[a].bottom, rects[b].bottom);
                // Two rectangles overlap only if they do so on both axes; neighbours in a row
                // share a height but not a width.
                EXPECT_FALSE(overlapX > Slack && overlapY > Slack) << a << " and " << b << " overlap";
            }
        // With no two overlapping, the summed area can equal the box around them only if nothing
        // in it is left open. Neither check would be enough alone: an overlap could make up for a
        // gap of the same size.
        EXPECT_NEAR(area, (bounds.right - bounds.left) * (bounds.top - bounds.bottom), 0.01f) << "no gap";
    }
}

namespace
{
    // Each plate's sprites in aList by plate number, and the plate's screen
    // rectangle (device units) as aView shows it.
    struct FShownPlate
    {
        std::uint32_t Plate = 0;
        // Taken from the plate's first sprite.
        float Alpha = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
    };
    // Joins consecutive sprites with the same number into one entry and measures the box around
    // them on the screen.
    std::vector<FShownPlate> ShownPlates(const FSceneView& aView, const std::vector<FWorldSprite>& aSprites)
    {
        const FMatrix& matrix = aView.GetViewMatrix();
        const FVector right(matrix.M[0][0], matrix.M[1][0], matrix.M[2][0]);
        const FVector up(matrix.M[0][1], matrix.M[1][1], matrix.M[2][1]);
        std::vector<FShownPlate> shown;
        std::vector<std::array<float, 4>> bounds;
        for (const FWorldSprite& sprite : aSprites)
        {
            const float halfX = sprite.Size * 0.5f;
            const float halfY = (sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f;
            // Two opposite corners are enough, since the sprite faces the camera. Dividing by W
            // gives device units, in which the screen reaches from -1 to 1.
            const FClipPosition low = aView.Project(sprite.Location - right * halfX - up * halfY);
            const FClipPosition high = aView.Project(sprite.Location + right * halfX + up * halfY);
            const std::array<float, 4> rect{low.X / low.W, high.X / high.W, low.Y / low.W, high.Y / high.W};
            // Only the previous entry is compared, so a plate whose sprites are not kept together
            // appears twice and raises the count.
            if (shown.empty() || shown.back().Plate != sprite.Plate)
            {
                shown.push_back({sprite.Plate, sprite.Color.A});
                bounds.push_back(rect);
            }
            auto& all = bounds.back();
            all = {std::min(all[0], rect[0]), std::max(all[1], rect[1]), std::min(all[2], rect[2]), std::max(all[3], rect[3])};
            shown.back().Width = all[1] - all[0];
            shown.back().Height = all[3] - all[2];
        }
        return shown;
    }
}

// A crowd's plates walled off the top of the screen, and a plate beside the camera filled it.
TEST_F(FloatingInfoTest, ACrowdShowsOnlyItsNearestPlatesFadingWithDistanceAndNoneHuge)
{
    // The rules are global and not among what TearDown restores, so the test saves them and sets
    // them back at its end.
    const FWorldPlateRules saved = GetWorldPlateRules();
    FWorldPlateRules rules;
    rules.MaxPlates = 6;
    // Full alpha up to 800 units, then a straight fall to zero at 3000.
    rules.FadeStart = 800.0f;
    rules.FadeEnd = 3000.0f;
    rules.MaxScreenHeight = 0.06f;
    rules.MaxScreenWidth = 0.2f;
    SetWorldPlateRules(rules);

    // Looking along +X: twenty beings from 60 units (beside the camera) to
    // beyond the fade's end, shuffled so that the list's order is not the distance's.
    FSceneViewInit init;
    init.ViewLocation = FVector(0.0f, 0.0f, 0.0f);
    init.SizeX = 800;
    init.SizeY = 600;
    const FSceneView view(init);
    constexpr int Crowd = 20;
    std::vector<FWorldSprite> sprites;
    for (int i = 0; i < Crowd; ++i)
    {
        // 7 and 20 share no divisor, so each rank from 0 to 19 comes up once, in the order 0, 7,
        // 14, 1, 8 and so on.
        const int rank = (i * 7) % Crowd;
        // The rank sets the distance: 60 for rank 0, 960 for rank 5 and 3480 for rank 19. The
        // sideways steps of -30, 0 and 30 keep the crowd from standing in one line.
        auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(60.0f + 180.0f * rank, 30.0f * (rank % 3 - 1), 0.0f));
        ASSERT_NE(pawn, nullptr);
        // The number carries the rank, so the checks below can read from it which beings are left.
        pawn->EntityID = 5000 + rank;
        pawn->createFloatingInfo(L"", 0.0f);
        auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(pawn->FloatingInfo);
        ASSERT_NE(plate, nullptr);
        // Set by hand, since no UpdateFrame runs here to work it out from the distance.
        plate->Scale = 0.5f;
        plate->SetHealthMeter(50.0f, 100.0f);
        plate->SetFocusMeter(20.0f, 100.0f);
        // All plates append to one list, as the layout has to choose among them.
        plate->GetDynamicSprites(view, sprites);
    }
    FWorldDrawList list;
    list.Sprites = sprites;
    // Works on the list in place: what is left in it is what would be drawn.
    LayOutWorldPlates(view, list);
    std::vector<FShownPlate> shown = ShownPlates(view, list.Sprites);
    // Sorted by number and thus by nearness, so the checks do not depend on the order the layout
    // leaves.
    std::sort(shown.begin(), shown.end(), [](const FShownPlate& aA, const FShownPlate& aB) { return aA.Plate < aB.Plate; });

    // An ASSERT, because the loop below indexes this many entries.
    ASSERT_EQ(shown.size(), rules.MaxPlates) << "the count is capped";
    for (std::uint32_t rank = 0; rank < rules.MaxPlates; ++rank)
    {
        SCOPED_TRACE(rank);
        EXPECT_EQ(shown[rank].Plate, 5000u + rank) << "the nearest are the ones drawn";
        // The rules are fractions of the screen, and the screen is 2 device units high and wide,
        // hence the factor: at most 0.12 high and 0.4 wide.
        EXPECT_LE(shown[rank].Height, 2.0f * rules.MaxScreenHeight + 1e-4f);
        EXPECT_LE(shown[rank].Width, 2.0f * rules.MaxScreenWidth + 1e-4f);
        if (rank > 0)
        {
            EXPECT_LE(shown[rank].Alpha, shown[rank - 1].Alpha) << "the alpha falls with distance";
        }
    }
    EXPECT_EQ(shown.front().Alpha, 1.0f) << "short of the fade";
    // Rank 5 is the only one of the six past 800: 2040 / 2200 is about 0.927. Its 30 units to the
    // side would add less than half a unit to the distance, which the tolerance covers.
    EXPECT_NEAR(shown.back().Alpha, (3000.0f - 960.0f) / (3000.0f - 800.0f), 1e-3f) << "960 units off, in the fade";
    SetWorldPlateRules(saved);
}

// The keypad's plate stood half inside its mesh, which is taller than its collision cylinder.
TEST_F(FloatingInfoTest, APlateStandsAboveAStaticMeshTallerThanItsPlace)
{
    auto* mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass());
    // Adding a point grows the box to hold it, so two opposite corners give a mesh 40 units wide
    // and 180 high that stands on its origin.
    mesh->Bounds += FVector(-20.0f, -20.0f, 0.0f);
    mesh->Bounds += FVector(20.0f, 20.0f, 180.0f);
    auto* component = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), mPawn);
    component->SetStaticMesh(mesh);
    mPawn->AttachComponent(component);
    // One meter is enough to give the plate sprites whose place can be checked.
    mPlate->SetHealthMeter(30.0f, 120.0f);
    FSceneViewInit init;
    init.ViewLocation = mPawn->Location - FVector(500.0f, 0.0f, 0.0f);
    const FSceneView view(init);
    std::vector<FWorldSprite> sprites;
    mPlate->GetDynamicSprites(view, sprites);
    ASSERT_FALSE(sprites.empty());
    float top = 0.0f;
    ASSERT_TRUE(UARVFloatingInfoComponent::MeshTop(*mPawn, top));
    // The top is a world height: the mesh's 180 on top of the pawn's own Z.
    EXPECT_NEAR(top, mPawn->Location.Z + 180.0f, 0.01f);
    // The location is the sprite's centre, so half its height is taken off to get the lower edge.
    // The camera looks level, which makes the sprite's height run along Z.
    for (const FWorldSprite& sprite : sprites)
        EXPECT_GE(sprite.Location.Z - 0.5f * (sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size), top - 0.01f)
            << "every part of the plate above the mesh";
}
