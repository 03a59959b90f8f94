/*
 * Turns the character-creation record into plain definition structs and passes them to the bound
 * account's character creation. readDefinitions parses and converts without touching any game
 * state; load calls it first and looks up the receiver only after the read has succeeded. The
 * conversion copies numbers and texts, so the definitions do not depend on the parsed record's
 * memory.
 */
#include "cooked/CookedCharCreationProxy.h"

#include "cooked/CookedRecordReader.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "net/login/CharCreationDefinition.h"
#include "net/login/CharacterCreation.h"

using namespace CookedData;

namespace
{
    // Keeps an absent text apart from an empty one: null gives nullopt, while an empty string
    // gives an engaged optional holding no characters.
    std::optional<std::wstring> optionalText(const wchar_t* aText)
    {
        return aText != nullptr ? std::optional<std::wstring>(aText) : std::nullopt;
    }

    // Copies one record level by level: definition, visual groups, choices. Null groups and null
    // choices are skipped, so positions in the result can be lower than in the record.
    CharCreationDefinition toDefinition(const CookedData__CharCreateCharDefType& aRecord)
    {
        CharCreationDefinition definition;
        definition.charDefId = static_cast<std::int32_t>(aRecord.CharDefId);
        definition.alignmentId = static_cast<std::int32_t>(aRecord.AlignmentId);
        definition.archetypeId = static_cast<std::int32_t>(aRecord.ArchetypeId);
        definition.genderId = static_cast<std::int32_t>(aRecord.GenderId);
        definition.bodySet = optionalText(aRecord.BodySet);
        for (const CookedData__CharCreateVisualGroupType* group : aRecord.VisualGroups)
        {
            if (group == nullptr)
                continue;
            CharCreationVisualGroup visualGroup;
            visualGroup.visGroupId = static_cast<std::int32_t>(group->VisGroupId);
            visualGroup.text = optionalText(group->Text);
            visualGroup.visType = static_cast<std::int32_t>(group->VisType);
            for (const CookedData__CharCreateChoiceType* choice : group->Choices)
            {
                if (choice != nullptr)
                    visualGroup.choices.push_back({static_cast<std::int32_t>(choice->ChoiceId), optionalText(choice->Component),
                                                   static_cast<std::int32_t>(choice->ItemId)});
            }
            // A group is added even when it ended up with no choices.
            definition.visualGroups.push_back(std::move(visualGroup));
        }
        return definition;
    }
}

bool CookedCharCreationProxy::readDefinitions(std::istream& aStream, std::vector<CharCreationDefinition>& aDefinitions)
{
    // The callback appends to aDefinitions and does not clear it, so entries the caller already
    // had stay in front.
    return Detail::ReadCookedRecord<CookedData__CharCreateCharDefSetType>(aStream, "COOKED_CHAR_CREATION", [&](const auto& aRecord) {
        for (const CookedData__CharCreateCharDefType* entry : aRecord.Defs)
        {
            if (entry != nullptr)
                aDefinitions.push_back(toDefinition(*entry));
        }
    });
}

bool CookedCharCreationProxy::load(std::istream& aStream)
{
    // Collected in a local list first, so a failed read hands nothing to the character creation.
    std::vector<CharCreationDefinition> definitions;
    if (!readDefinitions(aStream, definitions))
        return false;
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    // Gives null both when no entity is bound and when the bound entity is not a GameAccount.
    auto* account = proxy != nullptr ? dynamic_cast<GameAccount*>(proxy->getEntity()) : nullptr;
    CharacterCreation* creation = account != nullptr ? account->getCharacterCreation() : nullptr;
    if (creation != nullptr)
    {
        for (const CharCreationDefinition& definition : definitions)
            creation->addCharDef(definition);
    }
    // The read itself succeeded, so this is true even when nobody was there to receive the
    // definitions.
    return true;
}
