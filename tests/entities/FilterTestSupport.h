// A filter that records what its actor asks of it.
#pragma once

#include "platform/engine/BWFilter.h"

#include <string>
#include <vector>

namespace EntityTest
{
    class UTestFilter : public UBWFilter
    {
        DECLARE_CLASS(UTestFilter, UBWFilter, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void Input(float aTime, std::int32_t, std::int32_t, const FVector& aPosition, const FVector& aVelocity,
                   const FRotator&, std::uint8_t) override
        {
            mCalls.push_back("input " + std::to_string(aTime));
            mLastPosition = aPosition;
            mLastVelocity = aVelocity;
        }
        void Output(float aTime) override { mCalls.push_back("output " + std::to_string(aTime)); }
        void Reset(float aTime) override { mCalls.push_back("reset " + std::to_string(aTime)); }

        std::vector<std::string> mCalls;
        FVector mLastPosition;
        FVector mLastVelocity;
    };
}
