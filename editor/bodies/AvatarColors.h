// The avatar-set colours as the content service stores them and as the
// colour dialog's presets give them. Main thread; no state.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnSceneCapture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The colour dialog's custom colour places.
constexpr std::size_t AvatarCustomColorCount = 16;
using FAvatarCustomColors = std::array<std::optional<FColor>, AvatarCustomColorCount>;

// Red in bits 24 to 31, green 16 to 23, blue 8 to 15, bits 0 to 7 zero;
// packed in an unsigned word so red 255 does not overflow a signed shift.
std::uint32_t PackAvatarColor(const FColor& aColor);
// The same layout read back; bits 0 to 7 are ignored.
FColor UnpackAvatarColor(std::uint32_t aPacked);
// Each channel (value / 255) to the power 2.2, alpha 1.
FLinearColor AvatarColorToLinear(const FColor& aColor);
// The engine's conversion back: the power 1 / 2.2, times 255, truncated and
// clamped to 0 ... 255. So mid values may drift down by one through a round.
FColor AvatarColorFromLinear(const FLinearColor& aColor);
// A colour as it is stored: to linear and back.
FColor AvatarColorStored(const FColor& aColor);
// Entry i of aEntries that splits at "," into exactly three non-empty
// decimal parts becomes place i (the low 8 bits of each part); other
// entries leave their place unset; entries past the 16 places are ignored.
FAvatarCustomColors ReadAvatarColorPresets(const std::vector<FString>& aEntries);
