// What the new-asset and import dialogs offer: the factory classes of the
// registry's "Editor" list, one object of each, those that create new
// assets by their description and those the import dialog lists by their
// format entries ("extension;text"). Main thread only.
#pragma once

#include "platform/engine/UnFactory.h"

#include <filesystem>
#include <string>
#include <vector>

class FEditorRegistry;

struct FImportFormat
{
    FString Extension;
    FString Text;
    UFactory* Factory = nullptr;
};

// One rooted object of each factory class of the list, in its order.
std::vector<UFactory*> MakeEditorFactories(const FEditorRegistry& aRegistry);
// The new-asset dialog's entries: the factories that create new assets.
std::vector<UFactory*> NewAssetFactories(const std::vector<UFactory*>& aFactories);
// The import dialog's entries; a format entry without its ";" is skipped.
std::vector<FImportFormat> ImportFormats(const std::vector<UFactory*>& aFactories);
// What importing aFile gives: the factories here make assets only as new
// ones, so null with aError naming the file and why.
UObject* ImportAssetFile(const std::vector<UFactory*>& aFactories, const std::filesystem::path& aFile,
                         std::string& aError);
