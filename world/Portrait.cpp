/*
 * Keeps each portrait's render target joined to a scene capture on the pawn of the entity that a
 * unit stands for. A request finds or makes both, files them under unit and kind, and counts the
 * image that shows them; releasing the last image takes the target off its capture and drops the
 * portrait. A change of unit moves the same target to another pawn's capture, and a finished
 * appearance job joins and places the captures again. Captures are not stored here: they are
 * looked up by name on the pawn each time, while the entity kept in the portrait tells which pawn
 * to search.
 */
#include "world/Portrait.h"

#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "events/WorldEvents.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr std::int32_t KindFullBody = 0;
    constexpr std::int32_t KindFace = 1;
    // Rates below this, zero included, leave the capture not running continuously.
    constexpr float LiveRateFloor = 0.0001f;
    // Rotator units run 65536 to a full turn, so 32768 in the yaw place is 180 degrees and -16384
    // is 90 degrees back.
    constexpr FRotator HalfTurn{0, 32768, 0};
    // A static mesh's frame turned back a quarter turn.
    constexpr FRotator QuarterTurnBack{0, -16384, 0};

    const FName& CaptureName(std::int32_t aKind)
    {
        static const FName fullBody(L"FullBody");
        static const FName face(L"Face");
        return aKind == KindFullBody ? fullBody : aKind == KindFace ? face : NAME_None;
    }

    // Without a loaded configuration the default names the socket.
    FName ReadSocket(const wchar_t* aKey, const wchar_t* aDefault)
    {
        FString value = aDefault;
        if (GConfig != nullptr)
            GConfig->GetString(L"Portrait", aKey, value, GEngineIni);
        return FName(value.c_str());
    }

    APawn* PawnOf(std::int32_t aEntityId)
    {
        const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, true);
        return entity != nullptr ? entity->getPawn() : nullptr;
    }

    // Gives 0 without a manager, the value the rest of the code takes as nobody.
    std::int32_t UnitEntity(std::int32_t aUnit)
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        return manager != nullptr ? manager->findUnitEntityID(aUnit) : 0;
    }

    // Component space to its owner's: scale, rotation, translation.
    FMatrix ComponentTransform(const UPrimitiveComponent& aComponent)
    {
        return FMatrix::FromScale(aComponent.Scale3D * aComponent.Scale) *
               FMatrix::FromRotationTranslation(aComponent.Rotation, aComponent.Translation);
    }

    // The bone's reference pose in mesh space: its own bind transform, then
    // each parent's. A parent index that does not come before its bone ends
    // the walk, so a bad skeleton cannot loop.
    FMatrix RefPoseOfBone(const USkeletalMesh& aMesh, std::int32_t aBone)
    {
        FMatrix pose = FMatrix::Identity();
        for (std::int32_t bone = aBone; bone >= 0 && static_cast<std::size_t>(bone) < aMesh.RefSkeleton.size();)
        {
            const FMeshBone& entry = aMesh.RefSkeleton[static_cast<std::size_t>(bone)];
            // The left factor applies first, so each parent is multiplied on at the right. For
            // bone 5 with parent 2 and root 0 the result is M5 * M2 * M0.
            pose = pose * FMatrix::FromScale(entry.Scale) * FMatrix::FromQuatTranslation(entry.Orientation, entry.Position);
            // A root that names itself as parent (0 >= 0) stops here after its own transform is
            // counted; a negative parent ends the walk in the loop's condition.
            if (entry.ParentIndex >= bone)
                break;
            bone = entry.ParentIndex;
        }
        return pose;
    }

    const UStaticMeshComponent* FirstStaticMesh(const APawn& aPawn)
    {
        for (const UActorComponent* component : aPawn.Components)
            if (component != nullptr && component->IsA(UStaticMeshComponent::StaticClass()))
                return static_cast<const UStaticMeshComponent*>(component);
        return nullptr;
    }

    // A template so that the pawn's own component list and the list gathered from a mesh's
    // attachments go through the same test. Null entries are passed over, and the class is checked
    // before the cast, since another component could carry the same name.
    template <class Range>
    USceneCaptureActorComponent* FindNamed(const Range& aComponents, const FName& aName)
    {
        for (UActorComponent* component : aComponents)
        {
            if (component != nullptr && component->IsA(USceneCaptureActorComponent::StaticClass()) &&
                component->GetFName() == aName)
                return static_cast<USceneCaptureActorComponent*>(component);
        }
        return nullptr;
    }
}

// The sockets are read once, so a later change of the configuration does not reach this manager.
ScenePortraitManager::ScenePortraitManager()
    : mFaceSocket(ReadSocket(L"FaceSocket", L"Top")), mFullBodySocket(ReadSocket(L"FullBodySocket", L"Origin"))
{
}

// mSubjects holds exactly the entities connected by connectAppearanceEvents, and nothing is taken
// out earlier, so this walk ends every connection before the handler's object goes.
ScenePortraitManager::~ScenePortraitManager()
{
    for (const std::int32_t entity : mSubjects)
        DisconnectForEntity(entity, this, &ScenePortraitManager::onAppearanceJobCompleted);
}

void ScenePortraitManager::Install()
{
    GameplayFeature<PortraitManager>::install([]() -> PortraitManager* { return new ScenePortraitManager(); },
                                              [](PortraitManager* aManager) { delete aManager; });
}

FName ScenePortraitManager::socketFor(std::int32_t aKind) const
{
    return aKind == KindFace ? mFaceSocket : mFullBodySocket;
}

// Searches the skeletal mesh's attachments when the pawn has a mesh component, else the pawn's own
// components, and makes a capture there only on aCreate. Only a capture made here is placed; one
// that was found keeps its view, so a caller that needs it renewed calls placeCamera itself.
USceneCaptureActorComponent* ScenePortraitManager::findOrCreateSceneCapture(std::int32_t aKind, std::int32_t aEntityId,
                                                                            bool aCreate)
{
    APawn* pawn = PawnOf(aEntityId);
    if (pawn == nullptr)
        return nullptr;
    const FName& name = CaptureName(aKind);
    if (USkeletalMeshComponent* mesh = pawn->Mesh)
    {
        // Attachments are records around a component, so their pointers are gathered into a plain
        // list that FindNamed can walk.
        std::vector<UActorComponent*> attached;
        for (const FAttachment& attachment : mesh->Attachments)
            attached.push_back(attachment.Component);
        USceneCaptureActorComponent* found = FindNamed(attached, name);
        // One left on the pawn itself from before the mesh came is taken off.
        if (USceneCaptureActorComponent* onPawn = FindNamed(pawn->Components, name))
            pawn->DetachComponent(onPawn);
        // The stale capture above is taken off even on a plain lookup, so a call without aCreate
        // can still change the pawn.
        if (found != nullptr || !aCreate)
            return found;
        auto* capture =
            ConstructObject<USceneCaptureActorComponent>(USceneCaptureActorComponent::StaticClass(), mesh, name);
        if (capture == nullptr)
            return nullptr;
        // The attachment falls back to "Origin" both when the mesh lacks the socket and when
        // attaching to it fails.
        const FName socket = socketFor(aKind);
        if (mesh->GetSocketByName(socket) == nullptr || !mesh->AttachComponentToSocket(capture, socket))
            mesh->AttachComponent(capture, FName(L"Origin"));
        placeCamera(*pawn, aKind, *capture);
        return capture;
    }
    USceneCaptureActorComponent* found = FindNamed(pawn->Components, name);
    if (found != nullptr || !aCreate)
        return found;
    auto* capture = ConstructObject<USceneCaptureActorComponent>(USceneCaptureActorComponent::StaticClass(), pawn, name);
    if (capture == nullptr)
        return nullptr;
    placeCamera(*pawn, aKind, *capture);
    pawn->AttachComponent(capture);
    return capture;
}

// Works out a frame to look at, then backs the camera away from it by a distance taken from the
// pawn's size. With a skeletal mesh the frame is the socket's in the reference pose, so the
// animation playing at the moment does not shift the view.
void ScenePortraitManager::placeCamera(APawn& aPawn, std::int32_t aKind, USceneCaptureActorComponent& aCapture) const
{
    // The view is placed once, in the pawn's own frame (where the renderer
    // takes a capture's view from), so the socket's offset counts once
    // however the capture is attached.
    FRotator rotation = HalfTurn;
    // Start values, which stand when no frame can be worked out: the socket's bone is not in the
    // mesh, or the pawn has neither kind of mesh.
    FVector location = aCapture.ViewLocation;
    float distance = 1.0f;
    float radius = 0.0f;
    float collisionHeight = 0.0f;
    aPawn.GetBoundingCylinder(radius, collisionHeight);
    if (USkeletalMeshComponent* mesh = aPawn.Mesh)
    {
        FMatrix base = ComponentTransform(*mesh);
        bool placed = true;
        // Without the socket, base stays the mesh component's own frame and the camera aims at its
        // origin.
        if (const USkeletalMeshSocket* socket = mesh->GetSocketByName(socketFor(aKind)))
        {
            const std::int32_t bone = mesh->MatchRefBone(socket->BoneName);
            // Read from the left: the socket's offset within its bone, the bone's reference pose
            // within the mesh, then the mesh within the pawn.
            placed = bone >= 0;
            if (placed)
                base = FMatrix::FromRotationTranslation(socket->RelativeRotation, socket->RelativeLocation) *
                       RefPoseOfBone(*mesh->SkeletalMesh, bone) * base;
        }
        if (placed)
        {
            location = base.GetOrigin();
            rotation = base.Rotator();
        }
        FVector extent;
        if (mesh->SkeletalMesh != nullptr && mesh->SkeletalMesh->Bounds.IsValid)
            extent = mesh->SkeletalMesh->Bounds.GetExtent();
        const float largest = std::max({std::fabs(extent.X), std::fabs(extent.Y), std::fabs(extent.Z)});
        // With extents of 20, 30 and 50 and a collision height of 44, a face is seen from 1.2 * 20
        // = 24 units and a full body from 2 * max(50, 44) = 100. The sign is negative because the
        // move below runs along the view direction.
        distance = aKind == KindFace ? -1.2f * extent.X : -2.0f * std::max(largest, collisionHeight);
    }
    else
    {
        if (const UStaticMeshComponent* staticMesh = FirstStaticMesh(aPawn))
        {
            // The quarter turn is the last factor, so it swings the location around the pawn's
            // origin as well as turning the facing. The component's translation enters negated.
            const FMatrix base = FMatrix::FromScale(staticMesh->Scale3D * staticMesh->Scale) *
                                 FMatrix::FromRotationTranslation(staticMesh->Rotation, -staticMesh->Translation) *
                                 FMatrix::FromRotationTranslation(QuarterTurnBack, FVector());
            location = base.GetOrigin();
            rotation = base.Rotator();
        }
        // Mesh bounds are not consulted here: a collision height of 40 gives -80 for either kind.
        distance = -2.0f * collisionHeight;
    }
    // Turned half a turn on its own up axis, then moved along its new facing
    // by the (negative) distance: in front of the socket, looking back at it.
    const FRotator view = (FMatrix::FromRotationTranslation(HalfTurn, FVector()) *
                           FMatrix::FromRotationTranslation(rotation, FVector()))
                              .Rotator();
    aCapture.ViewRotation = view;
    // For a frame at (0, 0, 60) facing +X the view faces -X, and a distance of -100 puts the
    // camera at (100, 0, 60), looking back at the frame.
    aCapture.ViewLocation = location + view.Vector() * distance;
}

// Reuses the portrait's target, so whoever already shows that texture keeps a valid pointer. A new
// target is not filed here; requestPortrait enters it in mPortraits, from where
// addReferencedObjects reports it.
UTextureRenderTarget2D* ScenePortraitManager::findOrCreateRenderTarget(const Key& aKey, float aWidth, float aHeight)
{
    // The fraction is cut before clamping: 300.7 gives 300, 0.4 gives 1 and 4000 gives 1024.
    const auto clamp = [](float aSize) {
        return std::clamp(static_cast<std::int32_t>(aSize), 1, static_cast<std::int32_t>(MaxSize));
    };
    const std::int32_t width = clamp(aWidth);
    const std::int32_t height = clamp(aHeight);
    const auto found = mPortraits.find(aKey);
    if (found != mPortraits.end() && found->second.mTarget != nullptr)
    {
        UTextureRenderTarget2D* target = found->second.mTarget;
        // Set up anew when either side is too small, and then to the size asked for, not the
        // larger of both: a 256 x 256 target asked for 512 x 128 becomes 512 x 128. A smaller
        // request leaves it alone.
        if (target->GetSizeX() < width || target->GetSizeY() < height)
            target->Init(width, height);
        return target;
    }
    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(),
                                                           UObject::GetTransientOuter());
    if (target != nullptr)
        target->Init(width, height);
    return target;
}

void ScenePortraitManager::addSceneCaptureTexture(UTextureRenderTarget2D* aTarget, USceneCaptureActorComponent* aCapture,
                                                  float aFrameRate) const
{
    // A null capture is an ordinary case: the unit has no pawn yet, and its portrait is kept
    // undrawn.
    if (aTarget == nullptr || aCapture == nullptr)
        return;
    aCapture->AddTextureTarget(aTarget);
    aCapture->FrameRate = aFrameRate;
    const float length = aCapture->ViewLocation.Size();
    // The target's longer side over the view's distance from the pawn's origin: 512 x 256 pixels
    // at 128 units give 4. A view at the origin would divide by zero, so it takes 1.
    aCapture->OrthoScale = length > 0.0f
                               ? static_cast<float>(std::max(aTarget->GetSizeX(), aTarget->GetSizeY())) / length
                               : 1.0f;
    aCapture->UpdateProjection();
    aCapture->bCaptureContinuously = aFrameRate >= LiveRateFloor;
}

// Ends the capture's drawing into the target first and then wipes the target; in the other order a
// capture could draw over the cleared picture.
void ScenePortraitManager::removeSceneCaptureTexture(USceneCaptureActorComponent* aCapture,
                                                     UTextureRenderTarget2D* aTarget) const
{
    if (aTarget == nullptr || aCapture == nullptr)
        return;
    aCapture->RemoveTextureTarget(aTarget);
    FTextureResource* resource = aTarget->GameThread_GetRenderTargetResource();
    if (resource == nullptr)
        return;
    checkMsg(!IsInRenderingThread(), "IsInGameThread()");
    const FColor& clear = aCapture->ClearColor;
    // Copied as values, each byte scaled so that 255 becomes 1.0, because the command runs later
    // on the rendering thread and must not read the capture.
    const FLinearColor colour{clear.R / 255.0f, clear.G / 255.0f, clear.B / 255.0f, clear.A / 255.0f};
    // The picture the capture no longer renders is cleared to its colour.
    appNoteTextureContentChanged();
    EnqueueRenderCommand("FClearRenderTarget", [resource, colour] {
        GetCanvasBackEnd().Clear(resource->Target, colour);
        GetCanvasBackEnd().Resolve(resource->Target);
    });
}

void ScenePortraitManager::detachPortrait(const Key& aKey, const Portrait& aPortrait)
{
    // Searches the pawn of the entity kept in the portrait, not the one the unit stands for now,
    // and makes no capture merely to remove a target from it.
    if (USceneCaptureActorComponent* capture = findOrCreateSceneCapture(aKey.mKind, aPortrait.mEntity, false))
        removeSceneCaptureTexture(capture, aPortrait.mTarget);
}

// Can be called again for the same image or the same portrait: the target is reused, the image is
// counted once, and the latest frame rate and entity replace the former ones.
void ScenePortraitManager::requestPortrait(std::int32_t aUnit, std::int32_t aKind, float aFrameRate, float aWidth,
                                           float aHeight, const std::string& aImageset, const std::string& aImage)
{
    const Key key{aUnit, aKind};
    const std::int32_t entity = UnitEntity(aUnit);
    // A picture drawn for another entity (the unit's before) leaves its capture.
    if (const auto old = mPortraits.find(key); old != mPortraits.end() && old->second.mEntity != entity)
        detachPortrait(key, old->second);
    USceneCaptureActorComponent* capture = findOrCreateSceneCapture(aKind, entity, true);
    UTextureRenderTarget2D* target = findOrCreateRenderTarget(key, aWidth, aHeight);
    // Nothing has been entered for the image yet, so a failure here leaves the counts as they
    // were.
    if (target == nullptr)
        return;
    const std::string image = aImageset + aImage;
    // An image shows one portrait at a time, so its former key gives up one count before the new
    // one is added. Erasing through the iterator removes a single entry; erasing by key would drop
    // the counts of other images showing the same portrait.
    if (const auto shown = mImages.find(image); shown != mImages.end())
    {
        if (const auto one = mImageCounts.find(shown->second); one != mImageCounts.end())
            mImageCounts.erase(one);
    }
    mImages[image] = key;
    mImageCounts.insert(key);
    mPortraits[key] = Portrait{target, aFrameRate, entity};
    addSceneCaptureTexture(target, capture, aFrameRate);
    // Must follow the entry in mPortraits, since it walks that map to learn whom to connect.
    connectAppearanceEvents();
}

UTextureRenderTarget2D* ScenePortraitManager::getPortraitTexture(std::int32_t aUnit, std::int32_t aKind) const
{
    const auto found = mPortraits.find(Key{aUnit, aKind});
    return found != mPortraits.end() ? found->second.mTarget : nullptr;
}

// Searches by itself instead of calling findOrCreateSceneCapture, so a query never detaches
// anything. With a mesh component, the capture must hang on it and a skeletal mesh must be set.
bool ScenePortraitManager::isPortraitDrawn(std::int32_t aUnit, std::int32_t aKind) const
{
    const auto found = mPortraits.find(Key{aUnit, aKind});
    if (found == mPortraits.end() || found->second.mTarget == nullptr)
        return false;
    const APawn* pawn = PawnOf(found->second.mEntity);
    if (pawn == nullptr)
        return false;
    const FName& name = CaptureName(aKind);
    if (pawn->Mesh == nullptr)
        return FindNamed(pawn->Components, name) != nullptr;
    for (const FAttachment& attachment : pawn->Mesh->Attachments)
        if (attachment.Component != nullptr && attachment.Component->GetFName() == name &&
            attachment.Component->IsA(USceneCaptureActorComponent::StaticClass()))
            return pawn->Mesh->SkeletalMesh != nullptr;
    return false;
}

void ScenePortraitManager::releasePortrait(const std::string& aImageset, const std::string& aImage)
{
    const auto shown = mImages.find(aImageset + aImage);
    if (shown == mImages.end())
        return;
    // A copy, because the map entry that shown points to is erased before the key is last used.
    const Key key = shown->second;
    if (const auto one = mImageCounts.find(key); one != mImageCounts.end())
        mImageCounts.erase(one);
    mImages.erase(shown);
    // With two images on one portrait, the first release leaves a count of 1 and stops here; the
    // second goes on to drop the portrait.
    if (mImageCounts.count(key) != 0)
        return;
    const auto portrait = mPortraits.find(key);
    if (portrait == mPortraits.end())
        return;
    // The capture it was drawn by: the unit may show nobody by now (the
    // target cleared), and a capture left with the picture would go on
    // drawing into it after the portrait is made anew.
    detachPortrait(key, portrait->second);
    mPortraits.erase(portrait);
}

// Moves the unit's portraits to its new entity while keeping their targets, so the images showing
// them need no change.
void ScenePortraitManager::onUnitChanged(std::int32_t aUnit)
{
    const std::int32_t entity = UnitEntity(aUnit);
    bool moved = false;
    for (const std::int32_t kind : {KindFullBody, KindFace})
    {
        const auto found = mPortraits.find(Key{aUnit, kind});
        if (found == mPortraits.end() || found->second.mTarget == nullptr || found->second.mEntity == entity)
            continue;
        detachPortrait(found->first, found->second);
        // Recorded even if no capture can be made, as when the unit now stands for nobody: the old
        // picture is already cleared and the portrait waits undrawn.
        found->second.mEntity = entity;
        if (USceneCaptureActorComponent* capture = findOrCreateSceneCapture(kind, entity, true))
        {
            addSceneCaptureTexture(found->second.mTarget, capture, found->second.mFrameRate);
            moved = true;
        }
    }
    if (moved)
        connectAppearanceEvents();
}

void ScenePortraitManager::connectAppearanceEvents()
{
    // Once per entity: connecting again at every request made the handler
    // run once per connection and the subject list grow without bound.
    for (const auto& [key, portrait] : mPortraits)
    {
        const std::int32_t entity = UnitEntity(key.mUnit);
        // The insert doubles as the test: it reports false for an entity connected before.
        // Entities stay in the set when a portrait moves on, so one that returns is not connected
        // twice.
        if (entity == 0 || !mSubjects.insert(entity).second)
            continue;
        ConnectForEntity(entity, this, &ScenePortraitManager::onAppearanceJobCompleted);
    }
}

// The event names an entity while portraits are filed by unit, so the entity is turned back into
// its units; several units can stand for the same one.
void ScenePortraitManager::onAppearanceJobCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject aSubject)
{
    const GameEntityManager* manager = GameEntityManager::Instance();
    GameEntityManager::UnitSet units;
    const std::int32_t entity = aSubject.entityId();
    if (manager == nullptr || !manager->getEntityUnits(entity, units))
        return;
    for (const std::int32_t unit : units)
    {
        for (const std::int32_t kind : {KindFullBody, KindFace})
        {
            const auto found = mPortraits.find(Key{unit, kind});
            if (found == mPortraits.end() || found->second.mTarget == nullptr)
                continue;
            USceneCaptureActorComponent* capture = findOrCreateSceneCapture(kind, entity, true);
            if (capture == nullptr)
                continue;
            addSceneCaptureTexture(found->second.mTarget, capture, found->second.mFrameRate);
            // A capture that was found still has the view worked out for the former appearance, so
            // it is placed again from the present mesh.
            if (APawn* pawn = PawnOf(entity))
                placeCamera(*pawn, kind, *capture);
        }
    }
}

// Targets are the only objects this manager holds pointers to. Those in the permanent pool are
// left out, as the collector does not free them.
void ScenePortraitManager::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    for (const auto& [key, portrait] : mPortraits)
    {
        if (portrait.mTarget != nullptr && !UObject::IsInPermanentObjectPool(portrait.mTarget))
            UObject::AddReferencedObject(aObjects, portrait.mTarget);
    }
}

void ScenePortraitManager::serializeReferences(FArchive& aArchive)
{
    // The entries are mutable here so that an archive can rewrite the pointer. requestPortrait
    // never files a null target, yet the lookups test for one.
    for (auto& [key, portrait] : mPortraits)
        aArchive << portrait.mTarget;
}
