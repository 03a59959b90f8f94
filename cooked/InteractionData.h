// ARV::InteractionData: how an entity shows one kind of interaction
// (category 20): minimap icon, body set and mouse cursor, each with the
// priority under which the game looks the interaction up, and whether it is
// static. A loaded element enters itself into three process-wide maps, one
// per priority; the maps hold their elements until replaced or until exit.
// Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace ARV
{
    class InteractionData : public CookedElementBase
    {
    public:
        static constexpr int CategoryId = 20;
        using Map = std::map<std::int32_t, DRX::RefCountedObj<InteractionData>>;

        bool load(std::istream& aStream) override;

        // The last loaded element of each priority.
        static Map& byMinimapPriority();
        static Map& byBodySetPriority();
        static Map& byCursorPriority();
        // Loads every interaction the category's archives hold, once per
        // process; the maps after that step.
        static bool loadAll();
        static const Map& cursorMap();
        static const Map& bodySetMap();
        // Whether the load-all step has run (tests).
        static bool isAllLoaded();
        // Empties the three maps and clears the loaded-all flag, so that
        // the next load-all step reads the category again (tests, each of
        // which makes its own categories).
        static void forgetAll();

        std::int32_t mId = 0;
        std::wstring mMinimapAsset;
        std::int32_t mMinimapPriority = 0;
        std::wstring mBodySetAsset;
        std::int32_t mBodySetPriority = 0;
        std::wstring mCursorAsset;
        std::int32_t mCursorPriority = 0;
        bool mStatic = false;
    };
}
