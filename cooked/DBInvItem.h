// The item elements: the static description of an item kind (category 4)
// and of an inventory container kind (category 14).
#pragma once

#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DBInvItem : public CookedElementBase
{
public:
    static constexpr int CategoryId = 4;

    // Bits of mItemFlags.
    static constexpr std::uint32_t FlagDeletable = 0x2;
    static constexpr std::uint32_t FlagUnique = 0x4;
    static constexpr std::uint32_t FlagKicker = 0x8;
    static constexpr std::uint32_t FlagElementaryComponent = 0x10;
    static constexpr std::uint32_t FlagReverseEngineerable = 0x20;
    static constexpr std::uint32_t FlagResearchable = 0x40;
    static constexpr std::uint32_t FlagSellable = 0x80;
    // Only items of this quality or better count as elementary components.
    static constexpr std::int32_t ElementaryComponentMinQuality = 2000;

    using Range = std::pair<std::uint32_t, std::uint32_t>; // minimum, maximum

    bool load(std::istream& aStream) override;

    std::int32_t mId = 0;
    std::wstring mName;
    std::wstring mDescription;
    std::wstring mIconLocation;
    std::int32_t mMaxStackSize = 0;
    std::uint32_t mItemFlags = 0;
    std::int32_t mQualityId = 0;
    std::int32_t mTier = 0;
    std::int32_t mAppliedScienceId = 0;
    std::int32_t mTechComp = 0;
    std::int32_t mClassId = 0;
    std::int32_t mCategoryId = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mItemEvents; // event id, ability id
    std::optional<Range> mMeleeRange;
    std::optional<Range> mRangedRange;
    std::vector<std::int32_t> mContainers;
    std::vector<std::int32_t> mMonikers;
    std::vector<std::int32_t> mDisciplines;
};

class DBInvContainer : public CookedElementBase
{
public:
    static constexpr int CategoryId = 14;

    bool load(std::istream& aStream) override;

    std::int32_t mId = 0;
    std::wstring mName;
    bool mEquipped = false;
};
