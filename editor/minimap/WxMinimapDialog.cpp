#include "editor/minimap/WxMinimapDialog.h"

#include "editor/minimap/MinimapLevelCollection.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cstdio>

namespace
{
    wxString FloatText(float aValue)
    {
        return wxString::Format(wxT("%g"), static_cast<double>(aValue));
    }

    // "R,G,B" of the background colour, each 0 .. 255.
    wxString ColorText(const FColor& aColor)
    {
        return wxString::Format(wxT("%d,%d,%d"), aColor.R, aColor.G, aColor.B);
    }

    bool ParseColor(const wxString& aText, FColor& aColor)
    {
        int r = 0, g = 0, b = 0;
        char rest = 0;
        if (std::sscanf(aText.utf8_str().data(), "%d,%d,%d%c", &r, &g, &b, &rest) != 3)
            return false;
        for (int channel : {r, g, b})
            if (channel < 0 || channel > 255)
                return false;
        aColor = FColor{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        return true;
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
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    const auto field = [&](const wxString& aLabel, wxWindow* aControl) {
        fields->Add(new wxStaticText(this, wxID_ANY, aLabel), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(aControl, 1, wxEXPAND);
    };
    mTxtCameraHeight = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    mTxtClipHeight = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    mTxtBackColor = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    mChkAutoGenerate = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    // A height field with the button that takes the first selected actor's height.
    const auto heightField = [&](const wxString& aLabel, wxTextCtrl* aText, const wchar_t* aProperty) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(aText, 1, wxEXPAND);
        auto* use = new wxButton(this, wxID_ANY, wxT("Use Selection"));
        use->SetToolTip(wxT("Use the height of the selected actor"));
        use->Bind(wxEVT_BUTTON, [this, aProperty](wxCommandEvent&) { useSelection(aProperty); });
        row->Add(use, 0, wxLEFT, 4);
        fields->Add(new wxStaticText(this, wxID_ANY, aLabel), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(row, 1, wxEXPAND);
    };
    heightField(wxT("CameraHeight"), mTxtCameraHeight, L"CameraHeight");
    heightField(wxT("ClipPlaneHeight"), mTxtClipHeight, L"ClipPlaneHeight");
    field(wxT("BackColor"), mTxtBackColor);
    field(wxT("bAutoGenerate"), mChkAutoGenerate);
    root->Add(fields, 0, wxEXPAND | wxALL, 8);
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

    mTxtCameraHeight->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyField(L"CameraHeight"); });
    mTxtClipHeight->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyField(L"ClipPlaneHeight"); });
    mTxtBackColor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyField(L"BackColor"); });
    mChkAutoGenerate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { applyField(L"bAutoGenerate"); });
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
        dc.SetBackground(wxBrush(layer != nullptr ? wxColour(layer->BackColor.R, layer->BackColor.G, layer->BackColor.B)
                                                  : *wxBLACK));
        dc.Clear();
        const wxSize size = mPnlCurrent->GetClientSize();
        const wxBitmap picture = MinimapTextureBitmap(layer != nullptr ? layer->Texture : nullptr, size.x, size.y);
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

void WxMinimapDialog::showLayer()
{
    const UMinimapLayer* layer = mEditor.layer();
    if (layer == nullptr)
        return;
    mTxtCameraHeight->ChangeValue(FloatText(layer->CameraHeight));
    mTxtClipHeight->ChangeValue(FloatText(layer->Height));
    mTxtBackColor->ChangeValue(ColorText(layer->BackColor));
    mChkAutoGenerate->SetValue(layer->IsAutoGenerate());
}

void WxMinimapDialog::applyField(const wchar_t* aProperty)
{
    UMinimapLayer* layer = mEditor.layer();
    if (layer == nullptr)
        return;
    const FString property(aProperty);
    double value = 0.0;
    if (property == L"CameraHeight" && mTxtCameraHeight->GetValue().ToDouble(&value))
        layer->CameraHeight = static_cast<float>(value);
    else if (property == L"ClipPlaneHeight" && mTxtClipHeight->GetValue().ToDouble(&value))
        layer->Height = static_cast<float>(value);
    else if (property == L"BackColor")
        ParseColor(mTxtBackColor->GetValue(), layer->BackColor);
    else if (property == L"bAutoGenerate")
        layer->LayerFlags = mChkAutoGenerate->IsChecked() ? layer->LayerFlags | UMinimapLayer::AutoGenerate
                                                          : layer->LayerFlags & ~UMinimapLayer::AutoGenerate;
    mEditor.propertyChanged(property);
    mPreview.Camera = mEditor.camera();
    // What was refused or clamped shows as it is kept.
    showLayer();
}

void WxMinimapDialog::useSelection(const wchar_t* aProperty)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    const std::vector<AActor*> selected =
        editor != nullptr ? editor->GetSelectedActors().GetSelectedOf<AActor>() : std::vector<AActor*>{};
    if (mEditor.useActorHeight(aProperty, selected.empty() ? nullptr : selected.front()))
    {
        mPreview.Camera = mEditor.camera();
        showLayer();
    }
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
    mEditor.close();
    Destroy();
}
