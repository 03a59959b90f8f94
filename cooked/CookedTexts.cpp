/*
 * Loads display texts, error texts and the special-word list from their cooked records. The two
 * text classes each declare the common fields themselves, so a template fills them by member name,
 * and the error text adds its id. A name or text that the record lacks leaves its member
 * unchanged.
 */
#include "cooked/CookedTexts.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

namespace
{
    // The fields an object text and an error text share.
    template <class TText, class TRecord>
    void ReadTextFields(TText& aText, const TRecord& aRecord)
    {
        aText.mMonikerId = aRecord.MonikerID;
        aText.mLanguage = aRecord.Language;
        aText.mFlags = aRecord.Flags;
        if (aRecord.MonikerName != nullptr)
            aText.mMonikerName = aRecord.MonikerName;
        if (aRecord.Text != nullptr)
            aText.mText = aRecord.Text;
    }
}

bool CookedTextType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ObjectTextType>(
        aStream, "COOKED_TEXT", [&](const auto& aRecord) { ReadTextFields(*this, aRecord); });
}

bool CookedErrorTextType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ErrorTextType>(aStream, "COOKED_ERROR_TEXT", [&](const auto& aRecord) {
        mErrorId = aRecord.ErrorID;
        ReadTextFields(*this, aRecord);
    });
}

bool CookedSpecialWordsType::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__SpecialWords>(aStream, "COOKED_SPECIAL_WORDS", [&](const auto& aRecord) {
        for (const CookedData__SpecialWordType* entry : aRecord.SpecialWord)
        {
            if (entry == nullptr)
                continue;
            // The values follow the member order of SpecialWord. Substring and profanity are both
            // 32-bit numbers, so swapping them would still compile.
            mWords.push_back({entry->Substring, entry->Profanity, entry->Flags, Detail::CookedText(entry->SpecialWord)});
        }
    });
}
