/*
 * Keeps the virtual destructor's single definition out of the including files.
 */
#include "events/SubjectEvent.h"

namespace DRX
{
    SubjectEvent<void>::~SubjectEvent() = default;
}
