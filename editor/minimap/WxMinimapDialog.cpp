#include "editor/minimap/WxMinimapDialog.h"

#include "editor/minimap/MinimapLevelCollection.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#include <wx/propgrid/advprops.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")


namespace
{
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

    wxBitmap PixelsBitmap(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels)
    {
        if (aSizeX <= 0 || aSizeY <= 0 || aPixels.size() != static_cast<std::size_t>(aSizeX) * aSizeY * 4)
            return wxBitmap();
        wxImage image(aSizeX, aSizeY, false);
        unsigned char* rgb = image.GetData();
        for (std::size_t i = 0, n = static_cast<std::size_t>(aSizeX) * aSizeY; i < n; ++i)
            for (std::size_t channel = 0; channel < 3; ++channel)
                rgb[i * 3 + channel] = aPixels[i * 4 + channel];
        return wxBitmap(image);
    }
}

void WxMinimapDialog::FPreviewSink::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    mDialog.mPreviewPicture = PixelsBitmap(aSizeX, aSizeY, aPixels);
    mDialog.mPnlPreview->Refresh(false);
}

WxMinimapDialog::WxMinimapDialog(wxWindow* aParent, const MinimapLevelCollection& aLevels, const FString& aPackageName,
                                 std::int32_t aLayerIndex)
    : wxDialog(aParent, wxID_ANY, wxT("Minimap Layer"), wxPoint(256, 256), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      mEditor(aLevels, aPackageName, aLayerIndex), mTimer(this)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    mPnlProperties = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 150),
                                        wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    buildProperties();
    root->Add(mPnlProperties, 0, wxEXPAND | wxALL, 8);
    mLblPicking = new wxStaticText(this, wxID_ANY, wxString(Localize(L"UnrealEd", L"MinimapPickActor", L"UnrealEd").c_str()));
    root->Add(mLblPicking, 0, wxLEFT | wxRIGHT, 8);
    const int side = mPreview.size();
    auto* views = new wxBoxSizer(wxHORIZONTAL);
    mPnlPreview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(side, side));
    mPnlCurrent = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(side, side));
    for (wxPanel* panel : {mPnlPreview, mPnlCurrent})
    {
        panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        views->Add(panel, 0, wxALL, 4);
    }
    root->Add(views, 0);
    mBtnSaveViewport = new wxButton(this, wxID_ANY, wxT("Replace"));
    root->Add(mBtnSaveViewport, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(root);
    mLblPicking->Hide();

    mPnlProperties->Bind(wxEVT_PG_CHANGED, &WxMinimapDialog::onPropertyChanged, this);
    if (UUnrealEdEngine* editor = GetEditorEngine())
        mPick = std::make_unique<MinimapActorPick>(editor->GetSelectedActors());
    mBtnSaveViewport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        mBtnSaveViewport->Disable();
        mReplacing = true;
    });
    mPnlPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(mPnlPreview);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (mPreviewPicture.IsOk())
            dc.DrawBitmap(mPreviewPicture, 0, 0);
    });
    mPnlCurrent->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(mPnlCurrent);
        const UMinimapLayer* layer = mEditor.layer();
        dc.SetBackground(wxBrush(layer != nullptr ? ToColour(layer->BackColor) : *wxBLACK));
        dc.Clear();
        const wxSize size = mPnlCurrent->GetClientSize();
        const MinimapLevel* level = mEditor.level();
        const wxBitmap picture = MinimapTextureBitmap(
            level != nullptr ? level->getLayerTexture(mEditor.layerIndex()) : nullptr, size.x, size.y);
        if (picture.IsOk())
            dc.DrawBitmap(picture, 0, 0);
    });
    Bind(wxEVT_TIMER, &WxMinimapDialog::onTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxMinimapDialog::onClose, this);
    ARVEventManager::GetInstance().Connect(this, &WxMinimapDialog::onMinimapBrowserClosed);
    mPreview.Camera = mEditor.camera();
    showLayer();
    mTimer.Start(PreviewMilliseconds);
}

WxMinimapDialog::~WxMinimapDialog()
{
    mTimer.Stop();
    ARVEventManager::GetInstance().Disconnect(this, &WxMinimapDialog::onMinimapBrowserClosed);
}

void WxMinimapDialog::buildProperties()
{
    mPnlProperties->Append(new wxPropertyCategory(wxT("MinimapLayer")));
    for (const wxString& name : {wxString(wxT("CameraHeight")), wxString(wxT("ClipPlaneHeight"))})
    {
        wxPGProperty* height = mPnlProperties->Append(new wxFloatProperty(name, name));
        height->SetEditor(WxMinimapUseActorZInput::Get());
    }
    mPnlProperties->Append(new wxColourProperty(wxT("BackColor"), wxT("BackColor")));
    wxPGProperty* autoGenerate = mPnlProperties->Append(new wxBoolProperty(wxT("bAutoGenerate"), wxT("bAutoGenerate")));
    autoGenerate->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    mPnlProperties->Append(new wxStringProperty(wxT("Texture"), wxT("Texture")))->Enable(false);
    mPnlProperties->ExpandAll();
}

void WxMinimapDialog::showLayer()
{
    const UMinimapLayer* layer = mEditor.layer();
    if (layer == nullptr)
        return;
    mPnlProperties->SetPropertyValue(wxT("CameraHeight"), static_cast<double>(layer->CameraHeight));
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
    if (name == wxT("CameraHeight"))
        layer->CameraHeight = static_cast<float>(value.GetDouble());
    else if (name == wxT("ClipPlaneHeight"))
        layer->Height = static_cast<float>(value.GetDouble());
    else if (name == wxT("BackColor"))
    {
        const wxColour colour = VariantColour(value);
        if (colour.IsOk())
            layer->BackColor = FColor{colour.Red(), colour.Green(), colour.Blue(), 255};
    }
    else if (name == wxT("bAutoGenerate"))
        layer->LayerFlags = value.GetBool() ? layer->LayerFlags | UMinimapLayer::AutoGenerate
                                            : layer->LayerFlags & ~UMinimapLayer::AutoGenerate;
    if (mEditor.propertyChanged(FString(name.ToStdWstring())))
        showLayer();
    mPreview.Camera = mEditor.camera();
}

void WxMinimapDialog::setFromActor(const wxString& aProperty, const AActor& aActor)
{
    if (mEditor.useActorHeight(FString(aProperty.ToStdWstring()), &aActor))
    {
        mPreview.Camera = mEditor.camera();
        showLayer();
    }
}

void WxMinimapDialog::useSelectedActor(const wxString& aProperty)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    const std::vector<AActor*> selected =
        editor != nullptr ? editor->GetSelectedActors().GetSelectedOf<AActor>() : std::vector<AActor*>{};
    if (!selected.empty())
        setFromActor(aProperty, *selected.front());
}

void WxMinimapDialog::pickActor(const wxString& aProperty)
{
    if (mPick == nullptr)
        return;
    mPick->start([this, aProperty](const AActor& aActor) {
        showPicking(false);
        setFromActor(aProperty, aActor);
    });
    showPicking(true);
}

void WxMinimapDialog::showPicking(bool aPicking)
{
    mLblPicking->Show(aPicking);
    Layout();
}

void WxMinimapDialog::onTimer(wxTimerEvent&)
{
    if (mEditor.isStale() || mEditor.layer() == nullptr)
    {
        Close();
        return;
    }
    if (!mPreview.isPending())
        mPreview.requestCapture(mReplacing ? static_cast<MinimapRenderSink&>(*this) : mPreviewSink);
    for (int frame = 0; frame <= MinimapRenderViewport::CaptureDelayFrames && mPreview.isPending(); ++frame)
        mPreview.draw();
}

void WxMinimapDialog::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    mReplacing = false;
    if (!IsShown())
        return;
    wxBusyCursor busy;
    mPreviewPicture = PixelsBitmap(aSizeX, aSizeY, aPixels);
    mEditor.capture(aSizeX, aSizeY, std::move(aPixels));
    mPnlCurrent->Refresh(false);
    mPnlPreview->Refresh(false);
    mBtnSaveViewport->Enable();
}

void WxMinimapDialog::onMinimapBrowserClosed(const Event_Editor_MinimapBrowserClosed*, void*)
{
    Close();
}

void WxMinimapDialog::onClose(wxCloseEvent&)
{
    mTimer.Stop();
    mPick.reset();
    mEditor.close();
    Destroy();
}
