/*
 * Builds a complete minidump in one memory buffer and then writes it to disk. Space for the header
 * and the stream directory is reserved first, the Append functions add their data and hand back
 * its location, and header and directory are filled in last, when the locations are known. Thread
 * contexts and stacks are stored once; the exception and memory list streams point at the same
 * bytes. Outgrowing 32-bit offsets sets a flag in the builder that stops further values from being
 * stored, and WriteMinidump checks it before it creates the file.
 */
#include "platform/os/OSMinidump.h"

#include "platform/os/OSProcessor.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include <sys/utsname.h>
#include <unistd.h>

namespace OS
{
    namespace
    {
        // Values of the minidump format.
        constexpr std::uint32_t Signature = 0x504D444D; // "MDMP"
        constexpr std::uint32_t FormatVersion = 0xA793;
        constexpr std::uint32_t ThreadListStream = 3;
        constexpr std::uint32_t ModuleListStream = 4;
        constexpr std::uint32_t MemoryListStream = 5;
        constexpr std::uint32_t ExceptionStream = 6;
        constexpr std::uint32_t SystemInfoStream = 7;
        constexpr std::uint32_t MiscInfoStream = 15;
        constexpr std::uint32_t LinuxProcStatusStream = 0x47670004;
        constexpr std::uint32_t LinuxMapsStream = 0x47670009;
        constexpr std::uint16_t ArchitectureAmd64 = 9;
        constexpr std::uint32_t PlatformLinux = 0x8201;
        constexpr std::uint32_t ElfBuildIdSignature = 0x4270454C; // "LEpB"
        constexpr std::uint32_t FixedFileInfoSignature = 0xFEEF04BD;
        constexpr std::uint32_t ContextAmd64 = 0x00100000;
        constexpr std::uint32_t ContextFull = ContextAmd64 | 0x1 | 0x2 | 0x4 | 0x8; // control, integer, segments, FP
        constexpr std::uint64_t WithFullMemory = 2;
        constexpr std::size_t ContextSize = 1232;
        constexpr std::size_t ThreadSize = 48;
        constexpr std::size_t ModuleSize = 108;
        constexpr std::size_t MemoryDescriptorSize = 16;

        // Size and file offset of a piece of data, in the order PutLocation writes them. All zeros
        // stands for data that is absent.
        struct Location
        {
            std::uint32_t size = 0;
            std::uint32_t rva = 0;
        };

        // The file is assembled in memory; RVAs are offsets into it.
        class Builder
        {
        public:
            std::vector<std::uint8_t> mData;
            // Once set it stays set, so callers need not check each step; one test after all the
            // appends is enough.
            bool mOverflow = false;

            // Starts the block on an 8-byte boundary and returns where it lies: with 13 bytes in
            // the buffer, three zeros are added and the block begins at 16. The new bytes are
            // zero, and the functions below rely on that for the fields they do not fill. Callers
            // keep offsets, not pointers, because growing the buffer may move it.
            Location Reserve(std::size_t aSize)
            {
                while (mData.size() % 8 != 0)
                    mData.push_back(0);
                // Sizes and offsets in the file are 32 bits wide, so a dump that would pass that
                // limit is refused here, before the casts below could cut a value short.
                if (mData.size() + aSize > std::numeric_limits<std::uint32_t>::max())
                {
                    mOverflow = true;
                    return {};
                }
                const Location at{static_cast<std::uint32_t>(aSize), static_cast<std::uint32_t>(mData.size())};
                mData.resize(mData.size() + aSize);
                return at;
            }
            Location Append(const void* aData, std::size_t aSize)
            {
                const Location at = Reserve(aSize);
                // An empty vector may have a null data pointer, which memcpy must not be given
                // even for zero bytes. After an overflow the location is zero and copying there
                // would overwrite the header.
                if (!mOverflow && aSize > 0)
                    std::memcpy(mData.data() + at.rva, aData, aSize);
                return at;
            }
            // Writes into space that has already been reserved; it does not grow the buffer, so
            // the offset must come from an earlier Reserve. Copying with memcpy matters because
            // list entries begin 4 bytes after an aligned start, which leaves their 64-bit fields
            // unaligned. The type is spelled out at the calls because it decides how many bytes
            // are written.
            template <typename T>
            void Put(std::size_t aOffset, T aValue)
            {
                if (!mOverflow)
                    std::memcpy(mData.data() + aOffset, &aValue, sizeof aValue);
            }
            void PutLocation(std::size_t aOffset, Location aLocation)
            {
                Put<std::uint32_t>(aOffset, aLocation.size);
                Put<std::uint32_t>(aOffset + 4, aLocation.rva);
            }
        };

        // Decodes UTF-8 into UTF-16. A byte that cannot start a sequence, or a sequence cut off by
        // the end of the text, yields U+FFFD and advances by one byte, so the loop ends for any
        // input.
        std::u16string ToUtf16(const std::string& aText)
        {
            std::u16string out;
            for (std::size_t i = 0; i < aText.size();)
            {
                const auto lead = static_cast<unsigned char>(aText[i]);
                // The high bits of the first byte give the sequence length; 0 marks a byte that
                // cannot come first, such as a stray continuation byte.
                const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
                char32_t code = 0xFFFD;
                if (length > 0 && i + static_cast<std::size_t>(length) <= aText.size())
                {
                    // The mask keeps the payload bits of the first byte, and each further byte
                    // adds six. For C3 A9 the length is 2, the mask is 0x1F, and 3 shifted by six
                    // plus 0x29 gives 0xE9.
                    code = length == 1 ? lead : lead & (0x7F >> length);
                    for (int k = 1; k < length; ++k)
                        code = (code << 6) | (static_cast<unsigned char>(aText[i + static_cast<std::size_t>(k)]) & 0x3F);
                    i += static_cast<std::size_t>(length);
                }
                else
                {
                    ++i;
                }
                if (code >= 0x10000 && code <= 0x10FFFF)
                {
                    // Code points above 0xFFFF need a surrogate pair. 0x1F600 becomes 0xF600 after
                    // the subtraction, whose upper bits give 0xD83D and whose lower ten give
                    // 0xDE00.
                    code -= 0x10000;
                    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
                    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
                }
                else
                {
                    out.push_back(code > 0x10FFFF ? u'\xFFFD' : static_cast<char16_t>(code));
                }
            }
            return out;
        }

        // MINIDUMP_STRING: byte length, UTF-16 text, a terminating zero.
        std::uint32_t AppendString(Builder& aBuilder, const std::string& aText)
        {
            const std::u16string text = ToUtf16(aText);
            const std::uint32_t bytes = static_cast<std::uint32_t>(text.size() * 2);
            // The extra two bytes are the terminator, already zero from Reserve and not counted in
            // the stored length. "ab" stores the length 4 and takes 10 bytes.
            const Location at = aBuilder.Reserve(4 + bytes + 2);
            aBuilder.Put<std::uint32_t>(at.rva, bytes);
            for (std::size_t i = 0; i < text.size(); ++i)
                aBuilder.Put<std::uint16_t>(at.rva + 4 + i * 2, static_cast<std::uint16_t>(text[i]));
            return at.rva;
        }

        // Converts the kernel's register layout into the minidump's x86-64 context record. The
        // parts not set here stay zero.
        Location AppendContext(Builder& aBuilder, const CpuContext& aContext)
        {
            const Location at = aBuilder.Reserve(ContextSize);
            const std::size_t c = at.rva;
            const user_regs_struct& r = aContext.regs;
            aBuilder.Put<std::uint32_t>(c + 0x30, ContextFull);
            aBuilder.Put<std::uint32_t>(c + 0x34, aContext.fpregs.mxcsr);
            aBuilder.Put<std::uint16_t>(c + 0x38, static_cast<std::uint16_t>(r.cs));
            aBuilder.Put<std::uint16_t>(c + 0x3A, static_cast<std::uint16_t>(r.ds));
            aBuilder.Put<std::uint16_t>(c + 0x3C, static_cast<std::uint16_t>(r.es));
            aBuilder.Put<std::uint16_t>(c + 0x3E, static_cast<std::uint16_t>(r.fs));
            aBuilder.Put<std::uint16_t>(c + 0x40, static_cast<std::uint16_t>(r.gs));
            aBuilder.Put<std::uint16_t>(c + 0x42, static_cast<std::uint16_t>(r.ss));
            aBuilder.Put<std::uint32_t>(c + 0x44, static_cast<std::uint32_t>(r.eflags));
            // The order is the one the context record requires, not that of user_regs_struct: rcx
            // and rdx come before rbx, and rsp before rbp. The 17 values run from 0x78 up to
            // 0x100, with rip last at 0xF8, and so end exactly where the floating-point area
            // starts.
            const unsigned long long integers[] = {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi, r.r8,
                                                   r.r9,  r.r10, r.r11, r.r12, r.r13, r.r14, r.r15, r.rip};
            for (std::size_t i = 0; i < sizeof integers / sizeof integers[0]; ++i)
                aBuilder.Put<std::uint64_t>(c + 0x78 + i * 8, integers[i]);
            static_assert(sizeof aContext.fpregs == 512, "the FXSAVE area is the context's float save area");
            // Copied directly instead of through Put, so the overflow test has to be made here as
            // well.
            if (!aBuilder.mOverflow)
                std::memcpy(aBuilder.mData.data() + c + 0x100, &aContext.fpregs, sizeof aContext.fpregs);
            return at;
        }

        // Stores each thread's context and stack, then the list that refers to them. aContexts and
        // aStacks receive one location per thread, in the snapshot's order; the memory list and
        // the exception stream depend on that order.
        Location AppendThreadList(Builder& aBuilder, const CrashSnapshot& aSnapshot, std::vector<Location>& aContexts,
                                  std::vector<Location>& aStacks)
        {
            for (const CrashThread& thread : aSnapshot.threads)
            {
                aContexts.push_back(AppendContext(aBuilder, thread.context));
                aStacks.push_back(aBuilder.Append(thread.stack.bytes.data(), thread.stack.bytes.size()));
            }
            // Reserved only after the contexts and stacks, because the entries must follow the
            // count without gaps. The second thread's entry starts at 4 + 48 = 52 bytes into the
            // list.
            const Location list = aBuilder.Reserve(4 + ThreadSize * aSnapshot.threads.size());
            aBuilder.Put<std::uint32_t>(list.rva, static_cast<std::uint32_t>(aSnapshot.threads.size()));
            for (std::size_t i = 0; i < aSnapshot.threads.size(); ++i)
            {
                const CrashThread& thread = aSnapshot.threads[i];
                const std::size_t t = list.rva + 4 + i * ThreadSize;
                aBuilder.Put<std::uint32_t>(t, thread.tid);
                aBuilder.Put<std::uint64_t>(t + 16, thread.context.regs.fs_base); // thread environment block
                aBuilder.Put<std::uint64_t>(t + 24, thread.stack.start);
                aBuilder.PutLocation(t + 32, aStacks[i]);
                aBuilder.PutLocation(t + 40, aContexts[i]);
            }
            return list;
        }

        // Stores the names and build id records first and then the list, since the entries have to
        // be contiguous and need the locations of both.
        Location AppendModuleList(Builder& aBuilder, const CrashSnapshot& aSnapshot)
        {
            std::vector<std::uint32_t> names;
            std::vector<Location> codeViews;
            for (const CrashModule& module : aSnapshot.modules)
            {
                names.push_back(AppendString(aBuilder, module.path));
                std::vector<std::uint8_t> record(4);
                std::memcpy(record.data(), &ElfBuildIdSignature, 4);
                record.insert(record.end(), module.buildId.begin(), module.buildId.end());
                // The record is the 4-byte signature followed directly by the id, so a 20-byte
                // build id makes 24 bytes. A module without a build id gets an empty location
                // instead of a record holding only the signature.
                codeViews.push_back(module.buildId.empty() ? Location{} : aBuilder.Append(record.data(), record.size()));
            }
            const Location list = aBuilder.Reserve(4 + ModuleSize * aSnapshot.modules.size());
            aBuilder.Put<std::uint32_t>(list.rva, static_cast<std::uint32_t>(aSnapshot.modules.size()));
            for (std::size_t i = 0; i < aSnapshot.modules.size(); ++i)
            {
                const CrashModule& module = aSnapshot.modules[i];
                const std::size_t m = list.rva + 4 + i * ModuleSize;
                aBuilder.Put<std::uint64_t>(m, module.base);
                aBuilder.Put<std::uint32_t>(m + 8, static_cast<std::uint32_t>(module.size));
                aBuilder.Put<std::uint32_t>(m + 20, names[i]);
                aBuilder.Put<std::uint32_t>(m + 24, FixedFileInfoSignature);
                aBuilder.Put<std::uint32_t>(m + 28, 0x00010000); // fixed-info structure version 1.0
                aBuilder.PutLocation(m + 76, codeViews[i]);
            }
            return list;
        }

        // Lists the captured memory by its address in the crashed process. Stacks refer to the
        // bytes AppendThreadList already stored, so they add only a descriptor each; aStacks must
        // therefore match the snapshot's threads index by index.
        Location AppendMemoryList(Builder& aBuilder, const CrashSnapshot& aSnapshot, const std::vector<Location>& aStacks,
                                  MinidumpType aType)
        {
            struct Range
            {
                std::uint64_t start;
                Location data;
            };
            std::vector<Range> ranges;
            // Threads whose stack could not be stored or is empty are left out of the list.
            for (std::size_t i = 0; i < aSnapshot.threads.size(); ++i)
                if (aStacks[i].size > 0)
                    ranges.push_back({aSnapshot.threads[i].stack.start, aStacks[i]});
            // Further regions are copied only for a full dump; for a normal one they are ignored
            // even if the snapshot holds some.
            if (aType == MinidumpType::FullMemory)
                for (const CrashMemory& region : aSnapshot.memory)
                    ranges.push_back({region.start, aBuilder.Append(region.bytes.data(), region.bytes.size())});
            const Location list = aBuilder.Reserve(4 + MemoryDescriptorSize * ranges.size());
            aBuilder.Put<std::uint32_t>(list.rva, static_cast<std::uint32_t>(ranges.size()));
            for (std::size_t i = 0; i < ranges.size(); ++i)
            {
                aBuilder.Put<std::uint64_t>(list.rva + 4 + i * MemoryDescriptorSize, ranges[i].start);
                aBuilder.PutLocation(list.rva + 4 + i * MemoryDescriptorSize + 8, ranges[i].data);
            }
            return list;
        }

        // Describes the crash itself. aContext is the location of a context that is already in the
        // buffer, so the registers are not written a second time.
        Location AppendException(Builder& aBuilder, const CrashSnapshot& aSnapshot, Location aContext)
        {
            const CrashRecord& record = aSnapshot.record;
            const Location at = aBuilder.Reserve(168);
            aBuilder.Put<std::uint32_t>(at.rva, record.tid);
            // On Linux the exception code is the signal number, the flags its
            // si_code, the address the faulting data address.
            aBuilder.Put<std::uint32_t>(at.rva + 8, static_cast<std::uint32_t>(record.signal));
            aBuilder.Put<std::uint32_t>(at.rva + 12, static_cast<std::uint32_t>(record.code));
            aBuilder.Put<std::uint64_t>(at.rva + 24, record.faultAddress);
            aBuilder.PutLocation(at.rva + 160, aContext);
            return at;
        }

        // Describes the machine this code is running on: the values come from uname and the
        // processor, not from the snapshot.
        Location AppendSystemInfo(Builder& aBuilder)
        {
            utsname names{};
            uname(&names);
            const std::string version =
                std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
            const std::uint32_t csdVersion = AppendString(aBuilder, version);

            unsigned major = 0, minor = 0, build = 0;
            // Reads the leading numbers and stops at the first mismatch: "6.8.0-45-generic" gives
            // 6, 8 and 0. Numbers that are missing keep their initial zero.
            std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
            const CpuidRegisters vendor = Cpuid(0);
            // Leaf 0 reports the highest basic leaf and 0x80000000 the highest extended one. Each
            // is asked before the leaf it covers is used; an unsupported leaf gives zeros.
            const CpuidRegisters signature = vendor[0] >= 1 ? Cpuid(1) : CpuidRegisters{};
            const CpuidRegisters extended = Cpuid(0x80000000)[0] >= 0x80000001 ? Cpuid(0x80000001) : CpuidRegisters{};
            const std::uint32_t family = (signature[0] >> 8) & 0xF;
            const std::uint32_t model = (signature[0] >> 4) & 0xF;
            const std::uint32_t stepping = signature[0] & 0xF;
            const unsigned processors = std::thread::hardware_concurrency();

            const Location at = aBuilder.Reserve(56);
            aBuilder.Put<std::uint16_t>(at.rva, ArchitectureAmd64);
            aBuilder.Put<std::uint16_t>(at.rva + 2, static_cast<std::uint16_t>(family));
            // Model in the high byte, stepping in the low one: model 14 with stepping 10 is stored
            // as 0x0E0A.
            aBuilder.Put<std::uint16_t>(at.rva + 4, static_cast<std::uint16_t>((model << 8) | stepping));
            // The field is one byte wide, so larger counts are capped; a plain cast would turn 300
            // into 44.
            aBuilder.Put<std::uint8_t>(at.rva + 6, static_cast<std::uint8_t>(processors > 255 ? 255 : processors));
            aBuilder.Put<std::uint32_t>(at.rva + 8, major);
            aBuilder.Put<std::uint32_t>(at.rva + 12, minor);
            aBuilder.Put<std::uint32_t>(at.rva + 16, build);
            aBuilder.Put<std::uint32_t>(at.rva + 20, PlatformLinux);
            aBuilder.Put<std::uint32_t>(at.rva + 24, csdVersion);
            aBuilder.Put<std::uint32_t>(at.rva + 32, vendor[1]); // "Genu"
            aBuilder.Put<std::uint32_t>(at.rva + 36, vendor[3]); // "ineI"
            aBuilder.Put<std::uint32_t>(at.rva + 40, vendor[2]); // "ntel"
            aBuilder.Put<std::uint32_t>(at.rva + 44, signature[0]);
            aBuilder.Put<std::uint32_t>(at.rva + 48, signature[3]);
            aBuilder.Put<std::uint32_t>(at.rva + 52, extended[3]);
            return at;
        }

        Location AppendMiscInfo(Builder& aBuilder, const CrashSnapshot& aSnapshot)
        {
            const Location at = aBuilder.Reserve(24);
            // The record begins with its own size, followed by flags saying which of its fields
            // count.
            aBuilder.Put<std::uint32_t>(at.rva, 24);
            aBuilder.Put<std::uint32_t>(at.rva + 4, 1); // the process id is valid
            aBuilder.Put<std::uint32_t>(at.rva + 8, aSnapshot.record.pid);
            return at;
        }
    }

    bool WriteMinidump(const CrashSnapshot& aSnapshot, const std::string& aPath, MinidumpType aType)
    {
        constexpr std::uint32_t StreamCount = 8;
        Builder builder;
        // Has to be the first reservation, so that the header lands at offset 0 and the directory
        // at 32. With eight streams this takes 32 + 96 = 128 bytes.
        builder.Reserve(32 + 12 * StreamCount);

        std::vector<Location> contexts;
        std::vector<Location> stacks;
        // Called ahead of the table below because other streams need the contexts and stacks it
        // collects.
        const Location threads = AppendThreadList(builder, aSnapshot, contexts, stacks);
        // Relies on the snapshot listing the crashing thread first. Without any threads the
        // exception stream gets an empty context location.
        const Location crashContext = contexts.empty() ? Location{} : contexts.front();
        // The entries of a braced list are evaluated from left to right, so the streams are
        // appended in the order shown. StreamCount has to match the number of entries, as the
        // directory loop writes that many.
        const std::pair<std::uint32_t, Location> streams[StreamCount] = {
            {ThreadListStream, threads},
            {ModuleListStream, AppendModuleList(builder, aSnapshot)},
            {MemoryListStream, AppendMemoryList(builder, aSnapshot, stacks, aType)},
            {ExceptionStream, AppendException(builder, aSnapshot, crashContext)},
            {SystemInfoStream, AppendSystemInfo(builder)},
            {MiscInfoStream, AppendMiscInfo(builder, aSnapshot)},
            {LinuxMapsStream, builder.Append(aSnapshot.maps.data(), aSnapshot.maps.size())},
            {LinuxProcStatusStream, builder.Append(aSnapshot.status.data(), aSnapshot.status.size())},
        };
        if (builder.mOverflow)
            return false;

        builder.Put<std::uint32_t>(0, Signature);
        builder.Put<std::uint32_t>(4, FormatVersion);
        builder.Put<std::uint32_t>(8, StreamCount);
        // Offset of the stream directory, which directly follows the 32-byte header.
        builder.Put<std::uint32_t>(12, 32);
        builder.Put<std::uint32_t>(20, static_cast<std::uint32_t>(aSnapshot.record.timeSeconds));
        builder.Put<std::uint64_t>(24, aType == MinidumpType::FullMemory ? WithFullMemory : 0);
        for (std::uint32_t i = 0; i < StreamCount; ++i)
        {
            // Each directory entry is a type followed by a location, 12 bytes together. Entry 3,
            // the exception stream, has its type at 68, its size at 72 and its offset at 76.
            builder.Put<std::uint32_t>(32 + i * 12, streams[i].first);
            builder.PutLocation(32 + i * 12 + 4, streams[i].second);
        }

        std::ofstream file(aPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(builder.mData.data()), static_cast<std::streamsize>(builder.mData.size()));
        // Closed before the check because buffered data may reach the disk only now, and a full
        // disk would otherwise go unnoticed. Failures to open or write also show up in the stream
        // state tested below.
        file.close();
        if (!file)
        {
            // Removes a partly written file so that it is not mistaken for a complete dump.
            unlink(aPath.c_str());
            return false;
        }
        return true;
    }
}
