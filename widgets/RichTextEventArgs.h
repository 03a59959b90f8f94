// The arguments of the list item's link events: the item and the link's
// target text (a copy, valid after the item's words are rebuilt).
#pragma once

#include "widgets/ARVWidgetsExport.h"

#include <CEGUI/InputEvent.h>

namespace CEGUI
{
    class ARVWIDGETS_API RichTextEventArgs : public WindowEventArgs
    {
    public:
        RichTextEventArgs(Window* aWindow, const String& aLink);
        RichTextEventArgs(const RichTextEventArgs&) = default;
        ~RichTextEventArgs() override;

        String link;
    };
}
