/*
 * Converts the random-placement limits between the engine's form (rotations in radians, scales as
 * factors) and the texts of the settings page. FillRandomActorSettingsPage goes one way,
 * StoreRandomActorSettingsPage checks and goes back. Both treat the uniform flag as choosing which
 * scale fields count, and in uniform mode the X axis speaks for all three.
 */
#include "editor/RandomActorSettings.h"

#include "platform/editor/UnEdEngine.h"

#include <cwchar>

namespace
{
    using Limits = FRandomActorSettingsLimits;

    FString Format(float aValue)
    {
        wchar_t text[64];
        std::swprintf(text, 64, L"%0.2f", static_cast<double>(aValue));
        return text;
    }

    float Read(const FString& aText)
    {
        return std::wcstof(aText.c_str(), nullptr);
    }

    // Text that is no number reads as 0 and is refused here for being below MinScale, while a
    // rotation of 0 is accepted.
    bool ValidScale(float aMin, float aMax)
    {
        return aMin >= Limits::MinScale && aMax <= Limits::MaxScale && aMin <= aMax;
    }
}

FRandomActorSettingsPage FillRandomActorSettingsPage(std::uint32_t aFlags, const FRandomPlacementLimits& aLimits)
{
    FRandomActorSettingsPage page;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The two conversion factors are not exact inverses, but two decimals hide it: 90 is
        // stored as about 1.570795 and shown as 90.00 again.
        page.RotationMin[axis] = Format(aLimits.Rotation[axis].Min * Limits::RadiansToDegrees);
        page.RotationMax[axis] = Format(aLimits.Rotation[axis].Max * Limits::RadiansToDegrees);
        page.ScaleMin[axis] = page.ScaleMax[axis] = L"1.0";
    }
    page.UniformScaleMin = page.UniformScaleMax = L"1.0";
    page.bUniformScale = (aFlags & EDITORFLAG_UniformScale) != 0;
    // The X minimum alone decides for all axes whether scales were ever set. If not, the "1.0"
    // texts above stay, as do those of the mode not in use.
    const bool scaleSet = aLimits.Scale[0].Min > Limits::UnsetScale;
    if (page.bUniformScale && scaleSet)
    {
        page.UniformScaleMin = Format(aLimits.Scale[0].Min);
        page.UniformScaleMax = Format(aLimits.Scale[0].Max);
    }
    else if (!page.bUniformScale && scaleSet)
        for (int axis = 0; axis < 3; ++axis)
        {
            page.ScaleMin[axis] = Format(aLimits.Scale[axis].Min);
            page.ScaleMax[axis] = Format(aLimits.Scale[axis].Max);
        }
    return page;
}

bool StoreRandomActorSettingsPage(const FRandomActorSettingsPage& aPage, std::uint32_t& aFlags,
                                  FRandomPlacementLimits& aLimits)
{
    // Collected in a local array first, so one bad axis leaves all stored rotations as they were.
    FFloatRange rotation[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        rotation[axis] = {Read(aPage.RotationMin[axis]), Read(aPage.RotationMax[axis])};
        if (rotation[axis].Min < Limits::MinRotation || rotation[axis].Max > Limits::MaxRotation ||
            rotation[axis].Min > rotation[axis].Max)
            return false;
    }
    for (int axis = 0; axis < 3; ++axis)
        aLimits.Rotation[axis] = {rotation[axis].Min * Limits::DegreesToRadians, rotation[axis].Max * Limits::DegreesToRadians};

    if (aPage.bUniformScale)
    {
        aFlags |= EDITORFLAG_UniformScale;
        const FFloatRange scale{Read(aPage.UniformScaleMin), Read(aPage.UniformScaleMax)};
        if (!ValidScale(scale.Min, scale.Max))
            return false;
        // Written to all three axes, so the limits still agree if the page is later shown in
        // per-axis mode.
        for (FFloatRange& axis : aLimits.Scale)
            axis = scale;
        return true;
    }
    aFlags &= ~EDITORFLAG_UniformScale;
    // As with the rotations, no axis is stored until all three have passed.
    FFloatRange scale[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        scale[axis] = {Read(aPage.ScaleMin[axis]), Read(aPage.ScaleMax[axis])};
        if (!ValidScale(scale[axis].Min, scale[axis].Max))
            return false;
    }
    for (int axis = 0; axis < 3; ++axis)
        aLimits.Scale[axis] = scale[axis];
    return true;
}
