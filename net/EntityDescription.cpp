/*
 * Builds one entity type's property and method lists and feeds them to a digest. parse copies the
 * parent's entries, then each interface's, then the type's own, all through addProperty and
 * addMethod, which refuse duplicates; only then is each method list finished. The first refusal
 * stops the work with aError set and leaves the object partly filled, so a caller has to drop it.
 */
#include "net/EntityDescription.h"

#include <algorithm>

namespace
{
    const char* componentText(MethodDescription::Component aComponent)
    {
        switch (aComponent)
        {
        case MethodDescription::CLIENT: return "client";
        case MethodDescription::CELL: return "cell";
        case MethodDescription::BASE: return "base";
        }
        // Reached only by a value outside the three enumerators, so that each path returns a
        // string.
        return "?";
    }
}

bool EntityDescription::addProperty(const DataDescription& aProperty, const std::string& aSource, std::string& aError)
{
    const auto same = [&aProperty](const DataDescription& aOther) { return aOther.name() == aProperty.name(); };
    if (std::any_of(mProperties.begin(), mProperties.end(), same))
    {
        aError = aSource + ": the property " + aProperty.name() + " of " + mName + " is declared twice";
        return false;
    }
    mProperties.push_back(aProperty);
    return true;
}

bool EntityDescription::addMethod(const MethodDescription& aMethod, const std::string& aSource, std::string& aError)
{
    // Each component has its own list, so a client method and a base method may share a name; add
    // refuses only a repeat within one list.
    Methods& methods = aMethod.component() == MethodDescription::CLIENT ? mClientMethods
                       : aMethod.component() == MethodDescription::BASE ? mBaseMethods
                                                                         : mCellMethods;
    if (methods.add(aMethod))
        return true;
    aError = aSource + ": the " + componentText(aMethod.component()) + " method " + aMethod.name() + " of " + mName +
             " is declared twice";
    return false;
}

bool EntityDescription::merge(const EntityDescription& aOther, std::string& aError)
{
    // Entries are copied, so the result does not depend on aOther staying alive. An interface that
    // declares a property and is implemented by both a parent and its derived type is refused
    // here, because the property already came in with the parent. The source in the message is
    // aOther's name, not a file position.
    for (const DataDescription& property : aOther.mProperties)
        if (!addProperty(property, aOther.mName, aError))
            return false;
    for (const Methods* methods : {&aOther.mClientMethods, &aOther.mBaseMethods, &aOther.mCellMethods})
        for (std::int32_t i = 0; i < methods->size(); ++i)
            if (!addMethod(*methods->method(i), aOther.mName, aError))
                return false;
    return true;
}

bool EntityDescription::parseMethods(const DataSectionPtr& aSection, const char* aListName,
                                     MethodDescription::Component aComponent, std::string& aError)
{
    // A definition without this list is valid and adds no methods.
    const DataSectionPtr list = aSection->openSection(aListName);
    if (!list)
        return true;
    for (const DataSectionPtr& declaration : *list)
    {
        MethodDescription method;
        if (!method.parse(declaration, aComponent, aError) || !addMethod(method, declaration->where(), aError))
            return false;
    }
    return true;
}

bool EntityDescription::parse(const std::string& aName, const DataSectionPtr& aSection, const EntityDescription* aParent,
                              const std::vector<const EntityDescription*>& aInterfaces, std::string& aError)
{
    mName = aName;
    if (aParent != nullptr)
    {
        // The parent goes first so that its methods keep the front positions of each list; merging
        // an interface before it would shift them.
        mParentName = aParent->mName;
        if (!merge(*aParent, aError))
            return false;
    }
    for (const EntityDescription* anInterface : aInterfaces)
        if (!merge(*anInterface, aError))
            return false;
    if (const DataSectionPtr properties = aSection->openSection("Properties"))
    {
        for (const DataSectionPtr& declaration : *properties)
        {
            DataDescription property;
            if (!property.parse(declaration, aError) || !addProperty(property, declaration->where(), aError))
                return false;
        }
    }
    if (!parseMethods(aSection, "ClientMethods", MethodDescription::CLIENT, aError) ||
        !parseMethods(aSection, "BaseMethods", MethodDescription::BASE, aError) ||
        !parseMethods(aSection, "CellMethods", MethodDescription::CELL, aError))
        return false;
    // finish has to wait until inherited and own methods are all in, because the limit on exposed
    // methods applies to the merged list: a type can exceed it through its parent's methods plus a
    // few of its own.
    for (Methods* methods : {&mClientMethods, &mBaseMethods, &mCellMethods})
    {
        if (!methods->finish())
        {
            aError = aSection->where() + ": " + mName + " has more than " +
                     std::to_string(EntityMethods::MaxExposedMethods) + " exposed methods in one list";
            return false;
        }
    }
    return true;
}

void EntityDescription::addToMD5(MD5& aDigest) const
{
    // The order of these calls is part of the digest. A type without a parent still adds the zero
    // byte of its empty parent name, and the property count marks where the properties end. The
    // type id is not added.
    aDigest.appendTerminated(mName);
    aDigest.appendTerminated(mParentName);
    aDigest.appendUint32(static_cast<std::uint32_t>(mProperties.size()));
    for (const DataDescription& property : mProperties)
        property.addToMD5(aDigest);
    mClientMethods.addToMD5(aDigest);
    mBaseMethods.addToMD5(aDigest);
    mCellMethods.addToMD5(aDigest);
}
