// UARVFloatingInfoComponent: the name plate floating over a being (engine
// class "ARVGAME.ARVFloatingInfoComponent"): the being's name drawn into a
// render target, its health and focus meters and a colour that says whether
// the being stands behind cover as the local player sees it. It hides itself
// outside a distance band around the camera and scales with the distance
// inside it ([ARVGame.ARVFloatingInfoComponent] of the engine ini).
//
// The plate's look is driven through three named parameter materials
// ("CharacterName", "CharacterLevel", "CharacterMeters"), made on first use
// as transient instances over the particle template's emitters; the
// stand-in's particle system has one sprite and no emitters, so the
// component draws the plate itself from those parameters: the name texture,
// under it the meters framed in the cover colour.
//
// Made by the game pawn when its being wants a plate; fed by the being.
// Hears Event_Sys_FrameStart (the band, the cover check every 0.3 s, the
// name redraw) and Event_Render_Reset (redraw the name). Game thread only.
#pragma once

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnWorldRenderer.h"

#include <cstdint>
#include <string>

struct Event_Render_Reset;
struct Event_Sys_FrameStart;
class UMaterialInstanceConstant;
class UTextureRenderTarget2D;

class UARVFloatingInfoComponent : public UParticleSystemComponent
{
    DECLARE_CLASS(UARVFloatingInfoComponent, UParticleSystemComponent, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // The class-wide settings, squared distances as stored.
    struct FSettings
    {
        float MinViewDistSq = 0.0f;
        float MinZoomDistSq = 0.0f;
        float MaxZoomDistSq = 0.0f;
        float MaxViewDistSq = 0.0f;
        float MinScaleFactor = 1.0f;
        float MaxScaleFactor = 1.0f;
        std::wstring FontName;
        // What a crowd's plates are held to on the screen (see
        // FWorldPlateRules): how many, where they fade, how tall one may be.
        FWorldPlateRules Crowd;

        static FSettings FromDistances(float aMinView, float aMinZoom, float aMaxZoom, float aMaxView,
                                       float aMinScale, float aMaxScale);
    };

    // What the plate asks of the rest of the game; tests replace it.
    struct FHooks
    {
        // The cover type between the local player's being and the being
        // aEntityId after refreshing its cover nodes (-1: none); false when
        // aEntityId is no being.
        bool (*CoverType)(std::int32_t aEntityId, std::int32_t& aType) = nullptr;
        // Draws aText into aTarget; false when nothing was drawn.
        bool (*DrawText)(const std::wstring& aFontName, const std::wstring& aText,
                         UTextureRenderTarget2D* aTarget) = nullptr;
        // Pixels aText takes in the font; 0 when it cannot be measured.
        float (*TextWidth)(const std::wstring& aFontName, const std::wstring& aText) = nullptr;
    };

    // The name's picture: at least the default width, wider for a long name
    // (the text's width and a margin each side), at most MaxNameSizeX.
    static constexpr std::int32_t MaxNameSizeX = 512; // pixels: 40 characters of the plate's font
    static std::int32_t NameSizeX(std::int32_t aDefault, float aTextWidth);

    UARVFloatingInfoComponent();
    ~UARVFloatingInfoComponent() override;

    void SetDisplayName(const std::wstring& aName);
    void SetHealthMeter(float aCurrent, float aMax);
    void SetFocusMeter(float aCurrent, float aMax);
    void ResetLevelIcon();

    // One frame: with aViewLocation (null: no local camera) the band and the
    // cover check, then the name redraw when it is due.
    void UpdateFrame(float aDeltaTime, const FVector* aViewLocation);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onRenderReset(const Event_Render_Reset* aEvent, void* aSubject);

    // The world height of the top of the owner's static meshes (the plate
    // stands above them); false when it shows none.
    static bool MeshTop(const AActor& aOwner, float& aTop);

    // Whether a plate at squared distance aDistanceSq is shown, and its scale.
    static bool DistanceBand(const FSettings& aSettings, float aDistanceSq, float& aScale);
    // The meter frame of a cover type (-1 and unknown types: black).
    static FLinearColor CoverColor(std::int32_t aCoverType);

    // The parameter material of that name, made on first use.
    UMaterialInstanceConstant* FindParameterMaterial(const wchar_t* aName);

    const std::wstring& GetDisplayName() const { return DisplayName; }
    UTextureRenderTarget2D* GetNameRenderTarget() const { return mNameRenderTarget; }
    bool IsNameDirty() const { return (mFlags & NameDirty) != 0; }
    std::int32_t GetLastCoverType() const { return LastCoverType; }

    void GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Read from the engine ini on first use.
    static FSettings& Settings();
    static FHooks& Hooks();

private:
    static constexpr std::uint32_t NameDirty = 1u << 0;

    void RedrawName();
    // The owner's view location through the local player's camera.
    bool FindViewLocation(FVector& aLocation) const;

    std::wstring DisplayName;
    std::uint32_t mFlags = 0;
    float CoverCheckTimer = 0.0f;
    std::int32_t LastCoverType = -2;
    UTextureRenderTarget2D* mNameRenderTarget = nullptr;
    UMaterialInstanceConstant* mNameMaterial = nullptr;
    UMaterialInstanceConstant* mLevelMaterial = nullptr;
    UMaterialInstanceConstant* mMetersMaterial = nullptr;
};
