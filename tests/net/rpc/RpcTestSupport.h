// Test support for the server call bindings: a recording connection, an
// entity manager over loaded definitions with a few entities, a temporary
// definitions folder, a log capture, and a recorder of delivered events.
#pragma once

#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "net/EntityDescriptionMap.h"
#include "net/rpc/IRpcConnection.h"
#include "net/rpc/IRpcEntityManager.h"
#include "net/rpc/RpcRegistry.h"
#include "platform/server/MemoryOStream.h"

#include <gtest/gtest.h>
#include <log4cxx/appenderskeleton.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace RpcTest
{
    using namespace ARVNetworkManager;

    inline const std::filesystem::path SampleRoot = std::filesystem::path(ARV_CONTENT_DIR) / "Res";

    // Every message started on it, with the bytes written after its header.
    class RecordingConnection final : public IRpcConnection
    {
    public:
        struct Message
        {
            bool mToBase = false;
            std::int32_t mMessageId = -1;
            EntityID mEntityId = 0;
            MemoryOStream mData;
        };

        bool isOnline() const override { return mOnline; }
        BinaryOStream& startProxyMessage(std::int32_t aMessageId) override { return start(true, aMessageId, 0); }
        BinaryOStream& startEntityMessage(std::int32_t aMessageId, EntityID aEntityId) override
        {
            return start(false, aMessageId, aEntityId);
        }

        bool mOnline = true;
        std::vector<std::unique_ptr<Message>> mMessages;

    private:
        BinaryOStream& start(bool aToBase, std::int32_t aMessageId, EntityID aEntityId);
    };

    // A client entity object, the subject of outgoing events.
    struct FakeEntity
    {
        EntityID mId;
        EntityTypeID mTypeId;
    };

    class FakeEntityManager final : public IRpcEntityManager
    {
    public:
        // Plugs itself in while it lives, then puts back the one before it.
        FakeEntityManager() : mPrevious(GetInstance()) { SetInstance(this); }
        ~FakeEntityManager() override { SetInstance(mPrevious); }

        // Parses the definitions under aRoot; false with the reason in aError.
        bool load(const std::filesystem::path& aRoot, std::string& aError);
        // An entity of the type named aTypeName (the type must exist).
        FakeEntity& add(EntityID aId, const std::string& aTypeName);
        EntityTypeID typeId(const std::string& aTypeName) const;

        const EntityDescriptionMap& entityDescriptions() const override { return mMap; }
        IRpcConnection* rpcConnection() override { return mHasConnection ? &mConnection : nullptr; }
        EntityID playerId() const override { return mPlayerId; }
        bool findEntity(EntityID aId, RpcEntity& aEntity) const override;
        bool subjectEntity(const void* aSubject, RpcEntity& aEntity) const override;

        EntityDescriptionMap mMap;
        RecordingConnection mConnection;
        bool mHasConnection = true;
        EntityID mPlayerId = NULL_ENTITY_ID;
        std::vector<std::unique_ptr<FakeEntity>> mEntities;

    private:
        IRpcEntityManager* mPrevious;
    };

    // A resource root of its own, removed with the object.
    class DefinitionsFolder
    {
    public:
        DefinitionsFolder();
        ~DefinitionsFolder();
        DefinitionsFolder(const DefinitionsFolder&) = delete;
        DefinitionsFolder& operator=(const DefinitionsFolder&) = delete;

        const std::filesystem::path& root() const { return mRoot; }
        void write(const std::string& aPath, const std::string& aContents) const;
        void copySample() const;
        // Replaces the first occurrence of aText in the file; false when absent.
        bool edit(const std::string& aPath, const std::string& aText, const std::string& aReplacement) const;

    private:
        std::filesystem::path mRoot;
    };

    // "<root>...</root>" of a type with aClient client methods "c<i>", aCell
    // exposed cell methods "s<i>", each with one INT32 argument "a<i>".
    std::string numberedDefinition(int aClient, int aCell, const std::string& aParent = {},
                                   const std::string& aPrefix = {});

    // Records what "drx.common" logs at WARN and above while in scope.
    class LogCapture
    {
    public:
        LogCapture();
        ~LogCapture();
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        // The messages logged at aLevel ("WARN", "ERROR") that contain aText.
        int count(const std::string& aLevel, const std::string& aText) const;
        std::vector<std::pair<std::string, std::string>> entries() const;

    private:
        std::shared_ptr<log4cxx::AppenderSkeleton> mAppender;
        log4cxx::LevelPtr mOldLevel;
    };

    // One delivered event: its class, subject and (shared) properties.
    struct Heard
    {
        const std::type_info* mType;
        const void* mSubject;
        DRX::UntypedPropertyTree mProperties;
    };

    // Connects to the hub for each event type it is asked to hear, and
    // disconnects on destruction.
    class EventRecorder
    {
    public:
        ~EventRecorder();
        template <class E>
        void hear()
        {
            ARVEventManager::GetInstance().Connect(&EventRecorder::onEvent<E>, this);
            mDisconnects.push_back([this] { ARVEventManager::GetInstance().Disconnect(&EventRecorder::onEvent<E>, this); });
        }

        std::vector<Heard> mHeard;

    private:
        template <class E>
        static void onEvent(const E* aEvent, void* aSubject, EventRecorder* aRecorder)
        {
            aRecorder->mHeard.push_back({&typeid(E), aSubject, *aEvent});
        }

        std::vector<std::function<void()>> mDisconnects;
    };

    // Sample definitions, a manager with them, the network event types and
    // an empty binding registry of the test's own. Leaves the hub's queue
    // empty at the end.
    class RpcFixture : public ::testing::Test
    {
    protected:
        RpcFixture();
        ~RpcFixture() override;

        // Broadcasts what is queued on the hub.
        static int broadcast() { return ARVEventManager::GetInstance().BroadCastEvents(); }
        RecordingConnection& connection() { return mEntities.mConnection; }

        FakeEntityManager mEntities;
        EventTypeRegistry mEventTypes;
        std::unique_ptr<RpcRegistry> mRegistry;
    };
}

namespace RpcTest
{
    // The method aName of aType's list of aKind in aMap; fails the test when absent.
    const MethodDescription& methodOf(const EntityDescriptionMap& aMap, const std::string& aType, RpcKind aKind,
                                      const std::string& aName);
}
