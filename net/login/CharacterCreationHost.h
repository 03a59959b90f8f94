// What character creation needs of the account and the world, which live in
// subsystems above it (the account entity, the entity manager, the engine,
// the cooked-data registry). The account entity implements the host and
// outlives the CharacterCreation it owns; its beings (or adapters it makes)
// are the previews. Game thread only.
#pragma once

#include "net/login/CharDefRecord.h"

#include <cstdint>
#include <set>
#include <string>

// One being that previews a character on the character-select level.
class CharacterPreview
{
public:
    // Its entity id: the subject of its appearance-job completions.
    virtual std::int32_t entityId() const = 0;
    virtual CreationRotation rotation() const = 0;
    // Places it at its current location with aRotation (space 0, vehicle 0)
    // in physics mode aPhysicsMode.
    virtual void place(const CreationRotation& aRotation, std::int32_t aPhysicsMode) = 0;
    // Inside one appearance transaction: the three tints, then the body set
    // with these components; closing the transaction issues one appearance
    // request.
    virtual void applyAppearance(const std::wstring& aBodySet, const std::set<std::wstring>& aComponents,
                                 const CreationLinearColor& aPrimary, const CreationLinearColor& aSecondary,
                                 const CreationLinearColor& aSkin) = 0;
    virtual bool hasPawn() const = 0;
    // Clears the hide flag of its pawn; nothing without one.
    virtual void showPawn() = 0;
    // Stops the turn-in-place animation of its pawn; nothing without one.
    virtual void clearTurnInPlace() = 0;

protected:
    ~CharacterPreview() = default;
};

class CharacterCreationHost
{
public:
    // True while the local player proxy's bound entity is an account.
    virtual bool hasAccount() const = 0;
    // The account's preview being of aAlignment ('praxis' 1, 'aru' 2); null
    // when there is none or no account. Valid until the next frame.
    virtual CharacterPreview* findPreviewBeing(std::int32_t aAlignment) = 0;
    // The being of aEntityId; null when that entity is gone or no being.
    virtual CharacterPreview* findBeing(std::int32_t aEntityId) = 0;
    // The account's camera event of aAlignment ("gotoPraxis", "gotoARU").
    virtual void activateAlignmentCamera(std::int32_t aAlignment) = 0;
    // One console event in the world's game sequence ("zoomInPraxis", ...).
    virtual void fireConsoleEvent(const std::string& aName) = 0;
    // True when the engine has a current world.
    virtual bool hasWorld() const = 0;
    // Asks the cooked-data registry for the char-creation element (category
    // 7, key 1); it arrives as Event_Cache_ElementReady<std::int32_t,
    // CookedCharCreationProxy>, at once when it is cached.
    virtual void requestCharCreationElement() = 0;

protected:
    ~CharacterCreationHost() = default;
};
