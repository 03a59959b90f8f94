/*
 * Checks that a body component can be edited through the property window model and saved back to
 * its file. The fixture copies the HumanFemale content under a temporary root, points FObjectPath
 * at it and loads one component, so saves land in the copy and not in the sample content. An edit
 * runs from a window row into the component and marks its package dirty; SaveEditedObject writes
 * the file and clears the marks. The content root and the loaded body assets outlive a test
 * object, so teardown resets both before the copy is deleted.
 */
#include "editor/bodies/BodyAssetProperties.h"

#include "editor/EditorClasses.h"
#include "platform/editor/UnPropertyWindow.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "player/appearance/BodySet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace
{
    class BodyAssetPropertiesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps parallel runs apart: process 4711 works in
            // arv_body_properties_4711. Tests of one process share that name, so the folder is
            // emptied first.
            mRoot = std::filesystem::temp_directory_path() / ("arv_body_properties_" + std::to_string(::getpid()));
            std::filesystem::remove_all(mRoot);
            std::filesystem::create_directories(mRoot / "Characters");
            std::filesystem::copy(std::string(ARV_CONTENT_DIR) + "/Characters/HumanFemale", mRoot / "Characters" / "HumanFemale",
                                  std::filesystem::copy_options::recursive);
            // A socket besides the mesh: a string in a structure that no binding names.
            std::ofstream(mRoot / "Characters" / "HumanFemale" / "HeadA.bodycomponent")
                << "Visualization Characters.HumanFemale.HumanFemale 0\nMesh Characters.HumanFemale.HeadA Head\n"
                   "Sound Head HeadSocket Sounds.Step\n";
            // Must come before the load below, which finds Characters.HumanFemale.HeadA under this
            // root. The stream above is a temporary, so the file is already closed and complete
            // here.
            FObjectPath::SetContentRoot(mRoot);
            RegisterBodyAssetProperties();
            mProxy = ConstructObject<UBodySlotSelector_CustomInputProxy>();
            // The fixture holds the proxy by a plain pointer only, so it is rooted until TearDown.
            mProxy->AddToRoot();
            std::wstring error;
            mComponent = appLoadBodyComponent(L"Characters.HumanFemale.HeadA", error);
            // A fatal failure here skips the test body, but TearDown still runs; the proxy it
            // unroots is made before this point.
            ASSERT_NE(mComponent, nullptr) << appToUTF8(error);
        }

        void TearDown() override
        {
            mProxy->RemoveFromRoot();
            appResetBodySets();
            FObjectPath::SetContentRoot({});
            std::filesystem::remove_all(mRoot);
        }

        // The binding the editor ini gives the proxy, and the class's own
        // string, which its support test refuses.
        FPropertyWindowModel Window()
        {
            FPropertyWindowModel window({{mProxy, {L"FBodyMeshUV.SlotName", L"BodyComponent.SourcePath"}}});
            window.SetObject(mComponent);
            return window;
        }

        // Looks a row up by its full path. A missing path is recorded with ADD_FAILURE, because
        // ASSERT_ macros cannot be used in a function that returns a value; the caller then goes
        // on with row 0.
        static std::size_t RowOf(const FPropertyWindowModel& aWindow, const wchar_t* aPath)
        {
            for (std::size_t index = 0; index < aWindow.GetRows().size(); ++index)
                if (aWindow.GetRows()[index].Row.Path == aPath)
                    return index;
            ADD_FAILURE() << "no row " << appToUTF8(aPath);
            return 0;
        }

        std::filesystem::path mRoot;
        UBodySlotSelector_CustomInputProxy* mProxy = nullptr;
        UBodyComponent* mComponent = nullptr;
    };
}

TEST_F(BodyAssetPropertiesTest, TheSlotProxyServesABoundStringInsideTheComponentsStructuresOnly)
{
    const FPropertyWindowModel window = Window();
    // The path follows the file: its first Visualization, that entry's Mesh line, and the slot
    // Head named at the end of it.
    const auto& slot = window.GetRows()[RowOf(window, L"Visualizations[0].Meshes[0].UVs[0].SlotName")];
    EXPECT_EQ(slot.Proxy, mProxy);
    EXPECT_EQ(slot.Combo.Entries, (std::vector<FString>{L"Hands", L"Head", L"Legs", L"Torso"}));
    // The entries are sorted and counted from 0, so Head, the component's value, is entry 1.
    EXPECT_EQ(slot.Combo.Selection, 1);
    const auto& source = window.GetRows()[RowOf(window, L"SourcePath")];
    EXPECT_EQ(source.Proxy, nullptr) << "declared on the class: refused by the support test";
    EXPECT_FALSE(source.Row.Write);
    const auto& socket = window.GetRows()[RowOf(window, L"Visualizations[0].Sounds[0].SocketName")];
    EXPECT_EQ(socket.Proxy, nullptr) << "not bound to the proxy";
    EXPECT_TRUE(socket.Combo.Entries.empty());
}

TEST_F(BodyAssetPropertiesTest, AChosenSlotNameChangesTheComponentMarksItsPackageAndASaveWritesIt)
{
    FPropertyWindowModel window = Window();
    UPackage* package = BodyAssetPackage(*mComponent);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetName(), L"Characters");
    package->SetDirtyFlag(false);
    const std::size_t slot = RowOf(window, L"Visualizations[0].Meshes[0].UVs[0].SlotName");
    std::wstring error;
    // Refused, nothing changed: outside the list, read only, not one word.
    EXPECT_FALSE(window.SetValue(slot, L"Tail", error));
    EXPECT_FALSE(window.SetValue(RowOf(window, L"SourcePath"), L"Elsewhere", error));
    EXPECT_FALSE(window.SetValue(RowOf(window, L"Visualizations[0].Sounds[0].SocketName"), L"two words", error));
    EXPECT_EQ(error, L"'two words' is not one word (no blanks, no '#')");
    // The dirty flag was cleared before the three refused edits, so a mark found here could only
    // come from one of them.
    EXPECT_FALSE(IsObjectModified(*mComponent));
    EXPECT_FALSE(package->IsDirty());

    ASSERT_TRUE(window.SetValue(slot, L"Torso", error)) << appToUTF8(error);
    EXPECT_EQ(mComponent->Visualizations[0].Meshes[0].UVs[0].SlotName, L"Torso");
    EXPECT_TRUE(IsObjectModified(*mComponent));
    EXPECT_TRUE(package->IsDirty());
    // Torso is the fourth entry, index 3; the rows have followed the edit without a new SetObject.
    EXPECT_EQ(window.GetRows()[slot].Combo.Selection, 3) << "the list shows the stored name";

    ASSERT_TRUE(SaveEditedObject(*mComponent, error)) << appToUTF8(error);
    EXPECT_FALSE(IsObjectModified(*mComponent));
    EXPECT_FALSE(package->IsDirty());
    // The window lets go of the component before the loaded assets are reset, and the next load
    // then has to read the saved file.
    window.SetObject(nullptr);
    appResetBodySets();
    UBodyComponent* reread = appLoadBodyComponent(L"Characters.HumanFemale.HeadA", error);
    ASSERT_NE(reread, nullptr) << appToUTF8(error);
    EXPECT_EQ(reread->Visualizations[0].Meshes[0].UVs[0].SlotName, L"Torso");
    // This line was never edited: the save must write the whole component, not just the changed
    // slot.
    EXPECT_EQ(reread->Visualizations[0].Sounds[0].SocketName, L"HeadSocket");
}

TEST_F(BodyAssetPropertiesTest, ThePackageStaysDirtyWhileAnotherOfItsAssetsIsUnsaved)
{
    std::wstring error;
    UBodyComponent* other = appLoadBodyComponent(L"Characters.HumanFemale.LegsA", error);
    ASSERT_NE(other, nullptr) << appToUTF8(error);
    // Both components belong to the package Characters, the first part of their paths. With two
    // unsaved assets, the first save leaves one and the package stays dirty; the second leaves
    // none and clears it.
    MarkObjectModified(*mComponent);
    MarkObjectModified(*other);
    ASSERT_TRUE(SaveEditedObject(*mComponent, error)) << appToUTF8(error);
    EXPECT_TRUE(BodyAssetPackage(*other)->IsDirty());
    ASSERT_TRUE(SaveEditedObject(*other, error)) << appToUTF8(error);
    EXPECT_FALSE(BodyAssetPackage(*other)->IsDirty());
    // Kismet data is not stored in a file, so the save must refuse it with a reason.
    EXPECT_FALSE(SaveEditedObject(*ConstructObject<UComponentKismetData>(), error));
    EXPECT_NE(error.find(L"has no file of its own"), std::wstring::npos);
}
