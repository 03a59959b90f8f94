/*
 * Gathers the components a new appearance wants on an actor or a skeletal mesh, then swaps them in
 * for those an earlier appearance left there. The caller fills the existing list from the target,
 * asks for matches worth keeping and adds new entries; applying then detaches what is listed but
 * not kept, and marks and attaches the new entries through their handlers. The mark set while
 * applying is what the next proxy's listing looks for. The pawn and composited variants wrap that
 * step with the pawn's mesh, collision size, animation tree and weapon stance. Applying does not
 * empty the lists.
 */
#include "player/appearance/AppearanceProxy.h"

#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "player/appearance/AppearancePawn.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/Core.h"

#include <algorithm>

namespace
{
    // "'<class>' <name>": the engine class name (the log's readers know the
    // engine's classes by it) and the object name.
    std::wstring Describe(const UActorComponent& aComponent)
    {
        return L"'" + aComponent.GetClass()->GetName() + L"' " + aComponent.GetName();
    }
}

ComponentAppearanceProxy::ComponentAppearanceProxy(DRX::RefCountedObj<EntityAppearanceLog> aLog)
    : mLog(std::move(aLog))
{
    // The lists are plain vectors of raw pointers, which the collector cannot find by itself.
    // Connecting before the first entry can be added means that no component is held unreported.
    ARVEventManager::GetInstance().Connect(this, &ComponentAppearanceProxy::serializeReferences);
}

ComponentAppearanceProxy::~ComponentAppearanceProxy()
{
    // Must name the same object and method as the Connect in the constructor; a handler left
    // connected would be called on a destroyed proxy.
    ARVEventManager::GetInstance().Disconnect(this, &ComponentAppearanceProxy::serializeReferences);
}

void ComponentAppearanceProxy::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    // Taken as references to the stored pointers, so the archive works on the list elements
    // themselves and not on copies. The kept set is not walked: reuse fills it only with pointers
    // taken from this list.
    for (UActorComponent*& component : mExistingList)
        *aEvent->mArchive << component;
    for (AttachEntry& entry : mAttachList)
        *aEvent->mArchive << entry.component;
}

void ComponentAppearanceProxy::addAttachment(const AttachHandler& aHandler, UActorComponent* aComponent,
                                             const FName& aSocket)
{
    // Stores the handler's address, so the handler must outlive the proxy; those from
    // PolicyAttachHandler::Get are function statics and do. A null or wrong component is accepted
    // here and refused by checkAttachments when the proxy is applied.
    mAttachList.push_back({&aHandler, aComponent, aSocket});
}

void ComponentAppearanceProxy::collectExisting(UActorComponent* aComponent)
{
    // Only listed components can go stale, so leaving the unmarked ones out is what keeps the
    // target's own components attached.
    if (aComponent == nullptr || !aComponent->HasAnyFlags(RF_AppearanceAttached))
        return;
    mLog->line(L"     found existing component " + Describe(*aComponent));
    mExistingList.push_back(aComponent);
}

void ComponentAppearanceProxy::initFromActor(AActor& aActor)
{
    // Starts the listing over, so a second call does not list a component twice. The new entries
    // and the kept set are not touched.
    mExistingList.clear();
    for (UActorComponent* component : aActor.Components)
        collectExisting(component);
}

void ComponentAppearanceProxy::initFromMesh(USkeletalMeshComponent& aMesh)
{
    mExistingList.clear();
    mLog->line(L"  Initializing skel mesh components");
    for (const FAttachment& attachment : aMesh.Attachments)
        collectExisting(attachment.Component);
}

UActorComponent* ComponentAppearanceProxy::reuse(UClass* aClass,
                                                 const std::function<bool(const UActorComponent&)>& aMatches)
{
    // The first match in list order wins. A kept component stays in the list, so a later call with
    // the same class and test returns it again, and the set absorbs the repeat.
    for (UActorComponent* component : mExistingList)
        if (component->IsA(aClass) && (!aMatches || aMatches(*component)))
        {
            mLog->line(L"  Reattaching existing composited componen " + Describe(*component));
            mKeptSet.insert(component);
            return component;
        }
    return nullptr;
}

UActorComponent* ComponentAppearanceProxy::firstOf(UClass* aClass) const
{
    // New entries are searched in the order they were added. The kept set is ordered by pointer
    // value, so which of several kept components of one class comes back does not follow the order
    // on the target.
    for (const AttachEntry& entry : mAttachList)
        if (entry.component != nullptr && entry.component->IsA(aClass))
            return entry.component;
    for (UActorComponent* component : mKeptSet)
        if (component->IsA(aClass))
            return component;
    return nullptr;
}

ULightEnvironmentComponent* ComponentAppearanceProxy::lightEnvironment() const
{
    // The cast holds because firstOf has tested IsA for this class; null passes through as null.
    return static_cast<ULightEnvironmentComponent*>(firstOf(ULightEnvironmentComponent::StaticClass()));
}

UStaticMeshComponent* ComponentAppearanceProxy::staticMeshComponent() const
{
    return static_cast<UStaticMeshComponent*>(firstOf(UStaticMeshComponent::StaticClass()));
}

std::vector<UActorComponent*> ComponentAppearanceProxy::staleComponents()
{
    // A separate vector, so callers can loop over it while detaching changes the target's own
    // arrays. With A, B and C listed and B kept, it returns A and C, and logs both as being
    // detached.
    std::vector<UActorComponent*> stale;
    for (UActorComponent* component : mExistingList)
        if (mKeptSet.count(component) == 0)
        {
            mLog->line(L"    detaching stale existing component " + Describe(*component));
            stale.push_back(component);
        }
    return stale;
}

void ComponentAppearanceProxy::logAttaching(const AttachEntry& aEntry) const
{
    if (aEntry.component != nullptr)
        mLog->line(L"    attaching new component " + Describe(*aEntry.component) + L" to socket " +
                   aEntry.socket.ToString());
}

void ComponentAppearanceProxy::checkAttachments() const
{
    // Goes through the whole list before the caller changes its target. If the check came entry by
    // entry, a throw at the third would leave two new components attached and the old ones already
    // gone.
    for (const AttachEntry& entry : mAttachList)
        entry.handler->requireClass(entry.component);
}

void ComponentAppearanceProxy::applyToMesh(USkeletalMeshComponent& aMesh)
{
    checkAttachments();
    // Kept components appear in neither loop: they are still attached and still carry the mark
    // from the time they were applied.
    for (UActorComponent* component : staleComponents())
        aMesh.DetachComponent(component);
    for (const AttachEntry& entry : mAttachList)
    {
        logAttaching(entry);
        if (entry.component != nullptr)
            entry.component->SetFlags(RF_AppearanceAttached);
        entry.handler->attachToMesh(aMesh, entry.component, entry.socket);
    }
}

void ComponentAppearanceProxy::applyToActor(AActor& aActor)
{
    // Repeats the check when applyToPawn is the caller, but this method can also be called
    // directly.
    checkAttachments();
    for (UActorComponent* component : staleComponents())
    {
        // A component can hang from another primitive as well as from the actor. AttachParent is
        // read after the actor's detach, so a link already cleared by that call is not detached
        // again.
        aActor.DetachComponent(component);
        if (auto* primitive = dynamic_cast<UPrimitiveComponent*>(component);
            primitive != nullptr && primitive->AttachParent != nullptr)
            primitive->AttachParent->DetachComponent(primitive);
    }
    for (const AttachEntry& entry : mAttachList)
    {
        logAttaching(entry);
        if (entry.component != nullptr)
            entry.component->SetFlags(RF_AppearanceAttached);
        // No socket goes to an actor; here entry.socket appears in the log line only.
        entry.handler->attachToActor(aActor, entry.component);
    }
}

void PawnAppearanceProxy::applyToPawn(APawn& aPawn)
{
    log().line(L"  Applying PawnAppearanceProxy to pawn");
    // Needed ahead of the check in applyToActor, because the collision component and the pawn's
    // Mesh are changed before that call.
    checkAttachments();
    UPrimitiveComponent* collision = aPawn.CollisionComponent;
    if (collision != nullptr && (collision->Owner != &aPawn || std::find(aPawn.Components.begin(), aPawn.Components.end(),
                                                                         collision) == aPawn.Components.end()))
    {
        log().line(L"    attaching collision component");
        aPawn.AttachComponent(collision);
    }
    // A marked mesh came from an appearance and may be about to be detached, so the pawn must not
    // go on pointing at it. If it was kept, it is still among the components and the search after
    // applyToActor can pick it up again.
    if (aPawn.Mesh != nullptr && aPawn.Mesh->HasAnyFlags(RF_AppearanceAttached))
        aPawn.Mesh = nullptr;
    applyToActor(aPawn);
    if (aPawn.Mesh == nullptr)
        for (UActorComponent* component : aPawn.Components)
            if (component != nullptr && component->HasAnyFlags(RF_AppearanceAttached) &&
                component->IsA(USkeletalMeshComponent::StaticClass()))
            {
                aPawn.Mesh = static_cast<USkeletalMeshComponent*>(component);
                break;
            }
    // No size (the placeholder box, a pawn job alone) keeps the pawn's own.
    if (collisionHeight <= 0.0f || aPawn.CylinderComponent == nullptr)
        return;
    log().line(L"    setting collision size:");
    log().line(L"      radius: " + std::to_wstring(collisionRadius));
    log().line(L"      height: " + std::to_wstring(collisionHeight));
    // Read before SetCylinderSize, since the collision component and the pawn's cylinder can be
    // the same object. Zero means there was no cylinder to measure from, and the pawn then stays
    // at its height.
    const float previous =
        collision != nullptr && collision->IsA(UCylinderComponent::StaticClass())
            ? static_cast<UCylinderComponent*>(collision)->CollisionHeight
            : 0.0f;
    // The heights are half-heights. Going from 80 to 90 raises the centre by 10: the feet were at
    // Z - 80 and are then at (Z + 10) - 90, the same place.
    aPawn.CylinderComponent->SetCylinderSize(collisionRadius, collisionHeight);
    // The location is the cylinder's centre: the feet stay where they were.
    // Kept both ways on purpose: lowering only when the cylinder shrinks
    // would leave a pawn whose cylinder grew with its feet under the ground
    // by the difference, for the free-spot search to push it out sideways.
    if (previous > 0.0f)
        aPawn.Location.Z += collisionHeight - previous;
    // Comes after the vertical shift, so the search starts from a pawn whose feet are already at
    // the right level.
    if (UWorld* world = aPawn.GetWorld())
        world->FindSpot(FVector(collisionRadius, collisionRadius, collisionHeight), aPawn.Location);
}

void CompositedAppearanceProxy::applyToMeshComponent(USkeletalMeshComponent& aMesh, UBodySet& aBodySet,
                                                     USkeletalMesh* aComposited)
{
    log().line(L"  Applying CompositedAppearanceProxy to skel mesh component");
    // applyToMesh checks too, but only after the mesh and the tree have been replaced.
    checkAttachments();
    const bool deferred = aMesh.bDeferredUpdate;
    aMesh.bDeferredUpdate = true;
    aMesh.SetSkeletalMesh(aComposited);
    aMesh.bDeferredUpdate = deferred;
    // Once per body set; a tree that does not load is logged by the loader
    // and the mesh keeps what it plays.
    if (aBodySet.AnimTree == nullptr && !aBodySet.AnimTreeName.empty() && !aBodySet.bAnimTreeFailed)
    {
        // This tree belongs to the body set and serves as the template to compare with; each mesh
        // gets a tree of its own below. The failed flag stops a bad name from being loaded again
        // at every dressing.
        aBodySet.AnimTree = appLoadAnimTree(aBodySet.AnimTreeName, &aBodySet);
        aBodySet.bAnimTreeFailed = aBodySet.AnimTree == nullptr;
    }
    // AnimTreeTemplate records which body set's tree the mesh's own tree was made from. When it
    // matches, the tree is left running.
    if (aBodySet.AnimTree != nullptr && aMesh.AnimTreeTemplate != aBodySet.AnimTree)
    {
        aMesh.bDeferredUpdate = true;
        UAnimTree* tree = appLoadAnimTree(aBodySet.AnimTreeName, &aMesh);
        aMesh.Animations = tree;
        // Left null when the mesh's own tree fails to load, so the comparison above differs next
        // time and the load is tried again.
        aMesh.AnimTreeTemplate = tree != nullptr ? aBodySet.AnimTree : nullptr;
        if (tree != nullptr)
            aMesh.InitAnimTree();
        aMesh.bDeferredUpdate = false;
    }
    // Last, because the entries attach to sockets of the mesh just set, and a component that
    // shares animations takes this mesh as its parent.
    applyToMesh(aMesh);
}

void CompositedAppearanceProxy::applyToPawn(APawn& aPawn, const GameBeing* aBeing, USkeletalMesh* aComposited)
{
    log().line(L"  Applying CompositedAppearanceProxy to pawn");
    // The stance is one byte, so weaponType has to lie between 0 and 255 to arrive unchanged.
    std::uint8_t stance = static_cast<std::uint8_t>(weaponType);
    if (weaponType == 0)
    {
        // WEAP_Melee.
        stance = 4;
        log().line(L"    defaulting to WEAP_Melee");
    }
    // A pawn that is not an AppearancePawn fails the same check as one without a body set. Past
    // the return, a set body set also proves that wearer is not null.
    auto* wearer = dynamic_cast<AppearancePawn*>(&aPawn);
    UBodySet* bodySet = wearer != nullptr ? wearer->GetBodySet() : nullptr;
    checkMsg(bodySet != nullptr, "NULL != aPawn.BodySet");
    if (bodySet == nullptr)
        return;
    if (aPawn.Mesh != nullptr)
        applyToMeshComponent(*aPawn.Mesh, *bodySet, aComposited);
    // Set even for a pawn without a mesh; only the steps after it need one.
    wearer->SetWeaponStance(stance);
    log().line(L"    setting body stance weapon to: " + std::to_wstring(weaponType));
    if (aPawn.Mesh == nullptr)
        return;
    // One deferral spans all five steps, and the earlier value is put back so that a hold set by
    // the caller stays in force.
    const bool deferred = aPawn.Mesh->bDeferredUpdate;
    aPawn.Mesh->bDeferredUpdate = true;
    wearer->BuildComponentSlotData();
    wearer->CollectAttachedMeshes();
    wearer->ApplyBodySetAnimSets(aBeing);
    wearer->CollectAnimNodes();
    wearer->AlignMeshToCylinder();
    aPawn.Mesh->bDeferredUpdate = deferred;
}
