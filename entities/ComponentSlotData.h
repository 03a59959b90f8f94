// The body components' data for the level script, filed by slot name and
// then by data name (both compared ignoring case, as engine names are): what
// the appearance gives a being's pawn and the component-slot action reads.
// The data objects belong to their body components. Game thread only.
#pragma once

#include "platform/engine/Core.h"

#include <algorithm>
#include <cwctype>
#include <map>

class UComponentKismetData;

struct FCaselessNameLess
{
    bool operator()(const FString& aLeft, const FString& aRight) const
    {
        return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(),
                                            [](wchar_t aA, wchar_t aB) { return std::towlower(aA) < std::towlower(aB); });
    }
};

// Slot name -> (data name -> data objects, in the order filed).
using FComponentSlotMap =
    std::map<FString, std::multimap<FString, UComponentKismetData*, FCaselessNameLess>, FCaselessNameLess>;
