// EntityDescription: one entity type of the entity definitions, with its
// properties and its client, base and cell method lists.
//
// A description is built from the type's definition file: first everything
// of its parent ("Parent", whose description is complete already), then of
// each interface it implements ("Implements"/"Interface", in order), then its
// own "Properties", "ClientMethods", "BaseMethods" and "CellMethods". So an
// inherited method keeps its exposed index, and the parent's methods can be
// looked up in a derived type under the same index. A name given twice in
// one list (also through a parent or an interface) refuses the file.
// Interfaces are descriptions too (without a type id) that are only merged.
// Immutable once the description map is built.
#pragma once

#include "net/DataDescription.h"
#include "net/EntityMethods.h"

#include <cstdint>
#include <string>
#include <vector>

class EntityDescription
{
public:
    using Methods = EntityMethods;

    // Builds the description aName from its definition aSection; aParent
    // (or null) is the parent's description, aInterfaces those of the
    // implemented interfaces in declaration order. On a refusal aError says
    // where and why, and false.
    bool parse(const std::string& aName, const DataSectionPtr& aSection, const EntityDescription* aParent,
               const std::vector<const EntityDescription*>& aInterfaces, std::string& aError);

    const std::string& name() const { return mName; }
    std::uint16_t typeId() const { return mTypeId; }
    // Empty without a parent.
    const std::string& parentName() const { return mParentName; }
    const std::vector<DataDescription>& properties() const { return mProperties; }
    const Methods& clientMethods() const { return mClientMethods; }
    const Methods& baseMethods() const { return mBaseMethods; }
    const Methods& cellMethods() const { return mCellMethods; }

    // Name, properties and the three method lists, for the protocol digest.
    void addToMD5(MD5& aDigest) const;

private:
    friend class EntityDescriptionMap;

    // Appends aOther's properties and methods; false (aError) on a name
    // that is already there.
    bool merge(const EntityDescription& aOther, std::string& aError);
    bool addProperty(const DataDescription& aProperty, const std::string& aSource, std::string& aError);
    bool addMethod(const MethodDescription& aMethod, const std::string& aSource, std::string& aError);
    bool parseMethods(const DataSectionPtr& aSection, const char* aListName, MethodDescription::Component aComponent,
                      std::string& aError);

    std::string mName;
    std::uint16_t mTypeId = 0xFFFF;
    std::string mParentName;
    std::vector<DataDescription> mProperties;
    Methods mClientMethods;
    Methods mBaseMethods;
    Methods mCellMethods;
};
