#include "platform/server/BWResource.h"

#include "platform/engine/UnFileRead.h"

#include "platform/server/DebugFilter.h"

#include <memory>
#include <string_view>

namespace
{
    std::unique_ptr<BWResource>& processManager()
    {
        static std::unique_ptr<BWResource> manager;
        return manager;
    }
}

BWResource::BWResource(const std::filesystem::path& aRoot)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(aRoot, error);
    if (error || !std::filesystem::is_directory(root, error))
    {
        MF_WARNING("BWResource: the resource folder '" << aRoot.string() << "' is not an existing folder.");
        return;
    }
    mRoot = root;
}

bool BWResource::init(int aArgumentCount, const char* const aArguments[])
{
    if (processManager())
    {
        MF_WARNING("BWResource::init: already set up on '"
            << processManager()->root().string() << "'; the new root is ignored.");
        return false;
    }
    for (int i = 0; i + 1 < aArgumentCount; ++i)
    {
        if (aArguments[i] == nullptr || std::string_view(aArguments[i]) != "--res" || aArguments[i + 1] == nullptr)
            continue;
        auto manager = std::make_unique<BWResource>(aArguments[i + 1]);
        if (!manager->valid())
            return false;
        MF_INFO("BWResource: resources are read from '" << manager->root().string() << "'.");
        processManager() = std::move(manager);
        return true;
    }
    MF_WARNING("BWResource::init: no \"--res <folder>\" was given.");
    return false;
}

const BWResource* BWResource::instance()
{
    return processManager().get();
}

std::optional<std::filesystem::path> BWResource::resolve(std::string_view aResourcePath) const
{
    if (!valid() || aResourcePath.empty())
        return std::nullopt;
    std::string relative(aResourcePath);
    for (char& character : relative)
    {
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
            return std::nullopt;
        if (character == '\\')
            character = '/';
    }
    const std::filesystem::path requested(relative);
    if (requested.has_root_path())
        return std::nullopt;
    const std::filesystem::path lexical = (mRoot / requested).lexically_normal();
    if (!appPathIsWithin(lexical, mRoot))
        return std::nullopt;
    // Symbolic links are followed as far as the file exists; the result
    // must still lie under the root.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(lexical, error);
    if (error || !appPathIsWithin(real, mRoot))
        return std::nullopt;
    return real;
}

bool BWResource::makeFolders(std::string_view aResourcePath, std::string& aError) const
{
    const std::optional<std::filesystem::path> folder = resolve(aResourcePath);
    if (!folder)
    {
        aError = "the resource path '" + std::string(aResourcePath) + "' is refused";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error || !std::filesystem::is_directory(*folder, error))
    {
        aError = folder->string() + ": " + (error ? error.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

std::optional<std::string> BWResource::dissolve(const std::filesystem::path& aFile) const
{
    if (!valid())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(aFile, error);
    if (error || !appPathIsWithin(real, mRoot) || real == mRoot)
        return std::nullopt;
    return real.lexically_relative(mRoot).generic_string();
}

std::optional<std::string> BWResource::readFile(std::string_view aResourcePath, std::string& aError) const
{
    const std::string name(aResourcePath);
    const std::optional<std::filesystem::path> file = resolve(aResourcePath);
    if (!file)
    {
        aError = "the resource path '" + name + "' is refused: it must be relative and stay under the resource folder";
        return std::nullopt;
    }
    std::string contents;
    std::string reason;
    switch (appReadBoundedFile(file->string(), static_cast<std::size_t>(MaxFileSize), contents, reason))
    {
    case EFileRead::Missing: aError = name + ": no such file"; return std::nullopt;
    case EFileRead::Refused: aError = name + ": refused (" + reason + ")"; return std::nullopt;
    case EFileRead::Read: break;
    }
    return contents;
}

DataSectionPtr BWResource::openSection(std::string_view aResourcePath, std::string& aError) const
{
    const std::optional<std::string> contents = readFile(aResourcePath, aError);
    if (!contents)
        return {};
    return DataSection::parseXml(*contents, aResourcePath, aError);
}

DataSectionPtr BWResource::openSection(std::string_view aResourcePath) const
{
    std::string error;
    DataSectionPtr section = openSection(aResourcePath, error);
    if (!section)
        MF_WARNING("BWResource: " << error);
    return section;
}
