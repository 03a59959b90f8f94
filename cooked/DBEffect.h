// DBEffect: the static description of an effect an ability puts on an
// entity (category 9): name, description, icon, pulse timing, display flags.
#pragma once

#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <string>

class DBEffect : public CookedElementBase
{
public:
    static constexpr int CategoryId = 9;

    static constexpr std::uint32_t FlagBeneficial = 0x1;
    static constexpr std::uint32_t FlagHidden = 0x1000;

    bool load(std::istream& aStream) override;

    bool isBeneficial() const { return (mFlags & FlagBeneficial) != 0; }
    bool isHidden() const { return (mFlags & FlagHidden) != 0; }

    std::uint32_t mEffectId = 0;
    std::uint32_t mAbilityId = 0;
    std::wstring mName;
    std::wstring mDescription;
    std::wstring mIconLocation;
    // The low 32 bits of the record's flags; the high ones are not used.
    std::uint32_t mFlags = 0;
    bool mChanneled = false;
    std::uint16_t mEffectSequence = 0;
    std::uint16_t mPulseCount = 0;
    float mPulseDuration = 0.0f;
    std::uint16_t mDelay = 0;
    std::uint16_t mTargetCollectionMethod = 0;
};
