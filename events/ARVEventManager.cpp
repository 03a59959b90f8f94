#include "events/ARVEventManager.h"

DRX::EventSignal& ARVEventManager::GetInstance()
{
    // Leaked on purpose: subscribers that live until exit disconnect from
    // their static destructors after every other static is gone.
    static DRX::EventSignal* hub = new DRX::EventSignal;
    return *hub;
}
