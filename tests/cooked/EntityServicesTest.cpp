// What the entity model gets from the cooked data through the services the
// start-up installs: texts, error texts, interactions, abilities.
#include "tests/cooked/CookedTestSupport.h"

#include "cooked/CookedEntityServices.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/PlayerMapTravelHost.h"

using namespace CookedTest;

namespace
{
    // GoogleTest constructs the members before SetUp and destroys them after TearDown, so the
    // recorder stays connected through both of TearDown's broadcasts.
    class EntityServices : public CookedFixture
    {
    protected:
        Recorder mRecorder;
        CookedEntityServices mServices;
        CookedAccountHost mAccountHost;
    };
}

TEST_F(EntityServices, TextsAndErrorTextsComeFromTheirCategories)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    // The entries are written straight to the archive, bypassing StoreElement, so the map is empty
    // and the request has to read them.
    LibCategoryRegistry::findCategoryOf<CookedTextType>()->WriteStreamToFile(L"_2", TextRecord(L"Training Drone"));
    LibCategoryRegistry::findCategoryOf<CookedErrorTextType>()->WriteStreamToFile(
        L"_1", R"(<COOKED_ERROR_TEXT ErrorID="1" Text="That name is already taken."/>)");
    mServices.requestCookedText(2);
    Broadcast();
    ASSERT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 2, L"Training Drone"}}));
    EXPECT_EQ(mServices.getCookedText(*LibCategoryRegistry::getElement<CookedTextType>(2)), L"Training Drone");

    // This event is never queued: getErrorText needs just its element. The default event below has
    // none and gives an empty text.
    Event_Cache_ElementReady<std::int32_t, CookedErrorTextType> error;
    error.mElement = LibCategoryRegistry::getElement<CookedErrorTextType>(1);
    EXPECT_EQ(mAccountHost.getErrorText(error), L"That name is already taken.");
    EXPECT_EQ(mAccountHost.getErrorText({}), L"");

    // Missing and not yet in step with the server: asked for once it is.
    mServices.requestCookedText(3);
    // This asks for key 1 of category 7, as the recorded request at the end shows.
    mAccountHost.requestCharCreationElement();
    Broadcast();
    EXPECT_TRUE(mRecorder.mSent.empty());
    // Zero required updates tells the category that its data is current, which releases the
    // requests it held back.
    QueueNet(MakeVersionInfo(10, 0, 1));
    QueueNet(MakeVersionInfo(7, 0, 1));
    Broadcast();
    // The first broadcast delivers the version messages; the second lets requests queued while
    // handling them reach the recorder. They appear in the order of the version messages, 10
    // before 7.
    Broadcast();
    EXPECT_EQ(mRecorder.mSent, (std::vector<SentRequest>{{"element", 10, 3}, {"element", 7, 1}}));
}

TEST_F(EntityServices, InteractionsAndAbilities)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    LibCategoryRegistry::findCategoryOf<ARV::InteractionData>()->WriteStreamToFile(
        L"_4", "<COOKED_INTERACTIONS><ID>4</ID><MinimapAsset>m</MinimapAsset><MinimapPriority>1</MinimapPriority>"
               "<BodySetAsset>BodySets/Vendor</BodySetAsset><BodySetPriority>1</BodySetPriority><CursorAsset>Cursors/Talk</CursorAsset>"
               "<CursorPriority>1</CursorPriority><IsStatic>true</IsStatic></COOKED_INTERACTIONS>");
    // Interactions load once per process, so the entry has to be in the archive before this call.
    mServices.loadInteractions();
    EXPECT_EQ(mServices.findInteractionCursor(0x4), L"Cursors/Talk");
    // The argument is a set of bits: 0x6 is 0x4 plus 0x2 and still matches interaction 4, whereas
    // 0x1 shares no bit with it and gives an empty name.
    EXPECT_EQ(mServices.findInteractionComponent(0x6), L"BodySets/Vendor");
    EXPECT_EQ(mServices.findInteractionCursor(0x1), L"");

    EXPECT_FALSE(mServices.isAbilityCached(100));
    LibCategoryRegistry::findCategoryOf<Ability>()->WriteStreamToFile(L"_100", R"(<COOKED_ABILITY AbilityId="100" AbilityName="Stun Bolt"/>)");
    // An entry in the archive is enough to count as cached, and the earlier miss isn't remembered.
    EXPECT_TRUE(mServices.isAbilityCached(100));
}

namespace
{
    // The map-travel engine hosts' cooked texts for one scope.
    struct TravelTexts
    {
        // The pointer is static and shared by all hosts, so it must not outlive the services.
        // Resetting it in the destructor also covers a failed ASSERT that leaves the scope early.
        // It goes back to null and not to an earlier value, so these scopes can't be nested.
        explicit TravelTexts(GameEntityServices& aTexts) { PlayerMapTravelEngineHost::SetCookedTexts(&aTexts); }
        ~TravelTexts() { PlayerMapTravelEngineHost::SetCookedTexts(nullptr); }
        TravelTexts(const TravelTexts&) = delete;
        TravelTexts& operator=(const TravelTexts&) = delete;
    };
}

TEST_F(EntityServices, TheMapTravelEngineHostTakesRegionNamesFromTheCookedTexts)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    LibCategoryRegistry::findCategoryOf<CookedTextType>()->WriteStreamToFile(L"_50", TextRecord(L"Brightwater"));
    GameProxyPlayerEngineHost proxyHost;
    PlayerMapTravelEngineHost travelHost(proxyHost);
    {
        // The host was built before the texts were set, which works because it looks them up at
        // each request.
        const TravelTexts texts(mServices);
        travelHost.requestRegionName(50);
        Broadcast();
        ASSERT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 50, L"Brightwater"}}));
        EXPECT_EQ(travelHost.getCookedText(*LibCategoryRegistry::getElement<CookedTextType>(50)), L"Brightwater");
    }
    // Without cooked texts the request fails at once.
    mRecorder.mAnnounced.clear();
    travelHost.requestRegionName(50);
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"error", 10, 50, L""}}));
    // The element itself is still found in its category; the name is empty because the host has no
    // services left to ask for it.
    EXPECT_EQ(travelHost.getCookedText(*LibCategoryRegistry::getElement<CookedTextType>(50)), L"");
}
