#include "common/DRXDurationStats.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DurationStats, KeepsMinimumMaximumTotalAndCount)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> samples;
        DRX::DurationStats expected;
    };
    const Case cases[] = {
        {"5, 3, 9", {5, 3, 9}, {3, 9, 17, 3}},
        {"equal to the minimum", {4, 8, 4}, {4, 8, 16, 3}},
        {"first sample 0", {0}, {0, 0, 0, 1}},
        {"below the minimum leaves the maximum", {10, 2}, {2, 10, 12, 2}},
        {"past 32 bits", std::vector<std::uint32_t>(50, 86399999), {86399999, 86399999, 50ull * 86399999, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DRX::DurationStats stats;
        for (const std::uint32_t sample : c.samples)
            stats.addSample(sample);
        EXPECT_EQ(stats.minimum, c.expected.minimum);
        EXPECT_EQ(stats.maximum, c.expected.maximum);
        EXPECT_EQ(stats.total, c.expected.total);
        EXPECT_EQ(stats.count, c.expected.count);
    }
}

TEST(DurationStats, TablesRegisterFindAndCreateRecords)
{
    int object = 0;
    int other = 0;
    const std::size_t before = DRX::ObjectStartTimes().size();
    EXPECT_EQ(DRX::findObjectStartTime(&object), DRX::ObjectStartTimes().end());
    EXPECT_EQ(DRX::ObjectStartTimes().size(), before) << "finding inserts nothing";

    DRX::DateTime now;
    now.now();
    DRX::DateTime& registered = DRX::getObjectStartTime(&object);
    EXPECT_LE((registered - now).days(), 0u);
    EXPECT_EQ(DRX::ObjectStartTimes().size(), before + 1);
    registered = DRX::DateTime(5, 5);
    EXPECT_EQ(DRX::getObjectStartTime(&object), DRX::DateTime(5, 5)) << "a second call keeps the stored time";
    const auto found = DRX::findObjectStartTime(&object);
    ASSERT_NE(found, DRX::ObjectStartTimes().end());
    EXPECT_EQ(found->second, DRX::DateTime(5, 5));
    EXPECT_EQ(DRX::findObjectStartTime(&other), DRX::ObjectStartTimes().end());
    DRX::ObjectStartTimes().erase(found);
    EXPECT_EQ(DRX::ObjectStartTimes().size(), before);

    const DRX::DurationStats& fresh = DRX::getClassLifetimeStats(&other);
    EXPECT_EQ(fresh.minimum, 0u);
    EXPECT_EQ(fresh.maximum, 0u);
    EXPECT_EQ(fresh.total, 0u);
    EXPECT_EQ(fresh.count, 0);
    DRX::getClassLifetimeStats(&other).addSample(12);
    EXPECT_EQ(DRX::getClassLifetimeStats(&other).count, 1) << "the same record is returned";
}
