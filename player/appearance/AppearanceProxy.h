// Appearance proxies: what a new appearance will attach to its target (a pawn
// or a skeletal-mesh component), gathered while the job works and applied in
// one step, so that a job that fails leaves the target as it was.
//
// Every component an appearance attaches carries the appearance mark
// (RF_AppearanceAttached among its object flags). A proxy first lists the
// marked components already on its target (initFromActor, initFromMesh);
// a reuse test that finds one of them keeps it, and applying detaches only
// the listed components nobody kept, then attaches the new entries with
// their policies. The proxy reports every component it holds to the garbage
// collector (Event_Core_SerializeHook) while it lives. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/AttachPolicies.h"

#include <functional>
#include <set>
#include <vector>

class AActor;
class APawn;
class GameBeing;
class UBodySet;
class USkeletalMesh;
class UActorComponent;
class UClass;
class ULightEnvironmentComponent;
class USkeletalMeshComponent;
class UStaticMeshComponent;
struct Event_Core_SerializeHook;

// The appearance mark: a bit the engine's own flags leave free.
constexpr EObjectFlags RF_AppearanceAttached = 0x0000000000000004ULL;

class ComponentAppearanceProxy
{
public:
    struct AttachEntry
    {
        const AttachHandler* handler = nullptr;
        UActorComponent* component = nullptr;
        FName socket;
    };

    explicit ComponentAppearanceProxy(DRX::RefCountedObj<EntityAppearanceLog> aLog);
    virtual ~ComponentAppearanceProxy();
    ComponentAppearanceProxy(const ComponentAppearanceProxy&) = delete;
    ComponentAppearanceProxy& operator=(const ComponentAppearanceProxy&) = delete;

    void addAttachment(const AttachHandler& aHandler, UActorComponent* aComponent, const FName& aSocket = NAME_None);
    // Lists aComponent when it carries the appearance mark.
    void collectExisting(UActorComponent* aComponent);
    void initFromActor(AActor& aActor);
    void initFromMesh(USkeletalMeshComponent& aMesh);

    // The reuse test: the first listed component of aClass (or a subclass)
    // that aMatches accepts (no test: any) is kept and returned; null when
    // none is.
    UActorComponent* reuse(UClass* aClass, const std::function<bool(const UActorComponent&)>& aMatches = {});

    // The first of that class among the new entries, else among the kept.
    ULightEnvironmentComponent* lightEnvironment() const;
    UStaticMeshComponent* staticMeshComponent() const;

    // Both refuse a component of the wrong class for its policy before
    // changing anything (compositor_error, AttachHandler::requireClass).
    void applyToActor(AActor& aActor);
    void applyToMesh(USkeletalMeshComponent& aMesh);
    void checkAttachments() const;

    const std::vector<AttachEntry>& attachList() const { return mAttachList; }
    const std::vector<UActorComponent*>& existingList() const { return mExistingList; }
    const std::set<UActorComponent*>& keptSet() const { return mKeptSet; }
    EntityAppearanceLog& log() const { return *mLog; }

    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    UActorComponent* firstOf(UClass* aClass) const;
    // Logs aVerb and the stale components, in list order.
    std::vector<UActorComponent*> staleComponents();
    void logAttaching(const AttachEntry& aEntry) const;

    DRX::RefCountedObj<EntityAppearanceLog> mLog;
    std::vector<AttachEntry> mAttachList;
    std::vector<UActorComponent*> mExistingList;
    std::set<UActorComponent*> mKeptSet;
};

// What a job attaches to the pawn itself, and the pawn's collision size.
class PawnAppearanceProxy final : public ComponentAppearanceProxy
{
public:
    using ComponentAppearanceProxy::ComponentAppearanceProxy;

    // The collision component attached; the stale components go and the
    // new ones come; a mesh component the appearance made becomes the
    // pawn's mesh when it has none (or had the previous appearance's, now
    // gone); the collision cylinder takes the proxy's size when it has one,
    // and the pawn moves up or down by the change of its half-height (so
    // that it stands where it stood, also when the server placed it), then
    // to the world's free spot for its new size.
    void applyToPawn(APawn& aPawn);

    float collisionRadius = 0.0f;
    float collisionHeight = 0.0f;
};

// What a composited appearance attaches to the character's skeletal mesh,
// and how the mesh component and the pawn take the composited mesh.
class CompositedAppearanceProxy final : public ComponentAppearanceProxy
{
public:
    using ComponentAppearanceProxy::ComponentAppearanceProxy;

    // The composited mesh on aMesh (its update deferred meanwhile), the body
    // set's animation tree made for it unless its tree is already one of
    // that tree (a tree kept keeps its state), then this proxy's entries.
    void applyToMeshComponent(USkeletalMeshComponent& aMesh, UBodySet& aBodySet, USkeletalMesh* aComposited);
    // The weapon stance (weaponType, 4 when none), the mesh component, then
    // the game pawn's body-set steps for aBeing, with the mesh's update
    // deferred. The pawn's body set must be set (fatal check).
    void applyToPawn(APawn& aPawn, const GameBeing* aBeing, USkeletalMesh* aComposited);

    std::int32_t weaponType = 0;
};
