/*
 * Shows objects in a property grid through one model per object and writes edits back through the
 * same models. SetObjects rebuilds the models and Fill rebuilds the grid from them. Each grid row
 * is named by its model's index and its row index, and OnChanged parses that name to find the
 * model again. The names are positions, so a change to mModels has to be followed by Fill. Map
 * changes arrive through Send, which swaps or drops dead actors, and the collector's hook walks
 * the same models.
 */
#include "editor/WxPropertyWindow.h"

#include "editor/EditorRegistry.h"
#include "events/ARVEventManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnMsgBox.h"

#include <cstdio>

namespace
{
    constexpr int WindowWidth = 460;
    constexpr int WindowHeight = 560;

    wxString Shown(const FString& aText)
    {
        return wxString(aText.c_str());
    }
}

WxPropertyWindow::WxPropertyWindow(wxWindow* aParent, const FEditorRegistry& aRegistry)
    : wxFrame(aParent, wxID_ANY, wxT("Properties"), wxDefaultPosition, wxSize(WindowWidth, WindowHeight),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, WindowName),
      mProxies(MakePackageObjects<UPropertyInputProxy>(aRegistry, L"UnrealEd"))
{
    mGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    mGrid->Bind(wxEVT_PG_CHANGED, &WxPropertyWindow::OnChanged, this);
    ARVEventManager::GetInstance().Connect(this, &WxPropertyWindow::OnSerializeHook);
    GCallbackEvent->Register(CALLBACK_MapChange, this);
}

// Both registrations are undone first, so no callback reaches a half-destroyed window. The models
// hold bindings read from the proxies, so they go before the proxies lose their root.
WxPropertyWindow::~WxPropertyWindow()
{
    GCallbackEvent->Unregister(CALLBACK_MapChange, this);
    ARVEventManager::GetInstance().Disconnect(this, &WxPropertyWindow::OnSerializeHook);
    mModels.clear();
    for (UPropertyInputProxy* proxy : mProxies)
        proxy->RemoveFromRoot();
}

void WxPropertyWindow::OnSerializeHook(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    for (const std::unique_ptr<FPropertyWindowModel>& model : mModels)
    {
        UObject* object = model->GetObject();
        *aEvent->mArchive << object;
    }
}

// The window is looked up by name rather than kept in a static pointer, so none can dangle after
// it closes. The cast gives null both when nothing is found and when another kind of window has
// the name.
WxPropertyWindow* WxPropertyWindow::Find()
{
    return dynamic_cast<WxPropertyWindow*>(wxWindow::FindWindowByName(WindowName));
}

WxPropertyWindow* WxPropertyWindow::ShowObjects(wxWindow* aParent, const std::vector<UObject*>& aObjects)
{
    WxPropertyWindow* window = Find();
    // aParent matters only when the window is made; an existing one keeps its parent.
    if (window == nullptr)
        window = new WxPropertyWindow(aParent, GEditorRegistry());
    window->SetObjects(aObjects);
    window->Show();
    window->Raise();
    return window;
}

// Keeps live actors and objects that are not actors, and replaces an actor pending kill with the
// live one of the same name in its level. With A and B shown and B remade by an undo, the list
// becomes A and the new B; without a match B is dropped.
void WxPropertyWindow::Send(ECallbackEventType aType)
{
    if (aType != CALLBACK_MapChange)
        return;
    std::vector<UObject*> objects;
    bool changed = false;
    for (const std::unique_ptr<FPropertyWindowModel>& model : mModels)
    {
        UObject* object = model->GetObject();
        auto* actor = dynamic_cast<AActor*>(object);
        if (actor == nullptr || !actor->IsPendingKill())
        {
            objects.push_back(object);
            continue;
        }
        changed = true;
        // Undo makes a changed actor anew in its level under its name.
        if (ULevel* level = actor->GetLevel())
            for (AActor* live : level->GetActors())
                if (live != nullptr && !live->IsPendingKill() && live->GetFName() == actor->GetFName())
                {
                    objects.push_back(live);
                    break;
                }
    }
    // Dead actors leave the models at once; if none was dead, only the shown values can be stale,
    // and the refill waits for the event loop.
    if (changed)
        SetObjects(objects);
    else
        CallAfter([this] { Fill(); });
}

wxString WxPropertyWindow::RowName(std::size_t aObject, std::size_t aRow)
{
    return wxString::Format(wxT("%zu:%zu"), aObject, aRow);
}

// Null entries get no model, so the indices count models, not entries of aObjects: for A, null, B
// the rows of B start with "1:". An empty list leaves an empty grid.
void WxPropertyWindow::SetObjects(const std::vector<UObject*>& aObjects)
{
    mModels.clear();
    const std::vector<FPropertyWindowModel::FBinding> bindings = FPropertyWindowModel::ReadBindings(mProxies);
    for (UObject* object : aObjects)
        if (object != nullptr)
        {
            mModels.push_back(std::make_unique<FPropertyWindowModel>(bindings));
            mModels.back()->SetObject(object);
        }
    Fill();
}

void WxPropertyWindow::Fill()
{
    mGrid->Freeze();
    mGrid->Clear();
    for (std::size_t object = 0; object < mModels.size(); ++object)
    {
        const FPropertyWindowModel& model = *mModels[object];
        // The category's name is the bare object index, such as "0", which cannot clash with a row
        // name such as "0:3".
        mGrid->Append(new wxPropertyCategory(Shown(model.GetObject()->GetPathName()), wxString::Format(wxT("%zu"), object)));
        const auto& rows = model.GetRows();
        for (std::size_t index = 0; index < rows.size(); ++index)
        {
            const FPropertyWindowModel::FShownRow& row = rows[index];
            // A row without a reader shows empty text.
            const wxString value = Shown(row.Row.Read ? row.Row.Read() : FString());
            wxPGProperty* property = nullptr;
            if (!row.Combo.Entries.empty())
            {
                wxPGChoices choices;
                for (const FString& entry : row.Combo.Entries)
                    choices.Add(Shown(entry));
                property = new wxEnumProperty(Shown(row.Row.Path), RowName(object, index), choices);
                // The stored text when the list lacks it: shown, not chosen.
                if (row.Combo.Selection >= 0)
                    property->SetChoiceSelection(row.Combo.Selection);
                else
                    property->SetValueToUnspecified();
            }
            else
                property = new wxStringProperty(Shown(row.Row.Path), RowName(object, index), value);
            mGrid->Append(property);
            if (!row.Row.Write)
                mGrid->SetPropertyReadOnly(property);
        }
    }
    mGrid->Thaw();
}

void WxPropertyWindow::OnChanged(wxPropertyGridEvent& aEvent)
{
    std::size_t object = 0;
    std::size_t row = 0;
    const wxString name = aEvent.GetPropertyName();
    // Both numbers must parse, so a category's name, which has only one, is ignored.
    if (std::sscanf(name.utf8_str(), "%zu:%zu", &object, &row) != 2 || object >= mModels.size())
        return;
    wxPGProperty* property = aEvent.GetProperty();
    const FString text = (property != nullptr ? property->GetValueAsString() : wxString()).ToStdWstring();
    std::wstring error;
    // The refill below runs whether or not the value was accepted. It is deferred because Fill
    // clears the grid, which would delete the property whose event is still being handled.
    if (!mModels[object]->SetValue(row, text, error))
        appMsgf("%s", appToUTF8(error).c_str());
    // The stored values, and the lists a change may have changed.
    CallAfter([this] { Fill(); });
}
