// GameAccount: the client class of the server's "Account" entity, the
// player's own entity between log-on and playing a character.
//
// Minimal for now: the entity factory needs a class for the type, and the
// entity manager places and tracks the account like any other entity. The
// account's own state and operations (the character list, selection,
// creation and deletion, the character-select previews and the error texts)
// are not built yet; until they are, the account keeps no state of its own
// and its server calls reach no handler of it. It never has an appearance.
// Game thread only.
#pragma once

#include "entities/GameEntityBase.h"

class GameAccount : public GameEntityBase
{
public:
    GameAccount();
    ~GameAccount() override;

    bool isReadyForAppearance() const override { return false; }
    DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) override;
};
