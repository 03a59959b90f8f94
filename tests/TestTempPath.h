#pragma once
// A scratch path in the temporary folder owned by this test process alone.
// CTest runs every test case as its own process, in parallel: a fixed name
// would let one case delete or overwrite another's files mid-run.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ArvTest
{
    // The path is removed, with everything under it, when the process exits.
    inline std::filesystem::path TempPath(std::string_view aName)
    {
        struct Scratch
        {
            std::vector<std::filesystem::path> mPaths;
            ~Scratch()
            {
                for (const std::filesystem::path& path : mPaths)
                {
                    std::error_code ignored;
                    std::filesystem::remove_all(path, ignored);
                }
            }
        };
        static Scratch scratch;
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + std::string(aName));
        if (std::find(scratch.mPaths.begin(), scratch.mPaths.end(), path) == scratch.mPaths.end())
            scratch.mPaths.push_back(path);
        return path;
    }
}
