// The server call bindings against arv-localserver on 127.0.0.1: an outgoing
// event queued on the hub reaches the server as a base call of the client's
// own entity, or as a cell call, and the server's answer arrives on the hub
// as its incoming event.
#include "tests/net/rpc/e2e/OwnEntityEndToEnd.h"

#include "events/GameEntitySubject.h"
#include "net/events/NetworkEvents.h"

using namespace ARVNetworkManager;
using namespace EndToEnd;

namespace
{
    // content/LocalServer/world.xml: the account, and the entity of a played character.
    constexpr EntityID ACCOUNT_ID = 1000;
    constexpr EntityID PLAYER_ID = 1001;

    struct Heard
    {
        const void* mSubject;
        DRX::TypedPropertyTree mProperties;
    };

    class RpcEndToEnd : public OwnEntityEndToEnd
    {
    protected:
        void SetUp() override
        {
            OwnEntityEndToEnd::SetUp();
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &RpcEndToEnd::OnVisuals);
            hub.Connect(this, &RpcEndToEnd::OnSpectateList);
        }

        void TearDown() override
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.BroadCastEvents();
            hub.Disconnect(this, &RpcEndToEnd::OnVisuals);
            hub.Disconnect(this, &RpcEndToEnd::OnSpectateList);
            OwnEntityEndToEnd::TearDown();
        }

        void OnVisuals(const Event_NetIn_CharacterVisuals* aEvent, void* aSubject)
        {
            mVisuals.push_back({aSubject, DRX::makeTypedPropertyTree(*aEvent)});
        }
        void OnSpectateList(const Event_NetIn_onSpectateList* aEvent, void* aSubject)
        {
            mSpectateLists.push_back({aSubject, DRX::makeTypedPropertyTree(*aEvent)});
        }

        std::vector<Heard> mVisuals;
        std::vector<Heard> mSpectateLists;
    };
}

TEST_F(RpcEndToEnd, AnOutgoingBaseCallIsAnsweredAsItsIncomingEvent)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));

    auto* request = new Event_NetOut_RequestCharacterVisuals;
    request->setProperty("PlayerId", std::int32_t{5});
    request->emit(ARVEventManager::GetInstance(), true);
    ASSERT_TRUE(runUntil([&] { return !mVisuals.empty(); })) << ::testing::PrintToString(mManager.mCalls);

    ASSERT_EQ(1u, mVisuals.size());
    EXPECT_EQ(GameEntitySubject::FromEntityId(ACCOUNT_ID), mVisuals[0].mSubject);
    std::int32_t playerId = 0;
    std::string bodySet;
    EXPECT_TRUE(mVisuals[0].mProperties.getProperty("PlayerId", playerId));
    EXPECT_EQ(5, playerId) << "the server's answer repeats the request's argument";
    EXPECT_TRUE(mVisuals[0].mProperties.getProperty("BodySet", bodySet));
    EXPECT_EQ("Characters.HumanMale.HumanMale", bodySet);

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}

TEST_F(RpcEndToEnd, AnOutgoingCellCallIsAnsweredAsItsIncomingEvent)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));

    // Into the world first: the player's entity is the one with cell methods.
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    ASSERT_EQ(mEntities.mOwn.mId, PLAYER_ID);

    // A cell method of the player, sent to entity 0 by the player's own numbering.
    auto* request = new Event_NetOut_RequestSpectateList;
    request->emit(ARVEventManager::GetInstance(), true);
    ASSERT_TRUE(runUntil([&] { return !mSpectateLists.empty(); })) << ::testing::PrintToString(mManager.mCalls);

    ASSERT_EQ(1u, mSpectateLists.size());
    EXPECT_EQ(GameEntitySubject::FromEntityId(PLAYER_ID), mSpectateLists[0].mSubject);
    DataType::PropertyList names;
    EXPECT_TRUE(mSpectateLists[0].mProperties.getProperty("playerNames", names)) << "an empty list, read as one";
    EXPECT_EQ(names.begin(), names.end());

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
