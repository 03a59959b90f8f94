/*
 * Turns the text of ".material" files into shading facts and back, and loads a content folder as a
 * rooted package of materials and material instances. Text passes through one statement splitter,
 * which checks the header and hands numbered word lists to the material reader here and to the
 * instance reader. Loading a package makes its materials first and only queues its instances, then
 * makes the instances in repeated passes as their parents turn up. Looking up a parent can load
 * another package from inside those passes, so a shared list of the packages being loaded keeps
 * the recursion from going round in circles.
 */
#include "platform/engine/UnMaterialFile.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMaterialInstanceFile.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <sstream>

namespace
{
    // appMaterialStatements compares the first statement with this word and Version, and
    // appWriteMaterialText writes the same pair. The error text there and the Header constant of
    // the instance writer spell the pair out again, so all of them have to change together.
    constexpr const char* Magic = "ARVMaterial";
    constexpr int Version = 1;
    constexpr const char* Extension = ".material";
    // A material file is a few lines; anything larger is not one.
    constexpr std::size_t MaxFileBytes = 64 * 1024;
    // The renderer binds at most this many textures to one material.
    constexpr std::size_t MaxTextures = 16;
    // A package is a folder of a designer's materials, not a texture dump.
    constexpr std::size_t MaxMaterialsPerPackage = 4096;

    // The position of a name is the value of its enumerator: the reader casts the index to
    // EBlendMode and the writer indexes with the enumerator. BLEND_Translucent is at index 2 and
    // has the value 2. A new blend mode needs its name at the same place here as in the enum;
    // LightingNames follows the same rule.
    constexpr std::array<const char*, 5> BlendNames{"BLEND_Opaque", "BLEND_Masked", "BLEND_Translucent", "BLEND_Additive",
                                                    "BLEND_Modulate"};
    constexpr std::array<const char*, 3> LightingNames{"MLM_Phong", "MLM_NonDirectional", "MLM_Unlit"};

    template <std::size_t Count>
    int IndexOf(const std::array<const char*, Count>& aNames, const std::string& aWord)
    {
        for (std::size_t i = 0; i < Count; ++i)
            if (aWord == aNames[i])
                return static_cast<int>(i);
        return -1;
    }

    // Takes a lowercase "0x" and at least one digit, and the number must run to the end of the
    // word. The prefix is stepped over by hand because from_chars does not accept one in base 16.
    // "0x200" gives 512, while "0x", "0x2g" and a value over 32 bits are refused with aFlags left
    // as it was.
    bool ParseFlags(const std::string& aWord, std::uint32_t& aFlags)
    {
        if (aWord.size() < 3 || aWord.compare(0, 2, "0x") != 0)
            return false;
        const char* end = aWord.data() + aWord.size();
        const auto result = std::from_chars(aWord.data() + 2, end, aFlags, 16);
        return result.ec == std::errc() && result.ptr == end;
    }

}

std::vector<std::string> appMaterialLineWords(const std::string& aLine)
{
    std::istringstream in(aLine);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Walks the path from dot to dot and stops at the first element that ElementProblem objects to.
// "Pkg.Group.Name" has three elements, so it passes a minimum of 2, while "Pkg" passes only a
// minimum of 1. For the last element dot is npos, and substr cuts the overlong count at the end of
// the string.
bool appIsMaterialObjectPath(const std::string& aPath, int aMinElements)
{
    std::size_t start = 0;
    for (int elements = 1;; ++elements)
    {
        const std::size_t dot = aPath.find('.', start);
        if (FObjectPath::ElementProblem(appFromUTF8(aPath.substr(start, dot - start))) != nullptr)
            return false;
        if (dot == std::string::npos)
            return elements >= aMinElements;
        start = dot + 1;
    }
}

// Appends to aOut without clearing it, so callers pass an empty list. Each entry has at least one
// word, which is why the readers may look at words[0] untested. A ';' opens a comment only as the
// first character of a line's first word; later in a line it is part of a value.
bool appMaterialStatements(const std::string& aText, FMaterialStatements& aOut, std::string& aError)
{
    std::istringstream in(aText);
    std::string line;
    int number = 0;
    bool headed = false;
    while (std::getline(in, line))
    {
        // Counted before blank lines and comments are dropped, so that the numbers in error
        // messages match what a text editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words = appMaterialLineWords(line);
        if (words.empty() || words[0][0] == ';')
            continue;
        if (!headed)
        {
            // The version is compared as text, so "01" is not version 1. Leaving the loop here
            // keeps number at the offending line for the message below.
            if (words.size() != 2 || words[0] != Magic || words[1] != std::to_string(Version))
                break;
            headed = true;
            continue;
        }
        aOut.emplace_back(number, std::move(words));
    }
    if (!headed)
        aError = "line " + std::to_string(number) + ": not a material file (the first statement must be \"ARVMaterial 1\")";
    return headed;
}

// Collects into locals and assigns to aShading only after the last statement has passed, which is
// what leaves the caller's value untouched on failure. Statements may come in any order, and one
// that is absent gives the default set here, not whatever aShading held before.
bool appReadMaterialText(const std::string& aText, FMaterialShading& aShading, std::string& aError)
{
    FMaterialStatements statements;
    if (!appMaterialStatements(aText, statements, aError))
        return false;
    int number = 0;
    std::map<std::string, int> seen;
    EBlendMode blend = BLEND_Opaque;
    EMaterialLightingModel lighting = MLM_Phong;
    bool twoSided = false;
    std::uint32_t flags = 0;
    std::vector<FString> textures;
    const auto fail = [&](const std::string& aWhy) {
        aError = "line " + std::to_string(number) + ": " + aWhy;
        return false;
    };
    for (const auto& [line, words] : statements)
    {
        number = line;
        const std::string& keyword = words[0];
        if (words.size() != 2)
            return fail(keyword + " takes one value");
        // Texture is exempt because a material lists one per line; for any other keyword the
        // second occurrence raises the count to 2 and is refused.
        if (keyword != "Texture" && ++seen[keyword] > 1)
            return fail(keyword + " given twice");
        const std::string& value = words[1];
        if (keyword == "BlendMode")
        {
            const int index = IndexOf(BlendNames, value);
            if (index < 0)
                return fail("unknown blend mode " + value);
            blend = static_cast<EBlendMode>(index);
        }
        else if (keyword == "LightingModel")
        {
            const int index = IndexOf(LightingNames, value);
            if (index < 0)
                return fail("unknown lighting model " + value);
            lighting = static_cast<EMaterialLightingModel>(index);
        }
        else if (keyword == "TwoSided")
        {
            if (value != "0" && value != "1")
                return fail("TwoSided is 0 or 1");
            twoSided = value == "1";
        }
        else if (keyword == "Flags")
        {
            if (!ParseFlags(value, flags))
                return fail("Flags is a hexadecimal word (0x...)");
        }
        else if (keyword == "Texture")
        {
            // Tested before the append, so the sixteenth texture is accepted and the seventeenth
            // fails.
            if (textures.size() == MaxTextures)
                return fail("more than " + std::to_string(MaxTextures) + " textures");
            if (!appIsMaterialObjectPath(value, 1))
                return fail("bad texture path " + value);
            textures.push_back(appFromUTF8(value));
        }
        else if (keyword == "Parent")
            return fail("Parent belongs to an instance file, not a material's");
        else
            return fail("unknown statement " + keyword);
    }
    aShading.BlendMode = blend;
    aShading.LightingModel = lighting;
    aShading.TwoSided = twoSided;
    aShading.MaterialFlags = flags;
    aShading.TextureNames = std::move(textures);
    return true;
}

// Writes every single-value statement even when it holds the default, and the textures in list
// order, since that order is part of what FMaterialShading compares. The lookups use at(), so an
// enumerator beyond the name tables throws instead of writing a wrong word.
std::string appWriteMaterialText(const FMaterialShading& aMaterial)
{
    std::ostringstream out;
    out << Magic << ' ' << Version << '\n';
    out << "BlendMode " << BlendNames.at(aMaterial.BlendMode) << '\n';
    out << "LightingModel " << LightingNames.at(aMaterial.LightingModel) << '\n';
    out << "TwoSided " << (aMaterial.TwoSided ? 1 : 0) << '\n';
    out << "Flags 0x" << std::hex << aMaterial.MaterialFlags << std::dec << '\n';
    for (const FString& texture : aMaterial.TextureNames)
        out << "Texture " << appToUTF8(texture) << '\n';
    return out.str();
}

namespace
{
    // An instance file read, waiting for its parent.
    struct FPendingInstance
    {
        UObject* Outer = nullptr;
        FString Name;
        FMaterialInstanceRecord Record;
        std::filesystem::path File;
    };

    // Packages being loaded: a parent in one of them is looked up, never
    // loaded again (two packages may name each other's instances).
    std::vector<FString>& Loading()
    {
        static std::vector<FString> loading;
        return loading;
    }

    // The object at aPath ("Package.Group.Name"), its package loaded when
    // needed; null when there is none.
    UObject* FindMaterialObject(const FString& aPath)
    {
        // Splits the path first, because the first element names a package, which may need
        // loading, and the others are looked up one level at a time. For "Pkg.Group.Name" the
        // package is found, then Group inside it, then Name inside Group; a level that is not
        // found ends the walk with null.
        std::vector<FString> elements;
        for (std::size_t start = 0;;)
        {
            const std::size_t dot = aPath.find(L'.', start);
            elements.push_back(aPath.substr(start, dot - start));
            if (dot == FString::npos)
                break;
            start = dot + 1;
        }
        // This result counts only while the package is on the loading list: it then holds what has
        // been made so far. Otherwise the load below replaces it, and a failed load makes it null.
        UObject* outer = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(elements.front()));
        const std::vector<FString>& loading = Loading();
        if (std::find(loading.begin(), loading.end(), elements.front()) == loading.end())
        {
            std::string ignored;
            outer = appLoadMaterialPackage(elements.front(), ignored);
        }
        for (std::size_t index = 1; index < elements.size() && outer != nullptr; ++index)
            outer = UObject::StaticFindObject(UObject::StaticClass(), outer, FName(elements[index]));
        return outer;
    }

    // aText read as an instance file into aPending; false (logged) when it
    // does not read.
    bool ReadInstance(const std::filesystem::path& aFile, const std::string& aText, UObject* aOuter,
                      std::vector<FPendingInstance>& aPending)
    {
        // The object takes its name from the file name without the extension; nothing inside the
        // text names it. The outer is kept with the record because instances of the package and of
        // its groups wait in the same list.
        FPendingInstance pending{aOuter, appFromUTF8(aFile.stem().string()), {}, aFile};
        std::string problem;
        if (!appReadMaterialInstanceText(aText, pending.Record, problem))
        {
            debugf("Warning", "Material instance %s skipped: %s", aFile.string().c_str(), problem.c_str());
            return false;
        }
        aPending.push_back(std::move(pending));
        return true;
    }

    // Makes the instances whose parents exist, again while that makes
    // more (an instance of an instance); the rest are logged.
    void MakeInstances(std::vector<FPendingInstance>& aPending)
    {
        // Each pass that reports progress has removed at least one entry, so the loop ends.
        // Suppose A has parent B and B has parent M, a material: the first pass leaves A waiting
        // and makes B, the second makes A. Two instances that name each other as parent are never
        // found, so a pass without progress ends the loop and both are logged.
        for (bool progress = true; progress && !aPending.empty();)
        {
            progress = false;
            for (auto pending = aPending.begin(); pending != aPending.end();)
            {
                // This may load another package, and so run MakeInstances again inside this call.
                // The nested load has its own pending list, so the iterator here stays valid.
                UObject* parent = pending->Record.ParentPath.empty() ? nullptr : FindMaterialObject(pending->Record.ParentPath);
                const bool isMaterial = parent != nullptr && parent->IsA(UMaterial::StaticClass());
                const bool isInstance = parent != nullptr && parent->IsA(UMaterialInstanceConstant::StaticClass());
                // An empty parent path is not a missing parent: such an instance is made at once
                // and left without one. Only a path that leads to nothing, or to another kind of
                // object, waits for the next pass.
                if (!pending->Record.ParentPath.empty() && !isMaterial && !isInstance)
                {
                    ++pending;
                    continue;
                }
                // An object that already has this name in the outer is kept as it is, and the
                // entry is dropped without a warning.
                if (UObject::StaticFindObject(UObject::StaticClass(), pending->Outer, FName(pending->Name)) == nullptr)
                    if (auto* instance = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                                                     pending->Outer, FName(pending->Name)))
                    {
                        if (isMaterial)
                            instance->SetParent(static_cast<UMaterial*>(parent));
                        else if (isInstance)
                            instance->SetParent(static_cast<UMaterialInstanceConstant*>(parent));
                        for (const FScalarParameterValue& value : pending->Record.Scalars)
                            instance->SetScalarParameterValue(value.ParameterName, value.ParameterValue);
                        for (const FVectorParameterValue& value : pending->Record.Vectors)
                            instance->SetVectorParameterValue(value.ParameterName, value.ParameterValue);
                        instance->AddToRoot();
                    }
                // erase returns the entry after the removed one, so only the waiting branch above
                // advances the iterator itself.
                pending = aPending.erase(pending);
                progress = true;
            }
        }
        for (const FPendingInstance& pending : aPending)
            debugf("Warning", "Material instance %s skipped: its parent %s is not a material or instance",
                   pending.File.string().c_str(), appToUTF8(pending.Record.ParentPath).c_str());
    }

    bool ReadMaterialFile(const std::filesystem::path& aFile, std::string& aText)
    {
        std::string problem;
        if (appReadFileBytes(aFile.string(), MaxFileBytes, aText, problem))
            return true;
        debugf("Warning", "Material %s skipped: %s", aFile.string().c_str(), problem.c_str());
        return false;
    }
}

UObject* appMaterialGroup(UPackage& aPackage, const FString& aGroup)
{
    if (UObject* group = UObject::StaticFindObject(UPackage::StaticClass(), &aPackage, FName(aGroup)))
        return group;
    auto* group = ConstructObject<UPackage>(UPackage::StaticClass(), &aPackage, FName(aGroup));
    // Rooted only when made here; a group that was found is returned with its rooting unchanged.
    if (group != nullptr)
        group->AddToRoot();
    return group;
}

UPackage* appLoadMaterialPackage(const FString& aPackage, std::string& aError)
{
    // The name becomes part of a folder path further down, so it is checked before anything is
    // looked up or opened. ElementProblem returns null for a good name and otherwise the reason,
    // which goes into the message.
    if (const char* problem = FObjectPath::ElementProblem(aPackage))
    {
        aError = "bad package name '" + appToUTF8(aPackage) + "': " + problem;
        return nullptr;
    }
    // Loaded before (and not gone with the object system since): once.
    if (auto* loaded = static_cast<UPackage*>(UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(aPackage)));
        loaded != nullptr && !appPackageMaterials(loaded).empty())
        return loaded;
    const std::filesystem::path folder = FObjectPath::GetContentRoot() / appToUTF8(aPackage);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> groups;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        // Subfolders become groups only if their name could be an element of an object path;
        // others are passed over silently, as are files with another extension.
        if (entry.path().extension() == Extension && files.size() < MaxMaterialsPerPackage)
            files.push_back(entry.path());
        else if (std::error_code kind; entry.is_directory(kind) &&
                 FObjectPath::ElementProblem(appFromUTF8(entry.path().filename().string())) == nullptr)
            groups.push_back(entry.path());
    }
    if (error)
    {
        aError = "package " + appToUTF8(aPackage) + ": " + error.message();
        return nullptr;
    }
    // directory_iterator gives no particular order, so sorting is what makes the load order follow
    // the names and stay the same from run to run.
    std::sort(files.begin(), files.end());
    std::sort(groups.begin(), groups.end());
    UPackage* package = UPackage::FindOrCreate(aPackage);
    if (package == nullptr)
    {
        aError = "package " + appToUTF8(aPackage) + " names another kind of object";
        return nullptr;
    }
    // Has to come before MakeInstances, whose parent lookups consult this list: an instance with a
    // parent in its own package would otherwise start loading that package again. No return lies
    // between here and the matching pop_back.
    Loading().push_back(aPackage);
    std::vector<FPendingInstance> instances;
    for (const std::filesystem::path& file : files)
    {
        const FString name = appFromUTF8(file.stem().string());
        std::filesystem::path resolved;
        std::string problem, text;
        if (!FObjectPath::Resolve(aPackage + L"." + name, Extension, resolved, problem))
        {
            debugf("Warning", "Material %s skipped: %s", file.string().c_str(), problem.c_str());
            continue;
        }
        if (!ReadMaterialFile(resolved, text))
            continue;
        // Materials and instances share the extension, so the text decides. Instances are only
        // queued here, as a parent may be in a file or folder not yet read.
        if (appIsMaterialInstanceText(text))
        {
            ReadInstance(resolved, text, package, instances);
            continue;
        }
        if (UObject::StaticFindObject(UObject::StaticClass(), package, FName(name)) != nullptr)
            continue;
        FMaterialShading read;
        if (!appReadMaterialText(text, read, problem))
        {
            debugf("Warning", "Material %s skipped: %s", file.string().c_str(), problem.c_str());
            continue;
        }
        auto* material = ConstructObject<UMaterial>(UMaterial::StaticClass(), package, FName(name));
        if (material == nullptr)
            continue;
        // Assigns just the shading base of the material, leaving its UObject part and its
        // Expressions alone.
        static_cast<FMaterialShading&>(*material) = std::move(read);
        material->AddToRoot();
    }
    // A group's folder holds the instances the editor made in that group.
    for (const std::filesystem::path& groupFolder : groups)
    {
        std::vector<std::filesystem::path> groupFiles;
        for (const auto& entry : std::filesystem::directory_iterator(groupFolder, error))
            if (entry.path().extension() == Extension && groupFiles.size() < MaxMaterialsPerPackage)
                groupFiles.push_back(entry.path());
        std::sort(groupFiles.begin(), groupFiles.end());
        UObject* group = nullptr;
        for (const std::filesystem::path& file : groupFiles)
        {
            std::string text;
            if (!ReadMaterialFile(file, text))
                continue;
            if (!appIsMaterialInstanceText(text))
            {
                debugf("Warning", "Material %s skipped: a group's folder holds instances only", file.string().c_str());
                continue;
            }
            // The group is made on the first instance text found, so a folder without any leaves
            // no empty group object behind.
            if (group == nullptr)
                group = appMaterialGroup(*package, appFromUTF8(groupFolder.filename().string()));
            if (group != nullptr)
                ReadInstance(file, text, group, instances);
        }
    }
    // Runs after both folder loops, when the package's own materials exist and the instances of
    // all its groups are queued; an instance can thus have a parent in another group whatever the
    // folder order.
    MakeInstances(instances);
    // Loads nest, and each nested one removes its own name before returning, so the last name is
    // this package's.
    Loading().pop_back();
    return package;
}

std::vector<UMaterial*> appPackageMaterials(const UPackage* aPackage)
{
    std::vector<UMaterial*> materials;
    // Goes through the existing UMaterial objects and keeps those directly inside aPackage; a
    // material whose outer is a group of the package is not included.
    for (TObjectIterator<UMaterial> it; it; ++it)
        if (it->GetOuter() == aPackage)
            materials.push_back(*it);
    return materials;
}
