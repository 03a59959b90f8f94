// Builds the one material of one body-set group for one appearance: the
// destination becomes a child of the group's parent whose texture
// parameters are atlases (composite textures of the atlas sizes), painted
// from the same parameter's texture of every added material, each into its
// slot's rectangle, in the order of the slots' numbers within the group
// (equal numbers in the order added, the later over the earlier).
//
// Regions are snapped to multiples of 4 texels. A source texture must have
// its region's size, unless it is 32 texels or smaller each way: then it is
// stretched. A parameter whose regions are all one such small texture takes
// that texture itself instead of an atlas.
//
// Threads: made, given materials, prepared and destroyed on the game thread
// (destroyed only through the compositor release); compose runs once, on
// any one thread, after the rendering commands of prepare have run.
#pragma once

#include "platform/engine/UnName.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct FTextureAtlas;
struct Event_Core_SerializeHook;
class UMaterial;
class UMaterialInstanceConstant;
class UObject;
class UTexture2DComposite;

class ARVMaterialCompositor
{
public:
    ARVMaterialCompositor(UMaterialInstanceConstant* aDestination, UMaterialInstanceConstant* aParent,
                          const std::vector<FTextureAtlas>* aAtlases);
    ARVMaterialCompositor(const ARVMaterialCompositor&) = delete;
    ARVMaterialCompositor& operator=(const ARVMaterialCompositor&) = delete;
    virtual ~ARVMaterialCompositor();

    // Throws compositor_error for a material that is no instance or a
    // rectangle without area.
    void addMaterial(UObject* aMaterial, float aLeft, float aTop, float aRight, float aBottom, std::int32_t aOrder);
    void prepare();
    // True when every source was painted completely; throws compositor_error.
    bool compose();

    std::size_t sourceCount() const { return mSources.size(); }
    std::int32_t composited() const { return mComposited; }
    UMaterialInstanceConstant* destination() const { return mDestination; }
    UTexture2DComposite* destTexture(const FName& aParameter) const;

    // The largest integer not above aValue, moved to a multiple of 4: down
    // when 1 above one, up when 2 or 3 above.
    static std::int32_t Snap(float aValue);

    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    struct Source
    {
        float Left = 0.0f;
        float Top = 0.0f;
        float Right = 0.0f;
        float Bottom = 0.0f;
        std::int32_t Order = 0;
        UMaterialInstanceConstant* Material = nullptr;
    };

    UMaterial* baseMaterial() const;
    std::vector<FName> textureParameters(const UMaterial& aBase) const;
    void atlasSize(const FName& aParameter, std::int32_t& aWidth, std::int32_t& aHeight) const;
    bool paintSource(const Source& aSource);
    void finalize();

    std::vector<std::unique_ptr<Source>> mSources;
    UMaterialInstanceConstant* mDestination;
    std::int32_t mComposited = 0;
    UMaterialInstanceConstant* mParent;
    const std::vector<FTextureAtlas>* mAtlases;
    // By the parameter name's key (lower case).
    std::map<FString, std::pair<FName, UTexture2DComposite*>> mDestTextures;
};
