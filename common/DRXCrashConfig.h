// What one crash report is made from (the crash package of
// DRXCrashPackage.h): who, which build, where the package goes, which log
// files go with it, the crash itself and the crashed process's error
// history.
//
// Filled by the crash helper (DRXCrashReporter.h); a plain value.
#pragma once

#include "common/DRXDateTime.h"
#include "common/ErrorHistory.h"
#include "platform/os/OSCrashSnapshot.h"
#include "platform/os/OSMinidump.h"

#include <map>
#include <string>
#include <vector>

namespace DRX
{
    struct CrashConfig
    {
        // 1 writes a normal minidump, 2 a full-memory one; 0 is unset.
        int reportType = 0;
        // The folder that receives the package.
        std::wstring targetDir;
        // The product code ("ARV").
        std::wstring sku;
        // The build configuration ("ship").
        std::wstring buildConfig;
        // The program's version text.
        std::wstring version;
        // The account name, a full stop, the character name.
        std::wstring userName;
        // Where symbols are searched besides the modules themselves; the
        // stack walker finds them from the modules' own paths, so it is kept
        // for the record only.
        std::string symbolPath;
        // The crash; null means there is none to report.
        const OS::CrashSnapshot* exceptionPointers = nullptr;
        // Entry name in the package -> full path on disk, in name order.
        std::map<std::wstring, std::wstring> logFiles;
        // The crashed process's failed checks and critical errors, newest first.
        std::vector<ErrorHistoryEntry> errorHistory;
        // The crash time, UTC.
        DateTime time;

        // Throws DRX::Exception naming the first missing field.
        void validate() const;
        // <full target path>/<sku>_<MM.DD.YYYY>_<hh.mm.ss>_<user>_<version>.<suffix>,
        // the time in UTC, the user and version without the characters file
        // names may not hold. Throws when the target has no full path.
        std::wstring makePackagePath(const std::wstring& aSuffix) const;
        // Throws "Unknown dump type specified" for a type other than 1 or 2.
        OS::MinidumpType dumpType() const;
    };
}
