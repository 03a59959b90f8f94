/*
 * Turns property text into calls on the edit box and back. A get casts the receiver to the box,
 * asks its getter and formats the answer; a set parses the text and hands the result to the box's
 * setter. The property objects keep no value of their own, as the state stays in the box, so one
 * object can serve many boxes. The two selection properties do more than forward: the box takes a
 * start and an end, while they expose a start and a length.
 */
#include "widgets/RichTextEditboxProperties.h"

#include "widgets/RichTextEditbox.h"

#include <CEGUI/PropertyHelper.h>

namespace CEGUI::RichTextEditboxProperties
{
    namespace
    {
        // The cast is unchecked, so these properties may be added only to a RichTextEditbox; with
        // another kind of receiver the behaviour is undefined. This overload serves the getters,
        // the non-const one below the setters.
        const RichTextEditbox& box(const PropertyReceiver* aReceiver)
        {
            return *static_cast<const RichTextEditbox*>(aReceiver);
        }

        RichTextEditbox& box(PropertyReceiver* aReceiver)
        {
            return *static_cast<RichTextEditbox*>(aReceiver);
        }

        String fromUint(std::uint32_t aValue) { return PropertyHelper<uint>::toString(aValue); }
        std::uint32_t toUint(const String& aValue) { return PropertyHelper<uint>::fromString(aValue); }
    }

    // The default text stands for the false that d_readOnly starts with; keep the two in step.
    ReadOnly::ReadOnly()
        : Property("ReadOnly",
                   "Property to get/set the read-only setting for the Editbox.  Value is either \"True\" or \"False\".",
                   "False", true, "bool", "RichTextEditbox")
    {
    }

    String ReadOnly::get(const PropertyReceiver* aReceiver) const
    {
        return PropertyHelper<bool>::toString(box(aReceiver).isReadOnly());
    }

    void ReadOnly::set(PropertyReceiver* aReceiver, const String& aValue)
    {
        box(aReceiver).setReadOnly(PropertyHelper<bool>::fromString(aValue));
    }

    CaratIndex::CaratIndex()
        : Property("CaratIndex", "Property to get/set the current carat index.  Value is \"[uint]\".", "0", true,
                   "uint", "RichTextEditbox")
    {
    }

    String CaratIndex::get(const PropertyReceiver* aReceiver) const
    {
        return fromUint(box(aReceiver).getCaratIndex());
    }

    void CaratIndex::set(PropertyReceiver* aReceiver, const String& aValue)
    {
        box(aReceiver).setCaratIndex(toUint(aValue));
    }

    SelectionStart::SelectionStart()
        : Property("SelectionStart",
                   "Property to get/set the zero based index of the selection start position within the text.  Value "
                   "is \"[uint]\".",
                   "0", true, "uint", "RichTextEditbox")
    {
    }

    String SelectionStart::get(const PropertyReceiver* aReceiver) const
    {
        return fromUint(box(aReceiver).getSelectionStartIndex());
    }

    void SelectionStart::set(PropertyReceiver* aReceiver, const String& aValue)
    {
        RichTextEditbox& editbox = box(aReceiver);
        // The current length is added to the new start, so the selection slides without changing
        // size: with 2 to 5 selected, "4" asks for 4 to 7.
        const std::uint32_t start = toUint(aValue);
        editbox.setSelection(start, start + editbox.getSelectionLength());
    }

    SelectionLength::SelectionLength()
        : Property("SelectionLength",
                   "Property to get/set the length of the selection (as a count of the number of code points "
                   "selected).  Value is \"[uint]\".",
                   "0", true, "uint", "RichTextEditbox")
    {
    }

    String SelectionLength::get(const PropertyReceiver* aReceiver) const
    {
        return fromUint(box(aReceiver).getSelectionLength());
    }

    void SelectionLength::set(PropertyReceiver* aReceiver, const String& aValue)
    {
        RichTextEditbox& editbox = box(aReceiver);
        // The start stays put and the end moves: with 2 to 5 selected, "1" asks for 2 to 3, and
        // "0" passes two equal bounds, an empty selection.
        const std::uint32_t start = editbox.getSelectionStartIndex();
        editbox.setSelection(start, start + toUint(aValue));
    }

    // The default is 2 to the power of 30, which fits the unsigned 32-bit value that the
    // conversions work with.
    MaxTextLength::MaxTextLength()
        : Property("MaxTextLength",
                   "Property to get/set the the maximum allowed text length (as a count of code points).  Value is "
                   "\"[uint]\".",
                   "1073741824", true, "uint", "RichTextEditbox")
    {
    }

    String MaxTextLength::get(const PropertyReceiver* aReceiver) const
    {
        return fromUint(box(aReceiver).getMaxTextLength());
    }

    void MaxTextLength::set(PropertyReceiver* aReceiver, const String& aValue)
    {
        box(aReceiver).setMaxTextLength(toUint(aValue));
    }
}
