/*
 * Draws a text label into a render target and offers it to the renderer as a sprite sized by its
 * distance from the view. setText measures the text, makes the target and sets NeedsRedraw; the
 * next pre-render event does the drawing, and a render reset sets the flag again. Font work goes
 * through the one installed ARVWorldTextHost, so a host must be in place before the first setText.
 * The distance bands are shared by all labels.
 */
#include "world/ARVTextComponent.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"
#include "ui/ARVUIManager.h"

#include <CEGUI/Font.h>

#include <cmath>
#include <limits>

namespace
{
    CEGUI::String ToGUIString(const std::wstring& aText)
    {
        const std::string utf8 = DRX::narrow(aText);
        // The cast picks CEGUI's UTF-8 constructor; the one for plain char takes each byte as a
        // character, so a two-byte letter would show as two.
        return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8.c_str()));
    }

    // The program's host: the interface manager's fonts and its
    // text-to-texture drawing.
    class UIManagerTextHost final : public ARVWorldTextHost
    {
    public:
        bool measureText(const std::wstring& aFontName, const std::wstring& aText, float& aWidth,
                         float& aHeight) override
        {
            const CEGUI::Font* font = ARVUIManager::GetInstance().getFont(ToGUIString(aFontName));
            if (font == nullptr)
                return false;
            aWidth = font->getTextExtent(ToGUIString(aText), 1.0f);
            aHeight = font->getFontHeight(1.0f);
            return true;
        }

        bool drawText(const std::wstring& aFontName, const std::wstring& aText, UTextureRenderTarget2D* aTarget) override
        {
            return ARVUIManager::GetInstance().renderTextToTexture(ToGUIString(aFontName), ToGUIString(aText), aTarget,
                                                                   FLinearColor{0.0f, 0.0f, 0.0f, 0.0f});
        }
    };

    // Stands in until a host is installed, so Get can return a reference and callers need no null
    // test. With it setText fails its font check.
    class NoTextHost final : public ARVWorldTextHost
    {
    public:
        bool measureText(const std::wstring&, const std::wstring&, float&, float&) override { return false; }
        bool drawText(const std::wstring&, const std::wstring&, UTextureRenderTarget2D*) override { return false; }
    };

    ARVWorldTextHost* GHost = nullptr;

    float ReadDistance(const wchar_t* aKey, float aDefault)
    {
        // Starts as the default, which stands when there is no configuration yet.
        float value = aDefault;
        if (GConfig != nullptr)
            GConfig->GetFloat(L"ARVGame.ARVTextComponent", aKey, value, GEngineIni);
        return value;
    }

    // How much a sprite at distance aDistance (depth aDepth along the view)
    // is scaled so that it shows as large as it would at aZoomDistance on the
    // same line of sight: its projected extent there over its extent here.
    // Behind the camera there is no extent: 0.
    float ZoomFactor(float aDistance, float aDepth, float aZoomDistance)
    {
        // The depth only decides whether the label is in front of the camera. The second test also
        // keeps the division below from a zero distance.
        if (aDepth <= 0.0f || aZoomDistance <= 0.0f)
            return 0.0f;
        // On-screen size falls with distance, so scaling by the ratio cancels the change: 50 units
        // away with a zoom distance of 100 gives 0.5, and half the size at half the distance looks
        // the same.
        return aDistance / aZoomDistance;
    }
}

ARVWorldTextHost& ARVWorldTextHost::Get()
{
    static NoTextHost none;
    return GHost != nullptr ? *GHost : none;
}

void ARVWorldTextHost::Install(ARVWorldTextHost* aHost)
{
    // The host is not owned: it must outlive its use. Null brings back the host that draws
    // nothing.
    GHost = aHost;
}

void InstallProgramWorldTextHost()
{
    static UIManagerTextHost host;
    ARVWorldTextHost::Install(&host);
}

FTextDistanceBands FTextDistanceBands::FromDistances(float aMinView, float aMinZoom, float aMaxZoom, float aMaxView)
{
    FTextDistanceBands bands;
    bands.MinViewDistSq = aMinView * aMinView;
    bands.MinZoomDistSq = aMinZoom * aMinZoom;
    bands.MaxZoomDistSq = aMaxZoom * aMaxZoom;
    bands.MaxViewDistSq = aMaxView * aMaxView;
    bands.MinZoomDist = aMinZoom;
    bands.MaxZoomDist = aMaxZoom;
    return bands;
}

FTextDistanceBands& UARVTextComponent::DistanceBands()
{
    // Without a configured view band a label shows from the camera out to
    // 1 km (100,000 units): farther text is unreadable anyway. The zoom
    // distances default to 0 (no zoom band).
    static FTextDistanceBands bands = FTextDistanceBands::FromDistances(
        ReadDistance(L"MinViewDist", 0.0f), ReadDistance(L"MinZoomDist", 0.0f), ReadDistance(L"MaxZoomDist", 0.0f),
        ReadDistance(L"MaxViewDist", 100000.0f));
    return bands;
}

UARVTextComponent::UARVTextComponent()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &UARVTextComponent::onRenderReset);
    hub.Connect(this, &UARVTextComponent::onPreRender);
}

UARVTextComponent::~UARVTextComponent()
{
    // Takes back both connections of the constructor, so that no event is sent to a destroyed
    // label.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &UARVTextComponent::onPreRender);
    hub.Disconnect(this, &UARVTextComponent::onRenderReset);
}

void UARVTextComponent::setText(const std::wstring& aFontName, const std::wstring& aText)
{
    mFontName = aFontName;
    mText = aText;
    float width = 0.0f;
    float height = 0.0f;
    if (!ARVWorldTextHost::Get().measureText(mFontName, mText, width, height))
    {
        appFailAssert("NULL != font", __FILE__, __LINE__);
        return;
    }
    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(), this);
    if (target == nullptr)
    {
        appFailAssert("NULL != texRenderTarget", __FILE__, __LINE__);
        return;
    }
    // Rounded up so that the last partial pixel fits: a width of 120.3 gives 121 pixels.
    target->Init(static_cast<std::int32_t>(std::ceil(width)), static_cast<std::int32_t>(std::ceil(height)));
    mFlags |= NeedsRedraw;
    Sprite = target;
}

void UARVTextComponent::onPreRender(const Event_Sys_PreRender*, void*)
{
    if ((mFlags & NeedsRedraw) == 0)
        return;
    // Cleared before draw, because draw sets the flag again when the target has no resource yet;
    // clearing it afterwards would lose that retry.
    mFlags &= ~NeedsRedraw;
    draw();
}

void UARVTextComponent::onRenderReset(const Event_Render_Reset*, void*)
{
    mFlags |= NeedsRedraw;
}

void UARVTextComponent::draw()
{
    // Sprite is a member of the base class and can hold another kind of texture, so the type is
    // checked before the cast. With such a sprite nothing is drawn.
    auto* target = Sprite != nullptr && Sprite->IsA(UTextureRenderTarget2D::StaticClass())
                       ? static_cast<UTextureRenderTarget2D*>(Sprite)
                       : nullptr;
    if (mText.empty() || target == nullptr)
    {
        // Empty text drops the sprite, and GetDynamicSprites then adds nothing for the label.
        if (mText.empty())
            Sprite = nullptr;
        return;
    }
    if (target->GameThread_GetRenderTargetResource() == nullptr)
    {
        // Not made yet: try again next frame.
        mFlags |= NeedsRedraw;
        return;
    }
    ARVWorldTextHost::Get().drawText(mFontName, mText, target);
}

bool UARVTextComponent::GetBandedSize(const FVector& aViewOrigin, const FVector& aViewDirection, float& aWidth,
                                      float& aHeight) const
{
    GetSpriteSize(aWidth, aHeight);
    const FTextDistanceBands& bands = DistanceBands();
    // The distance is measured to the component's origin, not to the edge of the text.
    const FVector offset = GetLocalToWorld().GetOrigin() - aViewOrigin;
    const float distanceSq = offset | offset;
    const float depth = offset | aViewDirection;
    float factor = 1.0f;
    // The tests run from near to far on squared distances, so a root is taken only where a zoom
    // factor is needed. With bands 50, 200, 1000 and 5000, a label at 40 is hidden, at 100 has
    // factor 0.5, at 600 keeps its size, at 3000 has factor 3 and at 5000 is hidden. A MaxZoomDist
    // of 0 means no far zoom; without that test every visible label past the near band would get
    // factor 0.
    if (distanceSq <= bands.MinViewDistSq)
        return false;
    if (distanceSq <= bands.MinZoomDistSq)
        factor = ZoomFactor(std::sqrt(distanceSq), depth, bands.MinZoomDist);
    else if (distanceSq >= bands.MaxViewDistSq)
        return false;
    else if (distanceSq >= bands.MaxZoomDistSq && bands.MaxZoomDistSq > 0.0f)
        factor = ZoomFactor(std::sqrt(distanceSq), depth, bands.MaxZoomDist);
    aWidth *= factor;
    aHeight *= factor;
    return true;
}

void UARVTextComponent::GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const
{
    if (Sprite == nullptr)
        return;
    float width = 0.0f;
    float height = 0.0f;
    if (!GetBandedSize(aView.GetViewLocation(), aView.GetViewDirection(), width, height))
        return;
    aSprites.push_back({GetLocalToWorld().GetOrigin(), width, height, Sprite->GetResource(),
                        FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}});
}
