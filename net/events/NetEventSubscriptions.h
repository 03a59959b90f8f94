// Which subscriber hears which incoming network event, as data read from
// NetEventSubscriptions.def. The subscribers connect in their own code; a
// test (tests/net/events, NetEventTablesAgainstCodeTest) compares their
// connections with the rows, and the vocabulary checks use it to find who
// reads an event.
//
// Constant and built at compile time; any thread may read it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

enum class NetSubscriptionSubject : unsigned char
{
    Entity, // under the subscribing entity's subject key: that entity's events only
    None,   // with a null subject: every event of the type
};

enum class NetCallbackKind : unsigned char
{
    Member, // a member function of the subscriber
    Free,   // a free function with the subscriber bound as its datum
};

struct NetSubscription
{
    std::string_view mSubscriber;
    NetSubscriptionSubject mSubject;
    NetCallbackKind mCallback;
    std::string_view mEvent;
};

namespace Detail
{
    inline constexpr NetSubscription kNetSubscriptions[] = {
#define NET_SUBSCRIPTION(Subscriber, Subject, Callback, Event) \
    {Subscriber, NetSubscriptionSubject::Subject, NetCallbackKind::Callback, #Event},
#include "net/events/NetEventSubscriptions.def"
    };
}

// Every subscription, grouped by subscriber in the order each connects them.
constexpr std::span<const NetSubscription> NetSubscriptions() { return Detail::kNetSubscriptions; }

// How many subscriptions the event type has (0: delivered to nobody).
constexpr std::size_t CountNetSubscribers(std::string_view aEvent)
{
    std::size_t count = 0;
    for (const NetSubscription& subscription : Detail::kNetSubscriptions)
    {
        if (subscription.mEvent == aEvent)
            ++count;
    }
    return count;
}
