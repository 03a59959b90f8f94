// EmptyDataType: the common body of the kinds that carry nothing on the
// client ("PYTHON", "MAILBOX", and "USER_TYPE" values): reading takes no
// bytes and sets no property, writing and printing add nothing, so the next
// argument is read from the same stream position.
#pragma once

#include "net/DataType.h"

class EmptyDataType : public DataType
{
public:
    using DataType::DataType;

    void readElement(PropertyList& aList, BinaryIStream& aStream) const override;
    void readProperty(PropertyTree& aTree, std::string_view aName, BinaryIStream& aStream) const override;
    void readPropertyAt(PropertySlots& aSlots, std::size_t aIndex, BinaryIStream& aStream) const override;
    void writeElementText(std::wostream& aText, ListPosition aPosition) const override;
    void writePropertyText(std::wostream& aText, const PropertyTree& aTree, std::string_view aName) const override;
    void writeElement(BinaryOStream& aStream, ListPosition aPosition) const override;
    void writeProperty(BinaryOStream& aStream, const PropertyTree& aTree, std::string_view aName) const override;
};
