/*
 * Builds user types from declaration sections; a null section yields an empty pointer.
 */
#include "net/UserMetaDataType.h"

#include "net/UserDataType.h"

DataTypePtr UserMetaDataType::getType(const DataSectionPtr& aSection) const
{
    if (!aSection)
        return {};
    const std::string implementedBy = aSection->readString("implementedBy");
    // Splitting at the last dot turns "a.b.C" into module "a.b" and class "C".
    const auto dot = implementedBy.rfind('.');
    if (dot == std::string::npos)
        return {};
    return DataTypePtr(new UserDataType(this, implementedBy.substr(0, dot), implementedBy.substr(dot + 1)));
}
