#include "common/DRXPropertyTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace
{
    using DRX::TypedPropertyList;
    using DRX::TypedPropertyTree;
    using DRX::UntypedPropertyList;
    using DRX::UntypedPropertyTree;

    TEST(PropertyList, KeepsOrderAndMixedTypes)
    {
        TypedPropertyList list;
        EXPECT_EQ(list.begin(), list.end());

        TypedPropertyTree record;
        record.setProperty<std::int32_t>("Id", 4);
        list.addProperty<std::uint16_t>(1);
        list.addProperty(std::string("two"));
        list.addProperty(record);
        ASSERT_EQ(std::distance(list.begin(), list.end()), 3);

        auto element = list.begin();
        std::uint16_t first = 0;
        EXPECT_TRUE(element->getProperty(first));
        EXPECT_EQ(first, 1);
        std::int16_t wrongType = 7;
        EXPECT_FALSE(element->getProperty(wrongType, std::int16_t{-1})) << "read as absent";
        EXPECT_EQ(wrongType, -1);

        std::string second;
        EXPECT_TRUE((++element)->getProperty(second));
        EXPECT_EQ(second, "two");

        TypedPropertyTree third;
        EXPECT_TRUE((++element)->getProperty(third));
        EXPECT_EQ(third.getMap(), record.getMap());
    }

    TEST(PropertyList, CopiesShareOneItemList)
    {
        UntypedPropertyList original;
        UntypedPropertyList copy(original);
        original.addProperty(1);
        original.addProperty(true);
        EXPECT_EQ(std::distance(copy.begin(), copy.end()), 2);
        UntypedPropertyList assigned;
        assigned = copy;
        assigned = assigned;
        EXPECT_EQ(assigned.getItems(), original.getItems());
    }

    TEST(PropertyList, StoredInTreeAndReadBackShared)
    {
        UntypedPropertyTree event;
        UntypedPropertyList results;
        results.addProperty(UntypedPropertyTree());
        event.setProperty("ClientEffectResultList", results);

        UntypedPropertyList readBack;
        ASSERT_TRUE(event.getProperty("ClientEffectResultList", readBack));
        EXPECT_EQ(readBack.getItems(), results.getItems());

        UntypedPropertyList absent;
        const auto* storedItems = results.getItems();
        EXPECT_FALSE(event.getProperty("Missing", absent));
        EXPECT_EQ(absent.begin(), absent.end());
        EXPECT_NE(absent.getItems(), storedItems) << "a new list, shared with nothing";
    }

    TEST(PropertyList, ElementsHeldElsewhereOutliveTheList)
    {
        TypedPropertyTree element;
        element.setProperty<std::int32_t>("Hp", 3);
        auto& maps = DRX::SharedCountTable<DRX::Detail::PropertyMap>::GetInstance();
        auto& lists = DRX::SharedCountTable<DRX::Detail::PropertyItemList>::GetInstance();
        const DRX::Detail::PropertyItemList* items = nullptr;
        {
            TypedPropertyList list;
            items = list.getItems();
            list.addProperty(element);
            EXPECT_EQ(maps.refCount(element.getMap()), 2);
        }
        EXPECT_EQ(lists.refCount(items), 0) << "the item list is freed";
        EXPECT_EQ(maps.refCount(element.getMap()), 1);
        std::int32_t hp = 0;
        EXPECT_TRUE(element.getProperty("Hp", hp));
        EXPECT_EQ(hp, 3);
    }
}
