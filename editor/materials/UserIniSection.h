// Writes one section of the configuration cache into the user's ini file,
// which the cache itself never writes: the file's other sections stay as
// they are, the section is replaced whole (or added at the end), and the
// file is replaced through a temporary beside it, so a failed write leaves
// the old file. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>

// aFile is a logical file of GConfig that names the user's file (GEditorIni).
bool appSaveUserIniSection(const FString& aFile, const wchar_t* aSection, std::string& aError);
