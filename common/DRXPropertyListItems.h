// The item list that property lists share.
//
// Elements keep their insertion order and are never removed or reordered;
// each holds one reference on its value node. An item list is shared by every
// list handle made from it, counted in SharedCountTable<PropertyItemList>; the
// last handle deletes it, which releases every element.
#pragma once

#include "common/DRXPropertyTreeNode.h"

#include <list>

namespace DRX::Detail
{
    // One element of a list: typed reads of its value node.
    class PropertyElement
    {
    public:
        explicit PropertyElement(PropertyNode::ValueRef aValue) : mValue(std::move(aValue)) {}

        // The element's value when it was stored as T (true); otherwise
        // aDefault, or T's empty value, and false.
        template <class T, class D>
        bool getProperty(T& aValue, const D& aDefault) const
        {
            return readPropertyValue(mValue.get(), aValue, aDefault);
        }
        template <class T>
        bool getProperty(T& aValue) const
        {
            return readPropertyValue(mValue.get(), aValue);
        }

    private:
        PropertyNode::ValueRef mValue;
    };

    class PropertyItemList
    {
    public:
        using Items = std::list<PropertyElement, tbb::scalable_allocator<PropertyElement>>;

        // Appends; on a throw the list is unchanged.
        void append(PropertyNode::ValueRef aValue) { mItems.emplace_back(std::move(aValue)); }
        const Items& items() const { return mItems; }

    private:
        Items mItems;
    };
}
