// Appends a value's bytes as they lie in memory (little-endian on every
// platform the export runs on) to a block under construction.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>

template <typename T> void ExportAppendRaw(std::string& aOut, T aValue)
{
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &aValue, sizeof(T));
    aOut.append(bytes, sizeof(T));
}
