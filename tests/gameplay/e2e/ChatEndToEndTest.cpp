// The sample chat window against arv-localserver on 127.0.0.1: "/say hello"
// and "/who" typed into its input line go through the text commands and the
// server call bindings to the server, and its answers come back through the
// communicator into the window's output.
#include "tests/commands/e2e/SayAndWhoCommands.h"
#include "tests/net/rpc/e2e/OwnEntityEndToEnd.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "commands/ChatLineCommands.h"
#include "commands/events/CommandEvents.h"
#include "gameplay/Communicator.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/GameEventHandlers.h"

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
            SampleInterface::ChangeState(2);
        }

        void TearDown() override
        {
            SampleInterface::Stop();
            OwnEntityEndToEnd::TearDown();
        }

        static std::string Output()
        {
            return ARVUIManager::GetInstance().getWindow("ChatOutput")->getText().c_str();
        }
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
        ChatLineCommands mChatLines{ARVEventManager::GetInstance()};
        Communicator mCommunicator{ARVEventManager::GetInstance()};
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

    TypeLine("/say hello");
    ASSERT_TRUE(runUntil([&] { return Output() == "Ava: hello\n"; })) << Output();
    TypeLine("/who");
    ASSERT_TRUE(runUntil([&] { return Output() == "Ava: hello\n1 player online: Ava\n"; })) << Output();

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
