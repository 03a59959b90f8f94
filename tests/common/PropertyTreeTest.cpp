/*
 * Drives the property tree through its handles: a value goes in under a name together with its
 * type, and comes back by name, by layout position or through another handle on the same map. A
 * read reports success as a bool and writes its out variable in both cases, with the stored value,
 * the given default or an empty value. Handles share one map, so the tests often write through one
 * and read through another, and they ask the shared count table how many handles a map has. The
 * tests build their own trees and do not depend on running in a fixed order.
 */
#include "common/DRXPropertyTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    using DRX::TypedPropertyTree;
    using DRX::UntypedPropertyTree;

    // Looks up the address of the tree's map in the count table for that map type, so the result
    // is the number of handles now sharing the map, not the number of properties in it.
    std::int32_t mapCount(const UntypedPropertyTree& aTree)
    {
        return DRX::SharedCountTable<DRX::Detail::PropertyMap>::GetInstance().refCount(aTree.getMap());
    }

    TEST(PropertyTree, ReadsStoredValueOrDefault)
    {
        UntypedPropertyTree tree;
        tree.setProperty("Level", 7);
        tree.setProperty("Name", std::string("Ayla"));
        tree.setProperty("Title", L"Warden");
        tree.setProperty("Position", DRX::Vector3{1.0f, 2.0f, 3.0f});

        int level = 0;
        EXPECT_TRUE(tree.getProperty("Level", level, 99));
        EXPECT_EQ(level, 7) << "a present name ignores the default";
        // level still holds 7 from the read above, so the 99 checked next can only come from the
        // failed read writing its default.
        EXPECT_FALSE(tree.getProperty("Missing", level, 99));
        EXPECT_EQ(level, 99);

        std::string name;
        DRX::String libraryName;
        EXPECT_TRUE(tree.getProperty("Name", name));
        // The entry was stored once as std::string, and a read into the library's string type must
        // find the same text.
        EXPECT_TRUE(tree.getProperty("Name", libraryName));
        EXPECT_EQ(name, "Ayla");
        EXPECT_EQ(libraryName, "Ayla");

        std::wstring title;
        // The entry was set from a wide literal. Reading it as std::wstring shows that the
        // characters are stored as text and not as a bare pointer.
        EXPECT_TRUE(tree.getProperty("Title", title, L"none"));
        EXPECT_EQ(title, L"Warden");
        EXPECT_FALSE(tree.getProperty("Subtitle", title, L"none"));
        EXPECT_EQ(title, L"none");

        DRX::Vector3 position;
        EXPECT_TRUE(tree.getProperty("Position", position));
        EXPECT_EQ(position, (DRX::Vector3{1.0f, 2.0f, 3.0f}));
    }

    TEST(PropertyTree, TwoArgumentReadOfAbsentNameYieldsEmptyValues)
    {
        UntypedPropertyTree tree;
        // The out variables start with values that differ from the empty ones, so a failed read
        // that left them untouched would be caught: 5 must become 0, true must become false, and
        // "old" must become empty.
        std::int64_t number = 5;
        bool flag = true;
        std::string text = "old";
        DRX::Vector4 vector{1, 2, 3, 4};
        UntypedPropertyTree nested;
        nested.setProperty("Kept", 1);
        EXPECT_FALSE(tree.getProperty("a", number));
        EXPECT_FALSE(tree.getProperty("a", flag));
        EXPECT_FALSE(tree.getProperty("a", text));
        EXPECT_FALSE(tree.getProperty("a", vector));
        // A failed read of a tree must replace the out tree as well. If nested kept its old map,
        // the "Kept" set above would still be found by the last check.
        EXPECT_FALSE(tree.getProperty("a", nested));
        EXPECT_EQ(number, 0);
        EXPECT_FALSE(flag);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(vector, DRX::Vector4{});
        int kept = 0;
        EXPECT_FALSE(nested.getProperty("Kept", kept)) << "a fresh empty tree";
    }

    // Regression guard: a value stored under one type and read under another
    // must read as absent, never as the stored bytes reinterpreted.
    TEST(PropertyTree, ReadUnderAnotherTypeIsAbsent)
    {
        UntypedPropertyTree tree;
        // The type is spelled out because the test depends on it. The bytes of -1 read as unsigned
        // would give 4294967295, so getting the default 42 shows that the stored type was compared
        // first.
        tree.setProperty<std::int32_t>("Value", -1);
        std::uint32_t asUnsigned = 3;
        EXPECT_FALSE(tree.getProperty("Value", asUnsigned, 42u));
        EXPECT_EQ(asUnsigned, 42u);
        float asFloat = 1.0f;
        EXPECT_FALSE(tree.getProperty("Value", asFloat));
        EXPECT_EQ(asFloat, 0.0f);
        // Widening is refused too: -1 would fit a 64-bit integer, but only the exact stored type
        // matches.
        std::int64_t asWide = 1;
        EXPECT_FALSE(tree.getProperty("Value", asWide));
        std::string asText = "x";
        EXPECT_FALSE(tree.getProperty("Value", asText, "default"));
        EXPECT_EQ(asText, "default");

        // char and unsigned char have the same size but are distinct types in C++, so a check on
        // size alone would wrongly accept this read.
        tree.setProperty("Letter", 'a');
        unsigned char asByte = 9;
        EXPECT_FALSE(tree.getProperty("Letter", asByte));

        // The two tree types count as different value types when nested, even though a typed view
        // can share an untyped tree's map.
        TypedPropertyTree typed;
        tree.setProperty("Nested", typed);
        UntypedPropertyTree asUntyped;
        EXPECT_FALSE(tree.getProperty("Nested", asUntyped));
    }

    TEST(PropertyTree, SettingAnotherTypeReplacesTheValue)
    {
        UntypedPropertyTree tree;
        UntypedPropertyTree inner;
        inner.setProperty("Hp", 10);
        tree.setProperty("Slot", inner);
        // held gets its own handle on inner's map before the slot is overwritten. Replacing the
        // slot may give up only the handle kept in the slot, so "Hp" must stay readable through
        // held.
        UntypedPropertyTree held;
        ASSERT_TRUE(tree.getProperty("Slot", held));

        // The slot passes from tree to number to text. Each set must drop the previous value and
        // its type, which is why the number read further down has to fail.
        tree.setProperty<std::int32_t>("Slot", 3);
        tree.setProperty("Slot", std::string("text"));
        std::string text;
        EXPECT_TRUE(tree.getProperty("Slot", text));
        EXPECT_EQ(text, "text");
        std::int32_t number = 0;
        EXPECT_FALSE(tree.getProperty("Slot", number));

        int hp = 0;
        EXPECT_TRUE(held.getProperty("Hp", hp)) << "a holder of the old value keeps it";
        EXPECT_EQ(hp, 10);
    }

    // Small maps scan their names' tags, larger ones build an index on the
    // 17th name: every value stays readable across the switch, under either
    // kind of storage (plain values in the entries, strings in nodes).
    TEST(PropertyTree, ManyNamesAndTypeSwitchesAcrossTheIndexThreshold)
    {
        UntypedPropertyTree tree;
        // Reserves room for fewer names than the 40 added below, so the map also has to grow
        // beyond what was reserved.
        tree.reserveProperties(4);
        // The names share a long prefix and differ only in their last digits, so a lookup that
        // compared only the start of a name would return the wrong entry.
        const auto name = [](int aIndex) { return "Attribute" + std::to_string(aIndex); };
        for (int i = 0; i < 40; ++i)
        {
            // Multiples of three are stored as text and the rest as numbers, so both kinds of
            // storage are present before and after the index is built.
            if (i % 3 == 0)
                tree.setProperty(name(i), std::to_string(i));
            else
                tree.setProperty<std::int32_t>(name(i), i);
            // Reads back every name added so far after each insert. A value lost at the 17th name
            // is then reported at that insert, and not only at the end.
            for (int j = 0; j <= i; ++j)
            {
                std::string text;
                std::int32_t number = -1;
                if (j % 3 == 0)
                {
                    ASSERT_TRUE(tree.getProperty(name(j), text)) << "after " << i + 1 << " names";
                    EXPECT_EQ(text, std::to_string(j));
                    // The right name under the wrong type must still fail, so an index hit alone
                    // is not enough for a read to succeed.
                    EXPECT_FALSE(tree.getProperty(name(j), number));
                }
                else
                {
                    ASSERT_TRUE(tree.getProperty(name(j), number)) << "after " << i + 1 << " names";
                    EXPECT_EQ(number, j);
                    EXPECT_FALSE(tree.getProperty(name(j), text));
                }
            }
        }
        // Every name swaps its kind of storage, and a plain value its type.
        for (int i = 0; i < 40; ++i)
        {
            // Text entries become vectors and numbers become text. The index goes into the third
            // component, so entry 6 must read back as {1, 2, 6} and a vector that landed under
            // another name is noticed.
            if (i % 3 == 0)
                tree.setProperty(name(i), DRX::Vector3{1.0f, 2.0f, static_cast<float>(i)});
            else
                tree.setProperty(name(i), std::string("now text"));
        }
        for (int i = 0; i < 40; ++i)
        {
            DRX::Vector3 vector;
            std::string text;
            if (i % 3 == 0)
            {
                ASSERT_TRUE(tree.getProperty(name(i), vector));
                EXPECT_EQ(vector, (DRX::Vector3{1.0f, 2.0f, static_cast<float>(i)}));
                EXPECT_FALSE(tree.getProperty(name(i), text));
            }
            else
            {
                ASSERT_TRUE(tree.getProperty(name(i), text));
                EXPECT_EQ(text, "now text");
                std::int32_t number = 0;
                EXPECT_FALSE(tree.getProperty(name(i), number));
            }
        }
        // The loop stops at 39, so this name was never set, although "Attribute4" is stored and is
        // a prefix of it. The start value 7 shows that the failed read writes 0.
        std::int32_t absent = 7;
        EXPECT_FALSE(tree.getProperty("Attribute40", absent));
        EXPECT_EQ(absent, 0);
    }

    TEST(PropertyTree, NamesAreExactAndCaseSensitive)
    {
        UntypedPropertyTree tree;
        tree.setProperty("name", 1);
        tree.setProperty("Name", 2);
        tree.setProperty("", 3);
        // This name is a prefix of "name", so the two must differ by length and get separate
        // entries.
        tree.setProperty("nam", 4);
        int value = 0;
        // The first element is written as std::pair because the element type of the list is
        // deduced from it. The bare braces that follow are then converted to that type.
        for (auto [name, expected] : {std::pair{"name", 1}, {"Name", 2}, {"", 3}, {"nam", 4}})
        {
            SCOPED_TRACE(name);
            EXPECT_TRUE(tree.getProperty(name, value));
            EXPECT_EQ(value, expected);
        }
        // The first name differs from a stored one only in case, the second only by one extra
        // letter. Neither may match.
        EXPECT_FALSE(tree.getProperty("NAME", value));
        EXPECT_FALSE(tree.getProperty("names", value));
    }

    TEST(PropertyTree, CopiesShareOneMapFreedWithTheLast)
    {
        // Declared outside the block so that the table can be asked about the address after the
        // handles are gone. By then it serves only as a lookup key and must not be dereferenced.
        const DRX::Detail::PropertyMap* map = nullptr;
        auto& table = DRX::SharedCountTable<DRX::Detail::PropertyMap>::GetInstance();
        {
            UntypedPropertyTree first;
            map = first.getMap();
            UntypedPropertyTree second(first);
            UntypedPropertyTree third;
            // third starts with a map of its own, gives it up here and joins the shared one. The
            // self-assignment that follows must neither release the map nor count it twice, so the
            // total stays at three handles.
            third = second;
            third = third;
            EXPECT_EQ(mapCount(first), 3);

            // One set goes through first and one through third, and each is read through the other
            // handle. This fails if any of the copies had split off a map of its own.
            first.setProperty("A", 1);
            third.setProperty("B", 2);
            int value = 0;
            EXPECT_TRUE(third.getProperty("A", value));
            EXPECT_TRUE(first.getProperty("B", value));
            EXPECT_EQ(value, 2);
        }
        EXPECT_EQ(table.refCount(map), 0) << "freed with the last handle";
    }

    TEST(PropertyTree, TypedViewSharesTheEvent)
    {
        UntypedPropertyTree event;
        event.setProperty<std::int32_t>("SourceID", 12);
        // The view is made from the event's map, so a property set before the view existed is
        // already readable through it.
        TypedPropertyTree view = DRX::makeTypedPropertyTree(event);
        std::int32_t source = 0;
        EXPECT_TRUE(view.getProperty("SourceID", source));
        EXPECT_EQ(source, 12);
        // The opposite direction: a value set through the view as the library's wide string is
        // read from the event as std::wstring.
        view.setProperty("Speaker", DRX::WString(L"Orin"));
        std::wstring speaker;
        EXPECT_TRUE(event.getProperty("Speaker", speaker));
        EXPECT_EQ(speaker, L"Orin");
        EXPECT_EQ(view.getMap(), event.getMap());
    }

    TEST(PropertyTree, NestedTreesAreSharedNotCopied)
    {
        UntypedPropertyTree outer;
        UntypedPropertyTree inner;
        outer.setProperty("Inner", inner);
        // Set after inner was stored in outer. It can be found through outer only if the entry
        // holds a handle on inner's map and not a snapshot of it.
        inner.setProperty("Later", 5);

        UntypedPropertyTree readBack;
        // Noted before the read, because a successful read makes readBack give up this map and
        // point to inner's map instead.
        const auto* discarded = readBack.getMap();
        auto& table = DRX::SharedCountTable<DRX::Detail::PropertyMap>::GetInstance();
        ASSERT_TRUE(outer.getProperty("Inner", readBack));
        EXPECT_EQ(table.refCount(discarded), 0) << "the out tree's own map was released";
        int later = 0;
        EXPECT_TRUE(readBack.getProperty("Later", later));
        EXPECT_EQ(later, 5);

        readBack.setProperty("ThroughReadBack", 6);
        EXPECT_TRUE(inner.getProperty("ThroughReadBack", later));
        // The three handles are inner, readBack and the one held by the "Inner" entry of outer.
        EXPECT_EQ(mapCount(inner), 3);
    }

    TEST(PropertyTree, TextPointersAndCommandsStoredBare)
    {
        UntypedPropertyTree tree;
        // The cast selects the text overload for a null pointer. The name then counts as present
        // with empty text, so the read returns true, unlike the read of an absent name.
        tree.setProperty("Null", static_cast<const char*>(nullptr));
        std::string text = "x";
        EXPECT_TRUE(tree.getProperty("Null", text));
        EXPECT_TRUE(text.empty());

        int anchor = 0;
        // Only the address matters here, so a local int stands in for the command. The pointer is
        // stored and compared but never followed, and the tree must hand back the same address.
        const auto* command = reinterpret_cast<const DRX::TextCmd*>(&anchor);
        tree.setProperty("Command", command);
        const DRX::TextCmd* readCommand = nullptr;
        EXPECT_TRUE(tree.getProperty("Command", readCommand));
        EXPECT_EQ(readCommand, command);
    }

    TEST(PropertyTree, LaidOutTreeHoldsTheNamesAndTakesValuesByPosition)
    {
        // Past the scanned size too: the prototype's index is copied, not rebuilt.
        for (const int count : {3, 20})
        {
            // The vector's order gives the positions: "arg0" is position 0 and "arg1" is position
            // 1.
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back("arg" + std::to_string(i));
            const DRX::PropertyLayout layout(names);
            ASSERT_EQ(layout.size(), names.size());

            UntypedPropertyTree event;
            event.setProperty("Stale", 1);
            // Shares the event's map from before the layout. The values set by position are read
            // through this handle further down, so layOut has to refill the shared map in place
            // and must not give event a new one.
            const UntypedPropertyTree other = event;
            auto slots = event.layOut<DRX::PropertyTypeList>(layout);
            std::int32_t value = -1;
            EXPECT_FALSE(event.getProperty("Stale", value)) << "laying out replaces what the tree held";
            EXPECT_FALSE(event.getProperty("arg0", value)) << "a laid-out name without a value reads as absent";

            // Position i receives i * 10, so "arg2" must read as 20.
            for (int i = 0; i < count; ++i)
                slots.setProperty(static_cast<std::size_t>(i), std::int32_t{i * 10});
            // Position 1 already holds the number 10 from the loop, so this set by position also
            // has to replace the type. The check loop skips that position and the text is read
            // separately.
            slots.setProperty(1, DRX::String("text"));
            for (int i = 0; i < count; ++i)
            {
                if (i == 1)
                    continue;
                EXPECT_TRUE(other.getProperty(names[static_cast<std::size_t>(i)], value)) << count << " " << i;
                EXPECT_EQ(value, i * 10);
            }
            std::string text;
            EXPECT_TRUE(other.getProperty("arg1", text));
            EXPECT_EQ(text, "text");

            // The size is one past the last position, 3 when there are three names. A set there
            // throws and does not add an entry.
            EXPECT_THROW(slots.setProperty(names.size(), std::int32_t{1}), std::out_of_range);

            // Named sets after the layout find its names and add new ones.
            event.setProperty("arg0", 5.0f);
            // This name is not in the layout, so it has to be added. The "arg0" set above it finds
            // the laid-out entry and turns its number 0 into the float 5.
            event.setProperty("extra", std::int32_t{7});
            float number = 0;
            EXPECT_TRUE(event.getProperty("arg0", number));
            EXPECT_EQ(number, 5.0f);
            EXPECT_TRUE(event.getProperty("extra", value));
            EXPECT_EQ(value, 7);

            // A second tree from the same layout shares nothing with the first.
            UntypedPropertyTree second;
            // Only the names are wanted here, so the returned slots are not kept. "arg2" holds 20
            // in the first tree, and the read below would find it if the trees shared entries.
            second.layOut(layout);
            EXPECT_FALSE(second.getProperty("arg2", value));
        }
    }

    TEST(PropertyTree, ReadAtAPositionFindsTheNameWhereverItSits)
    {
        // The layout fixes x at 0, y at 1 and yaw at 2. The named set of "late" afterwards lands
        // at 3.
        const DRX::PropertyLayout layout(std::vector<std::string>{"x", "y", "yaw"});
        UntypedPropertyTree event;
        auto slots = event.layOut<DRX::PropertyTypeList>(layout);
        slots.setProperty(0, 1.0f);
        slots.setProperty(1, 2.0f);
        slots.setProperty(2, std::int32_t{3});
        event.setProperty("late", 4.0f);

        // In these rows the position is only a hint and the name decides. For {0, "y"} the entry
        // at 0 is x, so the read falls back to finding y by name and returns 2. A row that is not
        // found expects 0, the empty float.
        struct Case
        {
            std::size_t mPosition;
            const char* mName;
            bool mFound;
            float mValue;
        };
        for (const Case& c : std::vector<Case>{{0, "x", true, 1.0f},
                                                {1, "y", true, 2.0f},
                                                {0, "y", true, 2.0f},      // another name at the position
                                                {3, "late", true, 4.0f},   // set after the layout
                                                {99, "x", true, 1.0f},     // past the last entry
                                                {2, "yaw", false, 0.0f},   // stored under another type
                                                {1, "ya", false, 0.0f},    // a prefix of a name there
                                                {0, "absent", false, 0.0f}})
        {
            // No row expects -1, so a read that leaves the variable untouched fails the value
            // check.
            float value = -1.0f;
            EXPECT_EQ(event.getPropertyAt(c.mPosition, c.mName, value), c.mFound) << c.mPosition << " " << c.mName;
            EXPECT_EQ(value, c.mValue) << c.mPosition << " " << c.mName;
        }
    }

    TEST(PropertyTree, LayoutRefusesARepeatedName)
    {
        // With "a" at both 0 and 2, a name would no longer stand for a single position, so the
        // constructor throws and no layout comes into being.
        EXPECT_THROW(DRX::PropertyLayout(std::vector<std::string>{"a", "b", "a"}), std::invalid_argument);
    }
}
