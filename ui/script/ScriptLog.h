// The logger of the Lua script interface.
#pragma once

#include "common/DRXLog.h"

namespace ARVScript
{
    // "arv.ui.script": script errors that are dropped, refused saved
    // variables, bindings that fail.
    const log4cxx::LoggerPtr& log();
}
