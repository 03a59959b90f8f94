// Outgoing events as server calls, against the sample definitions and every
// binding of the table.
#include "RpcTestSupport.h"

#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

using namespace RpcTest;

namespace
{
    // Every instantiation has the same signature, so a table row can hold &make<E> as a plain
    // function pointer and build its event only when the row runs.
    template <class E>
    NetworkEvent* make()
    {
        return new E;
    }

    class RpcSenderTest : public RpcFixture
    {
    protected:
        // The base fixture has already loaded the sample definitions, which add() needs to turn a
        // type name into its id. The references stay valid for the whole test because the manager
        // keeps each entity behind its own pointer.
        RpcSenderTest()
            : mAccount(mEntities.add(3, "Account")), mPlayer(mEntities.add(7, "ARVPlayer")),
              mOther(mEntities.add(8, "ARVPlayer")), mGm(mEntities.add(9, "ARVGmPlayer")),
              mMob(mEntities.add(20, "ARVMob"))
        {
            // RpcFixture leaves the registry empty; this call fills it with the bindings under
            // test.
            RegisterNetworkEvents(mEventTypes, *mRegistry);
            mEntities.mPlayerId = mPlayer.mId;
        }

        // Queues aEvent (owned) with aSubject and broadcasts.
        void send(NetworkEvent* aEvent, const FakeEntity* aSubject = nullptr)
        {
            // The subject has to be set before the broadcast, since the bindings pick the target
            // of the call from it. Null means the call goes to the entity whose id is mPlayerId.
            aEvent->mSubject = aSubject;
            aEvent->emit(ARVEventManager::GetInstance(), true);
            broadcast();
        }

        const MethodDescription& method(const std::string& aType, RpcKind aKind, const std::string& aName)
        {
            return methodOf(mEntities.mMap, aType, aKind, aName);
        }

        // The entity object of aId; null for 0.
        const FakeEntity* entity(EntityID aId) const
        {
            // Ids match by value and the first hit wins. The pointer returned is the manager's own
            // object, as subjectEntity() recognises subjects by address and would not accept a
            // copy.
            for (const auto& entity : mEntities.mEntities)
                if (aId != 0 && entity->mId == aId)
                    return entity.get();
            return nullptr;
        }

        // This is the live list of the connection, not a copy, so clearing it between steps makes
        // index 0 the first message of the next step.
        std::vector<std::unique_ptr<RecordingConnection::Message>>& sent() { return connection().mMessages; }

        FakeEntity& mAccount;
        FakeEntity& mPlayer;
        FakeEntity& mOther;
        FakeEntity& mGm;
        FakeEntity& mMob;
    };
}

TEST_F(RpcSenderTest, EachCallGoesToItsTargetsBaseOrCell)
{
    struct Case
    {
        const char* mName;
        // Each row needs a fresh event, because send() gives ownership away.
        NetworkEvent* (*mMake)();
        EntityID mSubject; // the target entity object's id; 0: no subject
        EntityID mPlayerId;
        const char* mType; // the bound type whose method goes out; null: nothing goes out
        RpcKind mKind;
        const char* mMethod;
        EntityID mEntityId; // the cell message's entity id
    };
    // The ids are those the constructor hands out: 3 the account, 7 and 8 players, 9 the game
    // master, 20 the mob. A cell call to the player itself carries entity id 0, whether the
    // subject is missing or is the player's own object. Any other target carries its own id, so
    // subject 8 with player 7 expects 8.
    const Case cases[] = {
        {"base call from the player", &make<Event_NetOut_versionInfoRequest>, 0, 7,
         "ARVPlayer", RpcKind::Base, "versionInfoRequest", 0},
        {"the same event while the account plays", &make<Event_NetOut_versionInfoRequest>,
         0, 3, "Account", RpcKind::Base, "versionInfoRequest", 0},
        {"base call with the player's own object", &make<Event_NetOut_LogOff>,
         7, 7, "ARVPlayer", RpcKind::Base, "logOff", 0},
        {"cell call to the player", &make<Event_NetOut_UseAbility>, 0, 7, "ARVPlayer",
         RpcKind::Cell, "useAbility", 0},
        {"cell call with the player's own object", &make<Event_NetOut_UseAbility>,
         7, 7, "ARVPlayer", RpcKind::Cell, "useAbility", 0},
        {"cell call to another player", &make<Event_NetOut_UseAbility>,
         8, 7, "ARVPlayer", RpcKind::Cell, "useAbility", 8},
        {"a being's method on a mob, through its parents", &make<Event_NetOut_SetTargetID>,
         20, 7, "ARVBeing", RpcKind::Cell, "setTargetID", 20},
        {"a player's method on a mob", &make<Event_NetOut_UseAbility>,
         20, 7, nullptr, RpcKind::Cell, "", 0},
        {"a game master's method from a player", &make<Event_NetOut_GiveQuorite>, 0, 7,
         nullptr, RpcKind::Cell, "", 0},
        {"a game master's method from a game master", &make<Event_NetOut_GiveQuorite>,
         0, 9, "ARVGmPlayer", RpcKind::Cell, "gmGiveCash", 0},
        {"a player's method on a game master", &make<Event_NetOut_UseAbility>,
         9, 7, "ARVPlayer", RpcKind::Cell, "useAbility", 9},
        {"a type without a binding", &make<Event_NetOut_GiveAmmo>, 0, 7, nullptr,
         RpcKind::Cell, "", 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        sent().clear();
        // The player id changes with the row and must be in place before send(), which broadcasts
        // at once.
        mEntities.mPlayerId = test.mPlayerId;
        send(test.mMake(), entity(test.mSubject));
        if (test.mType == nullptr)
        {
            EXPECT_TRUE(sent().empty());
            continue;
        }
        // The assertion guards the index 0 below. When it fails it leaves the whole test, so the
        // rows after it do not run.
        ASSERT_EQ(1u, sent().size());
        // The expected id is looked up in the loaded definitions, so the table holds names and
        // does not depend on how the sample numbers its methods.
        const MethodDescription& bound = method(test.mType, test.mKind, test.mMethod);
        EXPECT_EQ(test.mKind == RpcKind::Base, sent()[0]->mToBase);
        EXPECT_EQ(bound.messageId(), sent()[0]->mMessageId);
        // Base rows expect 0 here, because startProxyMessage() takes no entity and the recorder
        // stores 0 for it.
        EXPECT_EQ(test.mEntityId, sent()[0]->mEntityId);
    }
}

TEST_F(RpcSenderTest, ArgumentsFollowTheSubIndexInDeclarationOrderWithDefaultsForMissingOnes)
{
    // sendPlayerCommunication (Language UINT8, Channel UINT8, Target STRING,
    // Text STRING): Channel and Text missing, one undeclared property.
    auto* chat = new Event_NetOut_sendPlayerCommunication;
    // The property types are chosen to fit the declared arguments: an unsigned char for UINT8, a
    // std::string for STRING.
    chat->setProperty("Language", static_cast<unsigned char>(2));
    chat->setProperty("Target", std::string("bob"));
    chat->setProperty("Unrelated", std::int32_t(99));
    send(chat);
    const MethodDescription& chatMethod = method("ARVPlayer", RpcKind::Base, "sendPlayerCommunication");
    // The reads below start at the first argument. That holds only while the method has no
    // sub-index, since one would put an extra byte in front.
    ASSERT_EQ(-1, chatMethod.subIndex());
    ASSERT_EQ(1u, sent().size());
    MemoryOStream& data = sent()[0]->mData;
    std::uint8_t language = 0;
    // Starting at 9 shows that the 0 expected below was read from the stream and is not just the
    // initial value.
    std::uint8_t channel = 9;
    data >> language >> channel;
    EXPECT_EQ(2, language);
    EXPECT_EQ(0, channel);
    EXPECT_EQ("bob", data.readString());
    EXPECT_EQ("", data.readString());
    // Nothing may be left after the four arguments, which also shows that the undeclared property
    // was not written.
    EXPECT_EQ(0, data.remainingLength());
    EXPECT_FALSE(data.error());

    // sendDuelResponse (aResponse INT8) lies past the first sub-indexed id
    // of the player's cell list: its sub-index byte comes first.
    sent().clear();
    auto* duel = new Event_NetOut_DuelResponse;
    duel->setProperty("aResponse", static_cast<char>(1));
    send(duel);
    const MethodDescription& duelMethod = method("ARVPlayer", RpcKind::Cell, "sendDuelResponse");
    // The rest of this step needs a method with a sub-index; if the sample stopped giving it one,
    // the byte checks would mean nothing.
    ASSERT_GE(duelMethod.subIndex(), 0);
    ASSERT_EQ(1u, sent().size());
    EXPECT_EQ(duelMethod.messageId(), sent()[0]->mMessageId);
    // One byte of sub-index and one of INT8 make 2.
    ASSERT_EQ(2, sent()[0]->mData.size());
    // The cast reads the byte as unsigned, so a sub-index of 128 or more would not compare as a
    // negative number.
    EXPECT_EQ(duelMethod.subIndex(), static_cast<std::uint8_t>(sent()[0]->mData.data()[0]));
    EXPECT_EQ(1, sent()[0]->mData.data()[1]);

    // A method without arguments: only the sub-index byte (unstuck is
    // constructed in code, never by name).
    sent().clear();
    EXPECT_EQ(nullptr, mEventTypes.Create("Event_NetOut_Unstuck"));
    send(new Event_NetOut_Unstuck);
    const MethodDescription& unstuck = method("ARVPlayer", RpcKind::Cell, "unstuck");
    ASSERT_EQ(1u, sent().size());
    // The expected size follows the definitions: 1 when unstuck has a sub-index, 0 when it has
    // none.
    EXPECT_EQ(unstuck.subIndex() >= 0 ? 1 : 0, sent()[0]->mData.size());
}

TEST_F(RpcSenderTest, ABaseCallAimedAtAnotherEntityIsLoggedAndDroppedAndTheBroadcastGoesOn)
{
    LogCapture log;
    EventRecorder recorder;
    recorder.hear<Event_NetOut_UseAbility>();
    // mOther has the same type as the player, so the binding fits by type, and only the entity's
    // identity makes the call wrong.
    send(new Event_NetOut_LogOff, &mOther);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(1, log.count("ERROR", "Event_NetOut_LogOff"));
    EXPECT_EQ(1, log.count("ERROR", "The subject of an outgoing base rpc 'ARVPlayer.base.logOff' was not the local "
                                    "player."));

    // Regression: a throwing handler ended the broadcast and lost every event queued after it.
    auto* logOff = new Event_NetOut_LogOff;
    // Both events are queued before a single broadcast. send() would not do here, as it broadcasts
    // after every event and the second would never share a queue with the failing one.
    logOff->mSubject = &mOther;
    logOff->emit(ARVEventManager::GetInstance(), true);
    (new Event_NetOut_UseAbility)->emit(ARVEventManager::GetInstance(), true);
    broadcast();
    // The recorder hears only Event_NetOut_UseAbility, so the two LogOff events do not count.
    EXPECT_EQ(1u, recorder.mHeard.size());
    ASSERT_EQ(1u, sent().size());
    // A cell message proves that the one call sent is useAbility and not the dropped logOff.
    EXPECT_FALSE(sent()[0]->mToBase);
}

TEST_F(RpcSenderTest, WithoutAConnectionOrAPlayerNothingIsSentButSubscribersStillHear)
{
    EventRecorder recorder;
    recorder.hear<Event_NetOut_UseAbility>();
    // Each row breaks one condition and leaves the others intact, so a failure points at a single
    // cause.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no connection", [this] { mEntities.mHasConnection = false; }},
        {"connection offline", [this] { connection().mOnline = false; }},
        {"no player entity", [this] { mEntities.mPlayerId = 55; }},
        {"no entity manager", [] { IRpcEntityManager::SetInstance(nullptr); }},
    };
    for (const auto& [name, breakIt] : cases)
    {
        SCOPED_TRACE(name);
        recorder.mHeard.clear();
        breakIt();
        send(new Event_NetOut_UseAbility);
        EXPECT_TRUE(sent().empty());
        // The event must reach its subscriber exactly once even though no call goes out.
        EXPECT_EQ(1u, recorder.mHeard.size());
        // All the conditions are restored after every row, whichever was broken, so that no row
        // inherits the state of the one before.
        mEntities.mHasConnection = true;
        connection().mOnline = true;
        mEntities.mPlayerId = mPlayer.mId;
        IRpcEntityManager::SetInstance(&mEntities);
    }
    // An object that is none of the manager's entities (destroyed since).
    const FakeEntity gone{8, mPlayer.mTypeId};
    // The object has id 8, the same as the living mOther, so a lookup by id would find a target.
    // The manager compares addresses and finds none.
    send(new Event_NetOut_UseAbility, &gone);
    EXPECT_TRUE(sent().empty());
}

TEST_F(RpcSenderTest, ATargetWhoseChainHoldsTwoBoundTypesSendsBothInBindingOrder)
{
    // The game master's type also has ARVPlayer in its chain, so one event matches two bindings
    // and yields two messages.
    mEntities.mPlayerId = mGm.mId;
    send(new Event_NetOut_debugStartMinigame);
    ASSERT_EQ(2u, sent().size());
    EXPECT_EQ(method("ARVGmPlayer", RpcKind::Cell, "gmDebugStartMinigame").messageId(), sent()[0]->mMessageId);
    EXPECT_EQ(method("ARVPlayer", RpcKind::Cell, "debugStartMinigame").messageId(), sent()[1]->mMessageId);

    sent().clear();
    // For a plain player the game master's binding does not apply, and the same event gives one
    // message.
    mEntities.mPlayerId = mPlayer.mId;
    send(new Event_NetOut_debugStartMinigame);
    ASSERT_EQ(1u, sent().size());
    EXPECT_EQ(method("ARVPlayer", RpcKind::Cell, "debugStartMinigame").messageId(), sent()[0]->mMessageId);
}
