// The material-instance parent picker: the new-asset dialog's panel for the
// constant material instance factory. It lists the materials of the package
// "ParentMaterials" that pass its filters (category, special note, blend
// mode, lighting model, two-sidedness, the texture maps a material uses, or
// only the recently used), and the chosen one becomes the new instance's
// parent. Filters and the recent list are the user's settings (section
// "ARVMaterialInstanceUI" of the user's editor ini), loaded when the panel is
// built and saved after a successful creation. This is the panel's model
// without wx (WxDlgNewGeneric shows it). Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UMaterial;
class UObject;

// The ten texture-map check boxes, in the order of their table.
enum class EMaterialMap : std::uint8_t
{
    E,
    S,
    N,
    TM,
    LE,
    W,
    SaSP,
    LS,
    RTT,
    LN,
};
inline constexpr std::size_t MaterialMapCount = 10;

struct FMaterialMapBox
{
    EMaterialMap Map;
    std::int32_t Id;
    const wchar_t* Label;
    const wchar_t* SettingKey;
    // The text of the map in a name's map code or a texture's name.
    const wchar_t* Code;
};
// The table of the map boxes: window id, label, setting, code.
const std::array<FMaterialMapBox, MaterialMapCount>& MaterialMapBoxes();

// One "pattern = label" entry of a category or special-note section.
struct FMaterialNamePattern
{
    FString Pattern;
    FString Label;
};

struct FMaterialPickerFilter
{
    static constexpr const wchar_t* All = L"All";
    FString Category = All;
    FString SpecialNote = All;
    FString LightingModel = All;
    FString BlendMode = All;
    std::array<bool, MaterialMapCount> Maps{};
    bool bTwoSided = false;
    // Not a setting: the panel always opens with it clear.
    bool bRecentOnly = false;

    bool IsChecked(EMaterialMap aMap) const { return Maps[static_cast<std::size_t>(aMap)]; }
};

struct FMaterialParentRow
{
    UMaterial* Material = nullptr;
    FString Name;
    FString Instructions;
    FString TextureCount;
};

class FMaterialParentPicker
{
public:
    // The most recent parents kept: enough to find this week's again.
    static constexpr std::size_t MaxRecentMaterials = 10;
    static constexpr const wchar_t* SettingsSection = L"ARVMaterialInstanceUI";
    static constexpr const wchar_t* PackageName = L"ParentMaterials";

    // The category and special-note lists of the editor configuration.
    void ReadPatterns();
    const std::vector<FMaterialNamePattern>& GetCategories() const { return mCategories; }
    const std::vector<FMaterialNamePattern>& GetSpecialNotes() const { return mSpecialNotes; }
    void SetPatterns(std::vector<FMaterialNamePattern> aCategories, std::vector<FMaterialNamePattern> aNotes);

    // The user's settings present in the editor ini set the filter and the
    // recent list; absent keys keep what they were.
    void LoadSettings();
    // Every setting into the editor ini and the user's file; false with
    // aError (logged by the caller) when the file could not be written.
    bool SaveSettings(std::string& aError) const;

    FMaterialPickerFilter& Filter() { return mFilter; }
    const FMaterialPickerFilter& Filter() const { return mFilter; }
    // Checks or clears a map box; checking S clears SaSP and the reverse,
    // checking one of LE, LS, LN clears the other two.
    void SetMap(EMaterialMap aMap, bool aChecked);

    // Whether aMaterial passes the filter.
    bool Passes(const UMaterial& aMaterial) const;
    // The rows of the list: every material of the package that passes, in
    // the package's order; none when the package cannot be loaded.
    std::vector<FMaterialParentRow> FillList() const;
    // "E/L", "E", a translucency count or empty (the list's second column).
    static FString InstructionText(const UMaterial& aMaterial);

    void ChooseParent(UMaterial* aParent) { mChosen = aParent; }
    UMaterial* GetChosenParent() const { return mChosen; }
    const std::vector<FString>& GetRecentMaterials() const { return mRecent; }

    // After the dialog made aCreated: a constant material instance with a
    // chosen parent gets it, and the parent's name joins the recent list
    // (the oldest goes past MaxRecentMaterials); then the settings are
    // saved. False with aError when they could not be written.
    bool ApplyToCreated(UObject* aCreated, std::string& aError);

private:
    FMaterialPickerFilter mFilter;
    std::vector<FMaterialNamePattern> mCategories;
    std::vector<FMaterialNamePattern> mSpecialNotes;
    std::vector<FString> mRecent;
    UMaterial* mChosen = nullptr;
};
