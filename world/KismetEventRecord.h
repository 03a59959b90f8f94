// A server-started level-script play (the onSequence call), waiting for its
// cooked event sequence. Missing properties read as 0 or empty.
#pragma once

#include "world/ActionSequenceRef.h"

#include <cstdint>

class Event_NetIn_onSequence;

struct KismetEventRecord
{
    KismetEventRecord() = default;
    explicit KismetEventRecord(const Event_NetIn_onSequence& aEvent);

    std::int32_t mSetSequenceId = 0;
    std::int32_t mImpactTime = 0;
    std::int8_t mPrimaryTarget = 0;
    std::int32_t mSourceId = 0;
    std::int32_t mTargetId = 0;
    // Whole seconds since 1970 (system clock) when the record was built.
    std::int64_t mReceiptTime = 0;
    std::int32_t mViewType = 0;
    std::int32_t mInstanceId = 0;
    SequenceNameValues mNameValues;

    // Whole seconds since 1970 by the system clock; tests set an older clock.
    static std::int64_t (*Clock)();
};
