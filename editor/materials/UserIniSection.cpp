/*
 * Rebuilds the user's ini file as text: the old lines are copied except those of the target
 * section, which is then written afresh from GConfig at the end. The result goes out in one
 * replacing save, so an early return leaves the file untouched.
 */
#include "editor/materials/UserIniSection.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileWrite.h"

#include <algorithm>
#include <cwctype>
#include <vector>
#include <filesystem>
#include <sstream>

namespace
{
    // Trailing blanks and the '\r' of a CRLF line are cut first. The length is compared before the
    // characters, which keeps line[i + 1] in range; letter case is ignored.
    bool IsHeaderOf(const std::string& aLine, const std::string& aSection)
    {
        std::string line = aLine;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.size() != aSection.size() + 2 || line.front() != '[' || line.back() != ']')
            return false;
        for (std::size_t i = 0; i < aSection.size(); ++i)
            if (std::towlower(static_cast<unsigned char>(line[i + 1])) != std::towlower(static_cast<unsigned char>(aSection[i])))
                return false;
        return true;
    }
}

bool appSaveUserIniSection(const FString& aFile, const wchar_t* aSection, std::string& aError)
{
    if (GConfig == nullptr)
    {
        aError = "no configuration";
        return false;
    }
    const std::string path = appToUTF8(aFile);
    const std::string section = appToUTF8(aSection);
    std::string old, reason;
    const EFileRead read = appReadBoundedFile(path, MaxConfigFileBytes, old, reason);
    // Going on after a refused read would write a file without the user's other sections.
    if (read == EFileRead::Refused)
    {
        aError = path + ": " + reason;
        return false;
    }
    std::ostringstream out;
    std::istringstream in(old);
    bool inSection = false;
    for (std::string line; std::getline(in, line);)
    {
        // The state changes only at a line starting with '[', so comments inside the section are
        // dropped with it.
        if (!line.empty() && line.front() == '[')
            inSection = IsHeaderOf(line, section);
        if (!inSection)
            out << line << '\n';
    }
    out << '[' << section << "]\n";
    // A key's first value replaces what the default file gave; the ones
    // after it ("+Key=") append, so an array reads back whole.
    std::vector<FString> written;
    if (const FConfigSection* values = GConfig->GetSection(aSection, aFile))
        for (const auto& [key, value] : values->Pairs())
        {
            // Two RecentMaterials values A and B are written as RecentMaterials=A and
            // +RecentMaterials=B.
            const bool again = std::find(written.begin(), written.end(), key) != written.end();
            if (!again)
                written.push_back(key);
            out << (again ? "+" : "") << appToUTF8(key) << '=' << appToUTF8(value) << '\n';
        }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return appSaveFileReplacing(path, out.str(), aError);
}
