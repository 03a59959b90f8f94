#include "LogCapture.h"
#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "common/UnrealAppender.h"

#include <gtest/gtest.h>

#include <log4cxx/logmanager.h>

#include <string>

namespace
{
    const std::string fixtures = std::string(ARV_TEST_SOURCE_DIR) + "/logging/";

    int evaluations = 0;
    int countedValue()
    {
        ++evaluations;
        return 42;
    }

    // Logs one message at every level through the project's macros.
    void logAtEveryLevel(const log4cxx::LoggerPtr& aLogger)
    {
        DRX_LOG_FATAL(aLogger, "fatal " << 1);
        DRX_LOG_ERROR(aLogger, "error " << 2);
        DRX_LOG_WARN(aLogger, "warn " << 3);
        DRX_LOG_INFO(aLogger, "info " << 4);
        DRX_LOG_DEBUG(aLogger, "debug " << 5);
        DRX_LOG_TRACE(aLogger, "trace " << 6);
    }
}

TEST(Logging, LoggersHaveTheirNames)
{
    EXPECT_EQ(DRX::Log::common()->getName(), "drx.common");
    EXPECT_EQ(DRX::Log::profiler()->getName(), "drx.profiler");
    EXPECT_EQ(DRX::Log::arvCommon()->getName(), "drx.arv.common");
}

TEST(Logging, MacrosCaptureTheCallerAndBuildOnlyEnabledMessages)
{
    ScopedLogCapture capture(DRX::Log::profiler(), log4cxx::Level::getInfo());
    evaluations = 0;
    DRX_LOG_DEBUG(DRX::Log::profiler(), "never built " << countedValue());
    EXPECT_EQ(evaluations, 0) << "a disabled level builds nothing";
    const int line = __LINE__ + 1;
    DRX_LOG_WARN(DRX::Log::profiler(), "speed " << countedValue() << DRX::narrow(std::wstring(L" MHz \x00C5")));
    EXPECT_EQ(evaluations, 1);

    const auto events = capture.appender().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, "WARN");
    EXPECT_EQ(events[0].message, "speed 42 MHz \xC3\x85") << "wide text goes in as UTF-8";
    EXPECT_NE(events[0].file.find("LoggingTest.cpp"), std::string::npos);
    EXPECT_EQ(events[0].line, line);
}

TEST(Logging, UnrealAppenderRegistersOnceAndIsNamedUnrealAppender)
{
    const auto& first = log4cxx::UnrealAppender::registerClass();
    const auto& second = log4cxx::UnrealAppender::registerClass();
    EXPECT_EQ(&first, &second);
    const auto& clazz = log4cxx::UnrealAppender::getStaticClass();
    EXPECT_EQ(clazz.getName(), "UnrealAppender");
    EXPECT_EQ(&log4cxx::helpers::Class::forName("UnrealAppender"), &clazz);
    auto created = std::shared_ptr<log4cxx::helpers::Object>(clazz.newInstance());
    auto appender = log4cxx::cast<log4cxx::UnrealAppender>(created);
    ASSERT_TRUE(appender);
    EXPECT_FALSE(appender->requiresLayout());
    EXPECT_TRUE(appender->instanceof(log4cxx::AppenderSkeleton::getStaticClass()));
}

TEST(Logging, ConfigurationFileCanSilenceEveryLevel)
{
    ASSERT_TRUE(DRX::ConfigureLogging(fixtures + "Silenced.xml"));
    const auto appenders = DRX::Log::common()->getAllAppenders();
    ASSERT_EQ(appenders.size(), 1u);
    EXPECT_TRUE(log4cxx::cast<log4cxx::UnrealAppender>(appenders[0]));
    EXPECT_TRUE(DRX::Log::common()->isTraceEnabled());

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    logAtEveryLevel(DRX::Log::common());
    logAtEveryLevel(DRX::Log::arvCommon());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    log4cxx::LogManager::resetConfiguration();
}

TEST(Logging, MissingOrMalformedFileFallsBackToTheConsoleAndSaysSo)
{
    struct Case
    {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {fixtures + "NoSuchFile.xml", "not found"},
        {fixtures + "Malformed.xml", "could not be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DRX::ConfigureLogging(c.file));
        DRX_LOG_ERROR(DRX::Log::common(), "after the fallback \xC3\x85");
        DRX_LOG_DEBUG(DRX::Log::common(), "below the fallback level");
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("Logging configuration \"" + c.file + "\" " + c.says), std::string::npos) << output;
        EXPECT_NE(output.find("after the fallback \xC3\x85"), std::string::npos) << "UTF-8 reaches the console";
        EXPECT_EQ(output.find("below the fallback level"), std::string::npos);
    }
    log4cxx::LogManager::resetConfiguration();
}

TEST(Logging, ShippedConfigurationLoads)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml"));
    EXPECT_TRUE(DRX::Log::common()->isInfoEnabled());
    EXPECT_FALSE(DRX::Log::common()->isDebugEnabled());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    log4cxx::LogManager::resetConfiguration();
}
