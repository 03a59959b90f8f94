// What the sequence manager and its references need of the game around
// them: options, objects named by content, and the entities. The program
// installs the implementation over the option manager and the entity layer
// at start-up; tests install a recorder. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <optional>

class AActor;
class USequence;

class SequenceWorldHost
{
public:
    virtual ~SequenceWorldHost() = default;

    // The current value of an option of the group "internal"; empty when the
    // option is not declared.
    virtual std::optional<float> option(const wchar_t* aName) const = 0;
    // The sequence at a package path ("Package.Group.Name"), loaded when
    // needed; null when nothing of that name can be loaded.
    virtual USequence* loadSequence(const FString& aPath) = 0;
    // An object named by a script's text; null when none (or not allowed).
    virtual UObject* loadObject(const FString& aPath) = 0;
    // The being aBeingId watches aTargetId (0: nothing) as its script target;
    // nothing when aBeingId is no being.
    virtual void setSequenceTarget(std::int32_t aBeingId, std::int32_t aTargetId) = 0;

    // Whether the entity manager holds the entity.
    virtual bool entityExists(std::int32_t aEntityId) const = 0;
    // The entity's actor; null without one (or without the entity).
    virtual AActor* entityActor(std::int32_t aEntityId) const = 0;
    // Where the entity is: its actor's location, else the position it stores
    // (engine units); empty for an unknown entity.
    virtual std::optional<FVector> entityPosition(std::int32_t aEntityId) const = 0;
    // The local player's controlled entity, else its own entity; 0 for none.
    virtual std::int32_t localPlayerEntityId() const = 0;
    // Asks the cooked store for event sequence aId; it announces the element
    // with its ready event (queued), also when it already holds it.
    virtual void requestEventSequence(std::int32_t aId) = 0;

    // The local player's being: its in-combat flag, and the fraction of
    // stat 7 within its range ((current - min) / (max - min)); empty
    // without a being or the stat.
    virtual std::optional<bool> localPlayerInCombat() const = 0;
    virtual std::optional<float> localPlayerHealthFraction() const = 0;
    // The entity's numeric property of type 3 (its ammunition type); empty
    // without the entity.
    virtual std::optional<std::int32_t> entityAmmoType(std::int32_t aEntityId) const = 0;

    // The local proxy player's controlled being aims at the proxy player's
    // ground target; false (nothing done) without either.
    virtual bool startGroundAim() { return false; }
    // That being stops aiming at the ground and watches its target again,
    // unless the player is placing a ground target itself.
    virtual void endGroundAim() {}
};

// The installed host; null until start-up (or a test) installs one.
SequenceWorldHost* GetSequenceWorldHost();
void SetSequenceWorldHost(SequenceWorldHost* aHost);
