// The window renderer of the rich-text edit box: the frame imagery of the
// box's state, the words on one line in their colours with underlines, the
// selection highlight and the carat, scrolled horizontally so that the carat
// stays visible; and the text position under a mouse point.
//
// Its look'n'feel provides the state imagery "Enabled", "ReadOnly",
// "Disabled", "ActiveSelection" and "InactiveSelection", the named area
// "TextArea", the imagery section "Carat" and the property "UnderlineImage";
// "NormalTextColour" and "SelectedTextColour" are optional (opaque black).
#pragma once

#include "widgets/RichTextUtils.h"

#include <CEGUI/Colour.h>
#include <CEGUI/WindowRenderer.h>

namespace CEGUI
{
    class ARVWIDGETS_API RichTextEditboxRenderer : public WindowRenderer
    {
    public:
        static const char* const TypeName;
        static const String UnselectedTextColourPropertyName;
        static const String SelectedTextColourPropertyName;
        // The window class the renderer attaches to.
        static const String WindowClass;

        explicit RichTextEditboxRenderer(const String& aType);
        ~RichTextEditboxRenderer() override;
        RichTextEditboxRenderer(const RichTextEditboxRenderer&) = delete;
        RichTextEditboxRenderer& operator=(const RichTextEditboxRenderer&) = delete;

        void render() override;
        // The end of the text when there is no font at all.
        virtual RichTextUtils::TextPosition getTextIndexFromPosition(const Vector2f& aPoint) const;

        Colour getOptionalPropertyColour(const String& aName) const;
        Colour getUnselectedTextColour() const;
        Colour getSelectedTextColour() const;

    protected:
        // The horizontal text offset of the previous render, in pixels; a
        // click is mapped with the offset of the last drawing.
        float d_lastTextOffset = 0.0f;
    };
}
