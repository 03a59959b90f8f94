#include "net/MetaDataType.h"

#include <functional>
#include <map>
#include <string>

namespace
{
    struct MetaDataTypeRegistry
    {
        std::map<std::string, MetaDataType*, std::less<>> byName;
        std::int32_t registered = 0;
    };

    // Made on first use (which may be another file's static initialiser) and
    // never destroyed, so registrations and look-ups at any time find it.
    MetaDataTypeRegistry& registry()
    {
        static auto* instance = new MetaDataTypeRegistry;
        return *instance;
    }
}

bool MetaDataType::addType(MetaDataType* aType)
{
    if (aType == nullptr || aType->mOrder >= 0 || aType->name() == nullptr)
        return false;
    MetaDataTypeRegistry& kinds = registry();
    if (!kinds.byName.try_emplace(aType->name(), aType).second)
        return false;
    aType->mOrder = kinds.registered++;
    return true;
}

MetaDataType* MetaDataType::findType(std::string_view aName)
{
    MetaDataTypeRegistry& kinds = registry();
    const auto found = kinds.byName.find(aName);
    return found == kinds.byName.end() ? nullptr : found->second;
}

bool MetaDataType::isBefore(const MetaDataType& aOther) const
{
    if (mOrder >= 0 && aOther.mOrder >= 0)
        return mOrder < aOther.mOrder;
    if (mOrder >= 0 || aOther.mOrder >= 0)
        return mOrder >= 0;
    return std::less<const MetaDataType*>()(this, &aOther);
}
