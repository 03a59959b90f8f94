/*
 * Converts between a count of days and milliseconds and calendar fields, Unix seconds and local
 * time, carrying or borrowing whole days between the two counters. Differences and shifts are
 * computed in signed 64-bit numbers, because they can drop below zero before a day is borrowed,
 * and are narrowed to the unsigned members last. Both calendar conversions end in splitDays, which
 * expects milliseconds within one day.
 */
#include "common/DRXDateTime.h"

#include <chrono>
#include <ctime>

namespace DRX
{
    namespace
    {
        constexpr std::int64_t msPerDay = DateTime::millisecondsPerDay;

        // The days of a 400-year cycle; cycles start with a leap year (0, 400...).
        constexpr std::int64_t daysPer400Years = 146097;

        // Calendar date of a day number (days since 0000-01-01), by 400-year
        // cycles that start on 1 March so that the leap day ends each year.
        void civilFromDays(std::int64_t aDays, DateTimeParts& aParts)
        {
            const std::int64_t shifted = aDays - 60; // 1 March of year 0 is day 60
            // Division truncates towards zero, so negative values are moved down first to get the
            // floor: day 0 gives shifted -60, era -1 and dayOfEra 146037.
            const std::int64_t era = (shifted >= 0 ? shifted : shifted - daysPer400Years + 1) / daysPer400Years;
            const std::int64_t dayOfEra = shifted - era * daysPer400Years;
            // Leap days are taken out before dividing by 365, so the last day of a leap year stays
            // in its own year. Day 719528 gives dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
            // monthFromMarch 10, which is 1 January 1970.
            const std::int64_t yearOfEra =
                (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (daysPer400Years - 1)) / 365;
            const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
            const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
            aParts.day = static_cast<std::uint32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
            aParts.month = static_cast<std::uint32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
            // January and February belong to the March-based year that began before them, hence
            // the added 1.
            aParts.year = static_cast<std::uint32_t>(yearOfEra + era * 400 + (aParts.month <= 2 ? 1 : 0));
        }

        DateTimeParts splitDays(std::int64_t aDays, std::int64_t aMs)
        {
            DateTimeParts parts;
            civilFromDays(aDays, parts);
            parts.hour = static_cast<std::uint32_t>(aMs / 3600000 % 24);
            parts.minute = static_cast<std::uint32_t>(aMs / 60000 % 60);
            parts.second = static_cast<std::uint32_t>(aMs / 1000 % 60);
            parts.millisecond = static_cast<std::uint32_t>(aMs % 1000);
            return parts;
        }
    }

    void DateTime::now()
    {
        using namespace std::chrono;
        const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const std::int64_t seconds = sinceEpoch / 1000;
        mDays = static_cast<std::uint32_t>(unixEpochDay + seconds / 86400);
        mMs = static_cast<std::uint32_t>(seconds % 86400 * 1000 + sinceEpoch % 1000);
        normalise();
    }

    std::uint32_t DateTime::normalise()
    {
        const std::uint32_t moved = mMs / millisecondsPerDay;
        mDays += moved;
        mMs %= millisecondsPerDay;
        return moved;
    }

    void DateTime::addSeconds(std::int64_t aSeconds)
    {
        // The remainder is above -86400 seconds, so one borrowed day is enough below: -1 second at
        // midnight becomes 86399000 ms of the day before.
        std::int64_t ms = std::int64_t(mMs) + aSeconds % 86400 * 1000;
        std::int64_t days = std::int64_t(mDays) + aSeconds / 86400;
        if (ms < 0)
        {
            ms += msPerDay;
            --days;
        }
        mDays = static_cast<std::uint32_t>(days + ms / msPerDay);
        mMs = static_cast<std::uint32_t>(ms % msPerDay);
    }

    DateTime operator-(const DateTime& aLater, const DateTime& aEarlier)
    {
        DateTime result = aLater;
        result -= aEarlier;
        return result;
    }

    DateTime& DateTime::operator-=(const DateTime& aEarlier)
    {
        std::int64_t ms = std::int64_t(mMs) - std::int64_t(aEarlier.mMs);
        std::int64_t days = std::int64_t(mDays) - std::int64_t(aEarlier.mDays);
        // An mMs that was not normalised can exceed a day, so several borrows may be needed. 10
        // days 1000 ms less 9 days 2000 ms gives 0 days 86399000 ms.
        while (ms < 0)
        {
            ms += msPerDay;
            --days;
        }
        mDays = static_cast<std::uint32_t>(days + ms / msPerDay);
        mMs = static_cast<std::uint32_t>(ms % msPerDay);
        return *this;
    }

    std::int64_t DateTime::toTimeT() const
    {
        return (std::int64_t(mDays) - unixEpochDay) * 86400 + mMs / 1000;
    }

    DateTimeParts DateTime::split() const
    {
        return splitDays(std::int64_t(mDays) + mMs / millisecondsPerDay, mMs % millisecondsPerDay);
    }

    DateTimeParts DateTime::splitLocal() const
    {
        tzset();
        // timezone, set by tzset, counts seconds west of UTC, so it is subtracted. With 18000,
        // 02:00 becomes -10800000 ms, which the borrow below turns into 21:00 of the previous day.
        std::int64_t ms = std::int64_t(mMs) - std::int64_t(timezone) * 1000;
        std::int64_t days = std::int64_t(mDays) + ms / msPerDay;
        ms %= msPerDay;
        if (ms < 0)
        {
            ms += msPerDay;
            --days;
        }
        return splitDays(days, ms);
    }

    std::string DateTime::timeZoneName()
    {
        tzset();
        std::string name = tzname[daylight != 0 ? 1 : 0];
        if (name.size() > 98)
            name.resize(98);
        return name;
    }
}
