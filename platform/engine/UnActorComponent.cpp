/*
 * Places components in the world, attaches them to bones, poses skeletal meshes and keeps the
 * named parameters of particle effects. Placement is computed on demand: a component multiplies
 * its own transform by its parent's bone matrix, which in turn asks the parent for its placement,
 * or by its owner's transform. Bone matrices come from SpaceBases, which SetSkeletalMesh fills
 * with the bind pose and UpdateSkelPose refreshes, so a query between updates sees the last pose.
 * The AddReferencedObjects overrides report held objects to the collector, each calling its base
 * class first.
 */
#include "platform/engine/UnActorComponent.h"

#include "platform/engine/UnTexture.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnSkelControl.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>

// Reports the owner, so a component that is itself reachable also keeps its actor reachable.
void UActorComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Owner);
}

// Matrices here apply from left to right: scale first, then rotation and translation, then
// whatever the component hangs on. The component's own scale therefore leaves its Translation
// alone, while the owner's draw scale stretches it: with no rotation, Translation X 10, DrawScale
// 2 and an owner at X 100 give a world X of 120.
FMatrix UPrimitiveComponent::GetLocalToWorld() const
{
    const FMatrix local =
        FMatrix::FromScale(Scale3D * Scale) * FMatrix::FromRotationTranslation(Rotation, Translation);
    // The owner's transform is left out on this path because GetBoneMatrix already ends with the
    // parent's own GetLocalToWorld; applying it here too would count it twice. Each parent asks
    // its own parent in turn, so the chain of AttachParent links has to end somewhere. An unknown
    // bone gives -1, which places the component at the parent's origin.
    if (AttachParent != nullptr)
    {
        const std::int32_t bone = AttachParent->MatchRefBone(AttachBoneName);
        return local * AttachParent->GetBoneMatrix(bone);
    }
    if (Owner == nullptr)
        return local;
    return local * FMatrix::FromScale(Owner->DrawScale3D * Owner->DrawScale) *
           FMatrix::FromRotationTranslation(Owner->Rotation, Owner->Location);
}

void UPrimitiveComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, AttachParent);
}

// Replaces one material slot; null is allowed and hands the slot back to the mesh's own material.
// An index outside 0 to 63 is ignored.
void UStaticMeshComponent::SetMaterial(std::int32_t aIndex, UMaterialInstanceConstant* aMaterial)
{
    // Material indices of a mesh are few; a bound keeps a bad index from
    // growing the list without end.
    constexpr std::int32_t MostMaterials = 64;
    if (aIndex < 0 || aIndex >= MostMaterials)
        return;
    // Slots skipped over are filled with null: index 2 on an empty list makes three entries, of
    // which 0 and 1 still mean the mesh's material.
    if (Materials.size() <= static_cast<std::size_t>(aIndex))
        Materials.resize(static_cast<std::size_t>(aIndex) + 1, nullptr);
    Materials[static_cast<std::size_t>(aIndex)] = aMaterial;
}

// Null covers an index out of range as well as a slot that was never set, so callers can treat
// both as "use the mesh's material".
UMaterialInstanceConstant* UStaticMeshComponent::GetMaterial(std::int32_t aIndex) const
{
    return aIndex >= 0 && static_cast<std::size_t>(aIndex) < Materials.size() ? Materials[static_cast<std::size_t>(aIndex)]
                                                                            : nullptr;
}

void UStaticMeshComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, StaticMesh);
    for (UMaterialInstanceConstant* material : Materials)
        AddReferencedObject(aObjects, material);
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* aMesh)
{
    SkeletalMesh = aMesh;
    // Cleared before the null test, so that without a mesh no matrices of the previous one remain
    // and GetBoneMatrix falls back to the component's placement.
    SpaceBases.clear();
    if (aMesh == nullptr)
        return;
    // The bind pose, until the first update.
    SpaceBases.reserve(aMesh->RefSkeleton.size());
    for (const FMeshBone& bone : aMesh->RefSkeleton)
    {
        const FMatrix local = FMatrix::FromScale(bone.Scale) * FMatrix::FromQuatTranslation(bone.Orientation, bone.Position);
        // A parent counts only when its matrix has already been pushed, so parents must come
        // before their children in RefSkeleton. A root with index -1, or one that names itself (0
        // < 0 fails for the first bone), keeps its local matrix as it is.
        SpaceBases.push_back(bone.ParentIndex >= 0 && static_cast<std::size_t>(bone.ParentIndex) < SpaceBases.size()
                                 ? local * SpaceBases[static_cast<std::size_t>(bone.ParentIndex)]
                                 : local);
    }
}

// Records the attachment and, for a primitive, also overwrites its own placement fields, since
// GetLocalToWorld reads those and not the FAttachment entry. A component that is not a primitive
// only gets the entry.
void USkeletalMeshComponent::AttachComponent(UActorComponent* aComponent, const FName& aBoneName,
                                             const FVector& aRelativeLocation, const FRotator& aRelativeRotation,
                                             const FVector& aRelativeScale)
{
    if (aComponent == nullptr || aComponent == this)
        return;
    const auto found = std::find_if(Attachments.begin(), Attachments.end(),
                                    [aComponent](const FAttachment& aEntry) { return aEntry.Component == aComponent; });
    // An existing entry is reused in place, so attaching again keeps the component's position in
    // the list, and with it the order in which FindAttachedSkeletalMesh and the pose update meet
    // it.
    FAttachment& entry = found != Attachments.end() ? *found : Attachments.emplace_back();
    entry = FAttachment{aComponent, aBoneName, aRelativeLocation, aRelativeRotation, aRelativeScale};
    if (aComponent->IsA(UPrimitiveComponent::StaticClass()))
    {
        auto* primitive = static_cast<UPrimitiveComponent*>(aComponent);
        primitive->AttachParent = this;
        primitive->AttachBoneName = aBoneName;
        primitive->Translation = aRelativeLocation;
        primitive->Rotation = aRelativeRotation;
        primitive->Scale3D = aRelativeScale;
    }
    // Only a component without an owner takes over this one's; an owner set earlier stays.
    if (aComponent->Owner == nullptr)
        aComponent->Owner = Owner;
}

bool USkeletalMeshComponent::AttachComponentToSocket(UActorComponent* aComponent, const FName& aSocketName)
{
    const USkeletalMeshSocket* socket = GetSocketByName(aSocketName);
    if (socket == nullptr)
        return false;
    AttachComponent(aComponent, socket->BoneName, socket->RelativeLocation, socket->RelativeRotation,
                    socket->RelativeScale);
    return true;
}

// Undoes the link but not the placement: Translation, Rotation, Scale3D and Owner keep their
// values, so the former bone offset is from now on read relative to the owner. A component that is
// not in the list is left untouched.
void USkeletalMeshComponent::DetachComponent(UActorComponent* aComponent)
{
    const auto found = std::find_if(Attachments.begin(), Attachments.end(),
                                    [aComponent](const FAttachment& aEntry) { return aEntry.Component == aComponent; });
    if (found == Attachments.end())
        return;
    Attachments.erase(found);
    if (aComponent->IsA(UPrimitiveComponent::StaticClass()))
    {
        auto* primitive = static_cast<UPrimitiveComponent*>(aComponent);
        primitive->AttachParent = nullptr;
        primitive->AttachBoneName = FName();
    }
}

USkeletalMeshComponent* USkeletalMeshComponent::FindAttachedSkeletalMesh(const FName& aBoneName) const
{
    for (const FAttachment& attachment : Attachments)
    {
        if (attachment.Component != nullptr && attachment.BoneName == aBoneName &&
            attachment.Component->IsA(USkeletalMeshComponent::StaticClass()))
            return static_cast<USkeletalMeshComponent*>(attachment.Component);
    }
    return nullptr;
}

USkeletalMeshSocket* USkeletalMeshComponent::GetSocketByName(const FName& aSocketName) const
{
    return SkeletalMesh != nullptr ? SkeletalMesh->FindSocket(aSocketName) : nullptr;
}

FName USkeletalMeshComponent::GetSocketBoneName(const FName& aSocketName) const
{
    const USkeletalMeshSocket* socket = GetSocketByName(aSocketName);
    return socket != nullptr ? socket->BoneName : FName();
}

bool USkeletalMeshComponent::GetSocketWorldLocationAndRotation(const FName& aSocketName, FVector& aLocation,
                                                               FRotator* aRotation) const
{
    const USkeletalMeshSocket* socket = GetSocketByName(aSocketName);
    if (socket == nullptr)
        return false;
    // The socket's offset is applied in bone space, then the bone's world matrix. RelativeScale
    // takes no part here, unlike in AttachComponentToSocket. A socket whose bone the mesh lacks is
    // placed relative to the component itself, as MatchRefBone then gives -1.
    const FMatrix world = FMatrix::FromRotationTranslation(socket->RelativeRotation, socket->RelativeLocation) *
                          GetBoneMatrix(MatchRefBone(socket->BoneName));
    aLocation = world.GetOrigin();
    if (aRotation != nullptr)
        *aRotation = world.Rotator();
    return true;
}

std::int32_t USkeletalMeshComponent::MatchRefBone(const FName& aBoneName) const
{
    return SkeletalMesh != nullptr ? SkeletalMesh->MatchRefBone(aBoneName) : -1;
}

// An index outside the current pose, including the -1 of MatchRefBone, yields the component's own
// matrix. GetBoneLocation, attached components and sockets all rely on this fallback instead of
// testing the index themselves.
FMatrix USkeletalMeshComponent::GetBoneMatrix(std::int32_t aBoneIndex) const
{
    const FMatrix world = GetLocalToWorld();
    if (aBoneIndex < 0 || static_cast<std::size_t>(aBoneIndex) >= SpaceBases.size())
        return world;
    return SpaceBases[static_cast<std::size_t>(aBoneIndex)] * world;
}

FVector USkeletalMeshComponent::GetBoneLocation(const FName& aBoneName) const
{
    return GetBoneMatrix(MatchRefBone(aBoneName)).GetOrigin();
}

UAnimSequence* USkeletalMeshComponent::FindAnimSequence(const FName& aSequenceName) const
{
    // Going backwards lets a set added later override a sequence of the same name in an earlier
    // one. Null entries in the list are tolerated.
    for (auto set = AnimSets.rbegin(); set != AnimSets.rend(); ++set)
    {
        if (*set == nullptr)
            continue;
        if (UAnimSequence* sequence = (*set)->FindAnimSequence(aSequenceName))
            return sequence;
    }
    return nullptr;
}

bool USkeletalMeshComponent::PlayAnim(const FName& aSequenceName, float aRate, bool aLooping)
{
    // Tested before the player is made or changed, so a failed request leaves whatever is playing
    // as it was.
    if (FindAnimSequence(aSequenceName) == nullptr)
        return false;
    if (mOwnPlayer == nullptr)
    {
        mOwnPlayer = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), this);
        if (mOwnPlayer == nullptr)
            return false;
        mOwnPlayer->InitAnim(this, nullptr);
    }
    // Asking again for the sequence that is already playing does not restart it, so this may be
    // called every frame; only the rate and looping below take effect. A stopped player or another
    // name starts afresh.
    if (!(mOwnPlayer->AnimSeqName == aSequenceName) || !mOwnPlayer->bPlaying)
    {
        mOwnPlayer->SetAnim(aSequenceName);
        mOwnPlayer->PlayAnim(aLooping, aRate, 0.0f);
    }
    mOwnPlayer->Rate = aRate;
    mOwnPlayer->bLooping = aLooping;
    return true;
}

// The player itself is kept, so GetOwnPlayer stays non-null and the next PlayAnim reuses it.
void USkeletalMeshComponent::StopAnim()
{
    if (mOwnPlayer != nullptr)
        mOwnPlayer->StopAnim();
}

void USkeletalMeshComponent::InitAnimTree()
{
    // Advances even when there is no tree to initialise.
    ++InitTag;
    if (Animations != nullptr)
        Animations->InitAnim(this, nullptr);
}

// Takes the pose either from ParentAnimComponent or from the component's own root node, in the
// order tick, read local transforms, compose to component space, apply controls. Without a mesh,
// or with bNoSkeletonUpdate set, neither the pose nor TickTag changes.
void USkeletalMeshComponent::UpdateSkelPose(float aDeltaSeconds)
{
    if (bNoSkeletonUpdate || SkeletalMesh == nullptr)
        return;
    ++TickTag;
    // A parent without a mesh has no pose to copy, and a component naming itself would copy its
    // own; both fall through to the own tree. The parent is not updated here, so it must have been
    // posed earlier in the frame for the copy to be current.
    if (ParentAnimComponent != nullptr && ParentAnimComponent != this && ParentAnimComponent->SkeletalMesh != nullptr)
    {
        CopyParentPose();
        return;
    }
    UAnimNode* root = Animations != nullptr ? Animations : mOwnPlayer;
    const std::vector<FMeshBone>& skeleton = SkeletalMesh->RefSkeleton;
    std::vector<FBoneAtom>& atoms = mAtoms;
    // Starts from the skeleton's reference transforms, so with no root node the result is the bind
    // pose. assign reuses the vector's memory from one update to the next.
    atoms.assign(skeleton.begin(), skeleton.end());
    // Pausing passes zero time instead of skipping the work, so nodes and controls are still
    // evaluated and the pose is still rebuilt.
    const float delta = bPauseAnims ? 0.0f : aDeltaSeconds;
    if (root != nullptr)
    {
        root->TickNode(delta, 1.0f);
        appTickSkelControls(*this, delta);
        root->GetBoneAtoms(*SkeletalMesh, atoms);
    }
    appComposeSpaceBases(skeleton, atoms, SpaceBases);
    // Runs after composing because it works on the finished pose of this component; composing
    // later would overwrite SpaceBases.
    appApplySkelControls(*this, atoms);
}

void USkeletalMeshComponent::CopyParentPose()
{
    const USkeletalMesh& parent = *ParentAnimComponent->SkeletalMesh;
    const std::vector<FMeshBone>& skeleton = SkeletalMesh->RefSkeleton;
    // A count that does not fit the mesh means there is no usable pose yet, so the bind pose is
    // laid down first. This also guarantees that SpaceBases[bone] below is in range.
    if (SpaceBases.size() != skeleton.size())
        SetSkeletalMesh(SkeletalMesh);
    for (std::size_t bone = 0; bone < skeleton.size(); ++bone)
    {
        // Bones are matched by name since the two skeletons may order them differently. A bone
        // without a match keeps the matrix it already has.
        const std::int32_t match = parent.MatchRefBone(skeleton[bone].Name);
        if (match >= 0 && static_cast<std::size_t>(match) < ParentAnimComponent->SpaceBases.size())
            SpaceBases[bone] = ParentAnimComponent->SpaceBases[static_cast<std::size_t>(match)];
    }
}

void USkeletalMeshComponent::UpdateSkelPoseWithAttachments(float aDeltaSeconds)
{
    UpdateSkelPose(aDeltaSeconds);
    UpdateAttachedSkelPoses(aDeltaSeconds, 0);
}

// Poses the attached skeletal meshes, each before its own attachments. Depths 0 to 3 do work, so
// from UpdateSkelPoseWithAttachments four levels below the starting component are reached.
void USkeletalMeshComponent::UpdateAttachedSkelPoses(float aDeltaSeconds, int aDepth)
{
    // A weapon at a hand, a scope on the weapon: deeper chains are not
    // content, and a loop of attachments must not recurse for ever.
    constexpr int MaxDepth = 4;
    if (aDepth >= MaxDepth)
        return;
    // By index: a notify the pose fires may attach another component.
    for (std::size_t index = 0; index < Attachments.size(); ++index)
    {
        UActorComponent* component = Attachments[index].Component;
        if (component == nullptr || !component->IsA(USkeletalMeshComponent::StaticClass()))
            continue;
        auto* child = static_cast<USkeletalMeshComponent*>(component);
        // A component that has since been attached elsewhere may still be listed here; its present
        // parent poses it, and skipping it avoids advancing its animation twice in a frame.
        if (child->AttachParent != this)
            continue;
        child->UpdateSkelPose(aDeltaSeconds);
        child->UpdateAttachedSkelPoses(aDeltaSeconds, aDepth + 1);
    }
}

void USkeletalMeshComponent::NotifyAnimSetsChanged()
{
    if (Animations == nullptr)
        return;
    // The nodes are gathered before any is told, so the walk does not depend on the tree's links
    // while the handlers run.
    std::vector<UAnimNode*> nodes;
    Animations->GetNodes(nodes);
    // Children first: a parent that reads its children's animations sees
    // them already re-resolved.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        (*node)->OnAnimSetsChanged();
}

void USkeletalMeshComponent::NotifyTreeChanged()
{
    if (Animations == nullptr)
        return;
    std::vector<UAnimNode*> nodes;
    Animations->GetNodes(nodes);
    for (UAnimNode* node : nodes)
        node->OnTreeChanged();
}

// Besides the mesh and animation data this reports the pose parent, the own player and each
// attachment, which is what keeps an attached component alive while it is listed.
void USkeletalMeshComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, SkeletalMesh);
    for (UAnimSet* set : AnimSets)
        AddReferencedObject(aObjects, set);
    AddReferencedObject(aObjects, Animations);
    AddReferencedObject(aObjects, AnimTreeTemplate);
    AddReferencedObject(aObjects, ParentAnimComponent);
    AddReferencedObject(aObjects, mOwnPlayer);
    for (const FAttachment& attachment : Attachments)
        AddReferencedObject(aObjects, attachment.Component);
}

// Names stay unique in the list: a known name is overwritten, a new one appended.
void UParticleSystemComponent::SetVectorParameter(const FName& aName, const FVector& aValue)
{
    for (FParameter& parameter : mVectorParameters)
    {
        if (parameter.Name == aName)
        {
            parameter.Value = aValue;
            return;
        }
    }
    mVectorParameters.push_back({aName, aValue});
}

// Leaves aValue untouched when the name is unknown; GetDynamicLines relies on that for its
// optional offset.
bool UParticleSystemComponent::GetVectorParameter(const FName& aName, FVector& aValue) const
{
    for (const FParameter& parameter : mVectorParameters)
    {
        if (parameter.Name == aName)
        {
            aValue = parameter.Value;
            return true;
        }
    }
    return false;
}

// Only the presence of the parameter matters, not its value: an "InitialSize" with radius 0 still
// counts as a ring, although GetDynamicLines then draws nothing.
bool UParticleSystemComponent::IsDrawnAsRing() const
{
    FVector size;
    return GetVectorParameter(FName(L"InitialSize"), size);
}

void UParticleSystemComponent::GetDynamicLines(std::vector<FWorldLine>& aLines) const
{
    FVector size;
    if (!bIsActive || Template == nullptr || !GetVectorParameter(FName(L"InitialSize"), size) || size.X <= 0.0f)
        return;
    FVector offset;
    GetVectorParameter(FName(L"InitialLocation"), offset);
    // Just above the ground, so that the ground does not hide it.
    constexpr float Lift = 2.0f;
    // Only the origin of the component's matrix is used, so its own rotation and scale do not tilt
    // or resize the ring. size.Y is the half-height, which brings the ring from the middle down to
    // the ground: an origin at Z 100 with half-height 50 and no offset gives 100 - (50 - 2) = 52.
    const FVector centre = GetLocalToWorld().GetOrigin() + offset - FVector(0.0f, 0.0f, size.Y - Lift);
    // A few rings side by side: lines are one pixel wide.
    for (const float shrink : {1.0f, 0.96f, 0.92f})
        appAddWorldEllipse(aLines, centre, FVector(size.X * shrink, 0.0f, 0.0f), FVector(0.0f, size.X * shrink, 0.0f),
                           Template->Color);
}

// Finds the entry or appends a default one. The reference points into the vector and is valid only
// until that list grows again, so the setters write through it at once.
UParticleSystemComponent::FOtherParameter& UParticleSystemComponent::parameterIn(std::vector<FOtherParameter>& aList,
                                                                                 const FName& aName)
{
    for (FOtherParameter& parameter : aList)
        if (parameter.Name == aName)
            return parameter;
    FOtherParameter added;
    added.Name = aName;
    aList.push_back(added);
    return aList.back();
}

const UParticleSystemComponent::FOtherParameter* UParticleSystemComponent::findIn(const std::vector<FOtherParameter>& aList,
                                                                                  const FName& aName)
{
    for (const FOtherParameter& parameter : aList)
        if (parameter.Name == aName)
            return &parameter;
    return nullptr;
}

// Floats, colours and materials live in separate lists, so one name can hold a value of each kind.
// An entry uses only the field that belongs to its list.
void UParticleSystemComponent::SetFloatParameter(const FName& aName, float aValue)
{
    parameterIn(mFloatParameters, aName).Float = aValue;
}

bool UParticleSystemComponent::GetFloatParameter(const FName& aName, float& aValue) const
{
    const FOtherParameter* found = findIn(mFloatParameters, aName);
    if (found != nullptr)
        aValue = found->Float;
    return found != nullptr;
}

void UParticleSystemComponent::SetColorParameter(const FName& aName, const FLinearColor& aValue)
{
    parameterIn(mColorParameters, aName).Color = aValue;
}

bool UParticleSystemComponent::GetColorParameter(const FName& aName, FLinearColor& aValue) const
{
    const FOtherParameter* found = findIn(mColorParameters, aName);
    if (found != nullptr)
        aValue = found->Color;
    return found != nullptr;
}

void UParticleSystemComponent::SetMaterialParameter(const FName& aName, UObject* aValue)
{
    parameterIn(mMaterialParameters, aName).Material = aValue;
}

// Null means either that the name is unknown or that null was stored under it.
UObject* UParticleSystemComponent::GetMaterialParameter(const FName& aName) const
{
    const FOtherParameter* found = findIn(mMaterialParameters, aName);
    return found != nullptr ? found->Material : nullptr;
}

void UParticleSystemComponent::SetPrimitiveFlag(std::uint32_t aBit, bool aOn)
{
    // aBit is used as a mask, not a bit number: with flags 1, switching 4 on gives 5 and switching
    // it off again gives 1. If the word stays the same, the component is not marked dirty.
    const std::uint32_t flags = aOn ? (PrimitiveFlags | aBit) : (PrimitiveFlags & ~aBit);
    if (flags == PrimitiveFlags)
        return;
    PrimitiveFlags = flags;
    BeginDeferredUpdateTransform();
}

void UParticleSystemComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Template);
    // Of the named parameters only the materials hold objects, so the other lists need no visit.
    for (const FOtherParameter& parameter : mMaterialParameters)
        AddReferencedObject(aObjects, parameter.Material);
    for (UActorComponent* sound : SoundComponents)
        AddReferencedObject(aObjects, sound);
}
