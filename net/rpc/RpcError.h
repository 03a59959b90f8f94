// RpcError: the error a server call raises when it cannot go on (a base call
// aimed at an entity other than the local player, a call from an entity type
// without a description). The message is wide text, as the engine's error
// texts are; what() gives it as UTF-8. The bindings catch it at their
// boundary, log it with the call's name and drop the call.
#pragma once

#include <stdexcept>
#include <string>

namespace ARVNetworkManager
{
    class RpcError : public std::runtime_error
    {
    public:
        explicit RpcError(const std::wstring& aMessage);

        const std::wstring& message() const { return mMessage; }

    private:
        std::wstring mMessage;
    };
}
