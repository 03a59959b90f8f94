// SimpleMetaDataType<T>: the kind of a simple data type. Its declaration
// takes no parameters: every declaration of the kind builds an equal type, so
// the canonical type set keeps one object per simple kind.
#pragma once

#include "net/MetaDataType.h"

#include <string>

template <class T>
class SimpleMetaDataType : public MetaDataType
{
public:
    explicit SimpleMetaDataType(std::string aName) : mName(std::move(aName)) {}

    const char* name() const override { return mName.c_str(); }
    DataTypePtr getType(const DataSectionPtr&) const override { return DataTypePtr(new T(this)); }

private:
    std::string mName;
};
