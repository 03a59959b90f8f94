// The editor's property window: a floating frame over the editor's frame
// with one grid of the edited objects' rows (FPropertyWindowModel), a
// category per object. A row that a combo input proxy serves is a
// drop-down of the proxy's entries; read-only rows are greyed. A change is
// stored at once (the object marked modified, its package dirty); a text
// the field refuses is reported in the message box and the row shows the
// stored value again. The window owns the proxy objects (rooted while it
// lives) and reports the edited objects to the garbage collector, which
// keeps them while they are shown. An actor that an undo made anew is
// shown anew, one that is gone leaves the window. One window: showing other
// objects replaces what it edits. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "platform/editor/UnPropertyWindow.h"
#include "platform/engine/UnCallbackDevice.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/propgrid/propgrid.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <memory>
#include <vector>

class FEditorRegistry;
struct Event_Core_SerializeHook;

class WxPropertyWindow final : public wxFrame, public FCallbackEventDevice
{
public:
    WxPropertyWindow(wxWindow* aParent, const FEditorRegistry& aRegistry);
    ~WxPropertyWindow() override;

    // Shows aObjects in the editor's property window over aParent (made on
    // first use) and brings it to the front.
    static WxPropertyWindow* ShowObjects(wxWindow* aParent, const std::vector<UObject*>& aObjects);
    // The window while it exists; null before and after.
    static WxPropertyWindow* Find();

    void SetObjects(const std::vector<UObject*>& aObjects);
    const std::vector<std::unique_ptr<FPropertyWindowModel>>& GetModels() const { return mModels; }
    wxPropertyGrid* GetGrid() const { return mGrid; }
    // The grid's name of row aRow of object aObject.
    static wxString RowName(std::size_t aObject, std::size_t aRow);

    static constexpr const wchar_t* WindowName = L"PropertyWindow";

    // A map change (an undo among them) may have replaced or taken shown actors.
    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

private:
    void Fill();
    void OnChanged(wxPropertyGridEvent& aEvent);
    void OnSerializeHook(const Event_Core_SerializeHook* aEvent, void* aSubject);

    std::vector<UPropertyInputProxy*> mProxies;
    std::vector<std::unique_ptr<FPropertyWindowModel>> mModels;
    wxPropertyGrid* mGrid = nullptr;
};
