#include "platform/engine/UnConfig.h"

#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FConfigCacheIni* GConfig = nullptr;
FString GEngineIni;
FString GARVLocalIni;

namespace
{
    bool SameNoCase(const FString& aLeft, const FString& aRight)
    {
        if (aLeft.size() != aRight.size())
            return false;
        for (std::size_t i = 0; i < aLeft.size(); ++i)
        {
            if (std::towlower(aLeft[i]) != std::towlower(aRight[i]))
                return false;
        }
        return true;
    }

    FString Trim(const FString& aText)
    {
        std::size_t begin = 0;
        std::size_t end = aText.size();
        while (begin < end && std::iswspace(aText[begin]))
            ++begin;
        while (end > begin && std::iswspace(aText[end - 1]))
            --end;
        return aText.substr(begin, end - begin);
    }
}

const FString* FConfigSection::Find(const FString& aKey) const
{
    for (auto it = mPairs.rbegin(); it != mPairs.rend(); ++it)
    {
        if (SameNoCase(it->first, aKey))
            return &it->second;
    }
    return nullptr;
}

std::vector<FString> FConfigSection::FindAll(const FString& aKey) const
{
    std::vector<FString> values;
    for (const auto& [key, value] : mPairs)
    {
        if (SameNoCase(key, aKey))
            values.push_back(value);
    }
    return values;
}

void FConfigSection::Set(const FString& aKey, const FString& aValue)
{
    std::erase_if(mPairs, [&](const auto& aPair) { return SameNoCase(aPair.first, aKey); });
    mPairs.emplace_back(aKey, aValue);
}

void FConfigSection::Add(const FString& aKey, const FString& aValue)
{
    mPairs.emplace_back(aKey, aValue);
}

bool FConfigCacheIni::NoCaseLess::operator()(const FString& aLeft, const FString& aRight) const
{
    const std::size_t count = std::min(aLeft.size(), aRight.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto l = std::towlower(aLeft[i]);
        const auto r = std::towlower(aRight[i]);
        if (l != r)
            return l < r;
    }
    return aLeft.size() < aRight.size();
}

EConfigFileRead appReadConfigFile(const std::string& aPath, std::string& aText, std::string& aReason)
{
    aText.clear();
    aReason.clear();
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer; the type is then checked on what was opened.
    const int fd = ::open(aPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return EConfigFileRead::Missing;
        aReason = std::strerror(errno);
        return EConfigFileRead::Refused;
    }
    struct stat status{};
    EConfigFileRead result = EConfigFileRead::Read;
    if (::fstat(fd, &status) != 0)
    {
        aReason = std::strerror(errno);
        result = EConfigFileRead::Refused;
    }
    else if (!S_ISREG(status.st_mode))
    {
        aReason = "not a regular file";
        result = EConfigFileRead::Refused;
    }
    else if (static_cast<std::uint64_t>(status.st_size) > MaxConfigFileBytes)
    {
        aReason = "larger than " + std::to_string(MaxConfigFileBytes) + " bytes";
        result = EConfigFileRead::Refused;
    }
    else
    {
        // The size may have changed since (or be unknown, as in /proc): the
        // read itself is bounded too.
        char buffer[65536];
        for (;;)
        {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                aReason = std::strerror(errno);
                result = EConfigFileRead::Refused;
                break;
            }
            if (got == 0)
                break;
            if (aText.size() + static_cast<std::size_t>(got) > MaxConfigFileBytes)
            {
                aReason = "larger than " + std::to_string(MaxConfigFileBytes) + " bytes";
                result = EConfigFileRead::Refused;
                break;
            }
            aText.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (result != EConfigFileRead::Read)
        aText.clear();
    return result;
}

bool FConfigCacheIni::LoadFile(const FString& aFilename, const std::string& aPath)
{
    std::string text;
    std::string reason;
    switch (appReadConfigFile(aPath, text, reason))
    {
    case EConfigFileRead::Missing:
        return false;
    case EConfigFileRead::Refused:
        debugf("Warning", "Configuration file %s ignored (%s); going on with the defaults", aPath.c_str(), reason.c_str());
        return false;
    case EConfigFileRead::Read:
        break;
    }
    LoadText(aFilename, text);
    return true;
}

void FConfigCacheIni::LoadText(const FString& aFilename, const std::string& aText)
{
    FConfigFile& file = mFiles[aFilename];
    FConfigSection* section = nullptr;
    std::istringstream lines(aText);
    std::string raw;
    while (std::getline(lines, raw))
    {
        const FString line = Trim(appFromUTF8(raw));
        if (line.empty() || line[0] == L';' || line[0] == L'#')
            continue;
        if (line.front() == L'[' && line.back() == L']')
        {
            section = &file[line.substr(1, line.size() - 2)];
            continue;
        }
        const std::size_t eq = line.find(L'=');
        if (section == nullptr || eq == FString::npos || eq == 0)
            continue;
        FString key = Trim(line.substr(0, eq));
        FString value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
            value = value.substr(1, value.size() - 2);
        if (key[0] == L'+' || key[0] == L'.')
            section->Add(key.substr(1), value);
        else
            section->Set(key, value);
    }
}

const FConfigSection* FConfigCacheIni::GetSection(const wchar_t* aSection, const FString& aFilename) const
{
    const auto file = mFiles.find(aFilename);
    if (file == mFiles.end())
        return nullptr;
    const auto section = file->second.find(aSection);
    return section == file->second.end() ? nullptr : &section->second;
}

bool FConfigCacheIni::GetString(const wchar_t* aSection, const wchar_t* aKey, FString& aValue, const FString& aFilename) const
{
    const FConfigSection* section = GetSection(aSection, aFilename);
    const FString* value = section != nullptr ? section->Find(aKey) : nullptr;
    if (value == nullptr)
        return false;
    aValue = *value;
    return true;
}

bool FConfigCacheIni::GetDouble(const wchar_t* aSection, const wchar_t* aKey, double& aValue, const FString& aFilename) const
{
    FString text;
    if (!GetString(aSection, aKey, text, aFilename))
        return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str())
    {
        debugf("Warning", "Config value %s=%s in [%s] is not a number; ignored", appToUTF8(aKey).c_str(),
               appToUTF8(text).c_str(), appToUTF8(aSection).c_str());
        return false;
    }
    aValue = value;
    return true;
}

bool FConfigCacheIni::GetFloat(const wchar_t* aSection, const wchar_t* aKey, float& aValue, const FString& aFilename) const
{
    double value = 0;
    if (!GetDouble(aSection, aKey, value, aFilename))
        return false;
    aValue = static_cast<float>(value);
    return true;
}

bool FConfigCacheIni::GetInt(const wchar_t* aSection, const wchar_t* aKey, int& aValue, const FString& aFilename) const
{
    double value = 0;
    if (!GetDouble(aSection, aKey, value, aFilename))
        return false;
    aValue = static_cast<int>(value);
    return true;
}

bool FConfigCacheIni::GetBool(const wchar_t* aSection, const wchar_t* aKey, bool& aValue, const FString& aFilename) const
{
    FString text;
    if (!GetString(aSection, aKey, text, aFilename))
        return false;
    aValue = SameNoCase(text, L"true") || SameNoCase(text, L"yes") || SameNoCase(text, L"on") || text == L"1";
    return true;
}

std::vector<FString> FConfigCacheIni::GetArray(const wchar_t* aSection, const wchar_t* aKey, const FString& aFilename) const
{
    const FConfigSection* section = GetSection(aSection, aFilename);
    return section != nullptr ? section->FindAll(aKey) : std::vector<FString>{};
}

void FConfigCacheIni::SetString(const wchar_t* aSection, const wchar_t* aKey, const FString& aValue, const FString& aFilename)
{
    mFiles[aFilename][aSection].Set(aKey, aValue);
}

namespace
{
    // Loads the default file, then the user's file over it, as one logical file.
    FString LoadLayered(const FString& aCommandLine, const wchar_t* aUserSwitch, const wchar_t* aDefaultSwitch,
                        const char* aUserName, const char* aDefaultName)
    {
        namespace fs = std::filesystem;
        FString userName = appFromUTF8(aUserName);
        FString defaultName = appFromUTF8(aDefaultName);
        Parse(aCommandLine, aUserSwitch, userName);
        Parse(aCommandLine, aDefaultSwitch, defaultName);

        const fs::path defaultPath = fs::path(appBaseDir()) / "Config" / appToUTF8(defaultName);
        const fs::path userPath = fs::path(appUserDir()) / "Config" / appToUTF8(userName);
        const FString logical = appFromUTF8(userPath.string());
        std::error_code error;
        if (!GConfig->LoadFile(logical, defaultPath.string()) && !fs::exists(defaultPath, error))
            debugf("Warning", "Configuration file %s not found", defaultPath.string().c_str());
        GConfig->LoadFile(logical, userPath.string());
        return logical;
    }
}

void appInitConfig(const FString& aCommandLine)
{
    static FConfigCacheIni cache;
    cache.Clear();
    GConfig = &cache;
    GEngineIni = LoadLayered(aCommandLine, L"ENGINEINI=", L"DEFENGINEINI=", "ARVEngine.ini", "DefaultEngine.ini");
    GARVLocalIni = LoadLayered(aCommandLine, L"ARVLOCALINI=", L"DEFARVLOCALINI=", "ARVLocal.ini", "DefaultARVLocal.ini");
}
