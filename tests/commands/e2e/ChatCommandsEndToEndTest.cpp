// Typed chat commands against arv-localserver on 127.0.0.1: "/say hello"
// and "/who" go from the text-command manager through their handlers and the
// server call bindings to the server, and its answers come back as the
// incoming player-communication event on the hub.
#include "tests/tools/localserver/LocalServerEndToEndFixture.h"
#include "tests/net/rpc/e2e/RpcOwnEntity.h"

#include "commands/ARVGameCommands.h"
#include "commands/ChatLineCommands.h"
#include "commands/events/CommandEvents.h"
#include "commands/TextCommandManager.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

#include <sstream>

using namespace ARVNetworkManager;
using namespace EndToEnd;

namespace
{
    struct Line
    {
        unsigned char mChannel = 0;
        std::string mSpeaker;
        std::string mText;
    };

    class ChatCommandsEndToEnd : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            registerCommandEventTypes(mEventTypes);
            std::istringstream commands(
                "<CommandList>"
                "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
                "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
                "<Command CommandName=\"/who\" EventName=\"Event_SlashCmd_Who\" Description=\"d\" Usage=\"/who\">"
                "<OptionalParam ParamName=\"FilterString\" ParamDescription=\"x\"/></Command>"
                "</CommandList>");
            ASSERT_TRUE(mCommands.loadCommandList(commands));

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
            ARVEventManager::GetInstance().Connect(this, &ChatCommandsEndToEnd::OnLine);
        }

        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(this, &ChatCommandsEndToEnd::OnLine);
            mEntities.mConnection.reset();
            LocalServerEndToEnd::TearDown();
        }

        void OnLine(const Event_NetIn_onPlayerCommunication* aEvent, void*)
        {
            Line line;
            aEvent->getProperty("Channel", line.mChannel);
            aEvent->getProperty("Speaker", line.mSpeaker);
            aEvent->getProperty("Text", line.mText);
            mLines.push_back(line);
        }

        EventTypeRegistry mEventTypes;
        RpcRegistry mRegistry{mEventTypes};
        OwnEntity mEntities{mDefinitions};
        DRX::TextCommandManager mCommands{ARVEventManager::GetInstance(), mEventTypes};
        ARVGameCommands::Host mHost;
        ARVGameCommands mGameCommands{ARVEventManager::GetInstance(), mCommands, mHost};
        ChatLineCommands mChatLines{ARVEventManager::GetInstance()};
        std::vector<Line> mLines;
    };
}

TEST_F(ChatCommandsEndToEnd, SayAndWhoReachTheServerAndItsAnswersArriveAsIncomingEvents)
{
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

    ASSERT_TRUE(mCommands.processCommandLine(L"/say hello"));
    ASSERT_TRUE(runUntil([&] { return !mLines.empty(); })) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mLines[0].mChannel, 0) << "said";
    EXPECT_EQ(mLines[0].mSpeaker, "Ava");
    EXPECT_EQ(mLines[0].mText, "hello");

    ASSERT_TRUE(mCommands.processCommandLine(L"/who"));
    ASSERT_TRUE(runUntil([&] { return mLines.size() == 2; })) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mLines[1].mChannel, 8);
    EXPECT_EQ(mLines[1].mText, "1 player online: Ava");

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
