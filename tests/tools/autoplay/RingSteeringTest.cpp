// The scripted player's choice of turning key on its walk into a ring.
#include "tools/autoplay/ScriptedPlayer.h"

#include <gtest/gtest.h>

// With the ring right behind, the turning key flipped between A and D from
// frame to frame and the walk into the ring outlasted the ring's passage.
TEST(RingSteering, TheHeldKeyStaysWhileTheRingIsAQuarterTurnOffThenTheShorterWayAndNoneWhenAimed)
{
    const struct
    {
        float facing;
        float wanted;
        float turnSign; // the facing change D gives
        int turning;    // the key held before: +1 D, -1 A
        int key;
    } cases[] = {
        // The ring right behind: either side of the half turn the key held stays.
        {0.001f, 0.5f, 1.0f, -1, -1},
        {0.999f, 0.5f, 1.0f, 1, 1},
        {0.999f, 0.5f, 1.0f, -1, -1},
        {0.30f, 0.0f, 1.0f, 1, 1},
        // Within a quarter turn: the shorter way, whichever key was held.
        {0.40f, 0.5f, 1.0f, -1, 1},
        {0.55f, 0.5f, 1.0f, 1, -1},
        {0.40f, 0.5f, -1.0f, 1, -1},
        {0.98f, 0.05f, 1.0f, 0, 1},
        // Nothing held yet: the shorter way however far.
        {0.001f, 0.45f, 1.0f, 0, 1},
        // Aimed at the ring: no key.
        {0.51f, 0.5f, 1.0f, 1, 0},
        {0.995f, 0.005f, -1.0f, -1, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << test.facing << " to " << test.wanted << " holding " << test.turning);
        EXPECT_EQ(ScriptedPlayer::RingTurnKey(test.facing, test.wanted, test.turnSign, test.turning), test.key);
    }
}
