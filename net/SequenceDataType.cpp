/*
 * Carries a list as a 32-bit count followed by its elements, leaving the form of each element to
 * mElementType, so nested sequences recurse through the same calls. The adapters of the base
 * template reach the values through readValue, writeValue and writeText. The declared size is not
 * compared with the count.
 */
#include "net/SequenceDataType.h"

#include "net/DataTypeSignature.h"
#include "net/MetaDataType.h"

#include <iterator>
#include <limits>

SequenceDataType::SequenceDataType(const MetaDataType* aMetaDataType, DataTypePtr aElementType, std::int32_t aSize)
    : PropertyValueDataType(aMetaDataType), mElementType(std::move(aElementType)), mSize(aSize)
{
}

DataType::PropertyList SequenceDataType::readValue(BinaryIStream& aStream) const
{
    std::int32_t count = 0;
    aStream >> count;
    PropertyList list;
    if (count <= 0)
        return list;
    // With 4 bytes left, a count of 10 is refused here, before an element is read.
    if (count > aStream.remainingLength())
    {
        aStream.setError();
        aStream.finish();
        return list;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        mElementType->readElement(list, aStream);
        // The elements read so far are dropped, so callers don't get a partial list.
        if (aStream.error())
            return PropertyList();
    }
    return list;
}

void SequenceDataType::writeValue(BinaryOStream& aStream, const PropertyList& aList) const
{
    const auto count = std::distance(aList.begin(), aList.end());
    // The count would not fit its 32-bit field, so a zero count is written in its place and no
    // elements follow.
    if (count > std::numeric_limits<std::int32_t>::max())
    {
        aStream.setError();
        aStream << std::int32_t{0};
        return;
    }
    aStream << static_cast<std::int32_t>(count);
    for (auto position = aList.begin(); position != aList.end(); ++position)
        mElementType->writeElement(aStream, position);
}

void SequenceDataType::writeText(std::wostream& aText, const PropertyList& aList) const
{
    aText << L'[';
    for (auto position = aList.begin(); position != aList.end(); ++position)
    {
        if (position != aList.begin())
            aText << L", ";
        mElementType->writeElementText(aText, position);
    }
    aText << L']';
}

void SequenceDataType::addSequenceSignature(MD5& aDigest, std::string_view aName) const
{
    DataTypeSignature::addName(aDigest, aName);
    DataTypeSignature::addInt32(aDigest, mSize);
    mElementType->addSignature(aDigest);
}

bool SequenceDataType::isLessThan(const DataType& aOther) const
{
    if (DataType::isLessThan(aOther))
        return true;
    // The qualified call bypasses virtual dispatch; an ordinary call would re-enter this override
    // and recurse.
    if (aOther.DataType::isLessThan(*this))
        return false;
    // Same kind, so aOther is a sequence too.
    const auto& other = static_cast<const SequenceDataType&>(aOther);
    // For equal kinds, size 2 sorts before size 3 whatever the elements are.
    if (mSize != other.mSize)
        return mSize < other.mSize;
    return mElementType->isLessThan(*other.mElementType);
}

std::string SequenceDataType::describe() const
{
    return std::string(metaDataType()->name()) + " of " + mElementType->describe();
}
