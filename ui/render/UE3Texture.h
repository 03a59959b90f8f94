// The GUI library's texture on engine objects: an engine 2D texture (found
// in the interface package "ARV_UI", or built from the pixel pages the
// library hands over, such as font glyph pages), a material instance, or the
// render target of a texture target. The renderer creates and deletes every
// instance; the engine objects stay in the root set while a texture holds
// them. Game thread only.
#pragma once

#include <CEGUI/Texture.h>

#include "platform/engine/UnTexture.h"

namespace CEGUI
{
    class UE3Renderer;

    class UE3Texture : public Texture
    {
    public:
        UE3Texture(UE3Renderer& aRenderer, const String& aName);
        ~UE3Texture() override;

        const String& getName() const override { return d_name; }
        // The engine texture's size; 1024 x 1024 while there is none.
        const Sizef& getSize() const override { return d_size; }
        const Sizef& getOriginalDataSize() const override { return d_size; }
        const Vector2f& getTexelScaling() const override { return d_texelScaling; }
        // "ARV_UI." + aFileName is the engine object; a name containing
        // ".material" is cut there and names a material instance, of which
        // this texture gets a child instance. A missing object leaves the
        // texture empty (nothing is thrown). The group is not used.
        void loadFromFile(const String& aFileName, const String& aResourceGroup) override;
        // aBuffer holds aSize pixels in the library's RGBA format (the only
        // one accepted): a new engine page "CEGUIFontPage<n>".
        void loadFromMemory(const void* aBuffer, const Sizef& aSize, PixelFormat aFormat) override;
        void blitFromMemory(const void* aSourceData, const Rectf& aArea) override;
        void blitToMemory(void* aTargetData) override;
        bool isPixelFormatSupported(PixelFormat aFormat) const override { return aFormat == PF_RGBA; }

        UTexture2D* getTexture() const { return d_texture; }
        UMaterialInstanceConstant* getMaterial() const { return d_material; }
        // Shows an engine texture made elsewhere (a cached font's page).
        void setEngineTexture(UTexture2D* aTexture);
        // A texture target's texture.
        void setRenderTarget(UTextureRenderTarget2D* aTarget);
        UTextureRenderTarget2D* getRenderTarget() const { return d_renderTarget; }
        // What a quad with this texture samples; null when there is nothing.
        const FTextureResource* getResource() const;

        // Pages built from memory so far in the process.
        static int pagesBuilt();

    private:
        void updateSize();

        UE3Renderer& d_renderer;
        String d_name;
        Sizef d_size;
        Vector2f d_texelScaling;
        UTexture2D* d_texture = nullptr;
        UMaterialInstanceConstant* d_material = nullptr;
        UTextureRenderTarget2D* d_renderTarget = nullptr;
    };
}
