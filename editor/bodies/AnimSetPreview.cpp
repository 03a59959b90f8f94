/*
 * Keeps a preview component's animation, pose and level of detail in step with the viewer's
 * choices. Changing the set or sequence, or placing an extra mesh, ends with a pose update of zero
 * elapsed time, so the result shows without advancing the animation. A new preview mesh must be
 * followed by NewMeshShown, because forced render data belongs to the mesh it was built from.
 */
#include "editor/bodies/AnimSetPreview.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnSkeletalMeshLOD.h"

FAnimSetPreview::FAnimSetPreview(USkeletalMeshComponent& aPreview) : mPreview(aPreview) {}

FAnimSetPreview::~FAnimSetPreview()
{
    // Clearing a place also unroots its component, which would otherwise outlive this object.
    for (std::size_t index = 0; index < NumExtraMeshes; ++index)
        SetExtraMesh(index, nullptr);
}

void FAnimSetPreview::SetAnimSet(UAnimSet* aSet)
{
    mAnimSet = aSet;
    mSequence = nullptr;
    // No sequence: the bind pose.
    mPreview.StopAnim();
    if (UAnimNodeSequence* player = mPreview.GetOwnPlayer())
        player->SetAnim(NAME_None);
    mPreview.AnimSets.clear();
    if (aSet != nullptr)
        mPreview.AnimSets.push_back(aSet);
    mPreview.UpdateSkelPoseWithAttachments(0.0f);
}

bool FAnimSetPreview::SelectSequence(const FName& aName)
{
    // mSequence changes only after both the lookup and PlayAnim succeed, so a refusal keeps the
    // previous selection.
    UAnimSequence* sequence = mAnimSet != nullptr ? mAnimSet->FindAnimSequence(aName) : nullptr;
    if (sequence == nullptr || !mPreview.PlayAnim(aName))
        return false;
    mSequence = sequence;
    mPreview.UpdateSkelPoseWithAttachments(0.0f);
    return true;
}

std::int32_t FAnimSetPreview::GetLodCount() const
{
    return mPreview.SkeletalMesh != nullptr ? static_cast<std::int32_t>(mPreview.SkeletalMesh->LODModels.size()) : 0;
}

void FAnimSetPreview::SetForcedLod(std::int32_t aLod)
{
    mForcedRenderData.reset();
    // With three LOD models, 3 is kept and selects LODModels[2], while 4 or -1 becomes automatic.
    // Without a mesh the count is 0, so the branch below is reached only with a mesh to
    // dereference.
    mForcedLod = aLod > AutomaticLod && aLod <= GetLodCount() ? aLod : AutomaticLod;
    // The base level is what the mesh draws anyway; a lower one is built
    // from its LOD model.
    if (mForcedLod > 1)
    {
        const USkeletalMesh& mesh = *mPreview.SkeletalMesh;
        mForcedRenderData = appBuildSkeletalRenderData(mesh.LODModels[static_cast<std::size_t>(mForcedLod - 1)],
                                                       appToUTF8(mesh.GetPathName()));
    }
}

USkeletalMesh* FAnimSetPreview::GetExtraMesh(std::size_t aIndex) const
{
    return aIndex < NumExtraMeshes && mExtraMeshes[aIndex] != nullptr ? mExtraMeshes[aIndex]->SkeletalMesh : nullptr;
}

void FAnimSetPreview::SetExtraMesh(std::size_t aIndex, USkeletalMesh* aMesh)
{
    if (aIndex >= NumExtraMeshes)
        return;
    // A reference to the array element, so assigning place updates mExtraMeshes itself.
    USkeletalMeshComponent*& place = mExtraMeshes[aIndex];
    if (aMesh == nullptr)
    {
        if (place != nullptr)
        {
            mPreview.DetachComponent(place);
            place->RemoveFromRoot();
            place = nullptr;
        }
        return;
    }
    if (place == nullptr)
    {
        place = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass());
        if (place == nullptr)
            return;
        // This class is not a UObject, so its pointer alone does not keep the component from
        // garbage collection; the root does.
        place->AddToRoot();
        // At the preview's origin (no bone), posed as the preview is.
        place->ParentAnimComponent = &mPreview;
        mPreview.AttachComponent(place, NAME_None);
    }
    place->SetSkeletalMesh(aMesh);
    mPreview.UpdateSkelPoseWithAttachments(0.0f);
}

void FAnimSetPreview::NewMeshShown()
{
    for (std::size_t index = 0; index < NumExtraMeshes; ++index)
        SetExtraMesh(index, nullptr);
    SetAnimSet(mAnimSet);
    // Also drops render data built from the previous mesh.
    SetForcedLod(AutomaticLod);
}

void FAnimSetPreview::NameAnimSetPreviewMesh()
{
    if (mAnimSet != nullptr && mPreview.SkeletalMesh != nullptr)
        mAnimSet->PreviewSkelMeshName = mPreview.SkeletalMesh->GetPathName();
}
