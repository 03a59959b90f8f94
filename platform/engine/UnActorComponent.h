// Actor components: the parts an actor is drawn and collided with: the owner
// link, the placement relative to the owner (or to a bone of a skeletal mesh
// it is attached to), the collision cylinder, static and skeletal meshes,
// particle systems drawn as sprites, and the light environment.
//
// Components are engine objects made with ConstructObject (usually inside
// their actor); AActor::AttachComponent links one to its actor, which keeps
// it alive for the collector from then on. A component attached to a
// skeletal-mesh component (USkeletalMeshComponent::AttachComponent) is kept
// by that component and placed at its bone. The assets a component points at
// belong to the asset loader and are shared. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnParticles.h"

#include <cstdint>
#include <vector>

struct FWorldLine;
struct FWorldSprite;
class FSceneView;
class AActor;
class UAnimNode;
class UAnimNodeSequence;
class USkeletalMeshComponent;

class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The actor it is attached to; null while detached. Set by the actor.
    AActor* Owner = nullptr;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UPrimitiveComponent : public UActorComponent
{
    DECLARE_CLASS(UPrimitiveComponent, UActorComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Relative to the owner (or to the bone it is attached to): engine
    // units, engine rotation units and factors.
    FVector Translation;
    FRotator Rotation;
    float Scale = 1.0f;
    FVector Scale3D{1.0f, 1.0f, 1.0f};

    // Not drawn (still collides).
    bool HiddenGame = false;
    // Not drawn in the editor's views (the editor's show flags set it).
    bool HiddenEditor = false;
    // Lit by the world's lights; false draws the mesh in its own colours
    // (a sky gives light rather than takes it).
    bool bAcceptsLights = true;
    // Traces may hit it.
    bool CollideActors = true;

    // Set by USkeletalMeshComponent::AttachComponent: the component and
    // bone this one is placed at; null while it follows its owner.
    USkeletalMeshComponent* AttachParent = nullptr;
    FName AttachBoneName;

    // Component space to world: scale, rotation and translation, then the
    // parent's bone (when attached to one) or the owner's location and
    // rotation (and draw scale). Identity-based without an owner.
    FMatrix GetLocalToWorld() const;
    // The placement changed: the engine recomputes lazily, so this only
    // marks the component (kept for callers that tell it).
    void BeginDeferredUpdateTransform() { bTransformDirty = true; }
    bool bTransformDirty = false;

    // Lines this component draws in the world this frame (a debug display's
    // scene proxy): appended to aLines by the draw list, in world units.
    // None by default.
    virtual void GetDynamicLines(std::vector<FWorldLine>& aLines) const { static_cast<void>(aLines); }
    // The world box the dynamic lines lie in, for culling them with the
    // view: false (never culled) by default.
    virtual bool GetDynamicLineBounds(FBox& aBounds) const
    {
        static_cast<void>(aBounds);
        return false;
    }
    // Camera-facing sprites this component draws for aView this frame
    // (world text, labels). None by default.
    virtual void GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const
    {
        static_cast<void>(aView);
        static_cast<void>(aSprites);
    }

    void SetHidden(bool aHidden) { HiddenGame = aHidden; }
    void SetHiddenEditor(bool aHidden) { HiddenEditor = aHidden; }
    // Whether the draw leaves it out: in the game by HiddenGame, in the
    // editor's view by either flag.
    virtual bool IsHidden(bool aEditorView) const { return HiddenGame || (aEditorView && HiddenEditor); }
    void SetTranslation(const FVector& aTranslation) { Translation = aTranslation; }
    void SetRotation(const FRotator& aRotation) { Rotation = aRotation; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The collision shape of pawns: an upright cylinder around the actor's
// location. CollisionHeight is half the cylinder's height.
class UCylinderComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UCylinderComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    float CollisionRadius = 0.0f;
    float CollisionHeight = 0.0f;

    void SetCylinderSize(float aRadius, float aHeight)
    {
        CollisionRadius = aRadius;
        CollisionHeight = aHeight;
    }
};

class UStaticMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    UStaticMesh* StaticMesh = nullptr;
    // The component's own materials by the mesh's material index (null:
    // the mesh's own), drawn instead of the mesh's.
    std::vector<UMaterialInstanceConstant*> Materials;

    void SetStaticMesh(UStaticMesh* aMesh) { StaticMesh = aMesh; }
    void SetMaterial(std::int32_t aIndex, UMaterialInstanceConstant* aMaterial);
    UMaterialInstanceConstant* GetMaterial(std::int32_t aIndex) const;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// A component kept by a skeletal-mesh component at one of its bones.
struct FAttachment
{
    UActorComponent* Component = nullptr;
    FName BoneName;
    FVector RelativeLocation;
    FRotator RelativeRotation;
    FVector RelativeScale{1.0f, 1.0f, 1.0f};
};

// Root-motion modes of a skeletal-mesh component.
enum ERootMotionMode : std::uint8_t
{
    RMM_Translate = 0,
    RMM_Velocity = 1,
    RMM_Ignore = 2,
    RMM_Accel = 3,
};

class USkeletalMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    USkeletalMesh* SkeletalMesh = nullptr;
    // Searched last to first by the sequence nodes.
    std::vector<UAnimSet*> AnimSets;
    // The animation tree the pose comes from; null: the component's own
    // sequence player (PlayAnim), else the bind pose.
    UAnimNode* Animations = nullptr;
    // The tree Animations was made as an instance of (null: none), so that
    // a new mesh with the same tree keeps the tree and its state.
    UAnimNode* AnimTreeTemplate = nullptr;
    // When set, the pose is this component's: each bone takes the
    // component-space matrix of the bone of that name in the parent's pose
    // (the parent is posed first); the own tree is not ticked.
    USkeletalMeshComponent* ParentAnimComponent = nullptr;
    std::vector<FAttachment> Attachments;

    // The pose of the last UpdateSkelPose: each bone's component-space
    // matrix, in skeleton order (empty without a mesh).
    std::vector<FMatrix> SpaceBases;
    // Counts the pose updates (the game's aim cache compares against it).
    std::int32_t TickTag = 0;
    // Counts re-initialisations of the animation tree.
    std::int32_t InitTag = 0;
    // The pose is not advanced (the tree is neither ticked nor re-initialised).
    bool bNoSkeletonUpdate = false;
    // The animations stand still (the tree is ticked with no time).
    bool bPauseAnims = false;
    // Changes are being gathered: the pose is recomputed once this clears.
    bool bDeferredUpdate = false;

    // Root motion: the mode, the mode of the previous update and the
    // movement the animation asked for since it was last consumed.
    std::uint8_t RootMotionMode = RMM_Ignore;
    std::uint8_t PreviousRMM = RMM_Ignore;
    FVector RootMotionDelta;
    // The velocity the root motion gave at the last update (none here: the
    // stand-in plays no root motion).
    FVector RootMotionVelocity;

    // Sets the mesh (null allowed) and resets the pose to its bind pose.
    void SetSkeletalMesh(USkeletalMesh* aMesh);

    // Keeps aComponent at aBoneName (a bone of the mesh), at the given
    // placement relative to the bone; once per component (a second call
    // moves it). Null is ignored.
    void AttachComponent(UActorComponent* aComponent, const FName& aBoneName, const FVector& aRelativeLocation = {},
                         const FRotator& aRelativeRotation = {}, const FVector& aRelativeScale = {1.0f, 1.0f, 1.0f});
    // The same at a socket of the mesh; false (nothing attached) when the
    // mesh has no such socket.
    bool AttachComponentToSocket(UActorComponent* aComponent, const FName& aSocketName);
    void DetachComponent(UActorComponent* aComponent);
    // The first attached component that is a skeletal-mesh component at
    // aBoneName, or null.
    USkeletalMeshComponent* FindAttachedSkeletalMesh(const FName& aBoneName) const;

    USkeletalMeshSocket* GetSocketByName(const FName& aSocketName) const;
    // The socket's bone, NAME_None when the mesh has no such socket.
    FName GetSocketBoneName(const FName& aSocketName) const;
    // The socket's world placement; false (outputs unchanged) without it.
    bool GetSocketWorldLocationAndRotation(const FName& aSocketName, FVector& aLocation,
                                           FRotator* aRotation = nullptr) const;
    // -1 when the mesh has no such bone (or no mesh).
    std::int32_t MatchRefBone(const FName& aBoneName) const;
    // The bone's world location in the current pose; the component's
    // location when there is no such bone.
    FVector GetBoneLocation(const FName& aBoneName) const;
    // Component space to world of the bone in the current pose.
    FMatrix GetBoneMatrix(std::int32_t aBoneIndex) const;

    // The sequence of that name in AnimSets (last set first), or null.
    UAnimSequence* FindAnimSequence(const FName& aSequenceName) const;
    // Plays a sequence of the anim sets with the component's own player
    // (used when Animations is null): false when no set has it.
    bool PlayAnim(const FName& aSequenceName, float aRate = 1.0f, bool aLooping = true);
    void StopAnim();
    // The component's own sequence player, null before the first PlayAnim.
    UAnimNodeSequence* GetOwnPlayer() const { return mOwnPlayer; }
    // Links the tree to the component again (InitTag advances).
    void InitAnimTree();
    // Tells every node of the tree once that AnimSets changed.
    void NotifyAnimSetsChanged();
    // Tells every node of the tree once that what is attached to the mesh
    // changed (the tree's second notification).
    void NotifyTreeChanged();
    // Ticks the tree (or the own player) by aDeltaSeconds and fills
    // SpaceBases; nothing while bNoSkeletonUpdate is set.
    void UpdateSkelPose(float aDeltaSeconds);
    // UpdateSkelPose, then the same for every skeletal-mesh component
    // attached to this one (after it: a child that shares this pose reads
    // this frame's), a few levels deep.
    void UpdateSkelPoseWithAttachments(float aDeltaSeconds);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void UpdateAttachedSkelPoses(float aDeltaSeconds, int aDepth);
    // SpaceBases from the parent's by bone name (bind pose for a bone the
    // parent lacks).
    void CopyParentPose();

    UAnimNodeSequence* mOwnPlayer = nullptr;
    // The pose's local transforms, kept so that updates do not allocate.
    std::vector<FBoneAtom> mAtoms;
};

// A particle system: its template's emitters run while it is active
// (UnParticles.h); a template without emitters is drawn as its one sprite.
class UParticleSystemComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UParticleSystemComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UParticleSystemComponent() override;

    UParticleSystem* Template = nullptr;
    bool bIsActive = false;
    // Every emitter ended (the system ran its course) since it was activated.
    bool bSystemFinished = false;
    // Sets the template and activates it (a null template deactivates).
    void SetTemplate(UParticleSystem* aTemplate);
    // Starts the template's emitters from their beginning.
    void ActivateSystem();
    void DeactivateSystem();
    // The emitters start again (the game's reset hook runs).
    void ResetParticles();
    // Advances the emitters (the particle ticker, while active); once every
    // emitter has ended the system deactivates and is finished.
    void TickParticles(float aDeltaSeconds);
    // The system goes with its actor: emitters dropped, the game's
    // destruction hook run.
    void DestroyParticles();
    std::size_t CountParticles() const;
    std::vector<FParticleEmitterInstance> EmitterInstances;

    // Game additions (the particle sounds): the sound components it
    // started, in order, and the countdowns of the system's sound and start.
    std::vector<UActorComponent*> SoundComponents;
    float SoundCountdown = 0.0f;
    float StartCountdown = 0.0f;
    bool bSystemSoundPlayed = false;

    // Named vector parameters of the effect's instance. The stand-in reads
    // "InitialSize" (radius, half-height): such an effect is drawn as a ring
    // of that radius on the ground under the component, offset by
    // "InitialLocation", instead of its sprite.
    void SetVectorParameter(const FName& aName, const FVector& aValue);
    bool GetVectorParameter(const FName& aName, FVector& aValue) const;
    // The effect instance's other named parameters, kept for its emitters.
    void SetFloatParameter(const FName& aName, float aValue);
    bool GetFloatParameter(const FName& aName, float& aValue) const;
    void SetColorParameter(const FName& aName, const FLinearColor& aValue);
    bool GetColorParameter(const FName& aName, FLinearColor& aValue) const;
    void SetMaterialParameter(const FName& aName, UObject* aValue);
    UObject* GetMaterialParameter(const FName& aName) const;
    bool IsDrawnAsRing() const;
    void GetDynamicLines(std::vector<FWorldLine>& aLines) const override;

    // The engine's primitive flag word; the body visualization passes its
    // particle flag bit 0 on as the bit of value 4.
    static constexpr std::uint32_t PrimitiveFlagFromBody = 4;
    std::uint32_t PrimitiveFlags = 0;
    // Sets or clears aBit; the component is re-attached when the word changes.
    void SetPrimitiveFlag(std::uint32_t aBit, bool aOn);

private:
    struct FParameter
    {
        FName Name;
        FVector Value;
    };
    std::vector<FParameter> mVectorParameters;
    struct FOtherParameter
    {
        FName Name;
        float Float = 0.0f;
        FLinearColor Color;
        UObject* Material = nullptr;
    };
    std::vector<FOtherParameter> mFloatParameters;
    std::vector<FOtherParameter> mColorParameters;
    std::vector<FOtherParameter> mMaterialParameters;
    FOtherParameter& parameterIn(std::vector<FOtherParameter>& aList, const FName& aName);
    static const FOtherParameter* findIn(const std::vector<FOtherParameter>& aList, const FName& aName);

public:

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// How the owner's meshes are lit: by the world's sun and ambient light
// while enabled; unlit (ambient only) while disabled.
class ULightEnvironmentComponent : public UActorComponent
{
    DECLARE_CLASS(ULightEnvironmentComponent, UActorComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool bEnabled = true;
    void SetEnabled(bool aEnabled) { bEnabled = aEnabled; }
};

class UDynamicLightEnvironmentComponent : public ULightEnvironmentComponent
{
    DECLARE_CLASS(UDynamicLightEnvironmentComponent, ULightEnvironmentComponent, CLASS_Intrinsic | CLASS_Transient,
                  Engine)
};
