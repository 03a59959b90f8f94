// The random actor settings page without its window: the texts its fields
// show for the editor engine's random-placement limits, and the check and
// store of what the designer typed. The wx wizard (WxWizard_RandomActorSettings)
// moves these texts in and out of its XRC panel. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

struct FRandomPlacementLimits;

struct FRandomActorSettingsPage
{
    // Degrees, per axis X, Y, Z.
    FString RotationMin[3];
    FString RotationMax[3];
    bool bUniformScale = false;
    FString UniformScaleMin;
    FString UniformScaleMax;
    FString ScaleMin[3];
    FString ScaleMax[3];
};

struct FRandomActorSettingsLimits
{
    // Degrees to radians and back, as the limits were always stored: both
    // differ from the exact values in the last digits.
    static constexpr float DegreesToRadians = 0.017453279f;
    static constexpr float RadiansToDegrees = 57.295826f;
    static constexpr float MinRotation = -360.0f;
    static constexpr float MaxRotation = 360.0f;
    // A tenth to twenty times the mesh's size: smaller vanishes, larger
    // swallows its neighbours.
    static constexpr float MinScale = 0.1f;
    static constexpr float MaxScale = 20.0f;
    // Stored limits at or below this are taken as never set: "1.0" is shown.
    static constexpr float UnsetScale = 0.05f;
};

// The page's texts ("%0.2f") for aFlags (EDITORFLAG_UniformScale) and aLimits.
FRandomActorSettingsPage FillRandomActorSettingsPage(std::uint32_t aFlags, const FRandomPlacementLimits& aLimits);

// Reads the texts (their leading number; not a number reads as 0) and
// stores them: rotations first (when all are valid), then the scale mode
// and, when valid, the scale limits. False when anything was refused; the
// rotations and the scale mode may be stored already then.
bool StoreRandomActorSettingsPage(const FRandomActorSettingsPage& aPage, std::uint32_t& aFlags,
                                  FRandomPlacementLimits& aLimits);
