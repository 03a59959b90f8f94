// Logging of the common library and of everything built on it.
//
// Every log call of the project goes through the DRX_LOG_* macros: they take
// a logger (DRX::Log::common() and friends, or any log4cxx::LoggerPtr) and a
// message written as a stream expression, capture file, function and line,
// and build the message only when the logger's level is enabled, so a
// disabled trace costs one level test. Streaming is type-checked. Wide text
// goes in as DRX::narrow(text) (UTF-8), since a narrow stream refuses it.
//
// log4cxx is configured once, by DRX::ConfigureLogging on the main thread
// before any other thread starts; after that every logger may be used from
// any thread. The engine log (platform/engine/UnLog.h) is separate.
#pragma once

#include <log4cxx/logger.h>

#include <filesystem>
#include <sstream>

namespace DRX
{
    namespace Log
    {
        // "drx.common": threads, the read-write mutex.
        const log4cxx::LoggerPtr& common();
        // "drx.profiler": the processor-speed report.
        const log4cxx::LoggerPtr& profiler();
        // "drx.arv.common": archive storage of the game's common code.
        const log4cxx::LoggerPtr& arvCommon();
    }

    // The configuration file the program reads from its working directory.
    inline constexpr const char* LogConfigFileName = "ARVLogConfig.xml";

    // Registers log4cxx::UnrealAppender (so the file may name it) and
    // configures log4cxx from the XML file aConfigFile. When the file is
    // missing or log4cxx refuses it, falls back to one console appender on
    // the root logger at level INFO and says so, naming the file, through
    // "drx.common" at WARN. Returns true when the file configured logging.
    // Sets LC_CTYPE to "C.UTF-8" when the locale's character set is not
    // UTF-8, so that console output keeps text outside ASCII. Main thread
    // only, before other threads run.
    bool ConfigureLogging(const std::filesystem::path& aConfigFile = LogConfigFileName);
}

// log4cxx's own text is UTF-8 here, as all narrow text of the program is; the
// message is handed over as that text, without the locale's transcoding
// (which would turn every character outside ASCII into "?").
static_assert(LOG4CXX_LOGCHAR_IS_UTF8, "log4cxx must keep its text as UTF-8");

// One level test, then one forced log carrying the caller's location.
#define DRX_LOG_AT_(aLogger, aLevel, aMessage)                                                \
    do                                                                                        \
    {                                                                                         \
        const ::log4cxx::LoggerPtr& drxLogger_ = (aLogger);                                   \
        if (drxLogger_ && drxLogger_->is##aLevel##Enabled())                                  \
        {                                                                                     \
            std::ostringstream drxText_;                                                      \
            drxText_ << aMessage;                                                             \
            drxLogger_->forcedLogLS(::log4cxx::Level::get##aLevel(), drxText_.str(), LOG4CXX_LOCATION); \
        }                                                                                     \
    } while (false)

#define DRX_LOG_TRACE(aLogger, aMessage) DRX_LOG_AT_(aLogger, Trace, aMessage)
#define DRX_LOG_DEBUG(aLogger, aMessage) DRX_LOG_AT_(aLogger, Debug, aMessage)
#define DRX_LOG_INFO(aLogger, aMessage) DRX_LOG_AT_(aLogger, Info, aMessage)
#define DRX_LOG_WARN(aLogger, aMessage) DRX_LOG_AT_(aLogger, Warn, aMessage)
#define DRX_LOG_ERROR(aLogger, aMessage) DRX_LOG_AT_(aLogger, Error, aMessage)
#define DRX_LOG_FATAL(aLogger, aMessage) DRX_LOG_AT_(aLogger, Fatal, aMessage)
