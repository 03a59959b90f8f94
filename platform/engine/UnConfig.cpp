#include "platform/engine/UnConfig.h"

#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>
#include <filesystem>
#include <sstream>
#include <string_view>

FConfigCacheIni* GConfig = nullptr;
FString GEngineIni;
FString GARVLocalIni;
FString GEditorIni;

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

    // Why aText cannot be an ini file's text, or null: ini files are UTF-8
    // (with or without a byte-order mark) or plain ASCII.
    const char* TextProblem(std::string_view aText)
    {
        if (aText.starts_with("\xFF\xFE") || aText.starts_with("\xFE\xFF") ||
            (aText.size() >= 2 && (aText[0] == '\0') != (aText[1] == '\0')))
            return "UTF-16 text; save it as UTF-8";
        for (std::size_t at = 0; at < aText.size();)
        {
            const auto lead = static_cast<unsigned char>(aText[at]);
            const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || at + length > aText.size())
                return "not UTF-8 text";
            for (std::size_t next = 1; next < length; ++next)
                if ((static_cast<unsigned char>(aText[at + next]) >> 6) != 0x2)
                    return "not UTF-8 text";
            at += length;
        }
        return nullptr;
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
    Remove(aKey);
    mPairs.emplace_back(aKey, aValue);
}

void FConfigSection::Remove(const FString& aKey)
{
    std::erase_if(mPairs, [&](const auto& aPair) { return SameNoCase(aPair.first, aKey); });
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

bool FConfigCacheIni::LoadFile(const FString& aFilename, const std::string& aPath)
{
    std::string text;
    std::string reason;
    switch (appReadBoundedFile(aPath, MaxConfigFileBytes, text, reason))
    {
    case EFileRead::Missing:
        return false;
    case EFileRead::Refused:
        debugf("Warning", "Configuration file %s ignored (%s); going on with the defaults", aPath.c_str(), reason.c_str());
        return false;
    case EFileRead::Read:
        break;
    }
    if (const char* problem = TextProblem(text))
    {
        debugf("Warning", "Configuration file %s ignored (%s); going on with the defaults", aPath.c_str(), problem);
        return false;
    }
    LoadText(aFilename, text);
    return true;
}

void FConfigCacheIni::LoadText(const FString& aFilename, const std::string& aText)
{
    FConfigFile& file = mFiles[aFilename];
    FConfigSection* section = nullptr;
    FString sectionName;
    // A byte-order mark before the first line is no part of it.
    std::istringstream lines(aText.starts_with("\xEF\xBB\xBF") ? aText.substr(3) : aText);
    std::string raw;
    while (std::getline(lines, raw))
    {
        if (raw.find('\0') != std::string::npos)
        {
            // The value would end at the NUL: "6<NUL>0" would read as 6.
            const std::string key = raw.substr(0, std::min(raw.find('='), raw.find('\0')));
            debugf("Warning", "Configuration %s: [%s] %s holds a NUL character; the value is ignored",
                   appToUTF8(aFilename).c_str(), appToUTF8(sectionName).c_str(), key.c_str());
            continue;
        }
        const FString line = Trim(appFromUTF8(raw));
        if (line.empty() || line[0] == L';' || line[0] == L'#')
            continue;
        if (line.front() == L'[' && line.back() == L']')
        {
            sectionName = line.substr(1, line.size() - 2);
            section = &file[sectionName];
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
    while (end != nullptr && std::iswspace(*end))
        ++end;
    // Nothing may follow the number ("60fps" is no number), and NaN is none.
    if (end == text.c_str() || *end != L'\0' || std::isnan(value))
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
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
    {
        debugf("Warning", "Config value %s in [%s] is out of the range of a whole number; ignored",
               appToUTF8(aKey).c_str(), appToUTF8(aSection).c_str());
        return false;
    }
    aValue = static_cast<int>(value);
    return true;
}

bool FConfigCacheIni::GetClamped(const wchar_t* aSection, const wchar_t* aKey, double& aValue, double aMin,
                                 double aMax, const FString& aFilename) const
{
    double value = 0;
    if (!GetDouble(aSection, aKey, value, aFilename))
        return false;
    if (value >= aMin && value <= aMax)
    {
        aValue = value;
        return true;
    }
    aValue = value < aMin ? aMin : aMax;
    debugf("Warning", "Config value %s in [%s] is outside %g to %g; %g is used", appToUTF8(aKey).c_str(),
           appToUTF8(aSection).c_str(), aMin, aMax, aValue);
    return true;
}

bool FConfigCacheIni::GetClamped(const wchar_t* aSection, const wchar_t* aKey, float& aValue, double aMin,
                                 double aMax, const FString& aFilename) const
{
    double value = aValue;
    if (!GetClamped(aSection, aKey, value, aMin, aMax, aFilename))
        return false;
    aValue = static_cast<float>(value);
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

void FConfigCacheIni::SetArray(const wchar_t* aSection, const wchar_t* aKey, const std::vector<FString>& aValues,
                               const FString& aFilename)
{
    FConfigSection& section = mFiles[aFilename][aSection];
    section.Remove(aKey);
    for (const FString& value : aValues)
        section.Add(aKey, value);
}

namespace
{
    // Loads the default file, then the user's file over it, as one logical file.
    FString LoadLayered(const FString& aCommandLine, const wchar_t* aUserSwitch, const wchar_t* aDefaultSwitch,
                        const char* aUserName, const char* aDefaultName, bool aWarnWhenMissing = true)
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
        if (!GConfig->LoadFile(logical, defaultPath.string()) && aWarnWhenMissing && !fs::exists(defaultPath, error))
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
    // The editor's settings all have defaults: a content without them is no fault.
    GEditorIni = LoadLayered(aCommandLine, L"EDITORINI=", L"DEFEDITORINI=", "ARVEditor.ini", "DefaultEditor.ini",
                             false);
}
