/*
 * Maps package names to files below the content root. CachePaths sets the root that the other
 * methods measure against, so it has to run before CachePackage accepts a file. mFiles only grows
 * between scans, which keeps the indices in mByName valid. Names pass through Key both when stored
 * and when looked up, so the two must keep using the same folding.
 */
#include "platform/editor/UnPackageFileCache.h"

#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cwctype>

FString FPackageFileCache::Key(const FString& aName)
{
    FString key = aName;
    std::replace(key.begin(), key.end(), L'\\', L'/');
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(c));
    return key;
}

void FPackageFileCache::CachePaths(const std::filesystem::path& aContentRoot, const FString& aFolder)
{
    namespace fs = std::filesystem;
    mFiles.clear();
    mByName.clear();
    std::error_code error;
    mContentRoot = fs::absolute(aContentRoot, error).lexically_normal();
    FString folder = aFolder;
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    // Normalising folds ".." away before the test below: under "/game/Content" the folder
    // "../Other" becomes "/game/Other" and is refused. An absolute aFolder replaces the root in
    // this join, so it passes only if it lies inside.
    const fs::path root = (mContentRoot / appToUTF8(folder)).lexically_normal();
    if (!IsWithinContent(root))
    {
        debugf("Warning", "The map folder %s lies outside the content folder; no maps are found", root.string().c_str());
        return;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        if (files.size() >= MaxFiles)
        {
            debugf("Warning", "More than %zu files under %s; the rest are not cached", MaxFiles, root.string().c_str());
            break;
        }
        files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes "the first by path" hold on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        CachePackage(file);
}

bool FPackageFileCache::IsWithinContent(const std::filesystem::path& aPath) const
{
    // "/c/Maps/A" against "/c" gives "Maps/A", while "/d/A" gives "../d/A" and is outside. Whole
    // path elements are compared, so "/c2" is not taken for "/c". The result is empty when no
    // relative path exists, as with a root not yet set.
    const std::filesystem::path relative = aPath.lexically_relative(mContentRoot);
    return !relative.empty() && relative.begin()->string() != "..";
}

void FPackageFileCache::CachePackage(const std::filesystem::path& aFile)
{
    const FString mapName = MapNameOf(aFile);
    if (mapName.empty())
        return;
    const std::size_t index = mFiles.size();
    mFiles.push_back(aFile);
    const FString extension = appFromUTF8(aFile.extension().string());
    const FString base = appFromUTF8(aFile.stem().string());
    // For "Maps/Sample.umap" these are "Sample", "Maps/Sample" and "Maps/Sample.umap".
    for (const FString& name : {base, mapName, mapName + extension})
    {
        // emplace leaves an existing entry alone, so the earlier file keeps the name. The path
        // test keeps the warning quiet when a map is cached again after a save, and for a file
        // directly in the root, whose base and map names are the same.
        const auto [found, added] = mByName.emplace(Key(name), index);
        if (!added && name == base && mFiles[found->second] != aFile)
            debugf("Warning", "Package %s is both %s and %s; the first serves", appToUTF8(base).c_str(),
                   mFiles[found->second].string().c_str(), aFile.string().c_str());
    }
}

bool FPackageFileCache::FindPackageFile(const FString& aName, std::filesystem::path& aFile) const
{
    const auto found = mByName.find(Key(aName));
    if (found == mByName.end())
        return false;
    aFile = mFiles[found->second];
    return true;
}

FString FPackageFileCache::MapNameOf(const std::filesystem::path& aFile) const
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(aFile, error).lexically_normal();
    if (!IsWithinContent(file))
        return {};
    std::filesystem::path relative = file.lexically_relative(mContentRoot);
    // Drops the last extension only: "Maps/A.b.umap" becomes "Maps/A.b".
    relative.replace_extension();
    return appFromUTF8(relative.generic_string());
}
