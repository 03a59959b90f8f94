#include "common/DRXPropertyTreeMap.h"

namespace DRX::Detail
{
    const PropertyNode::PropertyBase* PropertyMap::find(std::string_view aName) const
    {
        auto entry = mEntries.find(aName);
        return entry == mEntries.end() ? nullptr : entry->second.get();
    }

    void PropertyMap::set(std::string_view aName, PropertyNode::ValueRef aValue)
    {
        auto entry = mEntries.lower_bound(aName);
        if (entry != mEntries.end() && entry->first == aName)
            entry->second = std::move(aValue);
        else
            mEntries.emplace_hint(entry, String(aName), std::move(aValue));
    }
}
