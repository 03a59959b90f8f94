// The sample entity definitions against the recorded event vocabulary: every
// bound method's arguments and the properties of its event must be the same
// names, or the sender writes defaults and the receiver fills nothing.
#include "RpcTestSupport.h"

#include "net/EntityDescription.h"
#include "net/EntityMethods.h"
#include "net/MethodDescription.h"
#include "net/events/NetEventVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
    // The strings are literals produced by the macros below, so the plain pointers stay valid.
    // mBase has a meaning only for outgoing rows, and incoming ones leave it false.
    struct BindingRow
    {
        const char* mEntity;
        const char* mMethod;
        const char* mEvent;
        bool mIncoming;
        bool mBase;
    };

    const std::vector<BindingRow>& BindingRows()
    {
        // The binding table is included inside the initialiser, where each of its entries expands
        // to one row. #Event turns the class name into the text that FindNetEvent() looks up, and
        // any Kind other than Base counts as a cell call.
        static const std::vector<BindingRow> rows = {
#define RPC_INCOMING(Entity, Method, Event) {Entity, Method, #Event, true, false},
#define RPC_OUTGOING(Event, Entity, Method, Kind) {Entity, Method, #Event, false, std::string_view(#Kind) == "Base"},
#include "net/rpc/RpcBindings.def"
        };
        return rows;
    }

    // The method in the entity type or its parents, or null.
    const MethodDescription* FindMethod(const EntityDescriptionMap& aMap, const BindingRow& aRow)
    {
        std::string typeName = aRow.mEntity;
        // The walk ends at a type without a parent. The limit of 16 types also ends it if the
        // parent names should form a loop.
        for (int depth = 0; depth < 16 && !typeName.empty(); ++depth)
        {
            std::uint16_t index = 0;
            // A parent that is named but not defined ends the search too, and the test then
            // reports the method as not declared.
            if (!aMap.findTypeIndex(typeName, index))
                return nullptr;
            const EntityDescription* description = aMap.description(index);
            const EntityMethods& methods = aRow.mIncoming ? description->clientMethods()
                                           : aRow.mBase   ? description->baseMethods()
                                                          : description->cellMethods();
            // The type itself is searched before its parents, so the nearest declaration wins.
            if (const MethodDescription* method = methods.find(aRow.mMethod))
                return method;
            typeName = description->parentName();
        }
        return nullptr;
    }
}

TEST(VocabularyAgainstDefinitions, EveryBoundMethodMatchesItsEventsProperties)
{
    RpcTest::FakeEntityManager manager;
    std::string error;
    ASSERT_TRUE(manager.load(RpcTest::SampleRoot, error)) << error;
    const EntityDescriptionMap& map = manager.entityDescriptions();

    // Mismatches are collected and reported together at the end, so one run shows them all.
    std::vector<std::string> mismatches;
    for (const BindingRow& row : BindingRows())
    {
        const std::string where = std::string(row.mEntity) + "." + row.mMethod + " (" + row.mEvent + ")";
        const MethodDescription* method = FindMethod(map, row);
        if (method == nullptr)
        {
            mismatches.push_back(where + ": method not declared");
            continue;
        }
        const NetEventInfo* event = FindNetEvent(row.mEvent);
        // An event missing from the vocabulary ends the test here, before the mismatches collected
        // so far are printed.
        ASSERT_NE(event, nullptr) << row.mEvent;
        // Only events with Listed coverage are compared; the rest are skipped once their method
        // has been found.
        if (event->mCoverage != NetArgCoverage::Listed)
            continue;

        // Sets compare names only, so neither order nor repetition matters.
        const std::set<std::string> arguments(method->argumentNames().begin(), method->argumentNames().end());
        std::set<std::string> properties;
        for (const NetArgument& argument : event->mArguments)
        {
            // A property with a parent is nested inside another one, and only the top level
            // corresponds to the arguments of the method.
            if (argument.mParent.empty())
                properties.emplace(argument.mName);
        }
        // Both directions are needed. With arguments {a, b} and properties {a, c} this loop
        // reports b, and the next one reports c.
        for (const std::string& argument : arguments)
        {
            if (!properties.contains(argument))
                mismatches.push_back(where + ": argument \"" + argument + "\" is no property of the event");
        }
        for (const std::string& property : properties)
        {
            if (!arguments.contains(property))
                mismatches.push_back(where + ": property \"" + property + "\" is no argument of the method");
        }
    }

    std::string report;
    for (const std::string& line : mismatches)
        report += line + "\n";
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches:\n" << report;
}
