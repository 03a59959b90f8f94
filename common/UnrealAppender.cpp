#include "common/UnrealAppender.h"

namespace log4cxx
{
    // Also defines the static registration that runs before main; the
    // explicit call in DRX::ConfigureLogging keeps this object file linked
    // and finds the same registration.
    IMPLEMENT_LOG4CXX_OBJECT(UnrealAppender)

    void UnrealAppender::append(const spi::LoggingEventPtr&, helpers::Pool&) {}
}
