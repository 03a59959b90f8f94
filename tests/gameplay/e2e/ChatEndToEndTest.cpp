// The sample chat window against arv-localserver on 127.0.0.1: lines typed
// into its input line ("/say", "/who", a tell to the server's second player,
// a channel joined and spoken on) go through the text commands, the
// communicator and the server call bindings to the server, and its answers
// come back into the window's output; the second player's team invitation
// is answered through the sample interface's invitation window.
#include "tests/commands/e2e/SayAndWhoCommands.h"
#include "tests/net/rpc/e2e/OwnEntityEndToEnd.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "events/CommandEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/TeamData.h"
#include "ui/script/ScriptChatApi.h"
#include "net/events/NetworkEvents.h"
#include "events/SystemEvents.h"
#include "net/UBWNetDriver.h"
#include "ui/script/GameEventHandlers.h"

#include <csignal>
#include <functional>

#include <CEGUI/CEGUI.h>

using namespace ARVNetworkManager;
using namespace EndToEnd;

namespace
{
    class ChatEndToEnd : public OwnEntityEndToEnd
    {
    protected:
        void SetUp() override
        {
            OwnEntityEndToEnd::SetUp();
            registerCommandEventTypes();
            ARVScript::registerGameEvents();
            ASSERT_TRUE(loadSayAndWho(ARVTextCommandMgr::GetInstance()));

            // The interface in the game state, on the sample configuration,
            // with this session's send interval.
            SampleInterface::Start("arv_chat_e2e", 1280, 720);
            GConfig->SetString(L"Server", L"MinSendInterval", L"0.05", GARVLocalIni);
            ARVScriptChatHost::install(&mChatHost);
            SampleInterface::ChangeState(2);
        }

        void TearDown() override
        {
            ARVScriptChatHost::install(nullptr);
            mCommunicator.setServerSilence(nullptr);
            SampleInterface::Stop();
            OwnEntityEndToEnd::TearDown();
        }

        static std::string Output()
        {
            return ARVUIManager::GetInstance().getWindow("ChatOutput")->getText().c_str();
        }
        static bool Shows(const std::string& aText) { return Output().find(aText) != std::string::npos; }
        static void Click(const char* aButton)
        {
            CEGUI::WindowEventArgs args(ARVUIManager::GetInstance().getWindow(aButton));
            args.window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
        }

        // What the program's start-up installs for the scripts, on this
        // test's communicator and team data (there is no played proxy here).
        class ChatHost final : public ARVScriptChatHost
        {
        public:
            ChatHost(Communicator& aChat, TeamData& aTeam) : mChat(aChat), mTeam(aTeam) {}
            void sendChatMessage(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                                 const std::wstring& aText) override
            {
                mChat.sendChatMessage(aLanguage, aChannel, aTarget, aText);
            }
            void writeLocalFeedback(const std::wstring& aText) override { mChat.writeLocalFeedback(aText); }
            void writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                                   std::int32_t aFlags, const std::wstring& aText) override
            {
                mChat.writeLocalMessage(aLanguage, aChannel, aSpeaker, aFlags, aText);
            }
            const std::map<std::wstring, std::int32_t>* getChannels() const override { return &mChat.getChannels(); }
            bool answerGroupInvitation(std::int32_t aGroup, bool aAccept) override
            {
                return mTeam.answerInvitation(static_cast<TeamData::Group>(aGroup), aAccept);
            }

        private:
            Communicator& mChat;
            TeamData& mTeam;
        };
        static void TypeLine(const char* aLine)
        {
            CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
            ARVUIManager::GetInstance().getWindow("ChatInput")->activate();
            for (const char* c = aLine; *c != '\0'; ++c)
                ARVInputRouting::GetInstance().injectChar(static_cast<char32_t>(*c));
            context.injectKeyDown(CEGUI::Key::Return);
            context.injectKeyUp(CEGUI::Key::Return);
        }

        ARVGameCommands::Host mHost;
        ARVGameCommands mGameCommands{ARVEventManager::GetInstance(), ARVTextCommandMgr::GetInstance(), mHost};
        // The program's own: what the program tells the chat (a team
        // invitation's feedback) goes to it, so a second one beside it would
        // answer every typed line once more.
        Communicator& mCommunicator = Communicator::GetInstance();
        TeamData mTeam{ARVEventManager::GetInstance()};
        ChatHost mChatHost{mCommunicator, mTeam};
    };
}

TEST_F(ChatEndToEnd, SayAndWhoTypedIntoTheChatInputShowTheServersAnswersInTheOutput)
{
    ASSERT_NE(ARVUIManager::GetInstance().getWindow("ChatInput"), nullptr);
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));

    // Into the world: the played character has the chat methods.
    ASSERT_NO_FATAL_FAILURE(enterWorld());

    // Said: echoed at once (no played character here to name), and not
    // sent back by the server.
    TypeLine("/say hello");
    ASSERT_TRUE(runUntil([&] { return Output() == "<Unknown>: hello\n"; })) << Output();
    TypeLine("/who");
    ASSERT_TRUE(runUntil([&] { return Output() == "<Unknown>: hello\n1 player online: Ava\n"; })) << Output();

    // A tell to the second player: confirmed, answered, and an invitation
    // put to the player, which nothing accepts but the Accept button.
    TypeLine("/tell Rowan hi there");
    ASSERT_TRUE(runUntil([&] { return Shows("[Tell] Rowan: Hello, Ava. Join my team?\n"); })) << Output();
    EXPECT_TRUE(Shows("[Tell] To Rowan: hi there\n[Tell] Rowan: Hello, Ava. Join my team?\nRowan has invited you to a Team\n"))
        << Output();
    ASSERT_TRUE(runUntil([&] { return ARVUIManager::GetInstance().getWindow("TeamInvitation")->isVisible(); }));
    EXPECT_EQ(std::string(ARVUIManager::GetInstance().getWindow("TeamInvitation/Text")->getText().c_str()),
              "Rowan invites you to a team.");
    Click("TeamInvitation/Accept");
    ASSERT_TRUE(runUntil([&] { return Shows("[Tell] Rowan: Welcome to the team!\n"); })) << Output();
    EXPECT_FALSE(ARVUIManager::GetInstance().getWindow("TeamInvitation")->isVisible());

    // A channel joined by name and spoken on: its lines carry its name.
    TypeLine("/join Traders");
    ASSERT_TRUE(runUntil([&] { return Shows("You joined [Traders] (13).\n"); })) << Output();
    TypeLine("/chat Traders selling cobalt");
    ASSERT_TRUE(runUntil([&] { return Shows("[Traders] Ava: selling cobalt\n"); })) << Output();
    TypeLine("/chat Nowhere hello?");
    ASSERT_TRUE(runUntil([&] { return Shows("You are not in channel: Nowhere\n"); })) << Output();

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}

// With the server gone quiet, own lines were echoed as said until the connection was given up.
TEST_F(ChatEndToEnd, ALineSaidWhileTheServerIsQuietWaitsForItAndIsSaidOnceItIsHeardAgain)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    // The program's communicator listens to the net driver so.
    mCommunicator.setServerSilence(&UBWNetDriver::GetServerSilence);
    const auto frames = [this](const std::function<bool()>& aDone, double aSeconds) {
        return runUntil(
            [&aDone] {
                const Event_Sys_FrameStart start{0.01f};
                ARVEventManager::GetInstance().EmitImmediate(&start);
                return aDone();
            },
            aSeconds);
    };

    // The server stopped (as a hung or unplugged one is): silent past the quiet time.
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    ASSERT_TRUE(frames([] { return UBWNetDriver::GetServerSilence() > Communicator::ServerQuietSeconds; }, 6.0));
    TypeLine("/say anyone there?");
    ASSERT_TRUE(frames([] { return Shows("Waiting for the server: anyone there?\n"); }, 3.0)) << Output();
    EXPECT_FALSE(Shows("<Unknown>: anyone there?")) << "not said while the server is quiet";

    // It goes on: the line is said.
    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    ASSERT_TRUE(frames([] { return Shows("Waiting for the server: anyone there?\n<Unknown>: anyone there?\n"); }, 10.0))
        << Output();
    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
