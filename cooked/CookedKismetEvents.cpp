/*
 * Copies Kismet event sequences, and sets of them, out of cooked records. copyFrom does the field
 * work for both paths: a sequence read as its own element, and a sequence nested in a set, which
 * the set's read has already parsed. A set creates its own sequence objects and holds them by
 * counted reference.
 */
#include "cooked/CookedKismetEvents.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

void CookedKismetEventSequenceData::copyFrom(const CookedData__KismetEventSequenceType& aRecord)
{
    mSetSequenceId = aRecord.KismetEventSetSeqID;
    mEventId = aRecord.EventID;
    if (aRecord.KismetScriptName != nullptr)
        mScriptName = aRecord.KismetScriptName;
    for (const CookedData__NVPType* pair : aRecord.KismetScriptNVPs)
    {
        // A pair that lacks its name or value is still kept, with an empty string in that place.
        if (pair != nullptr)
            mParameters.emplace_back(Detail::CookedText(pair->Name), Detail::CookedText(pair->Value));
    }
}

bool CookedKismetEventSequenceData::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__KismetEventSequenceType>(
        aStream, "COOKED_KISMET_EVENT_SEQUENCE", [&](const auto& aRecord) { copyFrom(aRecord); });
}

bool CookedKismetEventSetData::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__KismetEventSetType>(aStream, "COOKED_KISMET_EVENT_SET", [&](const auto& aRecord) {
        for (const CookedData__KismetEventSequenceType* entry : aRecord.KismetInstance)
        {
            if (entry == nullptr)
                continue;
            DRX::RefCountedObj<CookedKismetEventSequenceData> sequence(new CookedKismetEventSequenceData);
            sequence->copyFrom(*entry);
            mSequences.push_back(sequence);
        }
        mEventSetId = aRecord.EventSetID;
    });
}
