/*
 * Reads the underline property afresh on each call, so a changed value shows at the next look-up,
 * and scales alpha on a by-value copy, leaving the caller's colour alone.
 */
#include "widgets/RichTextImages.h"

#include <CEGUI/Image.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/Window.h>

namespace RichTextUtils
{
    const CEGUI::Image* underlineImage(const CEGUI::Window& aWindow)
    {
        const CEGUI::String name = aWindow.getProperty("UnderlineImage");
        if (name.empty())
            return nullptr;
        return &CEGUI::ImageManager::getSingleton().get(name);
    }

    CEGUI::Colour withAlpha(CEGUI::Colour aColour, float aAlpha)
    {
        aColour.setAlpha(aColour.getAlpha() * aAlpha);
        return aColour;
    }
}
