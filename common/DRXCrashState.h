// The crashed process's side of crash reporting: what its crash handler
// copies, as it stands at the moment of the crash, into the crash helper's
// early data (fixed buffers: the handler cannot allocate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace DRX
{
    namespace Detail
    {
        struct CrashTimeState
        {
            static constexpr std::uint32_t Magic = 0x44435331; // "DCS1"
            // A Linux path is at most 4096 bytes; names and the version as
            // the launch sequence keeps them.
            static constexpr std::size_t PathCapacity = 4096;
            static constexpr std::size_t NameCapacity = 256;
            static constexpr std::size_t VersionCapacity = 255;

            std::uint32_t magic = Magic;
            std::int32_t reportType = 1;
            wchar_t targetDir[PathCapacity] = L"CrashDumps";
            wchar_t logDir[PathCapacity] = L"Logs";
            wchar_t version[VersionCapacity] = L"";
            wchar_t account[NameCapacity] = L"<unknown>";
            wchar_t character[NameCapacity] = L"<unknown>";
        };

        // Written on the main thread, copied by the crash handler as it is.
        CrashTimeState& crashTimeState();
        // Guards the names against a torn read by CurrentAccountName (the
        // crash handler does without).
        std::mutex& crashNamesMutex();

        // Copies aText into a fixed buffer, cut to fit, always terminated.
        void copyToBuffer(wchar_t* aBuffer, std::size_t aCapacity, const wchar_t* aText);
    }
}
