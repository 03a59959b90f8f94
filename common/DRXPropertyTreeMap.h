// The name map that property trees share.
//
// Names are narrow, case-sensitive and unique, ordered byte-wise; each holds
// one reference on its value node. A map is shared by every tree handle made
// from it, counted in SharedCountTable<PropertyMap>; the last handle deletes
// it, which releases every value.
#pragma once

#include "common/DRXPropertyTreeNode.h"

#include <functional>
#include <map>
#include <string_view>

namespace DRX::Detail
{
    class PropertyMap
    {
    public:
        const PropertyNode::PropertyBase* find(std::string_view aName) const;
        // Inserts aValue under aName or replaces the value held there,
        // whatever its type. On a throw the map is unchanged.
        void set(std::string_view aName, PropertyNode::ValueRef aValue);

    private:
        using Entry = std::pair<const String, PropertyNode::ValueRef>;
        std::map<String, PropertyNode::ValueRef, std::less<>, tbb::scalable_allocator<Entry>> mEntries;
    };
}
