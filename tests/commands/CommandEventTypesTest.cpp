/*
 * Checks that a registry can make each slash-command event from its name, and that the signal hub
 * queues and delivers such events. The expected names and classes are expanded from
 * CommandEvents.def, and the tests compare that table with what registerCommandEventTypes put into
 * a registry of their own. The last test needs no registry: it follows heap-made events through
 * emit, the queue and the broadcasts.
 */
#include "events/CommandEvents.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace
{
    struct Row
    {
        const char* mName;
        std::type_index mType;
    };

    const std::vector<Row>& rows()
    {
        // Each entry of the list becomes one row, the name as text through #Name and the class
        // through typeid. Event_SlashCmd_Help gives {"Event_SlashCmd_Help",
        // typeid(Event_SlashCmd_Help)}, so a name and its class cannot drift apart.
        static const std::vector<Row> table = {
#define COMMAND_EVENT(Name) {#Name, typeid(Name)},
#include "events/CommandEvents.def"
        };
        return table;
    }

    std::string lower(std::string aText)
    {
        // The detour through unsigned char is needed because std::tolower is undefined for a
        // negative char.
        for (char& character : aText)
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        return aText;
    }
}

TEST(CommandEventTypes, EveryRegisteredNameCreatesExactlyItsClassEmpty)
{
    EventTypeRegistry registry;
    registerCommandEventTypes(registry);
    // The count is pinned here and at the end of the test, so adding or removing a list entry
    // means changing both numbers.
    ASSERT_EQ(rows().size(), 261u);
    std::set<std::type_index> types;
    for (const Row& row : rows())
    {
        SCOPED_TRACE(row.mName);
        ASSERT_TRUE(registry.IsRegistered(row.mName));
        std::unique_ptr<DRX::SubjectEvent<void>> first(registry.Create(row.mName));
        std::unique_ptr<DRX::SubjectEvent<void>> second(registry.Create(row.mName));
        // Two objects made from one name must be distinct, as each is owned and freed by its own
        // unique_ptr.
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first.get(), second.get());
        // typeid on the dereferenced pointer gives the class really created. The type name cannot
        // serve for this, since it is "GenericEvent" for every row.
        EXPECT_EQ(std::type_index(typeid(*first)), row.mType);
        EXPECT_STREQ(first->getTypeName(), "GenericEvent");
        EXPECT_EQ(first->mSubject, nullptr);
        std::wstring name;
        EXPECT_FALSE(first->getProperty("name", name)) << "made empty";
        types.insert(row.mType);
    }
    EXPECT_EQ(types.size(), 261u) << "every row is its own class";
}

TEST(CommandEventTypes, OtherSpellingsAndPlainNotificationsAreNotRegistered)
{
    EventTypeRegistry registry;
    registerCommandEventTypes(registry);
    for (const Row& row : rows())
    {
        const std::string folded = lower(row.mName);
        // A name already in lower case would be looked up as itself, so it is passed over. Both
        // spellings of SetNoXP fold to the one text excluded here.
        if (folded != row.mName && folded != "event_slashcmd_setnoxp")
        {
            EXPECT_FALSE(registry.IsRegistered(folded)) << folded;
        }
    }
    // The two spellings of SetNoXP are two types.
    std::unique_ptr<DRX::SubjectEvent<void>> upper(registry.Create("Event_SlashCmd_SetNoXP"));
    std::unique_ptr<DRX::SubjectEvent<void>> mixed(registry.Create("Event_SlashCmd_SetNoXp"));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(std::type_index(typeid(*upper)), std::type_index(typeid(*mixed)));
    for (const char* name : {"Help", "SlashCmd_Help", "Event_Editor_PreLoadMap", "Event_Editor_BeginPIE", ""})
        EXPECT_EQ(registry.Create(name), nullptr) << name;
}

TEST(CommandEventTypes, ASecondRegistrationKeepsTheFirstCreator)
{
    EventTypeRegistry registry;
    // Help is bound to the Walk class before the full registration runs, so the class that comes
    // back tells which of the two registrations won.
    RegisterEventType<Event_SlashCmd_Walk>("Event_SlashCmd_Help", registry);
    registerCommandEventTypes(registry);
    std::unique_ptr<DRX::SubjectEvent<void>> event(registry.Create("Event_SlashCmd_Help"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(std::type_index(typeid(*event)), std::type_index(typeid(Event_SlashCmd_Walk)));
}

TEST(CommandEventTypes, QueuedOwnedEventsArriveInOrderNextBroadcastAndAreFreed)
{
    struct Listener
    {
        std::vector<std::string> mHeard;
        DRX::EventSignal* mHub = nullptr;
        void onHelp(const Event_SlashCmd_Help*, void*)
        {
            mHeard.push_back("Help");
            // Queued during the broadcast: delivered by the next one.
            (new Event_SlashCmd_Walk)->emit(*mHub, true);
        }
        void onWalk(const Event_SlashCmd_Walk*, void*) { mHeard.push_back("Walk"); }
        void onEditorWalk(const Event_Editor_Walk*, void*) { mHeard.push_back("EditorWalk"); }
    };
    DRX::EventSignal hub;
    Listener listener;
    listener.mHub = &hub;
    hub.Connect(&listener, &Listener::onHelp);
    hub.Connect(&listener, &Listener::onWalk);
    hub.Connect(&listener, &Listener::onEditorWalk);

    (new Event_SlashCmd_Help)->emit(hub, true);
    (new Event_Editor_Walk)->emit(hub, true);
    (new Event_SlashCmd_SetNoXp)->emit(hub, true); // nobody listens: just freed
    EXPECT_TRUE(listener.mHeard.empty());
    // The count takes in the event without a listener: three events leave the queue, two are
    // heard.
    EXPECT_EQ(hub.BroadCastEvents(), 3);
    EXPECT_EQ(listener.mHeard, (std::vector<std::string>{"Help", "EditorWalk"}));
    EXPECT_EQ(hub.BroadCastEvents(), 1);
    EXPECT_EQ(listener.mHeard.back(), "Walk");
    EXPECT_EQ(hub.BroadCastEvents(), 0);

    // The listener is declared after the hub and is destroyed before it, so its connections are
    // taken out while it still exists.
    hub.Disconnect(&listener, &Listener::onHelp);
    hub.Disconnect(&listener, &Listener::onWalk);
    hub.Disconnect(&listener, &Listener::onEditorWalk);
}
