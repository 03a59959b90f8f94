/*
 * Checks how network event classes behave in the hub and in the type registry. A table built from
 * NetEventTypes.def gives a row per class with a factory and a connector; the tests walk it to
 * emit events at once and through the queue, and to compare what the registry creates with what
 * the factory makes. Handlers share one string log, cleared before an emission so that its content
 * belongs to that emission alone. The remaining tests pin down exact name matching and that the
 * first creator under a name wins.
 */
#include "events/EventSignal.h"
#include "net/events/NetEventVocabulary.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using EventPtr = std::unique_ptr<DRX::SubjectEvent<void>>;

    // Each class with its own construction and its own hub handler, made from
    // the class rows, so that every class is shown to travel as itself.
    struct ClassRow
    {
        const char* mName;
        bool mLoginResult;
        EventPtr (*mMake)();
        void (*mConnect)(DRX::EventSignal&, std::vector<std::string>*);
    };

    // Logs the type the handler was connected for, not the dynamic type of the event, so the log
    // tells which subscription fired.
    template <class E>
    void Heard(const E*, void*, std::vector<std::string>* aLog)
    {
        aLog->push_back(typeid(E).name());
    }

    template <class E>
    void ConnectHeard(DRX::EventSignal& aHub, std::vector<std::string>* aLog)
    {
        aHub.Connect(&Heard<E>, aLog);
    }

    // The macros must be defined before the include that expands them into rows; lambdas without
    // captures convert to the plain function pointers of ClassRow.
    const ClassRow kClasses[] = {
#define NET_EVENT_OUT(Name) {#Name, false, [] { return EventPtr(new Name); }, &ConnectHeard<Name>},
#define NET_EVENT_IN(Name) {#Name, false, [] { return EventPtr(new Name); }, &ConnectHeard<Name>},
#define NET_EVENT_LOGIN(Name) {#Name, true, [] { return EventPtr(new Name); }, &ConnectHeard<Name>},
#include "net/events/NetEventTypes.def"
    };

    // The class of what aRegistry creates under aName; void for nothing.
    const std::type_info& createdType(const EventTypeRegistry& aRegistry, const char* aName)
    {
        const EventPtr event(aRegistry.Create(aName));
        if (!event)
            return typeid(void);
        // typeid on a reference to a polymorphic object gives its dynamic type. The result
        // outlives the event freed on return, since type_info objects last as long as the program.
        const DRX::SubjectEvent<void>& created = *event;
        return typeid(created);
    }

    struct NetworkEventListener
    {
        int mHeard = 0;
        void OnAny(const NetworkEvent*, void*) { ++mHeard; }
    };
}

TEST(NetEventClasses, EveryClassAnswersItsNameAndTravelsAsItself)
{
    ASSERT_EQ(std::size(kClasses), 348u);
    DRX::EventSignal hub;
    std::vector<std::string> log;
    // With the handlers of all rows connected first, a log of exactly one entry also shows that no
    // other class's handler heard the event.
    for (const ClassRow& row : kClasses)
        row.mConnect(hub, &log);

    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.mName);
        EventPtr event = row.mMake();
        EXPECT_STREQ(event->getTypeName(), row.mLoginResult ? "GenericEvent" : row.mName);
        EXPECT_EQ(dynamic_cast<NetworkEvent*>(event.get()) == nullptr, row.mLoginResult);
        const DRX::SubjectEvent<void>& made = *event;
        const std::string own = typeid(made).name();

        log.clear();
        event->emitImmediate(hub);
        EXPECT_EQ(log, std::vector<std::string>{own});

        log.clear();
        // The hub deletes an event emitted with true, so the pointer has to give it up first or it
        // would be deleted twice.
        event.release()->emit(hub, true);
        EXPECT_EQ(hub.BroadCastEvents(), 1);
        EXPECT_EQ(log, std::vector<std::string>{own});
    }
}

TEST(NetEventClasses, ASubscriberOfTheBaseHearsNoNetworkEvent)
{
    DRX::EventSignal hub;
    NetworkEventListener listener;
    hub.Connect(&listener, &NetworkEventListener::OnAny);
    // A stack event will do because emitImmediate delivers before it returns; the two queued below
    // make up the broadcast's count of 2.
    Event_NetIn_onVersionInfo incoming;
    incoming.emitImmediate(hub);
    hub.Emit(new Event_NetOut_GiveQuorite);
    (new Event_NetOut_Craft)->emit(hub, true);
    EXPECT_EQ(hub.BroadCastEvents(), 2);
    EXPECT_EQ(listener.mHeard, 0);
}

TEST(NetEventRegistration, EveryRegisteredNameCreatesAFreshEmptyEventOfItsClass)
{
    EventTypeRegistry registry;
    RegisterNetworkEventTypes(registry);
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.mName);
        // Registration numbers start at 1, so 0 marks a class that is declared but cannot be
        // created by name.
        const bool registered = FindNetEvent(row.mName)->mRegistration != 0;
        EXPECT_EQ(registry.IsRegistered(row.mName), registered);
        EventPtr first(registry.Create(row.mName));
        if (!registered)
        {
            EXPECT_EQ(first, nullptr);
            continue;
        }
        ASSERT_NE(first, nullptr);
        const EventPtr constructed = row.mMake();
        const DRX::SubjectEvent<void>& created = *first;
        const DRX::SubjectEvent<void>& expected = *constructed;
        EXPECT_EQ(typeid(created), typeid(expected));
        EXPECT_EQ(first->mSubject, nullptr);
        std::int32_t unset = 0;
        EXPECT_FALSE(first->getProperty("CategoryId", unset));

        first->setProperty("CategoryId", std::int32_t{3});
        // Keeping first alive while second is created gives the address check its meaning, as
        // freed memory could be handed out again.
        EventPtr second(registry.Create(row.mName));
        EXPECT_NE(second.get(), first.get());
        EXPECT_NE(second->getMap(), first->getMap());
        EXPECT_FALSE(second->getProperty("CategoryId", unset)) << "creations share no data";
    }
}

TEST(NetEventRegistration, MisspeltNamesCreateNothing)
{
    EventTypeRegistry registry;
    RegisterNetworkEventTypes(registry);
    // Unregistered types are covered with every other class above; these are
    // registered names in another case or with blanks, and non-names.
    const char* const names[] = {"event_netout_useability",  "EVENT_NETOUT_USEABILITY", "Event_NetOut_useAbility",
                                 "Event_NetOut_UseAbility ", " Event_NetOut_UseAbility", "Event_NetIn_onversioninfo",
                                 "Event_NetOut_",            "NetworkEvent",             "GenericEvent",
                                 ""};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(registry.IsRegistered(name));
        EXPECT_EQ(EventPtr(registry.Create(name)), nullptr);
    }
}

TEST(NetEventRegistration, ANameAlreadyPresentKeepsItsFirstCreator)
{
    EventTypeRegistry registry;
    EventTypeRegistry::Register<Event_NetOut_Craft>("Event_NetOut_UseAbility", registry);
    RegisterNetworkEventTypes(registry);
    EXPECT_EQ(createdType(registry, "Event_NetOut_UseAbility"), typeid(Event_NetOut_Craft));

    // Here the order is reversed: the call above has already taken the name, so Craft is turned
    // away and LoginFailure stays.
    EventTypeRegistry::Register<Event_NetOut_Craft>("Event_NetIn_LoginFailure", registry);
    RegisterNetworkEventTypes(registry);
    EXPECT_EQ(createdType(registry, "Event_NetIn_LoginFailure"), typeid(Event_NetIn_LoginFailure));
    EXPECT_EQ(createdType(registry, "Event_NetOut_UseAbility"), typeid(Event_NetOut_Craft));
}
