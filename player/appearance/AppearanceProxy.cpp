#include "player/appearance/AppearanceProxy.h"

#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnPawn.h"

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
    ARVEventManager::GetInstance().Connect(this, &ComponentAppearanceProxy::serializeReferences);
}

ComponentAppearanceProxy::~ComponentAppearanceProxy()
{
    ARVEventManager::GetInstance().Disconnect(this, &ComponentAppearanceProxy::serializeReferences);
}

void ComponentAppearanceProxy::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    for (UActorComponent*& component : mExistingList)
        *aEvent->mArchive << component;
    for (AttachEntry& entry : mAttachList)
        *aEvent->mArchive << entry.component;
}

void ComponentAppearanceProxy::addAttachment(const AttachHandler& aHandler, UActorComponent* aComponent,
                                             const FName& aSocket)
{
    mAttachList.push_back({&aHandler, aComponent, aSocket});
}

void ComponentAppearanceProxy::collectExisting(UActorComponent* aComponent)
{
    if (aComponent == nullptr || !aComponent->HasAnyFlags(RF_AppearanceAttached))
        return;
    mLog->line(L"     found existing component " + Describe(*aComponent));
    mExistingList.push_back(aComponent);
}

void ComponentAppearanceProxy::initFromActor(AActor& aActor)
{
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
    return static_cast<ULightEnvironmentComponent*>(firstOf(ULightEnvironmentComponent::StaticClass()));
}

UStaticMeshComponent* ComponentAppearanceProxy::staticMeshComponent() const
{
    return static_cast<UStaticMeshComponent*>(firstOf(UStaticMeshComponent::StaticClass()));
}

std::vector<UActorComponent*> ComponentAppearanceProxy::staleComponents()
{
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

void ComponentAppearanceProxy::applyToMesh(USkeletalMeshComponent& aMesh)
{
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
    for (UActorComponent* component : staleComponents())
    {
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
        entry.handler->attachToActor(aActor, entry.component);
    }
}

void PawnAppearanceProxy::applyToPawn(APawn& aPawn)
{
    log().line(L"  Applying PawnAppearanceProxy to pawn");
    applyToActor(aPawn);
    if (collisionHeight <= 0.0f || aPawn.CylinderComponent == nullptr)
        return;
    log().line(L"    setting collision size:");
    log().line(L"      radius: " + std::to_wstring(collisionRadius));
    log().line(L"      height: " + std::to_wstring(collisionHeight));
    aPawn.CylinderComponent->SetCylinderSize(collisionRadius, collisionHeight);
}
