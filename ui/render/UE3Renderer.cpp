/*
 * Creates, owns and destroys the GUI library's textures, geometry buffers and render targets, and
 * keeps the display size the library lays out against. The lists hold unique pointers, so a
 * reference handed out stays valid while a list grows. A new viewport size or interface scale goes
 * through scaledDisplaySize, and the result becomes the default target's area. A texture target
 * refers to a texture from the texture list, so it has to be destroyed before that texture.
 */
#include "ui/render/UE3Renderer.h"

#include "platform/engine/UnViewport.h"
#include "ui/render/UE3GeometryBuffer.h"
#include "ui/render/UE3RenderTargets.h"
#include "ui/render/UE3Texture.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/System.h>

#include <algorithm>
#include <cmath>

namespace CEGUI
{
    namespace
    {
        const String GIdentifier("Unreal 3 Renderer");

        template <class T, class U>
        void EraseOwned(std::vector<std::unique_ptr<T>>& aList, const U* aObject)
        {
            // Erasing the entry deletes the object; a pointer that is not in the list changes
            // nothing.
            std::erase_if(aList, [aObject](const std::unique_ptr<T>& aEntry) { return aEntry.get() == aObject; });
        }
    }

    namespace
    {
        // "ARV_UI.Minimap": the parent of the material that an imageset file
        // "Minimap.material" names; the minimap sets its "Map", "Tiling" and
        // pan parameters on the instance each frame once a script registered it.
        void CreateMinimapMaterial()
        {
            // Nothing here takes the instance out of the root set again, so a renderer created
            // later finds the first one's and keeps it.
            if (appFindMaterialInstance(L"ARV_UI.Minimap") != nullptr)
                return;
            UObject* package = appFindOrCreatePackage(L"ARV_UI");
            UMaterialInstanceConstant::StaticRegisterReferences();
            auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                                        package, FName(L"Minimap"));
            if (material == nullptr)
                return;
            material->AddToRoot();
            // Declared without a texture: until the minimap hands over its
            // render target, an image of this material draws nothing.
            material->SetTextureParameterValue(FName(L"Map"), nullptr);
        }
    }

    UE3Renderer::UE3Renderer()
        : d_displaySize(DefaultWidth, DefaultHeight), d_viewportSize(DefaultWidth, DefaultHeight),
          d_displayArea(0.0f, 0.0f, DefaultWidth, DefaultHeight), d_scale(1.0f, 1.0f), d_dpi(96.0f, 96.0f),
          d_targetOrigin(0.0f, 0.0f)
    {
        d_defaultTarget = std::make_unique<UE3ViewportTarget>(*this);
        d_defaultTarget->setArea(d_displayArea);
        // Has to exist before an imageset names it: UE3Texture::loadFromFile looks the parent up
        // by name and leaves the texture empty when it is missing.
        CreateMinimapMaterial();
    }

    UE3Renderer::~UE3Renderer()
    {
        // Targets go first, since destroying one still reads the texture it refers to.
        destroyAllTextureTargets();
        destroyAllGeometryBuffers();
        destroyAllTextures();
    }

    RenderTarget& UE3Renderer::getDefaultRenderTarget()
    {
        return *d_defaultTarget;
    }

    GeometryBuffer& UE3Renderer::createGeometryBuffer()
    {
        d_buffers.push_back(std::make_unique<UE3GeometryBuffer>(*this));
        return *d_buffers.back();
    }

    void UE3Renderer::destroyGeometryBuffer(const GeometryBuffer& aBuffer)
    {
        EraseOwned(d_buffers, &aBuffer);
    }

    void UE3Renderer::destroyAllGeometryBuffers()
    {
        d_buffers.clear();
    }

    TextureTarget* UE3Renderer::createTextureTarget()
    {
        // The counter is not reset when targets are destroyed, so after "UE3TextureTarget_0" is
        // gone the next one is still "UE3TextureTarget_1". The cast below holds because
        // createTexture makes nothing but UE3Texture objects.
        Texture& texture = createTexture("UE3TextureTarget_" + PropertyHelper<uint>::toString(d_targetCounter++));
        d_targets.push_back(std::make_unique<UE3TextureTarget>(*this, static_cast<UE3Texture&>(texture)));
        return d_targets.back().get();
    }

    void UE3Renderer::destroyTextureTarget(TextureTarget* aTarget)
    {
        if (aTarget == nullptr)
            return;
        const auto found = std::find_if(d_targets.begin(), d_targets.end(),
                                        [aTarget](const auto& aEntry) { return aEntry.get() == aTarget; });
        if (found == d_targets.end())
            return;
        // Taken before the erase, which deletes the target that knows it. The texture goes last
        // because the target holds a reference to it.
        UE3Texture* texture = &(*found)->getEngineTexture();
        d_targets.erase(found);
        destroyTexture(*texture);
    }

    void UE3Renderer::destroyAllTextureTargets()
    {
        while (!d_targets.empty())
            destroyTextureTarget(d_targets.front().get());
    }

    Texture& UE3Renderer::createTexture(const String& aName)
    {
        // Names are unique over the whole list, texture targets' textures included, so a lookup by
        // name has one answer.
        if (isTextureDefined(aName))
            CEGUI_THROW(AlreadyExistsException("A texture named '" + aName + "' already exists."));
        d_textures.push_back(std::make_unique<UE3Texture>(*this, aName));
        return *d_textures.back();
    }

    Texture& UE3Renderer::createTexture(const String& aName, const String& aFileName, const String& aResourceGroup)
    {
        if (isTextureDefined(aName))
            CEGUI_THROW(AlreadyExistsException("A texture named '" + aName + "' already exists."));
        auto texture = std::make_unique<UE3Texture>(*this, aName);
        // A load that throws leaves the list as it was.
        texture->loadFromFile(aFileName, aResourceGroup);
        d_textures.push_back(std::move(texture));
        return *d_textures.back();
    }

    Texture& UE3Renderer::createTexture(const String& aName, const Sizef&)
    {
        return createTexture(aName);
    }

    void UE3Renderer::destroyTexture(Texture& aTexture)
    {
        EraseOwned(d_textures, &aTexture);
    }

    void UE3Renderer::destroyTexture(const String& aName)
    {
        std::erase_if(d_textures, [&aName](const auto& aEntry) { return aEntry->getName() == aName; });
    }

    void UE3Renderer::destroyAllTextures()
    {
        while (!d_textures.empty())
            d_textures.erase(d_textures.begin());
    }

    Texture& UE3Renderer::getTexture(const String& aName) const
    {
        for (const auto& texture : d_textures)
            if (texture->getName() == aName)
                return *texture;
        CEGUI_THROW(UnknownObjectException("No texture named '" + aName + "' is available."));
    }

    bool UE3Renderer::isTextureDefined(const String& aName) const
    {
        return std::any_of(d_textures.begin(), d_textures.end(),
                           [&aName](const auto& aEntry) { return aEntry->getName() == aName; });
    }

    void UE3Renderer::beginRendering()
    {
    }

    void UE3Renderer::endRendering()
    {
    }

    void UE3Renderer::setDisplaySize(const Sizef& aSize)
    {
        // A size without area is refused, and the last good one stays in force.
        if (aSize.d_width <= 0.0f || aSize.d_height <= 0.0f)
            return;
        d_displaySize = aSize;
        d_displayArea = Rectf(0.0f, 0.0f, aSize.d_width, aSize.d_height);
        d_defaultTarget->setArea(d_displayArea);
    }

    void UE3Renderer::setDisplaySize(const FViewport* aViewport)
    {
        if (aViewport == nullptr)
            return;
        // The raw size is kept apart from the display size so that a later scale can start from
        // it. A viewport of 1920 x 1080 at a scale of 1.5 gives a display of 1280 x 720.
        d_viewportSize = Sizef(static_cast<float>(aViewport->GetSizeX()), static_cast<float>(aViewport->GetSizeY()));
        setDisplaySize(scaledDisplaySize());
    }

    // A width of 1000 at a scale of 1.5 is 666.67 and becomes 667. The lower bound of 1 keeps a
    // viewport with an empty side from giving a size that setDisplaySize would refuse.
    Sizef UE3Renderer::scaledDisplaySize() const
    {
        // Whole GUI pixels: the library aligns windows to them, and a window
        // kept inside a display edge between two pixels would never settle.
        return Sizef(std::max(1.0f, std::round(d_viewportSize.d_width / d_scale.d_x)),
                     std::max(1.0f, std::round(d_viewportSize.d_height / d_scale.d_y)));
    }

    void UE3Renderer::setInterfaceScale(const Vector2f& aScale)
    {
        // Written as a negated comparison so that a NaN factor is refused too; both factors are
        // divisors in scaledDisplaySize.
        if (!(aScale.d_x > 0.0f) || !(aScale.d_y > 0.0f))
            return;
        d_scale = aScale;
        // Computed from the viewport size, not from the current display size, so scales do not
        // pile up: at 1920 pixels, a scale of 2 gives 960 and going back to 1 gives 1920 again.
        setDisplaySize(scaledDisplaySize());
    }

    Vector2f UE3Renderer::currentInterfaceScale()
    {
        const System* system = System::getSingletonPtr();
        const auto* renderer = system != nullptr ? dynamic_cast<const UE3Renderer*>(system->getRenderer()) : nullptr;
        return renderer != nullptr ? renderer->getInterfaceScale() : Vector2f(1.0f, 1.0f);
    }

    void UE3Renderer::setRect(const Rectf& aArea)
    {
        // Changes only the rectangle and the size reported to callers. The default target's area
        // and the viewport size stay, and no area event is fired.
        d_displayArea = aArea;
        d_displaySize = Sizef(aArea.getWidth(), aArea.getHeight());
    }

    const String& UE3Renderer::getIdentifierString() const
    {
        return GIdentifier;
    }

    Rectf UE3Renderer::externalWindowArea(const Rectf& aArea, const Rectf& aTexture)
    {
        float x = aArea.left(), y = aArea.top(), w = aArea.getWidth(), h = aArea.getHeight();
        const float tl = aTexture.left(), tt = aTexture.top(), tr = aTexture.right(), tb = aTexture.bottom();
        // At 0 nothing was cut from this side, and at 1 the division below would be by zero; both
        // leave the area as it is.
        if (tl > 0.0f && tl < 1.0f)
        {
            // The visible width is the share 1 - tl of the whole. With left = 100, w = 50 and tl =
            // 0.5, the whole is 100 wide and starts at 50, so the right edge stays at 150.
            const float full = w / (1.0f - tl);
            x = aArea.left() - (full - w);
            w = full;
        }
        if (tt > 0.0f && tt < 1.0f)
        {
            // The same upwards: top = 40, h = 30 and tt = 0.25 give a height of 40 that starts at
            // 30, with the bottom edge still at 70.
            const float full = h / (1.0f - tt);
            y = aArea.top() - (full - h);
            h = full;
        }
        // Cut on the right, the area keeps its left edge and only gets wider: w = 60 with tr =
        // 0.75 gives 80.
        if (tr > 0.0f && tr < 1.0f)
            w = w / tr;
        if (tb > 0.0f && tb < 1.0f)
            h = h / tb;
        return Rectf(x, y, x + w, y + h);
    }

    void UE3Renderer::renderExternalWindow(int aId, const Rectf& aArea, const Rectf& aTexture)
    {
        if (d_externalWindows == nullptr)
            return;
        const Rectf area = externalWindowArea(aArea, aTexture);
        d_externalWindows->renderExternalWindow(aId, area.left(), area.top(), area.getWidth(), area.getHeight());
    }
}
