// The process's one event hub.
#pragma once

#include "events/EventSignal.h"

class ARVEventManager
{
public:
    // Created by the first call (on the main thread, during start-up) and
    // never destroyed while the program runs.
    static DRX::EventSignal& GetInstance();
};
