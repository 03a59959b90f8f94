// The minimap layer dialog: one layer's camera height, clip plane height,
// background colour and auto-generate flag, a live preview rendered from
// them (a height can be taken from the selected actor), the layer's
// current picture, and Replace, which makes the preview
// the layer's picture (disabled until the capture lands). Modeless; it
// finds its layer again at each use and closes itself when the level
// collection reloads or the browser's model goes, sorting the level's
// layers as it closes. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/minimap/MinimapLayerEditor.h"
#include "editor/minimap/MinimapRenderViewport.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

struct Event_Editor_MinimapBrowserClosed;

class WxMinimapDialog final : public wxDialog, public MinimapRenderSink
{
public:
    // The preview is drawn again this often: a live look without taking
    // the editor's frames.
    static constexpr int PreviewMilliseconds = 100;

    WxMinimapDialog(wxWindow* aParent, const MinimapLevelCollection& aLevels, const FString& aPackageName,
                    std::int32_t aLayerIndex);
    ~WxMinimapDialog() override;

    void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override;
    void onMinimapBrowserClosed(const Event_Editor_MinimapBrowserClosed* aEvent, void* aSubject);

private:
    // Takes the preview's pictures apart from the replacing capture.
    class FPreviewSink final : public MinimapRenderSink
    {
    public:
        explicit FPreviewSink(WxMinimapDialog& aDialog) : mDialog(aDialog) {}
        void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override;

    private:
        WxMinimapDialog& mDialog;
    };

    void applyField(const wchar_t* aProperty);
    // The first selected actor's height into aProperty; nothing without one.
    void useSelection(const wchar_t* aProperty);
    void showLayer();
    void onTimer(wxTimerEvent& aEvent);
    void onClose(wxCloseEvent& aEvent);

    MinimapLayerEditor mEditor;
    MinimapRenderViewport mPreview;
    FPreviewSink mPreviewSink{*this};
    wxTimer mTimer;
    wxTextCtrl* mTxtCameraHeight = nullptr;
    wxTextCtrl* mTxtClipHeight = nullptr;
    wxTextCtrl* mTxtBackColor = nullptr;
    wxCheckBox* mChkAutoGenerate = nullptr;
    wxPanel* mPnlPreview = nullptr;
    wxPanel* mPnlCurrent = nullptr;
    wxButton* mBtnSaveViewport = nullptr;
    wxBitmap mPreviewPicture;
    bool mReplacing = false;
};
