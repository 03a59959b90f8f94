#include "events/EventSubjectLists.h"
#include "events/GameEntitySubject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <algorithm>
#include <random>
#include <vector>

namespace
{
    using Lists = DRX::SubjectLists<std::vector<int>>;

    // Every subject of aExpected has its list, where it was, holding its
    // values; a few that were never added have none.
    void ExpectSame(const Lists& aLists, const std::map<const void*, std::pair<std::vector<int>*, int>>& aExpected)
    {
        for (const auto& [subject, list] : aExpected)
        {
            ASSERT_EQ(aLists.find(subject), list.first) << "the list stays where it was";
            EXPECT_EQ(*list.first, std::vector<int>{list.second});
        }
        for (std::int32_t id = 900000; id < 900010; ++id)
            EXPECT_EQ(aLists.find(GameEntitySubject::FromEntityId(id)), nullptr);
        EXPECT_EQ(aLists.empty(), aExpected.empty());
    }
}

TEST(SubjectLists, ListsStayFoundAndInPlaceAsSubjectsComeAndGo)
{
    // Entity subjects (small numbers) and object addresses, whose low bits
    // repeat: both crowd the same slots unless the hash spreads them.
    std::vector<int> objects(300);
    std::vector<const void*> subjects;
    for (std::int32_t id = 1; id <= 300; ++id)
        subjects.push_back(GameEntitySubject::FromEntityId(id * 64));
    for (int& object : objects)
        subjects.push_back(&object);

    std::mt19937 random(7);
    Lists lists;
    std::map<const void*, std::pair<std::vector<int>*, int>> expected;
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        std::shuffle(subjects.begin(), subjects.end(), random);
        for (std::size_t i = 0; i < subjects.size(); ++i)
        {
            if (expected.count(subjects[i]) != 0)
                continue;
            std::vector<int>& list = lists.obtain(subjects[i]);
            EXPECT_TRUE(list.empty());
            list.push_back(static_cast<int>(i));
            expected[subjects[i]] = {&list, static_cast<int>(i)};
            EXPECT_EQ(&lists.obtain(subjects[i]), &list) << "obtained again: the same list";
        }
        ExpectSame(lists, expected);
        // Most go again, in another order: the followers of each erased
        // slot must still be found.
        std::shuffle(subjects.begin(), subjects.end(), random);
        for (std::size_t i = 0; i < subjects.size() * 3 / 4; ++i)
        {
            lists.erase(subjects[i]);
            expected.erase(subjects[i]);
        }
        lists.erase(GameEntitySubject::FromEntityId(900000));
        ExpectSame(lists, expected);
    }

    int visited = 0;
    lists.forEach([&](std::vector<int>&) { ++visited; });
    EXPECT_EQ(visited, static_cast<int>(expected.size()));
    for (const auto& [subject, list] : expected)
        lists.erase(subject);
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(lists.find(subjects.front()), nullptr);
}
