// The suite logs as the program does: the sample content's configuration.
#include "common/DRXLog.h"

#include <gtest/gtest.h>

namespace
{
    class LoggingEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml"); }
    };

    [[maybe_unused]] ::testing::Environment* const gLogging = ::testing::AddGlobalTestEnvironment(new LoggingEnvironment);
}
