// Server calls as incoming events, against the sample definitions and every
// binding of the table.
#include "RpcTestSupport.h"

#include "events/GameEntitySubject.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

using namespace RpcTest;

namespace
{
    // Plays the server's side of a call and looks at the event that comes out. call() builds the
    // wire form of a client method and passes it to DispatchIncoming, which finds the binding,
    // reads the arguments and queues an event; broadcast() then delivers it to the EventRecorder.
    // Bindings must be registered before the call they should serve, and recorded events can be
    // examined only after the broadcast. Most tests use the full table, while those about
    // precedence register just the bindings they compare.
    class RpcReceiverTest : public RpcFixture
    {
    protected:
        RpcReceiverTest()
        {
            // The tests pass these ids as literals, and the first one takes the Account as element
            // 0, so both the ids and the order matter.
            mEntities.add(3, "Account");
            mEntities.add(7, "ARVPlayer");
            mEntities.add(20, "ARVMob");
        }

        // Looks in the client list of aType itself, which includes inherited methods. The ids are
        // those of that type's own numbering, so aType must be the entity's actual type, not the
        // parent that declares the method.
        const MethodDescription& method(const std::string& aType, const std::string& aName)
        {
            return methodOf(mEntities.mMap, aType, RpcKind::Client, aName);
        }

        // Dispatches aType's client method aName on aEntityId with aArguments
        // after the method's sub-index byte, if it has one.
        void call(RpcRegistry& aRegistry, EntityID aEntityId, const std::string& aType, const std::string& aName,
                  MemoryOStream& aArguments)
        {
            const MethodDescription& called = method(aType, aName);
            MemoryOStream stream;
            // A negative sub-index means that the message id alone names the method; a byte
            // written then would be read as the first argument.
            if (called.subIndex() >= 0)
                stream << static_cast<std::uint8_t>(called.subIndex());
            // Copies the bytes without reading them out of aArguments, so a test can pass the same
            // stream to several calls.
            stream.addBlob(aArguments.data(), aArguments.size());
            aRegistry.DispatchIncoming(aEntityId, mEntities.typeId(aType), called.messageId(), stream);
            mLeftUnread = stream.remainingLength();
        }
        void call(EntityID aEntityId, const std::string& aType, const std::string& aName, MemoryOStream& aArguments)
        {
            call(*mRegistry, aEntityId, aType, aName, aArguments);
        }

        // A missing property fails the expectation and returns -1, which stays distinct from the 0
        // that a short stream produces.
        static std::int32_t intOf(const Heard& aHeard, const char* aName)
        {
            std::int32_t value = -1;
            EXPECT_TRUE(DRX::makeTypedPropertyTree(aHeard.mProperties).getProperty(aName, value)) << aName;
            return value;
        }

        // Bytes that the last dispatch did not consume. Each call overwrites it, so it has to be
        // checked before the next one.
        int mLeftUnread = 0;
    };

    // Counts deliveries for the one subject it is connected to; two instances on different
    // subjects show which of them the event carried.
    struct SubjectListener
    {
        int mHeard = 0;
        void on(const Event_NetIn_CharacterCreateFailed*, void*) { ++mHeard; }
    };
}

TEST_F(RpcReceiverTest, ACallBecomesItsEventWithTheEntityIdAsSubject)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    EventRecorder recorder;
    recorder.hear<Event_NetIn_CharacterCreateFailed>();
    SubjectListener byId;
    SubjectListener byAddress;
    // The entity's address is the other plausible subject. Listening on both shows that events are
    // keyed by id and not by object.
    const FakeEntity& account = *mEntities.mEntities[0];
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(GameEntitySubject::FromEntityId(3), &byId, &SubjectListener::on);
    hub.Connect(&account, &byAddress, &SubjectListener::on);

    MemoryOStream arguments;
    arguments << std::int32_t(42) << std::int32_t(0x7777); // the second is past the declared arguments
    call(3, "Account", "onCharacterCreateFailed", arguments);
    EXPECT_EQ(0, recorder.mHeard.size()) << "queued, not delivered at once";
    // Eight bytes were sent and the one declared argument takes four, so the extra value stays in
    // the stream.
    EXPECT_EQ(4, mLeftUnread);
    broadcast();

    ASSERT_EQ(1u, recorder.mHeard.size());
    EXPECT_EQ(GameEntitySubject::FromEntityId(3), recorder.mHeard[0].mSubject);
    EXPECT_EQ(42, intOf(recorder.mHeard[0], "ErrorID"));
    EXPECT_EQ(1, byId.mHeard);
    EXPECT_EQ(0, byAddress.mHeard);
    // The hub outlives these local listeners, so they must be disconnected before they go out of
    // scope.
    hub.Disconnect(GameEntitySubject::FromEntityId(3), &byId, &SubjectListener::on);
    hub.Disconnect(&account, &byAddress, &SubjectListener::on);
}

TEST_F(RpcReceiverTest, BindingsAreFoundThroughTheParentsAndOneTypeMayServeTwoEntityTypes)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    EventRecorder recorder;
    recorder.hear<Event_NetIn_onLevelUpdate>();
    recorder.hear<Event_NetIn_onVersionInfo>();
    recorder.hear<Event_NetIn_onSpaceQueued>();

    MemoryOStream level;
    level << std::int32_t(12);
    call(20, "ARVMob", "onLevelUpdate", level); // bound on ARVBeing
    MemoryOStream version;
    // Written in the order the method declares its arguments, 4 + 4 + 1 + 4 + 4 = 17 bytes; the
    // closing 9 is the one read back as Version.
    version << std::int32_t(5) << std::int32_t(1) << std::int8_t(0) << std::int32_t(0) << std::int32_t(9);
    call(3, "Account", "onVersionInfo", version);
    call(7, "ARVPlayer", "onVersionInfo", version);
    // Sub-indexed: the player's client list passes the first sub-indexed id.
    ASSERT_GE(method("ARVPlayer", "onSpaceQueued").subIndex(), 0);
    // No arguments, so the sub-index byte is the whole stream.
    MemoryOStream none;
    call(7, "ARVPlayer", "onSpaceQueued", none);
    broadcast();

    // Events arrive in the order of the calls: the mob's level, the two version replies, then the
    // queue notice. The version replies share one event type and differ only in subject.
    ASSERT_EQ(4u, recorder.mHeard.size());
    EXPECT_EQ(&typeid(Event_NetIn_onLevelUpdate), recorder.mHeard[0].mType);
    EXPECT_EQ(GameEntitySubject::FromEntityId(20), recorder.mHeard[0].mSubject);
    EXPECT_EQ(12, intOf(recorder.mHeard[0], "Level"));
    EXPECT_EQ(GameEntitySubject::FromEntityId(3), recorder.mHeard[1].mSubject);
    EXPECT_EQ(GameEntitySubject::FromEntityId(7), recorder.mHeard[2].mSubject);
    EXPECT_EQ(9, intOf(recorder.mHeard[2], "Version"));
    EXPECT_EQ(&typeid(Event_NetIn_onSpaceQueued), recorder.mHeard[3].mType);
}

TEST_F(RpcReceiverTest, ABindingOnTheDerivedTypeHidesTheParentsOne)
{
    // The same method is bound to a different event type on parent and child, so the type heard
    // tells which binding served the call. The full table is left out because it already binds
    // this method on ARVBeing.
    mRegistry->RegisterIncoming("ARVBeing", "onLevelUpdate", "Event_NetIn_onLevelUpdate");
    mRegistry->RegisterIncoming("ARVPlayer", "onLevelUpdate", "Event_NetIn_onExpUpdate");
    EventRecorder recorder;
    recorder.hear<Event_NetIn_onLevelUpdate>();
    recorder.hear<Event_NetIn_onExpUpdate>();
    MemoryOStream level;
    level << std::int32_t(3);
    call(7, "ARVPlayer", "onLevelUpdate", level);
    call(20, "ARVMob", "onLevelUpdate", level);
    broadcast();
    ASSERT_EQ(2u, recorder.mHeard.size());
    EXPECT_EQ(&typeid(Event_NetIn_onExpUpdate), recorder.mHeard[0].mType);
    EXPECT_EQ(&typeid(Event_NetIn_onLevelUpdate), recorder.mHeard[1].mType);
}

TEST_F(RpcReceiverTest, ABindingAddedAfterCallsWereResolvedWinsFromTheNextCall)
{
    // Resolved bindings are remembered; a nearer binding added later must still win from then on.
    mRegistry->RegisterIncoming("ARVBeing", "onLevelUpdate", "Event_NetIn_onLevelUpdate");
    EventRecorder recorder;
    recorder.hear<Event_NetIn_onLevelUpdate>();
    recorder.hear<Event_NetIn_onExpUpdate>();
    MemoryOStream level;
    level << std::int32_t(3);
    // Called twice before the nearer binding exists, so that the second call can be served from
    // the remembered result.
    call(7, "ARVPlayer", "onLevelUpdate", level);
    call(7, "ARVPlayer", "onLevelUpdate", level);
    mRegistry->RegisterIncoming("ARVPlayer", "onLevelUpdate", "Event_NetIn_onExpUpdate");
    call(7, "ARVPlayer", "onLevelUpdate", level);
    call(20, "ARVMob", "onLevelUpdate", level);
    broadcast();
    ASSERT_EQ(4u, recorder.mHeard.size());
    // All four events are delivered after the late binding was added, yet the first two keep the
    // old type: the binding is chosen at dispatch, not at broadcast.
    EXPECT_EQ(&typeid(Event_NetIn_onLevelUpdate), recorder.mHeard[0].mType);
    EXPECT_EQ(&typeid(Event_NetIn_onLevelUpdate), recorder.mHeard[1].mType);
    EXPECT_EQ(&typeid(Event_NetIn_onExpUpdate), recorder.mHeard[2].mType);
    // Property names come from the method's declared arguments, so Level is present even though
    // the event is of another class.
    EXPECT_EQ(3, intOf(recorder.mHeard[2], "Level"));
    EXPECT_EQ(&typeid(Event_NetIn_onLevelUpdate), recorder.mHeard[3].mType) << "the mob keeps its parent's binding";
}

TEST_F(RpcReceiverTest, AShortStreamGivesZerosAndALoggedFailure)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    // Starts after the registration, so lines logged by that are not among the captured ones.
    LogCapture log;
    EventRecorder recorder;
    recorder.hear<Event_NetIn_onStoreOpen>();
    MemoryOStream arguments;
    arguments << std::int32_t(31) << std::uint8_t(1); // EntityId, then one byte of VendorType
    call(7, "ARVPlayer", "onStoreOpen", arguments);
    broadcast();

    ASSERT_EQ(1u, recorder.mHeard.size());
    EXPECT_EQ(31, intOf(recorder.mHeard[0], "EntityId"));
    // The one byte that did arrive was 1, so a 0 here shows that a partly received value is
    // dropped rather than half filled. The event is still delivered.
    EXPECT_EQ(0, intOf(recorder.mHeard[0], "VendorType"));
    EXPECT_EQ(1, log.count("WARN", "ARVPlayer.onStoreOpen"));
}

TEST_F(RpcReceiverTest, AnUnknownTypeIsLoggedAndAnUnboundMethodIgnored)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    LogCapture log;
    MemoryOStream stream;
    stream << std::int32_t(1);
    mRegistry->DispatchIncoming(50, 77, 5, stream);
    EXPECT_EQ(1, log.count("ERROR", "No client->server entity description mapping found for entity type 77; "
                                    "message id: 5."));

    // Index 40 of a mob's 23 client methods names nothing.
    mRegistry->DispatchIncoming(20, mEntities.typeId("ARVMob"), 40, stream);
    EXPECT_EQ(0, broadcast());
    // Still just the line for type 77, so the call to the unbound method was dropped silently.
    EXPECT_EQ(1u, log.entries().size());
}

// A call whose arguments all have a fixed size is taken from the stream in
// one block: each value still lands under its own name, exactly its bytes
// are consumed, and a call with a string among its arguments is read value
// by value as before.
TEST_F(RpcReceiverTest, FixedSizeArgumentsAreReadAsOneBlockUnderTheirNames)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    const char* const moveNames[] = {"locationX", "locationY", "locationZ", "velocityX", "velocityY",
                                     "velocityZ", "yaw",       "pitch",     "roll"};
    // Nine floats make 36 bytes. A size of 0, as for the string method below, marks arguments that
    // cannot be taken as one block.
    EXPECT_EQ(9u * sizeof(float), method("ARVMob", "onEntityMove").argumentsFixedSize());
    EXPECT_EQ(0u, method("ARVMob", "onStaticMeshNameUpdate").argumentsFixedSize());

    EventRecorder recorder;
    recorder.hear<Event_NetIn_onEntityMove>();
    recorder.hear<Event_NetIn_onStaticMeshNameUpdate>();
    MemoryOStream move;
    // The values 0.25 to 8.25 are all different, so swapped names would show, and are exact in
    // binary, so they can be compared with plain equality.
    for (int i = 0; i < 9; ++i)
        move << static_cast<float>(i) + 0.25f;
    move << std::int32_t(0x5555); // past the declared arguments
    call(20, "ARVMob", "onEntityMove", move);
    // 40 bytes sent less the block of 36 leaves the trailing integer.
    EXPECT_EQ(4, mLeftUnread);
    MemoryOStream names;
    names << std::string("Rock") << std::string("Stone");
    call(20, "ARVMob", "onStaticMeshNameUpdate", names);
    EXPECT_EQ(0, mLeftUnread);
    broadcast();

    ASSERT_EQ(2u, recorder.mHeard.size());
    const auto moved = DRX::makeTypedPropertyTree(recorder.mHeard[0].mProperties);
    // Relies on moveNames having the same order as the method's declared arguments.
    for (int i = 0; i < 9; ++i)
    {
        float value = -1.0f;
        EXPECT_TRUE(moved.getProperty(moveNames[i], value)) << moveNames[i];
        EXPECT_EQ(static_cast<float>(i) + 0.25f, value) << moveNames[i];
    }
    const auto named = DRX::makeTypedPropertyTree(recorder.mHeard[1].mProperties);
    DRX::String text;
    EXPECT_TRUE(named.getProperty("StaticMeshName", text));
    EXPECT_EQ("Rock", text);
    EXPECT_TRUE(named.getProperty("BodySetName", text));
    EXPECT_EQ("Stone", text);
}
