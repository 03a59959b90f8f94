// Look-ups both renderers share.
#pragma once

#include <CEGUI/Colour.h>
#include <CEGUI/String.h>

namespace CEGUI
{
    class Image;
    class Window;
}

namespace RichTextUtils
{
    // The image named by the window's "UnderlineImage" property; null when
    // the value is empty. A missing property or image is reported by the GUI
    // library.
    const CEGUI::Image* underlineImage(const CEGUI::Window& aWindow);

    // aColour with its alpha multiplied by aAlpha (a window's effective
    // alpha).
    CEGUI::Colour withAlpha(CEGUI::Colour aColour, float aAlpha);
}
