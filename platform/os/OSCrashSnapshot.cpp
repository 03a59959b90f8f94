/*
 * Builds a picture of another process from its /proc files, ptrace and cross-process memory reads.
 * CaptureSnapshot parses the memory map first, because the stack copies, the optional memory
 * copies and the module list are all looked up in it. It then stops the other threads, copies
 * their registers and memory while they are held, and lets them go before it opens module files.
 * The caller must have filled the snapshot's record beforehand, since the process id, the crashing
 * thread and its registers come from there. The CrashSnapshot lookups work only on the copied data
 * and need no live process.
 */
#include "platform/os/OSCrashSnapshot.h"

#include "platform/os/OSElfFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>

namespace OS
{
    namespace
    {
        // A stack is copied from its stack pointer up to the end of its
        // mapping, at most this much: deep enough for any real call stack,
        // small enough that a process with many threads makes a small dump.
        constexpr std::uint64_t MaxStackCopy = 1024 * 1024;
        // Full-memory dumps: the minidump format addresses its data with
        // 32 bits, so all regions together stay well below 4 GiB.
        constexpr std::uint64_t MaxRegionCopy = 256ull * 1024 * 1024;
        constexpr std::uint64_t MaxTotalCopy = 1024ull * 1024 * 1024;
        // More threads than this means something is wrong with the listing.
        constexpr std::size_t MaxThreads = 4096;
        // A stopped thread reports within milliseconds; give up after this.
        constexpr int StopTimeoutMs = 2000;

        // One line of the maps file. The range is half-open: end is the first address past the
        // mapping, and ParseMaps keeps only entries with end above start, so end - start cannot
        // wrap. Anonymous memory has inode 0 and an empty path.
        struct Mapping
        {
            std::uint64_t start = 0;
            std::uint64_t end = 0;
            std::string perms;
            std::uint64_t offset = 0;
            std::uint64_t inode = 0;
            std::string path;
        };

        // Reads to the end of the stream instead of asking for a size, because files under /proc
        // report a size of zero. A file that cannot be opened gives an empty string, which
        // CaptureSnapshot takes as failure for the maps.
        std::string ReadText(const std::string& aPath)
        {
            std::ifstream file(aPath, std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }

        // Succeeds only if the whole text is hex digits: "7f00" gives 0x7f00, while "0x10" fails
        // because parsing stops at the x. Empty text fails too. aValue may have been changed even
        // when the result is false.
        bool ParseHex(std::string_view aText, std::uint64_t& aValue)
        {
            const auto result = std::from_chars(aText.data(), aText.data() + aText.size(), aValue, 16);
            return result.ec == std::errc() && result.ptr == aText.data() + aText.size();
        }

        // "start-end perms offset dev inode   path"
        std::vector<Mapping> ParseMaps(const std::string& aMaps)
        {
            std::vector<Mapping> mappings;
            std::istringstream lines(aMaps);
            std::string line;
            while (std::getline(lines, line))
            {
                std::istringstream fields(line);
                std::string range, perms, offset, device, inode;
                if (!(fields >> range >> perms >> offset >> device >> inode))
                    continue;
                Mapping mapping;
                const std::size_t dash = range.find('-');
                std::uint64_t inodeNumber = 0;
                // Addresses and offset are hexadecimal, but the inode is decimal. A line that
                // fails any of these is dropped alone and the rest of the map is still used.
                if (dash == std::string::npos || !ParseHex(std::string_view(range).substr(0, dash), mapping.start) ||
                    !ParseHex(std::string_view(range).substr(dash + 1), mapping.end) ||
                    !ParseHex(offset, mapping.offset) ||
                    std::from_chars(inode.data(), inode.data() + inode.size(), inodeNumber).ec != std::errc())
                    continue;
                mapping.perms = perms;
                mapping.inode = inodeNumber;
                // The path is the rest of the line and not one more field, so a path with spaces
                // stays whole. With nothing left on the line it stays empty.
                std::getline(fields >> std::ws, mapping.path);
                if (mapping.end > mapping.start)
                    mappings.push_back(std::move(mapping));
            }
            return mappings;
        }

        // Reads without the target's cooperation. The buffer is cut to the number of bytes that
        // really arrived, so its size always tells how much is valid; a failed read leaves it
        // empty and returns false.
        bool CopyMemory(std::uint32_t aPid, std::uint64_t aStart, std::uint64_t aSize, CrashMemory& aOut)
        {
            aOut.start = aStart;
            aOut.bytes.resize(static_cast<std::size_t>(aSize));
            iovec local{aOut.bytes.data(), aOut.bytes.size()};
            iovec remote{reinterpret_cast<void*>(aStart), aOut.bytes.size()};
            const ssize_t got = process_vm_readv(static_cast<pid_t>(aPid), &local, 1, &remote, 1, 0);
            aOut.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            return !aOut.bytes.empty();
        }

        // With a stack pointer of 0x7000 in a mapping 0x5000-0x9000, 0x2000 bytes from 0x7000 are
        // copied. If the pointer lies in no mapping, as it can after a stack overflow, the thread
        // keeps its registers and an empty stack.
        void CopyStack(std::uint32_t aPid, const std::vector<Mapping>& aMappings, CrashThread& aThread)
        {
            const std::uint64_t sp = aThread.context.regs.rsp;
            for (const Mapping& mapping : aMappings)
            {
                if (sp >= mapping.start && sp < mapping.end)
                {
                    CopyMemory(aPid, sp, std::min(mapping.end - sp, MaxStackCopy), aThread.stack);
                    return;
                }
            }
        }

        bool WaitForStop(pid_t aTid)
        {
            const timespec step{0, 1000 * 1000};
            for (int waited = 0; waited < StopTimeoutMs; ++waited)
            {
                int status = 0;
                // __WALL is needed to wait for threads made by clone that do not signal with
                // SIGCHLD. WNOHANG keeps the call from blocking, so the loop can enforce its
                // timeout in steps of about 1 ms.
                const pid_t done = waitpid(aTid, &status, __WALL | WNOHANG);
                // A thread that exited instead of stopping is also reported here, and counts as a
                // failure.
                if (done == aTid)
                    return WIFSTOPPED(status);
                if (done < 0 && errno != EINTR)
                    return false;
                nanosleep(&step, nullptr);
            }
            return false;
        }

        // Stops one thread and copies its registers; the thread stays
        // attached (and stopped) until Release.
        bool StopThread(pid_t aTid, CrashThread& aThread)
        {
            // Seizing attaches without stopping the thread, so the interrupt and the wait must
            // come before the registers can be read.
            if (ptrace(PTRACE_SEIZE, aTid, nullptr, nullptr) != 0)
                return false;
            if (ptrace(PTRACE_INTERRUPT, aTid, nullptr, nullptr) != 0 || !WaitForStop(aTid) ||
                ptrace(PTRACE_GETREGS, aTid, nullptr, &aThread.context.regs) != 0)
            {
                ptrace(PTRACE_DETACH, aTid, nullptr, nullptr);
                return false;
            }
            ptrace(PTRACE_GETFPREGS, aTid, nullptr, &aThread.context.fpregs);
            return true;
        }

        // The error argument turns a directory that cannot be opened into an empty list instead of
        // an exception. Sorting makes the order of threads in the snapshot independent of the
        // directory order.
        std::vector<std::uint32_t> ListThreads(std::uint32_t aPid)
        {
            std::vector<std::uint32_t> tids;
            std::error_code error;
            for (const auto& entry :
                 std::filesystem::directory_iterator("/proc/" + std::to_string(aPid) + "/task", error))
            {
                const std::string name = entry.path().filename().string();
                std::uint32_t tid = 0;
                if (std::from_chars(name.data(), name.data() + name.size(), tid).ec == std::errc() && tid != 0)
                    tids.push_back(tid);
                if (tids.size() >= MaxThreads)
                    break;
            }
            std::sort(tids.begin(), tids.end());
            return tids;
        }

        // A module starts at a file mapping with offset 0 and grows over the entries directly
        // after it with the same inode and path. Mappings 0x1000-0x2000 and 0x2000-0x5000 of one
        // file give base 0x1000 and size 0x4000. An anonymous mapping ends the run. Files that
        // ElfFile cannot open, such as mapped data files, are left out.
        void CollectModules(const std::vector<Mapping>& aMappings, std::vector<CrashModule>& aModules)
        {
            for (std::size_t i = 0; i < aMappings.size(); ++i)
            {
                const Mapping& first = aMappings[i];
                if (first.offset != 0 || first.inode == 0 || first.path.empty() || first.path[0] != '/')
                    continue;
                CrashModule module;
                module.base = first.start;
                module.path = first.path;
                std::uint64_t end = first.end;
                for (std::size_t j = i + 1; j < aMappings.size() && aMappings[j].inode == first.inode &&
                                            aMappings[j].path == first.path;
                     ++j)
                    end = aMappings[j].end;
                module.size = end - module.base;
                ElfFile elf;
                if (!elf.Open(module.path))
                    continue;
                module.buildId = elf.BuildId();
                aModules.push_back(std::move(module));
            }
        }

        void CopyWritableMemory(std::uint32_t aPid, const std::vector<Mapping>& aMappings,
                                std::vector<CrashMemory>& aMemory)
        {
            std::uint64_t total = 0;
            for (const Mapping& mapping : aMappings)
            {
                const bool privateWritable = mapping.perms.size() >= 4 && mapping.perms[0] == 'r' &&
                                             mapping.perms[1] == 'w' && mapping.perms[3] == 'p';
                if (!privateWritable || mapping.path == "[vvar]" || mapping.path == "[vsyscall]")
                    continue;
                const std::uint64_t size = std::min(mapping.end - mapping.start, MaxRegionCopy);
                // The check uses the size about to be requested, before allocating it, while total
                // counts only bytes really read. Four full regions of 256 MiB reach the limit
                // exactly and are kept; the next one ends the copying.
                if (total + size > MaxTotalCopy)
                    break;
                CrashMemory region;
                if (CopyMemory(aPid, mapping.start, size, region))
                {
                    total += region.bytes.size();
                    aMemory.push_back(std::move(region));
                }
            }
        }
    }

    // The pointer refers into threads and is valid only while that vector is unchanged. Null when
    // no entry has the record's thread id.
    const CrashThread* CrashSnapshot::CrashingThread() const
    {
        for (const CrashThread& thread : threads)
            if (thread.tid == record.tid)
                return &thread;
        return nullptr;
    }

    const CrashModule* CrashSnapshot::ModuleAt(std::uint64_t aAddress) const
    {
        // Comparing the distance from the base avoids computing base + size, which could overflow.
        // The end address itself is outside the module.
        for (const CrashModule& module : modules)
            if (aAddress >= module.base && aAddress - module.base < module.size)
                return &module;
        return nullptr;
    }

    // The whole range must lie in one copied region; a range that spans two regions is refused
    // even if they touch. On false, aOut is untouched.
    bool CrashSnapshot::ReadMemory(std::uint64_t aAddress, void* aOut, std::size_t aSize) const
    {
        auto readFrom = [&](const CrashMemory& aRegion) {
            // Ordered so that no subtraction wraps: first the start, then the offset, then the
            // bytes left after it. For a region of 0x100 bytes at 0x1000, reading 0x20 bytes at
            // 0x10F0 has offset 0xF0 and only 0x10 bytes left, so it fails.
            if (aAddress < aRegion.start || aAddress - aRegion.start > aRegion.bytes.size() ||
                aSize > aRegion.bytes.size() - (aAddress - aRegion.start))
                return false;
            std::memcpy(aOut, aRegion.bytes.data() + (aAddress - aRegion.start), aSize);
            return true;
        };
        for (const CrashThread& thread : threads)
            if (readFrom(thread.stack))
                return true;
        for (const CrashMemory& region : memory)
            if (readFrom(region))
                return true;
        return false;
    }

    bool CaptureSnapshot(CrashSnapshot& aSnapshot, const SnapshotOptions& aOptions)
    {
        const std::uint32_t pid = aSnapshot.record.pid;
        const std::string proc = "/proc/" + std::to_string(pid);
        aSnapshot.maps = ReadText(proc + "/maps");
        aSnapshot.status = ReadText(proc + "/status");
        if (aSnapshot.maps.empty())
            return false;
        const std::vector<Mapping> mappings = ParseMaps(aSnapshot.maps);

        CrashThread crashing;
        crashing.tid = aSnapshot.record.tid;
        // These are the registers at the fault, saved by the signal handler. The thread's live
        // registers would show the handler itself, and CopyStack would follow them to the wrong
        // stack.
        crashing.context = aSnapshot.record.context;
        aSnapshot.threads.push_back(std::move(crashing));

        // The crashing thread waits in its handler and is not stopped; every
        // other thread is held still while its stack is copied.
        std::vector<pid_t> stopped;
        for (const std::uint32_t tid : ListThreads(pid))
        {
            if (tid == aSnapshot.record.tid)
                continue;
            CrashThread thread;
            thread.tid = tid;
            // A thread that ended since the listing, or could not be stopped, is left out and does
            // not fail the capture.
            if (StopThread(static_cast<pid_t>(tid), thread))
            {
                stopped.push_back(static_cast<pid_t>(tid));
                aSnapshot.threads.push_back(std::move(thread));
            }
        }
        // Runs only after the stopping loop, so the copied stacks of the stopped threads belong to
        // one moment.
        for (CrashThread& thread : aSnapshot.threads)
            CopyStack(pid, mappings, thread);
        if (aOptions.mAllMemory)
            CopyWritableMemory(pid, mappings, aSnapshot.memory);
        // Lets the threads run again, so all copying of their memory has to be done before this.
        for (const pid_t tid : stopped)
            ptrace(PTRACE_DETACH, tid, nullptr, nullptr);

        CollectModules(mappings, aSnapshot.modules);
        return true;
    }
}
