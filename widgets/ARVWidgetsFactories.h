// The library's window and window renderer factories. The window factories
// are function-local statics made on first use; the renderer factories are
// statics made when the library is loaded. All live until it is unloaded.
#pragma once

#include <CEGUI/WindowFactory.h>
#include <CEGUI/WindowRenderer.h>

namespace CEGUI
{
    class RichTextEditboxFactory : public WindowFactory
    {
    public:
        RichTextEditboxFactory();
        Window* createWindow(const String& aName) override;
        void destroyWindow(Window* aWindow) override;
    };

    class RichTextItemEntryFactory : public WindowFactory
    {
    public:
        RichTextItemEntryFactory();
        Window* createWindow(const String& aName) override;
        void destroyWindow(Window* aWindow) override;
    };

    class RichTextEditboxRendererWRFactory : public WindowRendererFactory
    {
    public:
        RichTextEditboxRendererWRFactory();
        WindowRenderer* create() override;
        void destroy(WindowRenderer* aRenderer) override;
    };

    class RichTextItemEntryRendererWRFactory : public WindowRendererFactory
    {
    public:
        RichTextItemEntryRendererWRFactory();
        WindowRenderer* create() override;
        void destroy(WindowRenderer* aRenderer) override;
    };

    RichTextEditboxFactory& getRichTextEditboxFactory();
    RichTextItemEntryFactory& getRichTextItemEntryFactory();
}
