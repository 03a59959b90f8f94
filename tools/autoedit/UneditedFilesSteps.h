// The session's check that a save with nothing edited leaves every map file
// of the world byte for byte as it was: one step notes the files, the other,
// after the save, compares them. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <map>
#include <memory>
#include <string>

namespace Autoedit
{
    using FMapFileBytes = std::map<std::string, std::string>;
    FStep MapFilesNoted(const std::shared_ptr<FMapFileBytes>& aFiles);
    FStep MapFilesKept(const std::shared_ptr<FMapFileBytes>& aFiles);
}
