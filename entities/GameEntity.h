// GameEntity: the client class of the server's plain world objects (entity
// types "ARVSpawnableEntity" and "ARVDuelMarker") and the base of beings.
//
// It keeps what the server says about a visible object: a 64-bit flag word,
// numeric properties by type, the interaction type (which decides the extra
// client component and the mouse cursor the object gets), the appearance
// inputs (static mesh, body set, tint, client components), its Kismet event
// set and its effect list. Eight incoming server events bound to the entity
// feed these fields; a change of an appearance input asks for an appearance
// update; property and interaction changes are announced at once on the hub.
//
// A server event that lacks a property its handler reads is dropped whole,
// after its failed check is recorded. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AppearanceTint.h"
#include "entities/GameEntityBase.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class EffectSetBase;
class Event_NetIn_EntityFlags;
class Event_NetIn_EntityProperty;
class Event_NetIn_EntityTint;
class Event_NetIn_InteractionType;
class Event_NetIn_onEntityMove;
class Event_NetIn_onKismetEventSetUpdate;
class Event_NetIn_onStaticMeshNameUpdate;
class Event_NetIn_onVisible;

class GameEntity : public GameEntityBase
{
public:
    using ComponentSet = std::set<std::wstring>;

    static constexpr std::int32_t INVALID_APPEARANCE_KIT = -1;
    // Numeric property types with a client meaning.
    static constexpr std::int32_t PropertyAmmunitionType = 3;
    static constexpr std::int32_t PropertyHostilePlayer = 4; // a player with it not 0 is hostile
    static constexpr std::int32_t PropertyOwner = 5;         // the owner's entity id
    // Bits of the flag word.
    static constexpr std::uint64_t FlagHideFloatingInfo = 0x1;
    static constexpr std::uint64_t FlagMarkInteraction = 0x2000;
    // Bits the client adds to the interaction type.
    static constexpr std::uint64_t InteractionMarkedBit = 0x0100000000000000ULL;  // flag 0x2000 at its arrival
    static constexpr std::uint64_t InteractionHostileBit = 0x2000000000000000ULL; // while isHostile
    // The cooked-data category of Kismet event sets.
    static constexpr std::int32_t KismetEventSetCategory = 6;

    GameEntity();
    ~GameEntity() override;

    bool isReadyForAppearance() const override { return hasAppearance(); }
    // The static mesh when the entity has one, else the placeholder job.
    DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) override;
    // The entity's eight server events and the Kismet element, then a new
    // effect list (replacing one already made).
    void connectEvents() override;
    // Hides the interaction cursor first; the effect list stays until
    // destruction.
    void disconnectEvents() override;

    virtual void showInteractionCursor();
    virtual void hideInteractionCursor();
    virtual void clearAppearance();
    virtual bool hasAppearance() const;
    virtual bool isHostile() const { return false; }

    // 0 for a type never set.
    std::int32_t getEntityProperty(std::int32_t aType) const;
    bool isOwnedBy(const GameEntityBase& aEntity) const;
    // The cooked Kismet event-set element (a CookedKismetEventSetData of the
    // cooked data), null until it has arrived.
    DRX::RefCountedObj<DRX::CountedBase> getKismetEventSet() const { return mKismetEventSet; }
    std::int32_t getKismetEventSetId() const { return mKismetEventSetId; }
    std::uint64_t getFlags() const { return mFlags; }
    bool hasReceivedFlags() const { return mFlagsReceived; }
    std::uint64_t getInteractionType() const { return mInteractionType; }
    const std::wstring& getInteractionComponent() const { return mInteractionComponent; }
    bool isInteractionCursorShown() const { return mInteractionCursorShown; }
    std::int32_t getAppearanceKitID() const { return mAppearanceKitID; }
    const std::wstring& getStaticMeshName() const { return mStaticMeshName; }
    const std::wstring& getBodySetName() const { return mBodySetName; }
    const AppearanceTint& getTint() const { return mTint; }
    bool hasReceivedTintData() const { return mReceivedTintData; }
    const ComponentSet& getClientComponents() const { return mClientComponents; }
    EffectSetBase* getEffects() const { return mEffects.get(); }

    // Appearance inputs: each stores its value and asks for an appearance
    // update named after itself (the names only when not empty; flags only
    // on their first arrival, though every flag update re-evaluates the
    // interaction).
    void setStaticMeshName(const std::wstring& aName);
    void setBodySetName(const std::wstring& aName);
    void setTint(const AppearanceTint& aTint);
    void addClientComponent(const std::wstring& aName);
    void removeClientComponent(const std::wstring& aName);
    void setFlags(std::uint64_t aFlags);

    // Re-evaluates the hostile bit, the cursor and the interaction's client
    // component, then announces Event_Entity_InteractionUpdate.
    void updateInteraction();

    // A cooked element became ready: taken when it is the entity's Kismet
    // event set (category 6, key mKismetEventSetId).
    void onKismetEventSetReady(std::int32_t aCategory, std::int32_t aKey,
                               const DRX::RefCountedObj<DRX::CountedBase>& aElement);

    // A server colour id: red in the top byte, then green, then blue (the
    // low byte is ignored), as a linear colour of full alpha.
    static FLinearColor ColorFromId(std::uint32_t aColorId);

    void onEntityProperty(Event_NetIn_EntityProperty* aEvent, GameEntitySubject aSubject);
    void onEntityFlags(Event_NetIn_EntityFlags* aEvent, GameEntitySubject aSubject);
    void onStaticMeshNameUpdate(Event_NetIn_onStaticMeshNameUpdate* aEvent, GameEntitySubject aSubject);
    void onEntityMove(Event_NetIn_onEntityMove* aEvent, GameEntitySubject aSubject);
    void onVisible(Event_NetIn_onVisible* aEvent, GameEntitySubject aSubject);
    void onKismetEventSetUpdate(Event_NetIn_onKismetEventSetUpdate* aEvent, GameEntitySubject aSubject);
    void onEntityTint(Event_NetIn_EntityTint* aEvent, GameEntitySubject aSubject);
    void onInteractionType(Event_NetIn_InteractionType* aEvent, GameEntitySubject aSubject);

protected:
    bool mFlagsReceived = false;
    std::uint64_t mFlags = 0;
    std::unique_ptr<EffectSetBase> mEffects;
    std::map<std::int32_t, std::int32_t> mProperties;
    std::uint64_t mInteractionType = 0;
    // The interaction cursor is shown for this entity (it is hovered).
    bool mInteractionCursorShown = false;
    std::int32_t mAppearanceKitID = INVALID_APPEARANCE_KIT;
    std::wstring mStaticMeshName;
    std::wstring mInteractionComponent;
    std::int32_t mKismetEventSetId = 0;
    DRX::RefCountedObj<DRX::CountedBase> mKismetEventSet;
    bool mReceivedTintData = false;
    AppearanceTint mTint;
    std::wstring mBodySetName;
    ComponentSet mClientComponents;

private:
    // Whether showInteractionCursor pushed a cursor that hiding must pop: an
    // entity whose interaction has no cursor image shows none, and must not
    // pop a cursor another entity pushed.
    bool mInteractionCursorPushed = false;
};
