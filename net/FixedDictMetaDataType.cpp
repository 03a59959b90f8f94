#include "net/FixedDictMetaDataType.h"

#include "net/FixedDictDataType.h"

DataTypePtr FixedDictMetaDataType::getType(const DataSectionPtr& aSection) const
{
    FieldListDataType::Fields fields;
    if (!FieldListDataType::parseFields(aSection, this, fields))
        return {};
    return DataTypePtr(new FixedDictDataType(this, std::move(fields), aSection->readBool("AllowNone", false),
                                             aSection->readString("StructName")));
}
