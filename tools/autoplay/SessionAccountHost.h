// SessionAccountHost: what the session's account needs in place of the
// character-select level and the cooked character definitions, which are
// not built yet: a character creation with one sample definition, so that
// the scripted player can create a character. Everything else keeps the
// account's neutral answers. Game thread only.
#pragma once

#include "entities/GameAccountHost.h"

class SessionAccountHost final : public GameAccountHost
{
public:
    CharacterCreationPtr makeCharacterCreation(CharacterCreationHost& aHost) override;
    bool hasWorld() const override;
};
