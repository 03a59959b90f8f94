// UARVTextComponent: a line of text shown in the world as a camera-facing
// sprite. The text is drawn with an interface font into a render target of
// its own size, and that target is the component's sprite. Nearer than
// MinZoomDist and farther than MaxZoomDist the label keeps the on-screen
// size it has at those distances; nearer than MinViewDist and beyond
// MaxViewDist it is not drawn ([ARVGame.ARVTextComponent] of the engine
// ini, world units).
//
// setText makes a new render target each time (the previous one is left to
// the collector) and marks the text for drawing; the draw happens at the
// next Event_Sys_PreRender and again after every Event_Render_Reset. The
// font work goes through ARVWorldTextHost, whose program implementation
// (the interface manager's fonts) start-up installs. Game thread only.
#pragma once

#include "platform/engine/UnSpriteComponent.h"

#include <cstdint>
#include <string>

struct Event_Render_Reset;
struct Event_Sys_PreRender;
class UTextureRenderTarget2D;

// What a text label needs of the interface's fonts.
class ARVWorldTextHost
{
public:
    virtual ~ARVWorldTextHost() = default;
    // The text's width at scale 1 and the font's height (ascender to
    // descender), pixels; false when no such font is loaded.
    virtual bool measureText(const std::wstring& aFontName, const std::wstring& aText, float& aWidth,
                             float& aHeight) = 0;
    // Draws aText with the font into aTarget, centred vertically across its
    // width, over transparent black; false when nothing was drawn.
    virtual bool drawText(const std::wstring& aFontName, const std::wstring& aText,
                          UTextureRenderTarget2D* aTarget) = 0;

    // The installed host; one that measures and draws nothing until
    // start-up installs the program's.
    static ARVWorldTextHost& Get();
    static void Install(ARVWorldTextHost* aHost);
};

// Installs the program's host (over the interface manager).
void InstallProgramWorldTextHost();

// The distance bands, squared (and the two zoom distances plain).
struct FTextDistanceBands
{
    float MinViewDistSq = 0.0f;
    float MinZoomDistSq = 0.0f;
    float MaxZoomDistSq = 0.0f;
    float MaxViewDistSq = 0.0f;
    float MinZoomDist = 0.0f;
    float MaxZoomDist = 0.0f;

    // From distances in world units.
    static FTextDistanceBands FromDistances(float aMinView, float aMinZoom, float aMaxZoom, float aMaxView);
};

class UARVTextComponent : public USpriteComponent
{
    DECLARE_CLASS(UARVTextComponent, USpriteComponent, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    UARVTextComponent();
    ~UARVTextComponent() override;

    // Stores the font and the text, measures them and makes a new render
    // target of that size as the sprite; the text is drawn at the next
    // pre-render event. A font the host does not know fails the check
    // "NULL != font" and leaves the sprite as it was.
    void setText(const std::wstring& aFontName, const std::wstring& aText);
    const std::wstring& getText() const { return mText; }
    const std::wstring& getFontName() const { return mFontName; }
    bool needsRedraw() const { return (mFlags & NeedsRedraw) != 0; }

    void onPreRender(const Event_Sys_PreRender* aEvent, void* aSubject);
    void onRenderReset(const Event_Render_Reset* aEvent, void* aSubject);

    // The sprite's world width and height for a view at aViewOrigin looking
    // along aViewDirection, after the distance bands; false when the bands
    // hide it.
    bool GetBandedSize(const FVector& aViewOrigin, const FVector& aViewDirection, float& aWidth,
                       float& aHeight) const;
    void GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const override;

    // The class-wide bands, read from the engine ini on first use.
    static FTextDistanceBands& DistanceBands();

private:
    static constexpr std::uint32_t NeedsRedraw = 1u << 0;

    void draw();

    std::wstring mFontName;
    std::wstring mText;
    std::uint32_t mFlags = 0;
};
