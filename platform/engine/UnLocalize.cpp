#include "platform/engine/UnLocalize.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"

#include <filesystem>

FString Localize(const wchar_t* aSection, const wchar_t* aKey, const wchar_t* aPackage)
{
    const FString missing = FString(L"<?INT?") + aPackage + L"." + aSection + L"." + aKey + L"?>";
    if (GConfig == nullptr)
        return missing;

    // The logical file name cannot clash with a real one: ini files are
    // named by their paths.
    const FString logical = FString(L"Localization:") + aPackage;
    // Read when its section is not known yet: the configuration may have
    // been set up afresh since the last call.
    if (GConfig->GetSection(aSection, logical) == nullptr)
    {
        const std::filesystem::path file =
            std::filesystem::path(appBaseDir()) / "Localization" / (appToUTF8(aPackage) + ".int");
        std::error_code error;
        if (!GConfig->LoadFile(logical, file.string()) && !std::filesystem::exists(file, error))
            debugf("Warning", "Localisation file %s not found", file.string().c_str());
    }
    FString text;
    if (!GConfig->GetString(aSection, aKey, text, logical))
        return missing;
    return text;
}
