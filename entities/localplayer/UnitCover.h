// UnitCover: what the unit script functions ask of the local player's cover
// tracker. The tracker itself (CoverInfo) belongs to the world, above the
// entity model: the world's start-up installs how the feature set makes it
// (GameplayFeature<UnitCover>::install). Indices are 0-based here; the
// script functions take 1-based ones. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class GameBeing;

class UnitCover
{
public:
    // One cover node as the scripts see it, in server space (metres).
    struct Node
    {
        std::int32_t mHeight = 0;  // 0 low, 1 mid, 2 high, 3 line of sight
        float mHalfWidth = 0.0f;   // the widened half-width
        float mX = 0.0f;
        float mZ = 0.0f;
    };

    virtual ~UnitCover() = default;

    // Looks the unit's cover nodes up again when it has moved since the last
    // lookup; false without a pawn or when it has not moved.
    virtual bool updateCover(const GameBeing& aUnit) = 0;
    // The nodes of the unit's last lookup; 0 for a unit never looked up.
    virtual std::size_t getCoverCount(const GameBeing& aUnit) const = 0;
    // Nothing for an index outside the unit's list.
    virtual std::optional<Node> getCoverNode(const GameBeing& aUnit, std::size_t aIndex) const = 0;
    // The turns under which the unit sees the node's edges, measured as the
    // node's facing is; false (outputs untouched) for an index outside the
    // list or a unit in front of the cover.
    virtual bool getCoverAngles(const GameBeing& aUnit, std::size_t aIndex, float& aLo, float& aHi) const = 0;
    // The height category of the first of the unit's nodes that shields it
    // from the attacker; -1 when none does.
    virtual std::int32_t getUnitCoverHeight(const GameBeing& aUnit, const GameBeing& aAttacker) const = 0;
};
