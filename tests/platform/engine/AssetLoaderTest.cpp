/*
 * Checks how content becomes engine objects: meshes, sockets and animations load from glTF files,
 * anything missing or broken gives a placeholder and a logged path, and the reader refuses data
 * that points outside its file. It also plays loaded animations to see that sockets, attachments
 * and notifies follow the pose. Loaded assets are shared, so a second load of the same path
 * returns the same object until the engine destroys its objects. Tests that need faulty files
 * write them to a scratch content folder, or pass the bytes straight to the reader.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnGLTF.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>

namespace
{
    using AssetLoaderTest = WorldTest::WorldFixture;

    // A glTF binary of aJson with no binary chunk.
    std::string GlbOfJson(std::string aJson)
    {
        return WorldTest::Glb(std::move(aJson));
    }

    // Counts its calls, so a test can tell a notify that fired once from one that fired again on a
    // later update.
    class UCountingNotify : public UAnimNotify
    {
        DECLARE_CLASS(UCountingNotify, UAnimNotify, CLASS_Intrinsic | CLASS_Transient, Tests)
        void Notify(UAnimNodeSequence*) override { ++Fired; }
        int Fired = 0;
    };
}

TEST_F(AssetLoaderTest, ABodyPartHasItsSkeletonSocketsWeightsAndAnimations)
{
    USkeletalMesh* mesh = appLoadSkeletalMesh(L"Characters.HumanMale.TorsoA");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->bPlaceholder);
    EXPECT_EQ(mesh->RefSkeleton.size(), 17u);
    EXPECT_EQ(mesh->RefSkeleton[0].ParentIndex, -1);
    // Each parent comes before its children, so one forward pass over the bones always finds the
    // parent already handled. Bone 0 is the root, with parent -1.
    for (std::size_t bone = 1; bone < mesh->RefSkeleton.size(); ++bone)
        EXPECT_LT(mesh->RefSkeleton[bone].ParentIndex, static_cast<std::int32_t>(bone));
    EXPECT_GE(mesh->MatchRefBone(L"head"), 0);
    EXPECT_NE(mesh->FindSocket(L"BeingName"), nullptr);
    EXPECT_TRUE(mesh->RenderData->bSkinned);
    for (const FMeshVertex& vertex : mesh->RenderData->Vertices)
    {
        const float sum = vertex.BoneWeights[0] + vertex.BoneWeights[1] + vertex.BoneWeights[2] + vertex.BoneWeights[3];
        // An ASSERT ends the test at the first bad vertex instead of reporting every one in the
        // mesh.
        ASSERT_NEAR(sum, 1.0f, 1e-5f);
    }
    // Up is engine Z: the torso stands between about 0.8 and 1.6 metres.
    EXPECT_GT(mesh->Bounds.Max.Z, 140.0f);
    EXPECT_LT(mesh->Bounds.Min.Z, 100.0f);

    UAnimSet* set = appLoadAnimSet(L"Characters.HumanMale.TorsoA");
    for (const wchar_t* name : {L"idle", L"walk", L"run", L"jump", L"attack"})
    {
        SCOPED_TRACE(appToUTF8(name));
        const UAnimSequence* sequence = set->FindAnimSequence(name);
        ASSERT_NE(sequence, nullptr);
        EXPECT_GT(sequence->SequenceLength, 0.0f);
        EXPECT_FALSE(sequence->Tracks.empty());
    }
    // The same pointers must come back: a repeated load shares the asset instead of building
    // another.
    EXPECT_EQ(appLoadSkeletalMesh(L"Characters.HumanMale.TorsoA"), mesh);
    EXPECT_EQ(appLoadAnimSet(L"Characters.HumanMale.TorsoA"), set);
}

TEST_F(AssetLoaderTest, MissingOrBrokenAssetsAreNamedInTheLogAndGivePlaceholders)
{
    // The first path names no file and the next three name the faulty files written here. The last
    // three are malformed or lie outside the Meshes folder used by the others.
    UseScratchContent();
    WriteFile("Meshes/Broken.glb", "glTF not really");
    WriteFile("Meshes/Outside.glb",
              GlbOfJson(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"../../../etc/hostname"}]})"));
    WriteFile("Meshes/Json.glb", GlbOfJson(R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[]}]})"));
    for (const wchar_t* path : {L"Meshes.Nowhere", L"Meshes.Broken", L"Meshes.Outside", L"Meshes.Json",
                                L"Meshes..Broken", L"Meshes/../Broken", L"Broken"})
    {
        SCOPED_TRACE(appToUTF8(path));
        UStaticMesh* mesh = appLoadStaticMesh(path);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->bPlaceholder);
        ASSERT_NE(mesh->RenderData, nullptr);
        // 36 indices make 12 triangles, so even a failed load leaves the mesh with geometry. The
        // skeletal placeholder, by contrast, has no bones.
        EXPECT_EQ(mesh->RenderData->Indices.size(), 36u);
        USkeletalMesh* skeletal = appLoadSkeletalMesh(path);
        EXPECT_TRUE(skeletal->bPlaceholder);
        EXPECT_TRUE(skeletal->RefSkeleton.empty());
        EXPECT_TRUE(appLoadAnimSet(path)->Sequences.empty());
        EXPECT_TRUE(appLoadWorldTexture(path)->GetSizeX() == 2);
    }
    // Each path is named once per kind, in the order asked.
    const std::vector<FString> named = appGetPlaceholderPaths();
    // The loop asks for each path as a static mesh, a skeletal mesh, an animation set and a
    // texture, which makes four entries for this one.
    EXPECT_EQ(std::count(named.begin(), named.end(), FString(L"Meshes.Outside")), 4);
}

TEST_F(AssetLoaderTest, AFileOutsideTheGlbIsNeverOpened)
{
    UseScratchContent();
    // The file exists and holds exactly the 4 bytes that the buffer asks for, so the refusal
    // cannot come from a missing or short file.
    WriteFile("Secret.bin", "1234");
    const std::string glb = GlbOfJson(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":")" +
                                      (mScratch / "Secret.bin").string() + R"("}]})");
    FGLTFImport import;
    std::string error;
    EXPECT_FALSE(appReadGLTF(reinterpret_cast<const std::uint8_t*>(glb.data()), glb.size(), false, import, error));
    EXPECT_EQ(error, "a buffer outside the file is not read");
}

TEST_F(AssetLoaderTest, APoseFollowsItsSequenceAndSocketsAndAttachmentsFollowTheirBones)
{
    ULevel* level = mWorld->GetPersistentLevel();
    auto* pawn = static_cast<APawn*>(mWorld->SpawnActor(APawn::StaticClass(), NAME_None, FVector(100.0f, 0.0f, 0.0f)));
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->Mesh, nullptr);
    EXPECT_EQ(pawn->CollisionComponent, pawn->CylinderComponent);
    USkeletalMeshComponent& mesh = *pawn->Mesh;
    mesh.SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    mesh.AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));

    FVector top;
    ASSERT_TRUE(mesh.GetSocketWorldLocationAndRotation(L"Top", top));
    // The pawn was spawned at X = 100, so this shows that the socket's location includes the
    // actor's position and is not relative to the mesh.
    EXPECT_NEAR(top.X, 100.0f, 1.0f);
    EXPECT_GT(top.Z, 180.0f);
    FVector unused;
    EXPECT_FALSE(mesh.GetSocketWorldLocationAndRotation(L"NoSocket", unused));

    auto* weapon = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), pawn);
    ASSERT_TRUE(mesh.AttachComponentToSocket(weapon, L"WeaponHand_R"));
    EXPECT_FALSE(mesh.AttachComponentToSocket(weapon, L"NoSocket"));
    // The failed attachment to an unknown socket neither adds an entry nor removes the one already
    // made.
    EXPECT_EQ(mesh.Attachments.size(), 1u);

    const FVector handAtRest = mesh.GetBoneLocation(L"Hand_R");
    // Only the distance from hand to weapon is kept. The swing may turn the offset between them,
    // but a rigid hold leaves its length unchanged.
    const float gripAtRest = (weapon->GetLocalToWorld().GetOrigin() - handAtRest).Size();
    ASSERT_TRUE(mesh.PlayAnim(L"attack", 1.0f, false));
    // Asking for an unknown animation fails without stopping the attack, as the swing measured
    // after the next update shows.
    EXPECT_FALSE(mesh.PlayAnim(L"dance"));
    mesh.UpdateSkelPose(0.2f);
    const FVector handSwung = mesh.GetBoneLocation(L"Hand_R");
    // Proves that the hand really moved; without it, the grip check below would also pass on a
    // pose that never changed.
    EXPECT_GT((handSwung - handAtRest).Size(), 20.0f);
    // The weapon moved with the hand, held as before.
    EXPECT_GT(gripAtRest, 1.0f);
    EXPECT_NEAR((weapon->GetLocalToWorld().GetOrigin() - handSwung).Size(), gripAtRest, 0.01f);
    static_cast<void>(level);
}

TEST_F(AssetLoaderTest, ANotifyFiresOnceWhenPlaybackPassesItsTime)
{
    auto* component = ConstructObject<USkeletalMeshComponent>();
    component->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    component->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
    auto* node = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), component);
    component->Animations = node;
    component->InitAnimTree();
    node->SetAnim(L"jump");
    ASSERT_NE(node->AnimSeq, nullptr);
    auto* notify = ConstructObject<UCountingNotify>(UCountingNotify::StaticClass(), node->AnimSeq);
    // The notify sits at the very end of the sequence, the place where a playback step that
    // overshoots could miss it.
    node->AnimSeq->Notifies.push_back({node->AnimSeq->SequenceLength, notify, NAME_None});
    node->PlayAnim(false, 1.0f, 0.0f);
    component->UpdateSkelPose(node->GetAnimLength() * 0.5f);
    EXPECT_EQ(notify->Fired, 0);
    // Half a length plus a whole one would reach 1.5 lengths. Playback does not loop, so it stops
    // at the end, having passed the notify once.
    component->UpdateSkelPose(node->GetAnimLength());
    EXPECT_EQ(notify->Fired, 1);
    EXPECT_FALSE(node->bPlaying);
    component->UpdateSkelPose(1.0f);
    EXPECT_EQ(notify->Fired, 1);
    // The sequence belongs to a shared animation set that later loads can return, so the test's
    // notify is taken off again.
    node->AnimSeq->Notifies.clear();
}

TEST_F(AssetLoaderTest, AnAssetIsLoadedAgainAfterTheEngineDestroyedEveryObject)
{
    // Regression: the cache handed out the freed mesh of before the engine's exit.
    UStaticMesh* before = appLoadStaticMesh(L"Meshes.Environment.Crate");
    ASSERT_FALSE(before->bPlaceholder);
    UObject::StaticExit();
    UStaticMesh* after = appLoadStaticMesh(L"Meshes.Environment.Crate");
    // The new pointer is not compared with the old one, since freed memory may be reused at the
    // same address. The old mesh must not be touched after the exit; the new one is judged by its
    // own contents.
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->bPlaceholder);
    EXPECT_EQ(after->SourcePath, L"Meshes.Environment.Crate");
    EXPECT_EQ(appLoadStaticMesh(L"Meshes.Environment.Crate"), after);
}

TEST_F(AssetLoaderTest, ViewsAndChunksOutsideTheFileAreRefusedBeforeTheReaderCopiesThem)
{
    // Regression: an image whose buffer view ran past its buffer made the glTF reader copy past the file.
    std::string bytes, error;
    ASSERT_TRUE(appReadFileBytes(std::string(ARV_TEST_SOURCE_DIR) + "/fixtures/ImageViewPastItsBuffer.glb", 1 << 20,
                                 bytes, error))
        << error;
    FGLTFImport import;
    EXPECT_FALSE(appReadGLTF(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false, import, error));
    EXPECT_FALSE(error.empty());

    struct Case
    {
        const char* json;
        const char* error;
    };
    // These files carry no binary chunk, so even a buffer of 8 bytes has nothing to fit in. The
    // second row's view names buffer 0 of an empty list, and the last row is an array that is
    // never closed. Each row must be refused with its own message.
    const Case cases[] = {
        {R"({"buffers":[{"byteLength":8}]})", "a buffer does not fit in the binary chunk"},
        {R"({"buffers":[],"bufferViews":[{"buffer":0,"byteLength":4}]})", "a buffer view lies outside its buffer"},
        {R"({"images":[{"uri":"x.png"}]})", "an image is not held in the file"},
        {R"({"accessors":[{"count":1,"sparse":{}}]})", "an accessor is sparse or names no buffer view"},
        {R"([1,2)", "the file's JSON cannot be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const std::string glb = GlbOfJson(c.json);
        EXPECT_FALSE(appReadGLTF(reinterpret_cast<const std::uint8_t*>(glb.data()), glb.size(), false, import, error));
        EXPECT_EQ(error, c.error);
    }
}
