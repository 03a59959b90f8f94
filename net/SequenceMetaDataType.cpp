/*
 * Builds a sequence type from its declaration, resolving the element type before anything is
 * allocated.
 */
#include "net/SequenceMetaDataType.h"

#include "net/ArrayDataType.h"
#include "net/TupleDataType.h"

DataTypePtr SequenceMetaDataType::getType(const DataSectionPtr& aSection) const
{
    if (!aSection)
        return {};
    DataTypePtr element = DataType::buildDataType(aSection->openSection("of"));
    if (!element)
        return {};
    const std::int32_t size = aSection->readInt("size", 0);
    // Each branch returns, so the element pointer is moved from only once.
    if (mKind == Kind::Tuple)
        return DataTypePtr(new TupleDataType(this, std::move(element), size));
    return DataTypePtr(new ArrayDataType(this, std::move(element), size));
}
