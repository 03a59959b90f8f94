// Result record of the common library's platform layer (threads, locks,
// files). Operating-system failures are returned, never thrown.
#pragma once

#include <cerrno>
#include <cstdint>

namespace DRX
{
    struct ErrorType
    {
        // 0: success; systemCallFailed: an operating-system call failed.
        std::uint16_t code = 0;
        // The errno value of the failed call when code is systemCallFailed, else 0.
        std::uint32_t systemError = 0;

        static constexpr std::uint16_t success = 0;
        static constexpr std::uint16_t systemCallFailed = 256;

        bool ok() const { return code == success; }
        explicit operator bool() const { return ok(); }

        static ErrorType fromSystemError(int aErrno)
        {
            return {systemCallFailed, static_cast<std::uint32_t>(aErrno)};
        }
        // The calling thread's errno, read at once.
        static ErrorType fromErrno() { return fromSystemError(errno); }

        friend bool operator==(const ErrorType&, const ErrorType&) = default;
    };
}
