// The records character creation keeps per character definition: one per
// combination of alignment, archetype and gender (CharacterCreation.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour in linear space, 0..1 per channel.
struct CreationLinearColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    bool operator==(const CreationLinearColor&) const = default;
};

// An engine rotation: 65536 units to a turn.
struct CreationRotation
{
    std::int32_t pitch = 0;
    std::int32_t yaw = 0;
    std::int32_t roll = 0;
    bool operator==(const CreationRotation&) const = default;
};

struct ChoiceRecord
{
    std::int32_t choiceId = 0;
    // The body component the choice adds; empty: none.
    std::wstring component;
    // Kept for the server's sake, not used by the client.
    std::int32_t itemId = 0;
};

struct VisualGroupRecord
{
    std::int32_t visGroupId = 0;
    // The group's caption.
    std::wstring text;
    // Index into choices; 0 when the group is read.
    std::int32_t selected = 0;
    std::vector<ChoiceRecord> choices;
};

struct CharDefRecord
{
    // The server's id of the definition; 0 for a record never loaded.
    std::int32_t charDefId = 0;
    std::wstring bodySet;
    // Groups of a visual type other than 1: shown to scripts, selectable,
    // carried in the creation request.
    std::vector<VisualGroupRecord> visualGroups;
    // Groups of visual type 1: they stay at their first choice and only add
    // components to the preview.
    std::vector<VisualGroupRecord> fixedGroups;
    // The skin tints of the configuration, in linear space.
    std::vector<CreationLinearColor> skinTints;
};
