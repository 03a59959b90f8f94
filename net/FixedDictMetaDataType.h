// FixedDictMetaDataType: the kind "FIXED_DICT". A declaration gives its
// fields (FieldListDataType::parseFields), "AllowNone" (default false) and
// "StructName" (default empty).
#pragma once

#include "net/MetaDataType.h"

class FixedDictMetaDataType : public MetaDataType
{
public:
    const char* name() const override { return "FIXED_DICT"; }
    DataTypePtr getType(const DataSectionPtr& aSection) const override;
};
