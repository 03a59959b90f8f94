// The elements an endpoint serves, one per message id, with their handlers.
// Written and read on the game thread only.
#pragma once

#include "platform/server/MercuryInterfaceElement.h"

#include <array>
#include <optional>

namespace Mercury
{
    class InputMessageHandler;

    class InterfaceTable
    {
    public:
        struct Entry
        {
            std::optional<InterfaceElement> element;
            InputMessageHandler* handler = nullptr;
        };

        // Serves aElement's id with aHandler (not owned), replacing what was
        // there. False, and nothing changes, for an unusable declaration.
        bool serve(const InterfaceElement& aElement, InputMessageHandler* aHandler);
        // The entry of aId; its element is empty when nobody serves the id.
        const Entry& find(MessageID aId) const { return mEntries[aId]; }

    private:
        std::array<Entry, 256> mEntries{};
    };
}
