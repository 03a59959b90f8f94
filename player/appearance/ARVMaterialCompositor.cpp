/*
 * Paints the textures of several material instances into shared atlases and hangs those on one
 * destination instance. addMaterial collects the sources, prepare marks their textures and makes
 * the atlas objects, and compose sorts the sources and lets paintSource append a region for each
 * texture it can use; finalize then has the atlases generated. The atlas objects wait in
 * mDestTextures between the two phases, so prepare must run before compose, which looks them up
 * and does not create them. Bad input is reported by throwing compositor_error with the paths of
 * the objects concerned.
 */
#include "player/appearance/ARVMaterialCompositor.h"

#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnTextureComposite.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositorError.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace
{
    // A source this small may be stretched over a larger region.
    constexpr std::int32_t MaxStretchedSize = 32;
    // What the atlas update generates.
    constexpr std::int32_t CompositeMips = 4;
    // Marks a texture that a composite texture reads whole.
    constexpr std::uint32_t TextureFlag_CompositeSource = 0x80;

    // Accepts null, so the error messages can name an object that is missing.
    std::wstring PathOf(const UObject* aObject)
    {
        return aObject != nullptr ? aObject->GetPathName() : std::wstring(L"(null)");
    }

    // Compares without regard to case. The size test has to come first: std::equal reads as many
    // characters of aRight as aLeft has.
    bool SameTextText(const std::wstring& aLeft, const std::wstring& aRight)
    {
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(),
                          [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
    }
}

// Worked values: 5.7 floors to 5 and goes down to 4; 6 and 7 go up to 8; -1 goes up to 0 and -3
// down to -4. The limits are multiples of 4 themselves, so a clamped value is not moved any
// further.
std::int32_t ARVMaterialCompositor::Snap(float aValue)
{
    // Clamped while a float: a value past the int range (or not a number)
    // has no int, and no atlas is that large anyway.
    constexpr float Limit = 1 << 30;
    // The comparison is false for a NaN, which therefore becomes -Limit before the cast to int.
    const float clamped = aValue >= -Limit ? std::min(aValue, Limit) : -Limit;
    const std::int32_t floor = static_cast<std::int32_t>(std::floor(clamped));
    // In C++ the remainder of a negative number is zero or negative; adding 4 and taking it again
    // gives 0 to 3 for either sign, for example -3 gives 1.
    const std::int32_t remainder = ((floor % 4) + 4) % 4;
    if (remainder == 0)
        return floor;
    return remainder == 1 ? floor - 1 : floor + (4 - remainder);
}

// Keeps the pointer to the atlas list without copying the list, so it must stay valid until
// compose has finished. The connection made here lets serializeReferences report the held objects
// from the start.
ARVMaterialCompositor::ARVMaterialCompositor(UMaterialInstanceConstant* aDestination, UMaterialInstanceConstant* aParent,
                                             const std::vector<FTextureAtlas>* aAtlases)
    : mDestination(aDestination), mParent(aParent), mAtlases(aAtlases)
{
    ARVEventManager::GetInstance().Connect(this, &ARVMaterialCompositor::serializeReferences);
}

// The event manager was given a pointer to this object, so the connection has to end with it.
ARVMaterialCompositor::~ARVMaterialCompositor()
{
    ARVEventManager::GetInstance().Disconnect(this, &ARVMaterialCompositor::serializeReferences);
}

void ARVMaterialCompositor::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    FArchive& archive = *aEvent->mArchive;
    archive << mDestination;
    archive << mParent;
    for (const auto& source : mSources)
        archive << source->Material;
    // Until paintSource sets them on the destination, the new atlas textures are reported by this
    // class through this map alone.
    for (auto& [key, entry] : mDestTextures)
        archive << entry.second;
}

UTexture2DComposite* ARVMaterialCompositor::destTexture(const FName& aParameter) const
{
    const auto found = mDestTextures.find(aParameter.GetKey());
    return found != mDestTextures.end() ? found->second.second : nullptr;
}

// The rectangle is given in fractions of the atlas, not in texels; paintSource multiplies it by
// the atlas size. Nothing is stored when a check throws, so the sources added before remain as
// they were.
void ARVMaterialCompositor::addMaterial(UObject* aMaterial, float aLeft, float aTop, float aRight, float aBottom,
                                        std::int32_t aOrder)
{
    if (aMaterial == nullptr || !aMaterial->IsA(UMaterialInstanceConstant::StaticClass()))
        throw compositor_error(L"Failed to convert material `" + PathOf(aMaterial) + L"` to a UMaterialInstanceConstant");
    auto* material = static_cast<UMaterialInstanceConstant*>(aMaterial);
    if (aLeft >= aRight)
        throw compositor_error(L"Material Composition: Percent Left > Percent Right for material [" + PathOf(material) + L"]");
    if (aTop >= aBottom)
        throw compositor_error(L"Material Composition: Percent Top > Percent Bottom for material [" + PathOf(material) + L"]");
    mSources.push_back(std::make_unique<Source>(Source{aLeft, aTop, aRight, aBottom, aOrder, material}));
}

UMaterial* ARVMaterialCompositor::baseMaterial() const
{
    return mParent != nullptr ? mParent->GetBaseMaterial() : nullptr;
}

// The parameters come from the parent's base material, so they decide which textures the sources
// must supply. A name that two expressions use is listed twice.
std::vector<FName> ARVMaterialCompositor::textureParameters(const UMaterial& aBase) const
{
    std::vector<FName> names;
    for (const UMaterialExpression* expression : aBase.Expressions)
        if (expression != nullptr && expression->IsA(UMaterialExpressionTextureSampleParameter::StaticClass()))
            names.push_back(static_cast<const UMaterialExpressionTextureSampleParameter*>(expression)->ParameterName);
    return names;
}

// Leaves 0 by 0 when no list or no matching entry exists: prepare then makes no atlas, and
// paintSource throws if it needs one. The first matching entry wins, and names match without
// regard to case.
void ARVMaterialCompositor::atlasSize(const FName& aParameter, std::int32_t& aWidth, std::int32_t& aHeight) const
{
    aWidth = 0;
    aHeight = 0;
    if (mAtlases == nullptr)
        return;
    for (const FTextureAtlas& atlas : *mAtlases)
        if (SameTextText(atlas.ParameterName, aParameter.ToString()))
        {
            aWidth = atlas.Width;
            aHeight = atlas.Height;
            return;
        }
}

// Does the work on engine objects that compose relies on: source textures are flagged and their
// resources updated, and the atlas objects are constructed. Their size is set later, by Init in
// paintSource. A source that lacks a parameter is passed over here; paintSource is where that
// becomes an error.
void ARVMaterialCompositor::prepare()
{
    UMaterial* base = baseMaterial();
    if (mParent == nullptr || base == nullptr)
        return;
    for (const FName& name : textureParameters(*base))
    {
        for (const auto& source : mSources)
        {
            UTexture* value = nullptr;
            if (!source->Material->GetTextureParameterValue(name, value) || value == nullptr ||
                !value->IsA(UTexture2D::StaticClass()))
                continue;
            // Marked and uploaded once: another appearance of the same body
            // may be reading this source on the workers at this moment.
            auto* texture = static_cast<UTexture2D*>(value);
            if ((texture->TextureFlags & TextureFlag_CompositeSource) != 0)
                continue;
            texture->TextureFlags |= TextureFlag_CompositeSource;
            texture->UpdateResource();
        }
        UTexture* parentValue = nullptr;
        if (!mParent->GetTextureParameterValue(name, parentValue))
            continue;
        std::int32_t width = 0;
        std::int32_t height = 0;
        atlasSize(name, width, height);
        // The look-up keeps an atlas already made, so a parameter listed twice or a second call
        // does not replace it.
        if (width > 0 && height > 0 && destTexture(name) == nullptr)
        {
            auto* texture = ConstructObject<UTexture2DComposite>(UTexture2DComposite::StaticClass(), mParent->GetOuter());
            mDestTextures[name.GetKey()] = {name, texture};
        }
    }
}

// Returns false, without throwing, when some source had a parameter with no usable 2D texture. The
// other sources are still painted, and finalize runs as soon as one source was complete.
bool ARVMaterialCompositor::compose()
{
    mComposited = 0;
    if (mSources.empty())
        throw compositor_error(L"Material Composition: No materials were added. Parent: [" + PathOf(mParent) + L"]");
    std::vector<Source> sorted;
    sorted.reserve(mSources.size());
    for (const auto& source : mSources)
    {
        checkMsg(source->Material != nullptr, "NULL != mat.Material");
        sorted.push_back(*source);
    }
    // Sorts copies, so mSources keeps the order of adding. Stability matters for equal numbers: A,
    // B and C with orders 2, 1 and 1 are painted as B, C, A, so C covers B where they overlap.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Source& a, const Source& b) { return a.Order < b.Order; });
    if (mParent == nullptr)
        throw compositor_error(L"Material Composition: Parent material not found in body set");
    for (const Source& source : sorted)
        if (paintSource(source))
            ++mComposited;
    if (mComposited > 0)
        finalize();
    return mComposited == static_cast<std::int32_t>(mSources.size());
}

// Appends this source's regions to the atlases; no texels are drawn yet. The result compares the
// parameters seen with those painted, so one skipped parameter makes it false, while a base
// material without texture parameters counts as complete.
bool ARVMaterialCompositor::paintSource(const Source& aSource)
{
    UMaterial* base = baseMaterial();
    if (aSource.Material == nullptr || mDestination == nullptr || mParent == nullptr || base == nullptr)
        return true;
    std::size_t seen = 0;
    std::size_t painted = 0;
    for (const FName& name : textureParameters(*base))
    {
        ++seen;
        UTexture* value = nullptr;
        if (!aSource.Material->GetTextureParameterValue(name, value))
            throw compositor_error(L"Material Composition: Texture expression found in base parent material was not found in "
                                   L"source material MIC ['" +
                                   name.ToString() + L"' " + PathOf(aSource.Material) + L"]");
        if (value == nullptr || !value->IsA(UTexture2D::StaticClass()))
            continue;
        auto* texture = static_cast<UTexture2D*>(value);
        UTexture2DComposite* destination = nullptr;
        UTexture* current = nullptr;
        // The first source to reach a parameter sets the atlas on the destination; later sources
        // find it there as the destination's own value and add to the same region list. Init and
        // the copying of the compression settings are thus done once for the parameter, and the
        // settings come from the first texture in painting order.
        if (mDestination->GetOwnTextureParameterValue(name, current) && current != nullptr &&
            current->IsA(UTexture2DComposite::StaticClass()))
        {
            destination = static_cast<UTexture2DComposite*>(current);
        }
        else
        {
            UTexture* parentValue = nullptr;
            if (!mParent->GetTextureParameterValue(name, parentValue) || parentValue == nullptr)
                continue;
            std::int32_t width = 0;
            std::int32_t height = 0;
            atlasSize(name, width, height);
            if (width < 1 || height < 1)
                throw compositor_error(L"Material Composition: Missing TextureAtlas definition for param [" +
                                       name.ToString() + L"]");
            const auto found = mDestTextures.find(name.GetKey());
            checkMsg(found != mDestTextures.end(), "itDestTex != mDestTextures.end()");
            if (found == mDestTextures.end())
                continue;
            destination = found->second.second;
            checkMsg(destination != nullptr, "NULL != DestTexture");
            if (destination == nullptr)
                continue;
            if (!destination->Init(width, height))
                throw compositor_error(L"Material Composition: the atlases of the world's characters would take more "
                                       L"than " +
                                       std::to_wstring(FCompositeLimits::MaxWorldBytes >> 20) + L" MiB with atlas [" +
                                       name.ToString() + L"] of [" + PathOf(mParent) + L"]");
            destination->CompressionNoAlpha = texture->CompressionNoAlpha;
            destination->CompressionNone = texture->CompressionNone;
            mDestination->SetTextureParameterValue(name, destination);
        }
        FSourceTexture2DRegion region;
        // Offset and size are snapped separately. In an atlas 1024 wide, Left 0.25 and Right 0.5
        // give offset 256 and size 256; in one 512 wide, a Left of one third gives 170.67, which
        // becomes 172.
        region.OffsetX = Snap(static_cast<float>(destination->GetSizeX()) * aSource.Left);
        region.OffsetY = Snap(static_cast<float>(destination->GetSizeY()) * aSource.Top);
        region.SizeX = Snap((aSource.Right - aSource.Left) * static_cast<float>(destination->GetSizeX()));
        region.SizeY = Snap((aSource.Bottom - aSource.Top) * static_cast<float>(destination->GetSizeY()));
        region.Texture2D = texture;
        // A difference in one direction is enough to need stretching, and both directions must
        // then be within the limit: a 32 by 32 texture may fill a 256 by 256 region, while 64 by
        // 32 in a region of 128 by 128 throws.
        if (region.SizeX != texture->GetSizeX() || region.SizeY != texture->GetSizeY())
        {
            if (texture->GetSizeX() > MaxStretchedSize || texture->GetSizeY() > MaxStretchedSize)
                throw compositor_error(L"Material Composition: Material compositing size mismatch for texture parameter ['" +
                                       name.ToString() + L"' " + PathOf(texture) + L"]");
            region.Flags |= SourceRegionFlag_Stretch;
        }
        else if (region.OffsetX < 0 || region.OffsetY < 0 ||
                 destination->GetSizeX() < std::int64_t{region.OffsetX} + region.SizeX ||
                 destination->GetSizeY() < std::int64_t{region.OffsetY} + region.SizeY)
        {
            throw compositor_error(L"Material Composition: Destination atlas [" + name.ToString() +
                                   L"] not large enough to handle source texture [" + PathOf(texture) + L"]");
        }
        destination->SourceRegions.push_back(region);
        ++painted;
    }
    return painted >= seen;
}

// Runs after all sources have added their regions, because each atlas is generated from its
// complete list, and because only then is it known whether one small texture fills every region.
void ARVMaterialCompositor::finalize()
{
    mDestination->SetParent(mParent);
    for (const FTextureParameterValue& value : mDestination->GetTextureParameterValues())
    {
        if (value.ParameterValue == nullptr || !value.ParameterValue->IsA(UTexture2DComposite::StaticClass()))
            continue;
        auto* composite = static_cast<UTexture2DComposite*>(value.ParameterValue);
        // Has to precede the code below: front() needs an element, and all_of would be true for an
        // empty list.
        if (composite->SourceRegions.empty())
            continue;
        const FSourceTexture2DRegion& first = composite->SourceRegions.front();
        const bool oneSmallTexture =
            std::all_of(composite->SourceRegions.begin(), composite->SourceRegions.end(), [&first](const auto& aRegion) {
                // The stretch flag stands for a small source here. A 32 by 32 texture whose region
                // is exactly 32 by 32 does not carry it, so that parameter keeps its atlas.
                return (aRegion.Flags & SourceRegionFlag_Stretch) != 0 && aRegion.Texture2D != nullptr &&
                       first.Texture2D != nullptr &&
                       SameTextText(aRegion.Texture2D->GetPathName(), first.Texture2D->GetPathName());
            });
        if (oneSmallTexture)
            mDestination->SetTextureParameterValue(value.ParameterName, first.Texture2D);
        else
            composite->UpdateCompositeTexture(CompositeMips);
    }
}
