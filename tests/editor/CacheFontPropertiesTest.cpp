// The editor's cached fonts: edited through the property window (the cache
// flushed, what is drawn changed), saved through their class's saver, and
// listed by the content browser from their files.
#include "tests/editor/EditorTestSupport.h"

#include "editor/CacheFontProperties.h"
#include "editor/WxContentBrowser.h"
#include "platform/editor/UnPropertyWindow.h"
#include "platform/engine/UnPackage.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
    using EditorTest::EditorFixture;

    // Makes a font through its factory without any dialog. The factory's fields have to be set
    // before FactoryCreateNew, which builds the font from them: a height of 12 and one page of 64
    // by 64.
    UARVCacheFont* NewFont(const wchar_t* aPackage, const wchar_t* aName)
    {
        auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
        factory->Height = 12.0f;
        factory->USize = factory->VSize = 64;
        factory->TexturePages = 1;
        return static_cast<UARVCacheFont*>(
            factory->FactoryCreateNew(factory->SupportedClass, UPackage::FindOrCreate(aPackage), FName(aName), 0));
    }

    // Gives the row count when no row has the path, so a caller has to compare the result with the
    // count before using it as an index.
    std::size_t RowOf(const FPropertyWindowModel& aWindow, const wchar_t* aPath)
    {
        const auto& rows = aWindow.GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Row.Path == aPath)
                return i;
        return rows.size();
    }
}

TEST_F(EditorFixture, AFontEditedInThePropertyWindowIsDrawnAnewAndSavedWithTheEdit)
{
    UARVCacheFont* font = NewFont(L"DesignerFonts", L"Title");
    ASSERT_NE(font, nullptr);
    GFrameCounter = 5;
    // Glyphs are drawn on demand: asking for M adds it to Characters and gives its index there. A
    // negative result means there is no glyph to look up.
    const std::int32_t glyph = font->RemapChar(L'M');
    ASSERT_GE(glyph, 0);
    // Copied by value, because the edit below empties Characters and the index is worthless
    // afterwards.
    const std::int32_t oldHeight = font->Characters[static_cast<std::size_t>(glyph)].VSize;

    FPropertyWindowModel window({});
    window.SetObject(font);
    const std::size_t height = RowOf(window, L"Height");
    ASSERT_LT(height, window.GetRows().size());
    EXPECT_EQ(window.GetRows()[height].Row.Read(), L"12");
    std::wstring error;
    // A well-formed number that is refused for its value, so this goes through the range check and
    // not just the parsing.
    EXPECT_FALSE(window.SetValue(height, L"-3", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(IsObjectModified(*font)) << "a refused text changes nothing";
    EXPECT_EQ(font->Characters.size(), 1u) << "and keeps the glyphs";
    EXPECT_FALSE(mEditor->Trans.CanUndo()) << "and leaves no undo step";

    ASSERT_TRUE(window.SetValue(height, L"24", error)) << appToUTF8(error);
    EXPECT_TRUE(IsObjectModified(*font));
    EXPECT_TRUE(font->Characters.empty()) << "the cache is flushed before the change";
    const std::int32_t again = font->RemapChar(L'M');
    ASSERT_GE(again, 0);
    // The height doubles from 12 to 24, but glyph sizes are whole pixels, so the check asks only
    // for more than one and a half times the old size: an old 10 would need at least 16.
    EXPECT_GT(font->Characters[static_cast<std::size_t>(again)].VSize, oldHeight * 3 / 2) << "drawn at the new height";

    // One undo step, which sets the height back and drops the glyphs drawn at the new one.
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Edit Height");
    FString undoError;
    ASSERT_TRUE(mEditor->Trans.Undo(nullptr, undoError)) << appToUTF8(undoError);
    EXPECT_EQ(font->Height, 12.0f);
    EXPECT_TRUE(font->Characters.empty());
    ASSERT_TRUE(mEditor->Trans.Redo(nullptr, undoError)) << appToUTF8(undoError);
    // The window was not given the font again since the first edit, so its row has to read the
    // font's present value and not a text kept from earlier.
    EXPECT_EQ(window.GetRows()[height].Row.Read(), L"24");

    ASSERT_TRUE(SaveEditedObject(*font, error)) << appToUTF8(error);
    EXPECT_FALSE(IsObjectModified(*font));
    // The package gives the folder and the font's name the file. The text is parsed into a new
    // record, so the checks below see what reached the disk and not what the object holds.
    std::ifstream in(FObjectPath::GetContentRoot() / "DesignerFonts" / "Title.font");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FCacheFontRecord record;
    std::string readError;
    ASSERT_TRUE(appReadCacheFontText(text, record, readError)) << readError;
    EXPECT_EQ(record.Height, 24.0f) << "the edit is saved";
    EXPECT_EQ(record.XPad, 1) << "and what was not edited kept";
    EXPECT_EQ(record.FontName, L"DejaVuSans");
    EXPECT_TRUE(std::filesystem::is_regular_file(FObjectPath::GetContentRoot() / "DesignerFonts" / "Title_PageA.png"));
}

TEST_F(EditorFixture, TheContentBrowserListsTheFontFilesAndNotTheInterfacesOwnFont)
{
    UARVCacheFont* saved = NewFont(L"ListedFonts", L"Body");
    ASSERT_NE(saved, nullptr);
    std::string error;
    ASSERT_TRUE(appSaveCacheFont(*saved, error)) << error;
    // Only its file is left: the browser loads it.
    saved->RemoveFromRoot();
    // Without its name the object in memory no longer answers to ListedFonts.Body, so an entry
    // with that path has to come from the file.
    saved->Rename(NAME_None);
    // This font is never saved, so it exists in memory only and must not appear in the list.
    UARVCacheFont* own = NewFont(L"Transient", L"InterfaceFont");
    ASSERT_NE(own, nullptr);

    const std::vector<FBrowserEntry> entries = ListBrowserAssets(MakeBrowserTypes(mRegistry));
    // Counts instead of searching, so a font listed twice, once from memory and once from its
    // file, would fail the check for 1.
    const auto listed = [&entries](const FString& aPath) {
        return std::count_if(entries.begin(), entries.end(),
                             [&](const FBrowserEntry& aEntry) { return aEntry.Object->GetPathName() == aPath; });
    };
    EXPECT_EQ(listed(L"ListedFonts.Body"), 1);
    EXPECT_EQ(listed(own->GetPathName()), 0);
}
