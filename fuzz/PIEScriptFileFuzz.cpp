// The bytes are a play-in-editor test script, read as the editor reads one.
// Nothing may crash or leak, and a file that is not read keeps no step and
// says why.
#include "editor/pie/PIEScriptDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    const std::string& path()
    {
        static const std::string made =
            (std::filesystem::temp_directory_path() / ("arv-fuzz-pie-" + std::to_string(::getpid()) + ".xml")).string();
        return made;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    std::ofstream(path(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(aData),
                                                                     static_cast<std::streamsize>(aSize));
    PIEScriptDocument document;
    if (!document.read(path()))
    {
        if (!document.mKismets.empty() || document.mProblem.empty())
            fault("an unread script kept steps or gave no reason");
        return 0;
    }
    return 0;
}
