#include "common/DRXFileSystem.h"
#include "common/DRXScopeGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool exists(const std::wstring& aPath)
    {
        return std::filesystem::exists(std::filesystem::path(aPath));
    }
}

TEST(FileSystem, JoinsWithOneSlashAndReadsConfiguredBackslashes)
{
    EXPECT_EQ(DRX::joinPath("Logs", "Launch.log"), "Logs/Launch.log");
    EXPECT_EQ(DRX::joinPath("Logs/", "/Launch.log"), "Logs/Launch.log");
    EXPECT_EQ(DRX::joinPath("/", "etc"), "/etc");
    EXPECT_EQ(DRX::joinPath("", "name"), "name");
    EXPECT_EQ(DRX::joinPath("base", ""), "base");
    EXPECT_EQ(DRX::joinPath(L"Saved", L"Options.xml"), L"Saved/Options.xml");
    EXPECT_EQ(DRX::fromConfiguredPath("..\\Content\\UI\\"), "../Content/UI/");
    EXPECT_EQ(DRX::fromConfiguredPath(L"lib\\ship"), L"lib/ship");
}

TEST(FileSystem, RefusesOutsideNamesThatWouldChangeAPath)
{
    struct Case
    {
        std::string name;
        const char* problem;
    };
    const Case cases[] = {
        {"Ann", nullptr},
        {"Sir Ann-2.save", nullptr},
        {"\xC3\x85sa", nullptr}, // UTF-8 letters are fine
        {"", "is empty"},
        {".", "is \".\""},
        {"..", "contains \"..\""},
        {"a..b", "contains \"..\""},
        {"../etc", "contains a path separator"},
        {"dir/name", "contains a path separator"},
        {"dir\\name", "contains a path separator"},
        {std::string("nul\0byte", 8), "contains a control character"},
        {"tab\there", "contains a control character"},
        {"del\x7F", "contains a control character"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const char* problem = DRX::pathComponentProblem(c.name);
        if (c.problem == nullptr)
            EXPECT_EQ(problem, nullptr);
        else
            EXPECT_STREQ(problem, c.problem);
        EXPECT_EQ(DRX::isSafePathComponent(std::wstring(c.name.begin(), c.name.end())), c.problem == nullptr);
    }
    EXPECT_FALSE(DRX::isSafePathComponent(std::wstring(L"c1\x0085")));
    EXPECT_TRUE(DRX::isSafePathComponent(std::wstring(L"\x00C5sa")));
}

TEST(FileSystem, RemovesInvalidFileNameCharacters)
{
    std::wstring name = L"ann/bob:x";
    DRX::removeInvalidFileNameChars(name);
    EXPECT_EQ(name, L"annbobx");
    std::wstring only = L"<>:\"/\\|?*";
    DRX::removeInvalidFileNameChars(only);
    EXPECT_TRUE(only.empty());
    EXPECT_EQ(DRX::invalidFileNameChars.size(), 9u);
}

TEST(FileSystem, FullPathResolvesParentSteps)
{
    std::wstring full;
    ASSERT_TRUE(DRX::getFullPathLong(L"/dir/../file", full));
    EXPECT_EQ(full, L"/file");
    ASSERT_TRUE(DRX::getFullPathLong(L"\\dir\\sub\\..\\file", full));
    EXPECT_EQ(full, L"/dir/file");
    ASSERT_TRUE(DRX::getFullPathLong(L"a/./b/../c", full));
    const std::wstring cwd = std::filesystem::current_path().wstring();
    EXPECT_EQ(full, DRX::joinPath(cwd, L"a/c"));
    EXPECT_FALSE(DRX::getFullPathLong(L"", full));
}

TEST(FileSystem, TemporaryFilesAndTheirGuards)
{
    const std::wstring kept = DRX::makeTempFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(exists(kept));
    const std::size_t slash = DRX::findLastSeparator(kept);
    ASSERT_NE(slash, std::wstring::npos);
    EXPECT_EQ(kept.substr(slash + 1, 2), L"IT");
    struct stat info{};
    ASSERT_EQ(::stat(std::filesystem::path(kept).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user may read a temporary file";
    const std::wstring second = DRX::makeTempFile();
    EXPECT_NE(second, kept) << "names are unique";
    EXPECT_TRUE(DRX::deleteFile(second).ok());

    std::wstring removed;
    try
    {
        removed = DRX::makeTempFile();
        auto guard = DRX::makeFunctionCallGuard(&DRX::deleteFile, removed);
        auto keep = DRX::makeFunctionCallGuard(&DRX::deleteFile, kept);
        keep.dismiss();
        throw std::runtime_error("leaving the scope");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(exists(removed)) << "the guard ran while the exception left";
    EXPECT_TRUE(exists(kept)) << "a dismissed guard deletes nothing";

    {
        DRX::FileDeleteGuard guard(kept);
    }
    EXPECT_FALSE(exists(kept));
    const std::wstring disarmed = DRX::makeTempFile();
    {
        DRX::FileDeleteGuard guard(disarmed);
        guard.disarm();
    }
    EXPECT_TRUE(exists(disarmed));
    EXPECT_TRUE(DRX::deleteFile(disarmed).ok());
    EXPECT_EQ(DRX::deleteFile(disarmed), DRX::ErrorType::fromSystemError(ENOENT));
    EXPECT_TRUE(DRX::makeTempFileIn(L"/nonexistent-folder-for-test").empty());
}

TEST(FileSystem, AttributesAndSequentialReading)
{
    const std::wstring path = DRX::makeTempFile();
    {
        std::ofstream(std::filesystem::path(path)) << "line";
    }
    std::filesystem::file_status status;
    ASSERT_TRUE(DRX::getFileAttributes(path, status).ok());
    EXPECT_TRUE(std::filesystem::is_regular_file(status));

    const int file = DRX::openFileForSequentialRead(std::filesystem::path(path).string());
    ASSERT_GE(file, 0);
    auto closer = DRX::makeFunctionCallGuard(&::close, file);
    char text[8] = {};
    EXPECT_EQ(::read(file, text, sizeof text), 4);
    EXPECT_STREQ(text, "line");

    DRX::deleteFile(path);
    EXPECT_EQ(DRX::getFileAttributes(path, status), DRX::ErrorType::fromSystemError(ENOENT));
    EXPECT_EQ(DRX::openFileForSequentialRead("/nonexistent-folder-for-test/file"), -1);
    EXPECT_FALSE(DRX::getProgramFileName().empty());
}
