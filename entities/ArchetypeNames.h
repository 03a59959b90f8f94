// The display names of the player archetype codes: 1 "Soldier" to 8
// "Drovar"; any other code is "Unknown". The script interface names players'
// and characters' archetypes with it.
#pragma once

#include <cstdint>

// A static text; never null.
const char* getArchetypeName(std::int32_t aArchetype);
