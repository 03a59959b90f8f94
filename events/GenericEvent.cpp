#include "events/GenericEvent.h"

namespace DRX
{
    GenericEvent::~GenericEvent() = default;

    const char* GenericEvent::getTypeName() const
    {
        return "GenericEvent";
    }
}
