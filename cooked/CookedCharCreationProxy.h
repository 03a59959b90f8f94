// CookedCharCreationProxy: the character definitions of character creation
// (category 7, key 1). It keeps nothing itself: its load hands every
// definition of its record, in record order, to the character creation of
// the account the local player is bound to (none while no account is bound).
#pragma once

#include "cooked/CookedElementBase.h"

#include <vector>

struct CharCreationDefinition;

class CookedCharCreationProxy : public CookedElementBase
{
public:
    static constexpr int CategoryId = 7;
    // The one element of the category.
    static constexpr int DefinitionsKey = 1;
    // It acts only when it loads: every request loads it again from the
    // archive, so each new character creation gets the definitions.
    static constexpr bool KeptInMemory = false;

    bool load(std::istream& aStream) override;

    // The definitions of a record, without handing them over (tools, tests).
    static bool readDefinitions(std::istream& aStream, std::vector<CharCreationDefinition>& aDefinitions);
};
