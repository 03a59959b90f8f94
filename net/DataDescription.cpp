#include "net/DataDescription.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
    constexpr std::array<std::string_view, 9> knownFlags = {
        "CELL_PRIVATE",    "CELL_PUBLIC",         "OTHER_CLIENTS", "OWN_CLIENT",  "BASE",
        "BASE_AND_CLIENT", "CELL_PUBLIC_AND_OWN", "ALL_CLIENTS",   "EDITOR_ONLY",
    };
}

bool DataDescription::parse(const DataSectionPtr& aSection, std::string& aError)
{
    mName = aSection->sectionName();
    const DataSectionPtr type = aSection->openSection("Type");
    mDataType = DataType::buildDataType(type);
    if (!mDataType)
    {
        aError = (type ? type->where() + ": '" + type->asString() + "' is not a usable data type"
                       : aSection->where() + ": the property has no Type");
        return false;
    }
    mFlags = aSection->readString("Flags");
    if (std::find(knownFlags.begin(), knownFlags.end(), mFlags) == knownFlags.end())
    {
        aError = aSection->where() + ": the property's Flags '" + mFlags + "' are not one of the known words";
        return false;
    }
    return true;
}

void DataDescription::addToMD5(MD5& aDigest) const
{
    aDigest.appendTerminated(mName);
    aDigest.appendTerminated(mFlags);
    mDataType->addSignature(aDigest);
}
