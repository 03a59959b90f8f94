// SequenceMetaDataType: the kinds "ARRAY" and "TUPLE". A declaration names
// the element type in its child "of" (a kind or an alias) and may give the
// integer child "size" (default 0); without a usable element type it builds
// nothing.
#pragma once

#include "net/MetaDataType.h"

#include <string>

class SequenceMetaDataType : public MetaDataType
{
public:
    enum class Kind
    {
        Array,
        Tuple,
    };

    SequenceMetaDataType(std::string aName, Kind aKind) : mName(std::move(aName)), mKind(aKind) {}

    const char* name() const override { return mName.c_str(); }
    DataTypePtr getType(const DataSectionPtr& aSection) const override;

private:
    std::string mName;
    Kind mKind;
};
