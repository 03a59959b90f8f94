#include "platform/os/OSCrashHelper.h"

#include "platform/os/OSCrashCapture.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OS
{
    namespace
    {
        // The crashed process sends its record at once, and its late data
        // (copies of small in-memory records) within milliseconds; a late
        // hook that hangs (on a lock the crash left taken) only costs its
        // data.
        constexpr int RecordTimeoutMs = 10 * 1000;
        constexpr int LateTimeoutMs = 5 * 1000;
        // Once the report is written the crashed process ends at once; one
        // still there after this is stuck in its late hook and is ended, so
        // a dead game never hangs.
        constexpr int ExitGraceMs = 2 * 1000;

        void EndCrashedProcess(pid_t aCrashed)
        {
            const timespec step{0, 10 * 1000 * 1000};
            for (int waited = 0; waited < ExitGraceMs; waited += 10)
            {
                if (getppid() != aCrashed)
                    return;
                nanosleep(&step, nullptr);
            }
            kill(aCrashed, SIGKILL);
        }

        bool ReceiveAll(int aFd, void* aOut, std::size_t aSize, int aTimeoutMs)
        {
            auto* bytes = static_cast<char*>(aOut);
            while (aSize > 0)
            {
                pollfd entry{aFd, POLLIN, 0};
                const int ready = poll(&entry, 1, aTimeoutMs);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready != 1)
                    return false;
                const ssize_t got = recv(aFd, bytes, aSize, 0);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                bytes += got;
                aSize -= static_cast<std::size_t>(got);
            }
            return true;
        }

        bool ReceiveBlob(int aFd, std::vector<std::uint8_t>& aOut, int aTimeoutMs)
        {
            std::uint32_t size = 0;
            if (!ReceiveAll(aFd, &size, sizeof size, aTimeoutMs) || size > CrashSink::Capacity)
                return false;
            aOut.resize(size);
            if (ReceiveAll(aFd, aOut.data(), aOut.size(), aTimeoutMs))
                return true;
            aOut.clear();
            return false;
        }

        // aConfirmed: the parent sent a valid crash record, so it is the
        // crashed process (nothing else is ever ended).
        int RunHelper(int aFd, CrashReportWriter aWriter, CrashSnapshotPlanner aPlanner, bool& aConfirmed)
        {
            CrashHelperInput input;
            CrashRecord& record = input.snapshot.record;
            if (!ReceiveAll(aFd, &record, sizeof record, RecordTimeoutMs) || record.magic != CrashRecord::Magic ||
                record.version != CrashRecord::Version || record.pid == 0 ||
                static_cast<pid_t>(record.pid) != getppid())
                return 2;
            aConfirmed = true;
            if (!ReceiveBlob(aFd, input.early, RecordTimeoutMs))
                return 2;

            const SnapshotOptions options = aPlanner != nullptr ? aPlanner(input.early) : SnapshotOptions{};
            const bool captured = CaptureSnapshot(input.snapshot, options);
            const char ack = 1;
            send(aFd, &ack, 1, MSG_NOSIGNAL);
            ReceiveBlob(aFd, input.late, LateTimeoutMs);
            if (!captured)
                return 3;
            return aWriter(input);
        }
    }

    namespace
    {
        std::atomic<bool> GEntryRan{false};
    }

    bool CrashHelperEntryRan()
    {
        return GEntryRan.load();
    }

    void RunCrashHelperIfRequested(CrashReportWriter aWriter, CrashSnapshotPlanner aPlanner)
    {
        const char* value = std::getenv(CrashHelperVariable);
        if (value == nullptr)
        {
            GEntryRan.store(true);
            return;
        }
        const std::string_view text(value);
        int fd = -1;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), fd);
        unsetenv(CrashHelperVariable);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || fd < 3)
            _exit(2);
        const pid_t crashed = getppid();
        bool confirmed = false;
        const int result = aWriter != nullptr ? RunHelper(fd, aWriter, aPlanner, confirmed) : 2;
        close(fd);
        if (confirmed)
            EndCrashedProcess(crashed);
        _exit(result);
    }
}
