// The crash manifest (".manifest.xml" in the crash package), written through
// the DRXWinCrashReport schema binding: root element "CrashReport" with
// userName, sku, buildConfig, version, timeStamp and hash, in that order.
#pragma once

#include "common/DRXCrashConfig.h"

#include <string>

namespace DRX
{
    // The manifest document for aConfig and the crash-site hash aHash (32
    // lower-case hexadecimal characters). Throws DRX::Exception
    // "CrashReport: Failed to write report manifest file" when the
    // serialiser fails.
    std::string writeCrashManifest(const CrashConfig& aConfig, const std::wstring& aHash);
}
