// The server call bindings against arv-localserver on 127.0.0.1: an outgoing
// event queued on the hub reaches the server as a base call of the client's
// own entity, or as a cell call, and the server's answer arrives on the hub
// as its incoming event.
#include "tests/tools/localserver/LocalServerEndToEndFixture.h"
#include "tests/net/rpc/e2e/RpcOwnEntity.h"

#include "events/GameEntitySubject.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

#include <sstream>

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

    class RpcEndToEnd : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            RegisterNetworkEvents(mEventTypes, mRegistry);

            // As the entity manager does: the base player is the client's own
            // entity, server calls go to the receiver, and the pending bundle
            // goes out on every tick.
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
            mEntities.mConnection.reset();
            LocalServerEndToEnd::TearDown();
        }

        void OnVisuals(const Event_NetIn_CharacterVisuals* aEvent, void* aSubject)
        {
            mVisuals.push_back({aSubject, DRX::makeTypedPropertyTree(*aEvent)});
        }
        void OnSpectateList(const Event_NetIn_onSpectateList* aEvent, void* aSubject)
        {
            mSpectateLists.push_back({aSubject, DRX::makeTypedPropertyTree(*aEvent)});
        }

        // Logs on and binds the connection to the bindings once the account is there.
        void logOn(const LocalServerProcess& aServer)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); })) << ::testing::PrintToString(mManager.mCalls);
            ASSERT_NE(mManager.mConnection, nullptr);
            mEntities.mConnection.emplace(*mManager.mConnection);
        }

        EventTypeRegistry mEventTypes;
        RpcRegistry mRegistry{mEventTypes};
        OwnEntity mEntities{mDefinitions};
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
    EXPECT_EQ("HumanMale", bodySet);

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}

TEST_F(RpcEndToEnd, AnOutgoingCellCallIsAnsweredAsItsIncomingEvent)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(logOn(server));

    // Into the world first: the player's entity is the one with cell methods.
    auto* play = new Event_NetOut_PlayCharacter;
    play->setProperty("PlayerId", std::int32_t{7});
    play->emit(ARVEventManager::GetInstance(), true);
    ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); })) << ::testing::PrintToString(mManager.mCalls);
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
