// Materials: a material is a list of expressions, of which the texture
// sample parameters name the textures an instance of it may override (each
// with a default texture). Instances are UMaterialInstanceConstant
// (UnTexture.h). Made by code or read from a ".material" file
// (UnMaterialFile.h); game or editor thread only.
//
// The shading facts (blend mode, lighting model, two-sidedness, the texture
// names it samples) decide which of the stand-in's pixel shaders a material
// compiles to; GetShaderInstructionCount gives the instruction count of one
// of them, as the editor lists it for a material's cost.
#pragma once

#include "platform/engine/UnTexture.h"

#include <cstdint>
#include <optional>
#include <vector>

enum EBlendMode : std::uint8_t
{
    BLEND_Opaque,
    BLEND_Masked,
    BLEND_Translucent,
    BLEND_Additive,
    BLEND_Modulate,
};

enum EMaterialLightingModel : std::uint8_t
{
    MLM_Phong,
    MLM_NonDirectional,
    MLM_Unlit,
};

// Material flags. A material with this one is an engine material that
// content never derives an instance from (the parent picker hides it).
constexpr std::uint32_t MF_NotAParent = 0x200;

// The pixel shaders of the stand-in's forward renderer, by the names the
// editor asks for.
extern const wchar_t* const EmissivePixelShaderName;
extern const wchar_t* const DirectionalLightPixelShaderName;
extern const wchar_t* const TranslucentPixelShaderName;
extern const wchar_t* const AdditivePixelShaderName;
extern const wchar_t* const ModulatePixelShaderName;

class UMaterialExpression : public UObject
{
    DECLARE_CLASS(UMaterialExpression, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)
};

class UMaterialExpressionTextureSampleParameter : public UMaterialExpression
{
    DECLARE_CLASS(UMaterialExpressionTextureSampleParameter, UMaterialExpression, CLASS_Intrinsic | CLASS_Transient,
                  Engine)

    FName ParameterName;
    // The value when no instance sets one.
    UTexture* Texture = nullptr;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UMaterialExpressionTextureSampleParameter2D : public UMaterialExpressionTextureSampleParameter
{
    DECLARE_CLASS(UMaterialExpressionTextureSampleParameter2D, UMaterialExpressionTextureSampleParameter,
                  CLASS_Intrinsic | CLASS_Transient, Engine)
};

// What a material's file gives (UnMaterialFile.h): how it shades.
struct FMaterialShading
{
    EBlendMode BlendMode = BLEND_Opaque;
    EMaterialLightingModel LightingModel = MLM_Phong;
    bool TwoSided = false;
    std::uint32_t MaterialFlags = 0;
    // Object paths of the textures the material samples, in its order.
    std::vector<FString> TextureNames;

    // The instruction count of the pixel shader aShaderName as this
    // material compiles it; none when the material has no such shader (an
    // unlit material has no light shader, an opaque one no translucency).
    std::optional<std::uint32_t> GetShaderInstructionCount(const wchar_t* aShaderName) const;

    bool operator==(const FMaterialShading&) const = default;
};

class UMaterial : public UObject, public FMaterialShading
{
    DECLARE_CLASS(UMaterial, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<UMaterialExpression*> Expressions;
    // The default of the texture parameter aName; false when the material
    // has no such parameter.
    bool GetTextureParameterValue(const FName& aName, UTexture*& aValue) const;
    // Makes a texture sample parameter named aName (default aDefault) and
    // appends it to Expressions.
    UMaterialExpressionTextureSampleParameter* AddTextureParameter(const FName& aName, UTexture* aDefault);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
