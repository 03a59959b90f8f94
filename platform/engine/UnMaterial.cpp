/*
 * Keeps the named parameters of materials and their instances, and estimates what a material's
 * shaders cost. A base material finds textures among its expressions. An instance holds its own
 * texture, vector and scalar values behind a lock, and a texture it lacks is looked up through its
 * parents down to the base material. Vector and scalar look-ups stay within the one instance.
 * FMaterialShading works apart from this, from blend mode, lighting model and texture count alone.
 */
#include "platform/engine/UnMaterial.h"

#include <algorithm>
#include <cwchar>

// These names are the keys GetShaderInstructionCount compares against, character for character, so
// a caller has to pass exactly this text.
const wchar_t* const EmissivePixelShaderName = L"TEmissivePixelShader<FNoLightMapPolicy>";
const wchar_t* const DirectionalLightPixelShaderName = L"TLightPixelShaderFDirectionalLightPolicyFShadowTexturePolicy";
const wchar_t* const TranslucentPixelShaderName = L"TTranslucencyPixelShaderFBlendTranslucentPolicyFNoLightMapPolicy";
const wchar_t* const AdditivePixelShaderName = L"TTranslucencyPixelShaderFBlendAdditivePolicyFNoLightMapPolicy";
const wchar_t* const ModulatePixelShaderName = L"TTranslucencyPixelShaderFBlendModulatePolicyFNoLightMapPolicy";

namespace
{
    // Instruction costs of the forward renderer's GLSL: a fixed body per
    // shader, one fetch and one multiply-add per texture sampled, the alpha
    // test of a masked material, the back-face normal flip of a two-sided
    // lit one, the falloff of the non-directional model.
    constexpr std::uint32_t EmissiveBase = 4;
    constexpr std::uint32_t LightBase = 14;
    constexpr std::uint32_t TranslucencyBase = 6;
    constexpr std::uint32_t PerTexture = 2;
    constexpr std::uint32_t AlphaTest = 2;
    constexpr std::uint32_t TwoSidedFlip = 3;
    constexpr std::uint32_t NonDirectionalFalloff = 4;

    // The returned pointer leads into the vector and is valid only until the vector grows, so
    // callers use it while still holding the parameter lock.
    template <class Value>
    Value* FindParameter(std::vector<Value>& aValues, const FName& aName)
    {
        const auto found = std::find_if(aValues.begin(), aValues.end(),
                                        [&aName](const Value& aValue) { return aValue.ParameterName == aName; });
        return found != aValues.end() ? &*found : nullptr;
    }

    // Copies the value out, so the caller can go on using it after the lock is released. When the
    // name is missing, aOut is left unchanged.
    template <class Value, class Out>
    bool ReadParameter(const std::vector<Value>& aValues, const FName& aName, Out& aOut)
    {
        for (const Value& value : aValues)
            if (value.ParameterName == aName)
            {
                aOut = value.ParameterValue;
                return true;
            }
        return false;
    }
}

// Reports the default texture as an object this expression refers to.
void UMaterialExpressionTextureSampleParameter::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Texture);
}

// The first parameter with the name wins. True means the parameter exists; its texture may still
// be null if it was added without a default.
bool UMaterial::GetTextureParameterValue(const FName& aName, UTexture*& aValue) const
{
    for (UMaterialExpression* expression : Expressions)
    {
        if (expression == nullptr || !expression->IsA(UMaterialExpressionTextureSampleParameter::StaticClass()))
            continue;
        const auto* parameter = static_cast<const UMaterialExpressionTextureSampleParameter*>(expression);
        if (parameter->ParameterName == aName)
        {
            aValue = parameter->Texture;
            return true;
        }
    }
    return false;
}

// Makes the expression with this material as its outer. Names are not checked for duplicates: a
// second parameter with the same name is stored, but GetTextureParameterValue keeps finding the
// first.
UMaterialExpressionTextureSampleParameter* UMaterial::AddTextureParameter(const FName& aName, UTexture* aDefault)
{
    auto* parameter = ConstructObject<UMaterialExpressionTextureSampleParameter>(
        UMaterialExpressionTextureSampleParameter::StaticClass(), this);
    if (parameter == nullptr)
        return nullptr;
    parameter->ParameterName = aName;
    parameter->Texture = aDefault;
    Expressions.push_back(parameter);
    return parameter;
}

// Estimates the cost of one shader for this material. No value means the shader is unknown, or is
// one that this blend mode or lighting model does not use, which is different from a cost of zero.
std::optional<std::uint32_t> FMaterialShading::GetShaderInstructionCount(const wchar_t* aShaderName) const
{
    if (aShaderName == nullptr)
        return std::nullopt;
    const auto is = [aShaderName](const wchar_t* aName) { return std::wcscmp(aShaderName, aName) == 0; };
    // Each texture costs 2, so three textures add 6.
    const std::uint32_t textures = static_cast<std::uint32_t>(TextureNames.size()) * PerTexture;
    // Opaque and masked materials use the emissive and light shaders; the other blend modes each
    // have one translucency shader.
    const bool opaquePass = BlendMode == BLEND_Opaque || BlendMode == BLEND_Masked;
    const std::uint32_t alphaTest = BlendMode == BLEND_Masked ? AlphaTest : 0;
    if (is(EmissivePixelShaderName))
        return opaquePass ? std::optional<std::uint32_t>(EmissiveBase + textures + alphaTest) : std::nullopt;
    if (is(DirectionalLightPixelShaderName))
    {
        // An unlit material has no light pass, so it has no cost for the light shader.
        if (!opaquePass || LightingModel == MLM_Unlit)
            return std::nullopt;
        // A masked, two-sided, non-directional material with two textures costs 14 + 4 + 2 + 3 + 4
        // = 27.
        return LightBase + textures + alphaTest + (TwoSided ? TwoSidedFlip : 0) +
               (LightingModel == MLM_NonDirectional ? NonDirectionalFalloff : 0);
    }
    // Shader name and blend mode must agree: asking an additive material for the translucent
    // shader gives no value. With one texture a matching pair costs 6 + 2 = 8.
    const bool translucent = is(TranslucentPixelShaderName) && BlendMode == BLEND_Translucent;
    const bool additive = is(AdditivePixelShaderName) && BlendMode == BLEND_Additive;
    const bool modulate = is(ModulatePixelShaderName) && BlendMode == BLEND_Modulate;
    if (translucent || additive || modulate)
        return TranslucencyBase + textures;
    return std::nullopt;
}

void UMaterial::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UMaterialExpression* expression : Expressions)
        AddReferencedObject(aObjects, expression);
}

// Replaces the value if the name is present and appends it otherwise, so each name occurs once in
// the list. Search and change happen under one lock, so two threads cannot both append the same
// name.
void UMaterialInstanceConstant::SetTextureParameterValue(const FName& aName, UTexture* aValue)
{
    std::lock_guard lock(mParameterLock);
    if (FTextureParameterValue* found = FindParameter(mTextureParameterValues, aName))
        found->ParameterValue = aValue;
    else
        mTextureParameterValues.push_back({aName, aValue});
}

// Looks at this instance only; GetTextureParameterValue calls it at each step of the chain.
bool UMaterialInstanceConstant::GetOwnTextureParameterValue(const FName& aName, UTexture*& aValue) const
{
    std::lock_guard lock(mParameterLock);
    return ReadParameter(mTextureParameterValues, aName, aValue);
}

// The nearest instance that sets the name wins, then the base material's default. Each instance's
// lock is held only for its own look-up, so no two are held at once by this walk.
bool UMaterialInstanceConstant::GetTextureParameterValue(const FName& aName, UTexture*& aValue) const
{
    // A chain is short; a cycle made by mistake ends after a bounded walk.
    const UMaterialInstanceConstant* instance = this;
    for (int depth = 0; instance != nullptr && depth < 64; ++depth)
    {
        if (instance->GetOwnTextureParameterValue(aName, aValue))
            return true;
        // Only the last instance of the chain asks its ParentMaterial; while Parent is set, the
        // instance's own ParentMaterial is not consulted.
        if (instance->Parent == nullptr)
            return instance->ParentMaterial != nullptr && instance->ParentMaterial->GetTextureParameterValue(aName, aValue);
        instance = instance->Parent;
    }
    return false;
}

// Returns a copy made under the lock, so the caller can walk it while other threads set values.
std::vector<FTextureParameterValue> UMaterialInstanceConstant::GetTextureParameterValues() const
{
    std::lock_guard lock(mParameterLock);
    return mTextureParameterValues;
}

std::vector<FVectorParameterValue> UMaterialInstanceConstant::GetVectorParameterValues() const
{
    std::lock_guard lock(mParameterLock);
    return mVectorParameterValues;
}

std::vector<FScalarParameterValue> UMaterialInstanceConstant::GetScalarParameterValues() const
{
    std::lock_guard lock(mParameterLock);
    return mScalarParameterValues;
}

void UMaterialInstanceConstant::SetVectorParameterValue(const FName& aName, const FLinearColor& aValue)
{
    std::lock_guard lock(mParameterLock);
    if (FVectorParameterValue* found = FindParameter(mVectorParameterValues, aName))
        found->ParameterValue = aValue;
    else
        mVectorParameterValues.push_back({aName, aValue});
}

// Answers from this instance's own values and does not ask the parent.
bool UMaterialInstanceConstant::GetVectorParameterValue(const FName& aName, FLinearColor& aValue) const
{
    std::lock_guard lock(mParameterLock);
    return ReadParameter(mVectorParameterValues, aName, aValue);
}

void UMaterialInstanceConstant::SetScalarParameterValue(const FName& aName, float aValue)
{
    std::lock_guard lock(mParameterLock);
    if (FScalarParameterValue* found = FindParameter(mScalarParameterValues, aName))
        found->ParameterValue = aValue;
    else
        mScalarParameterValues.push_back({aName, aValue});
}

bool UMaterialInstanceConstant::GetScalarParameterValue(const FName& aName, float& aValue) const
{
    std::lock_guard lock(mParameterLock);
    return ReadParameter(mScalarParameterValues, aName, aValue);
}

// Follows Parent to the last instance and returns its ParentMaterial, which may be null. The walk
// has the same limit of 64 steps as the texture look-up, so a cycle of parents ends in null.
UMaterial* UMaterialInstanceConstant::GetBaseMaterial() const
{
    const UMaterialInstanceConstant* instance = this;
    for (int depth = 0; instance != nullptr && depth < 64; ++depth)
    {
        if (instance->Parent == nullptr)
            return instance->ParentMaterial;
        instance = instance->Parent;
    }
    return nullptr;
}

void UMaterialInstanceConstant::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ParentMaterial);
    // The lock keeps the texture list from growing under the loop when another thread sets a
    // parameter. Vector and scalar values hold no objects, so they have nothing to report.
    std::lock_guard lock(mParameterLock);
    for (const FTextureParameterValue& value : mTextureParameterValues)
        AddReferencedObject(aObjects, value.ParameterValue);
}
