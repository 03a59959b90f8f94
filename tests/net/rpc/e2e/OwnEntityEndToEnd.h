// The fixture of the end-to-end tests that play the client's own entity
// through the server call bindings: the recording entity manager does what
// the game's does (the base player is the client's own entity, its server
// calls go to the receiver, and the pending bundle goes out on every tick),
// and a log-on and entry into the world on the sample world file.
#pragma once

#include "tests/net/rpc/e2e/RpcOwnEntity.h"
#include "tests/tools/localserver/LocalServerEndToEndFixture.h"

#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

#include <sstream>

namespace EndToEnd
{
    class OwnEntityEndToEnd : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            RegisterNetworkEvents(mEventTypes, mRegistry);

            mManager.mOnCall = [this](const std::string& aLine) {
                std::istringstream line(aLine);
                std::string kind;
                ARVNetworkManager::RpcEntity own;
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
        }

        void TearDown() override
        {
            mEntities.mConnection.reset();
            LocalServerEndToEnd::TearDown();
        }

        // Logs on and binds the connection to the bindings once the account is there.
        void logOn(const LocalServerProcess& aServer)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); })) << ::testing::PrintToString(mManager.mCalls);
            ASSERT_NE(mManager.mConnection, nullptr);
            mEntities.mConnection.emplace(*mManager.mConnection);
        }

        // Plays the sample world's character: its entity has the cell methods.
        void enterWorld()
        {
            auto* play = new Event_NetOut_PlayCharacter;
            play->setProperty("PlayerId", std::int32_t{7});
            play->emit(ARVEventManager::GetInstance(), true);
            ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); })) << ::testing::PrintToString(mManager.mCalls);
        }

        EventTypeRegistry mEventTypes;
        ARVNetworkManager::RpcRegistry mRegistry{mEventTypes};
        OwnEntity mEntities{mDefinitions};
    };
}
