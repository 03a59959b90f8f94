// The crafting elements: racial paradigms (category 18) and applied sciences
// (category 16), the two named groupings of the crafting tree; disciplines
// (category 17), the nodes of the tree; blueprints (category 15), recipes
// with their component sets. Paradigms, sciences and disciplines stay in
// memory once loaded; blueprints follow the base rule.
#pragma once

#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ARV
{
    class RacialParadigm : public CookedElementBase
    {
    public:
        static constexpr int CategoryId = 18;

        bool load(std::istream& aStream) override;
        // Never purged: the category's purge skips the class without a walk.
        static constexpr bool NeverPurged = true;
        bool isUnreferenced() const override { return false; }

        std::int32_t mId = 0;
        std::wstring mName;
    };

    class AppliedScience : public CookedElementBase
    {
    public:
        static constexpr int CategoryId = 16;

        bool load(std::istream& aStream) override;
        // Never purged: the category's purge skips the class without a walk.
        static constexpr bool NeverPurged = true;
        bool isUnreferenced() const override { return false; }

        std::int32_t mId = 0;
        std::wstring mName;
    };

    class Discipline : public CookedElementBase
    {
    public:
        static constexpr int CategoryId = 17;

        bool load(std::istream& aStream) override;
        // Never purged: the category's purge skips the class without a walk.
        static constexpr bool NeverPurged = true;
        bool isUnreferenced() const override { return false; }

        std::int32_t mId = 0;
        std::wstring mName;
        std::wstring mIcon;
        std::int32_t mAppliedScienceId = 0;
        std::int32_t mRacialParadigmId = 0;
        std::int32_t mRacialParadigmLevel = 0;
        std::int32_t mTechCompetency = 0;
        std::int32_t mRow = 0;
        std::int32_t mColumn = 0;
        std::vector<std::int32_t> mRequiredDisciplines;
    };

    class Blueprint : public CookedElementBase
    {
    public:
        static constexpr int CategoryId = 15;

        static constexpr std::uint32_t FlagAlloy = 0x2;
        static constexpr std::uint32_t FlagRequiresElementaryComponents = 0x4;

        bool load(std::istream& aStream) override;

        std::int32_t mId = 0;
        std::int32_t mProductId = 0;
        std::int32_t mQuantity = 0;
        std::int32_t mDisciplineId = 0;
        std::uint32_t mBlueprintFlags = 0;
        // Item id to quantity, one map per component set; a repeated item
        // keeps its first quantity.
        std::vector<std::map<std::int32_t, std::int32_t>> mComponentSets;
    };
}
