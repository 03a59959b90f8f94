#include "input/KeyBind.h"

#include <map>

namespace
{
    struct Tables
    {
        std::map<std::wstring, std::uint32_t, std::less<>> mCodes;
        std::map<std::uint32_t, std::wstring> mNames;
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

std::wstring KeyBind::getText() const
{
    std::wstring text;
    if (isCtrl())
        text += L"CTRL + ";
    if (isAlt())
        text += L"ALT + ";
    if (isShift())
        text += L"SHIFT + ";
    return text + getKeyName();
}

void KeyNames::build()
{
    Tables& made = tables();
    if (!made.mCodes.empty())
        return;
#define KEY_NAME(Name, Code) made.mCodes.emplace(Name, Code);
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

std::size_t KeyNames::nameCount()
{
    return tables().mCodes.size();
}

std::size_t KeyNames::codeCount()
{
    return tables().mNames.size();
}
