#include "entities/localplayer/TargetingFactions.h"

#include "entities/GameMob.h"
#include "entities/GamePlayer.h"

namespace
{
    constexpr std::int32_t Relations[TargetingFactions::FactionCount][TargetingFactions::FactionCount] = {
#define FACTION_ROW(...) {__VA_ARGS__},
#include "entities/localplayer/TargetingFactions.def"
#undef FACTION_ROW
    };

    // Entity properties of beings.
    constexpr std::int32_t PropertyPvpFlag = 4;
    constexpr std::int32_t PropertyOwnerId = 5;
    // State bit of a being that no one may attack.
    constexpr std::uint32_t StateNotHostile = 0x1;
    constexpr std::int32_t MaxAggressionLevel = 4;
}

std::int32_t TargetingFactions::Relation(std::int32_t aOwn, std::int32_t aOther)
{
    // Faction numbers come from the server: outside the table means no
    // relation, not a read past it.
    if (aOwn < 0 || aOwn >= FactionCount || aOther < 0 || aOther >= FactionCount)
        return 0;
    return Relations[aOwn][aOther];
}

bool TargetingFactions::IsHostile(const GamePlayer& aPlayer, const GameBeing& aBeing)
{
    if ((aBeing.getStateField() & StateNotHostile) != 0)
        return false;
    if (&aBeing == &aPlayer)
        return false;
    const std::int32_t ownerId = aBeing.getEntityProperty(PropertyOwnerId);
    // Mobs with threat on the player and the player's duel opponents, and
    // what they own: a duel makes even a friendly player an enemy.
    for (const auto* set : {&aPlayer.getThreatenedMobs(), &aPlayer.getDuelEntities()})
    {
        if (set->count(aBeing.getEntityId()) != 0 || set->count(ownerId) != 0)
            return true;
    }
    if (ownerId == aPlayer.getEntityId())
        return false;
    if (const auto* mob = dynamic_cast<const GameMob*>(&aBeing))
    {
        const std::int32_t level = mob->getAggressionLevel();
        if (level > 0 && level < MaxAggressionLevel)
            return true;
        if (level == MaxAggressionLevel)
            return false;
    }
    if (aPlayer.getAlignment() == 0 || aBeing.getAlignment() == 0)
    {
        const std::int32_t relation = Relation(aPlayer.getFaction(), aBeing.getFaction());
        if (relation >= 1 && relation <= 3)
            return true;
        if (relation == 4)
            return false;
    }
    if (dynamic_cast<const GamePlayer*>(&aBeing) != nullptr)
        return aBeing.getEntityProperty(PropertyPvpFlag) != 0;
    return aPlayer.getAlignment() != aBeing.getAlignment();
}
