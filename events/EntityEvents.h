// Plain events of the entities and the local player.
//
// "Subject entity id": the subject pointer value is the entity's 32-bit id
// (GameEntitySubject::FromEntityId) with subject type void; an emitter of a
// queued entity event whose id is 0 queues it without subject. A queued
// entity event may arrive after its entity is gone: subscribers look the
// entity up by id and do nothing when it is missing.
#pragma once

#include <cstdint>

class GameEntityBase;

// At once, subject entity id: the entity's own subscriptions are already
// removed; it leaves the manager's table right after.
struct Event_Entity_Destroyed
{
};

// At once, subject entity id, at the end of attaching a pawn.
struct Event_Entity_PawnGiven
{
};

// At once, no subject: a pawn was attached to the entity the local player
// controls (before that call's Event_Entity_PawnGiven).
struct Event_Player_PawnCreated
{
};

// At once, subject entity id: a server property update, after it was stored.
struct Event_Entity_PropertyUpdate
{
    std::int32_t mEntityId = 0;
    std::int32_t mType = 0;
    std::int32_t mValue = 0;
};

// At once, no subject, just before each Event_Entity_PropertyUpdate.
struct Event_Player_PvpUpdate
{
    std::int32_t mEntityId = 0;
};

// At once, no subject: the entity recomputed its interaction flags.
struct Event_Entity_InteractionUpdate
{
    std::int32_t mEntityId = 0;
};

// Queued owned, subject entity id: the being's state field was updated
// (also when nothing changed: mChangedStates is then 0).
struct Event_Entity_StateFieldChanged
{
    std::int32_t mEntityId = 0;
    std::int32_t mPreviousStates = 0;
    std::int32_t mNewStates = 0;
    std::int32_t mChangedStates = 0; // mPreviousStates ^ mNewStates
};

// Queued owned, subject entity id: one per entry of a stat update, in order.
class Event_Entity_StatUpdate
{
public:
    std::int32_t mEntityId = 0;
    std::int32_t mStatId = 0;
    std::int32_t mCurrent = 0;
    std::int32_t mMax = 0;
};

// Queued owned, no subject: the player's base entity was created.
struct Event_Entity_ProxyPlayerBaseCreated
{
    std::int32_t mEntityId = 0;
};

// Queued owned, no subject: the player's cell entity was created, placed and
// given to the player's control.
struct Event_Entity_ProxyPlayerCellCreated
{
    std::int32_t mEntityId = 0;
};

// At once, no subject: the player entity exists. The pointer is valid during
// the delivery only.
struct Event_Player_Created
{
    GameEntityBase* mEntity = nullptr;
};

// At once, no subject: the entity the player now controls, null for none.
struct Event_Player_EntityControl
{
    GameEntityBase* mEntity = nullptr;
};

// Queued owned, no subject: the local player took a new target (never queued
// for the same target).
struct Event_Player_TargetChange
{
    std::int32_t mTargetId = 0;
};

// Queued owned, no subject: ground targeting ended.
struct Event_Player_GroundTargetingEnd
{
    bool mCancelled = false;
    // Where the ground-targeting actor stood, in engine units.
    float mLocation[3] = {0.0f, 0.0f, 0.0f};
};

// At once, subject the pawn's controller (typed AARVController_Player): the
// jump animation reached its jump.
struct Event_Player_Jump
{
};
