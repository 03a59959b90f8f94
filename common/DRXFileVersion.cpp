/*
 * Loads a version record from a program file's ELF section, checks its size, magic, signature and
 * string ends, and converts it to text. Read fills a local record and hands it over after the last
 * check, so a rejected file leaves aRecord empty. GetInstance does this once for the running
 * program and keeps the result.
 */
#include "common/DRXFileVersion.h"

#include "common/DRXString.h"
#include "platform/os/OSElfFile.h"
#include "platform/os/OSSystem.h"

#include <cstring>

namespace
{
    std::string versionText(std::uint32_t aMostSignificant, std::uint32_t aLeastSignificant)
    {
        return std::to_string(aMostSignificant >> 16) + "." + std::to_string(aMostSignificant & 0xFFFF) + "." +
               std::to_string(aLeastSignificant >> 16) + "." + std::to_string(aLeastSignificant & 0xFFFF);
    }
}

bool FileVersionInfo::Read(const std::string& aFileName, FileVersionInfo& aRecord)
{
    aRecord = FileVersionInfo();
    OS::ElfFile file;
    if (!file.Open(aFileName))
        return false;
    const auto section = file.Section(DRX::FileVersionResourceSection, sizeof(DRX::FileVersionResource));
    if (!section || section->size() != sizeof(DRX::FileVersionResource))
        return false;
    DRX::FileVersionResource resource;
    // Copying the bytes out avoids reading them through a pointer that may not be aligned for
    // 32-bit words.
    std::memcpy(&resource, section->data(), sizeof resource);
    if (std::memcmp(resource.magic, DRX::FileVersionResource().magic, sizeof resource.magic) != 0 ||
        resource.fixedInfo[0] != DRX::FileVersionResource::FixedSignature)
        return false;

    FileVersionInfo record;
    for (std::size_t i = 0; i < 9; ++i)
    {
        const char* text = resource.strings[i];
        // The scan stops at 256 bytes, so a field without a NUL is detected without reading past
        // it; the longest accepted text is 255 bytes.
        const std::size_t length = strnlen(text, DRX::FileVersionResource::StringCapacity);
        if (length == DRX::FileVersionResource::StringCapacity)
            return false; // unterminated: not a record this reader understands
        record.mStrings[i] = DRX::widen(std::string(text, length));
    }
    std::copy(std::begin(resource.fixedInfo), std::end(resource.fixedInfo), record.mFixedInfo.begin());
    record.mFileVersion = versionText(resource.fixedInfo[2], resource.fixedInfo[3]);
    record.mProductVersion = versionText(resource.fixedInfo[4], resource.fixedInfo[5]);
    aRecord = std::move(record);
    return true;
}

const std::pair<FileVersionInfo, FileVersionInfo>& FileVersionInfo::GetInstance()
{
    static const std::pair<FileVersionInfo, FileVersionInfo> instance = [] {
        std::pair<FileVersionInfo, FileVersionInfo> records;
        // The result can be ignored because a failed Read leaves the record empty.
        Read(OS::ExecutablePath(), records.first);
        return records;
    }();
    return instance;
}
