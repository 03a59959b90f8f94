// Services beside the interface manager for the scripts and the world's
// on-screen text: the view of the frame being drawn, handed to the
// "PreRender" handlers (whose View:worldToPixel projects with it), and one
// line of text drawn into a render target (ARVUIManager::renderTextToTexture).
//
// Main thread only.
#pragma once

#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnSceneView.h"

class FViewport;

namespace ARVUIScriptServices
{
    // The local player's camera on aViewport: the view the world was last
    // drawn with; before the first drawn frame at the controller's pawn (or
    // the controller) with the camera's yaw and pitch, 90 degrees wide; at
    // the origin looking along X while there is no controller.
    FSceneViewInit currentView(const FViewport& aViewport);

    // Delivers Event_UI_PreRender at once with the view of aViewport; the
    // view lives for the call only.
    void emitPreRender(const FViewport& aViewport);
}
// ARVUIManager::renderTextToTexture (declared with the manager) is defined
// beside these.
