// What a frame's draw list costs the rendering thread: the list sorted by
// shader kind and texture, a portrait's list holding only what it frames
// and drawn at its rate, a body's parts of one material as one range, and
// the terrain's bounds following its grid.
#include "WorldTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnSkeletalMeshLOD.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    // A line and a sprite from every component of the kind: the overlays a
    // portrait leaves out.
    class UOverlayComponent : public UPrimitiveComponent
    {
        // Gives the class the StaticClass() by which the portrait test constructs it.
        DECLARE_CLASS(UOverlayComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Tests)
        void GetDynamicLines(std::vector<FWorldLine>& aLines) const override
        {
            // One line for each component, and one sprite below: two pawns with a component each
            // account for the two lines and two sprites that the portrait test counts in the
            // world's list.
            aLines.push_back({FVector(0, 0, 0), FVector(0, 0, 100), FLinearColor{}});
        }
        void GetDynamicSprites(const FSceneView&, std::vector<FWorldSprite>& aSprites) const override
        {
            aSprites.push_back({FVector(0, 0, 100), 16.0f, 0.0f, nullptr, FLinearColor{}});
        }
    };

    // Adds one section to the list and returns a record that points to it; the caller still has to
    // put the record into Records. As each call appends, FirstSection doubles as a serial number
    // (0 for the first call on an empty list, 1 for the next), by which the tests know a record
    // again after the sort. One bone makes a record skinned, none makes it static.
    FWorldDrawRecord Record(FWorldDrawList& aList, FTextureResource* aTexture, bool aSkinned)
    {
        FWorldDrawRecord record;
        record.FirstSection = static_cast<std::uint32_t>(aList.Sections.size());
        record.NumBones = aSkinned ? 1 : 0;
        aList.Sections.push_back({aTexture, FLinearColor{}});
        return record;
    }
}

TEST(WorldDrawList, RecordsSortByShaderKindThenTextureOrDepthAndSpritesByTextureKeepingTheirOrder)
{
    FTextureResource first;
    FTextureResource second;
    FWorldDrawList list;
    // Static meshes before skinned ones; equal textures meet, in the order
    // added; skinned ones nearest first along the view (this one looks
    // along +X).
    list.ViewMatrix = FMatrix{{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    // A braced list is evaluated from left to right, so the seven calls add sections 0 to 6 and
    // each record's FirstSection equals its index here, until the sort moves the records.
    list.Records = {Record(list, &second, true), Record(list, &first, false), Record(list, &second, false),
                    Record(list, &first, false), Record(list, &first, true), Record(list, &second, true),
                    Record(list, &first, true)};
    // One depth for each record. The view's depth axis is world X, so the X translation M[3][0] is
    // the depth itself. The static records 1, 2 and 3 keep 0. Among the skinned ones, 6 lies
    // behind the view at -50, and 0 and 5 tie at 300 to show what happens with equal depths.
    const float depths[] = {300.0f, 0.0f, 0.0f, 0.0f, 100.0f, 300.0f, -50.0f};
    for (std::size_t index = 0; index < list.Records.size(); ++index)
        list.Records[index].LocalToWorld.M[3][0] = depths[index];
    // Noted before the sort, because afterwards an index means another record. By depth: 6 (-50),
    // 4 (100), then 0 and 5 (both 300), with 0 first because it was added first.
    const std::uint32_t skinnedOrder[] = {list.Records[6].FirstSection, list.Records[4].FirstSection,
                                          list.Records[0].FirstSection, list.Records[5].FirstSection};
    const std::uint32_t staticFirstA = list.Records[1].FirstSection;
    const std::uint32_t staticFirstB = list.Records[3].FirstSection;
    // A null with a type: a bare nullptr among the pointers in the loop's braced list would keep
    // the compiler from deducing the element type.
    FTextureResource* const none = nullptr;
    for (FTextureResource* texture : {&second, none, &first, none, &second})
        list.Sprites.push_back({FVector(), 1.0f, 0.0f, texture, FLinearColor{}});
    SortWorldDrawList(list);

    // A record has its texture through its section, so this lookup also relies on the sort leaving
    // Sections in place and moving only the records.
    const auto textureOf = [&list](const FWorldDrawRecord& aRecord) { return list.Sections[aRecord.FirstSection].Texture; };
    ASSERT_EQ(list.Records.size(), 7u);
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(list.Records[index].NumBones, 0u) << index;
    for (std::size_t index = 0; index < 4; ++index)
        EXPECT_EQ(list.Records[3 + index].FirstSection, skinnedOrder[index])
            << "skinned " << index << ": nearest first, equal depths in the order added";
    // The two static records of the first texture side by side, in the order added.
    const auto firstStatic = std::find_if(list.Records.begin(), list.Records.begin() + 3,
                                          [&](const FWorldDrawRecord& aRecord) { return textureOf(aRecord) == &first; });
    // The static records have the textures first, second, first. Once equal ones meet, the pair
    // starts at 0 or 1, so a start below 2 also keeps firstStatic[1] within the three static
    // records.
    ASSERT_LT(firstStatic - list.Records.begin(), 2);
    EXPECT_EQ(firstStatic[0].FirstSection, staticFirstA);
    EXPECT_EQ(firstStatic[1].FirstSection, staticFirstB);

    // Untextured sprites first; the sprites themselves stay where they were.
    ASSERT_EQ(list.SpriteOrder.size(), 5u);
    EXPECT_EQ(list.SpriteOrder[0], 1u);
    EXPECT_EQ(list.SpriteOrder[1], 3u);
    // Sprites 0 and 4 have the second texture, sprite 2 the first. Which texture leads is left
    // open, so 0, 4, 2 and 2, 0, 4 both pass, while 0, 2, 4 would split a texture and fail.
    const bool secondFirst = list.SpriteOrder[2] == 0u;
    const std::vector<std::uint32_t> textured(list.SpriteOrder.begin() + 2, list.SpriteOrder.end());
    EXPECT_EQ(textured, secondFirst ? std::vector<std::uint32_t>({0, 4, 2}) : std::vector<std::uint32_t>({2, 0, 4}));
    EXPECT_EQ(list.Sprites[0].Texture, &second);
}

TEST(WorldDrawList, RecordsOfOneMeshMeetSoThatTheyDrawAsOneSkinnedOnesNearestFirst)
{
    const auto bodyA = std::make_shared<FMeshRenderData>();
    const auto bodyB = std::make_shared<FMeshRenderData>();
    FWorldDrawList list;
    // Depth is world X again: the third column of this matrix picks X out of a position, so a body
    // moved to X = 400 is 400 deep.
    list.ViewMatrix = FMatrix{{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    // Interleaved by depth: A 400, B 100, A 200, B 300, A 0.
    const std::pair<std::shared_ptr<FMeshRenderData>, float> bodies[] = {
        {bodyA, 400.0f}, {bodyB, 100.0f}, {bodyA, 200.0f}, {bodyB, 300.0f}, {bodyA, 0.0f}};
    for (const auto& [mesh, depth] : bodies)
    {
        // No texture on any of them, so the mesh and the depth are all that tells these records
        // apart.
        FWorldDrawRecord record = Record(list, nullptr, true);
        record.Mesh = mesh;
        record.LocalToWorld.M[3][0] = depth;
        list.Records.push_back(record);
    }
    SortWorldDrawList(list);
    ASSERT_EQ(list.Records.size(), 5u);
    const bool aFirst = list.Records[0].Mesh == bodyA;
    // The order of the two meshes is left open, but a mesh's records must stay together and rise
    // in depth. Sorting by depth alone would give A 0, B 100, A 200, B 300, A 400 and change the
    // mesh at every record.
    const std::vector<std::pair<const FMeshRenderData*, float>> expected =
        aFirst ? std::vector<std::pair<const FMeshRenderData*, float>>{{bodyA.get(), 0.0f}, {bodyA.get(), 200.0f},
                                                                       {bodyA.get(), 400.0f}, {bodyB.get(), 100.0f},
                                                                       {bodyB.get(), 300.0f}}
               : std::vector<std::pair<const FMeshRenderData*, float>>{{bodyB.get(), 100.0f}, {bodyB.get(), 300.0f},
                                                                       {bodyA.get(), 0.0f}, {bodyA.get(), 200.0f},
                                                                       {bodyA.get(), 400.0f}};
    for (std::size_t index = 0; index < expected.size(); ++index)
    {
        EXPECT_EQ(list.Records[index].Mesh.get(), expected[index].first) << index;
        EXPECT_EQ(list.Records[index].LocalToWorld.M[3][0], expected[index].second) << index;
    }

    // Static records of one texture: by mesh within it, in the order added.
    FTextureResource texture;
    // A fresh list, so the section numbers start again at 0.
    list = FWorldDrawList{};
    // Mesh A gets sections 0 and 2, mesh B sections 1 and 3. The sorted list must read 0, 2, 1, 3
    // or 1, 3, 0, 2.
    for (const auto& mesh : {bodyA, bodyB, bodyA, bodyB})
    {
        FWorldDrawRecord record = Record(list, &texture, false);
        record.Mesh = mesh;
        list.Records.push_back(record);
    }
    SortWorldDrawList(list);
    EXPECT_EQ(list.Records[0].Mesh, list.Records[1].Mesh);
    EXPECT_EQ(list.Records[2].Mesh, list.Records[3].Mesh);
    EXPECT_LT(list.Records[0].FirstSection, list.Records[1].FirstSection);
}

TEST(WorldDrawList, ABodysSectionsOfOneMaterialFollowEachOtherInItsRenderData)
{
    // Parts A0, B, A1 of materials 0, 1, 0: the two of material 0 become one
    // range, in their order, before material 1's.
    FMeshRenderData parts;
    // Each vertex has its own number as its X, and index n points to vertex n. An X read back
    // through the built index list therefore tells which part a triangle came from: 0 to 2 is A0,
    // 3 to 5 is B, 6 to 8 is A1. The full weight on the first influence binds each vertex to a
    // single bone.
    for (int vertex = 0; vertex < 9; ++vertex)
    {
        FMeshVertex mesh;
        mesh.Position = FVector(static_cast<float>(vertex), 0.0f, 0.0f);
        mesh.BoneWeights[0] = 1.0f;
        parts.Vertices.push_back(mesh);
        parts.Indices.push_back(static_cast<std::uint32_t>(vertex));
    }
    // Each entry is the first index, the number of indices and the material.
    parts.Sections = {{0, 3, 0}, {3, 3, 1}, {6, 3, 0}};
    FStaticLODModel model;
    std::string error;
    ASSERT_TRUE(appBuildLODModel(parts, model, error)) << error;
    const std::shared_ptr<FMeshRenderData> data = appBuildSkeletalRenderData(model, "Parts");
    ASSERT_EQ(data->Sections.size(), 3u);
    EXPECT_EQ(data->Sections[0].MaterialIndex, 0);
    EXPECT_EQ(data->Sections[1].MaterialIndex, 0);
    // The parts stay separate sections, three in all, but the second starts at the index where the
    // first ends, so one draw can cover both.
    EXPECT_EQ(data->Sections[1].FirstIndex, data->Sections[0].FirstIndex + data->Sections[0].NumIndices);
    EXPECT_EQ(data->Sections[2].MaterialIndex, 1);
    // Goes from index to vertex to X, so it holds however the vertices themselves are stored.
    // Places 0, 3 and 6 start the three ranges, and the source X values there are 0 (A0), 6 (A1)
    // and 3 (B).
    const auto x = [&data](std::size_t aIndex) { return data->Vertices[data->Indices[aIndex]].Position.X; };
    EXPECT_EQ(x(0), 0.0f);
    EXPECT_EQ(x(3), 6.0f) << "A1 right after A0";
    EXPECT_EQ(x(6), 3.0f);

    // Already grouped: the index list stays as the model has it.
    parts.Sections = {{0, 3, 0}, {3, 6, 1}};
    // The same model object is filled again, so the build has to replace the earlier sections; the
    // count of 2 below would not hold if they were added to.
    ASSERT_TRUE(appBuildLODModel(parts, model, error)) << error;
    const std::shared_ptr<FMeshRenderData> grouped = appBuildSkeletalRenderData(model, "Grouped");
    ASSERT_EQ(grouped->Sections.size(), 2u);
    for (std::size_t index = 0; index < model.IndexBuffer.Num(); ++index)
        EXPECT_EQ(grouped->Indices[index], model.IndexBuffer.Get(index));
}

// Adds nothing to WorldFixture; it gives the tests below a suite name of their own.
class CaptureListTest : public WorldTest::WorldFixture
{
};

TEST_F(CaptureListTest, ACaptureIsDrawnAtItsFrameRateOrOnceAfterEachProjection)
{
    // A row gives the capture's settings, the length and number of the frames to run, and the
    // captures expected from them. Each row covers one second, such as 144 frames of 1/144, so the
    // expected number reads as captures a second.
    struct Case
    {
        const char* name;
        bool continuous;
        float rate;
        float frameSeconds;
        int frames;
        int captures;
    };
    // At 144 frames a second a rate of 30 is due about every fifth frame. At 20 frames a second
    // there are fewer frames than captures wanted, so the frame count is the limit. A rate of 0
    // means every frame, not none.
    const Case cases[] = {
        {"30 a second at 60 frames a second", true, 30.0f, 1.0f / 60.0f, 60, 30},
        {"30 a second at 144 frames a second", true, 30.0f, 1.0f / 144.0f, 144, 30},
        {"30 a second at 20 frames a second: every frame", true, 30.0f, 1.0f / 20.0f, 20, 20},
        {"continuous below the rate floor: every frame", true, 0.0f, 1.0f / 60.0f, 60, 60},
        {"once", false, 0.0f, 1.0f / 60.0f, 60, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto& capture = *ConstructObject<USceneCapture2DComponent>();
        capture.bCaptureContinuously = test.continuous;
        capture.FrameRate = test.rate;
        // Makes the capture due; the row that is not continuous gets its single capture from this
        // call.
        capture.UpdateProjection();
        int captures = 0;
        // IsCaptureDue changes the component: it takes in the frame's time, and a true answer uses
        // up the capture that was due. It must be asked once a frame and no more.
        for (int frame = 0; frame < test.frames; ++frame)
            captures += capture.IsCaptureDue(test.frameSeconds) ? 1 : 0;
        // Frame times such as 1/60 are not exact as floats, so their sum can put a capture one
        // frame to either side of the end of the second.
        EXPECT_NEAR(captures, test.captures, 1);
    }

    // A new projection (the camera placed again) is drawn in its own frame.
    auto& capture = *ConstructObject<USceneCapture2DComponent>();
    capture.bCaptureContinuously = true;
    capture.FrameRate = 1.0f;
    // A new continuous capture is due at once, even with no time passed. At a rate of 1 the
    // following one is a second away, so the 0.1 of the next line is too little.
    EXPECT_TRUE(capture.IsCaptureDue(0.0f));
    EXPECT_FALSE(capture.IsCaptureDue(0.1f));
    capture.UpdateProjection();
    // Little more than 0.1 seconds have gone by out of the full second, so this answer comes from
    // the new projection and not from the rate.
    EXPECT_TRUE(capture.IsCaptureDue(0.1f));
    EXPECT_FALSE(capture.IsCaptureDue(0.1f));
    capture.bCaptureContinuously = false;
    // Ten seconds would be far past due at a rate of 1; without bCaptureContinuously time alone
    // brings no capture.
    EXPECT_FALSE(capture.IsCaptureDue(10.0f));
    capture.UpdateProjection();
    EXPECT_TRUE(capture.IsCaptureDue(0.0f));
}

TEST_F(CaptureListTest, APortraitDrawsItsSubjectAndTheSceneryButNoOtherBeingAndNoOverlays)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    APawn* pawns[2] = {};
    for (int index = 0; index < 2; ++index)
    {
        pawns[index] = static_cast<APawn*>(
            mWorld->SpawnActor(APawn::StaticClass(), NAME_None, FVector(0.0f, 60.0f * static_cast<float>(index), 88.0f)));
        ASSERT_NE(pawns[index], nullptr);
        pawns[index]->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
        pawns[index]->AttachComponent(ConstructObject<UOverlayComponent>(UOverlayComponent::StaticClass(), pawns[index]));
    }
    FSceneViewInit init;
    // Y = 30 is midway between the pawns at 0 and 60, and the camera stands back from them, tilted
    // a little down. Both are in the view, so a pawn absent from the portrait was left out by
    // choice and not by culling.
    init.ViewLocation = FVector(-600.0f, 30.0f, 150.0f);
    init.ViewRotation = FRotator{-1000, 0, 0};
    const FSceneView view(init);

    FWorldDrawList world;
    BuildWorldDrawList(*mWorld, view, world);
    const auto skinned = [](const FWorldDrawList& aList) {
        return std::count_if(aList.Records.begin(), aList.Records.end(),
                             [](const FWorldDrawRecord& aRecord) { return aRecord.NumBones > 0; });
    };
    // Exactly two: the map adds no skinned record of its own to this view, so the skinned counts
    // here speak for the pawns alone. The two overlay counts after it make sure there is something
    // for the portrait to leave out.
    ASSERT_EQ(skinned(world), 2);
    ASSERT_EQ(world.Lines.size(), 2u);
    ASSERT_EQ(world.Sprites.size(), 2u);

    FWorldDrawList portrait;
    // Built from the same world and view as the first list, so each difference comes from the
    // choice of pawns[1] as the subject.
    BuildCaptureDrawList(*mWorld, view, *pawns[1], portrait);
    EXPECT_EQ(skinned(portrait), 1);
    // One fewer because the other pawn's body makes a single record.
    EXPECT_EQ(portrait.Records.size(), world.Records.size() - 1) << "the terrain and the scenery stay";
    EXPECT_TRUE(portrait.Lines.empty());
    EXPECT_TRUE(portrait.Sprites.empty());
}

TEST_F(CaptureListTest, TheTerrainsBoundsFollowEachNewGrid)
{
    // Regression guard for the bounds kept with the grid: a new grid moves them.
    auto* terrain = static_cast<ATerrain*>(mWorld->SpawnActor(ATerrain::StaticClass(), NAME_None, FVector()));
    ASSERT_NE(terrain, nullptr);
    EXPECT_FALSE(terrain->GetBounds().IsValid) << "no grid yet";
    // Three corners are the same in both grids and only the last one rises, from 33024 to 40000.
    // The lower bound must therefore stay equal while the upper one moves; bounds left over from
    // the first grid would fail the second check.
    ASSERT_TRUE(terrain->SetHeights(2, 2, {32768, 32768, 32768, 33024}));
    const FBox low = terrain->GetBounds();
    ASSERT_TRUE(terrain->SetHeights(2, 2, {32768, 32768, 32768, 40000}));
    const FBox high = terrain->GetBounds();
    EXPECT_EQ(low.Min.Z, high.Min.Z);
    EXPECT_GT(high.Max.Z, low.Max.Z);
    // A refused grid keeps the old one and its bounds.
    EXPECT_FALSE(terrain->SetHeights(2, 2, {1, 2, 3}));
    // The refused call gave three heights for the four corners of a 2 by 2 grid. SetHeights has to
    // find that out before it stores anything, as heights of 1 to 3 would have pulled the top far
    // down.
    EXPECT_EQ(terrain->GetBounds().Max.Z, high.Max.Z);
    // The location is written straight to the field, with no call that could refresh stored
    // bounds. So the actor's place has to be added whenever the bounds are asked for.
    terrain->Location = FVector(0.0f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(terrain->GetBounds().Max.Z, high.Max.Z + 100.0f) << "the actor's place still counts";
}

TEST_F(CaptureListTest, TheTerrainIsDrawnPatchByPatchOnlyWhereTheViewSeesIt)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    // Returns a pointer into the list's own Records, or null if no record has the terrain's mesh.
    // It holds only until the list is built again.
    const auto terrainOf = [](const FWorldDrawList& aList) {
        const auto found = std::find_if(aList.Records.begin(), aList.Records.end(), [](const FWorldDrawRecord& aRecord) {
            return aRecord.Mesh != nullptr && aRecord.Mesh->Name == "Terrain";
        });
        return found != aList.Records.end() ? &*found : nullptr;
    };
    // Down at the ground in front, with a narrow view: a few patches.
    FSceneViewInit init;
    init.ViewLocation = FVector(0.0f, 0.0f, 600.0f);
    init.ViewRotation = FRotator{-12000, 0, 0};
    init.FOV = 30.0f;
    FWorldDrawList list;
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    const FWorldDrawRecord* terrain = terrainOf(list);
    ASSERT_NE(terrain, nullptr);
    const std::vector<FMeshSection>& patches = terrain->Mesh->Sections;
    ASSERT_GT(patches.size(), 1u);
    // The loop keeps a running total of indices, and each patch must start at the total so far.
    // With that, a final total equal to the size of the index list shows that the patches cover it
    // with no gap and no overlap. Two patches of 6 indices, for instance, would have to start at 0
    // and 6 and add up to 12.
    std::size_t drawn = 0;
    std::uint32_t indices = 0;
    for (std::size_t patch = 0; patch < patches.size(); ++patch)
    {
        EXPECT_EQ(patches[patch].FirstIndex, indices) << "the patches follow each other, " << patch;
        indices += patches[patch].NumIndices;
        // The list has one section for each patch of the mesh, in the same order from the record's
        // FirstSection on: with a FirstSection of 10, patch 3 is section 13. A patch out of view
        // is marked with bCulled and keeps its place, which is what makes this sum valid.
        drawn += list.Sections[terrain->FirstSection + patch].bCulled ? 0 : 1;
    }
    EXPECT_EQ(indices, terrain->Mesh->Indices.size()) << "every triangle in a patch";
    EXPECT_GE(drawn, 1u);
    // Fewer than a quarter of the patches, written as a product to avoid the rounding of a
    // whole-number division: of 64 patches 15 may be drawn, but not 16.
    EXPECT_LT(drawn * 4, patches.size()) << drawn << " of " << patches.size() << " patches";

    // Straight up from high above: no terrain at all, counted as culled.
    init.ViewLocation = FVector(0.0f, 0.0f, 8000.0f);
    init.ViewRotation = FRotator{16000, 0, 0};
    // The list is used again and the build must start it afresh, or the terrain record from the
    // first view would still be found. The pointer and the patches taken above are not to be used
    // after this call.
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    EXPECT_EQ(terrainOf(list), nullptr);
    // Terrain that is wholly out of view leaves no record behind, so the Culled count is the trace
    // of it that remains in the list.
    EXPECT_GE(list.Culled, 1u);
}
