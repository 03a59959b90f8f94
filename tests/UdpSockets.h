#pragma once
// The UDP sockets a test process holds open, from the process's descriptors
// and the kernel's socket tables.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace ArvTest
{
    // The UDP sockets this process holds open.
    inline std::size_t UdpSocketCount()
    {
        std::set<std::string> inodes;
        for (const char* table : {"/proc/net/udp", "/proc/net/udp6"})
        {
            std::ifstream lines(table);
            std::string line;
            std::getline(lines, line);
            while (std::getline(lines, line))
            {
                std::istringstream fields(line);
                std::string field;
                for (int column = 0; column < 10 && fields >> field; ++column)
                {
                }
                inodes.insert(field);
            }
        }
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.starts_with("socket:[") &&
                inodes.count(target.substr(8, target.size() - 9)) != 0)
                ++count;
        }
        return count;
    }
}
