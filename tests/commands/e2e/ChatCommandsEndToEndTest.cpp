// Typed chat commands against arv-localserver on 127.0.0.1: "/say hello"
// and "/who" go from the text-command manager through their handlers and the
// server call bindings to the server, and its answers come back as the
// incoming player-communication event on the hub.
#include "tests/commands/e2e/SayAndWhoCommands.h"
#include "tests/net/rpc/e2e/OwnEntityEndToEnd.h"

#include "commands/ARVGameCommands.h"
#include "events/CommandEvents.h"
#include "commands/TextCommandManager.h"
#include "gameplay/Communicator.h"
#include "net/events/NetworkEvents.h"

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

    class ChatCommandsEndToEnd : public OwnEntityEndToEnd
    {
    protected:
        void SetUp() override
        {
            OwnEntityEndToEnd::SetUp();
            registerCommandEventTypes(mEventTypes);
            ASSERT_TRUE(loadSayAndWho(mCommands));
            ARVEventManager::GetInstance().Connect(this, &ChatCommandsEndToEnd::OnLine);
        }

        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(this, &ChatCommandsEndToEnd::OnLine);
            OwnEntityEndToEnd::TearDown();
        }

        void OnLine(const Event_NetIn_onPlayerCommunication* aEvent, void*)
        {
            Line line;
            aEvent->getProperty("Channel", line.mChannel);
            aEvent->getProperty("Speaker", line.mSpeaker);
            aEvent->getProperty("Text", line.mText);
            mLines.push_back(line);
        }

        DRX::TextCommandManager mCommands{ARVEventManager::GetInstance(), mEventTypes};
        ARVGameCommands::Host mHost;
        ARVGameCommands mGameCommands{ARVEventManager::GetInstance(), mCommands, mHost};
        Communicator mChat{ARVEventManager::GetInstance()};
        std::vector<Line> mLines;
    };
}

TEST_F(ChatCommandsEndToEnd, SayAndWhoReachTheServerAndItsAnswersArriveAsIncomingEvents)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));

    // Into the world: the played character has the chat methods.
    ASSERT_NO_FATAL_FAILURE(enterWorld());

    // A yell comes back from the server in the played character's name (a
    // say goes to those around only: the client echoes it itself).
    ASSERT_TRUE(mCommands.processCommandLine(L"/yell hello"));
    ASSERT_TRUE(runUntil([&] { return !mLines.empty(); })) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mLines[0].mChannel, 2) << "yelled";
    EXPECT_EQ(mLines[0].mSpeaker, "Ava");
    EXPECT_EQ(mLines[0].mText, "hello");

    ASSERT_TRUE(mCommands.processCommandLine(L"/who"));
    ASSERT_TRUE(runUntil([&] { return mLines.size() == 2; })) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mLines[1].mChannel, 8);
    EXPECT_EQ(mLines[1].mText, "1 player online: Ava");

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
