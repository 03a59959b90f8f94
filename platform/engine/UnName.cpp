/*
 * Folds a name to lower case, character by character, for comparison.
 */
#include "platform/engine/UnName.h"

#include <cwctype>

FString FName::GetKey() const
{
    FString key = mText;
    for (wchar_t& character : key)
        character = static_cast<wchar_t>(std::towlower(character));
    return key;
}
