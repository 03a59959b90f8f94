// Materials: a material is a list of expressions, of which the texture
// sample parameters name the textures an instance of it may override (each
// with a default texture). Instances are UMaterialInstanceConstant
// (UnTexture.h). Made by code, game thread only.
#pragma once

#include "platform/engine/UnTexture.h"

#include <vector>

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

class UMaterial : public UObject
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
