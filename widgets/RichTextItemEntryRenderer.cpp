/*
 * Hands drawing and sizing to the attached window. The casts are unchecked, so the window must be
 * a RichTextItemEntry; layout, words and link areas all live in that item.
 */
#include "widgets/RichTextItemEntryRenderer.h"

#include "widgets/RichTextItemEntry.h"

namespace CEGUI
{
    const char* const RichTextItemEntryRenderer::TypeName = "ARVWidgets/RichTextItemEntry";

    RichTextItemEntryRenderer::RichTextItemEntryRenderer(const String& aType) : ItemEntryWindowRenderer(aType) {}

    RichTextItemEntryRenderer::~RichTextItemEntryRenderer() = default;

    void RichTextItemEntryRenderer::render()
    {
        static_cast<RichTextItemEntry*>(d_window)->render();
    }

    Sizef RichTextItemEntryRenderer::getItemPixelSize() const
    {
        return static_cast<const RichTextItemEntry*>(d_window)->getFormattedPixelSize();
    }
}
