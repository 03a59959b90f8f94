/*
 * Passes the window to the base class and copies the link text.
 */
#include "widgets/RichTextEventArgs.h"

namespace CEGUI
{
    RichTextEventArgs::RichTextEventArgs(Window* aWindow, const String& aLink) : WindowEventArgs(aWindow), link(aLink)
    {
    }

    RichTextEventArgs::~RichTextEventArgs() = default;
}
