// The suite logs as the program does: the sample content's configuration.
#include "common/DRXLog.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

namespace
{
    class LoginTestEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
            // The login results are created by name, as at start-up.
            RegisterNetworkEventTypes();
        }
    };

    [[maybe_unused]] ::testing::Environment* const gEnvironment =
        ::testing::AddGlobalTestEnvironment(new LoginTestEnvironment);
}
