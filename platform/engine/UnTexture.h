// Textures, render targets and material instances of the engine.
//
// An engine texture (UTexture2D) keeps its pixels (RGBA8, top row first) on
// the game thread and owns a render resource (FTextureResource) that belongs
// to the rendering thread: pixel changes reach it through a render command,
// and when the garbage collector destroys the texture the resource is
// released and deleted by a later render command (deferred deletion), so
// batches already flushed still find it.
//
// Package objects: a path "Package.Name" names a texture that the engine
// finds in the folders registered for the package (appRegisterPackageFolder):
// "ARV_UI.TaharezLook.png" is the file "TaharezLook.png" in the first folder
// of "ARV_UI" that holds it (subfolders not searched), decoded with libpng
// or, for a JPEG file (".jpg"), libjpeg, and kept under that name. Material instances exist only as objects made by
// code and found by path.
//
// Threads: the objects on the game thread only; resources as above.
#pragma once

#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct FTextureResource
{
    std::string Name;
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::vector<std::uint8_t> Pixels; // RGBA8, top row first; rendering thread
    std::uint64_t Revision = 0;       // bumped on every pixel change
    // The back end's own handles.
    std::uint32_t BackEndTexture = 0;
    std::uint32_t BackEndFramebuffer = 0;
    std::uint64_t UploadedRevision = 0;
    // What changed since the last upload: everything, or a rectangle of
    // pixels (x0, y0 inclusive, x1, y1 exclusive) the back end may send alone.
    bool FullUpload = true;
    std::int32_t DirtyX0 = 0, DirtyY0 = 0, DirtyX1 = 0, DirtyY1 = 0;
    // The render target drawing into this texture, when it is one.
    FRenderTarget Target;
    bool IsRenderTarget = false;
    // Set once the resource exists on the rendering thread.
    bool Initialized = false;
};

class UTexture : public UObject
{
    DECLARE_CLASS(UTexture, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UTexture() override;

    FTextureResource* GetResource() const { return mResource; }
    std::int32_t GetSizeX() const { return mSizeX; }
    std::int32_t GetSizeY() const { return mSizeY; }

protected:
    // Makes the render resource (once) and sends it its size and aPixels.
    void InitResource(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels, bool aRenderTarget);

    std::int32_t mSizeX = 0;
    std::int32_t mSizeY = 0;
    FTextureResource* mResource = nullptr;
};

class UTexture2D : public UTexture
{
    DECLARE_CLASS(UTexture2D, UTexture, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Every pixel is opaque: draw it without blending.
    bool CompressionNoAlpha = false;
    // Not compressed for the device (the cached font's pages).
    bool CompressionNone = false;
    // Engine bits of the texture (0x80: read whole by a composite texture).
    std::uint32_t TextureFlags = 0;

    const std::vector<std::uint8_t>& GetPixels() const { return mPixels; }
    // Replaces the pixels (RGBA8, aSizeX x aSizeY, top row first) and sends
    // them to the render resource; sets CompressionNoAlpha from the alphas.
    void SetPixels(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels);
    // Copies aPixels (aSizeX x aSizeY RGBA8) into the texture at (aX, aY),
    // clipped to the texture, and sends the result to the render resource.
    void UpdateRegion(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY,
                      const std::uint8_t* aPixels);
    // Sends the current pixels to the render resource again.
    void UpdateResource();

    // A transient texture in aOuter (null: the transient package) built from
    // raw RGBA8 colour data taken as it is.
    static UTexture2D* CreateFromRawColor(UObject* aOuter, const FString& aName, std::int32_t aSizeX,
                                          std::int32_t aSizeY, std::vector<std::uint8_t> aPixels);

private:
    std::vector<std::uint8_t> mPixels;
};

class UTextureRenderTarget2D : public UTexture
{
    DECLARE_CLASS(UTextureRenderTarget2D, UTexture, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Sizes (or resizes) the target; its contents become transparent black.
    void Init(std::int32_t aSizeX, std::int32_t aSizeY);
    // The target's render resource once Init ran; null before.
    FTextureResource* GameThread_GetRenderTargetResource() const { return mResource; }
};

class UMaterial;

struct FTextureParameterValue
{
    FName ParameterName;
    UTexture* ParameterValue = nullptr;
};

struct FScalarParameterValue
{
    FName ParameterName;
    float ParameterValue = 0.0f;
};

struct FVectorParameterValue
{
    FName ParameterName;
    FLinearColor ParameterValue;
};

// A material instance: a parent and, for drawing, a texture parameter.
// Named parameters override those of its parents; the chain ends at an
// instance without parent or at a material (ParentMaterial, UnMaterial.h).
// The parameter lists are guarded, so that a worker filling an instance
// it owns and the collector reading it do not race.
class UMaterialInstanceConstant : public UObject
{
    DECLARE_CLASS(UMaterialInstanceConstant, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    UMaterialInstanceConstant* Parent = nullptr;
    UTexture2D* Texture = nullptr;
    // The parent when it is a material rather than an instance (Parent null).
    UMaterial* ParentMaterial = nullptr;

    void SetParent(UMaterialInstanceConstant* aParent) { Parent = aParent; }
    void SetParent(UMaterial* aParent)
    {
        Parent = nullptr;
        ParentMaterial = aParent;
    }
    // The texture this instance draws with: its own, else its parent's.
    UTexture2D* GetRenderTexture() const;
    static void StaticRegisterReferences();

    void SetTextureParameterValue(const FName& aName, UTexture* aValue);
    // This instance's own value of aName (not its parents'); false when unset.
    bool GetOwnTextureParameterValue(const FName& aName, UTexture*& aValue) const;
    // The value of aName here, else in the parents, else the material's
    // default; false when no link of the chain has the parameter.
    bool GetTextureParameterValue(const FName& aName, UTexture*& aValue) const;
    std::vector<FTextureParameterValue> GetTextureParameterValues() const;
    void SetVectorParameterValue(const FName& aName, const FLinearColor& aValue);
    bool GetVectorParameterValue(const FName& aName, FLinearColor& aValue) const;
    // This instance's own scalar values (the minimap's pan and scale).
    void SetScalarParameterValue(const FName& aName, float aValue);
    // This instance's own value of aName; false when unset.
    bool GetScalarParameterValue(const FName& aName, float& aValue) const;
    // This instance's own vector and scalar values, in the order first set.
    std::vector<FVectorParameterValue> GetVectorParameterValues() const;
    std::vector<FScalarParameterValue> GetScalarParameterValues() const;
    // The material at the end of the parent chain; null without one.
    UMaterial* GetBaseMaterial() const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    mutable std::mutex mParameterLock;
    std::vector<FTextureParameterValue> mTextureParameterValues;
    std::vector<FVectorParameterValue> mVectorParameterValues;
    std::vector<FScalarParameterValue> mScalarParameterValues;
};

// Makes aFolder one of the folders the package aPackage is found in, after
// those registered before.
void appRegisterPackageFolder(const FString& aPackage, const std::string& aFolder);
void appClearPackageFolders();
// The package object (made on first use, rooted).
UObject* appFindOrCreatePackage(const FString& aPackage);
// The texture at aPath ("Package.File.png"): found when loaded before,
// else read from the package's folders. Null when there is no such file or
// it is neither a PNG nor a JPEG the decoders read (logged).
UTexture2D* appLoadTexture2D(const FString& aPath);
// The material instance at aPath ("Package.Name"), made by code before; null when none.
UMaterialInstanceConstant* appFindMaterialInstance(const FString& aPath);
