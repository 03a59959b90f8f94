/*
 * Keeps the wide message beside the narrowed copy that what() returns.
 */
#include "net/rpc/RpcError.h"

#include "common/DRXString.h"

namespace ARVNetworkManager
{
    RpcError::RpcError(const std::wstring& aMessage) : std::runtime_error(DRX::narrow(aMessage)), mMessage(aMessage) {}
}
