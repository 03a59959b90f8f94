// PropertyValueDataType<Derived, V>: the six property adapters of a data type
// whose value is one property of type V (a simple value, a field list's
// tree, a sequence's list): reading into a list or a named property,
// writing from a list position or a named property, and the text forms of
// both, all through Derived's readValue, writeValue and writeText. A
// property that is absent, or stored under another type, counts as V's
// empty value.
#pragma once

#include "net/DataType.h"

template <class Derived, class V>
class PropertyValueDataType : public DataType
{
public:
    using DataType::DataType;

    void readElement(PropertyList& aList, BinaryIStream& aStream) const override
    {
        aList.addProperty(self().readValue(aStream));
    }

    void readProperty(PropertyTree& aTree, std::string_view aName, BinaryIStream& aStream) const override
    {
        aTree.setProperty(aName, self().readValue(aStream));
    }

    void readPropertyAt(PropertySlots& aSlots, std::size_t aIndex, BinaryIStream& aStream) const override
    {
        aSlots.setProperty(aIndex, self().readValue(aStream));
    }

    void writeElementText(std::wostream& aText, ListPosition aPosition) const override
    {
        V value{};
        aPosition->getProperty(value);
        self().writeText(aText, value);
    }

    void writePropertyText(std::wostream& aText, const PropertyTree& aTree, std::string_view aName) const override
    {
        V value{};
        aTree.getProperty(aName, value);
        self().writeText(aText, value);
    }

    void writeElement(BinaryOStream& aStream, ListPosition aPosition) const override
    {
        V value{};
        aPosition->getProperty(value);
        self().writeValue(aStream, value);
    }

    void writeProperty(BinaryOStream& aStream, const PropertyTree& aTree, std::string_view aName) const override
    {
        V value{};
        aTree.getProperty(aName, value);
        self().writeValue(aStream, value);
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};
