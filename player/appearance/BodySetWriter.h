// The text of a body set or body component in the form its reader reads
// (BodySet.h), so that what the editor saves loads back the same. Comments
// of the file it came from are not kept. Game thread.
#pragma once

#include "player/appearance/BodySet.h"

#include <filesystem>
#include <string>

std::string appWriteBodySet(const UBodySet& aSet);
std::string appWriteBodyComponent(const UBodyComponent& aComponent);
// Writes aText to the file of the object path aPath with aExtension
// (".bodyset", ".bodycomponent") through a temporary file, so that a failed
// save leaves the old file whole; false with aError.
bool appSaveBodyFile(const FString& aPath, const char* aExtension, const std::string& aText, std::wstring& aError);
