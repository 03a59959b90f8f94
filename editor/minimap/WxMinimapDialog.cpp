/*
 * Edits one minimap layer in a modeless dialog with a property grid, a live preview and the
 * layer's stored picture. Edits are written to the layer and reported to mEditor, whose camera is
 * then copied to the preview viewport. The timer keeps requesting captures, and the sink given
 * with each request decides its use: the preview sink only shows the pixels, while the dialog
 * itself also stores them. The dialog closes itself when its layer is gone or the browser closes,
 * and onClose() takes it down in a fixed order.
 */
#include "editor/minimap/WxMinimapDialog.h"

#include "editor/minimap/MinimapControls.h"
#include "editor/minimap/MinimapLevelCollection.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#include <wx/propgrid/advprops.h>
#include <wx/utils.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cmath>
#include <cwchar>
#include <string>

namespace
{
    // Where the dialog's place is kept between openings, and the place it
    // takes the first time: room for the grid over the two 256-pixel views.
    constexpr const wchar_t* PlaceSection = L"WindowPosition";
    constexpr const wchar_t* PlaceKey = L"WxMinimapDialog";
    const wxRect DefaultPlace(256, 256, 659, 634);

    wxRect SavedPlace()
    {
        FString text;
        int x = 0, y = 0, width = 0, height = 0;
        // All four numbers must be read and both sizes be positive. "256,256,659" yields three
        // numbers and so falls back to the default place, as does a width of 0.
        if (GConfig != nullptr && GConfig->GetString(PlaceSection, PlaceKey, text, GEditorIni) &&
            std::swscanf(text.c_str(), L"%d,%d,%d,%d", &x, &y, &width, &height) == 4 && width > 0 && height > 0)
            return wxRect(x, y, width, height);
        return DefaultPlace;
    }

    void SavePlace(const wxRect& aPlace)
    {
        // Written as x,y,width,height, the form SavedPlace() reads; without a configuration the
        // place is not kept.
        if (GConfig != nullptr)
            GConfig->SetString(PlaceSection, PlaceKey,
                               std::to_wstring(aPlace.x) + L"," + std::to_wstring(aPlace.y) + L"," +
                                   std::to_wstring(aPlace.width) + L"," + std::to_wstring(aPlace.height),
                               GEditorIni);
    }

    wxColour ToColour(const FColor& aColor)
    {
        return wxColour(aColor.R, aColor.G, aColor.B);
    }

    // The grid keeps a colour as wxColourPropertyValue or as wxColour.
    wxColour VariantColour(const wxVariant& aValue)
    {
        if (aValue.GetType() == wxT("wxColourPropertyValue"))
        {
            wxColourPropertyValue value;
            value << aValue;
            return value.m_colour;
        }
        wxColour colour;
        colour << aValue;
        return colour;
    }
}

void WxMinimapDialog::FPreviewSink::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    // The pixels are shown and then dropped; the layer stays as it is.
    mDialog.mVptPreview->showPicture(aSizeX, aSizeY, aPixels);
}

WxMinimapDialog::WxMinimapDialog(wxWindow* aParent, const MinimapLevelCollection& aLevels, const FString& aPackageName,
                                 std::int32_t aLayerIndex)
    : mEditor(aLevels, aPackageName, aLayerIndex), mTimer(this)
{
    if (!wxXmlResource::Get()->LoadDialog(this, aParent, wxT("ID_DIALOG_MINIMAP_LAYER")))
        appErrorf("%s", "wxXmlResource::Get()->LoadDialog( this, aParent, wxT(\"ID_DIALOG_MINIMAP_LAYER\") )");
    mPnlProperties = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    if (!wxXmlResource::Get()->AttachUnknownControl(wxT("ID_SETTINGS"), mPnlProperties, this))
        appErrorf("%s", "wxXmlResource::Get()->AttachUnknownControl( wxT(\"ID_SETTINGS\"), mPnlProperties, this )");
    mVptCurrentImage =
        RequireMinimapControl<WxViewportHolder>(*this, "IDVPT_CURRENTIMG", "mVptCurrentImage", "WxViewportHolder");
    mVptPreview = RequireMinimapControl<WxMinimapViewport>(*this, "IDVPT_PREVIEW", "mVptPreview", "WxMinimapViewport");
    mBtnSaveViewport = RequireMinimapControl<wxButton>(*this, "IDBTN_REPLACE", "mBtnSaveViewport", "wxButton");
    mLblPicking = RequireControl<wxStaticText>(*this, "IDLBL_PICKACTOR", "NULL != mLblPicking");
    mLblPicking->SetLabel(wxString(Localize(L"UnrealEd", L"MinimapPickActor", L"UnrealEd").c_str()));
    // The rows and the views' minimum sizes must be in place before Fit() measures the layout.
    buildProperties();
    const int side = mVptPreview->viewport().size();
    for (wxWindow* view : {static_cast<wxWindow*>(mVptPreview), static_cast<wxWindow*>(mVptCurrentImage)})
        view->SetMinClientSize(wxSize(side, side));
    Fit();
    // Never smaller than its layout.
    SetMinSize(GetSize());
    // Applied after the minimum has been taken, which would otherwise be the saved size and not
    // the fitted one.
    SetSize(SavedPlace());

    mPnlProperties->Bind(wxEVT_PG_CHANGED, &WxMinimapDialog::onPropertyChanged, this);
    // Without an editor engine mPick stays null and pickActor() does nothing.
    if (UUnrealEdEngine* editor = GetEditorEngine())
        mPick = std::make_unique<MinimapActorPick>(*editor);
    mBtnSaveViewport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Disabled until capture() has stored the picture, so a second click cannot ask again
        // meanwhile.
        mBtnSaveViewport->Disable();
        // Nothing is captured here; the next request made by onTimer() takes the dialog as its
        // sink.
        mReplacing = true;
    });
    mVptCurrentImage->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(mVptCurrentImage);
        // Looked up on each paint, as the layer can disappear while the dialog is open.
        const UMinimapLayer* layer = mEditor.layer();
        dc.SetBackground(wxBrush(layer != nullptr ? ToColour(layer->BackColor) : *wxBLACK));
        dc.Clear();
        const wxSize size = mVptCurrentImage->GetClientSize();
        const MinimapLevel* level = mEditor.level();
        const wxBitmap picture = MinimapTextureBitmap(
            level != nullptr ? level->getLayerTexture(mEditor.layerIndex()) : nullptr, size.x, size.y);
        if (picture.IsOk())
            dc.DrawBitmap(picture, 0, 0);
    });
    Bind(wxEVT_TIMER, &WxMinimapDialog::onTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxMinimapDialog::onClose, this);
    // The event manager now refers to this dialog, so the destructor has to disconnect it.
    ARVEventManager::GetInstance().Connect(this, &WxMinimapDialog::onMinimapBrowserClosed);
    // The preview needs its camera before the first timer tick renders with it.
    mVptPreview->viewport().Camera = mEditor.camera();
    showLayer();
    mTimer.Start(PreviewMilliseconds);
}

WxMinimapDialog::~WxMinimapDialog()
{
    // Saved here so that each way of closing is covered; the window part of the object still
    // exists while this body runs.
    SavePlace(GetRect());
    // onClose() has normally stopped it already; this covers a dialog destroyed without a close
    // event, for instance along with its parent.
    mTimer.Stop();
    ARVEventManager::GetInstance().Disconnect(this, &WxMinimapDialog::onMinimapBrowserClosed);
}

void WxMinimapDialog::buildProperties()
{
    mPnlProperties->Append(new wxPropertyCategory(wxT("MinimapLayer")));
    // These names are the keys used by showLayer() and onPropertyChanged(), and are also what
    // mEditor receives.
    for (const wxString& name : {wxString(wxT("CameraHeight")), wxString(wxT("ClipPlaneHeight"))})
    {
        wxPGProperty* height = mPnlProperties->Append(new wxFloatProperty(name, name));
        height->SetEditor(WxMinimapUseActorZInput::Get());
    }
    mPnlProperties->Append(new wxColourProperty(wxT("BackColor"), wxT("BackColor")));
    wxPGProperty* autoGenerate = mPnlProperties->Append(new wxBoolProperty(wxT("bAutoGenerate"), wxT("bAutoGenerate")));
    autoGenerate->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    // Disabled, as the texture changes through a capture and not by typing.
    mPnlProperties->Append(new wxStringProperty(wxT("Texture"), wxT("Texture")))->Enable(false);
    mPnlProperties->ExpandAll();
}

// Copies the layer into the grid. Values set from code raise no change event, so
// onPropertyChanged() may call this without recursing.
void WxMinimapDialog::showLayer()
{
    const UMinimapLayer* layer = mEditor.layer();
    if (layer == nullptr)
        return;
    mPnlProperties->SetPropertyValue(wxT("CameraHeight"), static_cast<double>(layer->CameraHeight));
    // The row called ClipPlaneHeight shows the layer's Height field.
    mPnlProperties->SetPropertyValue(wxT("ClipPlaneHeight"), static_cast<double>(layer->Height));
    wxVariant colour;
    colour << ToColour(layer->BackColor);
    mPnlProperties->SetPropertyValue(wxT("BackColor"), colour);
    mPnlProperties->SetPropertyValue(wxT("bAutoGenerate"), layer->IsAutoGenerate());
    mPnlProperties->SetPropertyValue(wxT("Texture"), layer->Texture != nullptr
                                                         ? wxString(layer->Texture->GetName().c_str())
                                                         : wxString(wxT("None")));
}

void WxMinimapDialog::onPropertyChanged(wxPropertyGridEvent& aEvent)
{
    UMinimapLayer* layer = mEditor.layer();
    if (layer == nullptr || aEvent.GetProperty() == nullptr)
        return;
    const wxString name = aEvent.GetPropertyName();
    const wxVariant value = aEvent.GetPropertyValue();
    const bool height = name == wxT("CameraHeight") || name == wxT("ClipPlaneHeight");
    // "nan" reads as a number but is no height: the grid shows the kept one again.
    if (height && !std::isfinite(value.GetDouble()))
    {
        showLayer();
        return;
    }
    if (name == wxT("CameraHeight"))
        layer->CameraHeight = static_cast<float>(value.GetDouble());
    else if (name == wxT("ClipPlaneHeight"))
        layer->Height = static_cast<float>(value.GetDouble());
    else if (name == wxT("BackColor"))
    {
        const wxColour colour = VariantColour(value);
        // An invalid colour leaves the old one in place; a valid one is stored with full alpha.
        if (colour.IsOk())
            layer->BackColor = FColor{colour.Red(), colour.Green(), colour.Blue(), 255};
    }
    else if (name == wxT("bAutoGenerate"))
        layer->LayerFlags = value.GetBool() ? layer->LayerFlags | UMinimapLayer::AutoGenerate
                                            : layer->LayerFlags & ~UMinimapLayer::AutoGenerate;
    // The layer already holds the new value when the editor is told. If it returns true, the grid
    // is filled again from the layer.
    if (mEditor.propertyChanged(FString(name.ToStdWstring())))
        showLayer();
    // Copied after any edit, so the next preview is rendered from the editor's current camera.
    mVptPreview->viewport().Camera = mEditor.camera();
}

void WxMinimapDialog::setFromActor(const wxString& aProperty, const AActor& aActor)
{
    // When the height is not taken over, grid and camera stay untouched.
    if (mEditor.useActorHeight(FString(aProperty.ToStdWstring()), &aActor))
    {
        mVptPreview->viewport().Camera = mEditor.camera();
        showLayer();
    }
}

void WxMinimapDialog::useSelectedActor(const wxString& aProperty)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    const std::vector<AActor*> selected =
        editor != nullptr ? editor->GetSelectedActors().GetSelectedOf<AActor>() : std::vector<AActor*>{};
    // With several actors selected, the first one counts.
    if (!selected.empty())
        setFromActor(aProperty, *selected.front());
}

void WxMinimapDialog::pickActor(const wxString& aProperty)
{
    if (mPick == nullptr)
        return;
    // The button again ends the pick.
    if (mPick->isPicking())
    {
        mPick->cancel();
        showPicking(false);
        return;
    }
    // The property name is captured by value, because the pick ends long after this call has
    // returned. A null actor means that it ended without a choice, which only hides the label.
    const bool picking = mPick->start([this, aProperty](const AActor* aActor) {
        showPicking(false);
        if (aActor != nullptr)
            setFromActor(aProperty, *aActor);
    });
    // Follows the result of start(), so a pick that did not begin shows no label.
    showPicking(picking);
}

void WxMinimapDialog::showPicking(bool aPicking)
{
    mLblPicking->Show(aPicking);
    // Showing or hiding the label changes the room the sizers give to the rest.
    Layout();
}

void WxMinimapDialog::onTimer(wxTimerEvent&)
{
    // Checked before anything below touches the layer.
    if (mEditor.isStale() || mEditor.layer() == nullptr)
    {
        Close();
        return;
    }
    // One capture is under way at a time, and its sink is fixed when it is requested. The cast
    // gives both branches of the choice a common type.
    if (!mVptPreview->viewport().isPending())
        mVptPreview->viewport().requestCapture(mReplacing ? static_cast<MinimapRenderSink&>(*this) : mPreviewSink);
    // One draw more than the delay, so a delay of 2 allows three draws and the capture can land
    // within this tick. The loop stops as soon as nothing is pending.
    for (int frame = 0; frame <= MinimapRenderViewport::CaptureDelayFrames && mVptPreview->viewport().isPending(); ++frame)
        mVptPreview->viewport().draw();
}

void WxMinimapDialog::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    // Cleared before the test below, so later ticks go back to the preview sink even if this
    // picture is dropped.
    mReplacing = false;
    if (!IsShown())
        return;
    wxBusyCursor busy;
    // Shown first, since the next call moves the pixels away.
    mVptPreview->showPicture(aSizeX, aSizeY, aPixels);
    mEditor.capture(aSizeX, aSizeY, std::move(aPixels));
    // The stored picture may bring another texture name, so the grid is refreshed along with the
    // current view.
    showLayer();
    mVptCurrentImage->Refresh(false);
    mBtnSaveViewport->Enable();
}

void WxMinimapDialog::onMinimapBrowserClosed(const Event_Editor_MinimapBrowserClosed*, void*)
{
    // Goes through onClose(), like a close by the user.
    Close();
}

void WxMinimapDialog::onClose(wxCloseEvent&)
{
    // The timer stops first, so no tick can reach the editor once it is closed; the pick, whose
    // callback refers to this dialog, goes next. Destroy() is needed because a modeless dialog is
    // not deleted by closing, and it defers the deletion until pending events are done.
    mTimer.Stop();
    mPick.reset();
    mEditor.close();
    Destroy();
}
