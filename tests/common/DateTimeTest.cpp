/*
 * Checks DRX::DateTime, which holds a day number, with day 0 being 1 January of year 0, and the
 * milliseconds of that day. Splitting is compared with day numbers counted year by year in a
 * helper, so calendar errors do not cancel out. Further tests cover borrowing and carrying between
 * milliseconds and days, conversion to Unix seconds, the system clock, and local time under zones
 * that a scoped guard sets and restores.
 */
#include "common/DRXDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
    using DRX::DateTime;
    using DRX::DateTimeParts;

    void expectDate(const DateTimeParts& aParts, std::uint32_t aYear, std::uint32_t aMonth, std::uint32_t aDay)
    {
        EXPECT_EQ(aParts.year, aYear);
        EXPECT_EQ(aParts.month, aMonth);
        EXPECT_EQ(aParts.day, aDay);
    }

    // Day number of a date, counted the slow way, to check split against.
    std::uint32_t dayNumber(std::uint32_t aYear, std::uint32_t aMonth, std::uint32_t aDay)
    {
        auto isLeap = [](std::uint32_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); };
        // Days before each month begins; the second row is for leap years and differs from March
        // on.
        static const std::uint32_t before[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
        std::uint32_t days = 0;
        for (std::uint32_t y = 0; y < aYear; ++y)
            days += isLeap(y) ? 366 : 365;
        // One is taken off because the first of a month adds no days. For 29 February of year 0
        // this gives 0 + 31 + 29 - 1 = 59.
        return days + before[isLeap(aYear) ? 1 : 0][aMonth - 1] + aDay - 1;
    }

    // Sets TZ for one test and restores it.
    class ScopedTimeZone
    {
    public:
        explicit ScopedTimeZone(const char* aZone)
        {
            // The value is copied, because the pointer from getenv may not survive the setenv
            // below.
            if (const char* old = std::getenv("TZ"))
                mOld = old;
            setenv("TZ", aZone, 1);
            // Makes the C library take up the changed TZ.
            tzset();
        }
        ~ScopedTimeZone()
        {
            // An empty mOld means TZ was not set at all, so it is removed again; setting it to an
            // empty string would not be the same state.
            if (mOld)
                setenv("TZ", mOld->c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }

    private:
        std::optional<std::string> mOld;
    };
}

TEST(DateTime, SplitsTheEpochAndTheFirstDaysOfTheCalendar)
{
    const DateTime epoch(DateTime::unixEpochDay, 0);
    const DateTimeParts parts = epoch.split();
    expectDate(parts, 1970, 1, 1);
    EXPECT_EQ(parts.hour + parts.minute + parts.second + parts.millisecond, 0u);
    EXPECT_EQ(epoch.toTimeT(), 0);

    expectDate(DateTime(0, 0).split(), 0, 1, 1);
    expectDate(DateTime(59, 0).split(), 0, 2, 29); // year 0 is a leap year
    expectDate(DateTime(365, 0).split(), 0, 12, 31);
    // Year 0 has 366 days, numbers 0 to 365, so 366 opens year 1.
    expectDate(DateTime(366, 0).split(), 1, 1, 1);
}

TEST(DateTime, LastDayOfEveryMonthAndTheLeapRules)
{
    const std::uint32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 and 2100 are divisible by 100 but not leap, 2000 and 2400 are leap through the rule of
    // 400, 2024 is an ordinary leap year, and 1999 and 2023 are common years.
    for (const std::uint32_t year : {1900u, 1999u, 2000u, 2023u, 2024u, 2100u, 2400u})
        for (std::uint32_t month = 1; month <= 12; ++month)
        {
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            const std::uint32_t last = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
            SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
            const DateTime lastDay(dayNumber(year, month, last), 0);
            expectDate(lastDay.split(), year, month, last);
            // The day after a month's end must be the first of the next; for December, 12 % 12 + 1
            // gives January and the year goes up by one.
            expectDate(DateTime(lastDay.days() + 1, 0).split(), month == 12 ? year + 1 : year, month % 12 + 1, 1);
        }
    expectDate(DateTime(dayNumber(2000, 2, 28) + 1, 0).split(), 2000, 2, 29);
    expectDate(DateTime(dayNumber(1900, 2, 28) + 1, 0).split(), 1900, 3, 1);
    EXPECT_EQ(dayNumber(1970, 1, 1), DateTime::unixEpochDay);
}

TEST(DateTime, TimeOfDayPartsAndToTimeT)
{
    const DateTime value(DateTime::unixEpochDay + 1, 23 * 3600000 + 59 * 60000 + 58 * 1000 + 999);
    const DateTimeParts parts = value.split();
    EXPECT_EQ(parts.hour, 23u);
    EXPECT_EQ(parts.minute, 59u);
    EXPECT_EQ(parts.second, 58u);
    EXPECT_EQ(parts.millisecond, 999u);
    // One full day past the epoch plus 23:59:58, which is 86398 seconds; the 999 milliseconds are
    // dropped.
    EXPECT_EQ(value.toTimeT(), 86400 + 86398) << "whole seconds, rounded down";
    // Converted to a signed type before negation, as day 0 lies before the Unix epoch and the
    // result is negative.
    EXPECT_EQ(DateTime(0, 0).toTimeT(), -std::int64_t(DateTime::unixEpochDay) * 86400);
}

TEST(DateTime, DifferencesBorrowAcrossMidnight)
{
    const DateTime before(800000, 86399900);
    const DateTime after(800001, 100);
    // The day difference is 1 and the millisecond difference -99999800+13600000 is below zero, so
    // a day is borrowed: 100 + 86400000 - 86399900 = 200.
    const DateTime elapsed = after - before;
    EXPECT_EQ(elapsed.days(), 0u);
    EXPECT_EQ(elapsed.ms(), 200u);

    DateTime inPlace(800010, 5000);
    inPlace -= DateTime(800000, 6000);
    // 5000 - 6000 is -1000, so one of the ten days is borrowed, leaving 9 days and 86399000.
    EXPECT_EQ(inPlace, DateTime(9, 86399000));
}

TEST(DateTime, AddSecondsAndNormalise)
{
    DateTime value(1000, 86399000);
    value.addSeconds(1);
    EXPECT_EQ(value, DateTime(1001, 0));
    value.addSeconds(-1);
    EXPECT_EQ(value, DateTime(1000, 86399000)) << "a negative amount borrows a day";
    // Two days and three seconds back: day 1000 becomes 998 and 86399000 becomes 86396000.
    value.addSeconds(-2 * 86400 - 3);
    EXPECT_EQ(value, DateTime(998, 86396000));
    value.addSeconds(86400LL * 400);
    EXPECT_EQ(value, DateTime(1398, 86396000));

    // The constructor keeps the oversized milliseconds. timeOfDay gives only the remainder 7,
    // while normalise moves the three days over, 5 + 3 = 8, and returns how many it moved.
    DateTime overflowing(5, 3 * DateTime::millisecondsPerDay + 7);
    EXPECT_EQ(overflowing.timeOfDay(), 7u);
    EXPECT_EQ(overflowing.normalise(), 3u);
    EXPECT_EQ(overflowing, DateTime(8, 7));
}

TEST(DateTime, NowIsTheSystemClockInUtc)
{
    DateTime value;
    value.now();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock is read twice, so the readings may fall on either side of a second boundary.
    EXPECT_LE(std::llabs(value.toTimeT() - seconds), 1);
    EXPECT_LT(value.ms(), DateTime::millisecondsPerDay);
}

TEST(DateTime, SplitLocalUsesTheStandardOffsetOfTz)
{
    {
        // In TZ notation a positive offset lies west of Greenwich: 02:00 UTC less five hours is
        // 21:00 on the day before.
        ScopedTimeZone zone("EST5");
        const DateTime value(dayNumber(2023, 3, 2), 2 * 3600000);
        const DateTimeParts local = value.splitLocal();
        expectDate(local, 2023, 3, 1);
        EXPECT_EQ(local.hour, 21u);
        EXPECT_EQ(DateTime::timeZoneName(), "EST");
    }
    {
        // Standard time is one hour ahead of UTC, so 23:30 becomes 00:30 on the next day; with
        // daylight saving it would be 01:30.
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        const DateTime summer(dayNumber(2023, 7, 1), 23 * 3600000 + 30 * 60000);
        const DateTimeParts local = summer.splitLocal();
        expectDate(local, 2023, 7, 2);
        EXPECT_EQ(local.hour, 0u) << "standard time: daylight saving is not applied";
        EXPECT_EQ(local.minute, 30u);
        EXPECT_EQ(DateTime::timeZoneName(), "CEST") << "a zone with daylight saving gives that name";
    }
}
