/*
 * Creates and destroys the rich-text widgets and their renderers on request from the GUI library.
 * An object made here comes from plain new and must go back through the matching destroy method,
 * which uses plain delete. The window factories have accessors that return one shared instance.
 */
#include "widgets/ARVWidgetsFactories.h"

#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextEditboxRenderer.h"
#include "widgets/RichTextItemEntry.h"
#include "widgets/RichTextItemEntryRenderer.h"

namespace CEGUI
{
    RichTextEditboxFactory::RichTextEditboxFactory() : WindowFactory(RichTextEditbox::WidgetTypeName) {}

    Window* RichTextEditboxFactory::createWindow(const String& aName)
    {
        // d_type is the name given to the base constructor, so the window carries the type it was
        // registered under.
        return new RichTextEditbox(d_type, aName);
    }

    void RichTextEditboxFactory::destroyWindow(Window* aWindow)
    {
        delete aWindow;
    }

    RichTextItemEntryFactory::RichTextItemEntryFactory() : WindowFactory(RichTextItemEntry::WidgetTypeName) {}

    Window* RichTextItemEntryFactory::createWindow(const String& aName)
    {
        return new RichTextItemEntry(d_type, aName);
    }

    void RichTextItemEntryFactory::destroyWindow(Window* aWindow)
    {
        delete aWindow;
    }

    RichTextEditboxRendererWRFactory::RichTextEditboxRendererWRFactory()
        : WindowRendererFactory(RichTextEditboxRenderer::TypeName)
    {
    }

    WindowRenderer* RichTextEditboxRendererWRFactory::create()
    {
        // The renderer gets the same type name that the factory is registered under.
        return new RichTextEditboxRenderer(RichTextEditboxRenderer::TypeName);
    }

    void RichTextEditboxRendererWRFactory::destroy(WindowRenderer* aRenderer)
    {
        delete aRenderer;
    }

    RichTextItemEntryRendererWRFactory::RichTextItemEntryRendererWRFactory()
        : WindowRendererFactory(RichTextItemEntryRenderer::TypeName)
    {
    }

    WindowRenderer* RichTextItemEntryRendererWRFactory::create()
    {
        return new RichTextItemEntryRenderer(RichTextItemEntryRenderer::TypeName);
    }

    void RichTextItemEntryRendererWRFactory::destroy(WindowRenderer* aRenderer)
    {
        delete aRenderer;
    }

    RichTextEditboxFactory& getRichTextEditboxFactory()
    {
        // Built on first use and kept from then on, because the window factory manager stores its
        // address.
        static RichTextEditboxFactory factory;
        return factory;
    }

    RichTextItemEntryFactory& getRichTextItemEntryFactory()
    {
        static RichTextItemEntryFactory factory;
        return factory;
    }
}
