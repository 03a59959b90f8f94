/*
 * Turns a cached font's settings into property rows, makes their edits undoable, and saves and
 * loads the font files. DescribeFont adds one row per setting key; reads go straight to the font,
 * while writes pass through Store, which opens a transaction and records the old settings through
 * FontState. Undo then works with the pair of functions in FontState: KeepSettings takes the
 * texts, RestoreSetting puts one back.
 */
#include "editor/CacheFontProperties.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/EditorPrebuild.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnLog.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <memory>

namespace
{
    // The rows keep the address of the returned field. Holding each field by unique_ptr keeps that
    // address valid when the vector grows.
    const FEdProperty& Field(const std::string& aKey)
    {
        // Static because every field made below points at it.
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

    // Takes the texts of all settings, not just the edited one, each paired with its key in the
    // form RestoreSetting reads.
    std::vector<std::pair<FString, FString>> KeepSettings(const UObject& aObject)
    {
        std::vector<std::pair<FString, FString>> settings;
        for (const std::string& key : appCacheFontSettingKeys())
            settings.emplace_back(appFromUTF8(key), appGetCacheFontSetting(static_cast<const UARVCacheFont&>(aObject), key));
        return settings;
    }

    // Only what differs: each change flushes the cache.
    bool RestoreSetting(UObject& aObject, const FString& aKey, const FString& aText, FString& aError)
    {
        auto& font = static_cast<UARVCacheFont&>(aObject);
        const std::string key = appToUTF8(aKey);
        std::string error;
        // No callback is passed here, unlike in Store, so putting a setting back does not record a
        // new change.
        if (appGetCacheFontSetting(font, key) == aText || appSetCacheFontSetting(font, key, aText, error))
            return true;
        aError = font.GetName() + L": " + appFromUTF8(error);
        return false;
    }

    constexpr FObjectState FontState{&KeepSettings, &RestoreSetting};

    // One undo step ("Edit <key>") for a text the setting takes; none for a
    // refused one (its transaction stays empty and is dropped).
    bool Store(UARVCacheFont& aFont, const std::string& aKey, const FString& aText, std::wstring& aError)
    {
        UUnrealEdEngine* editor = GetEditorEngine();
        if (editor != nullptr)
            editor->Trans.Begin(L"Edit " + appFromUTF8(aKey));
        std::string error;
        // The callback records the font's old settings, so it has to run once the text is accepted
        // but before the setting changes. Without an editor the setting is still stored, only with
        // no undo step.
        const bool stored = appSetCacheFontSetting(aFont, aKey, aText, error, [editor, &aFont] {
            if (editor != nullptr)
                editor->Trans.ModifyObject(aFont, FontState);
        });
        // Runs for a refused text too, so that the transaction opened above never stays open.
        if (editor != nullptr)
            editor->Trans.End();
        if (!stored)
            aError = appFromUTF8(error);
        return stored;
    }

    // Each closure copies its key but refers to the font, which must outlive the rows.
    void DescribeFont(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        auto& font = static_cast<UARVCacheFont&>(aObject);
        for (const std::string& key : appCacheFontSettingKeys())
            aRows.push_back({&Field(key), appFromUTF8(key), [&font, key] { return appGetCacheFontSetting(font, key); },
                             [&font, key](const FString& aText, std::wstring& aError) {
                                 return Store(font, key, aText, aError);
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
    // Static because SupportInfo receives the menu's address, which must stay valid after Init
    // returns.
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
    // A font that fails to load adds no null entry, so callers can use every pointer in the
    // result.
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
