// SequenceDataType: the common body of "ARRAY" and "TUPLE", a sequence of
// values of one element type.
//
// In the tree the value is a property list with one element per sequence
// element, each in the element type's own form. On the wire: a 32-bit count,
// then each element as the element type writes it. The declared size is part
// of the signature and the ordering only: any number of elements is carried.
//
// Reading is bounded by the stream: a zero or negative count gives an empty
// list; a count above the bytes that remain (no element takes less than
// nothing, and every kind that may is empty on the wire) fails the stream
// and gives an empty list, as does a stream that runs short on the way, so a
// hostile count never makes the reader loop or allocate beyond the message.
#pragma once

#include "net/DataType.h"
#include "net/PropertyValueDataType.h"

#include <cstdint>

class SequenceDataType : public PropertyValueDataType<SequenceDataType, DataType::PropertyList>
{
    friend class PropertyValueDataType<SequenceDataType, DataType::PropertyList>;

public:
    SequenceDataType(const MetaDataType* aMetaDataType, DataTypePtr aElementType, std::int32_t aSize);

    const DataTypePtr& elementType() const { return mElementType; }
    std::int32_t size() const { return mSize; }

    bool isLessThan(const DataType& aOther) const override;
    std::string describe() const override;

protected:
    // aName ("Array", "Tuple") and its zero byte, the size, the element's.
    void addSequenceSignature(MD5& aDigest, std::string_view aName) const;

private:
    PropertyList readValue(BinaryIStream& aStream) const;
    void writeValue(BinaryOStream& aStream, const PropertyList& aList) const;
    void writeText(std::wostream& aText, const PropertyList& aList) const;

    DataTypePtr mElementType;
    std::int32_t mSize;
};
