// Read-only access to the parts of an ELF file that the crash tools and the
// version reader need: named sections and the GNU build id.
//
// Every offset, size and count read from the file is checked against the
// file's size before it is used; a file that is not a 64-bit little-endian
// ELF file, or whose tables do not fit, reads as having nothing. Reads with
// pread, so the file is never loaded whole. One object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OS
{
    class ElfFile
    {
    public:
        ElfFile() = default;
        ~ElfFile();
        ElfFile(const ElfFile&) = delete;
        ElfFile& operator=(const ElfFile&) = delete;

        // False when the file cannot be opened or is no usable ELF file.
        bool Open(const std::string& aPath);

        // The bytes of the section named aName; empty when there is none or
        // when it is larger than aMaxSize (a sanity limit chosen by the caller).
        std::optional<std::vector<std::uint8_t>> Section(const std::string& aName, std::size_t aMaxSize) const;

        // The NT_GNU_BUILD_ID note; empty when the file has none.
        std::vector<std::uint8_t> BuildId() const;

    private:
        bool Read(std::uint64_t aOffset, void* aBuffer, std::size_t aSize) const;

        struct SectionHeader
        {
            std::uint32_t nameOffset = 0;
            std::uint32_t type = 0;
            std::uint64_t offset = 0;
            std::uint64_t size = 0;
        };
        std::optional<SectionHeader> FindSection(const std::string& aName) const;

        int mFd = -1;
        std::uint64_t mFileSize = 0;
        std::vector<SectionHeader> mSections;
        std::uint32_t mNamesSection = 0;
    };
}
