// Resolution, filing and refusal of bindings.
#include "RpcTestSupport.h"

#include "net/events/NetworkEvents.h"
#include "net/rpc/EventHandler.h"

using namespace RpcTest;

namespace
{
    // Covers how bindings are looked up, stored and turned down. The Find and Add functions throw
    // a runtime_error whose text names the rpc and the reason, and refusal() catches it for
    // comparison. RegisterIncoming and RegisterOutgoing do not pass such a refusal on to the
    // caller, so their tests look at what the registry holds afterwards. For outgoing bindings
    // sendOne() also emits an event and counts the messages that reach the fake connection.
    class RpcRegistryTest : public RpcFixture
    {
    protected:
        // sendOne() emits events without a subject, so there has to be a player entity to send
        // them for.
        RpcRegistryTest() { mEntities.mPlayerId = mEntities.add(7, "ARVPlayer").mId; }

        // Only runtime_error and its subclasses are caught; another exception fails the test
        // itself. The fallback text matches none of the expected messages, so a call that is
        // wrongly accepted fails the comparison too.
        static std::string refusal(const std::function<void()>& aCall)
        {
            try
            {
                aCall();
            }
            catch (const std::runtime_error& aError)
            {
                return aError.what();
            }
            return "(no error)";
        }

        // The lookup goes by the type name; the kind and method name serve the text of a refusal.
        const EntityDescription& player() const
        {
            return RpcRegistry::FindEntityDescription("ARVPlayer", RpcKind::Cell, "useAbility");
        }

        // Queues one aEvent without a subject and broadcasts; the messages sent.
        template <class E>
        std::size_t sendOne()
        {
            // Drops messages of earlier emissions, so the count returned belongs to this event
            // alone.
            connection().mMessages.clear();
            (new E)->emit(ARVEventManager::GetInstance(), true);
            broadcast();
            return connection().mMessages.size();
        }
    };
}

TEST_F(RpcRegistryTest, RefusalsNameTheRpcAndTheReason)
{
    RpcRegistry& registry = *mRegistry;
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { RpcRegistry::FindEntityDescription("Nobody", RpcKind::Cell, "poke"); },
         "Cannot register rpc Nobody.cell.poke because the entity was not found."},
        {[] { RpcRegistry::FindEntityDescription("", RpcKind::Base, "logOff"); },
         "Cannot register rpc .base.logOff because the entity was not found."},
        {[this] { RpcRegistry::FindExposedMethod(player(), "noSuchMethod", RpcKind::Base); },
         "Cannot register rpc ARVPlayer.base.noSuchMethod because the rpc was not found."},
        // A cell method looked up in the base list.
        {[this] { RpcRegistry::FindExposedMethod(player(), "useAbility", RpcKind::Base); },
         "Cannot register rpc ARVPlayer.base.useAbility because the rpc was not found."},
        {[&registry] { registry.AddIncoming("Account", "onCharacterList", "Event_NetIn_NoSuchEvent"); },
         "Cannot register rpc Account.client.onCharacterList because event Event_NetIn_NoSuchEvent is not "
         "registered."},
        {[&registry] {
             // The first call is accepted and the second throws although it names another event:
             // what may be bound once is the method, not the pair of method and event.
             registry.AddIncoming("Account", "onCharacterList", "Event_NetIn_CharacterList");
             registry.AddIncoming("Account", "onCharacterList", "Event_NetIn_onVisible");
         },
         "Cannot register rpc Account.client.onCharacterList because an event was already registered for it."},
        {[this, &registry] {
             const EntityDescription& type = player();
             const MethodDescription& method = RpcRegistry::FindExposedMethod(type, "useAbility", RpcKind::Cell);
             // AddOutgoingHandler takes ownership, so each pass builds a new handler. The first is
             // stored and the second is refused.
             for (int i = 0; i < 2; ++i)
                 registry.AddOutgoingHandler(RpcKind::Cell, method,
                                             std::make_unique<EventHandler<Event_NetOut_UseAbility>>(type, method), type);
         },
         "Cannot register rpc ARVPlayer.cell.useAbility because a handler was already registered for it."},
    };
    for (const auto& [call, text] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(text, refusal(call));
    }
}

TEST_F(RpcRegistryTest, ANonExposedMethodIsRefused)
{
    DefinitionsFolder folder;
    folder.write("entities/entities.xml", "<root><Thing/></root>");
    folder.write("entities/defs/Thing.def",
                 "<root><CellMethods><hidden/><shown><Exposed/></shown></CellMethods></root>");
    // While it exists, this manager answers the static lookups below in place of the fixture's,
    // which is how Thing is found.
    FakeEntityManager entities;
    std::string error;
    ASSERT_TRUE(entities.load(folder.root(), error)) << error;

    // Finding the entity type succeeds even for a hidden method; exposure is checked only when the
    // method itself is looked up.
    const EntityDescription& thing = RpcRegistry::FindEntityDescription("Thing", RpcKind::Cell, "hidden");
    EXPECT_EQ("Cannot register rpc Thing.cell.hidden because it is not marked as exposed.",
              refusal([&] { RpcRegistry::FindExposedMethod(thing, "hidden", RpcKind::Cell); }));
    // The same refusal as above, but here it does not reach the caller: of the two bindings only
    // shown gets a handler.
    mRegistry->RegisterOutgoing<Event_NetOut_Who>("hidden", "Thing", RpcKind::Cell);
    mRegistry->RegisterOutgoing<Event_NetOut_Who>("shown", "Thing", RpcKind::Cell);
    EXPECT_EQ(1u, mRegistry->cellHandlers().size());
}

TEST_F(RpcRegistryTest, ARefusedOutgoingBindingLeavesOnlyTheFirstHandler)
{
    mRegistry->RegisterOutgoing<Event_NetOut_UseAbility>("useAbility", "ARVPlayer", RpcKind::Cell);
    // The same method again, for another event type: built, refused, unsubscribed.
    mRegistry->RegisterOutgoing<Event_NetOut_Who>("useAbility", "ARVPlayer", RpcKind::Cell);
    // Unresolvable: never built.
    mRegistry->RegisterOutgoing<Event_NetOut_ListItems>("useAbility", "Nobody", RpcKind::Cell);
    // The type exists, but useAbility is a cell method and so is missing from the base list.
    mRegistry->RegisterOutgoing<Event_NetOut_ListItems>("useAbility", "ARVPlayer", RpcKind::Base);

    EXPECT_EQ(1u, mRegistry->cellHandlers().size());
    EXPECT_TRUE(mRegistry->baseHandlers().empty());
    EXPECT_EQ(1u, sendOne<Event_NetOut_UseAbility>());
    // A handler subscribes when it is built, so a refused one that stayed subscribed would still
    // send a message here.
    EXPECT_EQ(0u, sendOne<Event_NetOut_Who>());
    EXPECT_EQ(0u, sendOne<Event_NetOut_ListItems>());

    // One event type on two methods: two handlers, both heard.
    mRegistry->RegisterOutgoing<Event_NetOut_UseAbility>("who", "ARVPlayer", RpcKind::Cell);
    // One emission yields two messages because useAbility and who each have their own handler for
    // this event type.
    EXPECT_EQ(2u, sendOne<Event_NetOut_UseAbility>());
}

TEST_F(RpcRegistryTest, DestroyingTheRegistryUnsubscribesItsHandlers)
{
    // One cell and one base handler, so the teardown of both lists is covered.
    mRegistry->RegisterOutgoing<Event_NetOut_UseAbility>("useAbility", "ARVPlayer", RpcKind::Cell);
    mRegistry->RegisterOutgoing<Event_NetOut_versionInfoRequest>("versionInfoRequest", "ARVPlayer", RpcKind::Base);
    // Shows that the handler does send while the registry lives; without this the zeros below
    // would prove nothing.
    ASSERT_EQ(1u, sendOne<Event_NetOut_UseAbility>());
    // The hub lives on after the registry, so a handler left subscribed would be called after its
    // destruction.
    mRegistry.reset();
    EXPECT_EQ(0u, sendOne<Event_NetOut_UseAbility>());
    EXPECT_EQ(0u, sendOne<Event_NetOut_versionInfoRequest>());
}

TEST_F(RpcRegistryTest, IncomingBindingsKeepTheFirstAndNeedARegisteredEvent)
{
    const EntityTypeID account = mEntities.typeId("Account");
    // Incoming bindings are keyed by entity type id and exposed index, while DispatchIncoming at
    // the end takes the message id.
    const std::int32_t list = methodOf(mEntities.mMap, "Account", RpcKind::Client, "onCharacterList").exposedIndex();
    const std::int32_t failed =
        methodOf(mEntities.mMap, "Account", RpcKind::Client, "onCharacterLoadFailed").exposedIndex();

    mRegistry->RegisterIncoming("Account", "onCharacterList", "Event_NetIn_CharacterList");
    mRegistry->RegisterIncoming("Account", "onCharacterList", "Event_NetIn_onVisible");
    // Two methods, one event type: both bound.
    mRegistry->RegisterIncoming("Account", "onCharacterLoadFailed", "Event_NetIn_CharacterList");
    // Refused because no event type of this name is registered yet.
    mRegistry->RegisterIncoming("Account", "onCharacterVisuals", "Event_Test_Late");
    mRegistry->RegisterIncoming("Nobody", "onCharacterVisuals", "Event_NetIn_CharacterVisuals");
    mRegistry->RegisterIncoming("Account", "noSuchMethod", "Event_NetIn_CharacterVisuals");

    // Six registrations, two kept: the repeated method, the unregistered event, the unknown entity
    // and the unknown method are all dropped.
    ASSERT_EQ(2u, mRegistry->incoming().size());
    EXPECT_EQ("Event_NetIn_CharacterList", mRegistry->incoming().at({account, list}).mEventTypeName);
    EXPECT_EQ("Event_NetIn_CharacterList", mRegistry->incoming().at({account, failed}).mEventTypeName);

    // Registering the event type afterwards does not revive the binding.
    mEventTypes.Insert("Event_Test_Late", &CreateEventOfType<Event_NetIn_CharacterVisuals>);
    mEntities.add(3, "Account");
    // Event_Test_Late now creates exactly this class, so a revived binding would be heard.
    EventRecorder recorder;
    recorder.hear<Event_NetIn_CharacterVisuals>();
    const MethodDescription& visuals = methodOf(mEntities.mMap, "Account", RpcKind::Client, "onCharacterVisuals");
    MemoryOStream stream;
    // An unbound method is ignored, so the empty stream does not matter.
    mRegistry->DispatchIncoming(3, account, visuals.messageId(), stream);
    broadcast();
    EXPECT_TRUE(recorder.mHeard.empty());
}
