/*
 * Checks how FAnimSetPreview keeps a skeletal mesh component in step with its animation set,
 * sequence, extra meshes and forced detail level. Each test wraps the fixture's component in a new
 * preview, changes it, and reads both the preview and the component. A mesh change takes two steps
 * in order: the component gets the new mesh, then NewMeshShown tells the preview.
 */
#include "editor/bodies/AnimSetPreview.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"

#include <gtest/gtest.h>

namespace
{
    class AnimSetPreviewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            mPreview = ConstructObject<USkeletalMeshComponent>();
            // Rooted so that garbage collection leaves the component alone while just the fixture
            // points at it; TearDown undoes this.
            mPreview->AddToRoot();
            mBody = appLoadSkeletalMesh(L"Characters.HumanMale.Body");
            mTorso = appLoadSkeletalMesh(L"Characters.HumanMale.TorsoA");
            mSet = appLoadAnimSet(L"Characters.HumanMale.Body");
            // A failed fatal check here skips the test body but not TearDown, so mPreview is
            // created and rooted before the first of them.
            ASSERT_NE(mBody, nullptr);
            ASSERT_NE(mTorso, nullptr);
            ASSERT_NE(mSet, nullptr);
            ASSERT_FALSE(mSet->Sequences.empty());
            mPreview->SetSkeletalMesh(mBody);
        }

        void TearDown() override
        {
            mPreview->RemoveFromRoot();
            appResetAssets();
            FObjectPath::SetContentRoot({});
        }

        USkeletalMeshComponent* mPreview = nullptr;
        USkeletalMesh* mBody = nullptr;
        USkeletalMesh* mTorso = nullptr;
        UAnimSet* mSet = nullptr;
    };
}

TEST_F(AnimSetPreviewTest, ANewMeshClearsTheExtraMeshesReappliesTheSetWithNoSequenceAndReturnsToAutomaticLod)
{
    FAnimSetPreview preview(*mPreview);
    preview.SetAnimSet(mSet);
    const FName sequence = mSet->Sequences.front()->SequenceName;
    ASSERT_TRUE(preview.SelectSequence(sequence));
    EXPECT_EQ(preview.GetSequence(), mSet->Sequences.front());
    EXPECT_NE(mPreview->GetOwnPlayer(), nullptr);
    EXPECT_FALSE(preview.SelectSequence(FName(L"no_such_sequence")));
    EXPECT_EQ(preview.GetSequence(), mSet->Sequences.front()) << "an unknown sequence changes nothing";

    preview.SetExtraMesh(0, mTorso);
    // Place 1 is left empty, so the two attachments come from places 0 and 2, and both have to be
    // gone after the mesh change.
    preview.SetExtraMesh(2, mTorso);
    ASSERT_EQ(mPreview->Attachments.size(), 2u) << "the extra meshes are drawn with the preview";
    const auto* extra = static_cast<const USkeletalMeshComponent*>(mPreview->Attachments.front().Component);
    EXPECT_EQ(extra->ParentAnimComponent, mPreview) << "in the preview's pose";
    ASSERT_EQ(preview.GetLodCount(), 1);
    // Forced levels count from 1, the base level. With one level in the mesh, 1 holds and 2 falls
    // back to automatic.
    preview.SetForcedLod(1);
    EXPECT_EQ(preview.GetForcedLod(), 1);
    preview.SetForcedLod(2);
    EXPECT_EQ(preview.GetForcedLod(), FAnimSetPreview::AutomaticLod) << "a level the mesh lacks";
    // Forced again so that the return to automatic after NewMeshShown has something to undo.
    preview.SetForcedLod(1);

    mPreview->SetSkeletalMesh(mTorso);
    preview.NewMeshShown();
    EXPECT_TRUE(mPreview->Attachments.empty());
    EXPECT_EQ(preview.GetExtraMesh(0), nullptr);
    EXPECT_EQ(preview.GetExtraMesh(2), nullptr);
    EXPECT_EQ(preview.GetAnimSet(), mSet);
    ASSERT_EQ(mPreview->AnimSets.size(), 1u);
    EXPECT_EQ(mPreview->AnimSets.front(), mSet);
    EXPECT_EQ(preview.GetSequence(), nullptr);
    ASSERT_NE(mPreview->GetOwnPlayer(), nullptr);
    EXPECT_FALSE(mPreview->GetOwnPlayer()->bPlaying);
    EXPECT_EQ(mPreview->GetOwnPlayer()->AnimSeq, nullptr) << "the bind pose";
    EXPECT_EQ(preview.GetForcedLod(), FAnimSetPreview::AutomaticLod);
}

TEST_F(AnimSetPreviewTest, TheSelectedSetNamesThePreviewMeshByItsFullPath)
{
    FAnimSetPreview preview(*mPreview);
    preview.NameAnimSetPreviewMesh();
    EXPECT_TRUE(mSet->PreviewSkelMeshName.empty()) << "no set selected";
    preview.SetAnimSet(mSet);
    preview.NameAnimSetPreviewMesh();
    EXPECT_EQ(mSet->PreviewSkelMeshName, mBody->GetPathName());
    mPreview->SetSkeletalMesh(nullptr);
    preview.NameAnimSetPreviewMesh();
    EXPECT_EQ(mSet->PreviewSkelMeshName, mBody->GetPathName()) << "no mesh: the name stays";
}

TEST_F(AnimSetPreviewTest, ALowerForcedLevelDrawsItsOwnGeometry)
{
    FAnimSetPreview preview(*mPreview);
    ASSERT_EQ(mBody->LODModels.size(), 1u);
    // The sample mesh has one level, so a copy of it serves as the second: forced level 2 is then
    // LODModels[1], with as many sections as the base.
    mBody->LODModels.push_back(mBody->LODModels.front());
    preview.SetForcedLod(1);
    EXPECT_EQ(preview.GetForcedRenderData(), nullptr) << "the base level is the mesh's own data";
    preview.SetForcedLod(2);
    ASSERT_NE(preview.GetForcedRenderData(), nullptr);
    EXPECT_FALSE(preview.GetForcedRenderData()->Vertices.empty());
    EXPECT_EQ(preview.GetForcedRenderData()->Sections.size(), mBody->RenderData->Sections.size());
    preview.NewMeshShown();
    EXPECT_EQ(preview.GetForcedRenderData(), nullptr);
    // The mesh is a loaded asset and not the test's own copy, so the added level is taken off
    // again.
    mBody->LODModels.pop_back();
}
