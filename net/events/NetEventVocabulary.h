// The network events as data: every event class with its direction and its
// place in the start-up registration, and every argument with its value type
// and need, read from the row files beside this header. The server call
// bindings and the checks of entity definitions, slash-command declarations
// and script functions look arguments up here. The producers and consumers
// spell the names in their own code; tests/net/events compares every
// handler's reads with these rows (NetEventTablesAgainstCodeTest).
//
// The tables are constant and built at compile time; lookups walk them
// linearly, which suits checks and start-up work, not per-message paths.
// Any thread may read them.
#pragma once

#include "net/events/NetValueType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class NetDirection : std::uint8_t
{
    Outgoing, // Event_NetOut_*: the client calls a server method
    Incoming, // Event_NetIn_*: the server calls a client method
};

// What the vocabulary says about an event's properties.
enum class NetArgCoverage : std::uint8_t
{
    Listed,        // the arguments below
    NoneUsed,      // none set by its producers, or none read by its subscribers
    ByDeclaration, // created by name only, with what the naming declaration supplies
};

struct NetArgument
{
    std::string_view mEvent;
    // "" for a property of the event itself, else the "/"-joined path of the
    // tree or list of trees that holds this field.
    std::string_view mParent;
    std::string_view mName;
    NetValueType mType;
    NetValueType mElement; // a list's element type; None for other types
    bool mRequired;        // incoming only: the subscriber cannot go on without it
};

struct NetEventInfo
{
    std::string_view mName;
    NetDirection mDirection;
    bool mLoginResult;           // derives from DRX::SubjectEvent<void> directly
    std::uint16_t mRegistration; // 1-based start-up registration, 0: not creatable by name
    NetArgCoverage mCoverage;
    // In the order the rows give, fields after their holder.
    std::span<const NetArgument> mArguments;
};

namespace Detail
{
    // Every event class as a number, in declaration order. The rows of the
    // other files name their event through it, so a row naming no declared
    // class stops the build, and the tables are joined by number: comparing
    // hundreds of names at compile time would exceed the compilers'
    // constant-evaluation limits.
    enum class NetEventId : std::uint16_t
    {
#define NET_EVENT_OUT(Name) Name,
#define NET_EVENT_IN(Name) Name,
#define NET_EVENT_LOGIN(Name) Name,
#include "net/events/NetEventTypes.def"
    };

    struct NetEventRow
    {
        std::string_view mName;
        NetDirection mDirection;
        bool mLoginResult;
    };
    inline constexpr NetEventRow kNetEventRows[] = {
#define NET_EVENT_OUT(Name) {#Name, NetDirection::Outgoing, false},
#define NET_EVENT_IN(Name) {#Name, NetDirection::Incoming, false},
#define NET_EVENT_LOGIN(Name) {#Name, NetDirection::Incoming, true},
#include "net/events/NetEventTypes.def"
    };

    enum class NetNeed : bool
    {
        Opt,
        Req,
    };

    inline constexpr NetArgument kNetArguments[] = {
#define NET_ARG(Event, Parent, Name, Type, Element, Need) \
    {#Event, Parent, Name, NetValueType::Type, NetValueType::Element, NetNeed::Need == NetNeed::Req},
#define NET_NO_ARGS(Event, Coverage)
#include "net/events/NetEventVocabulary.def"
    };
    inline constexpr NetEventId kNetArgumentEvents[] = {
#define NET_ARG(Event, Parent, Name, Type, Element, Need) NetEventId::Event,
#define NET_NO_ARGS(Event, Coverage)
#include "net/events/NetEventVocabulary.def"
    };

    struct NetNoArgs
    {
        NetEventId mEvent;
        NetArgCoverage mCoverage;
    };
    inline constexpr NetNoArgs kNetNoArgs[] = {
#define NET_ARG(Event, Parent, Name, Type, Element, Need)
#define NET_NO_ARGS(Event, Coverage) {NetEventId::Event, NetArgCoverage::Coverage},
#include "net/events/NetEventVocabulary.def"
    };

    inline constexpr std::string_view kNetRegistrations[] = {
#define NET_EVENT_REGISTER(Name) #Name,
#include "net/events/NetEventRegistrations.def"
    };
    inline constexpr NetEventId kNetRegistrationEvents[] = {
#define NET_EVENT_REGISTER(Name) NetEventId::Name,
#include "net/events/NetEventRegistrations.def"
    };

    inline constexpr std::size_t kNetEventCount = std::size(kNetEventRows);

    consteval std::array<NetEventInfo, kNetEventCount> makeNetEventTable()
    {
        std::array<NetEventInfo, kNetEventCount> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            const NetEventRow& row = kNetEventRows[i];
            table[i] = {row.mName, row.mDirection, row.mLoginResult, 0, NetArgCoverage::Listed, {}};
        }
        for (std::size_t i = 0; i < std::size(kNetRegistrationEvents); ++i)
        {
            const auto event = static_cast<std::size_t>(kNetRegistrationEvents[i]);
            table[event].mRegistration = static_cast<std::uint16_t>(i + 1);
        }
        for (const NetNoArgs& none : kNetNoArgs)
            table[static_cast<std::size_t>(none.mEvent)].mCoverage = none.mCoverage;
        // An event's argument rows are contiguous (a test holds the row file
        // to that); each run becomes the event's span.
        for (std::size_t first = 0; first < std::size(kNetArgumentEvents);)
        {
            std::size_t last = first + 1;
            while (last < std::size(kNetArgumentEvents) && kNetArgumentEvents[last] == kNetArgumentEvents[first])
                ++last;
            table[static_cast<std::size_t>(kNetArgumentEvents[first])].mArguments =
                std::span<const NetArgument>(kNetArguments + first, last - first);
            first = last;
        }
        return table;
    }

    inline constexpr auto kNetEvents = makeNetEventTable();

    // The position of the event named aName; kNetEventCount when none.
    constexpr std::size_t findNetEvent(std::string_view aName)
    {
        std::size_t i = 0;
        while (i < kNetEventCount && kNetEvents[i].mName != aName)
            ++i;
        return i;
    }
}

// Every network event class, in declaration order.
constexpr std::span<const NetEventInfo> NetEvents() { return Detail::kNetEvents; }

// The names creatable by name, in start-up registration order.
constexpr std::span<const std::string_view> NetEventRegistrationOrder() { return Detail::kNetRegistrations; }

// Every argument row of every event.
constexpr std::span<const NetArgument> NetArguments() { return Detail::kNetArguments; }

// The event of that exact class name, or null.
constexpr const NetEventInfo* FindNetEvent(std::string_view aName)
{
    const std::size_t event = Detail::findNetEvent(aName);
    return event == Detail::kNetEventCount ? nullptr : &Detail::kNetEvents[event];
}

// The argument aName held at aParent ("" for the event's own properties, else
// the holder's "/"-joined path) of the event aEvent, or null.
constexpr const NetArgument* FindNetArgument(std::string_view aEvent, std::string_view aName,
                                             std::string_view aParent = {})
{
    const std::size_t event = Detail::findNetEvent(aEvent);
    if (event == Detail::kNetEventCount)
        return nullptr;
    for (const NetArgument& argument : Detail::kNetEvents[event].mArguments)
    {
        if (argument.mName == aName && argument.mParent == aParent)
            return &argument;
    }
    return nullptr;
}
