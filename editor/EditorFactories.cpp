/*
 * Makes the editor's factory objects from the registry and sorts them by what the dialogs can do
 * with them.
 */
#include "editor/EditorFactories.h"

#include "editor/EditorRegistry.h"

std::vector<UFactory*> MakeEditorFactories(const FEditorRegistry& aRegistry)
{
    return MakePackageObjects<UFactory>(aRegistry, L"Editor");
}

// The new-asset flag alone is not enough: a factory without a SupportedClass is left out.
std::vector<UFactory*> NewAssetFactories(const std::vector<UFactory*>& aFactories)
{
    std::vector<UFactory*> creating;
    for (UFactory* factory : aFactories)
        if (factory->bCreateNew && factory->SupportedClass != nullptr)
            creating.push_back(factory);
    return creating;
}

std::vector<FImportFormat> ImportFormats(const std::vector<UFactory*>& aFactories)
{
    std::vector<FImportFormat> formats;
    for (UFactory* factory : aFactories)
        if (factory->bEditorImport)
            for (const FString& format : factory->Formats)
                if (const std::size_t split = format.find(L';'); split != FString::npos && split > 0)
                    formats.push_back({format.substr(0, split), format.substr(split + 1), factory});
    return formats;
}

UObject* ImportAssetFile(const std::vector<UFactory*>& aFactories, const std::filesystem::path& aFile,
                         std::string& aError)
{
    const std::wstring extension = aFile.extension().wstring();
    for (const FImportFormat& format : ImportFormats(aFactories))
        if (!extension.empty() && format.Extension == extension.substr(1))
        {
            aError = aFile.filename().string() + ": " + appToUTF8(format.Factory->Description) +
                     " assets are made new in the editor, not imported";
            return nullptr;
        }
    aError = aFile.filename().string() + ": no factory imports this kind of file";
    return nullptr;
}
