// The sample interface's minigame and keypad windows in the game state,
// headless: the server's start dialog shows the start window with the
// helpers, a helper is called in with the tip, Play starts the game, and
// the game's start opens the minigame window on the game's movie; the
// keypad lists the known addresses and dials the chosen one.
#include "gameplay/Communicator.h"
#include "gameplay/GateTravel.h"
#include "gameplay/MinigameInfo.h"
#include "cooked/DBGateInfo.h"
#include "common/DRXPropertyList.h"
#include "events/CacheEvents.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "platform/flash/GFxPlayer.h"
#include "ui/ExternalWindowManager.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptMinigameApi.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Gives the plain CEGUI pointer for a window name. The tests compare it with nullptr where a
    // missing layout should stop them with a clear message.
    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    // Runs a piece of script and hands back the string from executeString. The tests compare that
    // string too, so a script call's outcome is checked as well as its effect.
    std::string Lua(const std::string& aSource) { return ARVUIManager::GetInstance().executeString(aSource); }

    // Handlers called directly by a test leave events behind, and the windows change only when
    // those go out. Call this between an action and the checks that depend on it.
    void Deliver()
    {
        // Two passes, so that an event raised by a handler during the first one still gets a pass
        // of its own.
        ARVEventManager::GetInstance().BroadCastEvents();
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // The script functions forward to the test's minigames, as the
    // program's host does to the player's.
    class Forward final : public ARVScriptMinigameHost
    {
    public:
        // Keeps a reference only, so the MinigameInfo must outlive this host.
        explicit Forward(MinigameInfo& aInfo) : mInfo(aInfo) {}
        bool isActive() const override { return mInfo.isPlaying(); }
        void setActive(bool aActive) override { mInfo.setPlaying(aActive); }
        void play() override { mInfo.startMinigame(); }
        // Recorded but not passed on to mInfo, so a test can tell whether a close asked for the
        // end, apart from whether the game stopped being played.
        void end() override { mCalls.push_back("end"); }
        void cancelStart() override { mCalls.push_back("cancel"); }
        void requestSpectateList() override {}
        std::int32_t getSpectateCount() const override { return 0; }
        std::string getSpectateName(std::int32_t) const override { return {}; }
        void spectate(const std::string&) override {}
        std::string getHelpNote() const override { return {}; }
        bool getHelpInRangeOnly() const override { return false; }
        bool getHelpWantsRequests() const override { return false; }
        bool getHelpIsRegistered() const override { return false; }
        void registerToHelp(const std::string&, bool) override {}
        void updateRegistration(const std::string&, bool, bool) override {}
        // Picks the helper without calling. callPlayerAmount carries only the tip, so the helper's
        // id has to reach mInfo through here first.
        void callPlayerById(std::int32_t aPlayerId) override { mInfo.selectHelper(aPlayerId); }
        void callPlayerByName(const std::string&) override {}
        void callPlayerAmount(std::int32_t aTip) override { mInfo.requestCall(aTip); }
        void cancelCallRequest() override {}
        void callContact(std::int32_t) override {}
        void acceptCall() override { mInfo.acceptCall(); }
        void declineCall() override { mInfo.declineCall(); }
        // Reports no contacts, which agrees with getContact returning false for every index.
        std::int32_t getContactCount() const override { return 0; }
        bool getContact(std::int32_t, Contact&) const override { return false; }

        MinigameInfo& mInfo;
        // Calls in the order they were made. A test that wants only the calls of one step clears
        // this first.
        std::vector<std::string> mCalls;
    };

    // Writes the outgoing network events down as text in order of arrival, so one vector
    // comparison checks the values, the number and the order together.
    struct Sent
    {
        void onStart(Event_NetOut_StartMinigame*, void*) { mLines.push_back("start"); }
        void onCall(Event_NetOut_MinigameCallRequest* aEvent, void*)
        {
            // Starts from zero so that the line has defined numbers even if a property is not
            // filled in.
            std::int32_t helper = 0, tip = 0;
            aEvent->getProperty("RemotePlayerId", helper);
            aEvent->getProperty("TipAmount", tip);
            mLines.push_back("call " + std::to_string(helper) + " tip " + std::to_string(tip));
        }
        std::vector<std::string> mLines;
    };

    // The interface is started once for the whole suite, while mInfo, the host and the listener
    // are new for each test. Window state therefore carries over from one test to the next, and a
    // test should close what it opened.
    class MinigameWindowTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_minigame_window", 1280, 720);
            SampleInterface::ChangeState(2);
            // As the program's start-up: the content's movies.
            ARVExternalWindowManager::GetInstance().setMovieFolder(std::string(ARV_CONTENT_DIR) + "/ui/Movies");
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }
        void SetUp() override
        {
            // A fatal failure here makes GoogleTest skip the test's body, so the tests can count
            // on the start window; TearDown still runs.
            ASSERT_NE(Window("MinigameStart"), nullptr) << "the module loaded";
            // The host is installed by address and lives in the fixture, which is why TearDown has
            // to put nullptr in its place.
            ARVScriptMinigameHost::install(&mForward);
            ARVEventManager::GetInstance().Connect(&mSent, &Sent::onStart);
            ARVEventManager::GetInstance().Connect(&mSent, &Sent::onCall);
        }
        void TearDown() override
        {
            // Flushes what is still queued while the listeners and the host are in place, so that
            // no event of this test turns up in the next one.
            Deliver();
            ARVEventManager::GetInstance().Disconnect(&mSent, &Sent::onStart);
            ARVEventManager::GetInstance().Disconnect(&mSent, &Sent::onCall);
            ARVScriptMinigameHost::install(nullptr);
        }

        // The server's start dialog for the console's game, with Bea to help.
        void offerTheGame()
        {
            // The event lives on the stack and goes straight to the handler instead of through the
            // queue; Deliver then takes the results to the window. The dialog comes first and the
            // helper is added to it.
            Event_NetIn_onStartMinigameDialog dialog;
            dialog.setProperty("Name", std::string("CrystalGame"));
            dialog.setProperty("Difficulty", std::string("Easy"));
            dialog.setProperty("Verb", std::string("Attune"));
            dialog.setProperty("TCLevel", std::int32_t{1});
            mInfo.onStartMinigameDialog(&dialog, nullptr);
            Event_NetIn_AddOrUpdateMinigameHelper helper;
            helper.setProperty("PlayerId", std::int32_t{9});
            helper.setProperty("Name", std::string("Bea"));
            helper.setProperty("Note", std::string("Glad to help"));
            // The integer widths are spelled out because setProperty sees the argument's own type:
            // a bare 5 would be stored as an int, not as the byte meant here.
            helper.setProperty("Level", std::uint8_t{5});
            helper.setProperty("Archetype", std::uint8_t{1});
            mInfo.onAddOrUpdateHelper(&helper, nullptr);
            Deliver();
        }

        // The server's start of the game: its movie opens in the window.
        void startTheGame()
        {
            Event_NetIn_onStartMinigame start;
            // The last part of the URL, "local", is what the first test finds again as the movie's
            // ticket variable.
            start.setProperty("URL", std::string("arv://localhost/127.0.0.1/0/CrystalGame/7/local"));
            mInfo.onStartMinigame(&start, nullptr);
            Deliver();
        }

        // Must stay declared before mForward, whose initialiser binds a reference to it. Members
        // are destroyed in reverse order, so the host also goes first.
        MinigameInfo mInfo;
        Forward mForward{mInfo};
        Sent mSent;
    };

    // Copies the text, so the result stays valid when the window changes later. The window must
    // exist, as the pointer is used directly.
    std::string Text(const char* aName) { return Window(aName)->getText().c_str(); }
}

TEST_F(MinigameWindowTest, TheDialogCallsAHelperInPlaysAndTheGamesMovieOpensItsWindow)
{
    // The result is dropped: the call is there so that the singleton exists before the first event
    // goes out.
    Communicator::GetInstance();
    offerTheGame();
    ASSERT_TRUE(Window("MinigameStart")->isVisible());
    // The cast gives null for a missing window as well as for one that is no list box, so the one
    // assertion below covers both.
    auto* helpers = dynamic_cast<CEGUI::Listbox*>(Window("MinigameStart/Helpers"));
    ASSERT_NE(helpers, nullptr);
    ASSERT_EQ(helpers->getItemCount(), 1u);
    // Regression: "Attune (CrystalGame, Easy, level 1)" and "Bea (So 5)".
    EXPECT_EQ(Text("MinigameStart/Text"), "Attune the Crystal Game: easy, level 1");
    // Helper level 5 and archetype 1 become "level 5 Soldier", with the note after the colon.
    EXPECT_EQ(std::string(helpers->getListboxItemFromIndex(0)->getText().c_str()), "Bea, level 5 Soldier: Glad to help");
    // The index is written as std::size_t{0} because a bare 0 could also be a null ListboxItem
    // pointer, and the overloads would be ambiguous.
    helpers->setItemSelectState(std::size_t{0}, true);
    Window("MinigameStart/Tip")->setText("25");
    EXPECT_EQ(Lua("MinigameHelp_Call()"), "");
    EXPECT_EQ(Lua("MinigameHelp_Play()"), "");
    Deliver();
    // The selected row gives the id 9 and the edit field's "25" gives the tip. The call has to
    // leave before the start, so that the helper is asked first.
    EXPECT_EQ(mSent.mLines, (std::vector<std::string>{"call 9 tip 25", "start"}));
    EXPECT_FALSE(Window("MinigameStart")->isVisible());

    // Play only sent the request; the movie's window opens on the server's answer, which is given
    // here.
    startTheGame();
    EXPECT_TRUE(mInfo.isPlaying());
    ASSERT_NE(Window("MinigameWindow"), nullptr);
    EXPECT_TRUE(Window("MinigameWindow")->isVisible()) << "the game's start shows its window";
    // The module is looked up by the movie's name, "Minigame", not by the name of the CEGUI window
    // around it.
    const auto* module = dynamic_cast<const FlashExternalWindowModule*>(
        ARVExternalWindowManager::GetInstance().findModule(L"Minigame"));
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->getMovie(), nullptr);
    EXPECT_EQ(module->getMovie()->GetVariable("_root.gamename.value"), "CrystalGame");
    EXPECT_EQ(module->getMovie()->GetVariable("_root.ticket.value"), "local");
    // A sticky variable is applied again when the movie's timeline creates its target later, so
    // the ticket is not lost if it is set early.
    EXPECT_EQ(module->getMovie()->GetVariableType("_root.ticket.value"), GFxMovieView::SV_Sticky);
    // Fatal on purpose: the next line indexes the first entry.
    ASSERT_EQ(module->getMovie()->GetInvokes().size(), 1u);
    EXPECT_EQ(module->getMovie()->GetInvokes()[0].first, "gotoAndPlay");
}

namespace
{
    // Collects each dial as a pair with the target first and the source second.
    struct Dialled
    {
        void onDial(Event_NetOut_onDialGate* aEvent, void*)
        {
            std::int32_t target = 0, source = 0;
            aEvent->getProperty("TargetAddressId", target);
            aEvent->getProperty("SourceAddressId", source);
            mDials.emplace_back(target, source);
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> mDials;
    };

    // Parses one cooked record and hands it to the gate as the cache would announce it. The fatal
    // assertion leaves only this helper, not the calling test.
    void Announce(GateTravel& aGate, const std::string& aRecord)
    {
        DRX::RefCountedObj<DBGateInfo> record(new DBGateInfo);
        std::istringstream stream(aRecord);
        ASSERT_TRUE(record->load(stream)) << aRecord;
        Event_Cache_ElementReady<std::int32_t, DBGateInfo> ready;
        ready.mCategory = DBGateInfo::CategoryId;
        // The key is taken from the parsed record, so it always agrees with the id in the XML.
        ready.mKey = static_cast<std::int32_t>(record->mId);
        ready.mElement = record;
        aGate.onElementReady(&ready, nullptr);
    }
}

TEST_F(MinigameWindowTest, TheKeypadListsTheKnownAddressesAndDialsTheChosenOne)
{
    GateTravel gate; // the program's host: the keypad movie in the "RKP" window
    Dialled dialled;
    ARVEventManager::GetInstance().Connect(&dialled, &Dialled::onDial);
    Event_NetIn_setupArcwayInfo setup;
    // Ring 800 is in both lists and 801 only in the known one. So 800 becomes the source of the
    // dial and is left out of the choices, and 801 is the one row to pick.
    DRX::TypedPropertyList world, known;
    world.addProperty(std::int32_t{800});
    known.addProperty(std::int32_t{800});
    known.addProperty(std::int32_t{801});
    setup.setProperty("worldArcwayList", world);
    setup.setProperty("knownArcwayList", known);
    gate.onSetupArcwayInfo(&setup, nullptr);
    // The lists carried only ids; the records supply names and glyphs for the same ids. This
    // ring's addressOrigin, 7, is the glyph expected in the origin text.
    Announce(gate, "<COOKED_ARCWAY id=\"800\" name=\"Base\" address1=\"1\" address2=\"2\" address3=\"3\" "
                   "address4=\"4\" address5=\"5\" address6=\"6\" addressOrigin=\"7\" worldId=\"1\" xPos=\"0\" "
                   "yPos=\"0\" zPos=\"0\" pitch=\"0\" yaw=\"0\" roll=\"0\" prefabSequence=\"\"/>");
    Announce(gate, "<COOKED_ARCWAY id=\"801\" name=\"Ringside\" address1=\"8\" address2=\"3\" address3=\"5\" "
                   "address4=\"1\" address5=\"6\" address6=\"2\" addressOrigin=\"4\" worldId=\"2\" xPos=\"0\" "
                   "yPos=\"0\" zPos=\"0\" pitch=\"0\" yaw=\"0\" roll=\"0\" prefabSequence=\"\"/>");
    Event_NetIn_onDisplayRKP display;
    gate.onDisplayRKP(&display, nullptr);
    Deliver();
    ASSERT_TRUE(Window("RKPWindow")->isVisible());
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("RKPWindow/List"));
    ASSERT_NE(list, nullptr);
    // "Point of origin: 7" said nothing to a player.
    EXPECT_EQ(std::string(Window("RKPWindow/Origin")->getText().c_str()),
              "Pick where to go and press Dial. This ring's own glyph, 7, ends every address dialled from here (its "
              "point of origin).");
    ASSERT_EQ(list->getItemCount(), 1u) << "the world's own ring is not listed";
    // The six address fields of 801 joined by dashes; its own addressOrigin, 4, is not part of the
    // row.
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(0)->getText().c_str()), "Ringside  8-3-5-1-6-2");
    list->setItemSelectState(std::size_t{0}, true);
    EXPECT_EQ(Lua("RKP_Dial()"), "");
    // Four passes in all, so that the dial and the closing of the window, each set off by earlier
    // events, have both gone through.
    Deliver();
    Deliver();
    EXPECT_EQ(dialled.mDials, (std::vector<std::pair<std::int32_t, std::int32_t>>{{801, 800}}));
    EXPECT_FALSE(Window("RKPWindow")->isVisible()) << "the movie closed its window";
    // The listener is a local of this test, so the manager must let go of it before it is
    // destroyed.
    ARVEventManager::GetInstance().Disconnect(&dialled, &Dialled::onDial);
}

// Fault pinned down: a call's answer reached no window, so the start
// window never said whether the helper came.
TEST_F(MinigameWindowTest, TheStartWindowSaysTheCallsAnswer)
{
    // Codes 0, 1 and 5 each have a sentence naming the helper; 42 checks the general wording,
    // which names nobody.
    const struct
    {
        std::int32_t code;
        const char* said;
    } answers[] = {
        {0, "Bea accepted: the game starts with help."},
        {1, "Bea declined the call."},
        {5, "Bea is not available."},
        {42, "The call for help failed."},
    };
    for (const auto& answer : answers)
    {
        // Each round offers the same helper, id 9, again. The count of one below shows that the
        // repeat replaces the row and does not add a second.
        offerTheGame();
        EXPECT_EQ(Text("MinigameStart/Status"), "") << "a new dialog forgets the last call";
        auto* helpers = dynamic_cast<CEGUI::Listbox*>(Window("MinigameStart/Helpers"));
        ASSERT_NE(helpers, nullptr);
        ASSERT_EQ(helpers->getItemCount(), 1u);
        helpers->setItemSelectState(std::size_t{0}, true);
        EXPECT_EQ(Lua("MinigameHelp_Call()"), "");
        // Checked before any Deliver: the script writes this text during the call itself, without
        // waiting for an event.
        EXPECT_EQ(Text("MinigameStart/Status"), "Calling Bea in for help...");
        Event_NetIn_MinigameCallResult result;
        result.setProperty("ResultCode", answer.code);
        result.setProperty("StartTime", 5.0f);
        mInfo.onCallResult(&result, nullptr);
        Deliver();
        EXPECT_EQ(Text("MinigameStart/Status"), answer.said) << answer.code;
    }
    // Play was never pressed, so the start window is still open, and the interface is shared with
    // the other tests.
    EXPECT_EQ(Lua("MinigameStart:hide()"), "");
}

// Fault pinned down: the minigame window had no way out but Escape, and
// closing it sent no end: the game went on at the server, the player's
// minigame still active.
TEST_F(MinigameWindowTest, ThePlayersCloseEndsTheGameAndTheGamesOwnEndSendsNothingBack)
{
    // The first two rows are the player's own closes and must send an end. In the last two the
    // game or server has already finished, so an end sent back would be one too many.
    const struct
    {
        const char* close;
        const char* how;
        bool sendsEnd;
    } closes[] = {
        {"End game", "MinigameWindow/End", true},
        {"Escape", "", true},
        {"the server's end", "", false},
        {"the movie's closewindow", "", false},
    };
    for (const auto& close : closes)
    {
        offerTheGame();
        EXPECT_EQ(Lua("MinigameHelp_Play()"), "");
        Deliver();
        startTheGame();
        ASSERT_TRUE(Window("MinigameWindow")->isVisible()) << close.close;
        EXPECT_EQ(Text("MinigameWindow/Title"), "Crystal Game");
        EXPECT_EQ(Text("MinigameWindow/Text"), "You are playing the Crystal Game. End game or Escape stops it.");
        // The host lives through all four rounds, so earlier calls are dropped and only those made
        // by this close are compared.
        mForward.mCalls.clear();
        const std::string what = close.close;
        if (what == "End game")
        {
            // Fires the button's click event directly, so the subscribed handler runs without
            // mouse positions or layout playing a part.
            CEGUI::WindowEventArgs clicked(Window(close.how));
            Window(close.how)->fireEvent(CEGUI::PushButton::EventClicked, clicked);
        }
        else if (what == "Escape")
        {
            // The movie has the keys, and Escape still closes its window.
            ASSERT_TRUE(Window("MinigameMovie")->isActive());
            // 27 is the Escape key code. The release follows at once so that the key does not
            // count as held in the next round.
            ARVInputRouting::GetInstance().onKeyDown(27);
            ARVInputRouting::GetInstance().onKeyUp(27);
        }
        else if (what == "the server's end")
        {
            Event_NetIn_onEndMinigame end;
            mInfo.onEndMinigame(&end, nullptr);
        }
        else
            EXPECT_EQ(Lua("sendMovieCommand(\"Minigame\", \"closewindow\", \"\")"), "");
        Deliver();
        EXPECT_FALSE(Window("MinigameWindow")->isVisible()) << close.close;
        // Holds for all four ways, although the test's end() only records the call: leaving the
        // playing state must not depend on it.
        EXPECT_FALSE(mInfo.isPlaying()) << close.close;
        EXPECT_EQ(mForward.mCalls, close.sendsEnd ? std::vector<std::string>{"end"} : std::vector<std::string>{})
            << close.close;
    }
}

// The ring stayed open with no countdown: the time left shows while it is open.
TEST_F(MinigameWindowTest, TheRingsTimeLeftShowsWhileItIsOpen)
{
    CEGUI::Window* countdown = Window("RingCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isVisible());
    // The passage's time as the player's ring travel gives it.
    EXPECT_EQ(Lua("RingLeft = 17.2 getRingTimeRemaining = function() return RingLeft end RKP_OnEffects(nil)"), "");
    EXPECT_TRUE(countdown->isVisible());
    // The seconds are rounded up, 17.2 to 18 here and 3.5 to 4 below, so the text does not show 0
    // while the ring is still open.
    EXPECT_EQ(std::string(countdown->getText().c_str()), "The ring is open: 18 s left to walk through it");
    // The replaced getRingTimeRemaining reads the script global RingLeft at each call, so setting
    // it moves the clock, and the frame handler then refreshes the text.
    EXPECT_EQ(Lua("RingLeft = 3.5 RKP_OnRingFrame(nil)"), "");
    EXPECT_EQ(std::string(countdown->getText().c_str()), "The ring is open: 4 s left to walk through it");
    // Zero means closed: the same frame handler hides the window instead of showing "0 s".
    EXPECT_EQ(Lua("RingLeft = 0 RKP_OnRingFrame(nil)"), "");
    EXPECT_FALSE(countdown->isVisible()) << "closed: nothing left to count";
}
