/*
 * Takes a body asset's names from the dotted path it was read from, splits such names, and loads
 * content folders of body files. LoadBodyAssetPackages hands the folders under BodyAssetsRoot to
 * LoadBodyPackage, which builds an object path for each body file and loads it by that path.
 * Nothing loaded is listed here: LoadedBodySets and LoadedBodyComponents walk the engine's objects
 * afresh on each call.
 */
#include "editor/bodies/BodyAssets.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnObjectPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
    const FString& SourcePathOf(const UObject& aObject)
    {
        // The function returns a reference, so the empty answer for other classes needs a string
        // that outlives the call. Callers read empty as "no source path" and fall back to the
        // engine's names.
        static const FString none;
        if (const auto* set = dynamic_cast<const UBodySet*>(&aObject))
            return set->SourcePath;
        if (const auto* component = dynamic_cast<const UBodyComponent*>(&aObject))
            return component->SourcePath;
        return none;
    }

    template <class T>
    std::vector<T*> Loaded()
    {
        std::vector<T*> objects;
        // Objects flagged unreachable are already condemned by garbage collection and must not be
        // handed out, though the iterator can still meet them.
        for (TObjectIterator<T> it; it; ++it)
            if (!it->HasAnyFlags(RF_Unreachable))
                objects.push_back(*it);
        return objects;
    }
}

FString BodyAssetName(const UObject& aObject)
{
    const FString& path = SourcePathOf(aObject);
    if (path.empty())
        return aObject.GetName();
    // "Characters.HumanFemale.Body" gives "Body"; a path without a dot is returned whole.
    const std::size_t dot = path.rfind(L'.');
    return dot == FString::npos ? path : path.substr(dot + 1);
}

FString BodyAssetExchangeName(const UObject& aObject)
{
    const FString& path = SourcePathOf(aObject);
    return path.empty() ? aObject.GetPathName() : path;
}

bool SplitBodyAssetName(const FString& aName, FString& aPackage, FString& aOwnName, std::string& aProblem)
{
    std::vector<FString> parts;
    std::size_t start = 0;
    // Stops once there is one part more than MaxElements, which is enough to report too many.
    // "A..B" gives "A" and "B", since the empty stretch between the dots fails the end > start
    // test. With a dot at the end, start equals the size and the last round adds nothing.
    while (start <= aName.size() && parts.size() <= FObjectPath::MaxElements)
    {
        const std::size_t dot = aName.find(L'.', start);
        const std::size_t end = dot == FString::npos ? aName.size() : dot;
        if (end > start)
            parts.push_back(aName.substr(start, end - start));
        if (dot == FString::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() < 2)
    {
        aProblem = "not a package and a name";
        return false;
    }
    if (parts.size() > FObjectPath::MaxElements)
    {
        aProblem = "too many elements";
        return false;
    }
    aPackage.clear();
    // Joins all parts but the last, so "Characters.HumanFemale.Body" gives the package
    // "Characters.HumanFemale" and the name "Body". Only package elements are checked. After a
    // false return aPackage may hold the elements joined so far, so use the outputs only on true.
    for (std::size_t index = 0; index + 1 < parts.size(); ++index)
    {
        if (const char* problem = FObjectPath::ElementProblem(parts[index]))
        {
            aProblem = problem;
            return false;
        }
        aPackage += (index == 0 ? L"" : L".") + parts[index];
    }
    aOwnName = parts.back();
    return true;
}

bool LoadBodyPackage(const FString& aPackage)
{
    std::filesystem::path folder;
    std::string error;
    if (!FObjectPath::Resolve(aPackage, "", folder, error))
    {
        debugf("Editor", "Body package: %s", error.c_str());
        return false;
    }
    std::error_code code;
    // A package whose folder does not exist is an ordinary answer and is not logged, unlike a name
    // that cannot be resolved.
    if (!std::filesystem::is_directory(folder, code))
        return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
        files.push_back(entry.path());
    // Directory order is not specified, so sorting keeps the load order the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
    {
        const std::string extension = file.extension().string();
        if (extension != ".bodyset" && extension != ".bodycomponent")
            continue;
        // In the package "Characters.HumanFemale", the file Body.bodyset becomes
        // "Characters.HumanFemale.Body". A file that fails to load is logged and the loop goes on,
        // so the result stays true.
        const FString path = aPackage + L"." + file.stem().wstring();
        std::wstring loadError;
        const bool loaded = extension == ".bodyset" ? appLoadBodySet(path, loadError) != nullptr
                                                    : appLoadBodyComponent(path, loadError) != nullptr;
        if (!loaded)
            debugf("Editor", "Body package: %s", appToUTF8(loadError).c_str());
    }
    return true;
}

void LoadBodyAssetPackages()
{
    // A fixed folder of the content, not a path from outside.
    const std::filesystem::path root = FObjectPath::GetContentRoot() / appToUTF8(BodyAssetsRoot);
    std::error_code code;
    std::vector<FString> packages;
    // Only direct subfolders count, and those whose names could not stand in an object path are
    // passed over. If the root cannot be opened, the iterator starts at its end and nothing is
    // loaded.
    for (const auto& entry : std::filesystem::directory_iterator(root, code))
        if (entry.is_directory(code) && FObjectPath::ElementProblem(entry.path().filename().wstring()) == nullptr)
            packages.push_back(FString(BodyAssetsRoot) + L"." + entry.path().filename().wstring());
    std::sort(packages.begin(), packages.end());
    for (const FString& package : packages)
        LoadBodyPackage(package);
}

std::vector<UBodySet*> LoadedBodySets()
{
    return Loaded<UBodySet>();
}

std::vector<UBodyComponent*> LoadedBodyComponents()
{
    return Loaded<UBodyComponent>();
}
