#include "cooked/CookedTexts.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

bool CookedTextType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ObjectTextType>(aStream, "COOKED_TEXT", [&](const auto& aRecord) {
        mMonikerId = aRecord.MonikerID;
        mLanguage = aRecord.Language;
        mFlags = aRecord.Flags;
        if (aRecord.MonikerName != nullptr)
            mMonikerName = aRecord.MonikerName;
        if (aRecord.Text != nullptr)
            mText = aRecord.Text;
    });
}

bool CookedErrorTextType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ErrorTextType>(aStream, "COOKED_ERROR_TEXT", [&](const auto& aRecord) {
        mErrorId = aRecord.ErrorID;
        mMonikerId = aRecord.MonikerID;
        mLanguage = aRecord.Language;
        mFlags = aRecord.Flags;
        if (aRecord.MonikerName != nullptr)
            mMonikerName = aRecord.MonikerName;
        if (aRecord.Text != nullptr)
            mText = aRecord.Text;
    });
}

bool CookedSpecialWordsType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__SpecialWords>(aStream, "COOKED_SPECIAL_WORDS", [&](const auto& aRecord) {
        for (const CookedData__SpecialWordType* entry : aRecord.SpecialWord)
        {
            if (entry == nullptr)
                continue;
            mWords.push_back({entry->Substring, entry->Profanity, entry->Flags, Detail::CookedText(entry->SpecialWord)});
        }
    });
}
