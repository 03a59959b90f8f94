// User-interface events of units, abilities and combat (see UIModuleEvents.h
// for what holds for every Event_UI_* event).
//
// Unit numbers are the script's names for entities: Player 1, Target 2,
// Squad1 to Squad4 10 to 13, Pet 20, EffectSource 30, EffectTarget 31. Events
// that carry an entity id reach each script handler once per unit number bound
// to that entity.
#pragma once

#include "common/DRXSharedRef.h"
#include "events/UIRecords.h"

#include <cstdint>
#include <vector>

// At once, with the unit number, whenever the entity manager binds or clears
// that unit.
struct Event_UI_PlayerCreated
{
    std::int32_t mUnit = 0;
};

struct Event_UI_TargetChanged
{
    std::int32_t mUnit = 0;
};

struct Event_UI_PetChanged
{
    std::int32_t mUnit = 0;
};

struct Event_UI_SquadChanged
{
    std::int32_t mUnit = 0;
};

// Queued: the being's level was stored.
struct Event_UI_LevelChanged
{
    std::int32_t mEntityId = 0;
    std::int32_t mValue = 0; // 1 when the being's stealth bit (0x20) is set
};

// Queued: the being's stealth bit (0x20 of its state field) changed.
struct Event_UI_UnitStealth
{
    std::int32_t mEntityId = 0;
    std::int32_t mStealth = 0;
};

// Queued: the auto-cycle bit (0x02 of the state field) changed.
struct Event_UI_AutoCycle
{
    bool mAutoCycle = false;
};

// Queued: the playing-minigame bit (0x10) of the current target changed.
struct Event_UI_TargetPlayingMinigameUpdate
{
};

// Queued: the entity's effect list changed.
struct Event_UI_UnitEffectsUpdate
{
    std::int32_t mEntityId = 0;
};

// Queued at most once a second of server time while effects are listed.
struct Event_UI_UnitEffectsTooltipsUpdate
{
    std::int32_t mEntityId = 0;
};

// Queued by the combat queue for each released result. The stat results are
// shared with the queue entry; the event holds one reference (none when the
// result had no stat changes).
struct Event_UI_UnitCombat
{
    std::int32_t mSourceId = 0;
    std::int32_t mTargetId = 0;
    std::int32_t mAbilityId = 0;
    std::int32_t mResultCode = 0;
    SharedRef<std::vector<CombatStatResult>> mStatResults;
};

// At once, once per unit number of the acting entity.
struct Event_UI_AbilityStart
{
    std::int32_t mUnit = 0;
    std::int32_t mAbilityId = 0;
    float mRemaining = 0.0f; // seconds; 0 when the entity has no ability timer
    float mTotal = 0.0f;     // seconds
};

struct Event_UI_AbilityEnd
{
    std::int32_t mUnit = 0;
    std::int32_t mAbilityId = 0;
};

// Never emitted; scripts may still bind to it.
struct Event_UI_CombatState
{
    bool mInCombat = false;
};

// Queued: experience or its maximum changed.
struct Event_UI_ExperienceUpdate
{
};

// Queued: an ability record that a set asked for became available.
struct Event_UI_AbilityUpdate
{
    // 1 the trainer's set, 2 the local player's, 3 a further holder's,
    // 4 the entity manager's.
    std::int32_t mSetKind = 0;
    std::int32_t mAbilityId = 0;
};

// Queued: a set has no wanted ability record outstanding any more.
struct Event_UI_AbilitySetUpdate
{
    std::int32_t mSetKind = 0;
    std::int32_t mOwnerId = 0; // 0 for the sets of kinds 1, 2 and 4
};

// At once, per changed ability cooldown.
struct Event_UI_AbilityCooldown
{
    std::int32_t mAbilityId = 0;
    float mRemaining = 0.0f; // seconds
    float mTotal = 0.0f;     // seconds
};

// Queued: an action-bar slot changed.
struct Event_UI_ActionUpdate
{
    std::int32_t mSlot = 0; // from 0; scripts see slot + 1
};

// At once, per changed action-bar cooldown.
struct Event_UI_ActionCooldown
{
    std::int32_t mSlot = 0; // from 0; scripts see slot + 1
    float mRemaining = 0.0f;
    float mTotal = 0.0f;
};

// Queued by the trainer.
struct Event_UI_TrainerOpen
{
};

struct Event_UI_TrainerUpdate
{
};
