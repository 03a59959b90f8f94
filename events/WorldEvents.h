// Plain events of the world, level scripting, loading and appearance jobs.
// Delivered at once unless a comment says queued; no subject unless stated.
#pragma once

#include <cstdint>

// A map finished loading.
struct Event_Level_PostLoad
{
};

// The whole map was removed from the world, after the entity set was reset.
struct Event_Map_Unloaded
{
};

// The world constants stored every value of a world-parameters update.
struct Event_World_ConstantsChanged
{
};

// Queued owned: the dialler movie dialled an address.
struct Event_World_DialArcwayAddress
{
    // The address's symbols in dialling order; entries the command did not
    // supply are 0.
    std::int32_t mGlyphs[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Queued owned: an arcway travel step (6100 plus the movie's number, or 6113).
struct Event_World_ArcwayEvent
{
    std::int32_t mEventCode = 0;
};

// Subject the finished sequence (typed USequence).
struct Event_Kismet_SequenceFinished
{
};

// Play-in-editor ended; level sequences are to be reset before the play
// world is torn down.
struct Event_Sequence_ResetAll
{
};

// Queued not owned (one static instance): a level-streaming pass ended.
struct Event_Content_StreamingComplete
{
};

// Queued: a loading step finished. Owned for tasks 2 to 5; task 1 is one
// static instance, not owned.
struct Event_LoadScreen_TaskComplete
{
    // 1 level streaming ended, 2 the user interface switched mode, 3 the
    // local player's appearance job completed, 4 the client-ready message was
    // queued, 5 texture streaming was flushed. Other values are ignored.
    std::int32_t mTask = 0;
};

// Subject entity id of the job's entity; once per pawn appearance job.
struct Event_AppearanceJob_Completed
{
};
