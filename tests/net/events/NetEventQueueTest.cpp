/*
 * Drives the event hub from both ends: subscribers connect, events are emitted at once or into the
 * queue, and BroadCastEvents delivers what was queued and returns how many events it took.
 * Subscribers write into one log owned by the fixture, so comparing it shows the order across
 * subscribers as well as the content. MapWatch tells whether the hub has deleted an event without
 * touching the event itself. Between them the tests cover ownership, subject keys, delivery order
 * and events queued during a broadcast.
 */
#include "common/DRXSharedRef.h"
#include "events/EventSignal.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The id goes into the subject pointer and entityId() reads it back, so the logs below show 7
    // and 8, and 0 for a null subject.
    const void* const kEntityA = GameEntitySubject::FromEntityId(7);
    const void* const kEntityB = GameEntitySubject::FromEntityId(8);

    // How many trees share the event's property map: 2 while the event and
    // the test's copy live, 1 once the hub has deleted the event.
    class MapWatch
    {
    public:
        explicit MapWatch(const DRX::GenericEvent& aEvent) : mCopy(aEvent) {}
        std::int32_t holders() const
        {
            return DRX::SharedCountTable<DRX::Detail::PropertyMap>::GetInstance().refCount(mCopy.getMap());
        }

    private:
        // Holds a share of the map itself, so the map outlives the event and its count can still
        // be read after the deletion.
        DRX::UntypedPropertyTree mCopy;
    };

    // Stands for a subscriber of the game: records (name, entity id) of
    // every delivery it hears.
    struct Subscriber
    {
        std::string mName;
        std::vector<std::string>* mLog;

        void note(const char* aWhat, GameEntitySubject aSubject)
        {
            mLog->push_back(mName + ":" + aWhat + ":" + std::to_string(aSubject.entityId()));
        }
        void OnTimer(const Event_NetIn_TimerUpdate*, GameEntitySubject aSubject) { note("timer", aSubject); }
        void OnStat(const Event_NetIn_onStatUpdate* aEvent, GameEntitySubject aSubject)
        {
            DRX::UntypedPropertyList stats;
            aEvent->getProperty("Stats", stats);
            // The number logged is the length of the list, so an empty Stats gives stats0.
            note(("stats" + std::to_string(std::distance(stats.begin(), stats.end()))).c_str(), aSubject);
        }
        void OnUse(const Event_NetOut_UseAbility*, GameEntitySubject aSubject) { note("use", aSubject); }
        void OnConnected(const Event_Net_Connected*, void*) { mLog->push_back(mName + ":connected"); }
        void OnDisconnected(const Event_Net_Disconnected* aEvent, void*)
        {
            mLog->push_back(mName + ":disconnected:" + (aEvent->mClientInitiated ? "client" : "server"));
        }
        void OnProxyData(const Event_Net_ProxyData* aEvent, void*)
        {
            mLog->push_back(mName + ":proxy:" + std::to_string(aEvent->mProxyDataId) + ":" + aEvent->mData->str());
        }
    };

    // The communicator's kind of subscription: a free function bound to its owner.
    void OnErrorCode(const Event_NetIn_onErrorCode* aEvent, void* aSubject, std::vector<std::string>* aLog)
    {
        unsigned short code = 0;
        aEvent->getProperty("ErrorCodeID", code);
        aLog->push_back("error:" + std::to_string(code) + ":" + std::to_string(GameEntitySubject(aSubject).entityId()));
    }

    class NetEventQueue : public ::testing::Test
    {
    protected:
        // The hub is given the subscriber's address, so a test must keep the returned value in a
        // local for as long as events are delivered.
        Subscriber make(const char* aName) { return Subscriber{aName, &mLog}; }

        // GoogleTest builds the fixture anew for each test, so hub and log start empty.
        DRX::EventSignal mHub;
        std::vector<std::string> mLog;
    };
}

TEST_F(NetEventQueue, BroadcastDeliversInQueueOrderAndLaterQueuedEventsWait)
{
    Subscriber any = make("any");
    mHub.Connect(&any, &Subscriber::OnUse);
    mHub.Connect(&any, &Subscriber::OnConnected);
    // The stat handler queues a further event while the broadcast runs.
    struct Requeue
    {
        DRX::EventSignal* mHub;
        // Runs inside the first broadcast. The event it queues must wait for the next one, or a
        // handler that keeps emitting could hold a broadcast forever.
        void OnStat(const Event_NetIn_onStatUpdate*, void*) { mHub->Emit(new Event_NetOut_UseAbility); }
    } requeue{&mHub};
    mHub.Connect(kEntityA, &any, &Subscriber::OnStat);
    // Connected without a subject, so it runs before the entity's own subscriber and has already
    // queued the new event when stats0 is logged.
    mHub.Connect(&requeue, &Requeue::OnStat);

    auto* stats = new Event_NetIn_onStatUpdate;
    stats->mSubject = kEntityA;
    stats->setProperty("Stats", DRX::UntypedPropertyList());
    stats->emit(mHub, true);
    (new Event_NetOut_UseAbility)->emit(mHub, true);
    // Emit and emit(mHub, true) feed the same queue, so this event is third.
    mHub.Emit(new Event_Net_Connected);
    EXPECT_TRUE(mLog.empty()) << "nothing is delivered before the broadcast";

    // Three were queued before the call; the fourth, added by Requeue, is neither counted nor
    // delivered until the second call, which returns 1.
    EXPECT_EQ(mHub.BroadCastEvents(), 3);
    EXPECT_EQ(mLog, (std::vector<std::string>{"any:stats0:7", "any:use:0", "any:connected"}));
    mLog.clear();
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"any:use:0"}));
    EXPECT_EQ(mHub.BroadCastEvents(), 0);
}

TEST_F(NetEventQueue, AnOwnedEventGoesAfterItsBroadcastAndAnUnownedOneStays)
{
    Subscriber any = make("any");
    mHub.Connect(&any, &Subscriber::OnUse);
    auto* owned = new Event_NetOut_UseAbility;
    Event_NetOut_UseAbility unowned;
    // The watches have to be made before the broadcast, since owned must not be read after it.
    const MapWatch ownedWatch(*owned);
    const MapWatch unownedWatch(unowned);
    owned->emit(mHub, true);
    unowned.emit(mHub, false);
    // The event and the watch are the two holders; waiting in the queue adds none.
    EXPECT_EQ(ownedWatch.holders(), 2);

    EXPECT_EQ(mHub.BroadCastEvents(), 2);
    EXPECT_EQ(mLog.size(), 2u);
    EXPECT_EQ(ownedWatch.holders(), 1) << "the hub deleted the owned event";
    EXPECT_EQ(unownedWatch.holders(), 2) << "the unowned event is still the caller's";
}

TEST_F(NetEventQueue, TypesWithoutSubscribersAreTakenAndFreed)
{
    const std::vector<DRX::SubjectEvent<void>*> events = {new Event_NetIn_onVaultOpen, new Event_NetIn_onCrouchToggled,
                                                          new Event_NetOut_Craft};
    for (DRX::SubjectEvent<void>* event : events)
    {
        SCOPED_TRACE(event->getTypeName());
        const MapWatch watch(*event);
        event->mSubject = kEntityA;
        event->emit(mHub, true);
        // Counts events taken from the queue, not deliveries, so it is 1 although nobody is
        // connected.
        EXPECT_EQ(mHub.BroadCastEvents(), 1);
        EXPECT_EQ(watch.holders(), 1);
    }
}

TEST_F(NetEventQueue, SubjectLessSubscribersHearFirstThenOnlyTheSubjectsOwn)
{
    // Three subject-less holders (entity manager, mission log, cooldowns) and
    // the effect sets of entities A and B.
    Subscriber manager = make("manager");
    Subscriber effectsA = make("effectsA");
    Subscriber missions = make("missions");
    Subscriber effectsB = make("effectsB");
    Subscriber cooldowns = make("cooldowns");
    // The entity connections are made between the subject-less ones, so delivery purely by
    // connection time would give manager, effectsA, missions, cooldowns and fail the cases for A.
    mHub.Connect(&manager, &Subscriber::OnTimer);
    mHub.Connect(kEntityA, &effectsA, &Subscriber::OnTimer);
    mHub.Connect(&missions, &Subscriber::OnTimer);
    mHub.Connect(kEntityB, &effectsB, &Subscriber::OnTimer);
    mHub.Connect(&cooldowns, &Subscriber::OnTimer);

    struct Case
    {
        const void* mSubject;
        bool mQueued;
        std::vector<std::string> mHeard;
    };
    const Case cases[] = {
        {kEntityA, true, {"manager:timer:7", "missions:timer:7", "cooldowns:timer:7", "effectsA:timer:7"}},
        {kEntityA, false, {"manager:timer:7", "missions:timer:7", "cooldowns:timer:7", "effectsA:timer:7"}},
        {nullptr, true, {"manager:timer:0", "missions:timer:0", "cooldowns:timer:0"}},
        {nullptr, false, {"manager:timer:0", "missions:timer:0", "cooldowns:timer:0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.mSubject ? "entity A" : "no subject")
                                        << (c.mQueued ? " queued" : " at once"));
        mLog.clear();
        // When queued, the event is released to the hub, which deletes it; when sent at once, the
        // unique_ptr frees it at the end of the turn.
        auto event = std::make_unique<Event_NetIn_TimerUpdate>();
        event->mSubject = c.mSubject;
        if (c.mQueued)
        {
            event.release()->emit(mHub, true);
            EXPECT_EQ(mHub.BroadCastEvents(), 1);
        }
        else
        {
            event->emitImmediate(mHub);
        }
        EXPECT_EQ(mLog, c.mHeard);
    }

    // An entity that stops hearing its events leaves the others in place.
    EXPECT_TRUE(mHub.Disconnect(kEntityA, &effectsA, &Subscriber::OnTimer));
    EXPECT_FALSE(mHub.Disconnect(kEntityA, &effectsB, &Subscriber::OnTimer)) << "B is connected under its own key";
    mLog.clear();
    auto* event = new Event_NetIn_TimerUpdate;
    event->mSubject = kEntityB;
    event->emit(mHub, true);
    mHub.BroadCastEvents();
    EXPECT_EQ(mLog, (std::vector<std::string>{"manager:timer:8", "missions:timer:8", "cooldowns:timer:8",
                                              "effectsB:timer:8"}));
}

TEST_F(NetEventQueue, AFreeCallbackGetsTheEventItsSubjectAndItsDatum)
{
    mHub.Connect(&OnErrorCode, &mLog);
    auto* event = new Event_NetIn_onErrorCode;
    event->mSubject = kEntityA;
    // 513 is 2 * 256 + 1, so a value cut to its low byte would come out as 1.
    event->setProperty("ErrorCodeID", static_cast<unsigned short>(513));
    event->emit(mHub, true);
    mHub.BroadCastEvents();
    EXPECT_EQ(mLog, (std::vector<std::string>{"error:513:7"}));
    // The same function and datum identify the connection to remove.
    EXPECT_TRUE(mHub.Disconnect(&OnErrorCode, &mLog));
}

TEST_F(NetEventQueue, PlainNotificationsCarryTheirFieldsAndGoWithTheirRecord)
{
    Subscriber source = make("source");
    mHub.Connect(&source, &Subscriber::OnConnected);
    mHub.Connect(&source, &Subscriber::OnDisconnected);
    mHub.Connect(&source, &Subscriber::OnProxyData);

    mHub.Emit(new Event_Net_Connected);
    auto* proxy = new Event_Net_ProxyData;
    proxy->mProxyDataId = 200;
    // The length of 11 is 6 for cooked, 1 for the zero byte and 4 for data. Without it the string
    // would end after cooked and the test could not show that a payload with zero bytes arrives
    // whole.
    proxy->mData = std::make_unique<std::stringstream>(std::string("cooked\0data", 11));
    mHub.Emit(proxy);
    mHub.Emit(new Event_Net_Disconnected{true});
    EXPECT_EQ(mHub.BroadCastEvents(), 3);
    EXPECT_EQ(mLog, (std::vector<std::string>{"source:connected", "source:proxy:200:" + std::string("cooked\0data", 11),
                                              "source:disconnected:client"}));
}
