// UserMetaDataType: the kind "USER_TYPE". A declaration names its class in
// the text child "implementedBy" as module.Class, split at the last "."; an
// empty name, or one without ".", builds nothing.
#pragma once

#include "net/MetaDataType.h"

class UserMetaDataType : public MetaDataType
{
public:
    const char* name() const override { return "USER_TYPE"; }
    DataTypePtr getType(const DataSectionPtr& aSection) const override;
};
