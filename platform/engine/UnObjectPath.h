// The object-path resolver: the one place where an object path
// ("Package.Group.Name", any number of groups) becomes a file under the
// content folder: "<content>/Package/Group/Name<extension>".
//
// Paths come from map files, body sets, configuration and the server, so
// each element is checked like every outside name before it touches the
// file system: not empty, at most MaxElementLength characters, no
// separators, no "..", no control characters, no drive or other special
// characters; at most MaxElements elements. The file's real path, after
// every symbolic link, must lie in the content folder too: a link out of it
// is refused by name. The content folder is the
// engine's base folder (appBaseDir) unless a test sets another. Any thread.
#pragma once

#include "platform/engine/Core.h"

#include <filesystem>
#include <string>

struct FObjectPath
{
    // An element longer than any asset name of the content, so a file name
    // plus extension stays within every file system's name limit.
    static constexpr std::size_t MaxElementLength = 64;
    // Package, a few nested groups and the name.
    static constexpr std::size_t MaxElements = 8;

    // The file of aPath with aExtension (".glb", ".png", ".umap"); false with
    // aError ("bad object path 'x': ...") when the path is not acceptable.
    static bool Resolve(const FString& aPath, const char* aExtension, std::filesystem::path& aOutFile,
                        std::string& aError);
    // The same for a path whose elements are split by aSeparator (map
    // names: "Maps/Sample" with '/').
    static bool ResolveSplit(const FString& aPath, wchar_t aSeparator, const char* aExtension,
                             std::filesystem::path& aOutFile, std::string& aError);
    // Why aElement cannot be one element of a path, or null when it can:
    // letters, digits, '_' and '-' only, 1 ... MaxElementLength of them.
    static const char* ElementProblem(const FString& aElement);
    // The folder the files are under.
    static std::filesystem::path GetContentRoot();
    // Tests point it elsewhere; an empty path restores the default.
    static void SetContentRoot(const std::filesystem::path& aRoot);
    // The object path of a file under the content root ("Maps/Sample.umap"
    // gives "Maps.Sample"); empty when it is not under the root.
    static FString FromFile(const std::filesystem::path& aFile);
};
