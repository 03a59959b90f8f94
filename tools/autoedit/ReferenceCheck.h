// The session's reference check: the collector's check
// (UObject::VerifyReferences) once in every engine frame, from the first
// frame to the last, so any object reported to the collector that is gone,
// or would be freed while held, shows where it happens. Each bad reference
// is printed once (a fault that stays is found every frame); the report
// says how many checks ran and what they found. Main thread only.
#pragma once

#include "platform/engine/UnEngine.h"

#include <cstdint>
#include <set>
#include <string>

namespace Autoedit
{
    class FReferenceCheck final : public FTickableObject
    {
    public:
        void Tick(float aDeltaSeconds) override;
        bool IsTickable() const override;

        // Prints the count of checks and of bad references; true when none was found.
        bool Report() const;
        std::uint32_t BadReferences() const { return mBad; }

    private:
        std::set<std::string> mPrinted;
        std::uint32_t mChecks = 0;
        std::uint32_t mBad = 0;
    };
}
