#include "common/MainGameThread.h"

#include "platform/os/OSSystem.h"

// Static initialisation runs on the main thread before the entry. This unit is
// always linked, because IsInMainGameThread is referenced from every layer.
std::uint32_t MainGameThreadId = OS::CurrentThreadId();

bool IsInMainGameThread()
{
    return OS::CurrentThreadId() == MainGameThreadId;
}
