#include "editor/CacheFontProperties.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/EditorPrebuild.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/engine/UnLog.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <memory>

namespace
{
    const FEdProperty& Field(const std::string& aKey)
    {
        static const FPropertyOwner owner{UARVCacheFont::StaticClass(), L"", nullptr};
        // One per setting key, made on first use.
        static std::vector<std::unique_ptr<FEdProperty>> fields;
        const FString name = appFromUTF8(aKey);
        for (const auto& field : fields)
            if (field->Name == name)
                return *field;
        fields.push_back(std::make_unique<FEdProperty>(FEdProperty{name, aKey == "FontName", &owner}));
        return *fields.back();
    }

    void DescribeFont(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        auto& font = static_cast<UARVCacheFont&>(aObject);
        for (const std::string& key : appCacheFontSettingKeys())
            aRows.push_back({&Field(key), appFromUTF8(key), [&font, key] { return appGetCacheFontSetting(font, key); },
                             [&font, key](const FString& aText, std::wstring& aError) {
                                 std::string error;
                                 if (appSetCacheFontSetting(font, key, aText, error))
                                     return true;
                                 aError = appFromUTF8(error);
                                 return false;
                             }});
    }

    bool SaveFont(UObject& aObject, std::wstring& aError)
    {
        std::string error;
        if (appSaveCacheFont(static_cast<UARVCacheFont&>(aObject), error))
            return true;
        aError = aObject.GetName() + L" was not saved: " + appFromUTF8(error);
        return false;
    }
}

void UGenericBrowserType_ARVCacheFont::Init()
{
    static const std::vector<FMenuEntry> menu{{FMenuEntry::EKind::Item, IDM_BROWSER_PROPERTIES, L"Properties", FString(), false}};
    // Fonts are framed in yellow.
    SupportInfo.push_back({UARVCacheFont::StaticClass(), FColor{255, 220, 0, 255}, &menu, this});
}

void RegisterCacheFontProperties()
{
    RegisterEditableClass({UARVCacheFont::StaticClass(), &DescribeFont, &SaveFont, nullptr});
}

std::vector<UObject*> LoadContentCacheFonts()
{
    std::vector<UObject*> fonts;
    for (const FString& path : FindContentFiles(".font"))
    {
        std::string error;
        if (UARVCacheFont* font = appLoadCacheFont(path, error))
            fonts.push_back(font);
        else
            debugf("Warning", "Font %s not listed: %s", appToUTF8(path).c_str(), error.c_str());
    }
    return fonts;
}
