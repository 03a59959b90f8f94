// The avatar-set editor's side of the content service: listing, loading and
// saving avatar sets through a proxy (GContentServiceProxy in the program),
// the packing of their colours and their conversion to linear light, the
// colour presets of the editor configuration, and the error report of a
// failed save. The report and every name from the service are text: nothing
// from outside is ever used as a format. Main thread only.
#pragma once

#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A colour of the UI toolkit: 8 bits a channel.
struct FAvatarColor
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    constexpr bool operator==(const FAvatarColor&) const = default;
};

// Primary, secondary, skin.
inline constexpr std::size_t AvatarColorCount = 3;
// The colour dialog's custom places.
inline constexpr std::size_t CustomColorCount = 16;
// A colour button's presets by place; unset places keep the dialog's own.
using FAvatarCustomColors = std::array<std::optional<FAvatarColor>, CustomColorCount>;

// Red << 24 | green << 16 | blue << 8 in an unsigned word (the service's int
// holds the same bits), and back.
std::uint32_t PackAvatarColor(const FAvatarColor& aColor);
FAvatarColor UnpackAvatarColor(std::uint32_t aPacked);
// Each channel (value / 255) to the power 2.2, alpha 1: the preview's colour.
FLinearColor AvatarColorToLinear(const FAvatarColor& aColor);
// To linear light and back with the engine's conversion (gamma 2.2 each way,
// truncating, clamped to 0-255), as a colour is stored and loaded: mid
// values may come back one lower.
FAvatarColor AvatarColorThroughLinear(const FAvatarColor& aColor);

// Entry i of aEntries that splits at "," into exactly three non-empty
// decimal numbers (blanks around them allowed, an optional sign) becomes
// custom colour i, the low 8 bits of each; other entries, and those past the
// 16 places, leave their place unset.
FAvatarCustomColors ParseColorPresets(const std::vector<FString>& aEntries);
// The same for the array aKey ("Primary", "Secondary", "Skin") of section
// "MobCreator.ColorPresets" of the editor configuration.
FAvatarCustomColors ReadColorPresets(const wchar_t* aKey);

struct FAvatarSetDetail
{
    std::vector<std::uint32_t> Colors;
    // Absent when the service sent none.
    std::optional<FString> BodySetName;
    std::vector<FString> BodyComponents;
};

// The avatar set names in the service's order; empty when there is no
// context or the call failed.
std::vector<FString> ListAvatarSets(UnRPC::UnRPC& aProxy);
// The set aName; none when there is no context, the call failed or the
// service has no such set.
std::optional<FAvatarSetDetail> LoadAvatarSet(UnRPC::UnRPC& aProxy, const FString& aName);
// Stores a set; 0 or the failed call's status (16 without a context, nothing sent).
int SaveAvatarSet(UnRPC::UnRPC& aProxy, const FString& aName, const std::array<FAvatarColor, AvatarColorCount>& aColors,
                  const FString& aBodySetName, const std::vector<FString>& aBodyComponents);
// aContext, then the status code, the fault's string ("Unspecified soap
// error" without one) and its detail, on lines ending in CR LF.
FString AvatarServiceErrorReport(const UnRPC::UnRPC& aProxy, int aStatus, const FString& aContext);
