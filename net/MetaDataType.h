// The kinds of declared entity data types ("UINT8", "ARRAY", "FIXED_DICT",
// ...) and their process-wide registry.
//
// One MetaDataType object exists per kind. The data-type library creates its
// kinds as static objects and registers them during static initialisation,
// before the entity definitions are read; the registry borrows them (it never
// deletes one) and is itself never destroyed, so nothing dangles at exit.
// The registration order is the fixed total order of kinds with which every
// DataType::isLessThan begins. Registration and look-up happen on the game
// thread (and before main); no lock.
#pragma once

#include "net/DataType.h"

#include <cstdint>
#include <string_view>

class MetaDataType
{
public:
    MetaDataType() = default;
    MetaDataType(const MetaDataType&) = delete;
    MetaDataType& operator=(const MetaDataType&) = delete;
    virtual ~MetaDataType() = default;

    // The kind's registered name.
    virtual const char* name() const = 0;
    // A new, not yet shared, data type of this kind built from its
    // declaration section; null when the declaration is unusable (nothing is
    // reported: the caller names the declaration).
    virtual DataTypePtr getType(const DataSectionPtr& aSection) const = 0;

    // Registers aType under its name. A name already taken, a null or an
    // already registered object is refused (false) and the first stays.
    static bool addType(MetaDataType* aType);
    // The kind registered under aName (exact, case-sensitive), or null.
    static MetaDataType* findType(std::string_view aName);

    // True when this kind comes before aOther in the fixed total order:
    // registration order, unregistered kinds after every registered one and
    // among themselves by address.
    bool isBefore(const MetaDataType& aOther) const;

private:
    // Position in registration order; unset until addType accepts the kind.
    std::int32_t mOrder = -1;
};
