#include "platform/engine/UnFrameClock.h"

#include "platform/os/OSTime.h"

FFrameClock GFrameClock = {&OS::Seconds, &OS::SleepMilliseconds, &OS::YieldThread};
