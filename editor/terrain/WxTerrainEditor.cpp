#include "editor/terrain/WxTerrainEditor.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/checkbox.h>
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
#include "editor/terrain/TerrainSelActor.h"
#include "editor/terrain/TerrainToolButtons.h"
#include "editor/terrain/TerrainEditMode.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>

namespace
{
    WxTerrainEditor* GPanel = nullptr;

    struct FControl
    {
        std::int32_t Id;
        const wchar_t* Label;
        enum EKind
        {
            Button,
            Radio,
            Check
        } Kind;
    };
    // The group in the order the panel lays it out.
    constexpr FControl Controls[] = {
        {IDQS_Select, L"Select", FControl::Button},        {IDQS_Paste, L"Paste", FControl::Button},
        {IDQS_Copy, L"Copy", FControl::Button},            {IDQS_Deselect, L"Deselect", FControl::Button},
        {IDQS_SelectAll, L"Select All", FControl::Button}, {IDQS_Rotate, L"Rotate", FControl::Button},
        {IDQS_FlipX, L"Flip X", FControl::Button},         {IDQS_FlipZ, L"Flip Z", FControl::Button},
        {IDQS_Offset, L"Offset", FControl::Button},        {IDQS_Apply, L"Apply", FControl::Button},
        {IDQS_Show, L"Show", FControl::Button},            {IDQS_Convert, L"Convert", FControl::Button},
        {IDQS_Save, L"Save", FControl::Button},            {IDQS_Load, L"Load", FControl::Button},
        {IDQS_Replace, L"Replace", FControl::Radio},       {IDQS_Displace, L"Displace", FControl::Radio},
        {IDQS_Combine, L"Combine", FControl::Radio},       {IDQS_Height, L"Height", FControl::Check},
        {IDQS_Alpha, L"Alpha", FControl::Check},           {IDQS_Layer, L"Layer", FControl::Check},
        {IDQS_StaticMesh, L"Static mesh", FControl::Check}, {IDQS_SnapToActor, L"Snap to Actor", FControl::Check},
        {IDQS_AlignToTop, L"Align to top", FControl::Check},
    };
    // Controls per row of the group's grid.
    constexpr int Columns = 4;
    // Tool buttons per row: the panel stays as wide as the group below.
    constexpr int ToolColumns = 4;
    // A slider short enough that the rows fit the group's width.
    constexpr int SliderWidth = 120;

    // The toolkit takes window ids below 32767 only: each control's window
    // id is its command's place in the group above the toolkit's own ids.
    constexpr int WindowIdBase = wxID_HIGHEST + 1;
    static_assert(FirstTerrainToolId == IDQS_AlignToTop + 1, "the tool buttons' window ids follow the group's");
    int WindowId(std::int32_t aCommand)
    {
        return WindowIdBase + (aCommand - IDQS_Apply);
    }
    std::int32_t CommandId(int aWindow)
    {
        return aWindow - WindowIdBase + IDQS_Apply;
    }

    std::string Narrow(const wxString& aText)
    {
        return std::string(aText.utf8_str());
    }
}

WxTerrainEditor::WxTerrainEditor(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI)
    : wxFrame(aParent, wxID_ANY, wxT("Terrain Editor"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
      mRegistry(aRegistry), mEditor(aEditor), mUI(aUI),
      mRows(FEdModeTerrainEditing::Get().Settings, FEdModeTerrainEditing::Get().Options)
{
    auto* panel = new wxPanel(this);
    // The tool buttons (their ids follow the group's), one per tool name.
    auto* tools = new wxStaticBoxSizer(wxVERTICAL, panel, wxT("Tools"));
    auto* toolGrid = new wxFlexGridSizer(ToolColumns, 2, 2);
    for (std::int32_t k = 0; k < NumTerrainToolButtons; ++k)
    {
        const wchar_t* name = TerrainToolButtonNames[k];
        auto* button = new wxToggleButton(tools->GetStaticBox(), WindowId(FirstTerrainToolId + k), *name != 0 ? name : L"-",
                                         wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
        toolGrid->Add(button, 0, wxEXPAND);
    }
    tools->Add(toolGrid, 1, wxEXPAND | wxALL, 4);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, panel, wxT("Quad Selection"));
    auto* grid = new wxGridSizer(Columns, 4, 4);
    bool firstRadio = true;
    for (const FControl& control : Controls)
    {
        wxWindow* window = nullptr;
        if (control.Kind == FControl::Button)
            window = new wxButton(group->GetStaticBox(), WindowId(control.Id), control.Label);
        else if (control.Kind == FControl::Radio)
        {
            auto* radio = new wxRadioButton(group->GetStaticBox(), WindowId(control.Id), control.Label, wxDefaultPosition,
                                            wxDefaultSize, firstRadio ? wxRB_GROUP : 0);
            radio->SetValue(firstRadio);
            firstRadio = false;
            window = radio;
        }
        else
            window = new wxCheckBox(group->GetStaticBox(), WindowId(control.Id), control.Label);
        grid->Add(window, 0, wxEXPAND);
    }
    group->Add(grid, 1, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tools, 0, wxEXPAND | wxALL, 6);
    top->Add(MakeRows(panel), 0, wxEXPAND | wxALL, 6);
    top->Add(group, 1, wxEXPAND | wxALL, 6);
    panel->SetSizerAndFit(top);
    Fit();
    Bind(wxEVT_BUTTON, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_CHECKBOX, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_TOGGLEBUTTON, &WxTerrainEditor::OnControl, this);
    Bind(wxEVT_SLIDER, &WxTerrainEditor::OnSlider, this);
    Bind(wxEVT_TEXT, &WxTerrainEditor::OnBoxText, this);
    Bind(wxEVT_TEXT_ENTER, &WxTerrainEditor::OnBoxText, this);
    Bind(wxEVT_UPDATE_UI, &WxTerrainEditor::OnUpdate, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxTerrainEditor::OnClose, this);
    ImportExportFolder = wxGetCwd();
}

wxSizer* WxTerrainEditor::MakeRows(wxWindow* aParent)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, aParent, wxT("Brush"));
    auto* grid = new wxFlexGridSizer(3, 2, 4);
    // The box is as wide as a five-digit number.
    constexpr int BoxWidth = 64;
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
    {
        grid->Add(new wxStaticText(box->GetStaticBox(), WindowId(FTerrainBrushRows::LabelId(row)), FTerrainBrushRows::Label(row)),
                  0, wxALIGN_CENTER_VERTICAL);
        mSliders[row] = new wxSlider(box->GetStaticBox(), WindowId(FTerrainBrushRows::SliderId(row)), mRows.Value[row],
                                     mRows.Low[row], std::max(mRows.Low[row], mRows.High[row]),
                                     wxDefaultPosition, wxSize(SliderWidth, -1));
        grid->Add(mSliders[row], 1, wxEXPAND);
        mBoxes[row] = new wxComboBox(box->GetStaticBox(), WindowId(FTerrainBrushRows::BoxId(row)), wxString::Format("%d", mRows.Value[row]),
                                     wxDefaultPosition, wxSize(BoxWidth, -1), 0, nullptr, wxTE_PROCESS_ENTER);
        grid->Add(mBoxes[row], 0);
    }
    box->Add(grid, 1, wxEXPAND | wxALL, 4);
    return box;
}

void WxTerrainEditor::ShowRows()
{
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
    {
        if (mSliders[row] == nullptr || mBoxes[row] == nullptr)
            continue;
        mSliders[row]->SetRange(mRows.Low[row], std::max(mRows.Low[row], mRows.High[row]));
        mSliders[row]->SetValue(mRows.Value[row]);
        const wxString text = wxString::Format("%d", mRows.Value[row]);
        if (mBoxes[row]->GetValue() != text)
            mBoxes[row]->ChangeValue(text);
    }
    FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
    mRows.ApplyTo(mode.Settings);
    mRows.StoreIn(mode.Options);
    Refresh();
}

void WxTerrainEditor::OnSlider(wxCommandEvent& aEvent)
{
    for (int row = 0; row < FTerrainBrushRows::NumRows; ++row)
        if (aEvent.GetId() == WindowId(FTerrainBrushRows::SliderId(row)))
        {
            mRows.MoveSlider(row, aEvent.GetInt());
            return ShowRows();
        }
}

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

WxTerrainEditor* WxTerrainEditor::Get()
{
    return GPanel;
}

WxTerrainEditor* WxTerrainEditor::Show(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI)
{
    if (GPanel == nullptr)
        GPanel = new WxTerrainEditor(aParent, aRegistry, aEditor, aUI);
    GPanel->wxFrame::Show(true);
    GPanel->Raise();
    return GPanel;
}

void WxTerrainEditor::OnClose(wxCloseEvent&)
{
    GPanel = nullptr;
    // Closing the panel leaves the mode: the viewport's drags move the camera again.
    if (mEditor.CurrentMode == &FEdModeTerrainEditing::Get())
    {
        FEdModeTerrainEditing::Get().EndStroke();
        mEditor.CurrentMode = nullptr;
    }
    FEdModeTerrainEditing::Get().Options.Save();
    Destroy();
}

void WxTerrainEditor::OnControl(wxCommandEvent& aEvent)
{
    const std::int32_t id = CommandId(aEvent.GetId());
    if (id < IDQS_Apply || id > LastTerrainToolId)
        return aEvent.Skip();
    if (id == IDQS_Save)
        return Save();
    if (id == IDQS_Load)
        return Load();
    FEditorCommandContext context{id, mEditor, mUI, FVector()};
    if (!mRegistry.Commands.Execute(context))
        debugf("Editor", "Command %d has no handler in this program", id);
}

void WxTerrainEditor::OnUpdate(wxUpdateUIEvent& aEvent)
{
    const std::int32_t id = CommandId(aEvent.GetId());
    if (id < IDQS_Apply || id > LastTerrainToolId || id == IDQS_Save || id == IDQS_Load)
        return;
    const FEditorCommandState state = mRegistry.Commands.GetState(id, mEditor);
    aEvent.Enable(state.Enabled);
    if (id >= IDQS_Height)
        aEvent.Check(state.Checked);
}

void WxTerrainEditor::Save()
{
    AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
    if (actor == nullptr)
        return;
    actor->SetHidden(false);
    wxFileDialog dialog(this, wxT("Export to..."), ImportExportFolder, wxT("terrainQuad"),
                        wxT("PNG files (*.png)|*.png|All files (*.*)|*.*"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::string error;
    if (!ExportQuadSelection(*actor, Narrow(dialog.GetPath()), error))
        mUI.ShowMessage(appFromUTF8(error));
}

void WxTerrainEditor::Load()
{
    ULevel* level = GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
    AARV_TerrainSelStaticMeshActor* actor = level != nullptr ? CreateQuadSelectionActor(*level, FVector()) : nullptr;
    if (actor == nullptr)
        return;
    const wxString images = wxT("BMP files (*.bmp)|*.bmp|PNG files (*.png)|*.png|All files (*.*)|*.*");
    const wxString texts = wxT("TXT files (*.txt)|*.txt|All files (*.*)|*.*");
    // Each dialog shows a failure of its own file and leaves the others.
    const auto ask = [this](const wxString& aTitle, const wxString& aFilter, std::string& aPath) {
        wxFileDialog dialog(this, aTitle, ImportExportFolder, wxEmptyString, aFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        aPath = Narrow(dialog.GetPath());
        return true;
    };
    std::string path;
    std::string error;
    if (ask(wxT("Import Heightmap from..."), images, path) && !ImportQuadHeights(*actor, path, error))
        mUI.ShowMessage(appFromUTF8(error));
    if ((actor->QuadSelOptions & QSO_Alpha) != 0)
        for (std::int32_t byte = 0; byte < static_cast<std::int32_t>(AARV_TerrainSelStaticMeshActor::MaxLayers); ++byte)
            if (ask(wxT("Import Alphamap from..."), images, path) && !ImportQuadAlpha(*actor, path, byte, error))
                mUI.ShowMessage(appFromUTF8(error));
    if ((actor->QuadSelOptions & QSO_Layer) != 0 && ask(wxT("Import Layers from..."), texts, path) &&
        !ImportQuadLayers(*actor, path, error))
        mUI.ShowMessage(appFromUTF8(error));
    if ((actor->QuadSelOptions & QSO_StaticMesh) != 0 && ask(wxT("Import Static meshes from..."), texts, path))
    {
        if (!ImportQuadMeshText(*actor, path, error))
            mUI.ShowMessage(appFromUTF8(error));
    }
    actor->SetHidden(false);
    mUI.RefreshViews();
}
