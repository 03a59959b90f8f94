#include "tools/localserver/LocalRefusals.h"

#include "common/DRXLog.h"

namespace LocalRefusals
{
    void Refuse(const Send& aSend, std::int32_t aPlayer, System aSystem, std::int32_t aInstance, Code aCode,
                const char* aWhy)
    {
        static const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("drx.localserver");
        DRX_LOG_INFO(logger, "refused (error " << static_cast<int>(aCode) << ", " << aInstance << "): " << aWhy);
        DataType::PropertyTree error;
        error.setProperty("SystemID", static_cast<unsigned char>(aSystem));
        error.setProperty("InstanceID", aInstance);
        error.setProperty("ErrorCodeID", static_cast<std::uint16_t>(aCode));
        aSend(aPlayer, "onErrorCode", error);
    }
}
