// The value nodes shared by property trees and lists.
//
// A list element's value, and a tree's string or nested tree or list, lives
// in its own counted Property<T> node, tagged with its type (the address of a
// per-type constant, so a read checks the type with one pointer compare
// instead of comparing type_info names; a tree's plain values carry the same
// tags inside its entries). A node is never changed: storing a new value
// makes a new node. Counts are plain integers: a node and the trees that hold
// it are used by one thread at a time.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyTreeTypes.h"

#include <utility>

namespace DRX::Detail
{
    // The base of every tree and list class and the scope of the value nodes.
    class PropertyNode
    {
    public:
        // One distinct address per stored type.
        template <class T>
        static constexpr char TypeTag = 0;

        class PropertyBase : public CountedBaseTempl<int, DefaultCountTypeTraits<int, int>>
        {
        public:
            explicit PropertyBase(const void* aType) : mType(aType) {}
            ~PropertyBase() override = 0;

            template <class T>
            bool holds() const
            {
                return mType == &TypeTag<T>;
            }

        private:
            const void* const mType;
        };

        template <class T>
        class Property final : public PropertyBase
        {
        public:
            template <class U>
            explicit Property(U&& aValue) : PropertyBase(&TypeTag<T>), mValue(std::forward<U>(aValue))
            {
            }

            const T& value() const { return mValue; }
            // Only for a node no one but its map holds (see above).
            T& mutableValue() { return mValue; }

        private:
            T mValue;
        };

        using ValueRef = RefCountedObj<PropertyBase>;
    };

    inline PropertyNode::PropertyBase::~PropertyBase() = default;

    // A new node holding aValue, as storage type S (a null text pointer is
    // stored as the empty string).
    template <class S, class T>
    PropertyNode::ValueRef makePropertyNode(const T& aValue)
    {
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<S, std::remove_cv_t<T>>)
            return PropertyNode::ValueRef(new PropertyNode::Property<S>(aValue != nullptr ? S(aValue) : S()));
        else if constexpr (std::is_constructible_v<S, const T&>)
            return PropertyNode::ValueRef(new PropertyNode::Property<S>(aValue));
        else
            return PropertyNode::ValueRef(new PropertyNode::Property<S>(S(aValue.data(), aValue.size())));
    }

    // Plain values (numbers, vectors, command pointers), which a tree keeps
    // inside its entries rather than in nodes. Strings and nested handles
    // always get a node.
    template <class S>
    inline constexpr bool IsRewritableProperty = std::is_trivially_copyable_v<S>;

    // The value of aNode when it is a Property<S>, else null: a value stored
    // under another type reads as absent, never as reinterpreted bytes.
    template <class S>
    const S* propertyValueOf(const PropertyNode::PropertyBase* aNode)
    {
        if (aNode == nullptr || !aNode->holds<S>())
            return nullptr;
        return &static_cast<const PropertyNode::Property<S>*>(aNode)->value();
    }

    // The read shared by trees and list elements: *aStored when there is
    // one (true), else the default (false). The out value is always written.
    template <class T, class D>
    bool readStoredValue(const PropertyStorageType<T>* aStored, T& aOut, const D& aDefault)
    {
        if (aStored != nullptr)
        {
            assignPropertyValue(aOut, *aStored);
            return true;
        }
        assignPropertyValue(aOut, aDefault);
        return false;
    }

    template <class T>
    bool readStoredValue(const PropertyStorageType<T>* aStored, T& aOut)
    {
        if (aStored != nullptr)
        {
            assignPropertyValue(aOut, *aStored);
            return true;
        }
        aOut = T{};
        return false;
    }

    // The same for a node: its value when it holds T's storage type.
    template <class T, class D>
    bool readPropertyValue(const PropertyNode::PropertyBase* aNode, T& aOut, const D& aDefault)
    {
        return readStoredValue(propertyValueOf<PropertyStorageType<T>>(aNode), aOut, aDefault);
    }

    template <class T>
    bool readPropertyValue(const PropertyNode::PropertyBase* aNode, T& aOut)
    {
        return readStoredValue(propertyValueOf<PropertyStorageType<T>>(aNode), aOut);
    }
}
