/*
 * Holds texture pixels on the game thread, mirrors them into a render resource by commands, and
 * finds or loads textures by package path. SetPixels, UpdateResource and a render target's Init
 * all go through InitResource, which makes the resource once and then replaces its whole content;
 * UpdateRegion sends just a rectangle. Once made, the resource is changed inside render commands,
 * so the two sides share no pixel buffer. appLoadTexture2D looks for an existing object first,
 * then searches the package's registered folders, decodes the file and hands the pixels to
 * CreateFromRawColor.
 */
#include "platform/engine/UnTexture.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnJPEG.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace
{
    std::map<FString, std::vector<std::string>>& PackageFolders()
    {
        // Built on first use, so a registration made during static initialization finds it ready.
        // Each list keeps the order of registration, which is the search order.
        static std::map<FString, std::vector<std::string>> folders;
        return folders;
    }

    bool AllOpaque(const std::vector<std::uint8_t>& aPixels)
    {
        // Alpha is the fourth byte of each pixel, so the scan visits 3, 7, 11 and so on. An empty
        // image counts as not opaque.
        for (std::size_t i = 3; i < aPixels.size(); i += 4)
            if (aPixels[i] != 255)
                return false;
        return !aPixels.empty();
    }

    // "Package.Rest" -> {"Package", "Rest"}; false without a dot.
    bool SplitPath(const FString& aPath, FString& aPackage, FString& aName)
    {
        // The first dot splits, so a file extension stays in the name: in "ARV_UI.TaharezLook.png"
        // the dot at index 6 is used and the later one is left alone. A path with nothing before
        // or after that dot is refused.
        const std::size_t dot = aPath.find(L'.');
        if (dot == FString::npos || dot == 0 || dot + 1 == aPath.size())
            return false;
        aPackage = aPath.substr(0, dot);
        aName = aPath.substr(dot + 1);
        return true;
    }

    // A texture file in either format the data package uses, told apart by
    // its first bytes rather than its name.
    bool LoadImageFile(const std::filesystem::path& aFile, FImageRGBA8& aImage, std::string& aError)
    {
        // A JPEG or PNG of the largest side, with room for its overhead.
        constexpr std::size_t MaxFileBytes = static_cast<std::size_t>(MaxPNGSide) * MaxPNGSide * 4 + (1u << 20);
        std::string text;
        if (!appReadFileBytes(aFile.string(), MaxFileBytes, text, aError))
            return false;
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // FF D8 is the JPEG start marker. Everything else, files under two bytes included, goes to
        // the PNG decoder, which then supplies the error text.
        const bool jpeg = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
        if (!(jpeg ? appDecodeJPEG(bytes, aImage, aError) : appDecodePNG(bytes, aImage, aError)))
        {
            aError = aFile.string() + ": " + aError;
            return false;
        }
        return true;
    }

    // A name from a data file becomes a file name inside a package folder:
    // no folder parts, no "..".
    bool IsPlainFileName(const FString& aName)
    {
        // Two dots in a row are refused anywhere, so "a..b.png" fails as well.
        return aName.find(L'/') == FString::npos && aName.find(L'\\') == FString::npos &&
               aName.find(L"..") == FString::npos;
    }
}

UTexture::~UTexture()
{
    // Null when InitResource never ran.
    if (mResource == nullptr)
        return;
    // Batches flushed before the texture went may still name the resource:
    // it goes after them, on the rendering thread.
    FTextureResource* resource = std::exchange(mResource, nullptr);
    // The command captures the bare resource pointer and not the texture, which no longer exists
    // when it runs. The back end lets go of its handles before the resource is deleted.
    EnqueueRenderCommand("ReleaseTextureResource", [resource] {
        GetCanvasBackEnd().ReleaseTexture(*resource);
        delete resource;
    });
}

void UTexture::InitResource(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels,
                            bool aRenderTarget)
{
    mSizeX = aSizeX;
    mSizeY = aSizeY;
    // Later calls reuse the same resource, so pointers to it stay good across a resize. Its Name
    // stays the path the texture had at the first call.
    if (mResource == nullptr)
    {
        mResource = new FTextureResource;
        mResource->Name = appToUTF8(GetPathName());
    }
    FTextureResource* resource = mResource;
    // Shared ownership lets the command be copied without copying the pixels. The command moves
    // them out, so it can deliver them just once.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::move(aPixels));
    appNoteTextureContentChanged();
    EnqueueRenderCommand("UpdateTextureResource", [resource, aSizeX, aSizeY, pixels, aRenderTarget] {
        resource->SizeX = aSizeX;
        resource->SizeY = aSizeY;
        resource->Pixels = std::move(*pixels);
        ++resource->Revision;
        resource->IsRenderTarget = aRenderTarget;
        // Size and content may both have changed, so any pending dirty rectangle is overruled by a
        // full upload.
        resource->FullUpload = true;
        if (aRenderTarget)
        {
            resource->Target.SizeX = aSizeX;
            resource->Target.SizeY = aSizeY;
            resource->Target.Texture = resource;
            resource->Target.Name = resource->Name;
        }
        resource->Initialized = true;
        GetCanvasBackEnd().UpdateTexture(*resource);
    });
}

void UTexture2D::SetPixels(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    // Makes the buffer fit the size exactly: short data is padded with zeros, surplus is cut off.
    // A 2 x 2 texture given 12 bytes grows to 16, its last pixel turns transparent, and the
    // opacity test on the next line, which must see the final buffer, yields false.
    aPixels.resize(static_cast<std::size_t>(std::max(0, aSizeX)) * static_cast<std::size_t>(std::max(0, aSizeY)) * 4);
    CompressionNoAlpha = AllOpaque(aPixels);
    mPixels = std::move(aPixels);
    // mPixels is passed by value: the render side gets its own copy and this one stays readable on
    // the game thread.
    InitResource(aSizeX, aSizeY, mPixels, false);
}

void UTexture2D::UpdateRegion(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY,
                              const std::uint8_t* aPixels)
{
    // Clips the rectangle to the texture while the source keeps its full row stride of aSizeX.
    // With aX -2, aSizeX 5 and a texture 8 wide, columns 0 to 2 are written, read from source
    // columns 2 to 4.
    const std::int32_t x0 = std::max(0, aX);
    const std::int32_t y0 = std::max(0, aY);
    const std::int32_t x1 = std::min(mSizeX, aX + aSizeX);
    const std::int32_t y1 = std::min(mSizeY, aY + aSizeY);
    for (std::int32_t y = y0; y < y1; ++y)
        if (x1 > x0)
            std::memcpy(&mPixels[(static_cast<std::size_t>(y) * mSizeX + x0) * 4],
                        &aPixels[(static_cast<std::size_t>(y - aY) * aSizeX + (x0 - aX)) * 4],
                        static_cast<std::size_t>(x1 - x0) * 4);
    if (mResource == nullptr || x1 <= x0 || y1 <= y0)
        return;
    // Only the changed rows go to the rendering thread.
    auto rows = std::make_shared<std::vector<std::uint8_t>>();
    // Packed to the clipped width, without the texture's stride; the command steps through the
    // rows by that same width.
    rows->reserve(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4);
    for (std::int32_t y = y0; y < y1; ++y)
    {
        const auto* row = &mPixels[(static_cast<std::size_t>(y) * mSizeX + x0) * 4];
        rows->insert(rows->end(), row, row + static_cast<std::size_t>(x1 - x0) * 4);
    }
    FTextureResource* resource = mResource;
    appNoteTextureContentChanged();
    EnqueueRenderCommand("UpdateTextureRegion", [resource, x0, y0, x1, y1, rows] {
        // The copy below indexes by the resource's own size, so it is skipped unless the buffer
        // holds exactly that many pixels.
        if (resource->Pixels.size() != static_cast<std::size_t>(resource->SizeX) * resource->SizeY * 4)
            return;
        const auto width = static_cast<std::size_t>(x1 - x0) * 4;
        for (std::int32_t y = y0; y < y1; ++y)
            std::memcpy(&resource->Pixels[(static_cast<std::size_t>(y) * resource->SizeX + x0) * 4],
                        &(*rows)[static_cast<std::size_t>(y - y0) * width], width);
        // With the last revision uploaded, the dirty rectangle starts afresh. Otherwise it grows
        // to enclose both changes: (0, 0)-(4, 4) pending and (10, 2)-(12, 6) new give (0, 0)-(12,
        // 6). While a full upload is pending it is left alone, since everything goes anyway.
        if (resource->UploadedRevision == resource->Revision && !resource->FullUpload)
        {
            resource->DirtyX0 = x0;
            resource->DirtyY0 = y0;
            resource->DirtyX1 = x1;
            resource->DirtyY1 = y1;
        }
        else if (!resource->FullUpload)
        {
            resource->DirtyX0 = std::min(resource->DirtyX0, x0);
            resource->DirtyY0 = std::min(resource->DirtyY0, y0);
            resource->DirtyX1 = std::max(resource->DirtyX1, x1);
            resource->DirtyY1 = std::max(resource->DirtyY1, y1);
        }
        // Raised after the comparison above, which needs the revision from before this change.
        ++resource->Revision;
        GetCanvasBackEnd().UpdateTexture(*resource);
    });
}

void UTexture2D::UpdateResource()
{
    InitResource(mSizeX, mSizeY, mPixels, false);
}

UTexture2D* UTexture2D::CreateFromRawColor(UObject* aOuter, const FString& aName, std::int32_t aSizeX,
                                           std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    UTexture2D* texture = ConstructObject<UTexture2D>(StaticClass(), aOuter, FName(aName));
    if (texture != nullptr)
        texture->SetPixels(aSizeX, aSizeY, std::move(aPixels));
    return texture;
}

void UTextureRenderTarget2D::Init(std::int32_t aSizeX, std::int32_t aSizeY)
{
    // A target is at least 1 x 1 and is sent without pixels. Running it again resizes the same
    // resource.
    InitResource(std::max(1, aSizeX), std::max(1, aSizeY), {}, true);
}

UTexture2D* UMaterialInstanceConstant::GetRenderTexture() const
{
    // The nearest instance with a texture wins. The walk follows Parent alone and never looks at
    // ParentMaterial.
    for (const UMaterialInstanceConstant* material = this; material != nullptr; material = material->Parent)
        if (material->Texture != nullptr)
            return material->Texture;
    return nullptr;
}

void UMaterialInstanceConstant::StaticRegisterReferences()
{
    // The initializer of a static local runs once, so repeated calls do not register the two
    // references again.
    static const bool done = [] {
        StaticClass()->EmitObjectReference(&UMaterialInstanceConstant::Parent);
        StaticClass()->EmitObjectReference(&UMaterialInstanceConstant::Texture);
        return true;
    }();
    (void)done;
}

void appRegisterPackageFolder(const FString& aPackage, const std::string& aFolder)
{
    // Folders are not compared, so one registered twice is listed and searched twice.
    PackageFolders()[aPackage].push_back(aFolder);
}

void appClearPackageFolders()
{
    // Forgets the folders but not the objects: textures already loaded are still found by
    // appLoadTexture2D.
    PackageFolders().clear();
}

UObject* appFindOrCreatePackage(const FString& aPackage)
{
    if (UObject* found = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(aPackage)))
        return found;
    return UObject::StaticConstructObject(UPackage::StaticClass(), nullptr, FName(aPackage), RF_RootSet);
}

UTexture2D* appLoadTexture2D(const FString& aPath)
{
    FString package, name;
    if (!SplitPath(aPath, package, name))
        return nullptr;
    UObject* outer = appFindOrCreatePackage(package);
    // Looked up before the name and folder checks, so a texture made by code under this path needs
    // neither a plain file name nor a registered folder.
    if (UObject* found = UObject::StaticFindObject(UTexture2D::StaticClass(), outer, FName(name)))
        return static_cast<UTexture2D*>(found);
    if (!IsPlainFileName(name))
    {
        debugf("Warning", "Texture %s refused: not a plain file name", appToUTF8(aPath).c_str());
        return nullptr;
    }
    const auto folders = PackageFolders().find(package);
    if (folders == PackageFolders().end())
    {
        debugf("Warning", "Texture %s not found: package %s has no folder", appToUTF8(aPath).c_str(),
               appToUTF8(package).c_str());
        return nullptr;
    }
    for (const std::string& folder : folders->second)
    {
        const std::filesystem::path file = std::filesystem::path(folder) / appToUTF8(name);
        std::error_code error;
        // The error_code overload does not throw; a path that cannot be examined counts as absent
        // and the next folder is tried.
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        FImageRGBA8 image;
        std::string reason;
        // The first folder holding the file decides. If decoding fails the search ends, even when
        // a later folder has a file of that name.
        if (!LoadImageFile(file, image, reason))
        {
            debugf("Warning", "Texture %s not loaded: %s", appToUTF8(aPath).c_str(), reason.c_str());
            return nullptr;
        }
        // Created under the same outer and name the lookup above uses, so a later call finds it
        // without reading the file.
        return UTexture2D::CreateFromRawColor(outer, name, image.SizeX, image.SizeY, std::move(image.Pixels));
    }
    debugf("Warning", "Texture %s not found in the folders of package %s", appToUTF8(aPath).c_str(),
           appToUTF8(package).c_str());
    return nullptr;
}

UMaterialInstanceConstant* appFindMaterialInstance(const FString& aPath)
{
    FString package, name;
    if (!SplitPath(aPath, package, name))
        return nullptr;
    // Just looks the package up; unlike appLoadTexture2D, a miss creates nothing.
    UObject* outer = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(package));
    if (outer == nullptr)
        return nullptr;
    return static_cast<UMaterialInstanceConstant*>(
        UObject::StaticFindObject(UMaterialInstanceConstant::StaticClass(), outer, FName(name)));
}
