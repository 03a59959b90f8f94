// The appender class that the logging configuration may name as
// "UnrealAppender". It accepts every event and writes nothing: the engine
// keeps its own log, and a deployment that attaches this appender to a
// logger silences it. No state, so log4cxx may call it from any thread.
#pragma once

#include <log4cxx/appenderskeleton.h>

namespace log4cxx
{
    class UnrealAppender : public AppenderSkeleton
    {
    public:
        // Gives ClazzUnrealAppender (named "UnrealAppender", creating a new
        // UnrealAppender), getStaticClass, and registerClass, which registers
        // the class with log4cxx's registry on its first call only.
        DECLARE_LOG4CXX_OBJECT(UnrealAppender)
        BEGIN_LOG4CXX_CAST_MAP()
        LOG4CXX_CAST_ENTRY(UnrealAppender)
        LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
        END_LOG4CXX_CAST_MAP()

        UnrealAppender() = default;

        void close() override {}
        bool requiresLayout() const override { return false; }

    protected:
        void append(const spi::LoggingEventPtr& aEvent, helpers::Pool& aPool) override;
    };
}
