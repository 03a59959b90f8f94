/*
 * Builds the terrain editor's floating panel and turns its controls into editor commands, brush
 * values and file dialogs. Buttons, check boxes and radio buttons go through OnControl to the
 * command registry, and OnUpdate brings the commands' state back to them. Sliders, number boxes
 * and presets change mRows instead, after which ShowRows writes the result to the widgets, the
 * mode's settings and its options. Window ids and command ids differ, so each handler converts
 * between them. At most one panel is registered at a time, from Show until OnClose.
 */
#include "editor/terrain/WxTerrainEditor.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/terrain/QuadSelectionFiles.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainPanelBitmaps.h"
#include "editor/terrain/TerrainSelActor.h"
#include "editor/terrain/TerrainToolButtons.h"
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainEditor.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace
{
    // Set by Show and cleared by OnClose. The window itself belongs to the toolkit, so this
    // pointer must never be deleted.
    WxTerrainEditor* GPanel = nullptr;

    // One entry of the group's table. Kind picks the widget and, where it changes, starts a new
    // row; Fixed, when set, takes the place of the localized label.
    struct FControl
    {
        std::int32_t Id;
        // The localized label's key after "ARV_QuadSel_" (buttons: the tool
        // tip's, after "ARV_QuadSel_Tooltip_").
        const wchar_t* Key;
        enum EKind
        {
            Button,
            Radio,
            Check
        } Kind;
        // A label that is not localized.
        const wchar_t* Fixed = nullptr;
    };
    // The group in the order the panel lays it out.
    constexpr FControl Controls[] = {
        {IDQS_Apply, L"Apply", FControl::Button},
        {IDQS_Show, L"Show", FControl::Button},
        {IDQS_Save, L"Save", FControl::Button},
        {IDQS_Load, L"Load", FControl::Button},
        {IDQS_Replace, L"Replace", FControl::Radio},
        {IDQS_Displace, L"Displace", FControl::Radio},
        {IDQS_Combine, L"Combine", FControl::Radio},
        {IDQS_Height, L"Height", FControl::Check},
        {IDQS_Alpha, L"Alpha", FControl::Check},
        {IDQS_Layer, L"Layer", FControl::Check},
        {IDQS_StaticMesh, L"StaticMesh", FControl::Check},
        {IDQS_SnapToActor, L"", FControl::Check, L"Snap to Actor"},
        {IDQS_AlignToTop, L"", FControl::Check, L"Align to top"},
        {IDQS_Select, L"Select", FControl::Button},
        {IDQS_Paste, L"Paste", FControl::Button},
        {IDQS_Copy, L"Copy", FControl::Button},
        {IDQS_Deselect, L"Deselect", FControl::Button},
        {IDQS_SelectAll, L"SelectAll", FControl::Button},
        {IDQS_Convert, L"Convert", FControl::Button},
        {IDQS_Offset, L"Offset", FControl::Button},
        {IDQS_FlipX, L"FlipX", FControl::Button},
        {IDQS_FlipZ, L"FlipZ", FControl::Button},
        {IDQS_Rotate, L"Rotate", FControl::Button},
    };
    // Tool buttons per row: twelve are about as wide as the group's widest row, its six check boxes.
    constexpr int ToolColumns = 12;
    // The layers Paint offers by place, as many as the quad selection carries.
    constexpr int PaintLayers = 4;
    // A slider short enough that the rows fit the group's width.
    constexpr int SliderWidth = 120;

    // The toolkit takes window ids below 32767 only: each control's window
    // id is its command's place in the group above the toolkit's own ids.
    constexpr int WindowIdBase = wxID_HIGHEST + 1;
    // The group's and the tool buttons' commands must form one unbroken range, because OnControl
    // and OnUpdate test only its two ends and split it at FirstTerrainToolId.
    static_assert(FirstTerrainToolId == IDQS_AlignToTop + 1, "the tool buttons' window ids follow the group's");
    // Shifts the whole command range down by a constant: IDQS_Apply becomes WindowIdBase itself.
    // FirstTerrainToolId, 32921, would be over the toolkit's limit without this.
    int WindowId(std::int32_t aCommand)
    {
        return WindowIdBase + (aCommand - IDQS_Apply);
    }
    // Tests the id one past the last preset, so adding presets beyond the limit stops the build
    // instead of giving ids the toolkit refuses.
    static_assert(WindowIdBase + (FTerrainBrushRows::PresetId(FTerrainEditOptions::NumBrushPresets) - IDQS_Apply) < 32767,
                  "every control's window id is one the toolkit takes");
    // The inverse of WindowId. Windows made with wxID_ANY get negative ids, which come out below
    // IDQS_Apply, and the handlers' range tests drop them.
    std::int32_t CommandId(int aWindow)
    {
        return aWindow - WindowIdBase + IDQS_Apply;
    }

    // The bitmaps' side in pixels (a missing one shows as a blank of this size).
    constexpr int ButtonSide = 32;

    wxBitmap PanelBitmap(const std::wstring& aName)
    {
        const std::filesystem::path file = PanelBitmapFile(aName);
        wxBitmap bitmap;
        if (!bitmap.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_BMP))
        {
            debugf("Warning", "Terrain editor bitmap %s is missing", file.string().c_str());
            // The blank keeps the button at its usual size, so a missing file costs a warning and
            // a picture but not the control.
            bitmap = wxBitmap(ButtonSide, ButtonSide);
        }
        return bitmap;
    }

    wxString EdText(const wchar_t* aKey)
    {
        return wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str());
    }

    // The localized tool tips of the tools the game adds; the stock tools show their names.
    constexpr std::pair<std::int32_t, const wchar_t*> ToolTipKeys[] = {
        {20, L"TerrainEdit_Tooltip_QuadSelect"},
        {21, L"TerrainEdit_Tooltip_SpeckleSelect"},
        {22, L"TerrainEdit_Tooltip_GradientSelect"},
    };

    // aButton is an index into TerrainToolButtonNames, as are the numbers in ToolTipKeys: 21 gives
    // a localized text, 2 gives "Paint", and 1, an empty name, gives no tip.
    wxString ToolTip(std::int32_t aButton)
    {
        for (const auto& [button, key] : ToolTipKeys)
            if (button == aButton)
                return EdText(key);
        return *TerrainToolButtonNames[aButton] != 0 ? wxString(TerrainToolButtonNames[aButton]) : wxString();
    }

    wxString Label(const FControl& aControl)
    {
        return aControl.Fixed != nullptr ? wxString(aControl.Fixed) : EdText((std::wstring(L"ARV_QuadSel_") + aControl.Key).c_str());
    }

    // Null when the id has no entry. It is constexpr so that the check below can run while
    // compiling.
    constexpr const FPanelBitmaps* QuadBitmaps(std::int32_t aId)
    {
        for (const FPanelBitmaps& bitmaps : QuadSelectionBitmaps)
            if (bitmaps.Id == aId)
                return &bitmaps;
        return nullptr;
    }

    constexpr bool EveryButtonHasBitmaps()
    {
        for (const FControl& control : Controls)
            if (control.Kind == FControl::Button && QuadBitmaps(control.Id) == nullptr)
                return false;
        return true;
    }
    // The constructor uses the result of QuadBitmaps without a null test and relies on this check.
    // A new button in Controls therefore needs its entry in QuadSelectionBitmaps first.
    static_assert(EveryButtonHasBitmaps(), "each button of the group has its two bitmaps");
}

// Lays out tools, brush rows and quad selection from top to bottom, then fits the frame and binds
// the handlers. The mode's current settings and options fill mRows before any widget reads from
// it. Child windows and sizers are created with new and freed by the toolkit along with the frame.
WxTerrainEditor::WxTerrainEditor(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI)
    : wxFrame(aParent, wxID_ANY, wxT("Terrain Editor"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
      mRegistry(aRegistry), mEditor(aEditor), mUI(&aUI),
      mRows(FEdModeTerrainEditing::Get().Settings, FEdModeTerrainEditing::Get().Options)
{
    auto* panel = new wxPanel(this);
    // The tool buttons (their ids follow the group's), one per tool name.
    auto* tools = new wxStaticBoxSizer(wxVERTICAL, panel, wxT("Tools"));
    auto* toolGrid = new wxFlexGridSizer(ToolColumns, 2, 2);
    for (std::int32_t k = 0; k < NumTerrainToolButtons; ++k)
    {
        // A tile stands for a tool the mode has; the others are left out.
        if (!FEdModeTerrainEditing::HasTool(TerrainToolButtonNames[k]))
            continue;
        // The slot is k even when earlier tools were left out, as OnUpdate finds it by command id.
        // Slots left out get no button, which is why OnUpdate tests for null.
        FToolButton& tool = mTools[static_cast<std::size_t>(k)];
        // Both looks are loaded once here, so a change of tool only swaps bitmaps and reads no
        // file.
        tool.Normal = PanelBitmap(TerrainToolBitmap(k, false));
        tool.Active = PanelBitmap(TerrainToolBitmap(k, true));
        tool.Button = new wxBitmapButton(tools->GetStaticBox(), WindowId(FirstTerrainToolId + k), tool.Normal,
                                         wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        tool.Button->SetToolTip(ToolTip(k));
        toolGrid->Add(tool.Button, 0);
    }
    tools->Add(toolGrid, 1, wxEXPAND | wxALL, 4);
    // What Paint paints: the heights, or a layer of the terrain by its place.
    auto* paintRow = new wxBoxSizer(wxHORIZONTAL);
    paintRow->Add(new wxStaticText(tools->GetStaticBox(), wxID_ANY, wxT("Paint")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mPaintLayer = new wxChoice(tools->GetStaticBox(), wxID_ANY);
    mPaintLayer->Append(wxT("Heights"));
    for (int layer = 1; layer <= PaintLayers; ++layer)
        mPaintLayer->Append(wxString::Format("Layer %d", layer));
    // The list is shifted by one against LayerIndex: -1 selects "Heights" and 0 selects "Layer 1".
    // The clamp keeps an index beyond the list on its last entry.
    mPaintLayer->SetSelection(std::clamp(FEdModeTerrainEditing::Get().Settings.LayerIndex + 1, 0, PaintLayers));
    // Undoes the shift: entry 0 stores -1, entry 3 stores layer 2. The handler captures nothing
    // and writes straight to the mode's shared settings.
    mPaintLayer->Bind(wxEVT_CHOICE, [](wxCommandEvent& aEvent) {
        FEdModeTerrainEditing::Get().Settings.LayerIndex = aEvent.GetSelection() - 1;
    });
    paintRow->Add(mPaintLayer, 0);
    tools->Add(paintRow, 0, wxALL, 4);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, panel, wxT("Quad Selection"));
    bool firstRadio = true;
    wxBoxSizer* row = nullptr;
    const FControl* previous = nullptr;
    for (const FControl& control : Controls)
    {
        // A row per kind of control; the flip and turn buttons make a row of their own.
        if (previous == nullptr || previous->Kind != control.Kind || control.Id == IDQS_FlipX)
        {
            // Controls comes out as five rows: four buttons, three radio buttons, six check boxes,
            // seven buttons, and the last three from IDQS_FlipX on. Reordering the table changes
            // the rows.
            row = new wxBoxSizer(wxHORIZONTAL);
            group->Add(row, 0, wxALL, 2);
        }
        previous = &control;
        wxWindow* window = nullptr;
        if (control.Kind == FControl::Button)
        {
            const FPanelBitmaps* bitmaps = QuadBitmaps(control.Id);
            auto* button = new wxBitmapButton(group->GetStaticBox(), WindowId(control.Id), PanelBitmap(bitmaps->Normal),
                                              wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            button->SetBitmapPressed(PanelBitmap(bitmaps->Selected));
            button->SetToolTip(EdText((std::wstring(L"ARV_QuadSel_Tooltip_") + control.Key).c_str()));
            window = button;
        }
        else if (control.Kind == FControl::Radio)
        {
            // wxRB_GROUP on the first radio button opens a group that the following ones join, so
            // that choosing one clears the others. The first in the table, Replace, starts chosen.
            auto* radio = new wxRadioButton(group->GetStaticBox(), WindowId(control.Id), Label(control), wxDefaultPosition,
                                            wxDefaultSize, firstRadio ? wxRB_GROUP : 0);
            radio->SetValue(firstRadio);
            firstRadio = false;
            window = radio;
        }
        else
            window = new wxCheckBox(group->GetStaticBox(), WindowId(control.Id), Label(control));
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tools, 0, wxEXPAND | wxALL, 6);
    top->Add(MakeRows(panel), 0, wxEXPAND | wxALL, 6);
    top->Add(group, 1, wxEXPAND | wxALL, 6);
    panel->SetSizer(top);
    // The frame is sized from the panel's whole layout, so that the last
    // row and the number boxes show at the panel's first size.
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(whole);
    // Keeps the user from shrinking the frame until rows are cut off.
    SetMinClientSize(GetClientSize());
    // Command events climb from a control to its parents, so one handler on the frame serves all
    // controls of a kind. Binding comes after the building, so events sent while controls are
    // created do not reach handlers that expect finished rows.
    Bind(wxEVT_BUTTON, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_CHECKBOX, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, &WxTerrainEditor::OnControl, this);
    // The preset buttons are toggle buttons and send this event; OnControl picks them out by id.
    Bind(wxEVT_TOGGLEBUTTON, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_SLIDER, &WxTerrainEditor::OnSlider, this);
    Bind(wxEVT_TEXT, &WxTerrainEditor::OnBoxText, this);
    Bind(wxEVT_TEXT_ENTER, &WxTerrainEditor::OnBoxText, this);
    Bind(wxEVT_UPDATE_UI, &WxTerrainEditor::OnUpdate, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxTerrainEditor::OnClose, this);
    // The first file dialog starts in the working directory; AskFile moves this on after each
    // accepted file.
    ImportExportFolder = wxGetCwd();
}

// Builds one line of label, slider and number box per brush row, then the line of presets. Each
// widget is remembered by its row or preset number for ShowRows to refresh.
wxSizer* WxTerrainEditor::MakeRows(wxWindow* aParent)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, aParent, wxT("Brush"));
    auto* grid = new wxFlexGridSizer(3, 2, 4);
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
    {
        grid->Add(new wxStaticText(box->GetStaticBox(), WindowId(FTerrainBrushRows::LabelId(row)), FTerrainBrushRows::Label(row)),
                  0, wxALIGN_CENTER_VERTICAL);
        // A slider needs a maximum no lower than its minimum, so an upper limit below Low
        // collapses the range to Low alone.
        mSliders[row] = new wxSlider(box->GetStaticBox(), WindowId(FTerrainBrushRows::SliderId(row)), mRows.Value[row],
                                     mRows.Low[row], std::max(mRows.Low[row], mRows.High[row]),
                                     wxDefaultPosition, wxSize(SliderWidth, -1));
        grid->Add(mSliders[row], 1, wxEXPAND);
        mBoxes[row] = new wxComboBox(box->GetStaticBox(), WindowId(FTerrainBrushRows::BoxId(row)), wxString::Format("%d", mRows.Value[row]),
                                     wxDefaultPosition, wxDefaultSize, 0, nullptr, wxTE_PROCESS_ENTER);
        // As wide as a five-digit number besides the box's own button.
        mBoxes[row]->SetMinSize(mBoxes[row]->GetSizeFromTextSize(mBoxes[row]->GetTextExtent(wxT("000000")).x));
        grid->Add(mBoxes[row], 0);
    }
    box->Add(grid, 1, wxEXPAND | wxALL, 4);
    // The presets: a click sets the brush, a right-click keeps the brush in the preset.
    auto* presets = new wxBoxSizer(wxHORIZONTAL);
    presets->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxT("Presets")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    for (int preset = 0; preset < FTerrainEditOptions::NumBrushPresets; ++preset)
    {
        auto* button = new wxToggleButton(box->GetStaticBox(), WindowId(FTerrainBrushRows::PresetId(preset)),
                                          wxString::Format("%d", preset + 1), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetToolTip(wxT("Click: use this brush. Right-click: keep the current brush here."));
        // Mouse events, unlike command events, do not climb to the frame, so each button needs its
        // own handler. The preset number is captured by value because the loop variable is gone
        // when the click comes.
        button->Bind(wxEVT_RIGHT_DOWN, [this, preset](wxMouseEvent&) { SavePreset(preset); });
        mPresets[static_cast<std::size_t>(preset)] = button;
        presets->Add(button, 0, wxRIGHT, 2);
    }
    box->Add(presets, 0, wxALL, 4);
    return box;
}

// When mRows refuses the preset nothing is refreshed; otherwise ShowRows carries the new values to
// widgets, settings and options.
void WxTerrainEditor::ApplyPreset(int aPreset)
{
    if (mRows.ApplyPreset(aPreset, FEdModeTerrainEditing::Get().Options))
        ShowRows();
}

void WxTerrainEditor::SavePreset(int aPreset)
{
    FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
    if (!mRows.SavePreset(aPreset, mode.Options))
        return;
    // Must come before the save: ShowRows stores the rows in the options, and Save then writes
    // those out.
    ShowRows();
    mode.Options.Save();
}

// The single way from mRows outwards. Every change to the rows ends here, so widgets, tool
// settings and stored options cannot drift apart.
void WxTerrainEditor::ShowRows()
{
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
    {
        if (mSliders[row] == nullptr || mBoxes[row] == nullptr)
            continue;
        // The range goes first, because the slider holds a value to its present range: 500 would
        // not fit while the old maximum was still 100.
        mSliders[row]->SetRange(mRows.Low[row], std::max(mRows.Low[row], mRows.High[row]));
        mSliders[row]->SetValue(mRows.Value[row]);
        const wxString text = wxString::Format("%d", mRows.Value[row]);
        // Leaving equal text alone keeps the caret in place while the user types. ChangeValue,
        // unlike SetValue, sends no text event, so this does not call OnBoxText again.
        if (mBoxes[row]->GetValue() != text)
            mBoxes[row]->ChangeValue(text);
    }
    // Presses the preset numbered PresetIndex and releases the others, which also undoes the
    // toggling a click did by itself.
    for (int preset = 0; preset < FTerrainEditOptions::NumBrushPresets; ++preset)
        if (mPresets[static_cast<std::size_t>(preset)] != nullptr)
            mPresets[static_cast<std::size_t>(preset)]->SetValue(preset == mRows.PresetIndex);
    FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
    // The settings are what the tools read during a stroke; the options are what gets saved.
    mRows.ApplyTo(mode.Settings);
    mRows.StoreIn(mode.Options);
    Refresh();
}

// Finds the row by comparing window ids. ShowRows follows because the moved row may have changed
// other values or limits in mRows.
void WxTerrainEditor::OnSlider(wxCommandEvent& aEvent)
{
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
        if (aEvent.GetId() == WindowId(FTerrainBrushRows::SliderId(row)))
        {
            mRows.MoveSlider(row, aEvent.GetInt());
            return ShowRows();
        }
}

// Runs on every keystroke as well as on Enter, so typing 512 edits the row with 5, then 51, then
// 512. An emptied box does not convert and changes nothing.
void WxTerrainEditor::OnBoxText(wxCommandEvent& aEvent)
{
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
        if (aEvent.GetId() == WindowId(FTerrainBrushRows::BoxId(row)))
        {
            long value = 0;
            // Text that is no number leaves the row as it was.
            if (!aEvent.GetString().ToLong(&value))
                return;
            mRows.EditBox(row, static_cast<std::int32_t>(value));
            return ShowRows();
        }
}

// Gives code outside this file the window id of a command, since the mapping itself is local to
// it.
int WxTerrainEditor::WindowIdOf(std::int32_t aCommand)
{
    return WindowId(aCommand);
}

// Null before the first Show and again once the panel has been closed, so callers must test the
// result.
WxTerrainEditor* WxTerrainEditor::Get()
{
    return GPanel;
}

// The arguments count only when a panel is created; one that is already open keeps its registry,
// editor and UI. SetUI is the way to give it another UI.
WxTerrainEditor* WxTerrainEditor::Show(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI)
{
    if (GPanel == nullptr)
        GPanel = new WxTerrainEditor(aParent, aRegistry, aEditor, aUI);
    // Named through wxFrame because the static Show of this class hides the inherited one.
    GPanel->wxFrame::Show(true);
    GPanel->Raise();
    return GPanel;
}

void WxTerrainEditor::OnClose(wxCloseEvent&)
{
    // Cleared first, so that anything run by the steps below that asks for the panel gets null
    // instead of a window about to go.
    GPanel = nullptr;
    // Closing the panel leaves the mode: the viewport's drags move the camera again.
    if (mEditor.CurrentMode == &FEdModeTerrainEditing::Get())
    {
        // The stroke is ended while the mode is still current; only then is the mode dropped.
        FEdModeTerrainEditing::Get().EndStroke();
        mEditor.ModeTools.SetCurrentMode(nullptr);
    }
    FEdModeTerrainEditing::Get().Options.Save();
    // The toolkit puts off the actual deletion of a frame until pending events are handled, so
    // returning from this handler is still valid.
    Destroy();
}

// Sorts a click by command id: presets go to mRows, save and load run here, and the rest goes to
// the registry.
void WxTerrainEditor::OnControl(wxCommandEvent& aEvent)
{
    const std::int32_t id = CommandId(aEvent.GetId());
    if (id >= FTerrainBrushRows::PresetId(0) && id < FTerrainBrushRows::PresetId(FTerrainEditOptions::NumBrushPresets))
        return ApplyPreset(id - FTerrainBrushRows::PresetId(0));
    // Skipping passes an event from some other control on to further handlers instead of
    // swallowing it.
    if (id < IDQS_Apply || id > LastTerrainToolId)
        return aEvent.Skip();
    if (id == IDQS_Save)
        return Save();
    if (id == IDQS_Load)
        return Load();
    FEditorCommandContext context{id, mEditor, *mUI, FVector()};
    // A check box has already changed when its event arrives, so its new state is passed along and
    // the option is set to match it. Other controls simply execute their command.
    const bool ran = aEvent.GetEventType() == wxEVT_CHECKBOX ? RunQuadOptionBox(mRegistry.Commands, context, aEvent.IsChecked())
                                                             : mRegistry.Commands.Execute(context);
    if (!ran)
        debugf("Editor", "Command %d has no handler in this program", id);
}

// The toolkit sends this repeatedly in idle time for each control, so panel state follows commands
// run from elsewhere. Save and Load are left out because the panel handles them itself. From
// IDQS_Height up to the first tool button, the command's state also sets the check mark.
void WxTerrainEditor::OnUpdate(wxUpdateUIEvent& aEvent)
{
    const std::int32_t id = CommandId(aEvent.GetId());
    if (id < IDQS_Apply || id > LastTerrainToolId || id == IDQS_Save || id == IDQS_Load)
        return;
    const FEditorCommandState state = mRegistry.Commands.GetState(id, mEditor);
    aEvent.Enable(state.Enabled);
    if (id >= FirstTerrainToolId)
    {
        // The current tool's button shows its active look, the others their normal one.
        FToolButton& tool = mTools[static_cast<std::size_t>(id - FirstTerrainToolId)];
        // Swapping only on a change matters, since setting the bitmap on each idle update would
        // repaint the button over and over.
        if (tool.Button != nullptr && tool.bActive != state.Checked)
        {
            tool.bActive = state.Checked;
            tool.Button->SetBitmapLabel(state.Checked ? tool.Active : tool.Normal);
        }
    }
    else if (id >= IDQS_Height)
        aEvent.Check(state.Checked);
}

// The panel keeps only the pointer, so the UI must outlive the panel or be replaced before it
// goes.
void WxTerrainEditor::SetUI(FEditorUI& aUI)
{
    mUI = &aUI;
}

// Returns false on cancel and then leaves both aPath and the remembered folder as they were. On
// success aPath is UTF-8, while the dialogs work with wide strings.
bool WxTerrainEditor::AskFile(bool aSave, const wchar_t* aTitle, const wchar_t* aWildcard, const wchar_t* aName,
                              std::string& aPath)
{
    // The dialog gets folder and proposed name in one string and overwrites it with the choice. An
    // empty name leaves the folder with a trailing separator.
    FString path = (std::filesystem::path(ImportExportFolder.ToStdWstring()) / aName).wstring();
    if (!(aSave ? mUI->AskExportFile(aTitle, aWildcard, path) : mUI->AskImportFile(aTitle, aWildcard, path)))
        return false;
    aPath = appToUTF8(path);
    // The next dialog starts where this one ended.
    ImportExportFolder = wxString(std::filesystem::path(path).parent_path().wstring());
    return true;
}

void WxTerrainEditor::Save()
{
    AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
    if (actor == nullptr)
        return;
    // Done before the dialog, so the selection is visible while the user picks a name and stays so
    // after a cancel.
    actor->SetHidden(false);
    std::string path;
    if (!AskFile(true, L"Export to...", L"PNG files (*.png)|*.png|All files (*.*)|*.*", L"terrainQuad", path))
        return;
    std::string error;
    // Only a failed export shows a message; a cancelled dialog has already returned.
    if (!ExportQuadSelection(*actor, path, error))
        mUI->ShowMessage(appFromUTF8(error));
}

// Asks for up to four kinds of file in turn: heights every time, then weights, layers and meshes
// where the actor's options include them. A cancelled dialog skips just its own import.
void WxTerrainEditor::Load()
{
    ULevel* level = GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
    AARV_TerrainSelStaticMeshActor* actor = level != nullptr ? CreateQuadSelectionActor(*level, FVector()) : nullptr;
    if (actor == nullptr)
        return;
    constexpr const wchar_t* Images = L"BMP files (*.bmp)|*.bmp|PNG files (*.png)|*.png|All files (*.*)|*.*";
    constexpr const wchar_t* Texts = L"TXT files (*.txt)|*.txt|All files (*.*)|*.*";
    // Each dialog shows a failure of its own file and leaves the others.
    std::string path;
    std::string error;
    // The order of the tests matters: a cancel stops before the import, so path is read only after
    // a file was chosen, and error only after an import failed.
    if (AskFile(false, L"Import Heightmap from...", Images, L"", path) && !ImportQuadHeights(*actor, path, error))
        mUI->ShowMessage(appFromUTF8(error));
    // One dialog per layer. The number passed is the byte of the weight word to fill, the same
    // byte WriteQuadAlpha later takes with a shift of 8 * j.
    if ((actor->QuadSelOptions & QSO_Alpha) != 0)
        for (std::int32_t byte = 0; byte < static_cast<std::int32_t>(AARV_TerrainSelStaticMeshActor::MaxLayers); ++byte)
            if (AskFile(false, L"Import Alphamap from...", Images, L"", path) && !ImportQuadAlpha(*actor, path, byte, error))
                mUI->ShowMessage(appFromUTF8(error));
    // The option is tested first, so no dialog opens for a part the selection does not carry.
    if ((actor->QuadSelOptions & QSO_Layer) != 0 && AskFile(false, L"Import Layers from...", Texts, L"", path) &&
        !ImportQuadLayers(*actor, path, error))
        mUI->ShowMessage(appFromUTF8(error));
    if ((actor->QuadSelOptions & QSO_StaticMesh) != 0 && AskFile(false, L"Import Static meshes from...", Texts, L"", path) &&
        !ImportQuadMeshText(*actor, path, error))
        mUI->ShowMessage(appFromUTF8(error));
    // Reached even when every dialog was cancelled, because the actor obtained above should show
    // in the views either way.
    actor->SetHidden(false);
    mUI->RefreshViews();
}
