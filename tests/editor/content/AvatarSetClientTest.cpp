// Avatar sets against arv-contentservice on loopback: listing, loading,
// saving, the service down, its faults, and the texts the service holds.
#include "editor/content/AvatarSetClient.h"
#include "editor/content/WxAvatarColorDialog.h"
#include "tests/editor/content/ContentServiceFixture.h"

using namespace ContentTest;

namespace
{
    // The first line of each report compared below; AvatarServiceErrorReport puts the code,
    // exception and detail under it.
    const FString SaveContext = L"Unable to save avatar set";
}

TEST_F(ContentServiceTest, TheSampleAvatarSetsListAndLoadWithTheirBodySetComponentsAndColours)
{
    Start();
    EXPECT_EQ(ListAvatarSets(GContentServiceProxy), (std::vector<FString>{L"Marsh_Hunter", L"Quarry_Sentry"}));
    const std::optional<FAvatarSetDetail> hunter = LoadAvatarSet(GContentServiceProxy, L"Marsh_Hunter");
    ASSERT_TRUE(hunter.has_value());
    EXPECT_EQ(hunter->BodySetName, FString(L"Characters.HumanMale.HumanMale"));
    EXPECT_EQ(hunter->BodyComponents,
              (std::vector<FString>{L"Characters.HumanMale.HeadB", L"Characters.HumanMale.TorsoA",
                                    L"Characters.HumanMale.LegsB", L"Characters.HumanMale.HandsA"}));
    ASSERT_EQ(hunter->Colors.size(), 3u);
    // Colours come back packed, one byte a channel: 80 is 0x50, so the top three bytes here are
    // 0x505050.
    EXPECT_EQ(UnpackAvatarColor(hunter->Colors[0]), (FAvatarColor{80, 80, 80}));
    EXPECT_FALSE(LoadAvatarSet(GContentServiceProxy, L"marsh_hunter").has_value()) << "names are exact";
    EXPECT_FALSE(LoadAvatarSet(GContentServiceProxy, L"No_Such_Set").has_value());
}

TEST_F(ContentServiceTest, ASavedAvatarSetLoadsBackAndASecondSaveReplacesIt)
{
    Start();
    // The middle colour is all zeros and packs to 0; {1, 2, 3} packs to 0x01020300, the low byte
    // staying empty.
    const std::array<FAvatarColor, AvatarColorCount> colors{FAvatarColor{255, 0, 255}, FAvatarColor{}, FAvatarColor{1, 2, 3}};
    ASSERT_EQ(SaveAvatarSet(GContentServiceProxy, L"Dune_Raider", colors, L"Characters.HumanFemale",
                            {L"Characters.HeadA", L"Characters.HeadA"}),
              0);
    std::optional<FAvatarSetDetail> raider = LoadAvatarSet(GContentServiceProxy, L"Dune_Raider");
    ASSERT_TRUE(raider.has_value());
    // Red 255, green 0, blue 255: the bytes 255, 0, 255, 0 from the highest down.
    EXPECT_EQ(raider->Colors, (std::vector<std::uint32_t>{0xFF00FF00u, 0u, 0x01020300u}));
    EXPECT_EQ(UnpackAvatarColor(raider->Colors[0]), colors[0]);
    EXPECT_EQ(raider->BodyComponents.size(), 2u) << "a component listed twice is stored twice";
    EXPECT_NE(ServiceFile("AvatarSets.xml").find("Dune_Raider"), std::string::npos) << "the service keeps it on disk";

    // An empty body set name is stored and comes back empty, not absent.
    ASSERT_EQ(SaveAvatarSet(GContentServiceProxy, L"Dune_Raider", colors, L"", {}), 0);
    raider = LoadAvatarSet(GContentServiceProxy, L"Dune_Raider");
    ASSERT_TRUE(raider.has_value());
    EXPECT_EQ(raider->BodySetName, FString());
    EXPECT_TRUE(raider->BodyComponents.empty());
    // The two samples and Dune_Raider: the second save replaced the first instead of adding a
    // fourth set.
    EXPECT_EQ(ListAvatarSets(GContentServiceProxy).size(), 3u);

    // The service's run folder read again: the sets are as saved.
    Stop();
    // The first run's folder is now the source and a fresh folder takes the new run's files, so
    // what is listed must have been written by the first service before it stopped.
    mService.start(ARV_CONTENTSERVICE_PROGRAM, (mScratch / "service").string(), (mScratch / "again").string());
    // The restarted service may listen on another port, so the proxy is pointed at it again.
    Point(mService.port());
    EXPECT_EQ(ListAvatarSets(GContentServiceProxy), (std::vector<FString>{L"Marsh_Hunter", L"Quarry_Sentry", L"Dune_Raider"}));
}

TEST_F(ContentServiceTest, WithTheServiceDownListsAreEmptyLoadsFindNothingAndSaveReportsTheFailure)
{
    Start();
    // Read while the service is up, so that the proxy can be pointed back at the same port, where
    // the service no longer listens after Stop.
    const int port = GContentServiceProxy.GetSettings().Port;
    Stop();
    Point(port);
    EXPECT_TRUE(ListAvatarSets(GContentServiceProxy).empty());
    EXPECT_FALSE(LoadAvatarSet(GContentServiceProxy, L"Marsh_Hunter").has_value());
    const int status = SaveAvatarSet(GContentServiceProxy, L"Dune_Raider", {}, L"Characters.HumanMale", {});
    EXPECT_NE(status, 0);
    const FString report = AvatarServiceErrorReport(GContentServiceProxy, status, SaveContext);
    // rfind with position 0 matches only at the start. The exception text after this prefix comes
    // from the transport and is not compared.
    EXPECT_EQ(report.rfind(L"Unable to save avatar set\r\nSoap error code: " + std::to_wstring(status) + L" \r\nSoap Exception: ", 0), 0u)
        << appToUTF8(report);
    EXPECT_EQ(report.find(L"Unspecified soap error"), FString::npos) << "a transport failure has its own text";
}

// Fault: the service's fault string and detail were used as a format.
TEST_F(ContentServiceTest, TheSaveReportShowsTheServiceFaultLiterally)
{
    // The percent signs make the test sharp: a report that formatted the detail again would not
    // show %s and %d as they are.
    Start({"--fault", "AvatarSetCreate=fault", "--fault-detail", "Set %s of %d refused"});
    const int status = SaveAvatarSet(GContentServiceProxy, L"Dune_Raider", {}, L"Characters.HumanMale", {});
    ASSERT_NE(status, 0);
    EXPECT_EQ(AvatarServiceErrorReport(GContentServiceProxy, status, SaveContext),
              L"Unable to save avatar set\r\nSoap error code: " + std::to_wstring(status) +
                  L" \r\nSoap Exception: Injected fault\r\nException Detail: Set %s of %d refused");
}

TEST(AvatarSetClient, WithoutAContextNothingIsSentAndTheReportSaysSo)
{
    // A proxy made without a context can still be called: listing gives nothing, loading finds
    // nothing and saving returns 16, the code the report then shows.
    UnRPC::UnRPC proxy{UnRPC::UnRPC::FNoContext{}};
    EXPECT_TRUE(ListAvatarSets(proxy).empty());
    EXPECT_FALSE(LoadAvatarSet(proxy, L"Marsh_Hunter").has_value());
    EXPECT_EQ(SaveAvatarSet(proxy, L"Dune_Raider", {}, L"Characters.HumanMale", {}), 16);
    EXPECT_EQ(AvatarServiceErrorReport(proxy, 16, SaveContext),
              L"Unable to save avatar set\r\nSoap error code: 16 \r\nSoap Exception: Unspecified soap error\r\nException Detail: ");
}

// Fault: red was shifted by 24 in a signed int, overflowing for red above 127.
TEST(AvatarSetClient, ColoursPackRedGreenBlueFromTheHighestByteAndUnpackTheSame)
{
    // 128 is the lowest red that sets the top bit: 0x80 in the highest byte, then 1 and 2, gives
    // 0x80010200.
    const struct
    {
        FAvatarColor Color;
        std::uint32_t Packed;
    } cases[] = {
        {{0, 0, 0}, 0u}, {{255, 0, 255}, 0xFF00FF00u}, {{255, 255, 255}, 0xFFFFFF00u}, {{128, 1, 2}, 0x80010200u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Packed);
        EXPECT_EQ(PackAvatarColor(c.Color), c.Packed);
        EXPECT_EQ(UnpackAvatarColor(c.Packed), c.Color);
    }
    // The low byte is no channel.
    for (const std::uint32_t packed : {0xFF00FFFFu, 0xFF00FF7Fu})
        EXPECT_EQ(UnpackAvatarColor(packed), (FAvatarColor{255, 0, 255})) << packed;
}

TEST(AvatarSetClient, ThePreviewTakesEachChannelToThePower2Point2WithAlphaOne)
{
    const FLinearColor linear = AvatarColorToLinear({255, 0, 128});
    EXPECT_FLOAT_EQ(linear.R, 1.0f);
    EXPECT_FLOAT_EQ(linear.G, 0.0f);
    // 128 / 255 is about 0.502, and 0.502 to the power 2.2 is about 0.2195.
    EXPECT_NEAR(linear.B, 0.2195f, 1e-4f);
    EXPECT_FLOAT_EQ(linear.A, 1.0f);
}

TEST(AvatarSetClient, ThroughLinearLightMidValuesMayDriftOneLowerAndTheEndsStay)
{
    int drifted = 0;
    for (int value = 0; value < 256; ++value)
    {
        const auto channel = static_cast<std::uint8_t>(value);
        const FAvatarColor back = AvatarColorThroughLinear({channel, channel, channel});
        // A value may come back as itself or one lower, never higher. Grey is used, so all three
        // channels take the same input and red stands for them.
        ASSERT_TRUE(back.R == value || back.R == value - 1) << value << " came back as " << int(back.R);
        drifted += back.R != value;
    }
    // At least one value has to drift, so a conversion that became exact would fail here and show
    // that the behaviour changed.
    EXPECT_GT(drifted, 0);
    EXPECT_EQ(AvatarColorThroughLinear({255, 0, 255}), (FAvatarColor{255, 0, 255}));
    // Each save and load goes through linear light again: a drifted value keeps drifting no further than once per trip.
    FAvatarColor color{100, 100, 100};
    // Three trips of at most one step each take 100 no lower than 97.
    for (int trip = 0; trip < 3; ++trip)
        color = AvatarColorThroughLinear(color);
    EXPECT_GE(color.R, 97);
}

// Fault: preset entries were split without bounds, so a short entry read past its parts, and their numbers read past their range.
TEST(AvatarSetClient, TwentyPresetsFillSixteenPlacesAndAMalformedEntryLeavesOnlyItsPlaceUnset)
{
    // Each entry stands at its own index. 256 is 0x100, so its low byte is 0; 257 leaves 1 and -1
    // leaves 255. The long row of nines is one less than a multiple of 256, so it leaves 255 too.
    const struct
    {
        const wchar_t* Entry;
        // Unset for an entry that is not exactly three numbers.
        std::optional<FAvatarColor> Color;
    } cases[] = {
        {L"0,1,2", FAvatarColor{0, 1, 2}},
        {L"10,20", std::nullopt},
        // Only the low 8 bits of each number count, however long it is.
        {L"256,-1,7", FAvatarColor{0, 255, 7}},
        {L"257,-1,99999999999999999999", FAvatarColor{1, 255, 255}},
        {L"1,,3", std::nullopt},
        {L"1,2,3,4", std::nullopt},
        {L"x,2,3", std::nullopt},
        {L"300, 2 ,x", std::nullopt},
        {L" 4 , 5 ,+6", FAvatarColor{4, 5, 6}},
        {L",,", std::nullopt},
        {L"", std::nullopt},
    };
    std::vector<FString> entries;
    // Entry i is i, i+1, i+2, so a colour tells which entry it came from. The cases then overwrite
    // the first eleven.
    for (int i = 0; i < 20; ++i)
        entries.push_back(std::to_wstring(i) + L"," + std::to_wstring(i + 1) + L"," + std::to_wstring(i + 2));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        entries[i] = cases[i].Entry;
    const FAvatarCustomColors colors = ParseColorPresets(entries);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(colors[i], cases[i].Color) << appToUTF8(cases[i].Entry);
    EXPECT_EQ(colors[std::size(cases)], (FAvatarColor{11, 12, 13})) << "entries after a bad one keep their own places";
    // Place 15 is the last; entries 16 to 19 have nowhere to go and are dropped.
    EXPECT_EQ(colors[15], (FAvatarColor{15, 16, 17}));
    EXPECT_EQ(ParseColorPresets({}), FAvatarCustomColors{});
}

TEST(AvatarSetClient, TheColourDialogStartsFromTheColourWithThePresetsInTheirPlaces)
{
    // Twenty entries again, more than the 16 custom colours wxColourData holds.
    std::vector<FString> entries(20, L"9,9,9");
    // Only two numbers, so place 1 stays unset while its neighbours are filled.
    entries[1] = L"10,20";
    entries[2] = L"255,0,255";
    const wxColourData data = AvatarColourData({1, 2, 3}, ParseColorPresets(entries));
    EXPECT_EQ(data.GetColour(), wxColour(1, 2, 3));
    EXPECT_EQ(data.GetCustomColour(0), wxColour(9, 9, 9));
    EXPECT_FALSE(data.GetCustomColour(1).IsOk()) << "an unset place keeps the toolkit's empty colour";
    EXPECT_EQ(data.GetCustomColour(2), wxColour(255, 0, 255));
    EXPECT_EQ(data.GetCustomColour(15), wxColour(9, 9, 9));
}
