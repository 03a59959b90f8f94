// The value formats of map properties, shared by every actor class: numbers,
// flags, quoted text and "(Key=Value,...)" groups (vectors, rotators,
// colours, and groups of groups), written as they are read back.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace MapValue
{
    std::string FormatFloat(float aValue);
    FString Vector(const FVector& aValue);
    FString Rotator(const FRotator& aValue);
    FString Color(const FLinearColor& aValue);
    FString Bool(bool aValue);
    // A text in double quotes, '"' and '\\' escaped by a backslash.
    FString Quoted(const FString& aValue);
    bool ParseFloat(const FString& aText, float& aOut);
    bool ParseInt(const FString& aText, std::int32_t& aOut);
    bool ParseVector(const FString& aText, FVector& aOut);
    bool ParseRotator(const FString& aText, FRotator& aOut);
    bool ParseColor(const FString& aText, FLinearColor& aOut);
    bool ParseBool(const FString& aText, bool& aOut);
    bool ParseQuoted(const FString& aText, FString& aOut);
    // "(A=1,B=2)" with exactly the keys of aKeys, in any order; the values
    // in the order of aKeys. A value may be a group of its own, as a nested
    // vector "(X=1,Y=2,Z=3)", or quoted text: commas inside do not split.
    bool ParseFields(const FString& aText, std::initializer_list<const wchar_t*> aKeys, std::vector<FString>& aValues);
    // The same with only the first aRequired keys required: a later key
    // that is missing gets an empty value.
    bool ParseFields(const FString& aText, std::initializer_list<const wchar_t*> aKeys, std::size_t aRequired,
                     std::vector<FString>& aValues);
}
