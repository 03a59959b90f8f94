// The random actor settings wizard: one page (XRC panel
// "ID_DLG_RANDOMACTORSETTINGS") that shows the editor engine's random
// rotation and scale limits and stores what the designer enters
// (RandomActorSettings.h); invalid input is refused with the message
// "Error_InvalidInput". Main thread only.
#pragma once

#include "editor/WxHeaders.h"

class UUnrealEdEngine;

class WxRandomActorSettings_Page1 final : public wxWizardPageSimple
{
public:
    WxRandomActorSettings_Page1(wxWizard* aParent, UUnrealEdEngine& aEditor);
    // The stored result: true only when the limits were stored.
    bool Store();

private:
    UUnrealEdEngine& mEditor;
    wxTextCtrl* RotXMin = nullptr;
    wxTextCtrl* RotXMax = nullptr;
    wxTextCtrl* RotYMin = nullptr;
    wxTextCtrl* RotYMax = nullptr;
    wxTextCtrl* RotZMin = nullptr;
    wxTextCtrl* RotZMax = nullptr;
    wxRadioButton* UniformScaleButton = nullptr;
    wxRadioButton* NonUniformScaleButton = nullptr;
    wxTextCtrl* UniformScaleMin = nullptr;
    wxTextCtrl* UniformScaleMax = nullptr;
    wxTextCtrl* ScaleXMin = nullptr;
    wxTextCtrl* ScaleXMax = nullptr;
    wxTextCtrl* ScaleYMin = nullptr;
    wxTextCtrl* ScaleYMax = nullptr;
    wxTextCtrl* ScaleZMin = nullptr;
    wxTextCtrl* ScaleZMax = nullptr;
};

class WxWizard_RandomActorSettings final : public wxWizard
{
public:
    WxWizard_RandomActorSettings(wxWindow* aParent, int aId, UUnrealEdEngine& aEditor);
    // Shows the page modally; true only when the limits were stored.
    bool Run();

private:
    WxRandomActorSettings_Page1* mPage = nullptr;
};

// The toolbar's command: the wizard parented to aParent, run and destroyed.
bool RunRandomActorSettingsWizard(wxWindow* aParent, UUnrealEdEngine& aEditor);
