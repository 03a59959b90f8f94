// A temporary resource folder for the resource-manager and entity-definition
// tests: files are written on demand and the folder goes with the fixture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ResourceTestFolder
{
public:
    ResourceTestFolder()
    {
        std::random_device seed;
        mRoot = std::filesystem::temp_directory_path() /
                ("arv-entitydefs-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(mRoot / "res");
    }
    ~ResourceTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    ResourceTestFolder(const ResourceTestFolder&) = delete;
    ResourceTestFolder& operator=(const ResourceTestFolder&) = delete;

    // The resource root; mRoot itself holds things outside of it.
    std::filesystem::path resourceRoot() const { return mRoot / "res"; }
    std::filesystem::path outside() const { return mRoot; }

    void write(const std::string& aResourcePath, const std::string& aContents) const
    {
        const std::filesystem::path file = resourceRoot() / aResourcePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << aContents;
    }

    // Copies a whole folder (the sample content) into the resource root.
    void copyFrom(const std::filesystem::path& aFolder) const
    {
        std::filesystem::copy(aFolder, resourceRoot(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path mRoot;
};
