#include "tools/autoplay/SessionAccountHost.h"

#include "net/login/CharCreationDefinition.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnWorld.h"

CharacterCreationPtr SessionAccountHost::makeCharacterCreation(CharacterCreationHost& aHost)
{
    CharacterCreationPtr creation(new CharacterCreation(aHost, FString()),
                                  CharacterCreationDeleter{[](CharacterCreation* aCreation) { delete aCreation; }});
    // The one definition the cooked data would hand out for the sample world.
    CharCreationDefinition definition;
    definition.charDefId = 1;
    definition.alignmentId = CharacterCreation::AlignmentPraxis;
    definition.archetypeId = 2;
    definition.genderId = 1;
    definition.bodySet = L"HumanMale";
    creation->addCharDef(definition);
    return creation;
}

bool SessionAccountHost::hasWorld() const
{
    return GWorld != nullptr;
}
