// ClassMetaDataType: the kind "CLASS". A declaration gives its fields
// (FieldListDataType::parseFields) and "AllowNone" (default false).
#pragma once

#include "net/MetaDataType.h"

class ClassMetaDataType : public MetaDataType
{
public:
    const char* name() const override { return "CLASS"; }
    DataTypePtr getType(const DataSectionPtr& aSection) const override;
};
