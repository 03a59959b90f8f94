#include "common/DRXLog.h"

#include "common/UnrealAppender.h"
#include "platform/engine/UnConfig.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/consoleappender.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/xml/domconfigurator.h>

#include <clocale>
#include <cstring>
#include <system_error>

#include <langinfo.h>

namespace DRX
{
    namespace Log
    {
        // Looked up once and never destroyed, so that code running during
        // static destruction (a late failed check) may still log.
        const log4cxx::LoggerPtr& common()
        {
            static const auto* logger = new log4cxx::LoggerPtr(log4cxx::Logger::getLogger("drx.common"));
            return *logger;
        }

        const log4cxx::LoggerPtr& profiler()
        {
            static const auto* logger = new log4cxx::LoggerPtr(log4cxx::Logger::getLogger("drx.profiler"));
            return *logger;
        }

        const log4cxx::LoggerPtr& arvCommon()
        {
            static const auto* logger = new log4cxx::LoggerPtr(log4cxx::Logger::getLogger("drx.arv.common"));
            return *logger;
        }
    }

    namespace
    {
        // One console appender on standard error, on the root at INFO, so that warnings and
        // errors are seen while a broken configuration is being fixed.
        void configureFallback()
        {
            log4cxx::LogManager::resetConfiguration();
            auto layout = std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%d %-5p %c - %m%n"));
            auto console = std::make_shared<log4cxx::ConsoleAppender>(layout, log4cxx::ConsoleAppender::getSystemErr());
            log4cxx::BasicConfigurator::configure(console);
            log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getInfo());
        }
    }

    bool ConfigureLogging(const std::filesystem::path& aConfigFile)
    {
        log4cxx::UnrealAppender::registerClass();
        // log4cxx writes to the console in the character set of LC_CTYPE; in
        // the plain "C" locale that turns every character outside ASCII into
        // "?". The program's narrow text is UTF-8, so its console is too.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");

        // Checked here with the configuration files' bounds: log4cxx would
        // block on a FIFO and read an endless file to the end.
        std::string text;
        std::string reason;
        const EFileRead read = appReadBoundedFile(aConfigFile.string(), MaxConfigFileBytes, text, reason);
        if (read != EFileRead::Read)
        {
            configureFallback();
            if (read == EFileRead::Missing)
                DRX_LOG_WARN(Log::common(), "Logging configuration \"" << aConfigFile.string()
                                                                       << "\" not found; logging INFO and above to the console");
            else
                DRX_LOG_WARN(Log::common(), "Logging configuration \"" << aConfigFile.string() << "\" ignored (" << reason
                                                                       << "); logging INFO and above to the console");
            return false;
        }
        const auto status = log4cxx::xml::DOMConfigurator::configure(aConfigFile.wstring());
        if (status != log4cxx::spi::ConfigurationStatus::Configured)
        {
            configureFallback();
            DRX_LOG_WARN(Log::common(), "Logging configuration \"" << aConfigFile.string()
                                                                   << "\" could not be read; logging INFO and above to the console");
            return false;
        }
        return true;
    }
}
