// The sample interface's chat window in the game state: the lines the
// communicator writes appear in its output, and a line typed into its input
// goes to the text commands on Enter.
#include "gameplay/Communicator.h"
#include "gameplay/TeamData.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "commands/ARVTextCommandMgr.h"
#include "events/CommandEvents.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptChatApi.h"
#include "events/UIChatEvents.h"
#include "events/UILoginEvents.h"
#include "tests/commands/SayRecorder.h"

#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The feedback sink's lambda captures nothing, so it finds the running test's communicator
    // through this pointer. It is set in SetUp and is null between tests.
    Communicator* GCommunicator = nullptr;

    using CommandTest::SayRecorder;

    CEGUI::GUIContext& Context()
    {
        return CEGUI::System::getSingleton().getDefaultGUIContext();
    }
    CEGUI::Window* Window(const char* aName)
    {
        return ARVUIManager::GetInstance().getWindow(aName);
    }
    // Copies the bytes CEGUI holds as UTF-8, so results can be compared directly with string
    // literals, accented ones included.
    std::string Utf8(const CEGUI::String& aText)
    {
        return std::string(aText.c_str());
    }
    // The output's lines as read (its text), each ended by a line end.
    std::vector<std::string> OutputLines()
    {
        std::string text = Utf8(Window("ChatOutput")->getText());
        // "a\nb\n" becomes {"a", "b"}. Empty text, or text that is just one line end, gives an
        // empty list, which is what the tests expect of a cleared window.
        if (text.ends_with('\n'))
            text.pop_back();
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
    void Type(const std::string& aText)
    {
        // The cast picks the constructor that decodes UTF-8. The loop then hands over code points
        // rather than bytes, so "ö" is typed as one character and not two.
        const CEGUI::String text(reinterpret_cast<const CEGUI::utf8*>(aText.c_str()));
        // Through the input routing, which readies each glyph first.
        for (std::size_t i = 0; i < text.size(); ++i)
            ARVInputRouting::GetInstance().injectChar(static_cast<char32_t>(text[i]));
    }
    // Sends the release along with the press, so no key is still held when the next one is
    // pressed.
    void Press(CEGUI::Key::Scan aKey)
    {
        Context().injectKeyDown(aKey);
        Context().injectKeyUp(aKey);
    }
    // Two passes, so that an event a handler emits while the first pass runs can also arrive
    // before the test looks at the windows or the recorder.
    void Deliver()
    {
        ARVEventManager::GetInstance().BroadCastEvents();
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // The interface is started once for the suite and shared, while each test gets its own
    // communicator and recorder. SetUp therefore has to clear the chat window, and TearDown has to
    // unhook whatever points into the fixture.
    class ChatWindowTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            registerCommandEventTypes();
            ARVScript::registerGameEvents();
            // As the program's start-up: the modules' slash commands reach their windows.
            ARVScript::installCommandHandlers();
            ARVScript::registerUICommandEventTypes(EventTypeRegistry::GetInstance());
            // The command list is given in memory, so the tests need no data file. "/say" is the
            // command that the Tab test completes and the Enter test sends; "/frobnicate" must
            // stay out of this list.
            std::istringstream commands(
                "<CommandList>"
                "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
                "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
                "</CommandList>");
            ASSERT_TRUE(ARVTextCommandMgr::GetInstance().loadCommandList(commands));
            // The wrapping tests compare items with the output's width as it is laid out at this
            // display size. A much larger size could let their long lines fit and fail them.
            SampleInterface::Start("arv_chat_window", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }

        void SetUp() override
        {
            // A missing window ends SetUp here and GoogleTest skips the test body, which uses both
            // windows without checking them again.
            ASSERT_NE(Window("ChatOutput"), nullptr);
            ASSERT_NE(Window("ChatInput"), nullptr);
            GCommunicator = &mCommunicator;
            ARVTextCommandMgr::setFeedbackSink(
                [](const std::wstring& aText) { GCommunicator->writeLocalFeedback(aText); });
            ARVEventManager::GetInstance().Connect(&mSaid, &SayRecorder::onSay);
            // Lines from the previous test are still in the shared window and would upset the
            // exact comparisons. The empty answer means the script call returned nothing and
            // reported no error.
            ASSERT_EQ(ARVUIManager::GetInstance().executeString("Chat_Clear()"), "");
        }
        void TearDown() override
        {
            // Events still waiting are delivered while the communicator and the recorder exist, so
            // they cannot turn up in the next test.
            Deliver();
            ARVEventManager::GetInstance().Disconnect(&mSaid, &SayRecorder::onSay);
            // The sink goes before the pointer is reset, because its lambda uses the pointer
            // without a null check.
            ARVTextCommandMgr::setFeedbackSink(nullptr);
            GCommunicator = nullptr;
        }

        // Stands in for a chat line arriving from the network. The event is handed to the manager
        // and not deleted here; tests call Deliver before they look for its effect. The casts keep
        // the number properties one byte wide, as a bare 2 would be an int.
        static void Said(const std::string& aSpeaker, const std::string& aText, unsigned char aChannel = 0)
        {
            auto* event = new Event_NetIn_onPlayerCommunication;
            event->setProperty("Channel", aChannel);
            event->setProperty("Language", static_cast<unsigned char>(2));
            event->setProperty("Speaker", aSpeaker);
            event->setProperty("SpeakerFlags", static_cast<unsigned char>(0));
            event->setProperty("Text", aText);
            event->emit(ARVEventManager::GetInstance(), true);
        }

        Communicator mCommunicator{ARVEventManager::GetInstance()};
        SayRecorder mSaid;
    };
}

TEST_F(ChatWindowTest, ChatAndFeedbackLinesAppearInTheOutputInOrder)
{
    Said("Ava", "hello");
    Deliver();
    mCommunicator.writeLocalFeedback(L"Only a game master can use this command.");
    Deliver();
    // With an empty speaker the line is expected without a name or colon in front.
    Said("", "1 player online: Ava", 8);
    Deliver();
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{"Ava: hello", "Only a game master can use this command.",
                                                       "1 player online: Ava"}));
}

TEST_F(ChatWindowTest, NonAsciiChatReachesTheOutputIntact)
{
    // The text mixes characters of one, two ("ö", "Ω") and three ("☆") UTF-8 bytes, so a step that
    // treats bytes as characters would show.
    Said("Jörg", "Grüße, Ωmega ☆");
    Deliver();
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"Jörg: Grüße, Ωmega ☆"});
}

TEST_F(ChatWindowTest, TheOutputKeepsOnlyTheNewestLines)
{
    // Checked first because the numbers below rest on it: if the script's limit changes, the test
    // stops here rather than at a puzzling count.
    const std::string limit = ARVUIManager::GetInstance().executeString("return ChatMaxLines");
    ASSERT_EQ(limit, "[-1]200 <number>\n");
    for (int i = 1; i <= 205; ++i)
        mCommunicator.writeLocalFeedback(L"line " + std::to_wstring(i));
    Deliver();
    const std::vector<std::string> lines = OutputLines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "line 6");
    EXPECT_EQ(lines.back(), "line 205");
    // The items are checked as well as the window's text, since trimming has to keep the two in
    // step.
    auto* output = dynamic_cast<CEGUI::ItemListbox*>(Window("ChatOutput"));
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->getItemCount(), 200u);
    EXPECT_EQ(Utf8(output->getItemFromIndex(0)->getText()), "line 6");
    EXPECT_EQ(Utf8(output->getItemFromIndex(199)->getText()), "line 205");
    // The newest line is scrolled into view.
    const CEGUI::Scrollbar* bar = output->getVertScrollbar();
    EXPECT_GT(bar->getScrollPosition(), 0.0f);
    // The furthest a scrollbar can go is the document size less one page, so equality means the
    // view is at the very bottom.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), bar->getDocumentSize() - bar->getPageSize());
}

TEST_F(ChatWindowTest, EachLineIsARichTextItemWithTheSpeakerColouredAndWrittenMarkUpEscaped)
{
    auto* output = dynamic_cast<CEGUI::ItemListbox*>(Window("ChatOutput"));
    ASSERT_NE(output, nullptr);
    Said("Ava", "red ^CFFFF0000here^P and ^Lhttp://x^Llink^L");
    Deliver();
    mCommunicator.writeLocalFeedback(L"50% ^ off");
    Deliver();
    ASSERT_EQ(output->getItemCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NE(dynamic_cast<CEGUI::RichTextItemEntry*>(output->getItemFromIndex(i)), nullptr) << i;
    // The item holds the marked-up form: the speaker stands between a colour code and "^P", and
    // each caret the player wrote is doubled so that it shows as a plain caret. OutputLines
    // further down reads the same lines with single carets and no colour code.
    EXPECT_EQ(Utf8(output->getItemFromIndex(0)->getText()),
              "^CFFFFD200Ava^P: red ^^CFFFF0000here^^P and ^^Lhttp://x^^Llink^^L");
    EXPECT_EQ(Utf8(output->getItemFromIndex(1)->getText()), "50% ^^ off");
    // A line longer than the window is wide wraps inside it.
    std::wstring longLine;
    for (int i = 0; i < 40; ++i)
        longLine += L"word ";
    mCommunicator.writeLocalFeedback(longLine);
    Deliver();
    ASSERT_EQ(output->getItemCount(), 3u);
    const CEGUI::Sizef shortLine = output->getItemFromIndex(1)->getItemPixelSize();
    const CEGUI::Sizef wrapped = output->getItemFromIndex(2)->getItemPixelSize();
    // Item 1 is short enough for one line, so more than twice its height means at least three
    // lines. The width check allows one pixel for rounding.
    EXPECT_GT(wrapped.d_height, 2.0f * shortLine.d_height);
    EXPECT_LE(wrapped.d_width, output->getItemRenderArea().getWidth() + 1.0f);
    const std::vector<std::string> lines = OutputLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Ava: red ^CFFFF0000here^P and ^Lhttp://x^Llink^L");
    EXPECT_EQ(lines[1], "50% ^ off");
    // "/clearchat" empties it: the items go with the text.
    CEGUI::Window* input = Window("ChatInput");
    // Typed characters and keys go to the active window, so the input has to be activated before
    // Type and Press.
    input->activate();
    Type("/clearchat");
    Press(CEGUI::Key::Return);
    Deliver();
    EXPECT_EQ(output->getItemCount(), 0u);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{});
}

TEST_F(ChatWindowTest, EnterSendsTheTypedLineAndPlainTextIsSaid)
{
    CEGUI::Window* input = Window("ChatInput");
    // Both forms must end up as speech: "/say hello" by its command, "hello there" because it has
    // no slash. The input gives up the focus on Enter, so each round activates it again.
    for (const char* typed : {"/say hello", "hello there"})
    {
        SCOPED_TRACE(typed);
        input->activate();
        Type(typed);
        EXPECT_EQ(Utf8(input->getText()), typed);
        Press(CEGUI::Key::Return);
        EXPECT_EQ(Utf8(input->getText()), "") << "cleared";
        EXPECT_FALSE(input->isActive()) << "the input gives the keys back to the game";
    }
    Deliver();
    EXPECT_EQ(mSaid.mTexts, (std::vector<std::string>{"hello", "hello there"}));
    // Said lines are echoed at once (no character is played here).
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{"<Unknown>: hello", "<Unknown>: hello there"}))
        << "nothing refused";
}

TEST_F(ChatWindowTest, AnUnknownCommandIsToldInTheOutput)
{
    CEGUI::Window* input = Window("ChatInput");
    input->activate();
    Type("/frobnicate now");
    // Uses the keypad's Enter, which has to send the line just as Return does. The answer quotes
    // the command word alone, without "now", and the line must not be said as chat instead.
    Press(CEGUI::Key::NumpadEnter);
    Deliver();
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"Unknown command \"/frobnicate\". Type /help for your commands."});
    EXPECT_TRUE(mSaid.mTexts.empty());
}

TEST_F(ChatWindowTest, EscapeDropsTheLineAndTabCompletesTheCommandWord)
{
    CEGUI::Window* input = Window("ChatInput");
    input->activate();
    // "/sa" is completed to "/say" from the list loaded for the suite. Tab must leave the input
    // active so that typing can go on, while Escape clears it and gives up the focus.
    Type("/sa");
    Press(CEGUI::Key::Tab);
    EXPECT_EQ(Utf8(input->getText()), "/say");
    EXPECT_TRUE(input->isActive());
    Press(CEGUI::Key::Escape);
    EXPECT_EQ(Utf8(input->getText()), "");
    EXPECT_FALSE(input->isActive());
    // An empty line sends nothing either.
    input->activate();
    Press(CEGUI::Key::Return);
    Deliver();
    EXPECT_TRUE(mSaid.mTexts.empty());
    EXPECT_EQ(OutputLines(), std::vector<std::string>{});
}

// Mission texts came twice (on the splash channel and on their own), with the game texts' double gaps.
TEST_F(ChatWindowTest, AGameTextShowsOnceWithItsGapsClosed)
{
    // The first text is shown again at the end and is expected twice, so "once" means one line for
    // each showText call, not that repeats are dropped. The double space after the colon closes to
    // one, but a player's own double spaces stay.
    mCommunicator.showText(7, L"Mission Complete:  Drone Trouble", L"");
    mCommunicator.showText(8, L"Objective Complete:  Shoot the drone", L"");
    mCommunicator.showText(12, L"You reached level 2.", L"");
    mCommunicator.showText(7, L"Mission Complete:  Drone Trouble", L"");
    Said("Ava", "two  spaces  stay");
    Deliver();
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{"Mission Complete: Drone Trouble",
                                                       "Objective Complete: Shoot the drone", "You reached level 2.",
                                                       "Mission Complete: Drone Trouble", "Ava: two  spaces  stay"}));
}

// A 270-character word ran past the window, which grew a scrollbar instead of wrapping it.
TEST_F(ChatWindowTest, AWordLongerThanALineWrapsAndReadsBackWhole)
{
    const std::string word(270, 'x');
    Said("Ava", word);
    Deliver();
    // The breaks made for display must not get into the text as read, or the word would come back
    // in pieces.
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"Ava: " + word}) << "the line as read keeps the word";
    auto* output = dynamic_cast<CEGUI::ItemListbox*>(Window("ChatOutput"));
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->getItemCount(), 1u);
    auto* item = output->getItemFromIndex(0);
    const float width = output->getItemRenderArea().getWidth();
    EXPECT_LE(item->getItemPixelSize().d_width, width) << "no line wider than the window";
    // A word without spaces gives no natural place to break, so a height above three line spacings
    // shows that it was split inside the word.
    EXPECT_GT(item->getItemPixelSize().d_height, 3 * item->getFont()->getLineSpacing()) << "wrapped over lines";
    EXPECT_FALSE(output->getHorzScrollbar()->isVisible());
}

namespace
{
    // The scripts' answers reach this test's team data.
    class TeamChatHost final : public ARVScriptChatHost
    {
    public:
        explicit TeamChatHost(TeamData& aTeam) : mTeam(aTeam) {}
        void sendChatMessage(std::uint8_t, std::uint8_t, const std::wstring&, const std::wstring&) override {}
        void writeLocalFeedback(const std::wstring&) override {}
        void writeLocalMessage(std::int32_t, std::int32_t, const std::wstring&, std::int32_t, const std::wstring&) override {}
        const std::map<std::wstring, std::int32_t>* getChannels() const override { return nullptr; }
        bool answerGroupInvitation(std::int32_t aGroup, bool aAccept) override
        {
            return mTeam.answerInvitation(static_cast<TeamData::Group>(aGroup), aAccept);
        }

    private:
        TeamData& mTeam;
    };

    void Invite(const std::string& aInviter, std::int32_t aRequest, bool aSquad)
    {
        // The two event types need a cast to their common base, as the conditional operator finds
        // no common type for two different derived pointers.
        DRX::GenericEvent* event = aSquad ? static_cast<DRX::GenericEvent*>(new Event_NetIn_onSquadInvite)
                                          : static_cast<DRX::GenericEvent*>(new Event_NetIn_onTeamInvite);
        event->setProperty("aInviterName", aInviter);
        event->setProperty("aRequestID", aRequest);
        event->emit(ARVEventManager::GetInstance(), true);
    }
    void ClickButton(const char* aButton)
    {
        // Fires the click event directly, without mouse input. It works on a hidden button too, so
        // the tests check the question before they click.
        CEGUI::WindowEventArgs args(Window(aButton));
        args.window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }
    // A hidden question reads as empty whatever text its window still holds, so one comparison
    // covers both visibility and wording.
    std::string Question()
    {
        return Window("TeamInvitation")->isVisible() ? Utf8(Window("TeamInvitation/Text")->getText()) : std::string();
    }
}

// A squad invitation after a team one replaced the team's question: the team's was never answered.
TEST_F(ChatWindowTest, EachKindOfInvitationHasItsOwnQuestionAndTheConnectionsEndClearsThem)
{
    TeamData team(ARVEventManager::GetInstance());
    TeamChatHost host(team);
    // The host is a local object, so it must be uninstalled before the test returns. The checks up
    // to there are all EXPECTs, because a failing ASSERT would return early and leave a dangling
    // pointer installed.
    ARVScriptChatHost::install(&host);
    // Both invitations are pending before the first delivery, so the squad's has to wait its turn
    // behind the team's. Answering one must bring up the other.
    Invite("Rowan", 41, false);
    Invite("Bea", 42, true);
    Deliver();
    EXPECT_EQ(Question(), "Rowan invites you to a team.") << "the first question stays";
    ClickButton("TeamInvitation/Accept");
    EXPECT_FALSE(team.isInvitationPending(TeamData::Group::Team));
    EXPECT_EQ(Question(), "Bea invites you to a squad.") << "then the other kind's";
    ClickButton("TeamInvitation/Decline");
    EXPECT_FALSE(team.isInvitationPending(TeamData::Group::Squad));
    EXPECT_EQ(Question(), "");

    Invite("Kell", 43, true);
    Deliver();
    EXPECT_EQ(Question(), "Kell invites you to a squad.");
    // Emitted by hand with 0 as its first value, this event must take Kell's open question down
    // without any button being clicked.
    auto* withdrawn = new Event_UI_GroupInvitation{0, L"Kell", true};
    ARVEventManager::GetInstance().Emit(withdrawn);
    Deliver();
    EXPECT_EQ(Question(), "") << "an expired question goes";
    // Opens a new question so that the disconnect has something to clear.
    Invite("Kell", 44, false);
    Deliver();
    ARVEventManager::GetInstance().Emit(new Event_UI_NetDisconnect);
    Deliver();
    EXPECT_EQ(Question(), "") << "cleared with the connection";
    ARVScriptChatHost::install(nullptr);
}
