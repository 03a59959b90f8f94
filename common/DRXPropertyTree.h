// DRX::BasicPropertyTree: the library's container of named, typed values.
//
// The data carrier of every property-bag event (DRX::GenericEvent is a
// BasicPropertyTree<NullType>), of server-call arguments under their declared
// names, and of nested records (a value may be a tree or a list).
//
// A tree is a handle: copying or assigning one shares the same name map, so
// a copy and its source always see the same data; the last handle frees the
// map. Setting a name replaces the value held there whatever its type;
// reading copies the value out (DRXPropertyTreeMap.h: plain values live in
// the map's entries, strings in counted nodes). Nested trees and lists are stored as handles: reading
// one re-points the out handle to the stored data, so writes through it are
// seen by every holder.
//
// Reads: a name that is absent, or that holds a value stored under another
// type, yields the default and false; the out value is always written. No
// conversion between types ever happens.
//
// BasicPropertyTree<PropertyTypeList> (TypedPropertyTree) accepts only the
// types of its list and nested typed trees and lists; the untyped tree also
// int, bool, const TextCmd* (stored bare: the command's owner keeps it alive)
// and nested untyped trees and lists. Other types do not compile.
//
// Threads: none. A tree, its map and its values are used by one thread at a
// time; events cross threads only whole, through the dispatch queue.
#pragma once

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTreeMap.h"
#include "common/DRXSharedRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace DRX
{
    // The names of a record laid out once, for a decoder that fills the same
    // names again and again (a server call's arguments): a tree laid out
    // from it (BasicPropertyTree::layOut) gets the names in this order with
    // their hash tags, none holding a value yet (they read as absent), and
    // its values are then written by position, with no lookup by name.
    class PropertyLayout
    {
    public:
        PropertyLayout() = default;
        // aNames must be unique: a repeated one throws std::invalid_argument.
        template <class Names>
        explicit PropertyLayout(const Names& aNames)
        {
            for (const auto& name : aNames)
                mNames.addName(name);
        }

        std::size_t size() const { return mNames.size(); }

    private:
        template <class M>
        friend class BasicPropertyTree;

        Detail::PropertyMap mNames;
    };

    // Writes a laid-out tree's values by position: position i is the
    // layout's i-th name. Values are checked against the types of list L as
    // a tree of L checks them. It borrows the tree's map (no handle, so no
    // count): use it only while the tree lives, on its thread.
    template <class L>
    class PropertySlots
    {
    public:
        // Stores a copy of aValue at aIndex, replacing any value there.
        // Throws std::out_of_range past the layout's last name; on any
        // throw the tree is unchanged.
        template <class T>
        void setProperty(std::size_t aIndex, const T& aValue)
        {
            using S = Detail::PropertyStorageType<T>;
            static_assert(Detail::IsPropertyValue<L, S>, "this property tree does not store values of this type");
            mMap->template setValueAt<S>(aIndex, aValue);
        }

    private:
        template <class M>
        friend class BasicPropertyTree;

        explicit PropertySlots(Detail::PropertyMap& aMap) : mMap(&aMap) {}

        Detail::PropertyMap* mMap;
    };

    template <class L>
    class BasicPropertyTree : public Detail::PropertyNode
    {
    public:
        using TypeListType = L;

        // A new, empty map.
        BasicPropertyTree() : mMap(makeMap()) {}
        BasicPropertyTree(const BasicPropertyTree&) = default;
        // A typed view of an untyped tree (an event): shares its map.
        template <class M>
            requires(std::is_same_v<M, NullType> && !std::is_same_v<L, NullType>)
        explicit BasicPropertyTree(const BasicPropertyTree<M>& aUntyped) : mMap(aUntyped.mMap)
        {
        }
        BasicPropertyTree& operator=(const BasicPropertyTree&) = default;
        virtual ~BasicPropertyTree() = default;

        // The stored value of aName into aValue (true); when absent or stored
        // under another type, aDefault into aValue (false).
        template <class T, class D>
        bool getProperty(std::string_view aName, T& aValue, const D& aDefault) const
        {
            checkValueType<T>();
            return Detail::readStoredValue(mMap->template findValue<Detail::PropertyStorageType<T>>(aName), aValue,
                                           aDefault);
        }

        // As above with T's empty value as the default: 0, false, an empty
        // string, the zero vector, or a new empty tree or list.
        template <class T>
        bool getProperty(std::string_view aName, T& aValue) const
        {
            checkValueType<T>();
            return Detail::readStoredValue(mMap->template findValue<Detail::PropertyStorageType<T>>(aName), aValue);
        }

        // As above, looking for aName at aPosition first (the order of a
        // layout's names, or of first sets): a handler that reads a laid-out
        // event in its layout's order skips hashing the names. The result
        // is the same wherever aName sits.
        template <class T>
        bool getPropertyAt(std::size_t aPosition, std::string_view aName, T& aValue) const
        {
            checkValueType<T>();
            return Detail::readStoredValue(
                mMap->template findValueNear<Detail::PropertyStorageType<T>>(aPosition, aName), aValue);
        }

        // Stores a copy of aValue under aName, replacing any value held there
        // whatever its type. On a throw (allocation) the tree is unchanged.
        template <class T>
        void setProperty(std::string_view aName, const T& aValue)
        {
            using S = Detail::PropertyStorageType<T>;
            checkValueType<S>();
            mMap->template setValue<S>(aName, aValue);
        }

        // Room for aCount values without the map growing: for a decoder that
        // knows how many it will store. On a throw the tree is unchanged.
        void reserveProperties(std::size_t aCount) { mMap->reserve(aCount); }

        // Replaces every value of the tree (seen by every handle) with
        // aLayout's names holding no value, and gives the writer that sets
        // them by position. The writer checks values against L2: this
        // tree's list or, for an untyped tree (an event), any list, as a
        // typed view does. On a throw (allocation) the tree is unchanged.
        template <class L2 = L>
            requires(std::is_same_v<L2, L> || std::is_same_v<L, NullType>)
        PropertySlots<L2> layOut(const PropertyLayout& aLayout)
        {
            mMap->assignNames(aLayout.mNames);
            return PropertySlots<L2>(*mMap);
        }

        // The shared map, as an identity for diagnostics and tests.
        const Detail::PropertyMap* getMap() const { return mMap.get(); }

    private:
        template <class M>
        friend class BasicPropertyTree;

        template <class T>
        static constexpr void checkValueType()
        {
            static_assert(Detail::IsPropertyValue<L, Detail::PropertyStorageType<T>>,
                          "this property tree does not store values of this type");
        }

        static SharedRef<Detail::PropertyMap> makeMap()
        {
            auto map = std::make_unique<Detail::PropertyMap>();
            SharedRef<Detail::PropertyMap> handle(map.get());
            map.release();
            return handle;
        }

        // Never null while the tree lives (a moved-from tree keeps its own).
        SharedRef<Detail::PropertyMap> mMap;
    };

    using UntypedPropertyTree = BasicPropertyTree<NullType>;

    // A typed view of an untyped tree (an event), sharing its data.
    inline TypedPropertyTree makeTypedPropertyTree(const UntypedPropertyTree& aTree)
    {
        return TypedPropertyTree(aTree);
    }

    // A server's 8-bit field (INT8 arrives as char); one stored as a 32-bit
    // number is cut to 8 bits; a missing or differently typed one gives 0.
    template <class Tree>
    std::int8_t readInt8(const Tree& aTree, std::string_view aName)
    {
        char narrow = 0;
        if (aTree.getProperty(aName, narrow))
            return static_cast<std::int8_t>(narrow);
        std::int32_t wide = 0;
        aTree.getProperty(aName, wide, 0);
        return static_cast<std::int8_t>(wide);
    }
}
