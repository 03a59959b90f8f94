/*
 * Maps two separate numberings to fixed texts. The number 1 is "base" as an RpcKind but "cell" as
 * a method component, so a value must go to the function of its own numbering.
 */
#include "net/rpc/RpcKind.h"

namespace ARVNetworkManager
{
    const char* RpcKindName(RpcKind aKind)
    {
        switch (aKind)
        {
        case RpcKind::Client:
            return "client";
        case RpcKind::Base:
            return "base";
        case RpcKind::Cell:
            return "cell";
        }
        return "client";
    }

    const wchar_t* MethodComponentName(std::int32_t aComponent)
    {
        switch (aComponent)
        {
        case 0:
            return L"client";
        case 1:
            return L"cell";
        case 2:
            return L"base";
        default:
            return nullptr;
        }
    }
}
