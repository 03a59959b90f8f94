/*
 * Changes single bones of a child pose. Names are first resolved to bone indices, sockets and
 * sequences, at initialisation and again when the tree or the animation sets change; GetBoneAtoms
 * then works from those results for each pose. It fills aAtoms from child 0, composes
 * component-space matrices where it needs them, and writes changed bones back as local atoms in
 * place. Whatever could not be resolved stays null or -1 and leaves the child's pose as it is. The
 * matrix and atom buffers are mutable members reused between calls, so one node must not be
 * evaluated by two threads at once.
 */
#include "player/ARVAnim_BonePose.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnSkelControl.h"

#include <algorithm>

namespace
{
    // Weights up to this count as none, which spares the bone the rotation work.
    constexpr float ZeroWeight = 0.00001f;

    // aBones and every parent of theirs, each once, parents first.
    std::vector<std::int32_t> WithParents(const USkeletalMesh& aMesh, const std::vector<std::int32_t>& aBones)
    {
        std::vector<bool> needed(aMesh.RefSkeleton.size(), false);
        for (std::int32_t bone : aBones)
        {
            // The walk up stops at a bone already marked, since its parents were marked with it,
            // and an unresolved bone of -1 never starts it. With parents 3 to 2 to 1 to 0 and 4 to
            // 0, the bones {3, 4} mark 3, 2, 1, 0 and then only 4.
            while (bone >= 0 && static_cast<std::size_t>(bone) < needed.size() && !needed[static_cast<std::size_t>(bone)])
            {
                needed[static_cast<std::size_t>(bone)] = true;
                bone = aMesh.RefSkeleton[static_cast<std::size_t>(bone)].ParentIndex;
            }
        }
        std::vector<std::int32_t> result;
        // Going by ascending index puts parents first as long as the skeleton stores each parent
        // before its children.
        for (std::size_t index = 0; index < needed.size(); ++index)
        {
            if (needed[index])
                result.push_back(static_cast<std::int32_t>(index));
        }
        return result;
    }

    // aAtoms[aBone] recomputed from its component-space matrix under its parent's.
    void LocalFromSpaceBases(const USkeletalMesh& aMesh, const std::vector<FMatrix>& aSpace, std::int32_t aBone,
                             std::vector<FBoneAtom>& aAtoms)
    {
        // The parent's matrix is read from the same aSpace, so it must already be final. Only this
        // bone's atom is rewritten; its children keep their local atoms and so move along with it.
        const auto bone = static_cast<std::size_t>(aBone);
        const std::int32_t parent = aMesh.RefSkeleton[bone].ParentIndex;
        aAtoms[bone] = appLocalFromSpace(aSpace[bone], parent >= 0 ? &aSpace[static_cast<std::size_t>(parent)] : nullptr,
                                         aAtoms[bone]);
    }

    bool ValidBone(std::int32_t aBone, const std::vector<FBoneAtom>& aAtoms)
    {
        return aBone >= 0 && static_cast<std::size_t>(aBone) < aAtoms.size();
    }

    float Dot(const FQuat& aA, const FQuat& aB) { return aA.X * aB.X + aA.Y * aB.Y + aA.Z * aB.Z + aA.W * aB.W; }
}

// The base builds the list first, then each entry replaces the weight of its own bone without
// spreading to the bones below. A mask weight of 1 with an entry of 0.25 ends as 0.25, and of two
// entries for one bone the later wins. Names the mesh does not have are skipped.
void UARVAnim_BlendPerBone::BuildWeightList()
{
    Super::BuildWeightList();
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    if (mesh == nullptr)
        return;
    for (const FBoneWeightEntry& entry : BoneWeights)
    {
        const std::int32_t bone = mesh->MatchRefBone(entry.BoneName);
        if (bone < 0 || static_cast<std::size_t>(bone) >= Child2PerBoneWeight.size())
            continue;
        Child2PerBoneWeight[static_cast<std::size_t>(bone)] = entry.Weight;
        // A bone with its own weight is also blended in component space, even when that weight is
        // 0. The search keeps it from being listed twice.
        if (std::find(LocalToCompReqBones.begin(), LocalToCompReqBones.end(), bone) == LocalToCompReqBones.end())
            LocalToCompReqBones.push_back(bone);
    }
}

void UARVAnim_BlendPerBone::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.AddStructArray<FBoneWeightEntry>(
        "BoneWeights", BoneWeights,
        [](const std::vector<std::string>& aFields, FBoneWeightEntry& aEntry, std::string& aError) {
            // One entry is exactly two fields, name then weight. The writer below must keep this
            // order, or saved values could not be read back.
            if (aFields.size() != 2)
            {
                aError = "expected Bone:Weight";
                return false;
            }
            return FAnimPropertyList::ParseName(aFields[0], aEntry.BoneName, aError) &&
                   FAnimPropertyList::ParseFloat(aFields[1], aEntry.Weight, aError);
        },
        [](const FBoneWeightEntry& aEntry) {
            return std::vector<std::string>{FAnimPropertyList::FormatName(aEntry.BoneName),
                                            FAnimPropertyList::FormatFloat(aEntry.Weight)};
        });
}

// Called again when the animation sets change, because the pointer found earlier may no longer
// belong to them. While it is null, GetBoneAtoms measures the addition against the skeleton's own
// reference pose.
void UARVAnim_AdditiveBlendPerBone::FindReferenceSequence()
{
    ReferenceSequence = SkelComponent != nullptr ? SkelComponent->FindAnimSequence(ReferenceAnimName) : nullptr;
}

void UARVAnim_AdditiveBlendPerBone::BuildWeightList()
{
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    RefSpaceBases.resize(mesh != nullptr ? mesh->RefSkeleton.size() : 0);
    Super::BuildWeightList();
}

void UARVAnim_AdditiveBlendPerBone::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    // FindReferenceSequence reads SkelComponent, so the base initialisation has to run first.
    Super::InitAnim(aComponent, aParent);
    FindReferenceSequence();
}

void UARVAnim_AdditiveBlendPerBone::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    FindReferenceSequence();
}

// Starts from child 0 in aAtoms and adds to each bone the weighted difference between child 1 and
// the reference. Bones are handled in index order because a component-space bone needs its
// parent's finished result.
void UARVAnim_AdditiveBlendPerBone::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    const float baseWeight = !Children.empty() ? Children[0].Weight : 1.0f;
    GetChildAtoms(0, aMesh, aAtoms);
    // With child 0 at practically full weight the additive child is not evaluated at all.
    if (baseWeight >= 0.99999f)
        return;
    GetChildAtoms(1, aMesh, mAdditive);
    if (ReferenceSequence != nullptr)
        UAnimNodeSequence::SampleSequence(*ReferenceSequence, 0.0f, aMesh, mReferenceMap, mReference);
    else
        mReference.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
    const float additiveWeight = Children.size() > 1 ? Children[1].Weight : 0.0f;
    // The shortest of the four lists bounds the loop, so a pose with fewer bones is never read
    // past its end.
    const std::size_t bones = std::min({aAtoms.size(), mAdditive.size(), mReference.size(), aMesh.RefSkeleton.size()});
    // The bones blended in component space need the three poses there, and
    // the result's matrices (parents first) to take their rotation back.
    const bool anyComponent = !bForceLocalSpaceBlend && !LocalToCompReqBones.empty();
    if (anyComponent)
    {
        appComposeSpaceBases(aMesh.RefSkeleton, aAtoms, mBaseSpace);
        appComposeSpaceBases(aMesh.RefSkeleton, mAdditive, mAdditiveSpace);
        appComposeSpaceBases(aMesh.RefSkeleton, mReference, RefSpaceBases);
        mResultSpace.resize(aMesh.RefSkeleton.size());
    }
    for (std::size_t bone = 0; bone < bones; ++bone)
    {
        const float perBone = bone < Child2PerBoneWeight.size() ? Child2PerBoneWeight[bone] : 0.0f;
        // A bone weight of 0.5 with child 1 at 0.75 applies 0.375 of the difference. Bones beyond
        // the weight list get 0.
        const float weight = perBone * additiveWeight;
        FBoneAtom& base = aAtoms[bone];
        const FBoneAtom& additive = mAdditive[bone];
        const FBoneAtom& reference = mReference[bone];
        const std::int32_t parent = aMesh.RefSkeleton[bone].ParentIndex;
        // Only a parent with a lower index has its matrix written in this pass; a later one would
        // still hold the values of an earlier pose.
        const FMatrix* parentResult =
            anyComponent && parent >= 0 && static_cast<std::size_t>(parent) < bone ? &mResultSpace[static_cast<std::size_t>(parent)]
                                                                                    : nullptr;
        const bool component =
            anyComponent && std::find(LocalToCompReqBones.begin(), LocalToCompReqBones.end(),
                                      static_cast<std::int32_t>(bone)) != LocalToCompReqBones.end();
        if (component)
        {
            // Without weight the bone keeps its component-space matrix of A.
            FMatrix result = mBaseSpace[bone];
            // The position is blended in the parent's space even for these bones, so it is kept
            // apart from the matrix.
            FVector translation = base.Position;
            if (weight > ZeroWeight)
            {
                FQuat a(mBaseSpace[bone]);
                const FQuat b(mAdditiveSpace[bone]);
                const FQuat r(RefSpaceBases[bone]);
                if (Dot(a, b) < 0.0f)
                    a = FQuat(-a.X, -a.Y, -a.Z, -a.W);
                // The turn that leads from the reference to the additive pose, scaled by slerping
                // from no rotation. About one axis, a reference at 10 degrees and an additive pose
                // at 50 give 40; at weight 0.5 that is 20, which takes a base of 30 to 50.
                const FQuat delta = FQuat::Slerp(FQuat(), (r.Inverse() * b).Normalized(), weight).Normalized();
                result = FMatrix::FromQuatTranslation((a * delta).Normalized(), mBaseSpace[bone].GetOrigin());
                translation = base.Position + (additive.Position - reference.Position) * weight;
            }
            // Taken under the blended parent rather than the parent of child 0, so a turn already
            // added to the parent is taken out of this bone's local rotation instead of being
            // applied to it again.
            base = appLocalFromSpace(result, parentResult, base);
            // Replaces the position derived from the matrix. That one would hold the bone at its
            // old place in component space and stretch it away from a parent that has moved.
            base.Position = translation;
        }
        else if (weight > ZeroWeight)
        {
            FQuat delta =
                FQuat::Slerp(FQuat(), (reference.Orientation.Inverse() * additive.Orientation).Normalized(), weight)
                    .Normalized();
            if (Dot(delta, base.Orientation) < 0.0f)
                delta = FQuat(-delta.X, -delta.Y, -delta.Z, -delta.W);
            base.Orientation = (base.Orientation * delta).Normalized();
            // An additive position of (1, 2, 3) against a reference of (1, 0, 3) at weight 0.5
            // adds (0, 1, 0).
            base.Position = base.Position + (additive.Position - reference.Position) * weight;
        }
        // Every bone's matrix is stored, changed or not, since a bone further on may have it as
        // parent. Scale is applied first, then the bone's rotation and position, then the parent.
        if (anyComponent)
        {
            const FMatrix local = FMatrix::FromScale(base.Scale) * FMatrix::FromQuatTranslation(base.Orientation, base.Position);
            mResultSpace[bone] = parentResult != nullptr ? local * *parentResult : local;
        }
    }
}

void UARVAnim_AdditiveBlendPerBone::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("ReferenceAnimName", ReferenceAnimName);
}

void UARVAnim_AdditiveBlendPerBone::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Reports the sequence to the garbage collector, which cannot see it through the plain
    // pointer.
    AddReferencedObject(aObjects, ReferenceSequence);
}

// Both indices are set anew on each call, so nothing remains from an earlier mesh. A pair with one
// missing bone stays in BonePairs but adds no required bones; when no pair is complete,
// RequiredBones is empty and GetBoneAtoms passes the child through.
void UARVAnim_UpperBodyIK::ResolveBones()
{
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    std::vector<std::int32_t> bones;
    for (FIKBonePair& pair : BonePairs)
    {
        pair.SourceIndex = mesh != nullptr ? mesh->MatchRefBone(pair.SourceBone) : -1;
        pair.TargetIndex = mesh != nullptr ? mesh->MatchRefBone(pair.TargetBone) : -1;
        if (pair.SourceIndex >= 0 && pair.TargetIndex >= 0)
        {
            bones.push_back(pair.SourceIndex);
            bones.push_back(pair.TargetIndex);
        }
    }
    RequiredBones = mesh != nullptr ? WithParents(*mesh, bones) : std::vector<std::int32_t>{};
}

void UARVAnim_UpperBodyIK::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    ResolveBones();
}

void UARVAnim_UpperBodyIK::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    GetChildAtoms(0, aMesh, aAtoms);
    if (BonePairs.empty() || RequiredBones.empty())
        return;
    // Composed once for all pairs. A moved target's matrix is updated, but those of the bones
    // below it are not, so a target that is a parent of another target has to be listed before it.
    appComposeSpaceBases(aMesh.RefSkeleton, aAtoms, mSpaceBases);
    for (const FIKBonePair& pair : BonePairs)
    {
        if (!ValidBone(pair.SourceIndex, aAtoms) || !ValidBone(pair.TargetIndex, aAtoms) ||
            pair.SourceIndex == pair.TargetIndex)
            continue;
        FMatrix& target = mSpaceBases[static_cast<std::size_t>(pair.TargetIndex)];
        const FVector source = mSpaceBases[static_cast<std::size_t>(pair.SourceIndex)].GetOrigin();
        // Row 3 holds the translation; the rows above it keep the target's rotation and scale.
        // With an unrotated, unscaled parent at (10, 0, 0), a source at (15, 0, 2) gives the
        // target the local position (5, 0, 2).
        target.M[3][0] = source.X;
        target.M[3][1] = source.Y;
        target.M[3][2] = source.Z;
        LocalFromSpaceBases(aMesh, mSpaceBases, pair.TargetIndex, aAtoms);
    }
}

void UARVAnim_UpperBodyIK::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.AddStructArray<FIKBonePair>(
        "BonePairs", BonePairs,
        [](const std::vector<std::string>& aFields, FIKBonePair& aPair, std::string& aError) {
            if (aFields.size() != 2)
            {
                aError = "expected SourceBone:TargetBone";
                return false;
            }
            return FAnimPropertyList::ParseName(aFields[0], aPair.SourceBone, aError) &&
                   FAnimPropertyList::ParseName(aFields[1], aPair.TargetBone, aError);
        },
        [](const FIKBonePair& aPair) {
            return std::vector<std::string>{FAnimPropertyList::FormatName(aPair.SourceBone),
                                            FAnimPropertyList::FormatName(aPair.TargetBone)};
        });
}

// Follows a chain: the socket on this mesh, its bone, the skeletal mesh attached at that bone, and
// the target on that mesh. Each link that fails leaves the later ones null or -1. It must run
// again whenever attachments change, because the component and socket pointers are kept as found.
void UARVAnim_Attachment::ResolveBones()
{
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    AttachSocket = mesh != nullptr ? mesh->FindSocket(AttachSocketName) : nullptr;
    AttachSocketBoneIndex = AttachSocket != nullptr ? mesh->MatchRefBone(AttachSocket->BoneName) : -1;
    AttachedComponent = AttachSocket != nullptr ? SkelComponent->FindAttachedSkeletalMesh(AttachSocket->BoneName) : nullptr;
    const USkeletalMesh* attached = AttachedComponent != nullptr ? AttachedComponent->SkeletalMesh : nullptr;
    TargetSocket = attached != nullptr ? attached->FindSocket(TargetSocketName) : nullptr;
    // TargetSocketName may name a socket or, when there is no such socket, a bone of the attached
    // mesh.
    TargetBoneIndex = attached == nullptr           ? -1
                      : TargetSocket != nullptr     ? attached->MatchRefBone(TargetSocket->BoneName)
                                                    : attached->MatchRefBone(TargetSocketName);
    AttachBoneIndex = mesh != nullptr ? mesh->MatchRefBone(AttachBoneName) : -1;
    SecondBoneIndex = mesh != nullptr ? mesh->MatchRefBone(SecondBoneName) : -1;
    // Indices of -1 may be passed here, as WithParents ignores them.
    RequiredBones = mesh != nullptr ? WithParents(*mesh, {AttachBoneIndex, SecondBoneIndex, AttachSocketBoneIndex})
                                    : std::vector<std::int32_t>{};
}

void UARVAnim_Attachment::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    ResolveBones();
}

void UARVAnim_Attachment::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    GetChildAtoms(0, aMesh, aAtoms);
    if (!bAttachmentEnabled || RequiredBones.empty() || !ValidBone(AttachBoneIndex, aAtoms))
        return;
    appComposeSpaceBases(aMesh.RefSkeleton, aAtoms, mSpaceBases);
    // Checked for each pose, since the attached component can lose its mesh or have too few
    // matrices in SpaceBases after the bones were resolved.
    const bool reachable = AttachedComponent != nullptr && AttachedComponent->SkeletalMesh != nullptr &&
                           AttachSocket != nullptr && ValidBone(AttachSocketBoneIndex, aAtoms) && TargetBoneIndex >= 0 &&
                           static_cast<std::size_t>(TargetBoneIndex) < AttachedComponent->SpaceBases.size();
    if (!reachable)
        return;
    const FMatrix targetOffset =
        FMatrix::FromTranslation(TargetSocket != nullptr ? TargetSocket->RelativeLocation : FVector());
    const FMatrix socketPlace = FMatrix::FromRotationTranslation(AttachSocket->RelativeRotation, AttachSocket->RelativeLocation);
    // Reads from left to right: the offset in the attached bone, that bone in its component, the
    // component at the socket, and the socket's bone in this mesh. With translations alone, (2, 0,
    // 0), (10, 0, 0), (0, 1, 0) and (0, 0, 50) place the bone at (12, 1, 50).
    const FMatrix target = targetOffset * AttachedComponent->SpaceBases[static_cast<std::size_t>(TargetBoneIndex)] *
                           socketPlace * mSpaceBases[static_cast<std::size_t>(AttachSocketBoneIndex)];
    mSpaceBases[static_cast<std::size_t>(AttachBoneIndex)] = target;
    LocalFromSpaceBases(aMesh, mSpaceBases, AttachBoneIndex, aAtoms);
    if (ValidBone(SecondBoneIndex, aAtoms))
    {
        // Its matrix still comes from the child pose. If the moved bone is its parent, the new
        // local transform cancels that move, so this has to follow the change to the parent's
        // matrix.
        LocalFromSpaceBases(aMesh, mSpaceBases, SecondBoneIndex, aAtoms);
        if (TargetSocket != nullptr)
        {
            FBoneAtom& second = aAtoms[static_cast<std::size_t>(SecondBoneIndex)];
            second.Orientation = (FQuat(TargetSocket->RelativeRotation) * second.Orientation).Normalized();
        }
    }
}

void UARVAnim_Attachment::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    // The names take effect through ResolveBones, whereas bAttachmentEnabled is read with each
    // pose.
    aList.Add("AttachSocketName", AttachSocketName);
    aList.Add("TargetSocketName", TargetSocketName);
    aList.Add("AttachBoneName", AttachBoneName);
    aList.Add("SecondBoneName", SecondBoneName);
    aList.Add("bAttachmentEnabled", bAttachmentEnabled);
}
