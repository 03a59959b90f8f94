/*
 * Checks how hostility between two beings is worked out: first the faction relation table alone,
 * then IsHostile on a real player and mob whose factions are set through their own update handler.
 * A relation of 1 means hostile and 4 friendly, while 0 comes back for a faction outside the table
 * and passes the decision on to the alignments.
 */
#include "EntityTestSupport.h"

#include "entities/GameMob.h"
#include "entities/GamePlayer.h"
#include "entities/localplayer/TargetingFactions.h"

#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

namespace
{
    // Calls the being's handler directly with a hand-made event, so the change needs no event to
    // be queued or broadcast.
    void SetFaction(GameBeing& aBeing, char aFaction)
    {
        Event_NetIn_onFactionUpdate event;
        event.setProperty("faction", aFaction);
        aBeing.onFactionUpdate(&event, GameEntitySubject());
    }

    class TargetingWorldTest : public EntityTest::WorldTest
    {
    };
}

TEST(TargetingFactionsTest, RelationTableIsFriendlyToItselfAndBoundedByItsSize)
{
    for (std::int32_t faction = 0; faction < TargetingFactions::FactionCount; ++faction)
        EXPECT_EQ(TargetingFactions::Relation(faction, faction), 4) << faction;
    struct Case
    {
        std::int32_t own, other, relation;
    };
    // Faction 43 still has relations, while -1 and 44 give 0 on either side.
    const Case cases[] = {
        {0, 2, 3},   {2, 10, 1}, {17, 37, 2}, {6, 43, 3}, {1, 43, 4}, {25, 26, 4},
        {-1, 0, 0},  {0, -1, 0}, {44, 0, 0},  {0, 44, 0}, {127, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.own) + "/" + std::to_string(c.other));
        EXPECT_EQ(TargetingFactions::Relation(c.own, c.other), c.relation);
    }
}

TEST_F(TargetingWorldTest, FactionsDecideForBeingsWithoutAlignmentOrAggression)
{
    GamePlayer player;
    GameMob mob;
    player.init(1, 0, 1);
    mob.init(2, 0, 2);
    SetFaction(player, 2);
    struct Case
    {
        char mobFaction;
        bool hostile;
    };
    // Faction 2 against 10 is hostile (1), against 1 friendly (4); a faction
    // outside the table falls through to the alignments (both 0: friendly).
    const Case cases[] = {{10, true}, {1, false}, {0, true}, {-5, false}, {100, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mobFaction));
        SetFaction(mob, c.mobFaction);
        EXPECT_EQ(TargetingFactions::IsHostile(player, mob), c.hostile);
    }
    // The player's own faction gives Relation(2, 2) = 4, so it is no enemy of itself.
    EXPECT_FALSE(TargetingFactions::IsHostile(player, player));
    mob.emitDestroyed();
    player.emitDestroyed();
}
