// BWResource: the server platform's resource manager, the one door through
// which platform data files (entity definitions, their alias file) are read.
//
// A resource manager serves the files under one root folder. Resource paths
// are relative, use "/" (a "\" is read as "/"), and must stay under the root:
// an absolute path, one whose ".." leaves the root, one with a NUL or other
// control character, or one that a symbolic link carries outside the root is
// refused with a warning, as is a missing file. Files are read whole, up to
// MaxFileSize.
//
// The process-wide manager is set up once by init from the command-line
// form "--res <folder>" (the start-up passes [Editor.EditorEngine]
// BWResDirectory); later calls are refused and the first root stays. Tests
// and tools make managers of their own. Reads allocate and touch the file
// system only; any thread may read, init belongs to start-up.
#pragma once

#include "platform/server/DataSection.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class BWResource
{
public:
    // Largest file served, 16 MiB: platform data files are a few hundred
    // kilobytes at most; anything bigger is not one of them.
    static constexpr std::uintmax_t MaxFileSize = 16u * 1024u * 1024u;

    // A manager over aRoot, which must be an existing folder (else valid()
    // is false and every read is refused).
    explicit BWResource(const std::filesystem::path& aRoot);

    // Sets up the process-wide manager from "--res <folder>" among aArguments.
    // False, with the reason logged, when the switch or its folder is
    // missing, the folder does not exist, or a manager is set up already.
    static bool init(int aArgumentCount, const char* const aArguments[]);
    // The process-wide manager, or null before init succeeded.
    static const BWResource* instance();

    bool valid() const { return !mRoot.empty(); }
    const std::filesystem::path& root() const { return mRoot; }

    // The file a resource path names, when the path is acceptable (see
    // above); the file need not exist.
    std::optional<std::filesystem::path> resolve(std::string_view aResourcePath) const;
    // Makes the folder a resource path names, with the folders above it;
    // false with the reason when the path is refused or a folder cannot be
    // made.
    bool makeFolders(std::string_view aResourcePath, std::string& aError) const;
    // The resource path ("a/b/c") of a file under the root; nothing for a
    // path outside it.
    std::optional<std::string> dissolve(const std::filesystem::path& aFile) const;
    // The whole file; nothing when the path is refused, the file is missing
    // or unreadable, or larger than MaxFileSize, with the reason in aError.
    std::optional<std::string> readFile(std::string_view aResourcePath, std::string& aError) const;
    // The file parsed as XML, its root element as the section; null when it
    // cannot be read or parsed, with the reason in aError.
    DataSectionPtr openSection(std::string_view aResourcePath, std::string& aError) const;
    // As above, the reason logged as a warning.
    DataSectionPtr openSection(std::string_view aResourcePath) const;

private:
    std::filesystem::path mRoot;
};
