/*
 * Checks the editor classes around body assets: the factories that make them, the browser types
 * that list them, the slot selector that offers slot names, and the creation of new asset files.
 * The fixture fills a registry with the editor's package classes, and the factories and browser
 * types are built from it. Most objects are made in the package NewBodies, and each test ends with
 * UObject::StaticExit, so no object pointer may be kept from one test to the next.
 */
#include "editor/EditorClasses.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorFactories.h"
#include "editor/EditorMenus.h"
#include "editor/EditorRegistry.h"
#include "editor/WxContentBrowser.h"
#include "editor/bodies/NewBodyAsset.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/BodySetWriter.h"

#include <array>
#include <filesystem>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
    using ::testing::ElementsAre;

    class BodyEditorClassesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The registry has to be filled before MakeEditorFactories or MakeBrowserTypes is
            // given it.
            AddEditorPackageClasses(mRegistry);
            mPackage = UPackage::FindOrCreate(L"NewBodies");
        }
        void TearDown() override { UObject::StaticExit(); }

        FEditorRegistry mRegistry;
        UPackage* mPackage = nullptr;
    };

    // Keeps the order of the factories, so a comparison with ElementsAre checks the order as well
    // as the names.
    std::vector<FString> Descriptions(const std::vector<UFactory*>& aFactories)
    {
        std::vector<FString> descriptions;
        for (const UFactory* factory : aFactories)
            descriptions.push_back(factory->Description);
        return descriptions;
    }
}

TEST_F(BodyEditorClassesTest, TheFactoriesMakeNewAssetsAndTheImportDialogOffersTheirFormatsButImportsNothing)
{
    const std::vector<UFactory*> factories = MakeEditorFactories(mRegistry);
    const std::vector<UFactory*> creating = NewAssetFactories(factories);
    EXPECT_THAT(Descriptions(creating), ElementsAre(L"Body Component", L"Body Set", L"Body Component Kismet Data",
                                                    L"Cached Font Imported From TrueType"));
    for (UFactory* factory : creating)
    {
        SCOPED_TRACE(appToUTF8(factory->Description));
        EXPECT_FALSE(factory->bEditAfterNew);
        // Gives each class its own object name, such as FreshBodySet for UBodySet, so the new
        // objects do not collide in the shared package. The check after the loop relies on that
        // very name being taken.
        const FString name = L"Fresh" + factory->SupportedClass->GetName();
        UObject* made = factory->FactoryCreateNew(factory->SupportedClass, mPackage, FName(name), RF_RootSet);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsA(factory->SupportedClass));
        EXPECT_EQ(made->GetPathName(), L"NewBodies." + name);
        // The flags passed in must reach the new object.
        EXPECT_TRUE(made->HasAnyFlags(RF_RootSet));
    }
    // The name is taken now: nothing is made over it.
    EXPECT_EQ(creating[0]->FactoryCreateNew(UBodyComponent::StaticClass(), mPackage, FName(L"FreshBodySet"), 0), nullptr);

    std::vector<std::pair<FString, FString>> formats;
    for (const FImportFormat& format : ImportFormats(factories))
        formats.emplace_back(format.Extension, format.Text);
    EXPECT_THAT(formats, ElementsAre(std::pair<FString, FString>{L"bdy", L"BodyComponent"},
                                     std::pair<FString, FString>{L"set", L"BodySet"},
                                     std::pair<FString, FString>{L"ckd", L"ComponentKismetData"}));
    std::string error;
    // The two file names differ only in their extension, and that decides the message: set belongs
    // to the Body Set factory, which refuses to import, while xyz belongs to no factory.
    EXPECT_EQ(ImportAssetFile(factories, "Hunter.set", error), nullptr);
    EXPECT_EQ(error, "Hunter.set: Body Set assets are made new in the editor, not imported");
    EXPECT_EQ(ImportAssetFile(factories, "Hunter.xyz", error), nullptr);
    EXPECT_EQ(error, "Hunter.xyz: no factory imports this kind of file");
}

TEST_F(BodyEditorClassesTest, TheBrowserListsBodyAssetsInTheirColoursWithTheirMenus)
{
    const std::vector<UGenericBrowserType*> types = MakeBrowserTypes(mRegistry);
    auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass(), mPackage);
    auto* component = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass(), mPackage);
    auto* data = ConstructObject<UComponentKismetData>(UComponentKismetData::StaticClass(), mPackage);
    // Lists the objects that exist at the time of the call, so the three above must be made first.
    const std::vector<FBrowserEntry> entries = ListBrowserAssets(types);
    struct Case
    {
        UObject* Object;
        FColor Border;
        std::vector<std::int32_t> Menu;
    };
    const Case cases[] = {
        {set, {170, 255, 255, 255}, {IDM_BROWSER_OPEN_EDITOR}},
        {component, {255, 255, 255, 255}, {IDM_BROWSER_OPEN_EDITOR, IDM_BROWSER_PROPERTIES}},
        {data, {170, 255, 255, 255}, {IDM_BROWSER_PROPERTIES}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.Object->GetClass()->GetName()));
        // Matched by object pointer, so other listed assets and the order of the list do not
        // matter.
        const auto listed = std::find_if(entries.begin(), entries.end(),
                                         [&](const FBrowserEntry& aEntry) { return aEntry.Object == test.Object; });
        ASSERT_NE(listed, entries.end());
        // Compared as four ints, so a failure prints the channels as numbers.
        EXPECT_EQ((std::array<int, 4>{listed->BorderColor.R, listed->BorderColor.G, listed->BorderColor.B, listed->BorderColor.A}),
                  (std::array<int, 4>{test.Border.R, test.Border.G, test.Border.B, test.Border.A}));
        // Stays null when no type supports the object, which the assertion below catches. The cast
        // requires that ContextMenuOf points to a vector of FMenuEntry.
        const std::vector<FMenuEntry>* menu = nullptr;
        for (const UGenericBrowserType* type : types)
            if (type->Supports(test.Object))
                menu = static_cast<const std::vector<FMenuEntry>*>(type->ContextMenuOf(test.Object));
        ASSERT_NE(menu, nullptr);
        std::vector<std::int32_t> ids;
        for (const FMenuEntry& entry : *menu)
            ids.push_back(entry.Id);
        EXPECT_EQ(ids, test.Menu);
    }
    // Without the editor's window the body component opens nothing.
    for (UGenericBrowserType* type : types)
    {
        if (type->Supports(component))
        {
            EXPECT_FALSE(type->ShowObjectEditor(component));
        }
    }
}

TEST_F(BodyEditorClassesTest, TheSlotSelectorServesStringsOfStructuresInsideBodyComponents)
{
    auto* proxy = ConstructObject<UBodySlotSelector_CustomInputProxy>(UBodySlotSelector_CustomInputProxy::StaticClass());
    // Each owner links to the one around it by pointer, so these locals must outlive the
    // properties below. The chain of meshUV runs BodyMeshUV, BodyVisualization, UBodyComponent.
    const FPropertyOwner bodyComponent{UBodyComponent::StaticClass(), FString(), nullptr};
    const FPropertyOwner visualization{nullptr, L"BodyVisualization", &bodyComponent};
    const FPropertyOwner meshUV{nullptr, L"BodyMeshUV", &visualization};
    const FPropertyOwner bodySet{UBodySet::StaticClass(), FString(), nullptr};
    const FPropertyOwner group{nullptr, L"BodyGroup", &bodySet};
    struct Case
    {
        const char* What;
        FEdProperty Property;
        bool Served;
    };
    // The second member tells whether the property is a string. The refused cases each break one
    // condition: no structure between the string and the class, not a string, or a chain that ends
    // in UBodySet.
    const Case cases[] = {
        {"a string of a structure inside it", {L"SlotName", true, &visualization}, true},
        {"a string two structures deep", {L"SlotName", true, &meshUV}, true},
        {"a string declared on the class", {L"SourcePath", true, &bodyComponent}, false},
        {"a number of a structure inside it", {L"Priority", false, &visualization}, false},
        {"a string of a structure of another class", {L"Name", true, &group}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.What);
        // The list of edited objects is empty: support is decided by the declaration alone.
        const FPropertyItem item{&test.Property, {}};
        EXPECT_EQ(proxy->Supports(&item, 0), test.Served);
    }
    // A missing item is a failed check, and not served.
    int failed = 0;
    const FFailAssertHandler previous = GFailAssertHandler;
    // A lambda that captures nothing is needed for a plain function pointer, so it reaches the
    // local count through a static pointer.
    static int* counter = nullptr;
    counter = &failed;
    // This handler returns instead of stopping, so Supports runs on after the failed check and
    // must still answer false.
    GFailAssertHandler = [](const char*, const char*, int) { ++*counter; };
    EXPECT_FALSE(proxy->Supports(nullptr, 0));
    // Put back before the count is checked, so nothing later calls a handler that points at this
    // test's local.
    GFailAssertHandler = previous;
    EXPECT_EQ(failed, 1);
}

TEST_F(BodyEditorClassesTest, TheSlotSelectorListsTheSlotsOfTheOneEditedComponentAndSelectsTheValue)
{
    auto* proxy = ConstructObject<UBodySlotSelector_CustomInputProxy>(UBodySlotSelector_CustomInputProxy::StaticClass());
    auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass(), mPackage);
    // The slots are stored as Torso, Head, while the combo below must list them sorted as Head,
    // Torso.
    set->Groups.push_back({L"Body", nullptr, {{L"Torso"}, {L"Head"}}, {}, {}});
    auto* component = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass(), mPackage);
    component->Visualizations.emplace_back();
    // This is the way from component to slot names: its visualizations, their body sets, the
    // groups of each set, the slots of each group. The other component has no visualization.
    component->Visualizations.back().BodySets = {set};
    auto* other = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass(), mPackage);
    const FPropertyOwner owner{UBodyComponent::StaticClass(), FString(), nullptr};
    const FPropertyOwner visualization{nullptr, L"BodyVisualization", &owner};
    const FEdProperty slotName{L"SlotName", true, &visualization};

    FPropertyCombo combo;
    // The value torso selects Torso at index 1, so the comparison ignores case.
    proxy->CreateControls({&slotName, {component}}, UPropertyInputCombo::StaticClass(), L"torso", combo);
    EXPECT_THAT(combo.Entries, ElementsAre(L"Head", L"Torso"));
    EXPECT_EQ(combo.Selection, 1);

    // Two components at once, or an object that is not a component, give no list. Nothing is
    // selected then, even though Head is a slot of the set.
    for (const std::vector<UObject*>& edited : {std::vector<UObject*>{component, other}, std::vector<UObject*>{set}})
    {
        FPropertyCombo none;
        proxy->CreateControls({&slotName, edited}, UPropertyInputCombo::StaticClass(), L"Head", none);
        EXPECT_TRUE(none.Entries.empty());
        EXPECT_EQ(none.Selection, -1);
    }
}

TEST_F(BodyEditorClassesTest, ANewBodyAssetIsWrittenAsItsFileAndLoadsBack)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("arv-new-bodies-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    // New files are written below the content root, so it must point at the temporary folder
    // before anything is created.
    FObjectPath::SetContentRoot(root);
    const std::vector<UFactory*> factories = NewAssetFactories(MakeEditorFactories(mRegistry));
    // Finds the factory by the class it makes. Call it only for a class that has one in the list,
    // since the result of the search is used directly.
    const auto factoryOf = [&](const UClass* aClass) {
        return *std::find_if(factories.begin(), factories.end(), [&](const UFactory* aFactory) { return aFactory->SupportedClass == aClass; });
    };
    std::wstring error;
    // Package, group and name become both the object path Bodies.Mobs.Hunter and the file
    // Bodies/Mobs/Hunter.bodyset.
    auto* set = dynamic_cast<UBodySet*>(CreateNewBodyAsset(*factoryOf(UBodySet::StaticClass()), L"Bodies", L"Mobs", L"Hunter", error));
    ASSERT_NE(set, nullptr) << appToUTF8(error);
    EXPECT_EQ(set->SourcePath, L"Bodies.Mobs.Hunter");
    EXPECT_TRUE(std::filesystem::exists(root / "Bodies" / "Mobs" / "Hunter.bodyset"));
    const UBodySet* loaded = appLoadBodySet(L"Bodies.Mobs.Hunter", error);
    ASSERT_NE(loaded, nullptr) << appToUTF8(error);
    // The two sets are compared by their written text, which covers what the file format can hold.
    EXPECT_EQ(appWriteBodySet(*loaded), appWriteBodySet(*set));
    // An empty group adds no folder: the file lies directly in Bodies.
    EXPECT_NE(CreateNewBodyAsset(*factoryOf(UBodyComponent::StaticClass()), L"Bodies", L"", L"Claws", error), nullptr);
    EXPECT_TRUE(std::filesystem::exists(root / "Bodies" / "Claws.bodycomponent"));

    struct Refusal
    {
        const wchar_t* Group;
        const wchar_t* Name;
        const char* Why;
    };
    // The first case depends on the Hunter made above. The others are names that cannot become a
    // path: a group that climbs out of its folder, a name with a separator in it, and an empty
    // name.
    for (const Refusal& refusal : {Refusal{L"Mobs", L"Hunter", "exists already"}, Refusal{L"..", L"Hunter", "cannot be"},
                                   Refusal{L"Mobs", L"Hun/ter", "cannot be"}, Refusal{L"Mobs", L"", "cannot be"}})
    {
        SCOPED_TRACE(refusal.Why);
        EXPECT_EQ(CreateNewBodyAsset(*factoryOf(UBodySet::StaticClass()), L"Bodies", refusal.Group, refusal.Name, error), nullptr);
        EXPECT_THAT(appToUTF8(error), ::testing::HasSubstr(refusal.Why));
    }
    // The Kismet data has no file kind: made in its package, nothing written.
    UObject* data = CreateNewBodyAsset(*factoryOf(UComponentKismetData::StaticClass()), L"Bodies", L"", L"DoorData", error);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPathName(), L"Bodies.DoorData");
    EXPECT_FALSE(std::filesystem::exists(root / "Bodies" / "DoorData.bodycomponent"));
    // The loaded assets and the root are reset before the folder goes, so a later load does not
    // look in a deleted place.
    appResetBodySets();
    FObjectPath::SetContentRoot({});
    std::filesystem::remove_all(root);
}
