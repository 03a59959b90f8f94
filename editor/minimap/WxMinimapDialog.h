// The minimap layer dialog: one layer's camera height, clip plane height,
// background colour and auto-generate flag in a property grid (a height
// can be taken from the selected actor or from one picked in a viewport),
// a live preview rendered from them, the layer's current picture, and
// Replace, which makes the preview the layer's picture (disabled until the
// capture lands), laid out by the XRC dialog "ID_DIALOG_MINIMAP_LAYER".
// Modeless; it finds its layer again at each use and closes itself when the
// level collection reloads or the browser's model goes, sorting the level's
// layers as it closes. It opens where the last one closed (the editor's
// settings, key "WxMinimapDialog"). Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/minimap/MinimapActorPick.h"
#include "editor/minimap/MinimapLayerEditor.h"
#include "editor/minimap/WxMinimapUseActorZInput.h"
#include "editor/minimap/WxMinimapViewport.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <memory>

struct Event_Editor_MinimapBrowserClosed;

class WxMinimapDialog final : public wxDialog, public MinimapRenderSink, public FMinimapActorHeightTarget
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

    void useSelectedActor(const wxString& aProperty) override;
    void pickActor(const wxString& aProperty) override;
    // aActor's height into the height property aProperty, as if typed.
    void setFromActor(const wxString& aProperty, const AActor& aActor);
    bool isPicking() const { return mPick != nullptr && mPick->isPicking(); }
    wxPropertyGrid& properties() const { return *mPnlProperties; }
    // The live preview's last picture.
    const wxBitmap& previewPicture() const { return mVptPreview->picture(); }
    // The layer edited; null once it is gone.
    const UMinimapLayer* layerInfo() const { return mEditor.layer(); }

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

    void buildProperties();
    void onPropertyChanged(wxPropertyGridEvent& aEvent);
    // The grid shows the layer as it is kept (clamped, refused).
    void showLayer();
    void showPicking(bool aPicking);
    void onTimer(wxTimerEvent& aEvent);
    void onClose(wxCloseEvent& aEvent);

    MinimapLayerEditor mEditor;
    FPreviewSink mPreviewSink{*this};
    wxTimer mTimer;
    std::unique_ptr<MinimapActorPick> mPick;
    wxPropertyGrid* mPnlProperties = nullptr;
    wxStaticText* mLblPicking = nullptr;
    WxMinimapViewport* mVptPreview = nullptr;
    WxViewportHolder* mVptCurrentImage = nullptr;
    wxButton* mBtnSaveViewport = nullptr;
    bool mReplacing = false;
};
