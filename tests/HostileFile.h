#pragma once
// Files that are no files: what a hostile or broken setup puts in place of
// a file the program reads. A reader that blocks on the FIFO or reads the
// device to its end hangs the test (and fails it by its time-out).

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace ArvTest
{
    enum class EHostileFile
    {
        Fifo,     // blocks a plain open until a writer comes
        EndlessDevice, // a link to /dev/zero: never ends
    };
    inline constexpr EHostileFile HostileFiles[] = {EHostileFile::Fifo, EHostileFile::EndlessDevice};

    inline const char* Describe(EHostileFile aKind)
    {
        return aKind == EHostileFile::Fifo ? "a FIFO" : "a link to /dev/zero";
    }

    // Puts aKind at aPath, in place of whatever was there.
    inline bool MakeHostileFile(const std::filesystem::path& aPath, EHostileFile aKind)
    {
        std::error_code ignored;
        std::filesystem::remove_all(aPath, ignored);
        if (aKind == EHostileFile::Fifo)
            return ::mkfifo(aPath.c_str(), 0600) == 0;
        std::error_code error;
        std::filesystem::create_symlink("/dev/zero", aPath, error);
        return !error;
    }
}
