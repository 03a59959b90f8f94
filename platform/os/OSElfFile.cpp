/*
 * Opens an ELF file, keeps its section table in memory, and reads section contents from disk only
 * when asked. Open has to succeed first: it checks the headers and then fills mSections, which
 * both the lookup by name and the build id search walk. Sections are added only after the last
 * check, so a failed Open leaves the list empty and later lookups find nothing. File access after
 * that goes through Read, which bounds it by the size noted at opening.
 */
#include "platform/os/OSElfFile.h"

#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OS
{
    namespace
    {
        // Real files have at most a few hundred sections; more means garbage.
        constexpr std::uint16_t MaxSections = 4096;
        // Build ids are 16 or 20 bytes; notes sections stay small.
        constexpr std::uint64_t MaxNotesSize = 64 * 1024;
        constexpr std::uint32_t MaxBuildIdSize = 64;
    }

    ElfFile::~ElfFile()
    {
        if (mFd >= 0)
            close(mFd);
    }

    bool ElfFile::Read(std::uint64_t aOffset, void* aBuffer, std::size_t aSize) const
    {
        // Compares by subtraction, because aOffset + aSize could wrap around. In a 100-byte file,
        // 20 bytes at offset 90 are refused since only 10 remain.
        if (aOffset > mFileSize || aSize > mFileSize - aOffset)
            return false;
        auto* out = static_cast<char*>(aBuffer);
        std::size_t done = 0;
        while (done < aSize)
        {
            // pread may return fewer bytes than asked, so the loop continues from where it
            // stopped. Zero means the file ended early, for instance because it shrank after Open.
            const ssize_t got = pread(mFd, out + done, aSize - done, static_cast<off_t>(aOffset + done));
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    bool ElfFile::Open(const std::string& aPath)
    {
        if (mFd >= 0)
            close(mFd);
        // Dropped before anything can fail, so that an object opened a second time cannot answer
        // from the previous file's table.
        mSections.clear();
        mFd = open(aPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (mFd < 0)
            return false;
        struct stat info{};
        if (fstat(mFd, &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        mFileSize = static_cast<std::uint64_t>(info.st_size);

        Elf64_Ehdr header{};
        if (!Read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
            return false;
        // The entry size must match because the table is read straight into an array of
        // Elf64_Shdr. The names index is checked here, which lets FindSection use it unchecked.
        if (header.e_shnum == 0 || header.e_shnum > MaxSections || header.e_shentsize != sizeof(Elf64_Shdr) ||
            header.e_shstrndx >= header.e_shnum)
            return false;

        std::vector<Elf64_Shdr> raw(header.e_shnum);
        if (!Read(header.e_shoff, raw.data(), raw.size() * sizeof(Elf64_Shdr)))
            return false;
        for (const Elf64_Shdr& section : raw)
            mSections.push_back({section.sh_name, section.sh_type, section.sh_offset, section.sh_size});
        mNamesSection = header.e_shstrndx;
        return true;
    }

    std::optional<ElfFile::SectionHeader> ElfFile::FindSection(const std::string& aName) const
    {
        if (mSections.empty())
            return std::nullopt;
        const SectionHeader& names = mSections[mNamesSection];
        // One byte longer than the name, so the terminating zero is compared too. Looking for
        // ".note" reads 6 bytes and therefore does not match ".note.ABI-tag".
        std::vector<char> wanted(aName.size() + 1);
        for (const SectionHeader& section : mSections)
        {
            if (section.nameOffset >= names.size || wanted.size() > names.size - section.nameOffset)
                continue;
            if (!Read(names.offset + section.nameOffset, wanted.data(), wanted.size()))
                continue;
            if (std::memcmp(wanted.data(), aName.c_str(), wanted.size()) == 0)
                return section;
        }
        return std::nullopt;
    }

    std::optional<std::vector<std::uint8_t>> ElfFile::Section(const std::string& aName, std::size_t aMaxSize) const
    {
        const auto section = FindSection(aName);
        // A SHT_NOBITS section such as .bss has a size but no bytes in the file, so reading at its
        // offset would return unrelated data.
        if (!section || section->type == SHT_NOBITS || section->size > aMaxSize)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(section->size));
        if (!Read(section->offset, bytes.data(), bytes.size()))
            return std::nullopt;
        return bytes;
    }

    std::vector<std::uint8_t> ElfFile::BuildId() const
    {
        for (const SectionHeader& section : mSections)
        {
            if (section.type != SHT_NOTE || section.size > MaxNotesSize)
                continue;
            std::vector<std::uint8_t> notes(static_cast<std::size_t>(section.size));
            if (!Read(section.offset, notes.data(), notes.size()))
                continue;
            std::size_t at = 0;
            while (notes.size() - at >= sizeof(Elf64_Nhdr))
            {
                Elf64_Nhdr note{};
                std::memcpy(&note, notes.data() + at, sizeof note);
                at += sizeof note;
                // Name and descriptor are padded to 4 bytes; widened first so
                // a huge size cannot wrap around.
                const std::uint64_t nameSize = (std::uint64_t{note.n_namesz} + 3) & ~std::uint64_t{3};
                const std::uint64_t descSize = (std::uint64_t{note.n_descsz} + 3) & ~std::uint64_t{3};
                // A note that claims more than the section holds ends the walk of this section,
                // since the next note's position is unknown. The check also keeps "at" within the
                // buffer, so the subtraction in the loop condition cannot wrap.
                if (nameSize > notes.size() - at || descSize > notes.size() - at - nameSize)
                    break;
                const bool isGnu = note.n_namesz == 4 && std::memcmp(notes.data() + at, "GNU", 4) == 0;
                if (isGnu && note.n_type == NT_GNU_BUILD_ID && note.n_descsz > 0 && note.n_descsz <= MaxBuildIdSize)
                {
                    // The descriptor follows the padded name, but its own length is taken
                    // unpadded. With a 4-byte name and a 20-byte id, the id occupies bytes 16 to
                    // 35 of the note.
                    const auto* id = notes.data() + at + nameSize;
                    return {id, id + note.n_descsz};
                }
                at += nameSize + descSize;
            }
        }
        return {};
    }
}
