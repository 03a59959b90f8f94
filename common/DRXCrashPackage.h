// The crash package: one ZIP archive in the target folder holding, in this
// order, "minidump.dmp" (left out when the dump cannot be written),
// "report.txt", ".manifest.xml", ".upload.sentinel" (empty: it tells an
// uploader the package is complete) and each configured log file that
// exists, under its entry name. All entries at the archive's root.
//
// Runs in the crash helper process, never in the crashed one.
#pragma once

#include "common/DRXCrashConfig.h"

#include <string>

namespace DRX
{
    // The minidump of the config's crash, of its dump type, at aPath.
    // False when there is no crash or it cannot be written; throws
    // "Unknown dump type specified" for a bad type, crash or not.
    bool writeMinidump(const CrashConfig& aConfig, const std::string& aPath);

    // Writes the package and returns its path. Throws DRX::Exception on
    // failure ("CrashReport: Error with zip archive: %zipError%", the
    // manifest's or the config's errors); no partial package is left then.
    std::wstring writePackage(const CrashConfig& aConfig);
}
