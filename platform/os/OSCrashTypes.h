// What a crashed process hands to its crash helper: the record of the crash
// (signal, faulting thread and its registers) and two blobs of application
// data written into fixed buffers.
//
// Everything here is plain data, filled inside the signal handler without
// allocating; the layout is the handler's and the helper's private contract
// (both are the same program file), checked by magic and version.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/user.h>

namespace OS
{
    // A thread's registers in the kernel's ptrace layout (general registers
    // and the 512-byte FXSAVE area).
    struct CpuContext
    {
        user_regs_struct regs{};
        user_fpregs_struct fpregs{};
    };

    struct CrashRecord
    {
        static constexpr std::uint32_t Magic = 0x41435231; // "ACR1"
        static constexpr std::uint32_t Version = 1;

        std::uint32_t magic = Magic;
        std::uint32_t version = Version;
        std::uint32_t pid = 0;
        std::uint32_t tid = 0;          // the thread that crashed
        std::int32_t signal = 0;
        std::int32_t code = 0;          // si_code
        std::uint64_t faultAddress = 0; // si_addr: the data address of the fault
        std::int64_t timeSeconds = 0;   // crash time, seconds since 1970 (UTC)
        std::uint32_t timeMilliseconds = 0;
        CpuContext context;             // the crashing thread at the fault
    };

    // A fixed buffer the application's crash hooks write into. Appending
    // never allocates; what does not fit is dropped and Truncated() says so.
    class CrashSink
    {
    public:
        // 64 KiB: the application's crash data (paths, names, the error
        // history) is a few kilobytes; the buffers are static, not on the
        // signal stack.
        static constexpr std::size_t Capacity = 64 * 1024;

        void Append(const void* aData, std::size_t aSize) noexcept;
        template <typename T>
        void AppendValue(const T& aValue) noexcept
        {
            Append(&aValue, sizeof aValue);
        }
        void Clear() noexcept
        {
            mSize = 0;
            mTruncated = false;
        }

        const std::uint8_t* Data() const noexcept { return mBuffer; }
        std::size_t Size() const noexcept { return mSize; }
        bool Truncated() const noexcept { return mTruncated; }

    private:
        std::uint8_t mBuffer[Capacity];
        std::size_t mSize = 0;
        bool mTruncated = false;
    };
}
