// MapCategory: the blip list of one map category.
//
// The map manager sorts its blips into MAPCATEGORY_NUM categories; each keeps
// counted handles to its blips in insertion order, one reference per entry,
// so a blip stays alive while any category lists it. Blip is the map
// manager's counted blip class (DRX::CountedBaseTempl); its own record of the
// category it is in (MAPCATEGORY_None when none) is the map manager's to keep.
// Main thread only; plain counts.
#pragma once

#include "common/DRXCountedBase.h"

#include <cstdint>
#include <list>
#include <utility>

inline constexpr std::int32_t MAPCATEGORY_NUM = 8;
inline constexpr std::int32_t MAPCATEGORY_None = -2;

template <class Blip>
class MapCategory
{
public:
    using BlipList = std::list<DRX::RefCountedObj<Blip>>;

    // Appends one more entry for aBlip (no check for one already listed):
    // the blip gains one reference. On std::bad_alloc the list is unchanged.
    void addBlip(DRX::RefCountedObj<Blip> aBlip) { mBlips.push_back(std::move(aBlip)); }

    // Erases the first entry for aBlip, if any (later entries for it stay):
    // the blip loses that entry's reference and is deleted when nothing else
    // holds it.
    void removeBlip(DRX::RefCountedObj<Blip> aBlip)
    {
        for (auto entry = mBlips.begin(); entry != mBlips.end(); ++entry)
        {
            if (entry->get() == aBlip.get())
            {
                mBlips.erase(entry);
                return;
            }
        }
    }

    const BlipList& blips() const { return mBlips; }

private:
    BlipList mBlips;
};
