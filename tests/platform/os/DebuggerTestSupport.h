// Shared by the crash tests that open a written minidump in lldb: finding the
// debugger and running it with its output collected.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace DebuggerTest
{
    // lldb from PATH; empty when it is not installed.
    inline std::string FindLldb()
    {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path != nullptr ? path : "");
        std::string folder;
        while (std::getline(folders, folder, ':'))
        {
            const std::filesystem::path candidate = std::filesystem::path(folder) / "lldb";
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
        return {};
    }

    // The command's standard output, whole.
    inline std::string RunCommand(const std::string& aCommand)
    {
        std::string output;
        if (std::FILE* pipe = popen(aCommand.c_str(), "r"))
        {
            char buffer[4096];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, got);
            pclose(pipe);
        }
        return output;
    }
}
