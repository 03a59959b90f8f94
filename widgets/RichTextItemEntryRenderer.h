// The list item's window renderer: forwards drawing and sizing to the item.
#pragma once

#include "widgets/ARVWidgetsExport.h"

#include <CEGUI/widgets/ItemEntry.h>

namespace CEGUI
{
    // Adds no data of its own: both overrides work on the window held by the base class, so what
    // they draw and measure is that item's current state. TypeName has the same text as the item's
    // WidgetTypeName.
    class ARVWIDGETS_API RichTextItemEntryRenderer : public ItemEntryWindowRenderer
    {
    public:
        static const char* const TypeName;

        explicit RichTextItemEntryRenderer(const String& aType);
        ~RichTextItemEntryRenderer() override;
        RichTextItemEntryRenderer(const RichTextItemEntryRenderer&) = delete;
        RichTextItemEntryRenderer& operator=(const RichTextItemEntryRenderer&) = delete;

        void render() override;
        Sizef getItemPixelSize() const override;
    };
}
