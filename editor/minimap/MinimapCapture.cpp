/*
 * Builds a texture from rendered pixels, makes it the layer's picture, and writes that picture to
 * a PNG file. CaptureIntoLayer has to succeed, or the layer already hold a texture, before
 * SaveLayerPicture can work. The texture's name comes from the layer's heights, so changing a
 * height changes the name the next capture uses.
 */
#include "editor/minimap/MinimapCapture.h"

#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The texture bit of a picture the interface reads whole.
    constexpr std::uint32_t ReadWholeTextureFlag = 0x80;

    FString LastElement(const FString& aPath, wchar_t aSeparator)
    {
        const std::size_t split = aPath.rfind(aSeparator);
        return split == FString::npos ? aPath : aPath.substr(split + 1);
    }
}

FString MinimapTextureName(const UMinimapLayer& aLayer)
{
    const auto cut = [](float aValue) { return std::to_wstring(static_cast<std::int64_t>(std::trunc(aValue))); };
    return L"mm_" + cut(aLayer.CameraHeight) + L"_" + cut(aLayer.Height);
}

UTexture2D* CaptureIntoLayer(UMinimapLayer& aLayer, std::int32_t aSizeX, std::int32_t aSizeY,
                             std::vector<std::uint8_t> aPixels)
{
    // Checked before the layer is touched. The sizes are widened before multiplying, so that large
    // ones do not overflow 32 bits; a 2 x 2 picture needs exactly 16 bytes.
    if (aSizeX <= 0 || aSizeY <= 0 ||
        aPixels.size() != static_cast<std::size_t>(aSizeX) * static_cast<std::size_t>(aSizeY) * 4)
        return nullptr;
    const FString name = MinimapTextureName(aLayer);
    UTexture2D* old = aLayer.Texture;
    // An older picture of the same name skips this block, and the lookup below frees its name
    // instead if it lies in the layer.
    if (old != nullptr && aLayer.IsAutoGenerate() && !(old->GetFName() == FName(name)))
    {
        // The older picture leaves the layer's package; whoever else holds
        // it keeps it under a name of its own.
        if (appGetOutermostPackage(old) == appGetOutermostPackage(&aLayer))
            old->Rename(NAME_None);
        aLayer.Texture = nullptr;
    }
    // The new picture takes the name of an older one still in the layer.
    if (UObject* sameName = UObject::StaticFindObject(nullptr, &aLayer, FName(name)))
        sameName->Rename(NAME_None);
    UTexture2D* texture = UTexture2D::CreateFromRawColor(&aLayer, name, aSizeX, aSizeY, std::move(aPixels));
    if (texture == nullptr)
        return nullptr;
    texture->TextureFlags |= ReadWholeTextureFlag;
    aLayer.Texture = texture;
    if (UPackage* package = appGetOutermostPackage(&aLayer))
        package->SetDirtyFlag(true);
    return texture;
}

FString MinimapPicturePath(const FString& aMapName, const FString& aLevelPackage, std::int32_t aIndex)
{
    const std::size_t split = aMapName.rfind(L'/');
    FString path = split == FString::npos ? FString() : aMapName.substr(0, split);
    std::replace(path.begin(), path.end(), L'/', L'.');
    return path + L"." + LastElement(aLevelPackage, L'/') + L"_Layer" + std::to_wstring(aIndex);
}

bool SaveLayerPicture(UMinimapLayer& aLayer, const FString& aObjectPath, std::string& aError)
{
    if (aLayer.Texture == nullptr)
    {
        aError = "the layer has no picture";
        return false;
    }
    // The path is resolved before the pixels are copied, so a refused path costs no image copy.
    std::filesystem::path file;
    if (!FObjectPath::Resolve(aObjectPath, ".png", file, aError))
        return false;
    FImageRGBA8 image;
    image.SizeX = aLayer.Texture->GetSizeX();
    image.SizeY = aLayer.Texture->GetSizeY();
    image.Pixels = aLayer.Texture->GetPixels();
    if (!appSavePNGFile(file.string(), image, aError))
        return false;
    // Set only once the file is written, so a failed save leaves the layer with its former path.
    aLayer.TexturePath = aObjectPath;
    return true;
}
