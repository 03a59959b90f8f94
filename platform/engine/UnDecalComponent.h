// UDecalComponent: a decal projected onto the world at its owner's place.
// The stand-in draws no projection: an enabled decal shows as the outline of
// its width by height rectangle (and the ellipse inside it) on the plane
// facing its projection direction, in its material's colour. Main thread
// only.
#pragma once

#include "platform/engine/UnActorComponent.h"

#include <cstdint>

class UMaterialInstanceConstant;

class UDecalComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UDecalComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    UMaterialInstanceConstant* DecalMaterial = nullptr;
    // The projection direction's rotation (straight down by default).
    FRotator Orientation{-16384, 0, 0};
    float Width = 100.0f;
    float Height = 100.0f;
    float NearPlane = 0.0f;
    float FarPlane = 100.0f;
    float FieldOfView = 100.0f;
    // The engine's flag bits: bit 0 the first flag; bits 1-4 the projection
    // flags (projecting on static meshes, terrain, backfaces, skeletal meshes).
    std::uint32_t DecalFlags = 0;
    std::uint32_t DecalFlags2 = 0;

    void GetDynamicLines(std::vector<FWorldLine>& aLines) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
