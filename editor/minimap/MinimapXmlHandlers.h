// The XRC handlers of the two view windows that the minimap's dialog
// resources declare: class "WxMinimapViewport" and class
// "WxViewportHolder". Each makes its window (or fills the instance the
// resource system hands it) with the node's name, id, position, size and
// style (default 0), applies the node's common window settings and makes
// its children. The editor's start-up adds both before it loads a dialog.
// Main thread only.
#pragma once

#include "editor/minimap/WxMinimapViewport.h"
#include "editor/minimap/WxViewportHolder.h"

template <class TWindow>
class WxViewportXmlHandlerOf : public wxXmlResourceHandler
{
public:
    explicit WxViewportXmlHandlerOf(const wchar_t* aClassName) : mClassName(aClassName) { AddWindowStyles(); }

    wxObject* DoCreateResource() override
    {
        XRC_MAKE_INSTANCE(window, TWindow)
        window->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(wxT("style"), 0), GetName());
        SetupWindow(window);
        CreateChildren(window);
        return window;
    }
    bool CanHandle(wxXmlNode* aNode) override { return IsOfClass(aNode, mClassName); }

private:
    wxString mClassName;
};

class WxMinimapViewportXmlHandler final : public WxViewportXmlHandlerOf<WxMinimapViewport>
{
public:
    WxMinimapViewportXmlHandler() : WxViewportXmlHandlerOf(L"WxMinimapViewport") {}

private:
    wxDECLARE_DYNAMIC_CLASS(WxMinimapViewportXmlHandler);
};

class WxViewportHolderXmlHandler final : public WxViewportXmlHandlerOf<WxViewportHolder>
{
public:
    WxViewportHolderXmlHandler() : WxViewportXmlHandlerOf(L"WxViewportHolder") {}

private:
    wxDECLARE_DYNAMIC_CLASS(WxViewportHolderXmlHandler);
};
