// ValueDataType<T>: the common body of the simple data types that carry one
// property value of type T (integers, float, strings, vectors).
//
// A value is read into a new Property<T> node and written from the stored
// one; an absent property, or one stored under another type, is written and
// printed as T's empty value (0, the empty string, the zero vector), with the
// same byte count as a real value. Subclasses give the signature; the
// descriptive name is the kind's name.
#pragma once

#include "net/DataValueCodec.h"
#include "platform/server/DataType.h"
#include "platform/server/MetaDataType.h"

template <class T>
class ValueDataType : public DataType
{
public:
    using DataType::DataType;

    void readElement(PropertyList& aList, BinaryIStream& aStream) const override
    {
        T value{};
        DataValueCodec::read(aStream, value);
        aList.addProperty(value);
    }

    void readProperty(PropertyTree& aTree, std::string_view aName, BinaryIStream& aStream) const override
    {
        T value{};
        DataValueCodec::read(aStream, value);
        aTree.setProperty(aName, value);
    }

    void writeElementText(std::wostream& aText, ListPosition aPosition) const override
    {
        T value{};
        aPosition->getProperty(value);
        writeText(aText, value);
    }

    void writePropertyText(std::wostream& aText, const PropertyTree& aTree, std::string_view aName) const override
    {
        T value{};
        aTree.getProperty(aName, value);
        writeText(aText, value);
    }

    void writeElement(BinaryOStream& aStream, ListPosition aPosition) const override
    {
        T value{};
        aPosition->getProperty(value);
        DataValueCodec::write(aStream, value);
    }

    void writeProperty(BinaryOStream& aStream, const PropertyTree& aTree, std::string_view aName) const override
    {
        T value{};
        aTree.getProperty(aName, value);
        DataValueCodec::write(aStream, value);
    }

    std::string describe() const override { return metaDataType()->name(); }

protected:
    // The text form of one value; blobs print their bytes differently.
    virtual void writeText(std::wostream& aText, const T& aValue) const { DataValueCodec::writeText(aText, aValue); }
};
