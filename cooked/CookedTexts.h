// The text elements: a display text of the game (category 10), the text of
// a server error id (category 11) and the chat filter's special words
// (category 19). Texts and special words stay in memory once loaded (the
// purge never drops them); error texts follow the base rule.
#pragma once

#include "cooked/CookedElementBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CookedTextType : public CookedElementBase
{
public:
    static constexpr int CategoryId = 10;

    bool load(std::istream& aStream) override;
    // Never purged: the category's purge skips the class without a walk.
    static constexpr bool NeverPurged = true;
    bool isUnreferenced() const override { return false; }

    std::int32_t mMonikerId = 0;
    std::wstring mMonikerName;
    std::uint32_t mLanguage = 0;
    std::uint64_t mFlags = 0;
    std::wstring mText;
};

class CookedErrorTextType : public CookedElementBase
{
public:
    static constexpr int CategoryId = 11;

    bool load(std::istream& aStream) override;

    std::int32_t mErrorId = 0;
    std::int32_t mMonikerId = 0;
    std::wstring mMonikerName;
    std::uint32_t mLanguage = 0;
    std::uint64_t mFlags = 0;
    std::wstring mText;
};

class CookedSpecialWordsType : public CookedElementBase
{
public:
    static constexpr int CategoryId = 19;

    struct SpecialWord
    {
        std::uint32_t mSubstring = 0;
        std::uint32_t mProfanity = 0;
        std::uint64_t mFlags = 0;
        std::wstring mWord;
    };

    bool load(std::istream& aStream) override;
    // Never purged: the category's purge skips the class without a walk.
    static constexpr bool NeverPurged = true;
    bool isUnreferenced() const override { return false; }

    std::vector<SpecialWord> mWords;
};
