// The edit box's five properties, one object each, shared by every box and
// written to layout XML. Values go through the GUI library's conversions for
// bool and unsigned integers.
#pragma once

#include "widgets/ARVWidgetsExport.h"

#include <CEGUI/Property.h>

namespace CEGUI::RichTextEditboxProperties
{
    // None of these classes adds a data member; the setting itself lives in the box that is passed
    // in as the receiver.
    class ARVWIDGETS_API ReadOnly : public Property
    {
    public:
        ReadOnly();
        String get(const PropertyReceiver* aReceiver) const override;
        void set(PropertyReceiver* aReceiver, const String& aValue) override;
        // The copy is allocated with new and the caller must delete it. It carries the property's
        // description, not any box's current value.
        Property* clone() const override { return new ReadOnly(*this); }
    };

    // Exposes the carat as one index into the raw text, not as the word and offset pair that the
    // box stores.
    class ARVWIDGETS_API CaratIndex : public Property
    {
    public:
        CaratIndex();
        String get(const PropertyReceiver* aReceiver) const override;
        void set(PropertyReceiver* aReceiver, const String& aValue) override;
        Property* clone() const override { return new CaratIndex(*this); }
    };

    // Setting this keeps the selection's length, so its end moves along with the start.
    class ARVWIDGETS_API SelectionStart : public Property
    {
    public:
        SelectionStart();
        String get(const PropertyReceiver* aReceiver) const override;
        void set(PropertyReceiver* aReceiver, const String& aValue) override;
        Property* clone() const override { return new SelectionStart(*this); }
    };

    // Setting this keeps the selection's start and moves only its end.
    class ARVWIDGETS_API SelectionLength : public Property
    {
    public:
        SelectionLength();
        String get(const PropertyReceiver* aReceiver) const override;
        void set(PropertyReceiver* aReceiver, const String& aValue) override;
        Property* clone() const override { return new SelectionLength(*this); }
    };

    // The limit counts code points of the raw text, so mark-up uses up part of it.
    class ARVWIDGETS_API MaxTextLength : public Property
    {
    public:
        MaxTextLength();
        String get(const PropertyReceiver* aReceiver) const override;
        void set(PropertyReceiver* aReceiver, const String& aValue) override;
        Property* clone() const override { return new MaxTextLength(*this); }
    };
}
