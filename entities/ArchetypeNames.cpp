/*
 * Looks up a static name by its code in a fixed table.
 */
#include "entities/ArchetypeNames.h"

#include <array>

namespace
{
    // Indexed by the code; code 0 is no archetype.
    constexpr std::array<const char*, 9> ArchetypeNames = {
        "Unknown", "Soldier", "Commando", "Scientist", "Archaeologist", "Velun", "Serathi", "Dremmar", "Drovar",
    };
}

const char* getArchetypeName(std::int32_t aArchetype)
{
    // Negative codes must stop here, before the cast turns them into huge indexes.
    if (aArchetype < 1 || aArchetype >= static_cast<std::int32_t>(ArchetypeNames.size()))
        return "Unknown";
    return ArchetypeNames[static_cast<std::size_t>(aArchetype)];
}
