// The package-file cache: the files under the editor's map folder
// ([Editor.EditorEngine] MapPath of the editor ini, "Maps" by default,
// relative to the content folder), found by package name. A package name
// is a file's name without its extension ("Sample"), or its path under the
// content folder with or without the extension ("Maps/Sample",
// "Maps/Sample.umap"); names compare without regard to case. Where two
// files share a base name, the first by path serves and a warning names
// both. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <filesystem>
#include <map>
#include <vector>

class FPackageFileCache
{
public:
    // Past this the scan stops (logged): far more files than a world of
    // ten thousand chunk maps with their thumbnails.
    static constexpr std::size_t MaxFiles = 65536;

    // Forgets what it held and scans aFolder (under aContentRoot) again.
    void CachePaths(const std::filesystem::path& aContentRoot, const FString& aFolder);
    // Adds one file (a map the editor has just written).
    void CachePackage(const std::filesystem::path& aFile);

    bool FindPackageFile(const FString& aName, std::filesystem::path& aFile) const;
    // The map name of a file under the content folder ("Maps/Sample"), empty
    // when it is not there.
    FString MapNameOf(const std::filesystem::path& aFile) const;
    const std::filesystem::path& GetContentRoot() const { return mContentRoot; }
    std::size_t Num() const { return mFiles.size(); }

private:
    static FString Key(const FString& aName);
    bool IsWithinContent(const std::filesystem::path& aPath) const;

    std::filesystem::path mContentRoot;
    std::vector<std::filesystem::path> mFiles;
    // Upper-cased names (base name, content path, content path with
    // extension) -> index into mFiles.
    std::map<FString, std::size_t> mByName;
};
