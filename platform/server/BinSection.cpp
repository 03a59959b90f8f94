#include "platform/server/BinSection.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace
{
    // 1 January 2000, UTC: any fixed time would do; it keeps two exports of
    // the same world byte-identical.
    constexpr time_t FixedEntryTime = 946684800;

    struct ZipCloser
    {
        void operator()(zip_t* aArchive) const { zip_discard(aArchive); }
    };
    struct SourceFreer
    {
        void operator()(zip_source_t* aSource) const { zip_source_free(aSource); }
    };

    std::string describe(zip_error_t& aError)
    {
        std::string text = zip_error_strerror(&aError);
        zip_error_fini(&aError);
        return text;
    }
}

bool BinSection::acceptableName(std::string_view aName)
{
    if (aName.empty() || aName.size() > MaxNameBytes)
        return false;
    return std::all_of(aName.begin(), aName.end(), [](char aCharacter) {
        const auto code = static_cast<unsigned char>(aCharacter);
        return code >= 0x20 && code != 0x7F && aCharacter != '/' && aCharacter != '\\';
    });
}

const std::string* BinSection::block(std::string_view aName) const
{
    for (const auto& [name, bytes] : mBlocks)
        if (name == aName)
            return &bytes;
    return nullptr;
}

void BinSection::setBlock(std::string_view aName, std::string aBytes)
{
    for (auto& [name, bytes] : mBlocks)
        if (name == aName)
        {
            bytes = std::move(aBytes);
            return;
        }
    mBlocks.emplace_back(std::string(aName), std::move(aBytes));
}

void BinSection::delBlock(std::string_view aName)
{
    std::erase_if(mBlocks, [aName](const auto& aBlock) { return aBlock.first == aName; });
}

std::optional<std::string> BinSection::toBytes(std::string& aError) const
{
    // libzip writes nothing for an archive without entries; an empty
    // section is the bare end record of an archive.
    if (mBlocks.empty())
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
    {
        aError = describe(error);
        return std::nullopt;
    }
    // The archive takes a reference of its own; the one kept here survives
    // zip_close so the written bytes can be read back.
    zip_t* opened = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (opened == nullptr)
    {
        aError = describe(error);
        return std::nullopt;
    }
    zip_source_keep(target.get());
    std::unique_ptr<zip_t, ZipCloser> archive(opened);
    for (const auto& [name, bytes] : mBlocks)
    {
        if (!acceptableName(name) || bytes.size() > MaxBlockBytes)
        {
            aError = "the block '" + name + "' cannot be stored (bad name or too large)";
            return std::nullopt;
        }
        zip_source_t* data = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive.get(), name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(data);
            aError = std::string("the block '") + name + "': " + zip_strerror(archive.get());
            return std::nullopt;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), entry, FixedEntryTime, 0) != 0)
        {
            aError = std::string("the block '") + name + "': " + zip_strerror(archive.get());
            return std::nullopt;
        }
    }
    if (zip_close(archive.get()) != 0)
    {
        aError = zip_strerror(archive.get());
        return std::nullopt;
    }
    static_cast<void>(archive.release());
    zip_stat_t stat;
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
    {
        aError = zip_error_strerror(zip_source_error(target.get()));
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), bytes.size());
    zip_source_close(target.get());
    if (read != static_cast<zip_int64_t>(bytes.size()))
    {
        aError = "the archive could not be read back";
        return std::nullopt;
    }
    return bytes;
}

std::optional<BinSection> BinSection::fromBytes(std::string_view aBytes, std::string& aError)
{
    // libzip reads no bytes at all as an empty archive; a file the export
    // wrote always has its records.
    if (aBytes.empty())
    {
        aError = "not a binary section: the file is empty";
        return std::nullopt;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(aBytes.data(), aBytes.size(), 0, &error);
    if (source == nullptr)
    {
        aError = describe(error);
        return std::nullopt;
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
    {
        zip_source_free(source);
        aError = "not a binary section: " + describe(error);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<zip_uint64_t>(count) > MaxBlocks)
    {
        aError = "more than " + std::to_string(MaxBlocks) + " blocks";
        return std::nullopt;
    }
    BinSection section;
    for (zip_uint64_t entry = 0; entry < static_cast<zip_uint64_t>(count); ++entry)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), entry, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0)
        {
            aError = "entry " + std::to_string(entry) + " cannot be read";
            return std::nullopt;
        }
        const std::string name = stat.name;
        if (!acceptableName(name) || section.block(name) != nullptr)
        {
            aError = "entry " + std::to_string(entry) + " has a bad or repeated name";
            return std::nullopt;
        }
        if (stat.size > MaxBlockBytes)
        {
            aError = "the block '" + name + "' is larger than " + std::to_string(MaxBlockBytes) + " bytes";
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen_index(archive.get(), entry, 0);
        if (file == nullptr)
        {
            aError = "the block '" + name + "': " + zip_strerror(archive.get());
            return std::nullopt;
        }
        // One byte more than the header promises shows a header that lies.
        std::string bytes(static_cast<std::size_t>(stat.size) + 1, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size))
        {
            aError = "the block '" + name + "' does not hold the size it declares";
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(stat.size));
        section.mBlocks.emplace_back(name, std::move(bytes));
    }
    return section;
}

bool BinSection::save(const std::string& aPath, std::string& aError) const
{
    const std::optional<std::string> bytes = toBytes(aError);
    return bytes && appReplaceFileContents(aPath, *bytes, aError);
}

std::optional<BinSection> BinSection::load(const std::string& aPath, std::string& aError)
{
    // The archive's own records come on top of the blocks' bytes.
    constexpr std::uint64_t MaxFileBytes = MaxBlockBytes + (16u << 20);
    std::string bytes;
    std::string reason;
    switch (appReadBoundedFile(aPath, static_cast<std::size_t>(MaxFileBytes), bytes, reason))
    {
    case EFileRead::Missing: aError = aPath + ": no such file"; return std::nullopt;
    case EFileRead::Refused: aError = aPath + ": refused (" + reason + ")"; return std::nullopt;
    case EFileRead::Read: break;
    }
    return fromBytes(bytes, aError);
}
