#include "platform/os/OSSystem.h"

#include <fstream>
#include <thread>

#include <limits.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace OS
{
    std::uint32_t CurrentThreadId()
    {
        return static_cast<std::uint32_t>(syscall(SYS_gettid));
    }

    unsigned HardwareThreadCount()
    {
        const unsigned count = std::thread::hardware_concurrency();
        return count == 0 ? 1 : count;
    }

    std::string ComputerName()
    {
        char buffer[256] = {};
        if (gethostname(buffer, sizeof(buffer) - 1) != 0)
            return {};
        return buffer;
    }

    std::string UserName()
    {
        passwd entry{};
        passwd* result = nullptr;
        char buffer[1024];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) != 0 || result == nullptr)
            return {};
        return result->pw_name;
    }

    bool IsDebuggerPresent()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("TracerPid:", 0) == 0)
                return std::stol(line.substr(10)) != 0;
        }
        return false;
    }

    std::string ExecutablePath()
    {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return {};
        return std::string(buffer, static_cast<std::size_t>(length));
    }
}
