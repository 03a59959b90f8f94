/*
 * Checks how the mesh compositor merges skinned meshes into the single LOD of a destination mesh.
 * Sources are added with the slots their materials use, and compose appends their vertices,
 * chunks, sections and indices, moves texture coordinates into the slot rectangles, compares
 * skeletons with an optional reference mesh and rebuilds the drawn data. The tests read the result
 * from the destination's first LOD and from the compositor's flat vertex list, which have to
 * agree. Bad input shows up as a compositor_error.
 */
#include "AppearanceTestSupport.h"

#include "player/appearance/ARVMeshCompositor.h"
#include "player/appearance/CompositorError.h"

#include <gmock/gmock.h>

using namespace AppearanceTest;

namespace
{
    class MeshCompositorTest : public Fixture
    {
    protected:
        FBodySlot mSlot{L"Torso", 0.25f, 0.0f, 0.75f, 0.5f, 1, 0};
        std::vector<FMeshBone> mSkeleton = Chain({L"Root", L"Spine", L"Head"});
        // Made while the fixture object is constructed, which is before SetUp runs.
        USkeletalMesh* mDestination = ConstructObject<USkeletalMesh>();

        // Valid after a successful compose: until then the list of LODs may be empty, and front()
        // of an empty list is undefined.
        const FStaticLODModel& lod() const { return mDestination->LODModels.front(); }
    };

    // Returns the thrown text, or an empty string when compose threw nothing. The bool result is
    // dropped, so a false return is not told apart from success here.
    std::wstring ComposeError(ARVMeshCompositor& aCompositor)
    {
        try
        {
            aCompositor.compose();
        }
        catch (const compositor_error& error)
        {
            return error.message();
        }
        return {};
    }
}

TEST_F(MeshCompositorTest, SecondSourceIndicesAndChunksStartAfterTheFirstSourcesVertices)
{
    USkeletalMesh* reference = MakeMesh(mSkeleton, 3);
    // The two sources weight their vertices to different bones, 1 and 2, so the bone of a merged
    // vertex tells which source it came from.
    const BodySource first = BodyMeshOf(MakeMesh(mSkeleton, 100, 1), {&mSlot});
    const BodySource second = BodyMeshOf(MakeMesh(mSkeleton, 50, 2), {&mSlot});
    ARVMeshCompositor compositor(mDestination, reference);
    compositor.addSource(first.Mesh, first.Slots);
    compositor.addSource(second.Mesh, second.Slots);
    ASSERT_TRUE(compositor.compose());

    ASSERT_EQ(lod().Chunks.size(), 2u);
    EXPECT_EQ(lod().Chunks[1].BaseVertexIndex, 100u);
    EXPECT_EQ(lod().NumVertices, 150u);
    ASSERT_EQ(lod().Sections.size(), 2u);
    EXPECT_EQ(lod().Sections[1].ChunkIndex, 1u);
    // A test mesh of 100 vertices has 98 triangles, so the second source's indices begin at 294.
    EXPECT_EQ(lod().Sections[1].BaseIndex, 98u * 3u);
    // The section's material number is the slot's group.
    EXPECT_EQ(lod().Sections[0].MaterialIndex, 1u);
    // Index 294 is the second source's vertex 0 moved up by the 100 vertices before it. Its last
    // vertex, 49, becomes 149 in the same way.
    EXPECT_EQ(lod().IndexBuffer.Get(98 * 3), 100u);
    EXPECT_EQ(lod().IndexBuffer.Get(lod().IndexBuffer.Num() - 1), 149u);
    EXPECT_EQ(lod().IndexBuffer.GetDataTypeSize(), 2u);
    EXPECT_EQ(lod().ShadowIndices.Indices16(), lod().IndexBuffer.Indices16());
    // The skeleton is the reference mesh's, every bone required; bones map
    // through the chunks into the merged vertex list.
    EXPECT_EQ(mDestination->RefSkeleton.size(), 3u);
    EXPECT_THAT(lod().RequiredBones, ::testing::ElementsAre(0, 1, 2));
    EXPECT_EQ(compositor.vertices()[0].InfluenceBones[0], 1u);
    EXPECT_EQ(compositor.vertices()[100].InfluenceBones[0], 2u);
    EXPECT_EQ(compositor.vertices()[100].InfluenceWeights[0], 255u);
    // The drawn data is rebuilt from the merged LOD.
    ASSERT_NE(mDestination->RenderData, nullptr);
    EXPECT_EQ(mDestination->RenderData->Vertices.size(), 150u);
    // Merged vertex 120 is vertex 20 of the second source.
    EXPECT_EQ(mDestination->RenderData->Vertices[120].BoneIndices[0], 2u);
    EXPECT_TRUE(mDestination->Materials.empty());
    ASSERT_EQ(mDestination->LODInfo.size(), 1u);
    EXPECT_FLOAT_EQ(mDestination->LODInfo[0].LODHysteresis, 0.02f);
}

TEST_F(MeshCompositorTest, TextureCoordinatesMoveIntoTheSlotsRectangle)
{
    FBodySlot slot{L"Head", 0.25f, 0.0f, 0.75f, 0.5f, 0, 0};
    const BodySource source = BodyMeshOf(MakeMesh(mSkeleton, 4), {&slot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(source.Mesh, source.Slots);
    ASSERT_TRUE(compositor.compose());
    const FRigidSkinVertex& vertex = lod().Chunks[0].RigidVertices[0];
    // The source coordinate 0.5 is scaled by the slot's size and moved to its corner: U is 0.25 +
    // 0.5 * 0.5 = 0.5 and V is 0 + 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(vertex.U, 0.5f);
    EXPECT_FLOAT_EQ(vertex.V, 0.25f);
    // The flat vertex list must carry the moved coordinates too, not just the chunk.
    EXPECT_FLOAT_EQ(compositor.vertices()[3].U, 0.5f);
    EXPECT_FLOAT_EQ(compositor.vertices()[3].V, 0.25f);
}

TEST_F(MeshCompositorTest, AChunkSharedBySectionsIsCopiedOnceWithTheFirstSectionsRectangle)
{
    USkeletalMesh* mesh = MakeMesh(mSkeleton, 6);
    // Two sections over the one chunk: materials 1 and 0.
    FStaticLODModel& model = mesh->LODModels.front();
    // A section here is material, chunk, first index and triangle count. Six vertices make four
    // triangles, so the second section starts at index 6 with the remaining two.
    model.Sections = {{1, 0, 0, 2}, {0, 0, 6, 2}};
    // The rectangles do not overlap, so one coordinate shows which was used: a source U of 0.5
    // becomes 0.25 in "Low" and 0.75 in "High".
    FBodySlot low{L"Low", 0.0f, 0.0f, 0.5f, 0.5f, 0, 0};
    FBodySlot high{L"High", 0.5f, 0.5f, 1.0f, 1.0f, 0, 1};
    const BodySource source = BodyMeshOf(mesh, {&low, &high});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(source.Mesh, source.Slots);
    ASSERT_TRUE(compositor.compose());
    ASSERT_EQ(lod().Chunks.size(), 1u);
    // Six and not twelve: the second section reuses the chunk already copied for the first.
    EXPECT_EQ(compositor.vertices().size(), 6u);
    EXPECT_EQ(lod().Sections[0].ChunkIndex, 0u);
    EXPECT_EQ(lod().Sections[1].ChunkIndex, 0u);
    // Section 0 names material 1, whose slot is "High".
    EXPECT_FLOAT_EQ(lod().Chunks[0].RigidVertices[0].U, 0.75f);
}

TEST_F(MeshCompositorTest, ClosedPartsKeepTheirShadowFlagsAndAnOpenPartIsFloodedWhole)
{
    // A closed tetrahedron (vertices 0-3) and an open strip (4-8) of three
    // triangles joined by shared edges.
    USkeletalMesh* mesh = MakeMesh(mSkeleton, 9);
    FStaticLODModel& model = mesh->LODModels.front();
    model.IndexBuffer.Empty();
    // In the tetrahedron each edge is walked once in each direction by two triangles, which closes
    // it. In the strip only 5-6 and 6-7 are shared, so its outer edges stay open.
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 3u, 1u, 1u, 3u, 2u, 2u, 3u, 0u, 4u, 5u, 6u, 6u, 5u, 7u, 6u, 7u, 8u})
        model.IndexBuffer.Add(index);
    model.Sections = {{0, 0, 0, 7}};
    FBodySlot slot{L"All", 0.0f, 0.0f, 1.0f, 1.0f, 0, 0};
    const BodySource source = BodyMeshOf(mesh, {&slot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(source.Mesh, source.Slots);
    ASSERT_TRUE(compositor.compose());
    // One flag per triangle, in index order: four of the tetrahedron, then three of the strip.
    EXPECT_THAT(lod().ShadowTriangleDoubleSided, ::testing::ElementsAre(0, 0, 0, 0, 1, 1, 1));
}

TEST_F(MeshCompositorTest, TheFloodMarksEveryTriangleJoinedToAnOpenEdge)
{
    // Triangle 0 has an open edge; 1 is joined to 0, 2 to 1; 3 and 4 close on each other.
    const std::vector<FMeshEdge> edges = {
        {{0, 1}, {0, -1}}, {{1, 2}, {1, 0}}, {{2, 3}, {2, 1}}, {{4, 5}, {3, 4}}};
    std::vector<std::uint8_t> flags(5, 0);
    FloodShadowFlags(edges, flags);
    EXPECT_THAT(flags, ::testing::ElementsAre(1, 1, 1, 0, 0));
}

TEST_F(MeshCompositorTest, TheSkeletonCheckComparesRootsAndParentsByName)
{
    FBodySlot slot{L"All", 0.0f, 0.0f, 1.0f, 1.0f, 0, 0};
    USkeletalMesh* reference = MakeMesh(mSkeleton, 3);
    struct Case
    {
        std::vector<FMeshBone> skeleton;
        bool compatible;
        std::uint8_t bone; // the vertices'
    };
    std::vector<FMeshBone> reparented = Chain({L"Root", L"Head", L"Spine"});
    std::vector<FMeshBone> extra = Chain({L"Root", L"Spine", L"Head", L"Jaw"});
    // Regression: another skeleton of the same root, its vertices on a bone the reference has not, was drawn
    // with nothing said.
    std::vector<FMeshBone> other = Chain({L"Root", L"Tail", L"Fin"});
    // The skeleton of Root, Tail and Fin appears twice. With its vertices on bone 0, the shared
    // Root, it is accepted; with them on bone 2, Fin, which the reference lacks, it is refused. An
    // extra bone alone, such as Jaw, is therefore no error.
    const std::vector<Case> cases = {
        {Chain({L"Pelvis", L"Spine", L"Head"}), false, 0},
        {reparented, false, 0},
        {extra, true, 0},
        {other, true, 0},
        {other, false, 2},
    };
    for (const Case& entry : cases)
    {
        // A new destination for each case keeps one merge from affecting the next.
        USkeletalMesh* destination = ConstructObject<USkeletalMesh>();
        const BodySource source = BodyMeshOf(MakeMesh(entry.skeleton, 3, entry.bone), {&slot});
        ARVMeshCompositor compositor(destination, reference);
        compositor.addSource(source.Mesh, source.Slots);
        const std::wstring error = ComposeError(compositor);
        if (entry.compatible)
            EXPECT_EQ(error, L"");
        else
            EXPECT_THAT(error, ::testing::StartsWith(L"Mesh Composition: Incompatible skeletal meshes ["));
    }
}

TEST_F(MeshCompositorTest, ASectionWhoseMaterialHasNoUVEntryFails)
{
    USkeletalMesh* mesh = MakeMesh(mSkeleton, 3);
    mesh->LODModels.front().Sections[0].MaterialIndex = 3;
    // Three slots cover materials 0 to 2, so 3 is the first index without an entry.
    const BodySource source = BodyMeshOf(mesh, {&mSlot, &mSlot, &mSlot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(source.Mesh, source.Slots);
    EXPECT_EQ(ComposeError(compositor),
              L"Mesh Composition: UV index [3] not defined in component for [" + mesh->GetPathName() + L"]");
}

TEST_F(MeshCompositorTest, TheFirstSourceSetsTheBoundsAndLaterOnesExtendThem)
{
    USkeletalMesh* small = MakeMesh(mSkeleton, 3);
    USkeletalMesh* large = MakeMesh(mSkeleton, 40);
    const BodySource first = BodyMeshOf(small, {&mSlot});
    const BodySource second = BodyMeshOf(large, {&mSlot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    // The small mesh goes first on purpose: its bounds end well before 39, so the expected maximum
    // can come only from the second source extending them.
    compositor.addSource(first.Mesh, first.Slots);
    compositor.addSource(second.Mesh, second.Slots);
    ASSERT_TRUE(compositor.compose());
    EXPECT_FLOAT_EQ(mDestination->Bounds.Min.X, 0.0f);
    EXPECT_FLOAT_EQ(mDestination->Bounds.Max.X, 39.0f);
    EXPECT_GE(mDestination->BoundsSphereRadius, large->Bounds.GetExtent().Size());
}

TEST_F(MeshCompositorTest, MergedVerticesPast65535MakeTheIndexListsThirtyTwoBit)
{
    // Regression: indices of a merged mesh above 65,535 wrapped to 16 bits.
    const BodySource first = BodyMeshOf(MakeMesh(mSkeleton, 40000), {&mSlot});
    // Each mesh fits 16-bit indices by itself; only the sum of 80,000 does not. The width
    // therefore has to follow the merged count. The last index, 79,999, would wrap to 14,463 in 16
    // bits.
    const BodySource second = BodyMeshOf(MakeMesh(mSkeleton, 40000), {&mSlot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(first.Mesh, first.Slots);
    compositor.addSource(second.Mesh, second.Slots);
    ASSERT_TRUE(compositor.compose());
    EXPECT_EQ(lod().IndexBuffer.GetDataTypeSize(), 4u);
    EXPECT_EQ(lod().ShadowIndices.GetDataTypeSize(), 4u);
    EXPECT_EQ(lod().IndexBuffer.Get(lod().IndexBuffer.Num() - 1), 79999u);
    EXPECT_EQ(lod().IndexBuffer.Get(0), 0u);
    EXPECT_EQ(lod().ShadowIndices.Indices32(), lod().IndexBuffer.Indices32());
    EXPECT_EQ(mDestination->RenderData->Indices.back(), 79999u);
}

TEST_F(MeshCompositorTest, ABoneMapEntryAbove255IsAnError)
{
    // Regression: a bone map entry above 255 was cut to its low byte.
    USkeletalMesh* mesh = MakeMesh(mSkeleton, 3);
    // Cut to a byte, 300 would become 44, a bone this skeleton of three does not have.
    mesh->LODModels.front().Chunks[0].BoneMap[0] = 300;
    const BodySource source = BodyMeshOf(mesh, {&mSlot});
    ARVMeshCompositor compositor(mDestination, nullptr);
    compositor.addSource(source.Mesh, source.Slots);
    EXPECT_THAT(ComposeError(compositor), ::testing::HasSubstr(L"Bone map entry [300]"));
}
