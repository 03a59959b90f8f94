// The method lists a binding can name, and the texts of the two numberings
// in use: the registry's kind (client, base, cell) and the platform's method
// component (client, cell, base). They are never converted into each other.
#pragma once

#include <cstdint>

namespace ARVNetworkManager
{
    // Fixed numbers: the kind texts and the method lists are chosen by them.
    enum class RpcKind : std::int32_t
    {
        Client = 0,
        Base = 1,
        Cell = 2,
    };

    // "client", "base", "cell"; static text.
    const char* RpcKindName(RpcKind aKind);

    // "client", "cell", "base" for MethodDescription::component 0, 1, 2;
    // null for any other value. Static text.
    const wchar_t* MethodComponentName(std::int32_t aComponent);
}
