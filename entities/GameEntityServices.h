// GameEntityServices: what the entity classes ask of the subsystems built
// above them. The entity managers and the local player proxy, the cooked
// game data, the user interface, the gameplay features and the player
// character all depend on the entity model, so the model reaches them
// through this one interface. The game entity manager installs its
// implementation when it is made (GameEntityManagerServices): it answers the
// managers' questions itself and passes the others to the services that the
// subsystems above set on it.
//
// Every operation has a neutral default (nothing bound, nothing found,
// nothing shown), which is what the entities see while no implementation is
// installed: at start-up, in tools and in tests. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AbilitySetBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CookedTextType;
class GameAppearanceManager;
class GameBeing;
class GameEntity;
class UClass;
struct WorldMovementConstants;

// An entity's effect list (the gameplay features' EffectSet derives from
// it): owned by its entity and destroyed with it. What the script interface
// reads of it; an empty list until the effects feature fills one.
class EffectSetBase
{
public:
    struct Entry
    {
        std::int32_t mEffectId = 0; // the cooked effect definition's key
        float mTotalTime = 0.0f;    // seconds, as recorded with the entry
    };

    virtual ~EffectSetBase() = default;

    virtual std::size_t getEffectCount() const { return 0; }
    // 0-based; null for a negative index or one past the end.
    virtual const Entry* getEffect(std::int32_t aIndex) const
    {
        (void)aIndex;
        return nullptr;
    }
    // Seconds until the entry's timer completes on the server clock; 0 when
    // it has passed or the entry is missing.
    virtual float getTimeRemaining(std::int32_t aIndex) const
    {
        (void)aIndex;
        return 0.0f;
    }
};

class GameEntityServices
{
public:
    virtual ~GameEntityServices() = default;

    // The installed implementation, or the neutral one.
    static GameEntityServices& Get();
    // Not owned; null restores the neutral implementation. The installer
    // uninstalls before it goes.
    static void Install(GameEntityServices* aServices);

    // Entity managers and the local player.
    // The game entity manager's appearance manager; null while none exists.
    virtual GameAppearanceManager* getAppearanceManager() { return nullptr; }
    // The id of the entity the local player controls; 0 for none.
    virtual std::int32_t getControlledEntityId() const { return 0; }
    // An entity's pawn is being hidden: the local player drops it as target.
    virtual void onEntityHidden(std::int32_t aEntityId) { (void)aEntityId; }
    // The class of the pawns spawned for entities (the game pawn); null
    // spawns the engine's APawn.
    virtual UClass* getGamePawnClass() const { return nullptr; }
    // The entity the local player proxy is bound to (the account, later the
    // player's being); 0 for none.
    virtual std::int32_t getLocalPlayerEntityId() const { return 0; }
    // The server named a new target of the local player's being: the proxy
    // takes it as its own target.
    virtual void applyLocalTarget(std::int32_t aTargetId) { (void)aTargetId; }
    // A user-interface unit was bound to another entity: the local player's
    // portraits show the unit's new entity.
    virtual void rebindUnitPortrait(std::int32_t aUnit) { (void)aUnit; }
    // The local player's hostility test of aBeing.
    virtual bool isHostile(const GameBeing& aBeing) const
    {
        (void)aBeing;
        return false;
    }

    // World and options. The world constants as the server last sent them
    // (all zero until then); every change delivers Event_World_ConstantsChanged.
    // The world's constants (a higher target) install where they are kept;
    // null goes back to all zero. The pointer stays the caller's.
    static void InstallWorldConstants(const WorldMovementConstants* aConstants);
    virtual const WorldMovementConstants& getWorldConstants() const;
    // The effective value of the user option ("ui", "showNames").
    virtual bool isShowNamesEnabled() const { return false; }

    // Gameplay features: a new effect list for the entity, or null.
    virtual std::unique_ptr<EffectSetBase> createEffectSet(std::int32_t aEntityId)
    {
        (void)aEntityId;
        return nullptr;
    }

    // Cooked game data. Kismet event sets (category 6): asks for the
    // element of aSetId; the implementation hands each element of the
    // category that becomes ready to GameEntity::onKismetEventSetReady of
    // every entity connected here (connect once per entity, from
    // connectEvents; disconnect from disconnectEvents).
    virtual void requestKismetEventSet(std::int32_t aSetId) { (void)aSetId; }
    virtual void connectKismetEventSetReady(GameEntity& aEntity) { (void)aEntity; }
    virtual void disconnectKismetEventSetReady(GameEntity& aEntity) { (void)aEntity; }
    // Interaction records: loads them all once (asked again until the
    // request could be made); then the client component and the cursor image
    // of the first record, in the component and the cursor priority order,
    // whose bit is set in aInteractionMask; empty when none matches.
    virtual void loadInteractions() {}
    virtual std::wstring findInteractionComponent(std::uint64_t aInteractionMask) const
    {
        (void)aInteractionMask;
        return {};
    }
    virtual std::wstring findInteractionCursor(std::uint64_t aInteractionMask) const
    {
        (void)aInteractionMask;
        return {};
    }

    // Cooked texts (category 10): asks for the element of aTextId; it arrives
    // as Event_Cache_ElementReady<std::int32_t, CookedTextType>, or its error
    // event. getCookedText is the text an arrived element holds.
    virtual void requestCookedText(std::int32_t aTextId) { (void)aTextId; }
    virtual std::wstring getCookedText(const CookedTextType& aElement) const
    {
        (void)aElement;
        return {};
    }
    // Abilities (category 2): whether the ability's record is cached; and
    // the entity manager's shared ability set (kind 4, owner 0, registering
    // no cooldowns), whose requests are announced as
    // Event_Cache_ElementReady<std::int32_t, Ability> once the record is
    // cached. Null: no set, and nothing is asked for.
    virtual bool isAbilityCached(std::int32_t aAbilityId) const
    {
        (void)aAbilityId;
        return false;
    }
    virtual std::unique_ptr<AbilitySetBase> createSharedAbilitySet() { return nullptr; }

    // User interface: pushes the current default mouse cursor and shows the
    // named image instead; pops back to the pushed one.
    virtual void pushMouseCursor(const std::wstring& aImageName) { (void)aImageName; }
    virtual void popMouseCursor() {}
};
