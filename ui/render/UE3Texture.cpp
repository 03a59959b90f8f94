/*
 * Stands between the GUI library's texture interface and the engine object that holds the pixels:
 * a 2D texture, a render target or a material instance. Each setter swaps the object, moves the
 * root set entry along with it and ends in updateSize, so size and texel scaling follow what is
 * held. Files and memory pages both arrive through setEngineTexture, except for materials, which
 * are kept apart and leave the size alone.
 */
#include "ui/render/UE3Texture.h"

#include "common/DRXString.h"
#include "platform/engine/UnLog.h"

#include <cstring>

namespace CEGUI
{
    namespace
    {
        // Every page built from memory gets a new engine name, also after a
        // restart of the interface.
        int GPageCounter = 0;

        // A texture without an engine texture reports this size.
        constexpr float EmptySide = 1024.0f;
    }

    UE3Texture::UE3Texture(UE3Renderer& aRenderer, const String& aName) : d_renderer(aRenderer), d_name(aName)
    {
        updateSize();
    }

    UE3Texture::~UE3Texture()
    {
        // Each object is only released from the root set here, not deleted; this pairs with the
        // AddToRoot made when it was taken.
        if (d_texture != nullptr)
            d_texture->RemoveFromRoot();
        if (d_material != nullptr)
            d_material->RemoveFromRoot();
        if (d_renderTarget != nullptr)
            d_renderTarget->RemoveFromRoot();
    }

    int UE3Texture::pagesBuilt()
    {
        return GPageCounter;
    }

    void UE3Texture::updateSize()
    {
        float width = EmptySide, height = EmptySide;
        if (d_texture != nullptr)
        {
            // The 2D texture comes before the render target, in the same order as in getResource,
            // so that the size reported belongs to the resource sampled.
            width = static_cast<float>(static_cast<std::uint16_t>(d_texture->GetSizeX()));
            height = static_cast<float>(static_cast<std::uint16_t>(d_texture->GetSizeY()));
        }
        else if (d_renderTarget != nullptr)
        {
            width = static_cast<float>(d_renderTarget->GetSizeX());
            height = static_cast<float>(d_renderTarget->GetSizeY());
        }
        d_size = Sizef(width, height);
        // One texel as a share of the side: 256 pixels give 1/256. A side of 0 gives 0 instead of
        // a division by zero.
        d_texelScaling = Vector2f(width > 0 ? 1.0f / width : 0.0f, height > 0 ? 1.0f / height : 0.0f);
    }

    void UE3Texture::setEngineTexture(UTexture2D* aTexture)
    {
        // The old texture leaves the root set only if another one, or null, takes its place.
        if (d_texture != nullptr && d_texture != aTexture)
            d_texture->RemoveFromRoot();
        d_texture = aTexture;
        if (d_texture != nullptr)
            d_texture->AddToRoot();
        updateSize();
    }

    void UE3Texture::setRenderTarget(UTextureRenderTarget2D* aTarget)
    {
        // The same target may be handed in again after it was resized; it then stays rooted, and
        // updateSize picks up its new sides.
        if (d_renderTarget != nullptr && d_renderTarget != aTarget)
            d_renderTarget->RemoveFromRoot();
        d_renderTarget = aTarget;
        if (d_renderTarget != nullptr)
            d_renderTarget->AddToRoot();
        updateSize();
    }

    const FTextureResource* UE3Texture::getResource() const
    {
        if (d_texture != nullptr)
            return d_texture->GetResource();
        if (d_renderTarget != nullptr)
            return d_renderTarget->GetResource();
        // A texture that holds only a material ends here too; its material is reached through
        // getMaterial.
        return nullptr;
    }

    void UE3Texture::loadFromFile(const String& aFileName, const String&)
    {
        const FString path = L"ARV_UI." + DRX::widen(std::string(aFileName.c_str()));
        // For "Minimap.material" the path is "ARV_UI.Minimap.material", and cutting it at the
        // match leaves the parent's name "ARV_UI.Minimap".
        const std::size_t material = path.find(L".material");
        if (material != FString::npos)
        {
            UMaterialInstanceConstant* parent = appFindMaterialInstance(path.substr(0, material));
            if (parent == nullptr)
            {
                debugf("Warning", "GUI texture %s: no material %s", aFileName.c_str(),
                       appToUTF8(path.substr(0, material)).c_str());
                return;
            }
            UMaterialInstanceConstant::StaticRegisterReferences();
            // A child of its own lets parameters be set for this texture without changing the
            // parent, which other textures may share.
            d_material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                                    parent->GetOuter());
            if (d_material == nullptr)
                return;
            d_material->SetParent(parent);
            d_material->AddToRoot();
            return;
        }
        setEngineTexture(appLoadTexture2D(path));
    }

    void UE3Texture::loadFromMemory(const void* aBuffer, const Sizef& aSize, PixelFormat aFormat)
    {
        checkMsg(aFormat == PF_RGBA, "Texture::PixelFormat::PF_RGBA == pixFormat");
        const auto width = static_cast<std::int32_t>(aSize.d_width);
        const auto height = static_cast<std::int32_t>(aSize.d_height);
        if (aFormat != PF_RGBA || aBuffer == nullptr || width <= 0 || height <= 0)
            return;
        const auto* bytes = static_cast<const std::uint8_t*>(aBuffer);
        // The page is copied, so the caller keeps its buffer. Four bytes a pixel: 512 x 256 takes
        // 524288 bytes. The cast comes first so that the product is computed in std::size_t.
        std::vector<std::uint8_t> pixels(bytes, bytes + static_cast<std::size_t>(width) * height * 4);
        const FString name = L"CEGUIFontPage" + std::to_wstring(GPageCounter);
        UTexture2D* texture = UTexture2D::CreateFromRawColor(nullptr, name, width, height, std::move(pixels));
        ++GPageCounter;
        setEngineTexture(texture);
    }

    void UE3Texture::blitFromMemory(const void* aSourceData, const Rectf& aArea)
    {
        // Only a 2D texture can be written to; with a material or a render target the call does
        // nothing. The page is changed in place, so its name and the page counter stay.
        if (d_texture == nullptr || aSourceData == nullptr)
            return;
        d_texture->UpdateRegion(static_cast<std::int32_t>(aArea.left()), static_cast<std::int32_t>(aArea.top()),
                                static_cast<std::int32_t>(aArea.getWidth()),
                                static_cast<std::int32_t>(aArea.getHeight()),
                                static_cast<const std::uint8_t*>(aSourceData));
    }

    void UE3Texture::blitToMemory(void* aTargetData)
    {
        if (d_texture == nullptr || aTargetData == nullptr)
            return;
        // Copies the whole page, so the caller's buffer must have room for all of its bytes; the
        // size is not passed in.
        const std::vector<std::uint8_t>& pixels = d_texture->GetPixels();
        std::memcpy(aTargetData, pixels.data(), pixels.size());
    }
}
