// Ring travel and minigames over fake hosts: the gate records are built in
// memory and announced as the cache would; the movies are files of a
// temporary folder on a Flash engine of the test's own.
#include "tests/gameplay/ProgramCommands.h"

#include "cooked/DBGateInfo.h"
#include "cooked/LibCategoryRegistry.h"
#include "common/DRXPropertyList.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "events/UIMinigameEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/GateTravel.h"
#include "gameplay/MinigameInfo.h"
#include "net/events/NetworkEvents.h"
#include "platform/flash/GFxPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace
{
    // The hub is one object for the whole process, shared by the features, the chat and these
    // tests. Whatever connects to it here has to disconnect before it dies.
    DRX::EventSignal& Hub() { return ARVEventManager::GetInstance(); }

    // Builds the record as XML text and lets DBGateInfo parse it, so the tests depend on the same
    // load() that reads real records. aName goes into the attribute as it stands: a caller whose
    // name holds a quote or an ampersand must pass it already escaped.
    DRX::RefCountedObj<DBGateInfo> MakeGate(std::int32_t aId, const std::string& aName, const std::array<int, 6>& aGlyphs,
                                            int aOrigin, float aX, float aZ, const std::string& aPrefab)
    {
        std::ostringstream record;
        record << "<COOKED_ARCWAY id=\"" << aId << "\" name=\"" << aName << "\"";
        // The attributes count from 1 while the array counts from 0: aGlyphs[0] becomes address1
        // and aGlyphs[5] becomes address6. The seventh glyph, the origin, is an attribute of its
        // own.
        for (std::size_t glyph = 0; glyph < 6; ++glyph)
            record << " address" << glyph + 1 << "=\"" << aGlyphs[glyph] << "\"";
        record << " addressOrigin=\"" << aOrigin << "\" worldId=\"1\" xPos=\"" << aX << "\" yPos=\"0\" zPos=\"" << aZ
               << "\" pitch=\"0\" yaw=\"0\" roll=\"0\" prefabSequence=\"" << aPrefab << "\"/>";
        DRX::RefCountedObj<DBGateInfo> gate(new DBGateInfo);
        std::istringstream stream(record.str());
        // A record that fails to parse is reported with its full text, but EXPECT lets the
        // function go on and return the gate, since a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(gate->load(stream)) << record.str();
        return gate;
    }

    // Writes the movie file aName of a temporary folder of this process:
    // the tests run side by side, each in a process of its own.
    std::string WriteMovie(const std::string& aName, const std::string& aScript = {})
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("arv_rings_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / aName;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to an engine that opens it. A second call with the
        // same name overwrites the file.
        std::ofstream(path) << "ARVMOVIE 320 240\n" << aScript;
        return path.string();
    }

    // Stands in for the world around GateTravel. The test sets the clock, the player's position
    // and the running passages through the public fields, and reads back what the feature did from
    // the recorded codes and counters.
    class FakeGateHost final : public GateTravelHost
    {
    public:
        float getServerTime() const override { return mNow; }
        std::optional<DRX::Vector3> getPlayerPosition() const override { return mPlayer; }
        std::vector<TravelData> getPlayerTravelData() const override { return mTravel; }
        // Any sequence with a name counts as present, so a gate event is held back for want of a
        // prefab just when the record's prefabSequence is empty.
        bool hasPrefab(const std::wstring& aSequence) const override { return !aSequence.empty(); }
        void activatePrefab(const std::wstring& aSequence, std::int32_t aCode) override
        {
            mCodes.push_back(aCode);
            mPrefabs.push_back(aSequence);
        }
        void stopPlayerMovement() override { ++mStops; }
        void reapplyPlayerMovement() override { ++mReapplied; }
        // Without a path set by the test there is no movie and the feature gets a null view. The
        // view is also kept in mKeypad, so that a test can read the variables that were set on it.
        GFxMovieView* openKeypadMovie() override
        {
            mKeypad = mKeypadPath.empty() ? nullptr : mFlash.OpenMovie(mKeypadPath, true, true);
            return mKeypad;
        }

        // Hands over the codes and leaves the list empty, so each check sees what happened since
        // the previous one. A test that wants to ignore a phase, such as the dialling, calls it
        // and drops the result.
        std::vector<std::int32_t> takeCodes() { return std::exchange(mCodes, {}); }

        // Server time in seconds. It moves when a test sets it, never by itself, which makes the
        // step times exact.
        float mNow = 100.0f;
        std::optional<DRX::Vector3> mPlayer = DRX::Vector3{0, 0, 0};
        std::vector<TravelData> mTravel;
        std::vector<std::int32_t> mCodes;
        std::vector<std::wstring> mPrefabs;
        int mStops = 0;
        int mReapplied = 0;
        std::string mKeypadPath;
        GFxEngine mFlash;
        GFxMovieView* mKeypad = nullptr;
    };

    // The minigame side of the same idea: a clock set by hand, a target id, and a list of the
    // games whose movie was asked for.
    class FakeMinigameHost final : public MinigameHost
    {
    public:
        float getServerTime() const override { return mNow; }
        std::int32_t getPlayerTargetId() const override { return mTarget; }
        GFxMovieView* openGameMovie(const std::string& aGameName) override
        {
            // Recorded before the movie is opened, so the list shows each request that reached the
            // host, whatever the engine makes of the file.
            mOpened.push_back(aGameName);
            const std::string path = WriteMovie(aGameName + ".arvmovie", "displaytext started\n");
            return mFlash.OpenMovie(path, true, true);
        }

        float mNow = 100.0f;
        std::int32_t mTarget = 0;
        std::vector<std::string> mOpened;
        GFxEngine mFlash;
    };

    // What the features queue on the process hub.
    class Heard
    {
    public:
        // Connects one handler for each event type the tests look at. The handlers just store what
        // they hear, in order of arrival, and a test compares the lists after a Broadcast().
        Heard()
        {
            Hub().Connect(this, &Heard::onDial);
            Hub().Connect(this, &Heard::onLine);
            Hub().Connect(this, &Heard::onKeypad);
            Hub().Connect(this, &Heard::onProgress);
            Hub().Connect(this, &Heard::onSecondsLeft);
            Hub().Connect(this, &Heard::onCallRequest);
            Hub().Connect(this, &Heard::onVisibility);
            Hub().Connect(this, &Heard::onName);
        }
        // The hub outlives each fixture, so every connection made in the constructor needs its
        // counterpart here. A handler added above and forgotten here would leave the hub with a
        // pointer to a dead object.
        ~Heard()
        {
            Hub().Disconnect(this, &Heard::onDial);
            Hub().Disconnect(this, &Heard::onLine);
            Hub().Disconnect(this, &Heard::onKeypad);
            Hub().Disconnect(this, &Heard::onProgress);
            Hub().Disconnect(this, &Heard::onSecondsLeft);
            Hub().Disconnect(this, &Heard::onCallRequest);
            Hub().Disconnect(this, &Heard::onVisibility);
            Hub().Disconnect(this, &Heard::onName);
        }
        void onDial(Event_NetOut_onDialGate* aEvent, void*)
        {
            std::int32_t target = 0;
            std::int32_t source = 0;
            aEvent->getProperty("TargetAddressId", target);
            aEvent->getProperty("SourceAddressId", source);
            // The order in the pair is target first, then source: {802, 800} reads as a dial from
            // ring 800 to address 802.
            mDials.emplace_back(target, source);
        }
        void onLine(const Event_UI_CommMessageReceived* aEvent, void*) { mLines.push_back(aEvent->mText); }
        // Counts the events that show the keypad; one that hides it adds nothing.
        void onKeypad(const Event_UI_RKPVisibility* aEvent, void*) { mKeypadShown += aEvent->mVisible ? 1 : 0; }
        void onProgress(const Event_UI_MinigameProgressBar* aEvent, void*) { mProgress.push_back(aEvent->mFraction); }
        void onSecondsLeft(const Event_UI_MinigameSecondsLeft* aEvent, void*) { mSecondsLeft.push_back(aEvent->mSeconds); }
        void onCallRequest(Event_NetOut_MinigameCallRequest*, void*) { ++mCallRequests; }
        void onVisibility(const Event_UI_MinigameVisibility* aEvent, void*) { mVisible.push_back(aEvent->mVisible); }
        void onName(const Event_UI_MinigameName* aEvent, void*) { mNames.push_back(aEvent->mName); }

        std::vector<std::pair<std::int32_t, std::int32_t>> mDials;
        std::vector<std::wstring> mLines;
        int mKeypadShown = 0;
        std::vector<float> mProgress;
        std::vector<std::int32_t> mSecondsLeft;
        int mCallRequests = 0;
        std::vector<bool> mVisible;
        std::vector<std::string> mNames;
    };

    // Events queued on the hub reach their handlers here, so a test must call this before it looks
    // at Heard. What the host records, such as the gate codes, comes by direct call and needs no
    // broadcast.
    void Broadcast() { Hub().BroadCastEvents(); }

    // Fixture for the gate tests. The events from the network, the cache and the frame loop are
    // passed to GateTravel's handlers directly, so their effects on the rings and the host can be
    // checked right after the call.
    class RingTravel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The chat lines in mHeard come by way of the Communicator, so it has to exist before
            // a test starts. The broadcast that follows clears the queue before the test body
            // runs.
            Communicator::GetInstance();
            Broadcast();
        }
        // Runs while the fixture's members are still alive, so events still queued are delivered
        // now and do not wait for a later test.
        void TearDown() override { Broadcast(); }

        // The world ring 800 (origin 3, at the origin), the known address 801
        // and the hidden 802, with their records in.
        void setUp()
        {
            Event_NetIn_setupArcwayInfo setup;
            const auto list = [](std::initializer_list<std::int32_t> aIds) {
                DRX::TypedPropertyList ids;
                for (const std::int32_t id : aIds)
                    ids.addProperty(id);
                return ids;
            };
            setup.setProperty("worldArcwayList", list({800}));
            setup.setProperty("knownArcwayList", list({800, 801}));
            setup.setProperty("hiddenArcwayList", list({802}));
            // The lists must come before the records: they tell GateTravel which ids it waits for,
            // and each announce() below then fills one of them.
            mGate.onSetupArcwayInfo(&setup, nullptr);
            announce(MakeGate(800, "Home", {1, 2, 3, 4, 5, 6}, 3, 0.0f, 0.0f, "RingHome"));
            announce(MakeGate(801, "Far Side", {8, 7, 0, 2, 9, 14}, 5, 900.0f, 900.0f, "RingFar"));
            announce(MakeGate(802, "Secret", {6, 5, 4, 3, 2, 1}, 6, 50.0f, 50.0f, "RingSecret"));
        }
        // Plays the part of the cache for one record. The event lives on the stack and is handled
        // before the call returns; the record itself is reference counted, so it may outlive the
        // caller's handle.
        void announce(const DRX::RefCountedObj<DBGateInfo>& aGate)
        {
            Event_Cache_ElementReady<std::int32_t, DBGateInfo> ready;
            ready.mCategory = DBGateInfo::CategoryId;
            ready.mKey = static_cast<std::int32_t>(aGate->mId);
            ready.mElement = aGate;
            mGate.onElementReady(&ready, nullptr);
        }
        // The world's ring aRing, passed through before its record is in.
        void passBeforeTheRecord(std::int32_t aRing)
        {
            Event_NetIn_setupArcwayInfo setup;
            DRX::TypedPropertyList ids;
            ids.addProperty(aRing);
            setup.setProperty("worldArcwayList", ids);
            mGate.onSetupArcwayInfo(&setup, nullptr);
            Event_NetIn_onArcwayPassage passage;
            passage.setProperty("addressId", aRing);
            mGate.onArcwayPassage(&passage, nullptr);
        }
        // One frame at server time aNow. The clock is set first because the dial steps that are
        // due are worked out from it.
        void frameAt(float aNow)
        {
            mHost.mNow = aNow;
            mGate.onFrameStart(nullptr, nullptr);
        }
        // The first ring of the world's list. It needs a set-up with at least one world ring
        // before it, and it is looked up anew on each call, so a test that sends a second set-up
        // does not hold on to an old ring.
        GateTravel::Address& ring() { return *mGate.getWorldRings().front(); }

        FakeGateHost mHost;
        // Keeps a reference to mHost, so mHost has to be declared above it: members are built in
        // this order and destroyed in reverse.
        GateTravel mGate{mHost};
        Heard mHeard;
    };
}

TEST(RingTravelCodes, AGlyphLightsItsKeypadCodeAndAMissingOneTheDialFailure)
{
    // In these cases glyphs 1 to 7 give 6105 plus the glyph, and from 8 on the codes start over: 8
    // gives 6106 like 1, and 14 gives 6112 like 7. Glyph 0 stands for a missing one and gives 6105
    // itself.
    const std::pair<int, int> cases[] = {{8, 6106}, {7, 6112}, {0, 6105}, {1, 6106}, {2, 6107}, {14, 6112}, {13, 6111}};
    for (const auto& [glyph, code] : cases)
        EXPECT_EQ(GateTravel::GlyphEventCode(glyph), code) << "glyph " << glyph;
    // A code with a name is shown by that name, and 6108 is RKP3 because it is 6105 + 3. A code
    // without one, such as 42, is shown as its number.
    EXPECT_EQ(GateTravel::GateEventText(6113), "Debug: TriggerGateEvent: CrossGate");
    EXPECT_EQ(GateTravel::GateEventText(6108), "Debug: TriggerGateEvent: RKP3");
    EXPECT_EQ(GateTravel::GateEventText(42), "Debug: TriggerGateEvent: 42");
}

TEST_F(RingTravel, ARecordClosesTheRingAndADepartureDialsInQuarterSecondStepsSeveralInALateFrame)
{
    setUp();
    EXPECT_EQ(ring().mState, GateTravel::StateClosed);
    // One code although three records came in: 801 and 802 are addresses to dial, and just 800 is
    // a ring of this world.
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6104})) << "a set-up ring closes at once";
    EXPECT_EQ(mGate.getAwaitingCount(), 0u);

    // The arguments are the source ring and the target address, as text. The source is a ring of
    // this world, which is what makes it dial and become crossable.
    mGate.travelEffectApplied("800", "801");
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6104})) << "reset, then the frames dial";
    EXPECT_TRUE(ring().mCrossable);
    EXPECT_EQ(ring().mDialledAddress, 801);

    frameAt(100.0f);
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6106})) << "step 0: glyph 8 of the target";
    EXPECT_EQ(ring().mState, 1);
    // Step n falls due n quarter seconds after the dial began. Exactly 1.0 s after it, steps 1 to
    // 3 (0.25, 0.5 and 0.75 s) are taken, while step 4, due at 1.0 s itself, waits for a later
    // frame.
    frameAt(101.0f); // one second late: steps 1, 2 and 3 together
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6112, 6105, 6107}));
    EXPECT_EQ(ring().mState, 4);
    frameAt(101.2f); // 1.2 s: step 4 (1.0 s) only
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6107}));
    // At 2.0 s the last three are overdue: glyph 14 gives 6112, the origin 3 gives 6108, and 6100
    // opens the ring. The six glyphs come from the target's record and the origin from the ring
    // that dials.
    frameAt(102.0f); // steps 5, 6 (the ring's own origin 3) and 7
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6112, 6108, 6100}));
    EXPECT_EQ(ring().mState, GateTravel::StateOpen);
    EXPECT_EQ(ring().mDialledAddress, 0);
    // Once open, the dial is over and a further frame sends no code.
    frameAt(103.0f);
    EXPECT_TRUE(mHost.takeCodes().empty());

    // The gate event lines go to the log; the chat hears only that the passage is open.
    Broadcast();
    EXPECT_EQ(mHeard.mLines, std::vector<std::wstring>{L"The ring to Far Side is open: walk through it to travel."});
}

TEST_F(RingTravel, AHiddenAddressDialsThoughTheKeypadNeverListsIt)
{
    setUp();
    mHost.mKeypadPath = WriteMovie("RKP.arvmovie");
    Event_NetIn_onDisplayRKP display;
    mGate.onDisplayRKP(&display, nullptr);
    Broadcast();
    EXPECT_EQ(mHeard.mKeypadShown, 1);

    Event_World_DialArcwayAddress secret;
    // The first six are the address of 802. The seventh is the origin of the ring the player dials
    // from, 3 for ring 800, and not the 6 in the record of 802.
    const std::int32_t glyphs[7] = {6, 5, 4, 3, 2, 1, 3};
    std::copy(std::begin(glyphs), std::end(glyphs), secret.mGlyphs);
    mGate.onDialArcwayAddress(&secret, nullptr);
    Event_World_DialArcwayAddress wrongOrigin = secret;
    // Copied from the good address with one glyph changed, so that this glyph alone can be the
    // reason for the refusal.
    wrongOrigin.mGlyphs[6] = 4;
    mGate.onDialArcwayAddress(&wrongOrigin, nullptr);
    Event_World_DialArcwayAddress unknown = secret;
    unknown.mGlyphs[0] = 9;
    mGate.onDialArcwayAddress(&unknown, nullptr);
    Broadcast();
    // Three addresses went in and one dial comes out.
    EXPECT_EQ(mHeard.mDials, (std::vector<std::pair<std::int32_t, std::int32_t>>{{802, 800}}))
        << "a wrong origin or an unknown address sends nothing";
}

TEST_F(RingTravel, TheKeypadListsTheKnownAddressesButNotTheWorldsOwnRing)
{
    setUp();
    mHost.mKeypadPath = WriteMovie("RKP.arvmovie");
    Event_NetIn_onDisplayRKP display;
    mGate.onDisplayRKP(&display, nullptr);
    ASSERT_EQ(mHost.mFlash.GetOpenMovieCount(), 1u);
    const auto& calls = mHost.mFlash.GetCalls();
    // The engine logs each call on a movie as text, with the path it was opened by. Finding this
    // entry shows that the keypad was told to start playing, not merely opened.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "invoke " + mHost.mKeypadPath + " gotoAndPlay Start"), calls.end());
    // The player stands at the origin of the map, as does ring 800, so the keypad takes that
    // ring's origin glyph.
    EXPECT_EQ(mGate.getPointOfOrigin(), 3);
}

// A ring's name went into the keypad's address element unescaped (and cut at 512 bytes): a quote ended the attribute.
TEST_F(RingTravel, TheKeypadsAddressElementCarriesTheRingsNameEscaped)
{
    // setUp() is not used here: with 801 as the sole known address, its entry is the first the
    // keypad gets, address0.
    Event_NetIn_setupArcwayInfo setup;
    DRX::TypedPropertyList world;
    world.addProperty(std::int32_t{800});
    DRX::TypedPropertyList known;
    known.addProperty(std::int32_t{801});
    setup.setProperty("worldArcwayList", world);
    setup.setProperty("knownArcwayList", known);
    mGate.onSetupArcwayInfo(&setup, nullptr);
    announce(MakeGate(800, "Home", {1, 2, 3, 4, 5, 6}, 3, 0.0f, 0.0f, "RingHome"));
    // The entities belong to the record's XML, into which MakeGate writes the name unchanged. The
    // name the player knows is Jack "Ringo" & Co <1> 's.
    announce(MakeGate(801, "Jack &quot;Ringo&quot; &amp; Co &lt;1&gt; &apos;s", {8, 7, 0, 2, 9, 14}, 5, 900.0f, 900.0f,
                      "RingFar"));
    mHost.mKeypadPath = WriteMovie("RKP.arvmovie");
    Event_NetIn_onDisplayRKP display;
    mGate.onDisplayRKP(&display, nullptr);
    ASSERT_NE(mHost.mKeypad, nullptr);
    // The movie gets its address as an XML element again, so the quotes, the ampersand and the
    // angle brackets must be escaped once more. With a bare quote the name would end after Jack.
    EXPECT_EQ(mHost.mKeypad->GetVariable("address0"),
              "<address g0=\"8\" g1=\"7\" g2=\"0\" g3=\"2\" g4=\"9\" g5=\"14\" "
              "name=\"Jack &quot;Ringo&quot; &amp; Co &lt;1&gt; &apos;s\"/>");
}

TEST_F(RingTravel, AnOpenCrossableRingIsCrossedWithinFiveMetresOnly)
{
    setUp();
    mGate.travelEffectApplied("800", "801");
    // The last frame is at 102.5, well past the 1.75 s at which the final step falls due. The
    // player stands in the middle of the ring all this time, yet the frames do not cross it:
    // checkCrossing() does.
    for (float now = 100.0f; now < 103.0f; now += 0.5f)
        frameAt(now);
    ASSERT_EQ(ring().mState, GateTravel::StateOpen);
    mHost.takeCodes();
    // The distance is compared as a square, in x and z: 16 + 9 = 25 is the limit itself and still
    // outside.
    mHost.mPlayer = DRX::Vector3{4.0f, 0.0f, 3.0f}; // squared 25: not below
    mGate.checkCrossing();
    EXPECT_TRUE(mHost.takeCodes().empty());
    // 16 + 8.41 = 24.41 is below 25, so this crosses even though the player is 30 above the ring.
    mHost.mPlayer = DRX::Vector3{4.0f, 30.0f, 2.9f}; // height does not count
    mGate.checkCrossing();
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6113}));
    // A crossing also stops the player's movement, once; the try from outside did not.
    EXPECT_EQ(mHost.mStops, 1);
}

TEST_F(RingTravel, AnArrivalRingOpensAtOnceAndAPassageBeforeItsRecordIsKept)
{
    passBeforeTheRecord(801);
    // The passage must be in the player's list before the record arrives, because the list is read
    // when the ring is set up: being the target there, 801 opens instead of closing.
    mHost.mTravel = {{nullptr, "800", "801"}};
    announce(MakeGate(801, "Far Side", {8, 7, 0, 2, 9, 14}, 5, 0.0f, 0.0f, "RingFar"));
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6102})) << "named as target: opened at once";
    EXPECT_EQ(ring().mState, GateTravel::StateOpen);
    EXPECT_FALSE(ring().mCrossable) << "an arrival ring is not crossable";

    // The way back from the ring that stands open: it was left at state 8
    // and stalled after the first glyph.
    mGate.travelEffectApplied("801", "800");
    EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6104}));
    frameAt(200.0f);
    frameAt(202.0f);
    // The number of codes is checked and not their values, as the address of ring 800 is not known
    // in this test.
    EXPECT_EQ(mHost.takeCodes().size(), 8u) << "six glyphs, the origin, and the opening";
    EXPECT_EQ(ring().mState, GateTravel::StateOpen);
    EXPECT_TRUE(ring().mCrossable);
    // Only the way back is told (the ring the player came out of is no
    // passage), without its name: ring 800 has no record here.
    Broadcast();
    EXPECT_EQ(mHeard.mLines, std::vector<std::wstring>{L"The ring is open: walk through it to travel."});
}

TEST_F(RingTravel, APassageBeforeItsRecordCrossesOnceWhenTheRecordArrivesTwice)
{
    // The record's arrival tells the crossing it waited for: arrives twice, one event.
    struct Crossings
    {
        std::vector<std::int32_t> mCodes;
        void onArcway(const Event_World_ArcwayEvent* aEvent, void*) { mCodes.push_back(aEvent->mEventCode); }
    } crossings;
    // Connected before the passage is announced, so a crossing told too early would be caught. The
    // listener is a local object and has to be disconnected before the test returns.
    Hub().Connect(&crossings, &Crossings::onArcway);
    passBeforeTheRecord(801);
    Broadcast();
    EXPECT_TRUE(crossings.mCodes.empty()) << "no crossing before the record";
    const DRX::RefCountedObj<DBGateInfo> gate = MakeGate(801, "Far Side", {8, 7, 0, 2, 9, 14}, 5, 0.0f, 0.0f, "RingFar");
    announce(gate);
    // The very same record again. The held passage must be used up by the first arrival, otherwise
    // the player would be sent across twice.
    announce(gate);
    Broadcast();
    EXPECT_EQ(crossings.mCodes, std::vector<std::int32_t>{GateTravel::EventCrossGate});
    Hub().Disconnect(&crossings, &Crossings::onArcway);
}

// The way back from the arrival ring: the first passage's effect ending
// before, during or after the second passage's dial.
TEST_F(RingTravel, TheWayBackOpensWhetherTheFirstPassageEndsBeforeDuringOrAfterItsDial)
{
    // The first field tells one effect from another. The addresses of two fixture members serve as
    // two distinct identities here and mean nothing else.
    const GateTravelHost::TravelData first{&mHost, "800", "801"};
    const GateTravelHost::TravelData second{&mHeard, "801", "800"};
    enum class End
    {
        BeforeTheDial,
        WhileItDials,
        OnceItIsOpen
    };
    // Each turn sends the set-up and the record anew, so it starts from a fresh arrival ring
    // whatever state the turn before left behind.
    for (const End end : {End::BeforeTheDial, End::WhileItDials, End::OnceItIsOpen})
    {
        SCOPED_TRACE(static_cast<int>(end));
        Event_NetIn_setupArcwayInfo setup;
        DRX::TypedPropertyList ids;
        ids.addProperty(std::int32_t{801});
        setup.setProperty("worldArcwayList", ids);
        mGate.onSetupArcwayInfo(&setup, nullptr);
        mHost.mTravel = {first};
        announce(MakeGate(801, "Far Side", {8, 7, 0, 2, 9, 14}, 5, 0.0f, 0.0f, "RingFar"));
        ASSERT_EQ(ring().mState, GateTravel::StateOpen);
        mHost.takeCodes();
        // The effect has left the player's list when its end is told.
        const auto firstEnds = [this] {
            std::erase_if(mHost.mTravel, [this](const auto& aData) { return aData.mEffect == &mHost; });
            mGate.travelEffectRemoved("800", "801", &mHost);
        };

        if (end == End::BeforeTheDial)
        {
            firstEnds();
            // Nothing else is running at this point. In the other two cases the second passage is
            // already listed, and it must keep the ring from closing.
            EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6103})) << "no passage left: the ring closes";
        }
        mHost.mTravel.push_back(second);
        mGate.travelEffectApplied("801", "800");
        EXPECT_EQ(mHost.takeCodes(), (std::vector<std::int32_t>{6104})) << "reset, then dialled";
        // Takes step 0, so the dial is under way when the next case ends the first passage. The
        // frame at 303 then takes the other seven steps.
        frameAt(300.0f);
        if (end == End::WhileItDials)
            firstEnds();
        frameAt(303.0f);
        if (end == End::OnceItIsOpen)
            firstEnds();
        const std::vector<std::int32_t> codes = mHost.takeCodes();
        // The codes cover both frames and whichever end came between or after them. A closing,
        // 6103, would make nine of them or stand last.
        EXPECT_EQ(codes.size(), 8u) << "six glyphs, the origin and the opening, and no closing";
        EXPECT_EQ(codes.back(), GateTravel::EventMakeGate);
        EXPECT_EQ(ring().mState, GateTravel::StateOpen);
        EXPECT_TRUE(ring().mCrossable);
        // Emptied before the next turn, whose set-up would otherwise still find the second passage
        // running.
        mHost.mTravel.clear();
    }
}

// Each set-up list took every id the server sent, and asked for each record.
TEST_F(RingTravel, TheSetUpListsAreBounded)
{
    Event_NetIn_setupArcwayInfo setup;
    DRX::TypedPropertyList ids;
    // 44 ids more than a list may hold. The ids are the same in all three lists, so each list has
    // to apply the bound of 256 for itself.
    for (std::int32_t id = 1; id <= 300; ++id)
        ids.addProperty(id);
    for (const char* list : {"worldArcwayList", "knownArcwayList", "hiddenArcwayList"})
        setup.setProperty(list, ids);
    mGate.onSetupArcwayInfo(&setup, nullptr);
    EXPECT_EQ(mGate.getWorldRings().size(), 256u);
    EXPECT_EQ(mGate.getKnownAddresses().size(), 256u);
    EXPECT_EQ(mGate.getHiddenAddresses().size(), 256u);
}

TEST_F(RingTravel, ARotationOverrideStoresEngineUnits)
{
    // The yaw comes in radians and is stored as a share of 65536 units to the full turn: a quarter
    // turn, 1.5708, is 16384, and turning the other way gives the same number below zero.
    const std::pair<float, std::int32_t> cases[] = {{1.5708f, 16384}, {3.1416f, 32768}, {-1.5708f, -16384}};
    for (const auto& [yaw, units] : cases)
    {
        // A new override replaces the one before, so after the loop the last yaw, -16384, is the
        // one left to take.
        Event_NetIn_ArcwayRotationOverride override;
        override.setProperty("yaw", yaw);
        mGate.onArcwayRotationOverride(&override, nullptr);
        EXPECT_TRUE(mGate.hasRotationOverride());
        EXPECT_EQ(mGate.getOverrideYaw(), units) << yaw;
    }
    // The map order after the crossing takes it, once.
    std::int32_t pitch = 1, taken = 0, roll = 1;
    EXPECT_TRUE(mGate.takeRotationOverride(pitch, taken, roll));
    EXPECT_EQ(std::make_tuple(pitch, taken, roll), std::make_tuple(0, -16384, 0));
    EXPECT_FALSE(mGate.hasRotationOverride());
    EXPECT_FALSE(mGate.takeRotationOverride(pitch, taken, roll));
}

TEST_F(RingTravel, AnAddressMovesBetweenKnownAndHiddenWithItsRecord)
{
    setUp();
    // The address is still the player's but hidden from now on, so it goes from the known list to
    // the hidden one, behind 802.
    Event_NetIn_updateArcwayAddress hide;
    hide.setProperty("addressId", std::int32_t{801});
    hide.setProperty("hasAddress", static_cast<unsigned char>(1));
    hide.setProperty("hidden", static_cast<unsigned char>(1));
    mGate.onUpdateArcwayAddress(&hide, nullptr);
    ASSERT_EQ(mGate.getHiddenAddresses().size(), 2u);
    EXPECT_EQ(mGate.getHiddenAddresses().back()->getAddressId(), 801);
    EXPECT_TRUE(mGate.getHiddenAddresses().back()->hasRecord()) << "moved, not asked again";
    EXPECT_EQ(mGate.getKnownAddresses().size(), 1u);
    // Neither flag is set this time: the player no longer has the address, and it leaves the list
    // it is in.
    Event_NetIn_updateArcwayAddress drop;
    drop.setProperty("addressId", std::int32_t{801});
    mGate.onUpdateArcwayAddress(&drop, nullptr);
    EXPECT_EQ(mGate.getHiddenAddresses().size(), 1u);
    EXPECT_EQ(mGate.getAwaitingCount(), 0u);
}

namespace
{
    // Fixture for the minigame tests, built like RingTravel: mHost stands before mInfo, which
    // keeps a reference to it, and the chat lines need the Communicator.
    class Minigames : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Communicator::GetInstance();
            Broadcast();
        }
        void TearDown() override { Broadcast(); }

        FakeMinigameHost mHost;
        MinigameInfo mInfo{mHost};
        Heard mHeard;
    };
}

TEST(MinigameUrls, TheUrlSplitsIntoItsFiveSegmentsAndAShortOrMalformedOneSafely)
{
    // One URL and the parts expected from it. The parts are the address, port, game name, player
    // id and ticket, in that order.
    struct Case
    {
        const char* mUrl;
        MinigameInfo::GameUrl mExpected;
    };
    // The segment after the double slash is the web host and is skipped; the next five are taken
    // and further ones dropped. Segments that are not there come out empty, an empty one keeps its
    // place, as the last case shows with 7777 still the port, and text without a double slash
    // gives nothing.
    const Case cases[] = {
        {"mg://games.example/10.0.0.5/7777/CrystalGame/42/ab12/", {"10.0.0.5", "7777", "CrystalGame", "42", "ab12"}},
        {"mg://host/10.0.0.5/7777/CrystalGame/42/ab12", {"10.0.0.5", "7777", "CrystalGame", "42", "ab12"}},
        {"mg://host/a/b/c/d/e/f/g", {"a", "b", "c", "d", "e"}},
        {"mg://host/10.0.0.5/7777", {"10.0.0.5", "7777", "", "", ""}},
        {"mg://host/", {}},
        {"mg://host", {}},
        {"mg://", {}},
        {"10.0.0.5/7777/CrystalGame/42/ab12", {}},
        {"", {}},
        {"//", {}},
        {"mg://host//7777//42/", {"", "7777", "", "42", ""}},
    };
    for (const Case& test : cases)
    {
        const MinigameInfo::GameUrl url = MinigameInfo::SplitUrl(test.mUrl);
        EXPECT_EQ(url.mAddress, test.mExpected.mAddress) << test.mUrl;
        EXPECT_EQ(url.mPort, test.mExpected.mPort) << test.mUrl;
        EXPECT_EQ(url.mGameName, test.mExpected.mGameName) << test.mUrl;
        EXPECT_EQ(url.mPlayerId, test.mExpected.mPlayerId) << test.mUrl;
        EXPECT_EQ(url.mTicket, test.mExpected.mTicket) << test.mUrl;
    }
    EXPECT_EQ(MinigameInfo::DisplayName("CrystalGame"), "Crystal Game");
    // A game without a display name of its own gets the general one.
    EXPECT_EQ(MinigameInfo::DisplayName("livewire"), "Mini-game");
}

TEST_F(Minigames, AStartOpensTheGamesMovieWithItsValuesAndARefusedNameOpensNone)
{
    Event_NetIn_onStartMinigame start;
    start.setProperty("URL", std::string("mg://host/10.0.0.5/7777/CrystalGame/42/ab12/"));
    mInfo.onStartMinigame(&start, nullptr);
    // The host is asked for the bare game name, the third part of the URL after the web host. The
    // comparison must hold before the rest makes sense, hence ASSERT.
    ASSERT_EQ(mHost.mOpened, (std::vector<std::string>{"CrystalGame"}));
    EXPECT_TRUE(mInfo.isPlaying());

    // A name that is more than letters, digits and underscores could open
    // another movie, which would then receive the ticket.
    for (const char* url : {"mg://host/1/2/../RKP/42/secret", "mg://host/1/2/RKP.arvmovie/42/t", "mg://host/1/2//42/t"})
    {
        Event_NetIn_onStartMinigame bad;
        bad.setProperty("URL", std::string(url));
        mInfo.onStartMinigame(&bad, nullptr);
    }
    EXPECT_EQ(mHost.mOpened.size(), 1u) << "refused names open nothing";
    Broadcast();
    EXPECT_EQ(mHeard.mNames, (std::vector<std::string>{"Crystal Game"}));
    EXPECT_EQ(mHeard.mVisible, (std::vector<bool>{true}));
    // Each refusal tells the player one line; the name and the visibility above come from the good
    // start alone.
    EXPECT_EQ(mHeard.mLines.size(), 3u);
}

TEST_F(Minigames, ADeclineWithAWaitSaysOneSecondOrTheRoundedSeconds)
{
    // 0.4 s would round to zero, so it is raised to one and takes the singular; 12.0 s is told as
    // it is, in the plural.
    const std::pair<float, const wchar_t*> cases[] = {
        {0.4f, L"The remote player has declined your call-in request.  You may request from them again in 1 second."},
        {12.0f, L"The remote player has declined your call-in request.  You may request from them again in 12 seconds."}};
    for (const auto& [startTime, text] : cases)
    {
        Event_NetIn_MinigameCallResult result;
        result.setProperty("ResultCode", std::int32_t{7});
        result.setProperty("StartTime", startTime);
        mInfo.onCallResult(&result, nullptr);
    }
    Broadcast();
    ASSERT_EQ(mHeard.mLines.size(), 2u);
    // The left side is a std::wstring, so the texts are compared and not the pointers.
    EXPECT_EQ(mHeard.mLines[0], cases[0].second);
    EXPECT_EQ(mHeard.mLines[1], cases[1].second);
}

TEST_F(Minigames, ACallCountsDownWithOneProgressEventAFrameAndOneSecondsLeftEventAWholeSecond)
{
    // No helper is chosen yet, so the tip has nobody to go to: the request ends in a chat line and
    // nothing is sent.
    mInfo.requestCall(100);
    Broadcast();
    EXPECT_EQ(mHeard.mCallRequests, 0);
    ASSERT_EQ(mHeard.mLines.size(), 1u);
    EXPECT_EQ(mHeard.mLines[0], L"Error: Specified a tip amount, but not a player?");

    Event_NetIn_AddOrUpdateMinigameHelper helper;
    helper.setProperty("PlayerId", std::int32_t{77});
    helper.setProperty("Name", std::string("Helpful"));
    mInfo.onAddOrUpdateHelper(&helper, nullptr);
    // The helper is found by name, so it has to be in the list first; the request below then goes
    // to player 77.
    mInfo.selectHelperByName("Helpful");
    mInfo.requestCall(100);
    int frames = 0;
    // The call was made at 100.0. Steps of 0.3 s are shorter than a second, so no whole second is
    // jumped over, and the loop ends when onFrameStart() sets the length back to zero.
    for (mHost.mNow = 100.3f; mInfo.getCountdownLength() > 0.0f; mHost.mNow += 0.3f, ++frames)
        mInfo.onFrameStart(nullptr, nullptr);
    Broadcast();
    EXPECT_EQ(mHeard.mCallRequests, 1);
    // Compared with the frames counted and not with a fixed 200, since adding 0.3f over and over
    // does not land exactly on the end.
    EXPECT_EQ(static_cast<int>(mHeard.mProgress.size()), frames);
    EXPECT_FLOAT_EQ(mHeard.mProgress.back(), 1.0f);
    // The rest is rounded up: at 100.3 there are 59.7 s left, told as 60. From 60 down to 0 that
    // makes 61 events, and the frames in between tell nothing new.
    ASSERT_EQ(mHeard.mSecondsLeft.size(), 61u) << "one per whole second, the last at the end";
    EXPECT_EQ(mHeard.mSecondsLeft.front(), 60);
    EXPECT_EQ(mHeard.mSecondsLeft[59], 1);
    EXPECT_EQ(mHeard.mSecondsLeft.back(), 0);
}

TEST_F(Minigames, SpectatingAnAbortedCallAndAnUnregisteredUpdate)
{
    Event_NetIn_onSpectateList spectate;
    DRX::TypedPropertyList ids;
    DRX::TypedPropertyList names;
    // Three ids against two names: the third id has no partner and is dropped, so each list adds
    // two entries and the two together four.
    for (const std::int32_t id : {11, 12, 13})
        ids.addProperty(id);
    names.addProperty(std::string("Ann"));
    names.addProperty(std::string("Bob"));
    spectate.setProperty("playerIds", ids);
    spectate.setProperty("playerNames", names);
    mInfo.onSpectateList(&spectate, nullptr);
    mInfo.onSpectateList(&spectate, nullptr);
    EXPECT_EQ(mInfo.getSpectateList().size(), 4u) << "pairs only, appended until the next dialog";
    EXPECT_EQ(mInfo.getSpectateName(1), "Bob");
    // Indexes outside the list, below it or just past its end, give an empty name.
    EXPECT_EQ(mInfo.getSpectateName(-1), "");
    EXPECT_EQ(mInfo.getSpectateName(4), "");
    mInfo.spectate("BOB");
    mInfo.spectate(""); // no target
    mInfo.updateRegistration("note", true, true);
    EXPECT_EQ(mInfo.getRegistrationNote(), "") << "not registered: nothing stored";

    Event_NetIn_MinigameCallDisplay call;
    call.setProperty("CallingPlayerId", std::int32_t{5});
    // The expiry is a server time. It lies 30 s ahead of the clock at 100, and a countdown of 60 s
    // ending there began at 70, so half of it has already gone.
    call.setProperty("ExpiresAt", std::int32_t{130});
    mInfo.onCallDisplay(&call, nullptr);
    EXPECT_FLOAT_EQ(mInfo.getCountdownElapsed(), 30.0f) << "60 s ending at the expiry";
    Event_NetIn_MinigameCallAbort other;
    // Player 6 is not the one calling. The chat still gets the line about the cancelled call,
    // which is why it stands twice in the list below, but the call of player 5 goes on.
    other.setProperty("CallingPlayerId", std::int32_t{6});
    mInfo.onCallAbort(&other, nullptr);
    EXPECT_EQ(mInfo.getPendingCall(), 5);
    EXPECT_GT(mInfo.getCountdownLength(), 0.0f) << "another caller's abort leaves the countdown";
    Event_NetIn_MinigameCallAbort own;
    own.setProperty("CallingPlayerId", std::int32_t{5});
    mInfo.onCallAbort(&own, nullptr);
    EXPECT_EQ(mInfo.getPendingCall(), 0);
    EXPECT_EQ(mInfo.getCountdownLength(), 0.0f);
    Broadcast();
    EXPECT_EQ(mHeard.mLines, (std::vector<std::wstring>{L"Error: Could not find player to spectate.",
                                                        L"Call canceled by calling player.",
                                                        L"Call canceled by calling player."}));
}

// The spectate list grew with every list the server sent, and the helpers and contacts with every new one.
TEST_F(Minigames, TheServersListsAreBoundedAndAKnownHelperIsStillUpdated)
{
    Event_NetIn_onSpectateList spectate;
    DRX::TypedPropertyList ids;
    DRX::TypedPropertyList names;
    for (std::int32_t id = 0; id < 100; ++id)
    {
        ids.addProperty(id);
        names.addProperty("Watcher " + std::to_string(id));
    }
    spectate.setProperty("playerIds", ids);
    spectate.setProperty("playerNames", names);
    // Three times 100 pairs would be 300 entries; the list stops at 256, part of the way through
    // the third.
    for (int list = 0; list < 3; ++list)
        mInfo.onSpectateList(&spectate, nullptr);
    EXPECT_EQ(mInfo.getSpectateList().size(), 256u);
    for (std::int32_t id = 1; id <= 200; ++id)
    {
        Event_NetIn_AddOrUpdateMinigameHelper helper;
        helper.setProperty("PlayerId", id);
        // All helpers share one name, so it is the PlayerId that tells them apart.
        helper.setProperty("Name", std::string("Helper"));
        mInfo.onAddOrUpdateHelper(&helper, nullptr);
        Event_NetIn_ShowMinigameContact contact;
        contact.setProperty("Id", id);
        mInfo.onShowContact(&contact, nullptr);
    }
    EXPECT_EQ(mInfo.getHelpers().size(), 128u);
    EXPECT_EQ(mInfo.getContacts().size(), 128u);
    // The list is full by now. An id already in it must still be updated: the bound is on new
    // entries.
    Event_NetIn_AddOrUpdateMinigameHelper known;
    known.setProperty("PlayerId", std::int32_t{5});
    known.setProperty("Name", std::string("Bea"));
    mInfo.onAddOrUpdateHelper(&known, nullptr);
    // Helpers keep the order they came in, so id 5, the fifth, is at index 4.
    EXPECT_EQ(mInfo.getHelpers().at(4).mName, "Bea");
}

// The start command had neither a row in the command files nor a handler: typed, it did nothing.
TEST_F(Minigames, TheStartCommandStartsTheConsideredMinigameOnly)
{
    GameplayTest::ProgramCommands program;
    // load() uses ASSERT, which leaves that function alone. This wrapper ends the test as well, so
    // no command is tried against a half-loaded list.
    ASSERT_NO_FATAL_FAILURE(program.load());
    struct Sent
    {
        void onStart(Event_NetOut_StartMinigame*, void*) { ++mStarts; }
        int mStarts = 0;
    } sent;
    ARVEventManager::GetInstance().Connect(&sent, &Sent::onStart);
    ASSERT_TRUE(program.mManager.processCommandLine(L"/startminigame"));
    // The first broadcast delivers the event of the command, the second what its handler queued in
    // answer, here the chat line and further down the request to the server.
    Broadcast();
    Broadcast();
    EXPECT_EQ(sent.mStarts, 0);
    EXPECT_EQ(mHeard.mLines, std::vector<std::wstring>{L"Error: You aren't considering a minigame to start."});
    Event_NetIn_onStartMinigameDialog dialog;
    dialog.setProperty("Name", std::string("CrystalGame"));
    // The dialog is what makes a minigame the considered one; the same command typed after it goes
    // through.
    mInfo.onStartMinigameDialog(&dialog, nullptr);
    ASSERT_TRUE(program.mManager.processCommandLine(L"/startminigame"));
    Broadcast();
    Broadcast();
    EXPECT_EQ(sent.mStarts, 1);
    ARVEventManager::GetInstance().Disconnect(&sent, &Sent::onStart);
}

// The ring stayed open 20 s with nothing saying how long: the player missed it.
TEST_F(RingTravel, ThePlayersOwnPassageCountsDownUntilItsEffectEnds)
{
    setUp();
    mHost.mNow = 100.0f;
    EXPECT_EQ(mGate.getPassageTimeRemaining(), 0.0f) << "no passage";
    // Each case is a passage in the player's list and the seconds it should leave at server time
    // 100. The last field of the data is the time the passage ends, so 120 leaves 20.
    const struct
    {
        const char* name;
        GateTravelHost::TravelData data;
        float remaining;
    } cases[] = {
        {"dialled from this world's ring", {nullptr, "800", "801", 120.0f}, 20.0f},
        {"the far end of another's passage", {nullptr, "", "800", 120.0f}, 0.0f},
        {"from a ring of another world", {nullptr, "801", "800", 120.0f}, 0.0f},
        {"run out", {nullptr, "800", "801", 99.0f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the whole list, so each case is judged with no other passage beside it. For a
        // count the source must be a ring of this world, 800; a passage past its end, 99, gives
        // zero and not minus one.
        mHost.mTravel = {c.data};
        EXPECT_FLOAT_EQ(mGate.getPassageTimeRemaining(), c.remaining);
    }
    mHost.mTravel = {cases[0].data};
    // The remaining time follows the clock with nothing else called in between: 120 - 112.5 = 7.5.
    mHost.mNow = 112.5f;
    EXPECT_FLOAT_EQ(mGate.getPassageTimeRemaining(), 7.5f);
}
