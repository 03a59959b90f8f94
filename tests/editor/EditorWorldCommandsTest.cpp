/*
 * Runs editor commands on small levels and checks their effect on actors, files, settings and
 * notices. Tests reach the code through Exec, Run or a direct call and read the result back from
 * the world, the scratch folder or the selection; the settings-page test needs no engine and works
 * on plain flags and limits. Terrains are placed so that their edges meet exactly, since welding
 * and thumbnails work on the shared samples.
 */
#include "EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "platform/engine/UnActorFactory.h"
#include "editor/EditorShell.h"
#include "editor/LevelThumbnails.h"
#include "editor/RandomActorSettings.h"
#include "platform/engine/UnBMP.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"

#include <algorithm>

namespace
{
    using EditorWorldCommandsTest = EditorTest::EditorFixture;

    // A terrain of 3 x 3 samples, 100 units a cell, at aAt, every sample aHeight.
    ATerrain* Terrain(ULevel& aLevel, const FVector& aAt, std::uint16_t aHeight)
    {
        auto* terrain = aLevel.SpawnActor<ATerrain>(NAME_None, aAt);
        terrain->DrawScale3D = FVector(100, 100, 1);
        // 3 x 3 samples make 2 cells a side, so the terrain is 2 x 100 = 200 units wide. A second
        // one placed 200 units further along X has its first column where this one has its last.
        EXPECT_TRUE(terrain->SetHeights(3, 3, std::vector<std::uint16_t>(9, aHeight)));
        return terrain;
    }
}

TEST_F(EditorWorldCommandsTest, MapWeldGivesMeetingTerrainsTheirNeighboursEdge)
{
    ATerrain* west = Terrain(*mLevel, FVector(0, 0, 0), 100);
    ATerrain* east = Terrain(*mLevel, FVector(200, 0, 0), 500);
    ATerrain* apart = Terrain(*mLevel, FVector(5000, 0, 0), 900);
    // One sample of the edge differs, so the weld has to copy sample by sample: y = 1 gives 300, y
    // = 0 and y = 2 give 500.
    east->SetHeight(0, 1, 300);
    const std::uint64_t apartRevision = apart->HeightsRevision;

    FEditorLogDevice log;
    ASSERT_EQ(mEditor->Exec(L"map weld", log), EExecResult::Done);
    // West, first in the world's order, takes east's edge; east then finds it equal.
    for (std::int32_t y = 0; y < 3; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(west->GetHeight(2, y), y == 1 ? 300 : 500);
        EXPECT_EQ(east->GetHeight(0, y), y == 1 ? 300 : 500);
        EXPECT_EQ(west->GetHeight(1, y), 100) << "only the shared edge";
    }
    EXPECT_TRUE(west->HeightsEdited());
    EXPECT_EQ(apart->HeightsRevision, apartRevision);
    // The Tools menu's entry runs the same command.
    west->SetHeight(2, 0, 1);
    west->UpdatePatches(1, 0, 2, 1);
    ASSERT_TRUE(Run(IDM_WELD_ALL_TERRAIN));
    // The 1 gives way to the 500 that east holds at the same point.
    EXPECT_EQ(west->GetHeight(2, 0), 500);
}

TEST_F(EditorWorldCommandsTest, AThumbnailOfTwoTerrainsIsOneGreyBitmapReadBack)
{
    WriteFile("Maps/Pair.umap", "ARVMap 1\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Pair", error)) << error;
    // The load changed the world's level, so the pointer taken in SetUp is no longer the one to
    // spawn into.
    mLevel = GWorld->GetPersistentLevel();
    ATerrain* west = Terrain(*mLevel, FVector(0, 0, 0), 1000);
    ATerrain* east = Terrain(*mLevel, FVector(200, 0, 0), 2000);
    west->SetHeight(0, 2, 7);
    east->SetHeight(2, 0, 9);

    ASSERT_TRUE(Run(IDM_BUILD_THUMBNAILS));
    std::string bytes;
    ASSERT_TRUE(appReadFileBytes((mScratch / "Maps" / "Pair_th.bmp").string(), 1 << 20, bytes, error)) << error;
    FImageGray16 image;
    ASSERT_TRUE(appDecodeBMPGray16(bytes, image, error)) << error;
    // Two terrains of 3 columns share one of them: 3 + 3 - 1 = 5 columns, and still 3 rows.
    ASSERT_EQ(image.SizeX, 5);
    ASSERT_EQ(image.SizeY, 3);
    // Samples run row by row: (4, 0) is index 4 and (0, 2) is index 2 * 5 + 0 = 10.
    const auto at = [&image](int aX, int aY) { return image.Samples[static_cast<std::size_t>(aY * image.SizeX + aX)]; };
    // The odd heights sit in opposite corners, so a flipped or mirrored picture would fail. East's
    // own (2, 0) lands at column 2 + 2 = 4.
    EXPECT_EQ(at(0, 2), 7);
    EXPECT_EQ(at(1, 1), 1000);
    EXPECT_EQ(at(4, 0), 9);
    EXPECT_EQ(at(3, 1), 2000);
    EXPECT_EQ(at(2, 1), 2000) << "the shared edge is the later terrain's";

    // A level without terrains gets no thumbnail.
    WriteFile("Maps/Empty.umap", "ARVMap 1\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Empty", error)) << error;
    // With nothing to draw the command still reports that it ran; the absent file is what tells
    // the cases apart.
    ASSERT_TRUE(Run(IDM_BUILD_THUMBNAILS));
    EXPECT_FALSE(std::filesystem::exists(mScratch / "Maps" / "Empty_th.bmp"));
}

TEST_F(EditorWorldCommandsTest, HideAndUnhideChangeOnlyTheLevelsThatDiffer)
{
    WriteFile("Maps/Main.umap", "ARVMap 1\nBegin StreamingLevel\n  Package=Maps/Part\n  ShouldBeVisibleInEditor=False\n"
                                "End StreamingLevel\n");
    WriteFile("Maps/Part.umap", "ARVMap 1\n");
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Main", error)) << error;
    ASSERT_EQ(GWorld->StreamingLevels.size(), 1u);
    // The count is of levels changed, not of levels visited. Part starts hidden, so hiding changes
    // just the persistent level; then both are hidden, and showing them changes 2.
    EXPECT_EQ(SetAllLevelsVisible(*GWorld, false), 1u) << "the hidden part stays as it is";
    EXPECT_TRUE(GWorld->GetPersistentLevel()->bHiddenInEditor);
    EXPECT_EQ(SetAllLevelsVisible(*GWorld, true), 2u);
    EXPECT_TRUE(GWorld->StreamingLevels.front()->bShouldBeVisibleInEditor);
}

// Filling turns the stored limits into text, and storing parses the text back. Flags and limits
// are carried from case to case, so the later checks start from what the last accepted case left
// behind.
TEST(RandomActorSettings, ThePageShowsAndStoresTheLimitsWithinTheirRanges)
{
    FRandomPlacementLimits limits;
    std::uint32_t flags = 0;
    FRandomActorSettingsPage page = FillRandomActorSettingsPage(flags, limits);
    EXPECT_EQ(page.ScaleMin[1], L"1.0") << "unset limits show 1.0";
    EXPECT_EQ(page.RotationMax[2], L"0.00");
    EXPECT_FALSE(page.bUniformScale);

    struct Case
    {
        const char* what;
        const wchar_t* rotationMin;
        bool uniform;
        const wchar_t* scaleMin;
        const wchar_t* scaleMax;
        bool stored;
    };
    const Case cases[] = {
        {"the whole range", L"-360", true, L"0.1", L"20", true},
        {"below -360", L"-360.01", true, L"1", L"2", false},
        {"scale below 0.1", L"0", true, L"0.09", L"2", false},
        {"scale above 20", L"0", true, L"1", L"20.5", false},
        {"minimum above maximum", L"0", true, L"2", L"1", false},
        {"text reads as 0", L"0", true, L"abc", L"2", false},
        {"per axis", L"0", false, L"0.5", L"3", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        page = FillRandomActorSettingsPage(flags, limits);
        // The same texts go into each axis and into the uniform fields, so the limits under test
        // are the same whichever set bUniformScale selects.
        for (int axis = 0; axis < 3; ++axis)
        {
            page.RotationMin[axis] = c.rotationMin;
            page.RotationMax[axis] = L"360";
            page.ScaleMin[axis] = c.scaleMin;
            page.ScaleMax[axis] = c.scaleMax;
        }
        page.bUniformScale = c.uniform;
        page.UniformScaleMin = c.scaleMin;
        page.UniformScaleMax = c.scaleMax;
        EXPECT_EQ(StoreRandomActorSettingsPage(page, flags, limits), c.stored);
    }

    // A Y minimum of 0.05 alone is refused; the rotations of the same run stay stored.
    page = FillRandomActorSettingsPage(flags, limits);
    page.bUniformScale = false;
    page.RotationMin[0] = L"90";
    page.RotationMax[0] = L"90";
    page.ScaleMin[1] = L"0.05";
    EXPECT_FALSE(StoreRandomActorSettingsPage(page, flags, limits));
    // 90 degrees is stored as about 1.5707952 radians, a little under half of pi (1.5707963), and
    // the page still shows it as 90.00.
    EXPECT_NEAR(limits.Rotation[0].Min, 1.5707952f, 1e-6f);
    EXPECT_EQ(FillRandomActorSettingsPage(flags, limits).RotationMin[0], L"90.00");
    EXPECT_EQ(flags & EDITORFLAG_UniformScale, 0u);
    // The 0.5 was stored by the "per axis" case, the last one accepted in the loop.
    EXPECT_EQ(limits.Scale[1].Min, 0.5f) << "the scale limits stay as they were";

    // Stored limits of 0.05 or less show 1.0 in every scale field.
    limits.Scale[0] = {0.05f, 4.0f};
    flags |= EDITORFLAG_UniformScale;
    page = FillRandomActorSettingsPage(flags, limits);
    EXPECT_EQ(page.UniformScaleMin, L"1.0");
    // The maximum stored for X is 4.0, yet it shows 1.0 as well, because the minimum of 0.05 is
    // enough to reset the fields.
    EXPECT_EQ(page.UniformScaleMax, L"1.0");
}

TEST_F(EditorWorldCommandsTest, AnActorPlacedAtTheClickTakesTheRandomLimitsTheToolsSwitchOn)
{
    std::int32_t id = 0;
    // The command id is the first placement id plus the factory's index, so the factory is looked
    // up by its menu name. The loop ends at the first index that gives a null factory; with no
    // match id stays 0 and the test stops below.
    for (std::size_t index = 0; UActorFactory* factory = MakePlacementFactory(index); ++index)
        if (factory->GetMenuName() == L"Add Spawn Point")
            id = IDM_PLACE_ACTOR_FIRST + static_cast<std::int32_t>(index);
    ASSERT_NE(id, 0);

    mEditor->SetFlag(EDITORFLAG_RandomRotation | EDITORFLAG_RandomScale | EDITORFLAG_UniformScale, true);
    // Yaw from the Z limits, a quarter turn; one scale for all axes from X's.
    mEditor->RandomLimits.Rotation[2] = {1.5707952f, 1.5707952f};
    // Equal minimum and maximum leave the random draw a single value, which makes exact
    // expectations possible.
    mEditor->RandomLimits.Scale[0] = {2.0f, 2.0f};
    ASSERT_TRUE(Run(id, FVector(100, 200, 300)));
    const std::vector<AActor*> placed = Selection().GetSelectedOf<AActor>();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front()->Location, FVector(100, 200, 300));
    // With 65536 units to a full turn a quarter is 16384. The radians used are just under it, so a
    // truncated result is 16383; the tolerance of 2 covers the rounding.
    EXPECT_NEAR(static_cast<float>(placed.front()->Rotation.Yaw), 16383.0f, 2.0f);
    EXPECT_EQ(placed.front()->Rotation.Pitch, 0);
    EXPECT_EQ(placed.front()->DrawScale3D, FVector(2, 2, 2));

    FString error;
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), error));
    // Undo marks the actor as pending kill and does not free it at once, so the pointer can still
    // be read.
    EXPECT_TRUE(placed.front()->IsPendingKill()) << "placing is one step of undo";
}

namespace
{
    // Every notification the engine sends, in order.
    struct FNoticeLog : FCallbackEventDevice
    {
        FNoticeLog()
        {
            for (int type = 0; type < CALLBACK_EventCount; ++type)
                GCallbackEvent->Register(static_cast<ECallbackEventType>(type), this);
        }
        // The log is a local of the test; without this the global dispatcher would keep a pointer
        // to it after it is gone.
        ~FNoticeLog() override
        {
            for (int type = 0; type < CALLBACK_EventCount; ++type)
                GCallbackEvent->Unregister(static_cast<ECallbackEventType>(type), this);
        }
        void Send(ECallbackEventType aType) override { Sent.push_back(aType); }
        // Drops the object, so both forms of a notice leave the same kind of entry.
        void Send(ECallbackEventType aType, UObject*) override { Sent.push_back(aType); }
        std::vector<ECallbackEventType> Sent;
    };
}

TEST_F(EditorWorldCommandsTest, SignalWorldDirtySendsTheWorldChangeNoticeOnceAndNothingElse)
{
    auto* rock = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(1, 2, 3));
    // Created after the actor, so the notices of the spawn are not in the log.
    FNoticeLog log;
    ASSERT_TRUE(Run(IDM_SIGNAL_WORLD_DIRTY));
    EXPECT_EQ(log.Sent, (std::vector<ECallbackEventType>{CALLBACK_MapChange}));
    EXPECT_EQ(rock->Location, FVector(1, 2, 3));
    EXPECT_FALSE(mEditor->Trans.CanUndo());
}
