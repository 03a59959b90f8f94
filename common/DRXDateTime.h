// A point in time in UTC: days since 1 January of year 0 (proleptic
// Gregorian calendar, year 0 a leap year) and milliseconds of that day.
// Also used for elapsed times (the difference of two values). A plain value:
// any thread may use its own copies.
#pragma once

#include <cstdint>
#include <string>

namespace DRX
{
    struct DateTimeParts
    {
        std::uint32_t year = 0;
        std::uint32_t month = 1;  // 1-12
        std::uint32_t day = 1;    // 1-31
        std::uint32_t hour = 0;   // 0-23
        std::uint32_t minute = 0; // 0-59
        std::uint32_t second = 0; // 0-59
        std::uint32_t millisecond = 0;
    };

    class DateTime
    {
    public:
        // 1 January 1970.
        static constexpr std::uint32_t unixEpochDay = 719528;
        static constexpr std::uint32_t millisecondsPerDay = 86400000;

        constexpr DateTime() = default;
        constexpr DateTime(std::uint32_t aDays, std::uint32_t aMs) : mDays(aDays), mMs(aMs) {}

        // Sets the value to the current UTC time, to the millisecond.
        void now();

        // Moves whole days out of the milliseconds; returns how many moved.
        std::uint32_t normalise();
        std::uint32_t timeOfDay() const { return mMs % millisecondsPerDay; }
        // Adds (or with a negative amount takes) whole seconds; normalised.
        void addSeconds(std::int64_t aSeconds);

        // The elapsed time from aEarlier to aLater as days and milliseconds,
        // borrowing a day when aLater's milliseconds are the smaller;
        // normalised. aLater must not be before aEarlier.
        friend DateTime operator-(const DateTime& aLater, const DateTime& aEarlier);
        DateTime& operator-=(const DateTime& aEarlier);

        // Seconds since 1970-01-01 UTC, whole seconds rounded down.
        std::int64_t toTimeT() const;

        // The calendar parts in UTC.
        DateTimeParts split() const;
        // The parts in the local zone's standard time (TZ), daylight saving
        // not applied.
        DateTimeParts splitLocal() const;
        std::uint32_t year() const { return split().year; }
        std::uint32_t month() const { return split().month; }
        std::uint32_t day() const { return split().day; }
        std::uint32_t hour() const { return split().hour; }
        std::uint32_t minute() const { return split().minute; }
        std::uint32_t second() const { return split().second; }
        std::uint32_t millisecond() const { return split().millisecond; }

        // The local zone's name: its daylight-saving name when it observes
        // daylight saving, else its standard name; at most 98 characters.
        static std::string timeZoneName();

        std::uint32_t days() const { return mDays; }
        std::uint32_t ms() const { return mMs; }

        friend bool operator==(const DateTime&, const DateTime&) = default;

    private:
        std::uint32_t mDays = 0;
        std::uint32_t mMs = 0;
    };
}
