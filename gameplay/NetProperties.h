// Reading the 8-bit fields of incoming server events: the definitions
// declare them UINT8 (arriving as unsigned char) or INT8 (char); a field
// stored as a 32-bit number is cut to 8 bits; a missing one gives 0.
#pragma once

#include "common/DRXPropertyTree.h"

#include <cstdint>
#include <string_view>

template <class Tree>
std::uint8_t ReadByteProperty(const Tree& aTree, std::string_view aName)
{
    unsigned char value = 0;
    if (aTree.getProperty(aName, value))
        return value;
    return static_cast<std::uint8_t>(DRX::readInt8(aTree, aName));
}
