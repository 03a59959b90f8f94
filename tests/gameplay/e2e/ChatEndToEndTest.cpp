// The sample chat window against arv-localserver on 127.0.0.1: "/say hello"
// and "/who" typed into its input line go through the text commands and the
// server call bindings to the server, and its answers come back through the
// communicator into the window's output.
#include "tests/net/rpc/e2e/RpcOwnEntity.h"
#include "tests/tools/localserver/LocalServerEndToEndFixture.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "commands/ChatLineCommands.h"
#include "commands/events/CommandEvents.h"
#include "gameplay/Communicator.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>

#include <sstream>

using namespace ARVNetworkManager;
using namespace EndToEnd;

namespace
{
    class ChatEndToEnd : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            registerCommandEventTypes();
            ARVScript::registerGameEvents();
            std::istringstream commands(
                "<CommandList>"
                "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
                "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
                "<Command CommandName=\"/who\" EventName=\"Event_SlashCmd_Who\" Description=\"d\" Usage=\"/who\">"
                "<OptionalParam ParamName=\"FilterString\" ParamDescription=\"x\"/></Command>"
                "</CommandList>");
            ASSERT_TRUE(ARVTextCommandMgr::GetInstance().loadCommandList(commands));
            mManager.mOnCall = [this](const std::string& aLine) {
                std::istringstream line(aLine);
                std::string kind;
                RpcEntity own;
                if (line >> kind >> own.mId >> own.mTypeId && kind == "basePlayer")
                    mEntities.mOwn = own;
            };
            mManager.mOnMethod = [this](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
                if (aId == mEntities.mOwn.mId)
                    mRegistry.DispatchIncoming(aId, mEntities.mOwn.mTypeId, aMessageId, aData);
            };
            mManager.mOnTick = [this] {
                if (mManager.mConnection != nullptr)
                    mManager.mConnection->send();
            };

            // The interface in the game state, on the sample configuration,
            // with this session's send interval.
            SampleInterface::Start("arv_chat_e2e", 1280, 720);
            GConfig->SetString(L"Server", L"MinSendInterval", L"0.05", GARVLocalIni);
            SampleInterface::ChangeState(2);
        }

        void TearDown() override
        {
            SampleInterface::Stop();
            mEntities.mConnection.reset();
            LocalServerEndToEnd::TearDown();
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
                context.injectChar(static_cast<CEGUI::utf32>(*c));
            context.injectKeyDown(CEGUI::Key::Return);
            context.injectKeyUp(CEGUI::Key::Return);
        }

        EventTypeRegistry mEventTypes;
        RpcRegistry mRegistry{mEventTypes};
        OwnEntity mEntities{mDefinitions};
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
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); })) << ::testing::PrintToString(mManager.mCalls);
    ASSERT_NE(mManager.mConnection, nullptr);
    mEntities.mConnection.emplace(*mManager.mConnection);

    // Into the world: the played character has the chat methods.
    auto* play = new Event_NetOut_PlayCharacter;
    play->setProperty("PlayerId", std::int32_t{7});
    play->emit(ARVEventManager::GetInstance(), true);
    ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); })) << ::testing::PrintToString(mManager.mCalls);

    TypeLine("/say hello");
    ASSERT_TRUE(runUntil([&] { return Output() == "Ava: hello\n"; })) << Output();
    TypeLine("/who");
    ASSERT_TRUE(runUntil([&] { return Output() == "Ava: hello\n1 player online: Ava\n"; })) << Output();

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
