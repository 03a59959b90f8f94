// Object names. A name is a case-insensitive word that identifies an object
// inside its outer; NAME_None is the empty name ("no name": construction then
// makes one from the class, "ARVGCHook_0"). No name table is kept: names are
// few and compared rarely (construction and lookup only).
#pragma once

#include "platform/engine/Core.h"

#include <utility>

class FName
{
public:
    FName() = default;
    FName(const wchar_t* aText) : mText(aText != nullptr ? aText : L"") {} // NOLINT: names are written as literals
    explicit FName(FString aText) : mText(std::move(aText)) {}

    bool IsNone() const { return mText.empty(); }
    const FString& ToString() const { return mText; }
    // The lower-case form, the key of name lookups.
    FString GetKey() const;

    bool operator==(const FName& aOther) const { return GetKey() == aOther.GetKey(); }
    bool operator!=(const FName& aOther) const { return !(*this == aOther); }

private:
    FString mText;
};

inline const FName NAME_None;
