/*
 * Runs the collector's reference check on each tick, prints a finding to stderr when its text is
 * new, and totals the findings for the report.
 */
#include "tools/autoedit/ReferenceCheck.h"

#include "platform/engine/UnObject.h"

#include <cstdio>

namespace Autoedit
{
    bool FReferenceCheck::IsTickable() const
    {
        return !UObject::IsGarbageCollecting();
    }

    void FReferenceCheck::Tick(float)
    {
        ++mChecks;
        for (const FBadObjectReference& bad : UObject::VerifyReferences())
        {
            // Counted before the duplicate test: one fault lasting ten ticks adds ten here but
            // prints one line.
            ++mBad;
            const std::string line = bad.Describe();
            if (mPrinted.insert(line).second)
                std::fprintf(stderr, "arv-autoedit: the reference check found: %s\n", line.c_str());
        }
    }

    bool FReferenceCheck::Report() const
    {
        std::printf("arv-autoedit: the reference check ran %u times and found %u bad references\n", mChecks, mBad);
        std::fflush(stdout);
        return mBad == 0;
    }
}
