/*
 * Builds the camera view of the frame for the interface and draws single lines of text into render
 * targets. emitPreRender asks currentView for the view and hands it to the hub's listeners at
 * once, while renderTextToTexture stands apart and needs a running CEGUI system with a font. None
 * of them keeps state between calls.
 */
#include "ui/ARVUIScriptServices.h"

#include "common/ErrorHistory.h"
#include "events/ARVEventManager.h"
#include "events/UIModuleEvents.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVUIManager.h"
#include "ui/render/ARVScopedUIRenderToTexture.h"

#include <CEGUI/CEGUI.h>

namespace ARVUIScriptServices
{
    FSceneViewInit currentView(const FViewport& aViewport)
    {
        FSceneViewInit view;
        view.SizeX = aViewport.GetSizeX();
        view.SizeY = aViewport.GetSizeY();
        ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        // The view the world was last drawn with: the camera as the mouse
        // and the walk turned it, so that what the interface puts over a
        // being (its name plate, a script's worldToPixel) stands where the
        // being was drawn.
        if (player != nullptr && player->bHasView)
        {
            view.ViewLocation = player->LastView.ViewLocation;
            view.ViewRotation = player->LastView.ViewRotation;
            view.FOV = player->LastView.FOV;
            return view;
        }
        const APlayerController* controller = player != nullptr ? player->Actor : nullptr;
        if (controller == nullptr)
            return view;
        // A controller without a pawn lends its own location; pitch and yaw come from the
        // controller in both cases, and the field of view stays as FSceneViewInit set it.
        view.ViewLocation = controller->Pawn != nullptr ? controller->Pawn->Location : controller->Location;
        view.ViewRotation.Pitch = static_cast<std::int32_t>(controller->CameraPitch);
        view.ViewRotation.Yaw = static_cast<std::int32_t>(controller->CameraYaw);
        return view;
    }

    void emitPreRender(const FViewport& aViewport)
    {
        FSceneView view(currentView(aViewport));
        const Event_UI_PreRender event{&view};
        // The event points at a local view, so it has to be delivered before this function
        // returns; a queued event would outlive it.
        ARVEventManager::GetInstance().EmitImmediate(&event);
    }
}

bool ARVUIManager::renderTextToTexture(const CEGUI::String& aFontName, const CEGUI::String& aText,
                                       UTextureRenderTarget2D* aTarget, const FLinearColor& aClearColor) const
{
    if (aText.empty() || aTarget == nullptr)
        return false;
    CEGUI::Font* font = getFont(aFontName);
    if (font == nullptr)
    {
        FailAssert("NULL != font", __FILE__, __LINE__);
        return false;
    }
    const float width = static_cast<float>(aTarget->GetSizeX());
    // The ascender down to the descender.
    const float fontHeight = font->getFontHeight();
    // Centres the row: a target 64 high and a font 20 high give top 22, so the row spans 22 to 42.
    const float top = (static_cast<float>(aTarget->GetSizeY()) - fontHeight) * 0.5f;
    std::unique_ptr<ARVScopedUIRenderToTexture> scope = ARVScopedUIRenderToTexture::create(aTarget, aClearColor);
    if (!scope)
        return false;
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    CEGUI::GeometryBuffer& buffer = renderer.createGeometryBuffer();
    // A new buffer clips to an empty rectangle: the text would draw nothing.
    buffer.setClippingRegion(CEGUI::Rectf(0.0f, 0.0f, width, static_cast<float>(aTarget->GetSizeY())));
    // Text wider than the target gets a negative left and loses both ends alike: width 100 and
    // extent 140 give -20.
    const float left = (width - font->getTextExtent(aText)) * 0.5f;
    const CEGUI::Rectf row(0.0f, top, width, top + fontHeight);
    font->drawText(buffer, aText, CEGUI::Vector2f(left, top), &row, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)), 0.0f,
                   1.0f, 1.0f);
    buffer.draw();
    // Each call makes a buffer, which would pile up in the renderer unless given back here.
    renderer.destroyGeometryBuffer(buffer);
    return true;
}
