// The start-up registration: the table against the event classes, and what
// the sample definitions make of it.
#include "RpcTestSupport.h"

#include "net/events/NetEventVocabulary.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

#include <set>

using namespace RpcTest;

namespace
{
    // Checks the binding table in two ways. The table is first expanded into plain arrays and
    // compared with the class list of NetEvents(), with no registry involved. The fixture tests
    // then run RegisterNetworkEvents over the sample definitions, and over a copy with two methods
    // renamed, and count what the registry holds. The expected counts depend on each other, so a
    // change to the table usually moves several of them.
    struct OutgoingRow
    {
        std::string_view mEvent;
        std::string_view mEntity;
        std::string_view mMethod;
        RpcKind mKind;
    };
    // One element per RPC_OUTGOING row, while incoming rows expand to nothing. An event bound on
    // two entity types appears twice, which the grouping in the first test relies on.
    const OutgoingRow kOutgoing[] = {
#define RPC_INCOMING(Entity, Method, Event)
#define RPC_OUTGOING(Event, Entity, Method, Kind) {#Event, Entity, Method, RpcKind::Kind},
#include "net/rpc/RpcBindings.def"
    };
    // Repeats are kept here and collapse in the test's set: 132 distinct names, against 135
    // incoming bindings in the registry, because one event may serve several methods.
    const std::string_view kIncomingEvents[] = {
#define RPC_INCOMING(Entity, Method, Event) #Event,
#define RPC_OUTGOING(Event, Entity, Method, Kind)
#include "net/rpc/RpcBindings.def"
    };

    // The outgoing classes that nothing binds: emitting them sends nothing.
    const std::set<std::string_view> kUnboundOutgoing = {
        "Event_NetOut_ChangeWeaponState", "Event_NetOut_EnterErrorAIState", "Event_NetOut_ExitErrorAIState",
        "Event_NetOut_GetItemInfo",       "Event_NetOut_GiveAmmo",          "Event_NetOut_GiveBlueprint",
        "Event_NetOut_GiveFaction",       "Event_NetOut_GiveGearset",       "Event_NetOut_GiveInventory",
        "Event_NetOut_SetFaction",        "Event_NetOut_SetTechSkill",      "Event_NetOut_requestItemData"};

    class RegisterNetworkEventsTest : public RpcFixture
    {
    protected:
        // Both lists together, so a lost outgoing binding shows whichever kind it had.
        std::size_t handlerCount() const
        {
            return mRegistry->baseHandlers().size() + mRegistry->cellHandlers().size();
        }
    };
}

TEST(RpcBindingTableTest, TheTableCoversEveryBoundClassOnceWithOneKindPerType)
{
    std::set<std::string_view> outgoing;
    std::map<std::string_view, std::vector<const OutgoingRow*>> byEvent;
    for (const OutgoingRow& row : kOutgoing)
        byEvent[row.mEvent].push_back(&row);
    // Filled while walking a map sorted by name, so the expected list below has to be in
    // alphabetical order, not table order.
    std::vector<std::string_view> twice;
    for (const auto& [event, rows] : byEvent)
    {
        outgoing.insert(event);
        for (const OutgoingRow* row : rows)
            EXPECT_EQ(rows.front()->mKind, row->mKind) << event;
        if (rows.size() == 2)
            twice.push_back(event);
        EXPECT_LE(rows.size(), 2u) << event;
    }
    // 200 names, five of them with two rows, make 195 + 10 = 205 rows, the same as the 36 base and
    // 169 cell handlers expected after registration.
    EXPECT_EQ(200u, outgoing.size());
    EXPECT_EQ((std::vector<std::string_view>{"Event_NetOut_debugJoinMinigame", "Event_NetOut_debugSpectateMinigame",
                                             "Event_NetOut_debugStartMinigame", "Event_NetOut_elementDataRequest",
                                             "Event_NetOut_versionInfoRequest"}),
              twice);
    // Rows keep their table order within an event, so index 0 pins which entity type is listed
    // first.
    EXPECT_EQ("Account", byEvent["Event_NetOut_versionInfoRequest"][0]->mEntity);
    EXPECT_EQ("ARVGmPlayer", byEvent["Event_NetOut_debugJoinMinigame"][0]->mEntity);

    const std::set<std::string_view> incoming(std::begin(kIncomingEvents), std::end(kIncomingEvents));
    EXPECT_EQ(132u, incoming.size());
    for (const NetEventInfo& event : NetEvents())
    {
        SCOPED_TRACE(event.mName);
        // EXPECT_NE on two bools is an exclusive or: a class must be either bound or listed as
        // unbound. Binding a class from kUnboundOutgoing therefore fails until its name is taken
        // off that list.
        if (event.mDirection == NetDirection::Outgoing)
            EXPECT_NE(outgoing.contains(event.mName), kUnboundOutgoing.contains(event.mName));
        else
            EXPECT_NE(incoming.contains(event.mName),
                      event.mLoginResult || event.mName == "Event_NetIn_onCrouchToggled");
    }
}

TEST_F(RegisterNetworkEventsTest, TheSampleDefinitionsResolveEveryBinding)
{
    RegisterNetworkEvents(mEventTypes, *mRegistry);
    std::set<std::string_view> names;
    for (const std::string_view name : NetEventRegistrationOrder())
    {
        names.insert(name);
        EXPECT_TRUE(mEventTypes.IsRegistered(std::string(name))) << name;
    }
    EXPECT_EQ(334u, names.size());
    EXPECT_EQ(135u, mRegistry->incoming().size());
    EXPECT_EQ(36u, mRegistry->baseHandlers().size());
    EXPECT_EQ(169u, mRegistry->cellHandlers().size());

    // Create hands over a raw pointer, so the unique_ptr owns the event.
    const std::unique_ptr<DRX::SubjectEvent<void>> login(mEventTypes.Create("Event_NetIn_LoginFailure"));
    EXPECT_NE(nullptr, login);
    EXPECT_FALSE(mEventTypes.IsRegistered("Event_NetOut_Unstuck"));
}

TEST_F(RegisterNetworkEventsTest, AMethodMissingFromTheDefinitionsLosesOnlyItsOwnBinding)
{
    DefinitionsFolder folder;
    folder.copySample();
    // Opening and closing tags are renamed in pairs to keep the XML well formed. The method stays
    // in its place under a name the table does not know.
    ASSERT_TRUE(folder.edit("entities/defs/ARVGmPlayer.def", "<gmGiveCash>", "<gmGiveCashRenamed>"));
    ASSERT_TRUE(folder.edit("entities/defs/ARVGmPlayer.def", "</gmGiveCash>", "</gmGiveCashRenamed>"));
    ASSERT_TRUE(folder.edit("entities/defs/Account.def", "<onCharacterVisuals>", "<onCharacterVisualsRenamed>"));
    ASSERT_TRUE(folder.edit("entities/defs/Account.def", "</onCharacterVisuals>", "</onCharacterVisualsRenamed>"));
    FakeEntityManager entities;
    std::string error;
    ASSERT_TRUE(entities.load(folder.root(), error)) << error;
    entities.mPlayerId = entities.add(9, "ARVGmPlayer").mId;

    RegisterNetworkEvents(mEventTypes, *mRegistry);
    // One binding fewer on each side: 135 - 1 incoming, and 36 + 169 - 1 = 204 outgoing.
    EXPECT_EQ(134u, mRegistry->incoming().size());
    EXPECT_EQ(204u, handlerCount());

    (new Event_NetOut_GiveQuorite)->emit(ARVEventManager::GetInstance(), true);
    (new Event_NetOut_GiveXp)->emit(ARVEventManager::GetInstance(), true);
    broadcast();
    // GiveQuorite has lost its method and sends nothing, so the single message must be the one for
    // GiveXp.
    ASSERT_EQ(1u, entities.mConnection.mMessages.size());
    EXPECT_EQ(methodOf(entities.mMap, "ARVGmPlayer", RpcKind::Cell, "gmGiveXp").messageId(),
              entities.mConnection.mMessages[0]->mMessageId);
    // The bindings were resolved against the local entities, which are destroyed before the
    // fixture's members, so the registry has to go first.
    mRegistry.reset();
}
