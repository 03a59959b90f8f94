/*
 * Checks a crash report's settings and derives the package path and the minidump type from them.
 * The three methods are independent: none calls another, and each reports a problem by throwing
 * Exception, so a caller that wants the fields checked before the path is built calls validate
 * first.
 */
#include "common/DRXCrashConfig.h"

#include "common/DRXException.h"
#include "common/DRXFileSystem.h"
#include "common/DRXString.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>

namespace DRX
{
    namespace
    {
        // Account and character names come from outside: besides the
        // characters no file name may hold, control characters go too.
        std::wstring fileNamePart(std::wstring aText)
        {
            removeInvalidFileNameChars(aText);
            std::erase_if(aText, [](wchar_t aChar) { return aChar < L' ' || aChar == 0x7F; });
            return aText;
        }

        std::wstring twoDigits(std::uint32_t aValue)
        {
            // Two digits are a minimum, not a limit; sixteen characters hold any 32-bit value, ten
            // digits at most.
            wchar_t text[16];
            std::swprintf(text, 16, L"%02u", static_cast<unsigned>(aValue));
            return text;
        }
    }

    // Stops at the first failed check. The crash pointer, log files, build configuration and time
    // are not looked at, so a null crash passes.
    void CrashConfig::validate() const
    {
        if (reportType == 0)
            throw Exception("CrashConfig: No report type specified");
        if (targetDir.empty())
            throw Exception("CrashConfig: No target directory specified");
        // With the error code, a failed lookup counts as a missing directory instead of throwing
        // filesystem_error.
        std::error_code error;
        if (!std::filesystem::is_directory(std::filesystem::path(narrow(targetDir)), error))
        {
            Exception missing("CrashConfig: Target directory '%targetDir% does not exist");
            missing.setArgument("targetDir", targetDir);
            throw missing;
        }
        if (sku.empty())
            throw Exception("CrashConfig: No SKU name specified");
        if (version.empty())
            throw Exception("CrashConfig: No version string specified");
        if (userName.empty())
            throw Exception("CrashConfig: No user name specified");
    }

    std::wstring CrashConfig::makePackagePath(const std::wstring& aSuffix) const
    {
        std::wstring fullPath;
        if (!getFullPathLong(targetDir.c_str(), fullPath))
        {
            Exception failed("CrashConfig: Failed to get full path for '%targetDir%'");
            failed.setArgument("targetDir", targetDir);
            throw failed;
        }
        const DateTimeParts parts = time.split();
        wchar_t year[16];
        std::swprintf(year, 16, L"%04u", static_cast<unsigned>(parts.year));
        // Zero padding keeps the time fields at a fixed width: month 3 and day 5 give 03.05.
        const std::wstring name = sku + L"_" + twoDigits(parts.month) + L"." + twoDigits(parts.day) + L"." + year +
                                  L"_" + twoDigits(parts.hour) + L"." + twoDigits(parts.minute) + L"." +
                                  twoDigits(parts.second) + L"_" + fileNamePart(userName) + L"_" +
                                  fileNamePart(version) + L"." + aSuffix;
        return joinPath(fullPath, name);
    }

    OS::MinidumpType CrashConfig::dumpType() const
    {
        if (reportType == 1)
            return OS::MinidumpType::Normal;
        if (reportType == 2)
            return OS::MinidumpType::FullMemory;
        // validate refuses only 0, so a type such as 3 is first caught here.
        throw Exception("Unknown dump type specified");
    }
}
