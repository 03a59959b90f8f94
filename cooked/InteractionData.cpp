/*
 * Loads interaction records and indexes each element by its three priorities in process-wide maps.
 * load fills one element and enters it into the maps; loadAll asks for every key of the category,
 * and cursorMap and bodySetMap run it before handing out their map. A shared flag limits that walk
 * to once until forgetAll resets it.
 */
#include "cooked/InteractionData.h"

#include "cooked/CookedRecordReader.h"
#include "cooked/LibCategoryRegistry.h"

#include <vector>

using namespace CookedData;

namespace ARV
{
    namespace
    {
        bool& allLoaded()
        {
            static bool loaded = false;
            return loaded;
        }
    }

    InteractionData::Map& InteractionData::byMinimapPriority()
    {
        static Map map;
        return map;
    }

    InteractionData::Map& InteractionData::byBodySetPriority()
    {
        static Map map;
        return map;
    }

    InteractionData::Map& InteractionData::byCursorPriority()
    {
        static Map map;
        return map;
    }

    bool InteractionData::load(std::istream& aStream)
    {
        return Detail::ReadCookedRecord<CookedData__InteractionType>(aStream, "COOKED_INTERACTIONS", [&](const auto& aRecord) {
            // Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF becomes -1.
            mId = static_cast<std::int32_t>(static_cast<std::uint32_t>(aRecord.ID & 0xFFFFFFFFu));
            mMinimapAsset = Detail::CookedText(aRecord.MinimapAsset);
            mMinimapPriority = aRecord.MinimapPriority;
            mBodySetAsset = Detail::CookedText(aRecord.BodySetAsset);
            mBodySetPriority = aRecord.BodySetPriority;
            mCursorAsset = Detail::CookedText(aRecord.CursorAsset);
            mCursorPriority = aRecord.CursorPriority;
            mStatic = aRecord.IsStatic;
            // A counted handle on this element; its copies in the maps keep the element alive
            // after the caller lets go.
            const DRX::RefCountedObj<InteractionData> self(this);
            // Replaces an earlier element of equal priority in this map only; that one may still
            // be held by the other two.
            byMinimapPriority()[mMinimapPriority] = self;
            byBodySetPriority()[mBodySetPriority] = self;
            byCursorPriority()[mCursorPriority] = self;
        });
    }

    bool InteractionData::loadAll()
    {
        if (allLoaded())
            return true;
        if (auto* category = LibCategoryRegistry::findCategoryOf<InteractionData>())
        {
            std::vector<std::int32_t> keys;
            category->GetElementKeys(keys);
            // The returned handle is dropped: the call is made for the map entries that load adds.
            for (const std::int32_t key : keys)
                LibCategoryRegistry::getElement<InteractionData>(key);
        }
        allLoaded() = true;
        return true;
    }

    const InteractionData::Map& InteractionData::cursorMap()
    {
        loadAll();
        return byCursorPriority();
    }

    const InteractionData::Map& InteractionData::bodySetMap()
    {
        loadAll();
        return byBodySetPriority();
    }

    bool InteractionData::isAllLoaded()
    {
        return allLoaded();
    }

    void InteractionData::forgetAll()
    {
        // Maps and flag are reset together: with the flag left set, loadAll would return early and
        // not refill the maps.
        byMinimapPriority().clear();
        byBodySetPriority().clear();
        byCursorPriority().clear();
        allLoaded() = false;
    }
}
