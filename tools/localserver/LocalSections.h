// Reading the rules of a world file's section: a refusal names the element
// where it went wrong, and a whole number must lie in its range.
#pragma once

#include "platform/server/DataSection.h"

#include <cstdint>
#include <string>

namespace LocalSections
{
    inline bool refuse(const DataSection& aSection, const std::string& aReason, std::string& aError)
    {
        aError = aSection.where() + ": " + aReason;
        return false;
    }

    // A whole number from aLow to aHigh in child aName.
    inline bool readNumber(const DataSection& aSection, const char* aName, std::int32_t aLow, std::int32_t aHigh,
                           std::int32_t& aOut, std::string& aError)
    {
        const DataSectionPtr child = aSection.openSection(aName);
        if (!child)
            return refuse(aSection, std::string("no ") + aName, aError);
        const std::int32_t value = child->asInt(aLow - 1);
        if (value < aLow || value > aHigh)
            return refuse(*child, "expected a whole number from " + std::to_string(aLow) + " to " +
                                      std::to_string(aHigh), aError);
        aOut = value;
        return true;
    }

    // Seconds from 0 to a day in child aName, aDefault when it is absent: a
    // longer cooldown or effect is a typing error.
    inline bool readSeconds(const DataSection& aSection, const char* aName, float aDefault, float& aOut,
                            std::string& aError)
    {
        const DataSectionPtr child = aSection.openSection(aName);
        aOut = child ? child->asFloat(-1.0f) : aDefault;
        if (!(aOut >= 0.0f && aOut <= 86400.0f))
            return refuse(child ? *child : aSection, "expected seconds from 0 to 86400", aError);
        return true;
    }
}
