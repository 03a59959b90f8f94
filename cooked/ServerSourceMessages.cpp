/*
 * Builds and emits the two outgoing request events, each tagged with a category id, and decodes
 * little-endian 32-bit integers from a stream independently of host byte order.
 */
#include "cooked/ServerSource.h"

namespace Detail
{
    void QueueVersionInfoRequest(std::int32_t aCategoryId, std::int32_t aVersion)
    {
        auto request = std::make_unique<Event_NetOut_versionInfoRequest>();
        request->setProperty("CategoryId", aCategoryId);
        request->setProperty("Version", aVersion);
        request->emit(ARVEventManager::GetInstance(), true);
        // Until this point an exception frees the event; release then gives up ownership without
        // deleting it.
        request.release();
    }

    void QueueElementDataRequest(std::int32_t aCategoryId, std::int32_t aKey)
    {
        auto request = std::make_unique<Event_NetOut_elementDataRequest>();
        request->setProperty("CategoryId", aCategoryId);
        request->setProperty("Key", aKey);
        request->emit(ARVEventManager::GetInstance(), true);
        request.release();
    }

    bool ReadInt32LE(std::istream& aStream, std::int32_t& aValue)
    {
        unsigned char bytes[4] = {};
        // A short read returns before aValue is touched.
        if (!aStream.read(reinterpret_cast<char*>(bytes), 4))
            return false;
        // Widened before shifting, since a promoted byte of 0x80 or more would overflow int at 24;
        // 2C 01 00 00 gives 300.
        aValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                           static_cast<std::uint32_t>(bytes[2]) << 16 |
                                           static_cast<std::uint32_t>(bytes[3]) << 24);
        return true;
    }
}
