/*
 * Checks the minimap from its cell arithmetic up to a loaded map. The fixture builds a Minimap on
 * a TestMinimapHost, whose fields steer it: rebuildLevels collects the levels, makes the render
 * target and traces the height, then updateMap draws the block around the player and passes tiling
 * and pan to registered materials. Drawing is judged by the tiles the minimap reports and by what
 * the recording canvas holds after a flush. Frame and unload events reach the minimap through the
 * shared ARVEventManager. The sample map tests use the program's own host instead.
 */
#include "world/Minimap.h"

#include "tests/ReferenceCheck.h"
#include "tests/world/MapTestHosts.h"

#include "entities/BWCoordinates.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/MinimapInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace
{
    using Cell = std::pair<std::int32_t, std::int32_t>;

    // One pixel is enough, because the tests tell pictures apart by pointer and not by content.
    UTexture2D* Picture(const wchar_t* aName)
    {
        return UTexture2D::CreateFromRawColor(nullptr, aName, 1, 1, {0xFF, 0xFF, 0xFF, 0xFF});
    }

    // Layers stay in the order given and LayersUnsorted is not set, so a lookup takes that order
    // as it is. A test that passes heights out of order has to set the flag or call SortLayers
    // itself.
    UMinimapInfo* Layers(std::initializer_list<std::pair<float, UTexture2D*>> aLayers)
    {
        auto* info = ConstructObject<UMinimapInfo>(UMinimapInfo::StaticClass());
        for (const auto& [height, texture] : aLayers)
        {
            auto* layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass());
            layer->Height = height;
            layer->Texture = texture;
            info->Layers.push_back(layer);
        }
        return info;
    }

    // A streaming level whose cell is (aX, aY): origins sit at cell centres.
    ULevelStreaming* LevelAt(std::int32_t aX, std::int32_t aY)
    {
        auto* level = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass());
        // Cell (0, -1) gets the origin (5000, -5000). The half cell of 5000 keeps the origin away
        // from cell borders, so rounding down finds the same cell again for negative indices too.
        level->Origin = FVector{static_cast<float>(aX) * 10000.0f + 5000.0f,
                                static_cast<float>(aY) * 10000.0f + 5000.0f, 0.0f};
        return level;
    }

    class MinimapTest : public ::testing::Test
    {
    protected:
        MinimapTest()
        {
            static UTexture2D* const missing = Picture(L"BadMinimapStandIn");
            // The constructor body runs after the member initializers, so the Minimap already
            // exists when this is set. It works because the minimap asks the host for the picture
            // when it draws.
            mHost.mMissing = missing;
        }

        // Keeps the drawing order, so a test compares the sequence of the tiles and not just which
        // cells were covered.
        std::vector<Cell> drawnCells() const
        {
            std::vector<Cell> cells;
            for (const auto& [cell, texture] : mMinimap->getDrawnTiles())
                cells.push_back(cell);
            return cells;
        }

        TestMinimapHost mHost;
        // Has to stay below mHost: members are built in declaration order and destroyed in
        // reverse, so the host exists before the minimap that refers to it and outlives it.
        std::unique_ptr<Minimap> mMinimap = std::make_unique<Minimap>(mHost);
    };
}

// A cell is 10000 units wide and its index is rounded down. The block is the two by two group of
// cells nearest the player, so it changes when the player crosses the middle of a cell, not its
// border.
TEST(MinimapCellTest, ThePlayerAt5000And2000SitsInTheMiddleOfItsBlock)
{
    const MinimapCell cell = Minimap::cellOf(FVector{5000.0f, 2000.0f, 0.0f});
    EXPECT_EQ(cell.mX, 0);
    EXPECT_EQ(cell.mY, 0);
    EXPECT_FLOAT_EQ(cell.mFractionX, 0.5f);
    EXPECT_FLOAT_EQ(cell.mFractionY, 0.2f);
    // On X a fraction above 0.5 moves the block one cell up, and exactly 0.5 does not. On Y the
    // fraction 0.2 lies in the lower half, so the block starts at the neighbour below, cell -1,
    // and the fraction becomes 0.2 - 1 = -0.8.
    const MinimapCell block = Minimap::blockOf(FVector{5000.0f, 2000.0f, 0.0f});
    EXPECT_EQ(block.mX, 0);
    EXPECT_EQ(block.mY, -1);
    EXPECT_FLOAT_EQ(block.mFractionX, 0.5f) << "0.5 is not above 0.5";
    EXPECT_NEAR(block.mFractionY, -0.8f, 1e-6f);
    // One unit further the fraction is 0.5001, so the block's X becomes 1 and the fraction 0.5001
    // - 1 = -0.4999.
    const MinimapCell moved = Minimap::blockOf(FVector{5001.0f, 2000.0f, 0.0f});
    EXPECT_EQ(moved.mX, 1);
    EXPECT_EQ(moved.mY, -1);
    EXPECT_LT(moved.mFractionX, 0.0f);
    // Cutting toward zero would fail here: -2500 / 10000 = -0.25 has to give cell -1 with 0.75
    // left over, and -1.5 has to give cell -2 with 0.5 left over.
    const MinimapCell negative = Minimap::cellOf(FVector{-2500.0f, -15000.0f, 0.0f});
    EXPECT_EQ(negative.mX, -1);
    EXPECT_EQ(negative.mY, -2);
    EXPECT_NEAR(negative.mFractionX, 0.75f, 1e-6f);
    EXPECT_NEAR(negative.mFractionY, 0.5f, 1e-6f);
}

// The lookup returns the highest layer whose height lies strictly below the one asked for. With 0,
// 400 and 800, a height of 400 still gives index 0 and 401 gives 1. A height below them all falls
// back to the first layer, as -1000 shows.
TEST(MinimapLayerTest, TheLayerByHeight)
{
    UTexture2D* ground = Picture(L"Ground");
    UMinimapInfo* info = Layers({{800.0f, ground}, {0.0f, ground}, {400.0f, ground}});
    // Without the flag the lookup would walk 800, 0, 400 as they stand, and the indices expected
    // below hold for the sorted order.
    info->MinimapFlags |= UMinimapInfo::LayersUnsorted;
    struct Case
    {
        float mHeight;
        std::int32_t mIndex;
    };
    for (const Case c : {Case{-1000.0f, 0}, Case{400.0f, 0}, Case{401.0f, 1}, Case{800.0f, 1}, Case{801.0f, 2},
                         Case{262144.0f, 2}})
    {
        SCOPED_TRACE(c.mHeight);
        EXPECT_EQ(info->GetLayerIndexForHeight(c.mHeight), c.mIndex);
    }
    EXPECT_FLOAT_EQ(info->Layers[0]->Height, 0.0f) << "sorted by the lookup";
    EXPECT_FLOAT_EQ(info->Layers[2]->Height, 800.0f);
    EXPECT_EQ(info->MinimapFlags & UMinimapInfo::LayersUnsorted, 0u);
    // No layers give -1, which a caller has to test before indexing. A single layer is returned
    // even for a height below its own, here 5 against 900.
    EXPECT_EQ(Layers({})->GetLayerIndexForHeight(5.0f), -1);
    EXPECT_EQ(Layers({{900.0f, ground}})->GetLayerIndexForHeight(5.0f), 0);
}

// The sort compared the heights' difference cut to an integer (no strict weak order), and the lookup stopped at a missing layer.
TEST(MinimapLayerTest, LayersSortByTheirHeightsAndTheLookupStepsOverAMissingLayer)
{
    UTexture2D* ground = Picture(L"Ground");
    // The three heights lie within one unit of each other (the widest gap is 1.2 - 0.3 = 0.9), so
    // just a comparison of the full float values can order them.
    UMinimapInfo* info = Layers({{0.6f, ground}, {0.3f, ground}, {1.2f, ground}});
    info->SortLayers();
    EXPECT_FLOAT_EQ(info->Layers[0]->Height, 0.3f);
    EXPECT_FLOAT_EQ(info->Layers[1]->Height, 0.6f);
    EXPECT_FLOAT_EQ(info->Layers[2]->Height, 1.2f);

    UMinimapInfo* gap = Layers({{0.0f, ground}, {400.0f, ground}, {800.0f, ground}});
    // A null entry keeps its place and is passed over. For 500 the candidates are 0 and 800, which
    // gives index 0, while 900 gives index 2, counted with the gap included.
    gap->Layers[1] = nullptr;
    EXPECT_EQ(gap->GetLayerIndexForHeight(500.0f), 0);
    EXPECT_EQ(gap->GetLayerIndexForHeight(900.0f), 2);
    // The list is now null, 0, null, 800 and is not flagged as unsorted. The fallback for low
    // heights therefore has to look for the first entry that is not null, at index 1, and must not
    // assume index 0.
    gap->Layers.insert(gap->Layers.begin(), nullptr);
    EXPECT_EQ(gap->GetLayerIndexForHeight(-5.0f), 1) << "the first layer there is stands for the lowest heights";
    // Setting the flag makes the next lookup sort first, giving 0, 800, null, null. The layer at
    // 800 moves from index 3 to 1, so an index kept from before a sort is no longer valid.
    gap->MinimapFlags |= UMinimapInfo::LayersUnsorted;
    EXPECT_EQ(gap->GetLayerIndexForHeight(900.0f), 1) << "sorted, the missing layers go last";
    EXPECT_EQ(gap->Layers[2], nullptr);
    UMinimapInfo* none = Layers({{0.0f, ground}});
    // A list that holds nothing but null entries answers like an empty one.
    none->Layers[0] = nullptr;
    EXPECT_EQ(none->GetLayerIndexForHeight(5.0f), -1);
}

// A level's minimap kept its layers while a collection destroyed them: the next collection crashed on them.
TEST(MinimapLayerTest, ACollectionKeepsTheLayersAndPicturesOfAMinimapThatIsKept)
{
    UTexture2D* picture = Picture(L"KeptPicture");
    UMinimapInfo* info = Layers({{0.0f, picture}, {400.0f, picture}});
    auto* holder = ConstructObject<AWorldInfo>(AWorldInfo::StaticClass());
    // The holder is the one object rooted here. The info is reached through it, the layers through
    // the info and the picture through the layers, so a link that is not reported to the collector
    // loses what hangs below it.
    holder->Minimap = info;
    holder->AddToRoot();
    UObject::CollectGarbage();
    std::vector<const UObject*> alive;
    for (FObjectIterator it; it; ++it)
        alive.push_back(*it);
    // Searches the survivors by address, so the object asked about is not read and may already be
    // destroyed.
    const auto kept = [&](const UObject* aObject) { return std::find(alive.begin(), alive.end(), aObject) != alive.end(); };
    EXPECT_TRUE(kept(info));
    EXPECT_TRUE(kept(info->Layers[0]) && kept(info->Layers[1])) << "the layers";
    EXPECT_TRUE(kept(picture)) << "their picture";
    // A survivor that still carries the unreachable mark could be mistaken for garbage later, so
    // the mark has to be gone from each object the iterator found.
    for (const UObject* object : alive)
        EXPECT_FALSE(object->HasAnyFlags(RF_Unreachable));
    // Ends the hold on the chain, so a later collection can free it.
    holder->RemoveFromRoot();
}

// The values fit a tiling of 1 / (zoom + 1) with the zoom held between 1 and 5: 0.5 counts as 1
// and gives 1/2, 10 counts as 5 and gives 1/6, and 3 gives 1/4. The minimap starts at the tiling
// of zoom 1.
TEST_F(MinimapTest, ZoomIsClampedAndSetsTheTiling)
{
    EXPECT_FLOAT_EQ(mMinimap->getTiling(), 0.5f);
    mMinimap->setZoomFactor(0.5f);
    EXPECT_FLOAT_EQ(mMinimap->getTiling(), 0.5f);
    mMinimap->setZoomFactor(10.0f);
    EXPECT_FLOAT_EQ(mMinimap->getTiling(), 1.0f / 6.0f);
    mMinimap->setZoomFactor(3.0f);
    EXPECT_FLOAT_EQ(mMinimap->getTiling(), 0.25f);
}

// At the starting zoom the map spans 10000 units, so an offset divided by 10000 is the distance
// from the centre at 0.5. Blips are limited to a circle around the player, with its edge somewhere
// between 4200 and 4300 units.
TEST_F(MinimapTest, ABlip4200AwayIsInside4300OutsideAndTheConversionsInvert)
{
    EXPECT_FALSE(mMinimap->worldToMinimap(FVector{}).has_value()) << "no player";
    EXPECT_FALSE(mMinimap->minimapToWorld(0.5f, 0.5f).has_value());
    const FVector player{1000.0f, -3000.0f, 250.0f};
    mHost.mPlayerLocation = player;
    EXPECT_TRUE(mMinimap->worldToMinimap(player + FVector{0.0f, 4200.0f, 0.0f}).has_value());
    EXPECT_FALSE(mMinimap->worldToMinimap(player + FVector{0.0f, 4300.0f, 0.0f}).has_value());
    // Neither axis alone is too far, but the distance is about 4384 units. A limit applied to X
    // and Y separately would let this blip through.
    EXPECT_FALSE(mMinimap->worldToMinimap(player + FVector{-3100.0f, 3100.0f, 0.0f}).has_value());

    const auto centre = mMinimap->worldToMinimap(player);
    ASSERT_TRUE(centre.has_value());
    EXPECT_FLOAT_EQ(centre->first, 0.5f);
    EXPECT_FLOAT_EQ(centre->second, 0.5f);
    // +Y runs right (u), +X up (v falls).
    const auto ahead = mMinimap->worldToMinimap(player + FVector{2500.0f, 2500.0f, 0.0f});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_FLOAT_EQ(ahead->first, 0.75f);
    EXPECT_FLOAT_EQ(ahead->second, 0.25f);

    const auto middle = mMinimap->minimapToWorld(0.5f, 0.5f);
    ASSERT_TRUE(middle.has_value());
    // minimapToWorld answers in BW coordinates while worldToMinimap takes Unreal ones, so the
    // expected point is converted before the comparison.
    const FVector bwPlayer = UnrealToBWPosition(player);
    EXPECT_NEAR(middle->X, bwPlayer.X, 1e-3f);
    EXPECT_NEAR(middle->Y, bwPlayer.Y, 1e-3f);
    EXPECT_NEAR(middle->Z, bwPlayer.Z, 1e-3f);
    // The right edge is 5000 units along +Y. That point is beyond the blip circle and still
    // converts, since this direction accepts the full square from 0 to 1 with its edges.
    const auto right = mMinimap->minimapToWorld(1.0f, 0.5f);
    ASSERT_TRUE(right.has_value());
    const FVector bwRight = UnrealToBWPosition(player + FVector{0.0f, 5000.0f, 0.0f});
    EXPECT_NEAR(right->X, bwRight.X, 1e-3f);
    EXPECT_NEAR(right->Z, bwRight.Z, 1e-3f);
    EXPECT_FALSE(mMinimap->minimapToWorld(1.01f, 0.5f).has_value());
    EXPECT_FALSE(mMinimap->minimapToWorld(0.5f, -0.01f).has_value());
}

// Walks one minimap through its life: no target yet, first draw, unchanged block, next block. The
// later checks build on the earlier state, so the order of the steps matters.
TEST_F(MinimapTest, TheTilesOfTheBlockAreDrawnOnceAndTheMaterialsGetThePan)
{
    UTexture2D* low = Picture(L"Low");
    UTexture2D* high = Picture(L"High");
    ULevelStreaming* home = LevelAt(0, -1);
    ULevelStreaming* bare = LevelAt(-1, 0);
    ULevelStreaming* duplicate = LevelAt(0, -1);
    mHost.mLevels = {home, bare, duplicate};
    mHost.mInfos[home] = Layers({{0.0f, low}, {400.0f, high}});
    // Has a picture of its own at height 0, so if this level replaced the first one of cell (0,
    // -1), the first tile would show it.
    mHost.mInfos[duplicate] = Layers({{0.0f, high}});
    mHost.mInfos[bare] = Layers({});
    mHost.mPlayerLocation = FVector{5000.0f, 2000.0f, 100.0f};
    mHost.mCeiling = 300.0f;
    auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    mMinimap->registerMaterial(material);

    // Calling updateMap before rebuildLevels is allowed and leaves the list of drawn tiles empty.
    mMinimap->updateMap();
    EXPECT_TRUE(mMinimap->getDrawnTiles().empty()) << "no render target before a world load";
    mMinimap->rebuildLevels();
    ASSERT_NE(mMinimap->getRenderTarget(), nullptr);
    EXPECT_EQ(mMinimap->getRenderTarget()->GetSizeX(), 512);
    EXPECT_EQ(mMinimap->getRenderTarget()->GetSizeY(), 512);
    EXPECT_EQ(mMinimap->getLevels().size(), 2u) << "the first level of a cell stays";
    EXPECT_FLOAT_EQ(mMinimap->getHeight(), 300.0f) << "the trace on world load";
    EXPECT_FLOAT_EQ(mHost.mTraceTop, 262144.0f);

    // Take empties the recording. Flushing first brings in commands still queued for the rendering
    // thread, so the next Take holds just what the following updateMap draws.
    FlushRenderingCommands();
    GetRecordingCanvasBackEnd().Take();
    mMinimap->updateMap();
    // Block cells x -1 .. 0 by y -1 .. 0, in drawing order.
    EXPECT_EQ(drawnCells(), (std::vector<Cell>{{0, -1}, {-1, -1}, {0, 0}, {-1, 0}}));
    // At height 300 the layer at 400 is not below it, so the one at 0 is chosen. A cell without a
    // level and a level without layers both get the host's missing picture, so no tile is left
    // undrawn.
    EXPECT_EQ(mMinimap->getDrawnTiles()[0].second, low) << "the layer for height 300";
    EXPECT_EQ(mMinimap->getDrawnTiles()[1].second, mHost.mMissing) << "no level";
    EXPECT_EQ(mMinimap->getDrawnTiles()[3].second, mHost.mMissing) << "a level without layers";
    EXPECT_NE(low->TextureFlags & 0x80u, 0u);
    FlushRenderingCommands();
    std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    std::size_t tiles = 0;
    bool clearedBlack = false;
    for (const FRecordedDraw& draw : draws)
    {
        // A tile is two triangles, six vertices. Counting vertices gives four tiles however the
        // canvas groups them into batches.
        tiles += draw.Kind == FRecordedDraw::Batch ? draw.VertexCount / 6 : 0;
        if (draw.Kind == FRecordedDraw::Clear && draw.ClearColor.A == 1.0f && draw.ClearColor.R == 0.0f)
            clearedBlack = true;
    }
    EXPECT_EQ(tiles, 4u);
    EXPECT_TRUE(clearedBlack);

    UTexture* map = nullptr;
    EXPECT_TRUE(material->GetOwnTextureParameterValue(FName(L"Map"), map));
    EXPECT_EQ(map, mMinimap->getRenderTarget());
    float tiling = 0.0f, panX = 0.0f, panY = 0.0f;
    ASSERT_TRUE(material->GetScalarParameterValue(FName(L"Tiling"), tiling));
    ASSERT_TRUE(material->GetScalarParameterValue(FName(L"PanX"), panX));
    ASSERT_TRUE(material->GetScalarParameterValue(FName(L"PanY"), panY));
    EXPECT_FLOAT_EQ(tiling, 0.5f);
    // The axes swap, because world Y runs right and world X runs up. PanX uses the block's Y
    // fraction: (-0.8 - 0.5) * 0.5 = -0.65. PanY uses the X fraction turned around: (1 - 0.5 -
    // 0.5) * 0.5 = 0.
    EXPECT_NEAR(panX, (-0.8f - 0.5f) * 0.5f, 1e-5f);
    EXPECT_NEAR(panY, (1.0f - 0.5f - 0.5f) * 0.5f, 1e-5f);

    // The same block draws nothing again; another one redraws.
    mMinimap->updateMap();
    FlushRenderingCommands();
    EXPECT_TRUE(GetRecordingCanvasBackEnd().Take().empty());
    // One unit along X takes the fraction past 0.5, so the block's X goes from 0 to 1. Cells 0 and
    // 1 are drawn, and the row with the larger X comes first.
    mHost.mPlayerLocation = FVector{5001.0f, 2000.0f, 100.0f};
    mMinimap->updateMap();
    EXPECT_EQ(drawnCells(), (std::vector<Cell>{{1, -1}, {0, -1}, {1, 0}, {0, 0}}));

    // Registered twice, removed once: every entry goes.
    mMinimap->registerMaterial(material);
    mMinimap->unregisterMaterial(material);
    EXPECT_TRUE(mMinimap->getMaterials().empty());
}

// Frame time adds up until the interval is reached: after 0.4 and 0.8 s nothing is traced, and the
// third frame brings it to 1.2 s. rebuildLevels is not called here, because it traces by itself
// and would upset the count.
TEST_F(MinimapTest, TheHeightIsTracedOnceAnIntervalAndPicksTheLayer)
{
    mHost.mPlayerLocation = FVector{0.0f, 0.0f, 50.0f};
    mHost.mCeiling = 500.0f;
    mHost.mFrameSeconds = 0.4f;
    const Event_Sys_FrameStart frame;
    for (int i = 0; i < 2; ++i)
        ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(mHost.mTraces, 0);
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(mHost.mTraces, 1) << "1.2 s passed";
    EXPECT_FLOAT_EQ(mMinimap->getHeight(), 500.0f);
    EXPECT_FLOAT_EQ(mHost.mTraceStart.Z, 50.0f);
    // A trace that hits nothing stores the top of the trace as the height, which lies above the
    // layers' heights and so selects the highest one.
    mHost.mCeiling.reset();
    for (int i = 0; i < 3; ++i)
        ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(mHost.mTraces, 2);
    EXPECT_FLOAT_EQ(mMinimap->getHeight(), 262144.0f) << "open sky";

    // Without a player there is no point to trace from, so the last height stays and the ceiling
    // of 10 is not taken up.
    mHost.mPlayerLocation.reset();
    mHost.mCeiling = 10.0f;
    mMinimap->updateHeight();
    EXPECT_FLOAT_EQ(mMinimap->getHeight(), 262144.0f) << "no player";
}

// Walking under a roof kept the open sky's pictures until the player left the block.
TEST_F(MinimapTest, AHeightThatPicksAnotherLayerRedrawsTheBlockAndOneThatDoesNotDrawsNothing)
{
    UTexture2D* floor = Picture(L"HutFloor");
    UTexture2D* sky = Picture(L"OpenSky");
    ULevelStreaming* level = LevelAt(0, 0);
    mHost.mLevels = {level};
    // The ceiling starts empty, so the height is 262144 and the layer at 1000 is chosen. A roof at
    // 400 is not above 1000, which leaves the layer at 0.
    mHost.mInfos[level] = Layers({{0.0f, floor}, {1000.0f, sky}});
    mHost.mPlayerLocation = FVector{5000.0f, 7000.0f, 100.0f};
    mMinimap->rebuildLevels();
    mMinimap->updateMap();
    ASSERT_EQ(drawnCells().size(), 4u);
    ASSERT_EQ(drawnCells()[0], (Cell{0, 0}));
    EXPECT_EQ(mMinimap->getDrawnTiles()[0].second, sky) << "open sky";
    FlushRenderingCommands();
    GetRecordingCanvasBackEnd().Take();

    // The height has to be updated first, because updateMap picks the layers by the stored height.
    // The recording is emptied on each call, so the answer covers this one update.
    const auto redrawn = [this] {
        mMinimap->updateHeight();
        mMinimap->updateMap();
        FlushRenderingCommands();
        return !GetRecordingCanvasBackEnd().Take().empty();
    };
    mHost.mCeiling = 400.0f;
    EXPECT_TRUE(redrawn()) << "under a roof, same block";
    EXPECT_EQ(mMinimap->getDrawnTiles()[0].second, floor);
    // The height does change, from 400 to 300, but it still selects the layer at 0. A redraw
    // depends on the chosen layer and not on the height itself.
    mHost.mCeiling = 300.0f;
    EXPECT_FALSE(redrawn()) << "a lower roof: the same layer";
    mHost.mCeiling.reset();
    EXPECT_TRUE(redrawn()) << "out under the sky again";
    EXPECT_EQ(mMinimap->getDrawnTiles()[0].second, sky);
    EXPECT_EQ(mMinimap->getCurrentCellX(), 0);
    EXPECT_EQ(mMinimap->getCurrentCellY(), 0);
}

// An unload drops the render target and the levels but leaves registered materials with the values
// they had. updateMap has to cope with that state until the next rebuildLevels.
TEST_F(MinimapTest, AfterAMapUnloadNothingIsDrawnAndTheMaterialsKeepTheirLastParameters)
{
    mHost.mLevels = {LevelAt(0, 0)};
    mHost.mPlayerLocation = FVector{5000.0f, 2000.0f, 0.0f};
    auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    mMinimap->registerMaterial(material);
    mMinimap->rebuildLevels();
    mMinimap->updateMap();
    float panX = 0.0f;
    ASSERT_TRUE(material->GetScalarParameterValue(FName(L"PanX"), panX));

    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    EXPECT_EQ(mMinimap->getRenderTarget(), nullptr);
    EXPECT_TRUE(mMinimap->getLevels().empty());
    // This position belongs to block X 2 (25000 / 10000 = 2.5, and 0.5 does not round up), so a
    // current cell that stays 0 shows that updateMap stopped early.
    mHost.mPlayerLocation = FVector{25000.0f, 2000.0f, 0.0f};
    mMinimap->updateMap();
    EXPECT_EQ(mMinimap->getCurrentCellX(), 0) << "no redraw without a target";
    float after = 1.0f;
    ASSERT_TRUE(material->GetScalarParameterValue(FName(L"PanX"), after));
    EXPECT_FLOAT_EQ(after, panX);

    // The next world load draws every tile again.
    mMinimap->rebuildLevels();
    // The rebuild resets the current cell to a value that stands for no block. Otherwise a player
    // who returned to the same block would see an unchanged cell, and the new target would stay
    // empty.
    EXPECT_EQ(mMinimap->getCurrentCellX(), Minimap::NoCell);
    mMinimap->updateMap();
    EXPECT_EQ(mMinimap->getCurrentCellX(), 2);
}

// The sample map: each cell its terrain covers has a level listing two
// pictures, under a roof (from 0) and under the open sky (from 1000); the
// cell that the sky's and the cover's levels also claim is still the pictures'.
TEST(MinimapSampleMapTest, TheSampleTerrainsCellsHaveTwoLayersOfPictures)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    UWorld* world = ConstructObject<UWorld>();
    // Rooted so that a collection during the test cannot take the world, which nothing else here
    // holds.
    world->AddToRoot();
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/Sample", error)) << error;
    // GWorld is shared by the whole program, so the old value is kept and put back at the end. The
    // inner block destroys the minimap while GWorld still points at the sample world.
    UWorld* const previous = GWorld;
    GWorld = world;
    {
        Minimap minimap;
        minimap.rebuildLevels();
        EXPECT_EQ(minimap.getLevels().size(), 16u) << "cells -2 ... 1 on both axes";
        for (std::int32_t x = -2; x <= 1; ++x)
        {
            for (std::int32_t y = -2; y <= 1; ++y)
            {
                const auto found = minimap.getLevels().find({x, y});
                ASSERT_NE(found, minimap.getLevels().end()) << x << ", " << y;
                UMinimapInfo* info = MinimapHost::Program().minimapInfoOf(*found->second);
                ASSERT_NE(info, nullptr) << x << ", " << y;
                ASSERT_EQ(info->Layers.size(), 2u);
                EXPECT_EQ(info->Layers[0]->Height, 0.0f);
                EXPECT_EQ(info->Layers[1]->Height, 1000.0f);
                ASSERT_NE(info->Layers[0]->Texture, nullptr);
                ASSERT_NE(info->Layers[1]->Texture, nullptr);
                EXPECT_EQ(info->Layers[1]->Texture->GetSizeX(), 128);
                // Open sky gives the top height, which is above 1000 and selects the second layer.
                // A roof at 300 is above 0 but not above 1000 and selects the first.
                EXPECT_EQ(info->GetLayerIndexForHeight(Minimap::TopHeight), 1) << "nothing above: open sky";
                EXPECT_EQ(info->GetLayerIndexForHeight(300.0f), 0) << "a roof just above";
            }
        }
    }
    // The layer by height: in a hut its roof is close above, on the plain nothing is.
    const std::optional<float> inHut =
        MinimapHost::Program().traceUp(FVector{1800.0f, -1400.0f, 100.0f}, Minimap::TopHeight);
    // The hit is returned as a height, and one below 1000 selects the layer under a roof. Over the
    // open plain the trace reports no hit at all.
    ASSERT_TRUE(inHut.has_value());
    EXPECT_LT(*inHut, 1000.0f);
    EXPECT_FALSE(MinimapHost::Program().traceUp(FVector{500.0f, 500.0f, 100.0f}, Minimap::TopHeight).has_value());
    GWorld = previous;
    world->RemoveFromRoot();
    FObjectPath::SetContentRoot({});
}

// The world infos' minimap descriptions were reported past the collector's mark: the first collection freed them while held, the next followed them.
TEST(MinimapSampleMapTest, TheMinimapDescriptionsOfTheLevelsOutliveCollections)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/Sample", error)) << error;
    for (ULevelStreaming* level : world->StreamingLevels)
        MinimapHost::Program().minimapInfoOf(*level);
    // The layers with pictures inside this world (earlier tests' worlds may stand).
    const auto layers = [world] {
        int count = 0;
        for (TObjectIterator<UMinimapLayer> it; it; ++it)
        {
            // Climbs the chain of owners until it meets this world or runs out. A layer that
            // belongs to another world ends at null and is not counted.
            const UObject* outer = it->GetOuter();
            while (outer != nullptr && outer != world)
                outer = outer->GetOuter();
            count += outer != nullptr && it->Texture != nullptr ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(layers(), 32) << "16 cells of two pictures";
    EXPECT_EQ(BadReferences(), "");
    UObject::CollectGarbage();
    UObject::CollectGarbage();
    EXPECT_EQ(layers(), 32);
    // The world has to be taken off the root before the collection, or it would go on holding the
    // layers and the count would stay at 32.
    world->CleanupWorld();
    world->RemoveFromRoot();
    UObject::CollectGarbage();
    EXPECT_EQ(layers(), 0) << "an unloaded map's descriptions go with it";
    FObjectPath::SetContentRoot({});
}

// Both keys have to be present and valid inside the parentheses. An empty texture, a missing
// height, a height that is not a number and a bare path are refused, while a negative height such
// as -200 is fine.
TEST(MinimapSampleMapTest, AMapFilesMinimapLayerNeedsATextureAndAHeight)
{
    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    ULevel* level = ULevel::GetPersistentLevel(world);
    struct Case
    {
        const char* mValue;
        bool mAccepted;
    };
    for (const Case& c : {Case{"(Texture=Maps.Sample.Picture,Height=-200)", true}, Case{"(Texture=,Height=0)", false},
                          Case{"(Texture=Maps.Sample.Picture)", false}, Case{"(Texture=A.B,Height=high)", false},
                          Case{"Maps.Sample.Picture", false}})
    {
        FMapData data;
        std::string error;
        const std::string text =
            std::string("ARVMap 1\nBegin Actor Class=Engine.WorldInfo Name=WorldInfo\n  MinimapLayer=") + c.mValue +
            "\nEnd Actor\n";
        // Parsing succeeds for the bad values too, since the text is well formed. The value of
        // MinimapLayer is judged later, when SpawnMapActors applies it to the world info.
        ASSERT_TRUE(ParseMapText(text, "Test.umap", data, error)) << error;
        // The cases share one level, so entries of an earlier case are removed first. The count of
        // one below then belongs to the current case.
        level->GetWorldInfo()->MinimapLayers.clear();
        EXPECT_EQ(SpawnMapActors(*level, data, FVector(), "Test.umap", error), c.mAccepted) << c.mValue;
        if (c.mAccepted)
        {
            ASSERT_EQ(level->GetWorldInfo()->MinimapLayers.size(), 1u);
            EXPECT_EQ(level->GetWorldInfo()->MinimapLayers[0].TexturePath, L"Maps.Sample.Picture");
            EXPECT_EQ(level->GetWorldInfo()->MinimapLayers[0].Height, -200.0f);
        }
        else
            EXPECT_NE(error.find("MinimapLayer"), std::string::npos) << error;
    }
    world->RemoveFromRoot();
}
