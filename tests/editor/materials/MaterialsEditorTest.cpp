// The materials' registration: the factory in the editor's class list, the
// File menu's new-asset entry with its handler, the factory the dialog offers.
#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "ui/fonts/ARVCacheFont.h"
#include "editor/materials/MaterialInstanceConstantFactoryNew.h"
#include "editor/materials/MaterialsEditor.h"
#include "editor/materials/WxDlgNewGeneric.h"
#include "tests/editor/EditorTestSupport.h"

#include <algorithm>

using EditorTest::EditorFixture;

TEST_F(EditorFixture, TheNewAssetEntryOpensItsDialogOnlyOverTheEditorsWindow)
{
    RegisterMaterialsEditor(mRegistry);
    const auto& list = mRegistry.GetPackageList(L"UnrealEd");
    EXPECT_NE(std::find(list.begin(), list.end(), &UMaterialInstanceConstantFactoryNew::StaticClass), list.end());
    bool inFileMenu = false;
    for (const FMenuDef& menu : EditorMainMenu())
        for (const FMenuEntry& entry : menu.Entries)
            inFileMenu |= FString(menu.Title) == L"File" && entry.Id == IDM_NEW_OBJECT;
    EXPECT_TRUE(inFileMenu);
    // Without the frame the command says why it shows nothing.
    EXPECT_TRUE(Run(IDM_NEW_OBJECT));
    EXPECT_EQ(mUI.Messages, (std::vector<FString>{L"The new-asset dialog needs the editor's window"}));
}

TEST(MaterialsEditorTest, TheDialogOffersTheFactoriesOfTheProgramsClassLists)
{
    RegisterEditorShell(GEditorRegistry());
    RegisterMaterialsEditor(GEditorRegistry());
    const std::vector<UClass*> factories = NewAssetFactoryClasses();
    EXPECT_EQ(std::count(factories.begin(), factories.end(), UMaterialInstanceConstantFactoryNew::StaticClass()), 1);
    // The cached font's factory makes a font from its face settings alone.
    EXPECT_EQ(std::count(factories.begin(), factories.end(), UARVTrueTypeCacheFontFactory::StaticClass()), 1);
}
