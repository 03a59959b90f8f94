#include "net/ClassMetaDataType.h"

#include "net/ClassDataType.h"

DataTypePtr ClassMetaDataType::getType(const DataSectionPtr& aSection) const
{
    FieldListDataType::Fields fields;
    if (!FieldListDataType::parseFields(aSection, this, fields))
        return {};
    return DataTypePtr(new ClassDataType(this, std::move(fields), aSection->readBool("AllowNone", false)));
}
