/*
 * Installs a callback in the program's account host that adds one character definition to a
 * CharacterCreation it is handed, and passes nullptr on destruction to withdraw it.
 */
#include "tools/autoplay/SessionAccountHost.h"

#include "entities/localplayer/GameAccountEngineHost.h"
#include "net/login/CharCreationDefinition.h"
#include "net/login/CharacterCreation.h"

SessionAccountHost::SessionAccountHost()
{
    // The callback captures nothing, so it holds no reference to this object.
    GameAccountEngineHost::Program().addToCreation([](CharacterCreation& aCreation) {
        // The one definition the cooked data would hand out for the sample world.
        CharCreationDefinition definition;
        definition.charDefId = 1;
        definition.alignmentId = CharacterCreation::AlignmentPraxis;
        definition.archetypeId = 2;
        definition.genderId = 1;
        definition.bodySet = L"HumanMale";
        aCreation.addCharDef(definition);
    });
}

SessionAccountHost::~SessionAccountHost()
{
    GameAccountEngineHost::Program().addToCreation(nullptr);
}
