/*
 * Drives the avatar set page without its window, against either a started content service or a
 * proxy whose answers the test sets. A body set is loaded and chosen, components move between the
 * available and applied lists, and avatar sets are loaded from or saved to the service. Results
 * are read from the page's lists, the host's records and GBoxes, which collects the message boxes
 * shown. Loaded body assets, GBoxes and GConfig outlive a single page, so tests reset or restore
 * them at set points.
 */
#include "editor/bodies/AvatarSetPage.h"

#include "editor/bodies/BodyAssets.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnMeshAssets.h"
#include "tests/editor/content/ContentServiceFixture.h"

#include <gmock/gmock.h>

namespace
{
    using ::testing::ElementsAre;
    using ContentTest::GBoxes;

    // A proxy whose avatar-set detail is the test's: the sample service
    // knows only the names of its sets.
    class DetailProxy final : public UnRPC::UnRPC
    {
    public:
        bool Exists = true;
        const wchar_t* BodySet = L"Characters.HumanFemale.HumanFemale";
        std::vector<const wchar_t*> Components;
        std::vector<int> Colors;

        // Answers the same detail for any set name. Strings and arrays are allocated on the
        // proxy's soap context, which owns them, so nothing here is freed by hand. Returning 0 is
        // SOAP_OK, so the page takes the response as delivered.
        int AvatarSetGetDetail(wchar_t* aSetName, ::UnRPC::unrpc__AvatarSetGetDetailResponse& aResponse) override
        {
            static_cast<void>(aSetName);
            aResponse.setExists = Exists;
            // Null is passed on as null, which keeps a set without a body set apart from one whose
            // body set name is empty.
            aResponse.bodySetName = BodySet == nullptr ? nullptr : soap_wstrdup(soap, BodySet);
            aResponse.bodyComponentNames = ::UnRPC::soap_new_unrpc__ArrayOfString(soap);
            for (const wchar_t* name : Components)
                aResponse.bodyComponentNames->stringSet.push_back(soap_wstrdup(soap, name));
            aResponse.colors = ::UnRPC::soap_new_unrpc__ArrayOfIntegers(soap);
            aResponse.colors->integerSet = Colors;
            return 0;
        }
    };

    class Host final : public FAvatarSetPageHost
    {
    public:
        USkeletalMeshComponent* Preview = nullptr;
        // Counts the compositions the page reports, so a test can tell one per action from one per
        // component and see that a failure reports none.
        int Composed = 0;
        UObject* Browsed = nullptr;

        USkeletalMeshComponent* GetPreviewComponent() override { return Preview; }
        void PreviewComposed() override { ++Composed; }
        bool ShowInBrowser(UObject& aObject) override
        {
            Browsed = &aObject;
            return true;
        }
    };

    class AvatarSetPageTest : public ContentTest::ContentServiceTest
    {
    protected:
        void SetUp() override
        {
            // The page lists every loaded body asset: none left by other suites.
            appResetBodySets();
            // Leftovers of earlier suites go first; the base SetUp then prepares its own state,
            // including the scratch folder used below.
            appResetAssets();
            UObject::StaticExit();
            ContentServiceTest::SetUp();
            // The recursive copy below makes its target folder but not that folder's parents.
            std::filesystem::create_directories(mScratch / "Characters");
            // The sample is copied so that tests can add component files beside it without
            // touching the shipped content.
            std::filesystem::copy(std::string(ARV_CONTENT_DIR) + "/Characters/HumanFemale",
                                  mScratch / "Characters" / "HumanFemale",
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
            // Two entries naming the body set: listed twice at first.
            WriteFile("Characters/HumanFemale/Twice.bodycomponent",
                      "Visualization Characters.HumanFemale.HumanFemale 0\nMesh Characters.HumanFemale.HeadA Head\n"
                      "Visualization Characters.HumanFemale.HumanFemale 1\nMesh Characters.HumanFemale.LegsA Legs\n");
            mHost.Preview = ConstructObject<USkeletalMeshComponent>();
        }

        void TearDown() override
        {
            appResetBodySets();
            ContentServiceTest::TearDown();
        }

        static std::vector<FString> Names(const std::vector<UBodyComponent*>& aList)
        {
            std::vector<FString> names;
            for (const UBodyComponent* component : aList)
                names.push_back(BodyAssetName(*component));
            return names;
        }

        // The page over the loaded sample body, its body set chosen.
        AvatarSetPage& Chosen(UnRPC::UnRPC& aProxy)
        {
            // The package has to be loaded before Open, which lists the body sets loaded by then.
            LoadBodyPackage(L"Characters.HumanFemale");
            mPage = std::make_unique<AvatarSetPage>(mHost, aProxy);
            mPage->Open();
            // An EXPECT, as the fatal ASSERT form needs a function that returns void.
            EXPECT_EQ(mPage->GetBodySets().size(), 1u);
            mPage->ChooseBodySet(0);
            // The page lives in mPage, so a second call in the same test would destroy the page
            // behind this reference.
            return *mPage;
        }

        // Gives the first match, so of two entries with one name it finds the earlier. None stands
        // for a missing component, which lets tests check for absence as well.
        std::size_t IndexOf(const std::vector<UBodyComponent*>& aList, const wchar_t* aName) const
        {
            for (std::size_t index = 0; index < aList.size(); ++index)
                if (BodyAssetName(*aList[index]) == aName)
                    return index;
            return AvatarSetPage::None;
        }

        Host mHost;
        std::unique_ptr<AvatarSetPage> mPage;
    };
}

TEST_F(AvatarSetPageTest, OpeningListsTheServicesSetsAndTheLoadedBodySets)
{
    Start();
    LoadBodyAssetPackages();
    AvatarSetPage page(mHost, GContentServiceProxy);
    page.Open(LoadedBodySets().front());
    EXPECT_THAT(page.GetAvatarSets(), ElementsAre(L"Marsh_Hunter", L"Quarry_Sentry"));
    EXPECT_EQ(page.GetSelectedBodySet(), 0u);
    // The set given is current: its components available, the slot filter filled.
    EXPECT_THAT(Names(page.GetAvailable()),
                ElementsAre(L"HandsA", L"HandsB", L"HeadA", L"HeadB", L"LegsA", L"LegsB", L"TorsoA", L"TorsoB",
                            L"Twice", L"Twice"));
    // Five entries: <None> and four slots, with Hands at 1, Legs at 3 and Torso at 4. The slot
    // tests below choose by these indices.
    ASSERT_EQ(page.GetSlotFilter().size(), 5u);
    EXPECT_EQ(page.GetSlotFilter()[0].Name, L"<None>");
    EXPECT_EQ(page.GetSlotFilter()[1].Name, L"Hands");
    EXPECT_EQ(page.GetSelectedSlotFilter(), 0u);
    EXPECT_TRUE(GBoxes.empty());
}

TEST_F(AvatarSetPageTest, FiltersByNameInAnyCaseAndBySlotAndListAComponentOnce)
{
    Start();
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    // The filter is kept in lower case and matched without regard to case, so HEAD finds HeadA and
    // HeadB.
    page.SetNameFilter(L"HEAD");
    EXPECT_EQ(page.GetNameFilter(), L"head");
    EXPECT_THAT(Names(page.GetAvailable()), ElementsAre(L"HeadA", L"HeadB"));
    // Clearing the filter is itself a refresh, the step that drops the second entry for Twice.
    page.SetNameFilter(L"");
    // After a refresh a component with two entries is listed once.
    const std::vector<FString> refreshed = Names(page.GetAvailable());
    EXPECT_EQ(std::count(refreshed.begin(), refreshed.end(), FString(L"Twice")), 1);
    page.ChooseSlotFilter(4); // Torso
    EXPECT_THAT(Names(page.GetAvailable()), ElementsAre(L"TorsoA", L"TorsoB"));
    page.ChooseSlotFilter(3); // Legs: Twice fills it in its second entry
    EXPECT_THAT(Names(page.GetAvailable()), ElementsAre(L"LegsA", L"LegsB", L"Twice"));
}

TEST_F(AvatarSetPageTest, AddingAndRemovingMoveComponentsAndComposeOncePerAction)
{
    Start();
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    // Both indices refer to the list as it stands before the call. Two components in one call give
    // one composition, so the host's counter is 1 and not 2.
    page.AddComponents({IndexOf(page.GetAvailable(), L"HeadA"), IndexOf(page.GetAvailable(), L"TorsoA")});
    EXPECT_THAT(Names(page.GetApplied()), ElementsAre(L"HeadA", L"TorsoA"));
    EXPECT_EQ(IndexOf(page.GetAvailable(), L"HeadA"), AvatarSetPage::None);
    EXPECT_EQ(mHost.Composed, 1);
    ASSERT_NE(mHost.Preview->SkeletalMesh, nullptr);
    USkeletalMesh* composed = mHost.Preview->SkeletalMesh;

    // An applied component is not offered by the next refresh.
    page.SetNameFilter(L"a");
    // HeadA would match the filter "a", so its absence comes from being applied.
    EXPECT_EQ(IndexOf(page.GetAvailable(), L"HeadA"), AvatarSetPage::None);
    // The indices count in the applied list. Nothing is left to compose afterwards, so the host's
    // counter does not move.
    page.RemoveComponents({0, 1});
    EXPECT_TRUE(page.GetApplied().empty());
    EXPECT_NE(IndexOf(page.GetAvailable(), L"TorsoA"), AvatarSetPage::None) << "removal applies no filter";
    // Removing the last one keeps the last composed mesh.
    EXPECT_EQ(mHost.Preview->SkeletalMesh, composed);
    EXPECT_EQ(mHost.Composed, 1);
    EXPECT_TRUE(GBoxes.empty());
}

TEST_F(AvatarSetPageTest, LoadingAppliesTheStoredComponentsAndColours)
{
    DetailProxy proxy;
    // Missing names no asset in the package. It is skipped without a message, and the other two
    // are still applied.
    proxy.Components = {L"Characters.HumanFemale.HeadA", L"Characters.HumanFemale.Missing", L"Characters.HumanFemale.LegsB"};
    // Each colour is packed as red, green, blue from the top byte down, with a lowest byte of zero
    // here: 0xFF00FF00 is red 255, green 0, blue 255. The casts are needed because the list holds
    // signed integers and these values exceed the signed range.
    proxy.Colors = {static_cast<int>(0xFF00FF00u), static_cast<int>(0x80808000u), 0};
    AvatarSetPage& page = Chosen(proxy);
    page.LoadAvatarSet(L"Marsh_Hunter");
    EXPECT_TRUE(GBoxes.empty());
    EXPECT_THAT(Names(page.GetApplied()), ElementsAre(L"HeadA", L"LegsB"));
    EXPECT_EQ(page.GetColor(AvatarSetPage::Primary).R, 255);
    EXPECT_EQ(page.GetColor(AvatarSetPage::Primary).G, 0);
    // The byte 0x80 is 128, but the page holds the colour after a pass through linear space, so
    // the expected value takes the same way.
    EXPECT_EQ(page.GetColor(AvatarSetPage::Secondary).R, AvatarColorThroughLinear({128, 128, 128}).R);
    EXPECT_EQ(page.GetLoadedSet(), L"Marsh_Hunter");
    EXPECT_EQ(mHost.Composed, 1);
}

TEST_F(AvatarSetPageTest, LoadingRefusalsAreShownAsTheyRead)
{
    struct Case
    {
        const char* What;
        bool Exists;
        const wchar_t* BodySet;
        const char* Shown;
    };
    const Case cases[] = {
        {"missing", false, L"Characters.HumanFemale.HumanFemale", "Could not load avatar set: [Odd %s %n]. Set does not exist."},
        {"no body set", true, nullptr,
         "Could not load avatar set: [Odd %s %n]. Body Set name is null or empty string."},
        {"empty body set", true, L"", "Could not load avatar set: [Odd %s %n]. Body Set name is null or empty string."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.What);
        DetailProxy proxy;
        proxy.Exists = test.Exists;
        proxy.BodySet = test.BodySet;
        AvatarSetPage page(mHost, proxy);
        GBoxes.clear();
        // The name holds printf directives. The box must show them as typed, which would fail if
        // the text were used as a format.
        page.LoadAvatarSet(L"Odd %s %n");
        EXPECT_THAT(GBoxes, ElementsAre(test.Shown));
    }
}

TEST_F(AvatarSetPageTest, ASetInAPackageNotYetLoadedBecomesCurrentWithNothingApplied)
{
    // A second package, written to the scratch folder but not loaded. Its one component belongs to
    // the body set and has no mesh line.
    WriteFile("Characters/Other/Other.bodyset", "Group Body\nSlot Head 0 0 1 1\n");
    WriteFile("Characters/Other/OtherHead.bodycomponent", "Visualization Characters.Other.Other 0\n");
    DetailProxy proxy;
    proxy.BodySet = L"Characters.Other.Other";
    proxy.Components = {L"Characters.Other.OtherHead"};
    AvatarSetPage& page = Chosen(proxy);
    page.LoadAvatarSet(L"Quarry_Sentry");
    ASSERT_NE(page.GetCurrentBodySet(), nullptr);
    EXPECT_EQ(page.GetCurrentBodySet()->SourcePath, L"Characters.Other.Other");
    // Loading the avatar set brings the package in after the page has listed its body sets, so
    // there is a current set without a selected entry.
    EXPECT_EQ(page.GetSelectedBodySet(), AvatarSetPage::None) << "the list has no entry for it";
    EXPECT_THAT(Names(page.GetAvailable()), ElementsAre(L"OtherHead"));
    // OtherHead is stored with the avatar set, yet it ends up in the available list and not in the
    // applied one, so nothing is composed.
    EXPECT_TRUE(page.GetApplied().empty());
    EXPECT_EQ(mHost.Composed, 0);
}

// Regression: "Package.Name" texts from the service were split unbounded and their package part reached the file system unchecked.
TEST_F(AvatarSetPageTest, NamesFromTheServiceAreSplitWithBoundsAndABadPackageLoadsNothing)
{
    // A body set that exists beside Characters, so a name that led to it would show up among the
    // loaded body sets.
    WriteFile("Outside/Evil.bodyset", "Group Body\nSlot Head 0 0 1 1\n");
    // Empty parts between dots are dropped, the last part is the name and the rest are joined
    // again by single dots: "..Characters...HumanMale." gives Characters and HumanMale. Fewer than
    // two parts, a slash in the text, or the nine parts of the last row are refused.
    const struct
    {
        const wchar_t* Text;
        bool Splits;
        const wchar_t* Package;
        const wchar_t* Name;
    } cases[] = {
        {L"Characters.HumanMale", true, L"Characters", L"HumanMale"},
        {L"Characters.HumanMale.HumanMale", true, L"Characters.HumanMale", L"HumanMale"},
        {L"..Characters...HumanMale.", true, L"Characters", L"HumanMale"},
        {L".Characters..HumanFemale.HeadA.", true, L"Characters.HumanFemale", L"HeadA"},
        {L"Characters", false, L"", L""},
        {L"", false, L"", L""},
        {L"...", false, L"", L""},
        {L"..", false, L"", L""},
        {L"../Characters.HumanMale", false, L"", L""},
        {L"Char/acters.HumanMale", false, L"", L""},
        {L"../Outside.Evil", false, L"", L""},
        {L"Characters/..Outside.Evil", false, L"", L""},
        {L"Characters.Other/../x.Evil", false, L"", L""},
        {L"A.B.C.D.E.F.G.H.I", false, L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.Text));
        FString package;
        FString ownName;
        std::string problem;
        ASSERT_EQ(SplitBodyAssetName(c.Text, package, ownName, problem), c.Splits) << problem;
        if (c.Splits)
        {
            EXPECT_EQ(package, c.Package);
            EXPECT_EQ(ownName, c.Name);
            // Accepted names are just split here and not loaded, which is why the check after the
            // loop can expect no body set at all.
            continue;
        }
        DetailProxy proxy;
        proxy.BodySet = c.Text;
        AvatarSetPage page(mHost, proxy);
        page.LoadAvatarSet(L"Marsh_Hunter");
        EXPECT_EQ(page.GetCurrentBodySet(), nullptr);
    }
    EXPECT_TRUE(LoadedBodySets().empty());
}

TEST_F(AvatarSetPageTest, SavingStoresTheSetAndSaysSoOrReportsWhy)
{
    Start();
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    page.SaveAvatarSet(L"");
    EXPECT_THAT(GBoxes, ElementsAre("No name for mob given."));
    GBoxes.clear();
    page.AddComponents({IndexOf(page.GetAvailable(), L"HeadB")});
    page.SetColor(AvatarSetPage::Primary, {255, 0, 255});
    page.SaveAvatarSet(L"Marsh_Hunter");
    // Marsh_Hunter is known to the service already and Reef_Diver is new, so saving over a set and
    // adding one are both covered.
    page.SaveAvatarSet(L"Reef_Diver");
    EXPECT_THAT(GBoxes, ElementsAre("Save successful.", "Save successful."));
    // A name already listed is listed again.
    EXPECT_THAT(page.GetAvatarSets(), ElementsAre(L"Marsh_Hunter", L"Marsh_Hunter", L"Quarry_Sentry", L"Reef_Diver"));
    // A page opened afresh asks the service, which gives each name once, so the repeat above
    // belongs to the first page's own list.
    AvatarSetPage reopened(mHost, GContentServiceProxy);
    reopened.Open();
    EXPECT_THAT(reopened.GetAvatarSets(), ElementsAre(L"Marsh_Hunter", L"Quarry_Sentry", L"Reef_Diver"));
}

TEST_F(AvatarSetPageTest, TheServiceErrorReportShowsTheFaultAsText)
{
    // The service is told to fail AvatarSetCreate, the call behind saving, with a detail that
    // holds printf directives and has to arrive unchanged.
    Start({"--fault", "AvatarSetCreate=fault", "--fault-detail", "Set %s of %n refused"});
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    page.SaveAvatarSet(L"Marsh_Hunter");
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_THAT(GBoxes[0], ::testing::StartsWith("Unable to save avatar set\r\nSoap error code: "));
    EXPECT_THAT(GBoxes[0], ::testing::EndsWith(" \r\nSoap Exception: Injected fault\r\nException Detail: Set %s of %n refused"));
}

TEST_F(AvatarSetPageTest, WithTheServiceDownTheListIsEmptyLoadingFailsAndSavingReports)
{
    Start();
    // The port is read while the service still runs; after Stop the proxy is pointed at it with
    // nothing there to answer.
    const int port = mService.port();
    Stop();
    Point(port);
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    EXPECT_TRUE(page.GetAvatarSets().empty());
    EXPECT_FALSE(page.GetAvailable().empty()) << "the rest works";
    EXPECT_TRUE(GBoxes.empty());
    // A load that cannot reach the service reads as a set that does not exist, while a failed save
    // shows the soap error.
    page.LoadAvatarSet(L"Marsh_Hunter");
    page.SaveAvatarSet(L"Marsh_Hunter");
    ASSERT_EQ(GBoxes.size(), 2u);
    EXPECT_EQ(GBoxes[0], "Could not load avatar set: [Marsh_Hunter]. Set does not exist.");
    EXPECT_THAT(GBoxes[1], ::testing::StartsWith("Unable to save avatar set\r\nSoap error code: "));

    // Without a context the page does not call and reports code 16.
    UnRPC::UnRPC noContext{UnRPC::UnRPC::FNoContext{}};
    AvatarSetPage offline(mHost, noContext);
    GBoxes.clear();
    // Open stays quiet without a context: the one box expected below comes from the save.
    offline.Open();
    offline.SaveAvatarSet(L"Marsh_Hunter");
    EXPECT_THAT(GBoxes, ElementsAre("Unable to save avatar set\r\nSoap error code: 16 \r\nSoap Exception: Unspecified "
                                    "soap error\r\nException Detail: "));
}

// Regression: the compositor's error text was shown through a format.
TEST_F(AvatarSetPageTest, ACompositionFailureShowsTheErrorTextAsItReads)
{
    // The last word of a Mesh line is the slot. Tail%s%n is not a slot of this body, so composing
    // fails and the error text quotes it. The file has to be written before Chosen loads the
    // package.
    WriteFile("Characters/HumanFemale/Broken.bodycomponent",
              "Visualization Characters.HumanFemale.HumanFemale 0\nMesh Characters.HumanFemale.HeadA Tail%s%n\n");
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    const std::size_t broken = IndexOf(page.GetAvailable(), L"Broken");
    ASSERT_NE(broken, AvatarSetPage::None);
    page.AddComponents({broken});
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_THAT(GBoxes[0], ::testing::HasSubstr("Tail%s%n"));
    // PreviewComposed reports successes; the failure is told by the box alone.
    EXPECT_EQ(mHost.Composed, 0);
}

TEST_F(AvatarSetPageTest, ViewShowsTheFirstSelectedAvailableComponent)
{
    // No service is started here: the available components come from the loaded assets.
    AvatarSetPage& page = Chosen(GContentServiceProxy);
    page.ViewComponent({});
    EXPECT_EQ(mHost.Browsed, nullptr);
    // First means first in the order given, not the lowest index: {2, 0} shows entry 2.
    page.ViewComponent({2, 0});
    EXPECT_EQ(mHost.Browsed, page.GetAvailable()[2]);
}

TEST_F(AvatarSetPageTest, EachColourButtonReadsItsPresetsFromTheEditorsConfiguration)
{
    FConfigCacheIni config;
    FConfigCacheIni* previous = GConfig;
    // Presets are read through GConfig, so the test's own configuration takes its place while they
    // are read. The old pointer goes back before the checks, as config ends with the test.
    GConfig = &config;
    ASSERT_TRUE(config.LoadFile(GEditorIni, std::string(ARV_CONTENT_DIR) + "/Config/DefaultEditor.ini"));
    // The shipped three of each, then two added: the one of two numbers leaves its place.
    config.LoadText(GEditorIni, "[MobCreator.ColorPresets]\n+Secondary=1,2\n+Secondary=9,8,7\n");
    AvatarSetPage page(mHost, GContentServiceProxy);
    // The array is indexed by the EColor value below, so its order has to follow the enum:
    // Primary, Secondary, Skin.
    const FAvatarCustomColors buttons[] = {page.CustomColors(AvatarSetPage::Primary),
                                           page.CustomColors(AvatarSetPage::Secondary),
                                           page.CustomColors(AvatarSetPage::Skin)};
    const FAvatarCustomColors hair = ReadColorPresets(L"Hair");
    GConfig = previous;
    // Secondary shows the rule for places: the bad "1,2" leaves place 3 empty, and "9,8,7" still
    // goes to place 4 and does not move up into the gap.
    const struct
    {
        AvatarSetPage::EColor Button;
        std::size_t Place;
        std::optional<FAvatarColor> Color;
    } cases[] = {
        {AvatarSetPage::Primary, 0, FAvatarColor{80, 80, 80}},
        {AvatarSetPage::Primary, 3, FAvatarColor{150, 32, 28}},
        {AvatarSetPage::Primary, 4, std::nullopt},
        {AvatarSetPage::Secondary, 2, FAvatarColor{30, 30, 40}},
        {AvatarSetPage::Secondary, 3, std::nullopt},
        {AvatarSetPage::Secondary, 4, FAvatarColor{9, 8, 7}},
        {AvatarSetPage::Skin, 0, FAvatarColor{228, 214, 192}},
        {AvatarSetPage::Skin, 3, FAvatarColor{88, 58, 40}},
        {AvatarSetPage::Skin, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttons[c.Button][c.Place], c.Color) << c.Button << " place " << c.Place;
    EXPECT_FALSE(hair[0].has_value()) << "a key the section lacks gives no presets";
}
