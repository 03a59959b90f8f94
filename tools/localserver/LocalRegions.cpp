#include "tools/localserver/LocalRegions.h"

#include "common/DRXLog.h"
#include "net/MethodDescription.h"

#include <cstdint>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr regions = log4cxx::Logger::getLogger("drx.localserver.regions");
        return regions;
    }
}

void LocalRegions::onClientCall(const MethodDescription& aMethod, const DataType::PropertyTree& aRequest)
{
    if (aMethod.name() != "triggerClientHintedGenericRegion")
        return;
    std::int32_t id = 0;
    unsigned char entering = 0;
    DRX::Vector3 position;
    aRequest.getProperty("id", id);
    aRequest.getProperty("bEntering", entering);
    aRequest.getProperty("position", position);
    DRX_LOG_INFO(logger(), "region " << id << (entering != 0 ? " entered" : " left") << " at (" << position.x << " "
                                     << position.y << " " << position.z << ")");
}
