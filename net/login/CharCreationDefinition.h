// One character definition as the cooked char-creation element holds it
// (category 7, key 1: a set of CharCreateCharDefType records). The cooked
// element's load turns each record into one of these and hands it to
// CharacterCreation::addCharDef. Absent optional values stay empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CharCreationChoice
{
    std::int32_t choiceId = 0;                // "ChoiceId"
    std::optional<std::wstring> component;    // "Component"
    std::int32_t itemId = 0;                  // "ItemId"
};

struct CharCreationVisualGroup
{
    std::int32_t visGroupId = 0;              // "VisGroupId"
    std::optional<std::wstring> text;         // "Text"
    std::int32_t visType = 0;                 // "VisType"; 1: a fixed group
    std::vector<CharCreationChoice> choices;  // "Choices"
};

struct CharCreationDefinition
{
    std::int32_t charDefId = 0;               // "CharDefId"
    std::int32_t alignmentId = 0;             // "AlignmentId"
    std::int32_t archetypeId = 0;             // "ArchetypeId"
    std::int32_t genderId = 0;                // "GenderId"
    std::optional<std::wstring> bodySet;      // "BodySet"
    std::vector<CharCreationVisualGroup> visualGroups; // "VisualGroups"
};
