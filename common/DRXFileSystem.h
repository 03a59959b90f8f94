// File-system helpers of the common library: joining and reading paths,
// checking names from outside before they become part of a path, temporary
// files, deletion, and a guard that removes a half-written file.
//
// Paths are joined with "/" through joinPath only. Paths read from
// configuration may be written with "\" and go through fromConfiguredPath
// when read. A name from outside (account, server, character, module,
// movie, map) is checked with pathComponentProblem before it is joined.
// Wide paths are UTF-8 on disk. All functions are thread-safe.
#pragma once

#include "common/DRXErrorType.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace DRX
{
    // The nine characters file names may not contain, in this order.
    inline constexpr std::wstring_view invalidFileNameChars = L"<>:\"/\\|?*";
    inline constexpr std::string_view invalidFileNameCharsNarrow = "<>:\"/\\|?*";

    // aBase + "/" + aName with exactly one "/" between them (none when
    // either is empty). Checks nothing: check outside names first.
    std::string joinPath(std::string_view aBase, std::string_view aName);
    std::wstring joinPath(std::wstring_view aBase, std::wstring_view aName);

    // A configured path with every "\" turned into "/".
    std::string fromConfiguredPath(std::string_view aPath);
    std::wstring fromConfiguredPath(std::wstring_view aPath);

    // Why aName cannot be used as one component of a path, or nullptr when
    // it can: it must not be empty, hold "/" or "\", hold "..", or hold a
    // control character.
    const char* pathComponentProblem(std::string_view aName);
    const char* pathComponentProblem(std::wstring_view aName);
    inline bool isSafePathComponent(std::string_view aName) { return pathComponentProblem(aName) == nullptr; }
    inline bool isSafePathComponent(std::wstring_view aName) { return pathComponentProblem(aName) == nullptr; }

    // Removes every invalid file-name character, keeping the rest in order.
    void removeInvalidFileNameChars(std::wstring& aName);

    // The absolute form of aPath ("\" read as "/"), with "." and ".." steps
    // resolved. False when it cannot be formed (empty path, no working folder).
    bool getFullPathLong(const wchar_t* aPath, std::wstring& aOut);

    // The folder for temporary files (TMPDIR, else /tmp).
    std::wstring getTempFolder();
    // Creates a new, empty, uniquely named file "IT..." readable only by the
    // user in aFolder (makeTempFile: in the temporary folder) and returns its
    // path; empty when no file could be created.
    std::wstring makeTempFileIn(const std::wstring& aFolder);
    std::wstring makeTempFile();

    // {0, 0} when the file was deleted, else {256, errno} (ENOENT: missing).
    ErrorType deleteFile(const std::wstring& aPath);

    // Position of the last "/" or "\" in aText, npos when there is none.
    std::size_t findLastSeparator(std::wstring_view aText);

    // The running program's full path; empty when unknown.
    std::wstring getProgramFileName();

    // The file's type and permissions; {256, errno} when it cannot be read.
    ErrorType getFileAttributes(const std::wstring& aPath, std::filesystem::file_status& aStatus);

    // Opens an existing file for reading from start to end; others may go on
    // reading and writing it. Returns the descriptor (the caller closes it),
    // or -1 with errno set.
    int openFileForSequentialRead(const std::string& aPath);

    // Deletes its file when it goes out of scope while armed (a failure is
    // ignored); disarm keeps the file. Made armed.
    class FileDeleteGuard
    {
    public:
        explicit FileDeleteGuard(std::wstring aPath) : mPath(std::move(aPath)) {}
        FileDeleteGuard(const FileDeleteGuard&) = delete;
        FileDeleteGuard& operator=(const FileDeleteGuard&) = delete;
        ~FileDeleteGuard();

        void disarm() { mArmed = false; }
        const std::wstring& path() const { return mPath; }

    private:
        std::wstring mPath;
        bool mArmed = true;
    };
}
