// The three colours that tint a composed appearance, in linear space.
// Plain value of 48 bytes, copied into the jobs that compose with it.
#pragma once

#include "platform/engine/UnMath.h"

struct AppearanceTint
{
    FLinearColor Primary;
    FLinearColor Secondary;
    FLinearColor Skin;

    constexpr bool operator==(const AppearanceTint&) const = default;
};
