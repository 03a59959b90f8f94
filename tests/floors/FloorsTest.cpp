// The house's floors: each top-level folder stands on a floor, and an
// include runs only from a higher floor to a lower one. The table below is
// the one list of the floors; a new include that runs sideways or up fails
// here with its file and line. The arrows that still run back up are listed
// with the floors, each to be taken out once its code has moved; one that is
// gone must leave the list too.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    struct FFloor
    {
        std::string_view Folder;
        int Floor;
    };

    // Lowest first. platform/ is what the system runs on; tools/ are the
    // programs beside the client (the local servers, the scripted sessions).
    constexpr std::array Floors{
        FFloor{"platform", 0}, FFloor{"schemas", 1},  FFloor{"common", 1},  FFloor{"widgets", 1},
        FFloor{"events", 2},   FFloor{"net", 3},      FFloor{"input", 3},   FFloor{"entities", 4},
        FFloor{"cooked", 5},   FFloor{"commands", 5}, FFloor{"ui", 6},      FFloor{"player", 7},
        FFloor{"world", 8},    FFloor{"gameplay", 9}, FFloor{"editor", 9},  FFloor{"launch", 10},
        FFloor{"tools", 11},
    };

    // Arrows that still run back up, to be moved away.
    const std::set<std::pair<std::string, std::string>> StillBackUp{};

    int FloorOf(std::string_view aFolder)
    {
        for (const FFloor& floor : Floors)
        {
            if (floor.Folder == aFolder)
                return floor.Floor;
        }
        return -1;
    }

    bool IsSource(const std::filesystem::path& aPath)
    {
        static const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".c", ".inl", ".def"};
        return extensions.count(aPath.extension().string()) != 0;
    }

    struct FArrow
    {
        std::string From, To, Where;
    };

    // Every include of a project folder from another, in the sources under aRoot.
    std::vector<FArrow> Arrows(const std::filesystem::path& aRoot)
    {
        static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_]+)/)");
        std::vector<FArrow> arrows;
        for (const FFloor& floor : Floors)
        {
            const std::filesystem::path folder = aRoot / floor.Folder;
            if (!std::filesystem::is_directory(folder))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            {
                if (!entry.is_regular_file() || !IsSource(entry.path()))
                    continue;
                std::ifstream in(entry.path());
                std::string line;
                for (int number = 1; std::getline(in, line); ++number)
                {
                    std::smatch match;
                    if (!std::regex_search(line, match, include))
                        continue;
                    const std::string to = match[1].str();
                    if (to != floor.Folder && FloorOf(to) >= 0)
                        arrows.push_back({std::string(floor.Folder), to,
                                          std::filesystem::relative(entry.path(), aRoot).string() + ":" +
                                              std::to_string(number)});
                }
            }
        }
        return arrows;
    }
}

TEST(Floors, EveryIncludeRunsDownAFloor)
{
    const std::vector<FArrow> arrows = Arrows(ARV_SOURCE_DIR);
    ASSERT_GT(arrows.size(), 100u) << "the sources were not found under " << ARV_SOURCE_DIR;
    std::set<std::pair<std::string, std::string>> seenBack;
    for (const FArrow& arrow : arrows)
    {
        if (FloorOf(arrow.To) < FloorOf(arrow.From))
            continue;
        if (StillBackUp.count({arrow.From, arrow.To}) != 0)
        {
            seenBack.insert({arrow.From, arrow.To});
            continue;
        }
        ADD_FAILURE() << arrow.Where << ": " << arrow.From << "/ (floor " << FloorOf(arrow.From) << ") includes "
                      << arrow.To << "/ (floor " << FloorOf(arrow.To) << ")";
    }
    for (const auto& back : StillBackUp)
        EXPECT_EQ(seenBack.count(back), 1u) << back.first << "/ no longer includes " << back.second
                                             << "/: take it off the list";
}

TEST(Floors, EveryTopFolderWithSourcesHasAFloor)
{
    const std::set<std::string> outside{"bench", "cmake", "content", "fuzz", "tests"};
    for (const auto& entry : std::filesystem::directory_iterator(ARV_SOURCE_DIR))
    {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build") || outside.count(name) != 0)
            continue;
        bool sources = false;
        for (const auto& file : std::filesystem::recursive_directory_iterator(entry.path()))
            sources = sources || (file.is_regular_file() && IsSource(file.path()));
        if (sources)
        {
            EXPECT_GE(FloorOf(name), 0) << name << "/ holds sources and stands on no floor";
        }
    }
}
