// DataDescription: one property of an entity type, as its definition file
// declares it: the name, the data type ("Type") and where the property lives
// and who sees it ("Flags"). The client receives no property updates (entity
// state arrives through method calls), so properties serve the protocol
// digest and the server side that shares these definitions.
#pragma once

#include "net/DataType.h"
#include "platform/server/MD5.h"

#include <string>

class DataDescription
{
public:
    // Parses the declaration aSection (its name is the property's name). On
    // a refusal (no usable "Type", "Flags" missing or not one of the known
    // words) aError says where and false.
    bool parse(const DataSectionPtr& aSection, std::string& aError);

    const std::string& name() const { return mName; }
    const DataTypePtr& dataType() const { return mDataType; }
    // One of CELL_PRIVATE, CELL_PUBLIC, OTHER_CLIENTS, OWN_CLIENT, BASE,
    // BASE_AND_CLIENT, CELL_PUBLIC_AND_OWN, ALL_CLIENTS, EDITOR_ONLY.
    const std::string& flags() const { return mFlags; }

    // Name, flags and the type's signature.
    void addToMD5(MD5& aDigest) const;

private:
    std::string mName;
    DataTypePtr mDataType;
    std::string mFlags;
};
