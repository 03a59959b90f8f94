/*
 * Translates key names to codes and back, and spells chords out as text. A chord built from a name
 * stores only the code found in the shared tables, and its texts look that code up again on each
 * call. The lookups fill the tables first, so no caller has to prepare them; the two counts only
 * report what is already there.
 */
#include "input/KeyBind.h"

#include <map>

namespace
{
    struct Tables
    {
        // The transparent std::less<> lets findCode search with a string view without building a
        // string.
        std::map<std::wstring, std::uint32_t, std::less<>> mCodes;
        std::map<std::uint32_t, std::wstring> mNames;
        std::map<std::uint32_t, std::wstring> mTexts;
    };

    Tables& tables()
    {
        static Tables made;
        return made;
    }
}

KeyBind::KeyBind(std::wstring_view aKeyName, std::uint8_t aModifiers)
    : mKey(KeyNames::codeOf(aKeyName)), mModifiers(aModifiers)
{
}

std::wstring KeyBind::getKeyName() const
{
    return KeyNames::nameOf(mKey);
}

namespace
{
    // The set modifiers' labels (control, alt, shift), each with " + ", then aKey.
    std::wstring WithModifiers(const KeyBind& aBind, const wchar_t* aControl, const wchar_t* aAlt, const wchar_t* aShift,
                               const std::wstring& aKey)
    {
        std::wstring text;
        // The list fixes the order of the labels: modifiers 5 (1 + 4) give "CTRL + SHIFT + "
        // before the key's name in getText.
        for (const auto& [set, label] : {std::pair{aBind.isCtrl(), aControl}, {aBind.isAlt(), aAlt}, {aBind.isShift(), aShift}})
            if (set)
                text += std::wstring(label) + L" + ";
        return text + aKey;
    }
}

std::wstring KeyBind::getText() const
{
    return WithModifiers(*this, L"CTRL", L"ALT", L"SHIFT", getKeyName());
}

std::wstring KeyBind::getDisplayText() const
{
    return WithModifiers(*this, L"Ctrl", L"Alt", L"Shift", KeyNames::textOf(mKey));
}

void KeyNames::build()
{
    Tables& made = tables();
    // A filled mCodes marks the tables as built.
    if (!made.mCodes.empty())
        return;
// emplace keeps the first code given for a repeated name and ignores later ones.
#define KEY_NAME(Name, Code) made.mCodes.emplace(Name, Code);
#define KEY_TEXT(Code, Text) made.mTexts.emplace(Code, Text);
#include "input/KeyNames.def"
    // In name order, so that of several names of one code the greatest stays.
    for (const auto& [name, code] : made.mCodes)
        made.mNames[code] = name;
}

bool KeyNames::findCode(std::wstring_view aName, std::uint32_t& aCode)
{
    build();
    const auto entry = tables().mCodes.find(aName);
    if (entry == tables().mCodes.end())
        return false;
    aCode = entry->second;
    return true;
}

std::uint32_t KeyNames::codeOf(std::wstring_view aName)
{
    // findCode leaves code untouched when it fails, so an unknown name yields this 0, the code of
    // no key.
    std::uint32_t code = 0;
    findCode(aName, code);
    return code;
}

std::wstring KeyNames::nameOf(std::uint32_t aCode)
{
    build();
    const auto entry = tables().mNames.find(aCode);
    return entry == tables().mNames.end() ? std::wstring() : entry->second;
}

std::wstring KeyNames::textOf(std::uint32_t aCode)
{
    build();
    const auto entry = tables().mTexts.find(aCode);
    return entry != tables().mTexts.end() ? entry->second : nameOf(aCode);
}

std::size_t KeyNames::nameCount()
{
    return tables().mCodes.size();
}

std::size_t KeyNames::codeCount()
{
    return tables().mNames.size();
}
