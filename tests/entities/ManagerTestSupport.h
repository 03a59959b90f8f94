// Fixtures of the entity manager tests: the game entity manager over the
// sample entity definitions, with bindings of its own, a scripted server
// link, and helpers that play the server's side as ServerMessageHandler
// calls (method calls written through the definitions, like the server).
#pragma once

#include "EntityTestSupport.h"

#include "entities/EntityServerLink.h"
#include "entities/GameEntityManager.h"
#include "events/EventTypeRegistry.h"
#include "net/DataType.h"
#include "net/rpc/IRpcConnection.h"
#include "net/rpc/RpcRegistry.h"
#include "platform/server/MemoryOStream.h"

#include <memory>
#include <string>
#include <vector>

namespace EntityTest
{
    // The arguments of a being's "onStatUpdate" with one stat record.
    inline DataType::PropertyTree StatUpdate(std::int32_t aStat, std::int32_t aCurrent, std::int32_t aMax)
    {
        DataType::PropertyTree entry;
        entry.setProperty("StatId", aStat);
        entry.setProperty("Current", aCurrent);
        entry.setProperty("Max", aMax);
        DataType::PropertyList stats;
        stats.addProperty(entry);
        DataType::PropertyTree arguments;
        arguments.setProperty("Stats", stats);
        return arguments;
    }

    // Records what the manager does with the server link.
    class ScriptedLink final : public EntityServerLink, public ARVNetworkManager::IRpcConnection
    {
    public:
        struct Move
        {
            EntityID mId;
            DRX::Vector3 mPosition;
            DRX::Vector3 mVelocity;
            float mYaw;
            std::uint8_t mPhysics;
        };

        bool isOnline() const override { return mOnline; }
        void processInput() override { ++mInputPolls; }
        void send() override { ++mSends; }
        void disconnect(bool aInformServer) override
        {
            mOnline = false;
            mDisconnects.push_back(aInformServer);
            if (mDisconnectLog != nullptr)
                mDisconnectLog->push_back(aInformServer);
        }
        void requestEntityUpdate(EntityID aId, const CacheStamps&) override { mUpdateRequests.push_back(aId); }
        void addMove(EntityID aId, SpaceID, EntityID, const Position3D& aPosition, const DRX::Vector3& aVelocity,
                     float aYaw, float, float, std::uint8_t aPhysics, const Position3D&, bool) override
        {
            mMoves.push_back(Move{aId, aPosition, aVelocity, aYaw, aPhysics});
        }
        double lastTickTime() const override { return mLastTickTime; }
        MoveIntervals moveIntervals() const override { return mIntervals; }
        ARVNetworkManager::IRpcConnection& rpcConnection() override { return *this; }

        BinaryOStream& startProxyMessage(std::int32_t) override { return mScratch; }
        BinaryOStream& startEntityMessage(std::int32_t, EntityID) override { return mScratch; }

        bool mOnline = true;
        int mInputPolls = 0;
        int mSends = 0;
        std::vector<bool> mDisconnects;
        // Also kept here, for a test that outlives the link.
        std::vector<bool>* mDisconnectLog = nullptr;
        std::vector<EntityID> mUpdateRequests;
        std::vector<Move> mMoves;
        double mLastTickTime = 0.0;
        MoveIntervals mIntervals;

    private:
        MemoryOStream mScratch;
    };

    // The game entity manager, its definitions loaded from the sample
    // content and its classes registered; method calls reach the entities
    // through a registry of the fixture's own. The manager is shut down at
    // the end, and what it queued is broadcast first.
    class ManagerTest : public WorldTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        GameEntityManager& manager() const { return *mManager; }
        EntityTypeID typeId(const std::string& aTypeName) const;
        // Binds a scripted link (returned; the manager owns it).
        ScriptedLink& connect();

        // The server's calls: an entity of aTypeName that entered once and
        // was created; the player's base and cell parts.
        GameEntityBase* enterAndCreate(EntityID aId, const std::string& aTypeName);
        void create(EntityID aId, const std::string& aTypeName);
        void createBasePlayer(EntityID aId, const std::string& aTypeName = "ARVPlayer");
        void createCellPlayer(EntityID aId);
        // A call of the client method aMethod of aTypeName with aArguments
        // (missing ones travel as their type's default).
        void callMethod(EntityID aId, const std::string& aTypeName, const std::string& aMethod,
                        const DataType::PropertyTree& aArguments = DataType::PropertyTree());
        // One broadcast of the hub: the queued events of the calls arrive.
        static void Deliver();

        GameEntityManager* mManager = nullptr;
        std::unique_ptr<EventTypeRegistry> mEventTypes;
        std::unique_ptr<ARVNetworkManager::RpcRegistry> mRegistry;
    };
}
