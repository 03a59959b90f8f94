/*
 * Checks the registry that turns an event's name into a new event object. The tests fill a
 * registry of their own through the families' register functions or through Register and Insert,
 * then ask for events by name and compare the dynamic type, the reported type name and the initial
 * state. They also pin down which names must yield null and what happens when one name is
 * registered twice.
 */
#include "TestEventFamily.h"

#include "events/FrameworkEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace
{
    struct Created
    {
        const char* name;
        std::type_index type;
        const char* typeName;
    };

    // Create hands back a raw pointer that the caller must delete, so it is wrapped at once. A
    // null result simply becomes an empty pointer that the tests can compare with nullptr.
    std::unique_ptr<DRX::SubjectEvent<void>> create(const EventTypeRegistry& aRegistry, const std::string& aName)
    {
        return std::unique_ptr<DRX::SubjectEvent<void>>(aRegistry.Create(aName));
    }
}

TEST(EventTypeRegistry, EveryFamilyCreatesItsRegisteredTypesByName)
{
    EventTypeRegistry registry;
    RegisterPropertyEvents(registry);
    RegisterTestEvents(registry);

    // The last column is what getTypeName() reports, which is not always the class: the plain
    // events answer "GenericEvent", while the two Event_TestIn_ events answer their own names. The
    // type column therefore checks the real class separately through typeid.
    const Created rows[] = {
        {"Event_Property_SctTextLevel", typeid(Event_Property_SctTextLevel), "GenericEvent"},
        {"Event_Property_AppearanceLogging", typeid(Event_Property_AppearanceLogging), "GenericEvent"},
        {"Event_Property_ShowNames", typeid(Event_Property_ShowNames), "GenericEvent"},
        {"Event_Test_Started", typeid(Event_Test_Started), "GenericEvent"},
        {"Event_Test_Stopped", typeid(Event_Test_Stopped), "GenericEvent"},
        {"Event_TestIn_onPing", typeid(Event_TestIn_onPing), "Event_TestIn_onPing"},
        {"Event_TestIn_onPong", typeid(Event_TestIn_onPong), "Event_TestIn_onPong"},
    };
    for (const Created& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(registry.IsRegistered(row.name));
        auto first = create(registry, row.name);
        auto second = create(registry, row.name);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(std::type_index(typeid(*first)), row.type);
        EXPECT_STREQ(first->getTypeName(), row.typeName);
        EXPECT_EQ(first->mSubject, nullptr);
        EXPECT_NE(first->getMap(), second->getMap()) << "each event has a map of its own";
        // Written to the first event only, so finding it in the second would mean that both share
        // one property map.
        first->setProperty("name", std::string("x"));
        std::string value;
        EXPECT_FALSE(second->getProperty("name", value)) << "a new event is empty";
    }
}

TEST(EventTypeRegistry, OtherSpellingsAndUnregisteredTypesGiveNull)
{
    EventTypeRegistry registry;
    RegisterPropertyEvents(registry);
    RegisterTestEvents(registry);
    // Names must match exactly: a change of case or a blank or tab at either end already makes a
    // name unknown.
    const char* names[] = {
        "",
        "event_property_sctTextLevel",
        "EVENT_PROPERTY_SCTTEXTLEVEL",
        "Event_Property_SctTextLevel ",
        " Event_Test_Started",
        "Event_Test_Started\t",
        "Event_testin_onPing",
        "Event_Test_Internal", // constructed in code only
        "Event_World_Loaded",  // likewise
        "GenericEvent",
    };
    for (const char* name : names)
    {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        EXPECT_EQ(create(registry, name), nullptr);
        EXPECT_FALSE(registry.IsRegistered(name));
    }
    // An embedded zero is part of the name, not its end.
    EXPECT_EQ(create(registry, std::string("Event_Test_Started\0x", 20)), nullptr);
}

TEST(EventTypeRegistry, FirstRegistrationOfANameWins)
{
    EventTypeRegistry registry;
    EventTypeRegistry::Register<Event_Test_Started>("Event_Test_Started", registry);
    EventTypeRegistry::Register<Event_Test_Stopped>("Event_Test_Started", registry);
    // The name already belongs to Event_Test_Started, so Insert reports false and leaves the
    // stored creator alone, as the type check at the end shows.
    EXPECT_FALSE(registry.Insert("Event_Test_Started", &CreateEventOfType<Event_TestIn_onPing>));
    EXPECT_FALSE(registry.Insert("Event_Test_Null", nullptr)) << "a null creator is never stored";
    EXPECT_FALSE(registry.IsRegistered("Event_Test_Null"));

    auto event = create(registry, "Event_Test_Started");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(std::type_index(typeid(*event)), std::type_index(typeid(Event_Test_Started)));
}
