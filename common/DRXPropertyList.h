// DRX::BasicPropertyList: an ordered, unnamed sequence of typed values.
//
// The counterpart of the property tree for array-valued arguments: each
// element is a value node like a tree's, and elements of one list may differ
// in type. A list is a handle: copies share one item list, so an element
// added through one handle is seen through every other. Elements are only
// appended. One thread at a time, like the tree.
#pragma once

#include "common/DRXPropertyListItems.h"
#include "common/DRXSharedRef.h"

#include <memory>

namespace DRX
{
    template <class L>
    class BasicPropertyList : public Detail::PropertyNode
    {
    public:
        using TypeListType = L;
        // Dereferences to a Detail::PropertyElement, read with getProperty.
        using const_iterator = Detail::PropertyItemList::Items::const_iterator;

        // A new, empty item list.
        BasicPropertyList() : mItems(makeItems()) {}
        BasicPropertyList(const BasicPropertyList&) = default;
        BasicPropertyList& operator=(const BasicPropertyList&) = default;
        virtual ~BasicPropertyList() = default;

        // Appends a new node holding a copy of aValue; a tree or list value
        // is stored as a handle sharing its data.
        template <class T>
        void addProperty(const T& aValue)
        {
            using S = Detail::PropertyStorageType<T>;
            static_assert(Detail::IsPropertyValue<L, S>, "this property list does not store values of this type");
            mItems->append(Detail::makePropertyNode<S>(aValue));
        }

        const_iterator begin() const { return mItems->items().begin(); }
        const_iterator end() const { return mItems->items().end(); }

        // The shared item list, as an identity for diagnostics and tests.
        const Detail::PropertyItemList* getItems() const { return mItems.get(); }

    private:
        static SharedRef<Detail::PropertyItemList> makeItems()
        {
            auto items = std::make_unique<Detail::PropertyItemList>();
            SharedRef<Detail::PropertyItemList> handle(items.get());
            items.release();
            return handle;
        }

        // Never null while the list lives (a moved-from list keeps its own).
        SharedRef<Detail::PropertyItemList> mItems;
    };

    using UntypedPropertyList = BasicPropertyList<NullType>;
}
