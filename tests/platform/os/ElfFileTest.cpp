/*
 * Checks the ELF reader against the one file sure to be at hand, the running test program, and
 * then against damaged copies of it, where a failed open must leave an object that can still be
 * queried and answers with nothing. A last test covers the processor's identification and cycle
 * counter.
 */
#include "platform/os/OSElfFile.h"
#include "platform/os/OSProcessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
    std::string ProgramBytes()
    {
        std::ifstream file("/proc/self/exe", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
}

TEST(ElfFile, ReadsTheBuildIdAndNamedSectionsOfThisProgram)
{
    OS::ElfFile elf;
    ASSERT_TRUE(elf.Open("/proc/self/exe"));
    EXPECT_EQ(elf.BuildId().size(), 20u) << "the linker's SHA-1 build id";
    const auto comment = elf.Section(".comment", 64 * 1024);
    ASSERT_TRUE(comment.has_value());
    EXPECT_FALSE(comment->empty());
    EXPECT_FALSE(elf.Section(".no_such_section", 1024).has_value());
    EXPECT_FALSE(elf.Section(".comment", 1).has_value()) << "larger than the caller's limit";
}

TEST(ElfFile, BrokenFilesReadAsHavingNothing)
{
    const std::string program = ProgramBytes();
    // Guards the edits below: the header bytes at 0x3C and 0x3D and the 64-byte cut need a program
    // at least that long.
    ASSERT_GT(program.size(), 4096u);
    std::string badSectionCount = program;
    // The field is little-endian, so FF 7F reads as 0x7FFF, a count of 32767 sections.
    badSectionCount[0x3C] = '\xFF'; // e_shnum far beyond the file
    badSectionCount[0x3D] = '\x7F';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not an ELF file at all"},
        {"header only", program.substr(0, 64)},
        {"cut before the section table", program.substr(0, program.size() / 2)},
        {"section count beyond the file", badSectionCount},
    };
    // The process id keeps test programs running at the same time from overwriting each other's
    // file.
    const fs::path path = fs::temp_directory_path() / ("arv_elf_" + std::to_string(::getpid()));
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        // The temporary stream closes at the end of this statement, so Open sees all the bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        OS::ElfFile elf;
        EXPECT_FALSE(elf.Open(path.string()));
        EXPECT_TRUE(elf.BuildId().empty());
        EXPECT_FALSE(elf.Section(".comment", 1024 * 1024).has_value());
    }
    fs::remove(path);
    EXPECT_FALSE(OS::ElfFile().Open("/no/such/file"));
}

TEST(Processor, IdentifiesItselfAndCountsCycles)
{
    ASSERT_TRUE(OS::HasCpuid());
    const OS::CpuidRegisters leaf0 = OS::Cpuid(0);
    EXPECT_GE(leaf0[0], 1u) << "highest basic leaf";
    const std::uint64_t before = OS::ReadSerialisedTimeStampCounter();
    const std::uint64_t after = OS::ReadTimeStampCounter();
    EXPECT_GT(after, before);
}
