#include "net/DataType.h"

#include "net/MetaDataType.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace
{
    using AliasTable = std::map<std::string, DataTypePtr, std::less<>>;

    // Never destroyed, like the canonical type set it shares types with, so
    // no order of destruction at exit between the two can go wrong.
    AliasTable& aliases()
    {
        static auto* table = new AliasTable;
        return *table;
    }

    DataTypePtr buildFrom(const DataSectionPtr& aSection, const AliasTable& aAliases)
    {
        if (!aSection)
            return {};
        const std::string name = aSection->asString();
        if (const auto alias = aAliases.find(name); alias != aAliases.end())
            return alias->second;
        const MetaDataType* kind = MetaDataType::findType(name);
        return kind != nullptr ? kind->getType(aSection) : DataTypePtr();
    }
}

const unsigned char* DataType::readPropertyAtFrom(PropertySlots&, std::size_t, const unsigned char*) const
{
    throw std::logic_error(describe() + " values have no fixed size to be read from a block");
}

DataType::~DataType()
{
    if (mCanonical)
        canonicalSet().erase(mCanonicalPosition);
}

bool DataType::isLessThan(const DataType& aOther) const
{
    return mMetaDataType->isBefore(*aOther.mMetaDataType);
}

DataType::CanonicalSet& DataType::canonicalSet()
{
    static auto* types = new CanonicalSet;
    return *types;
}

DataTypePtr DataType::canonical(DataTypePtr aType)
{
    if (!aType || aType->mCanonical)
        return aType;
    auto [position, inserted] = canonicalSet().insert(aType.get());
    if (!inserted)
        return DataTypePtr(*position);
    aType->mCanonicalPosition = position;
    aType->mCanonical = true;
    return aType;
}

DataTypePtr DataType::buildDataType(const DataSectionPtr& aSection)
{
    return canonical(buildFrom(aSection, aliases()));
}

bool DataType::initAliases(const DataSectionPtr& aAliases, std::string& aError)
{
    // The new table is built in place of the old one, because the kinds
    // build their element and field types through buildDataType, which must
    // already see the aliases above; a refusal puts the old table back.
    AliasTable previous;
    std::swap(aliases(), previous);
    AliasTable& building = aliases();
    if (!aAliases)
        return true;
    try
    {
        for (const DataSectionPtr& alias : *aAliases)
        {
            const std::string& name = alias->sectionName();
            std::string refusal;
            if (MetaDataType::findType(name) != nullptr)
                refusal = "is the name of a data type kind";
            else if (building.count(name) != 0)
                refusal = "is defined twice";
            else if (DataTypePtr type = canonical(buildFrom(alias, building)))
                building.emplace(name, std::move(type));
            else
                refusal = "has no usable type '" + alias->asString() + "'";
            if (!refusal.empty())
            {
                aError = alias->where() + ": alias " + name + " " + refusal;
                std::swap(aliases(), previous);
                return false;
            }
        }
    }
    catch (...)
    {
        std::swap(aliases(), previous);
        throw;
    }
    return true;
}

void DataType::clearAliases()
{
    AliasTable empty;
    std::swap(aliases(), empty);
}
