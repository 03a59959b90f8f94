// File version records: the version a program file carries, compiled into
// it from the build as a fixed record in its own ELF section
// (FileVersionResourceSection), and the reader that finds that record in
// any file.
//
// The record's layout is the contract between the program that carries it
// and the reader: magic, the fixed version information (the 13 words of the
// classic fixed-file-info record: signature, structure version, file and
// product versions most significant word first, flags, OS, type, date),
// then nine NUL-terminated UTF-8 strings in fixed fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace DRX
{
    inline constexpr const char* FileVersionResourceSection = "arv_version";

    struct FileVersionResource
    {
        static constexpr std::size_t StringCapacity = 256;
        static constexpr std::uint32_t FixedSignature = 0xFEEF04BD;

        char magic[8] = {'A', 'R', 'V', 'V', 'E', 'R', '1', '\0'};
        std::uint32_t fixedInfo[13] = {};
        // ProductName, OriginalFilename, Comments, CompanyName,
        // FileDescription, InternalName, LegalCopyright, PrivateBuild,
        // SpecialBuild.
        char strings[9][StringCapacity] = {};
    };

    // The record for a program of version aVersionText ("a.b.c.d"; missing
    // parts are 0, parts above 65535 are 65535), built at compile time.
    constexpr FileVersionResource makeFileVersionResource(const char* aVersionText, const char* aProductName,
                                                          const char* aOriginalFilename,
                                                          const char* aFileDescription)
    {
        FileVersionResource resource;
        std::uint32_t parts[4] = {};
        int part = 0;
        for (const char* c = aVersionText; *c != '\0' && part < 4; ++c)
        {
            if (*c == '.')
                ++part;
            else if (*c >= '0' && *c <= '9')
            {
                const std::uint32_t value = parts[part] * 10 + static_cast<std::uint32_t>(*c - '0');
                parts[part] = value > 0xFFFF ? 0xFFFF : value;
            }
        }
        const std::uint32_t mostSignificant = (parts[0] << 16) | parts[1];
        const std::uint32_t leastSignificant = (parts[2] << 16) | parts[3];
        resource.fixedInfo[0] = FileVersionResource::FixedSignature;
        resource.fixedInfo[1] = 0x00010000; // structure version 1.0
        resource.fixedInfo[2] = mostSignificant;
        resource.fixedInfo[3] = leastSignificant;
        resource.fixedInfo[4] = mostSignificant; // product version: the same
        resource.fixedInfo[5] = leastSignificant;
        resource.fixedInfo[6] = 0x3F; // the flags that are defined
        resource.fixedInfo[9] = 1;    // an application
        const char* texts[9] = {aProductName, aOriginalFilename, "", "", aFileDescription, aOriginalFilename, "", "", ""};
        for (int i = 0; i < 9; ++i)
            for (std::size_t k = 0; texts[i][k] != '\0' && k + 1 < FileVersionResource::StringCapacity; ++k)
                resource.strings[i][k] = texts[i][k];
        return resource;
    }
}

// One file's version record.
class FileVersionInfo
{
public:
    // Reads the record compiled into aFileName. False (and the record left
    // empty) when the file carries none or it is malformed.
    static bool Read(const std::string& aFileName, FileVersionInfo& aRecord);

    // {the running program's record, a placeholder for the module},
    // read on first use.
    static const std::pair<FileVersionInfo, FileVersionInfo>& GetInstance();

    // Four dot-separated numbers, most significant first; empty when unread.
    const std::string& fileVersion() const { return mFileVersion; }
    const std::string& productVersion() const { return mProductVersion; }
    const std::wstring& productName() const { return mStrings[0]; }
    const std::wstring& originalFilename() const { return mStrings[1]; }
    const std::wstring& comments() const { return mStrings[2]; }
    const std::wstring& companyName() const { return mStrings[3]; }
    const std::wstring& fileDescription() const { return mStrings[4]; }
    const std::wstring& internalName() const { return mStrings[5]; }
    const std::wstring& legalCopyright() const { return mStrings[6]; }
    const std::wstring& privateBuild() const { return mStrings[7]; }
    const std::wstring& specialBuild() const { return mStrings[8]; }
    const std::array<std::uint32_t, 13>& fixedInfo() const { return mFixedInfo; }

private:
    std::string mFileVersion;
    std::string mProductVersion;
    std::wstring mStrings[9];
    std::array<std::uint32_t, 13> mFixedInfo{};
};
