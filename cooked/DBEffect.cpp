/*
 * Fills an effect's description from its cooked record; a string the record lacks leaves its
 * member unchanged, and a failed read changes nothing.
 */
#include "cooked/DBEffect.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

bool DBEffect::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__EffectType>(aStream, "COOKED_EFFECT", [&](const auto& aRecord) {
        mEffectId = aRecord.EffectId;
        mAbilityId = aRecord.AbilityId;
        if (aRecord.name != nullptr)
            mName = aRecord.name;
        if (aRecord.EffectDesc != nullptr)
            mDescription = aRecord.EffectDesc;
        if (aRecord.IconLocation != nullptr)
            mIconLocation = aRecord.IconLocation;
        // Only the low half is kept: 0x100001000 becomes 0x1000, so isHidden still answers true
        // while the upper bit is dropped.
        mFlags = static_cast<std::uint32_t>(aRecord.Flags & 0xFFFFFFFFu);
        mChanneled = aRecord.isChanneled;
        mEffectSequence = aRecord.EffectSequence;
        mPulseCount = aRecord.PulseCount;
        mPulseDuration = aRecord.PulseDuration;
        mDelay = aRecord.Delay;
        mTargetCollectionMethod = aRecord.Target_USCORECollection_USCOREMethod;
    });
}
