// The collector's reference check as a test's expectation:
// EXPECT_EQ(BadReferences(), "") lists every reference the check finds
// wrong, a line each. UTestReferenceReporter stands for a holder outside the
// object graph: rooted, it reports what mReport appends.
#pragma once

#include "platform/engine/UnObject.h"

#include <functional>
#include <string>
#include <vector>

inline std::string BadReferences()
{
    std::string lines;
    for (const FBadObjectReference& bad : UObject::VerifyReferences())
        lines += bad.Describe() + "\n";
    return lines;
}

class UTestReferenceReporter : public UObject
{
    DECLARE_CLASS(UTestReferenceReporter, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override
    {
        Super::AddReferencedObjects(aObjects);
        if (mReport)
            mReport(aObjects);
    }

    std::function<void(std::vector<UObject*>&)> mReport;

    // A rooted reporter of aReport; the caller unroots it.
    static UTestReferenceReporter* Make(std::function<void(std::vector<UObject*>&)> aReport)
    {
        auto* reporter = ConstructObject<UTestReferenceReporter>();
        reporter->mReport = std::move(aReport);
        reporter->AddToRoot();
        return reporter;
    }
};
