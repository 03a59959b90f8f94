/*
 * Turns a dotted script path into a sequence template: the resolver maps the path to a file, the
 * file's text is parsed and spawned into a rooted level, and the sequence is then found by name
 * inside that level. Outcomes, failures included, go into one table keyed by file path, so a later
 * look-up of the same file normally skips the disk. An entry pairs a raw level pointer with its
 * object index, and the pair is checked before the level is used again.
 */
#include "platform/engine/UnSequencePackage.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSequence.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
    constexpr const char* PackageExtension = ".useq";
    // Far more than content has: names the server sends cannot grow the
    // table of packages looked for without bound.
    constexpr std::size_t MaxPackages = 256;

    // A null Level with an empty Error stands for a missing file; text in Error is the reason for
    // a refusal.
    struct FPackage
    {
        ULevel* Level = nullptr; // null: missing or refused
        std::int32_t Index = -1;  // the level's object index, to see it is still the one
        std::string Error;
    };

    // By the package's path as the resolver spells its file.
    std::map<std::string, FPackage>& Packages()
    {
        static std::map<std::string, FPackage> packages;
        return packages;
    }

    FPackage LoadPackage(const FString& aPackagePath, const std::filesystem::path& aFile)
    {
        FPackage package;
        std::error_code error;
        // An absent file leaves Error empty, so the look-up logs no warning and its caller gets an
        // empty reason.
        if (!std::filesystem::exists(aFile, error))
            return package;
        const std::string fileName = appToUTF8(aPackagePath) + PackageExtension;
        std::string text;
        FMapData data;
        if (!appReadFileBytes(aFile.string(), FMapLimits::MaxFileBytes, text, package.Error) ||
            !ParseMapText(text, fileName, data, package.Error))
            return package;
        if (!data.Actors.empty() || !data.StreamingLevels.empty())
        {
            const std::size_t line = !data.Actors.empty() ? data.Actors.front().Line : data.StreamingLevels.front().Line;
            package.Error = fileName + ":" + std::to_string(line) + ": a level-script package holds scripts only";
            return package;
        }
        // A level of its own, outside every world, named after the package.
        FString name = aPackagePath;
        // "Scripts.Abilities" gives the level name "Package_Scripts_Abilities".
        std::replace(name.begin(), name.end(), L'.', L'_');
        auto* level = ConstructObject<ULevel>(ULevel::StaticClass(), nullptr, FName(L"Package_" + name));
        if (level == nullptr)
        {
            package.Error = fileName + ": its level could not be made";
            return package;
        }
        // The table holds a plain pointer that the collector does not see, so the root is what
        // keeps the level alive.
        level->AddToRoot();
        if (!SpawnMapSequences(*level, data, fileName, package.Error))
        {
            level->RemoveFromRoot();
            return package;
        }
        package.Level = level;
        package.Index = level->GetIndex();
        return package;
    }
}

USequence* appLoadSequence(const FString& aPath, std::string* aError)
{
    const std::size_t dot = aPath.rfind(L'.');
    const FString packagePath = dot == FString::npos ? FString() : aPath.substr(0, dot);
    const FString sequenceName = dot == FString::npos ? aPath : aPath.substr(dot + 1);
    std::filesystem::path file;
    std::string problem;
    // The first call only vets the whole path, sequence name included. The second must come last,
    // because it leaves the package's own file in file.
    if (!FObjectPath::Resolve(packagePath + L"." + sequenceName, PackageExtension, file, problem) ||
        !FObjectPath::Resolve(packagePath, PackageExtension, file, problem))
    {
        // Not a path a package can have: a level's script name, perhaps.
        if (aError != nullptr)
            aError->clear();
        return nullptr;
    }
    const std::string key = file.string();
    // The check below compares pointers without dereferencing the stored one, which may belong to
    // a destroyed level. An entry without a level is not checked again and stays until the reset.
    auto found = Packages().find(key);
    // A package whose level the engine has since destroyed is read again.
    if (found != Packages().end() && found->second.Level != nullptr &&
        UObject::GetObjectAt(found->second.Index) != found->second.Level)
    {
        Packages().erase(found);
        found = Packages().end();
    }
    FPackage looked;
    if (found == Packages().end())
    {
        looked = LoadPackage(packagePath, file);
        if (!looked.Error.empty())
            debugf("Warning", "Level-script package refused: %s", looked.Error.c_str());
        // Once the table holds 256 entries a failed look-up is no longer stored, so it is repeated
        // on each call. A loaded level is added even then, since its entry is how later calls find
        // it.
        if (looked.Level != nullptr || Packages().size() < MaxPackages)
            found = Packages().emplace(key, looked).first;
    }
    const FPackage& package = found != Packages().end() ? found->second : looked;
    if (package.Level == nullptr)
    {
        if (aError != nullptr)
            *aError = package.Error;
        return nullptr;
    }
    auto* sequence = static_cast<USequence*>(
        UObject::StaticFindObject(USequence::StaticClass(), package.Level, FName(sequenceName)));
    // The package's own Main_Sequence is no script to play.
    if (sequence != nullptr && sequence->ParentSequence == nullptr)
        sequence = nullptr;
    if (sequence == nullptr && aError != nullptr)
        *aError = appToUTF8(packagePath) + PackageExtension + " holds no script " + appToUTF8(sequenceName);
    else if (aError != nullptr)
        aError->clear();
    return sequence;
}

void appResetSequencePackages()
{
    // An entry whose level is already gone is only dropped. For a live one the game sequence is
    // released as well, because it has a root of its own besides the level's.
    for (auto& [key, package] : Packages())
        if (package.Level != nullptr && UObject::GetObjectAt(package.Index) == package.Level)
        {
            ReleaseGameSequence(package.Level);
            package.Level->RemoveFromRoot();
        }
    Packages().clear();
}
