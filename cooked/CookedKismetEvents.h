// The level-script event elements: one event sequence naming a Kismet script
// and its parameters (category 1), and an event set of such sequences that an
// entity or a dialog names by its id (category 6). The sequences of a set
// belong to the set alone; they are not entered into category 1.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CookedData
{
    class CookedData__KismetEventSequenceType;
}

class CookedKismetEventSequenceData : public CookedElementBase
{
public:
    static constexpr int CategoryId = 1;

    bool load(std::istream& aStream) override;
    // The members of an already read sequence record.
    void copyFrom(const CookedData::CookedData__KismetEventSequenceType& aRecord);

    std::int32_t mSetSequenceId = 0;
    std::int32_t mEventId = 0;
    std::wstring mScriptName;
    std::vector<std::pair<std::wstring, std::wstring>> mParameters;
};

class CookedKismetEventSetData : public CookedElementBase
{
public:
    static constexpr int CategoryId = 6;

    bool load(std::istream& aStream) override;

    std::vector<DRX::RefCountedObj<CookedKismetEventSequenceData>> mSequences;
    std::int32_t mEventSetId = 0;
};
