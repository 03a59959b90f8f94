// The server connection against the sample entity definitions: creations of
// types the definitions lack are refused by name, and messages about
// entities the session never created are logged, a bounded number of times.
#include "NetDriverTestSupport.h"
#include "tests/platform/server/PlatformLogRecorder.h"

#include "net/EntityDescriptionMap.h"
#include "platform/server/BWResource.h"
#include "platform/server/DebugFilter.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/ServerConnection.h"
#include "platform/server/ServerProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace
{
    // The only callback while it lives: an earlier test of the same process
    // may have left the net driver's callback installed, which takes every
    // line for itself.
    class PlatformLines : public PlatformServerTest::PlatformLog
    {
    public:
        PlatformLines() : PlatformLog(Alone) {}
    };

    class ServerEntityCheck : public ::testing::Test
    {
    protected:
        static inline const Mercury::Address SERVER = Mercury::Address::fromHost(0x7F000001, 9);

        void SetUp() override
        {
            const BWResource resource(std::string(ARV_CONTENT_DIR) + "/Res");
            std::string error;
            ASSERT_TRUE(mDefinitions.parse(resource.openSection(EntityDescriptionMap::EntitiesFile, error), resource, error))
                << error;
            ServerConnection::setEntityDescriptions(&mDefinitions);
            ASSERT_TRUE(mConnection.openChannel(SERVER));
            ASSERT_EQ(mConnection.logOnComplete(LoginHandler::finished(mConnection, LogOnStatus::LOGGED_ON, ""), &mManager),
                      LogOnStatus::LOGGED_ON);
        }
        void TearDown() override { ServerConnection::setEntityDescriptions(nullptr); }

        // One server message on the channel, its payload built by aWrite.
        void deliver(Mercury::MessageID aId, const std::function<void(MemoryOStream&)>& aWrite)
        {
            MemoryOStream payload;
            aWrite(payload);
            Mercury::UnpackedMessageHeader header;
            header.identifier = aId;
            header.pChannel = mConnection.nub().findChannel(SERVER);
            MemoryIStream data(payload.data(), payload.size());
            mConnection.handleMessage(SERVER, header, data);
        }

        EntityDescriptionMap mDefinitions;
        NetDriverTest::RecordingEntityManager mManager;
        ServerConnection mConnection{nullptr};
    };
}

// A creation naming a type the definitions lack was taken as valid.
TEST_F(ServerEntityCheck, ACreationOfAnUnknownTypeIsRefusedWithTheTypeAndTheMessage)
{
    PlatformLines log;
    const EntityTypeID unknown = static_cast<EntityTypeID>(mDefinitions.size() + 40);
    deliver(ClientInterface::createEntityId, [&](MemoryOStream& aOut) {
        aOut << EntityID{5} << unknown << SpaceID{1} << EntityID{0} << std::uint8_t{7};
    });
    deliver(ClientInterface::createBasePlayerId, [&](MemoryOStream& aOut) { aOut << EntityID{6} << unknown; });
    EXPECT_TRUE(mManager.mCalls.empty()) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mConnection.numUnknownTypeCreations(), 2);
    const std::string type = std::to_string(unknown);
    EXPECT_EQ(log.containing("names the entity type " + type).size(), 2u);
    EXPECT_EQ(log.containing("createEntity of entity 5 names the entity type " + type).size(), 1u);

    // A type the definitions have is created.
    deliver(ClientInterface::createEntityId, [&](MemoryOStream& aOut) {
        aOut << EntityID{5} << EntityTypeID{0} << SpaceID{1} << EntityID{0};
    });
    ASSERT_EQ(mManager.mCalls.size(), 1u);
    EXPECT_EQ(mManager.mCalls[0].rfind("create 5 0", 0), 0u) << mManager.mCalls[0];
    EXPECT_TRUE(mConnection.online());
}

// Calls for ids the session never created passed without a word.
TEST_F(ServerEntityCheck, MessagesForUnknownEntitiesAreLoggedAFewTimesThenAtPowersOfTwo)
{
    PlatformLines log;
    deliver(ClientInterface::enterAoIId, [](MemoryOStream& aOut) { aOut << EntityID{7} << SpaceID{1} << EntityID{0}; });
    deliver(ClientInterface::entityInvisibleId, [](MemoryOStream& aOut) { aOut << EntityID{7}; });
    EXPECT_EQ(mConnection.numUnknownEntityMessages(), 0) << "an entered entity is the session's";

    for (int i = 0; i < 40; ++i)
        deliver(ClientInterface::entityMethodId, [](MemoryOStream& aOut) { aOut << EntityID{99} << std::uint8_t{3}; });
    EXPECT_EQ(mConnection.numUnknownEntityMessages(), 40);
    // 1-8, then 16 and 32.
    EXPECT_EQ(log.containing("entityMethod for entity 99, which this session never created").size(), 10u);
    EXPECT_EQ(mManager.mCalls.size(), 42u) << "the manager still decides what to hold";
}
