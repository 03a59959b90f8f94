/*
 * Decides which materials are offered as parents of a new instance and records the choice.
 * FillList runs Passes over the package's materials, using name patterns from the editor ini and a
 * filter from the user's settings. For lighting, blend mode, maps and two-sidedness, either the
 * material's name or its own data can satisfy the filter. ApplyToCreated sets the parent and saves
 * the settings; without an earlier LoadSettings that save would replace the user's stored values
 * with whatever the filter holds.
 */
#include "editor/materials/MaterialParentPicker.h"

#include "editor/materials/UserIniSection.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <cwctype>

namespace
{
    constexpr const wchar_t* CategoriesSection = L"UnrealEd.ARVMaterialUICategories";
    constexpr const wchar_t* SpecialNotesSection = L"UnrealEd.ARVMaterialUISpecialNotes";
    constexpr const wchar_t* NonDirMarker = L"-NonDir";

    // The combo boxes' settings, by key.
    struct FTextSetting
    {
        const wchar_t* Key;
        // The member pointer ties an ini key to its filter field, so a row added to the table is
        // both loaded and saved.
        FString FMaterialPickerFilter::*Field;
    };
    constexpr FTextSetting TextSettings[] = {
        {L"Category", &FMaterialPickerFilter::Category},
        {L"SpecialNote", &FMaterialPickerFilter::SpecialNote},
        {L"LightingModel", &FMaterialPickerFilter::LightingModel},
        {L"BlendMode", &FMaterialPickerFilter::BlendMode},
    };
    constexpr const wchar_t* TwoSidedKey = L"TwosidedCheck";
    constexpr const wchar_t* RecentKey = L"RecentMaterials";

    // The search is case-sensitive, and an empty aPart is found in every text, so an empty pattern
    // filters nothing.
    bool Contains(const FString& aText, const wchar_t* aPart) { return aText.find(aPart) != FString::npos; }

    bool SameNoCase(const FString& aLeft, const FString& aRight)
    {
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(),
                          [](wchar_t aL, wchar_t aR) { return std::towlower(aL) == std::towlower(aR); });
    }

    // An ini entry X=Y shows Y in the combo box and searches names for X. A missing configuration
    // or section gives an empty list.
    std::vector<FMaterialNamePattern> ReadSection(const wchar_t* aSection)
    {
        std::vector<FMaterialNamePattern> patterns;
        if (GConfig == nullptr)
            return patterns;
        if (const FConfigSection* section = GConfig->GetSection(aSection, GEditorIni))
            for (const auto& [pattern, label] : section->Pairs())
                patterns.push_back({pattern, label});
        return patterns;
    }

    // The pattern of the entry labelled aLabel; null for "All" or a label
    // the lists no longer hold (which then filters nothing).
    const FString* PatternOf(const std::vector<FMaterialNamePattern>& aPatterns, const FString& aLabel)
    {
        if (aLabel == FMaterialPickerFilter::All)
            return nullptr;
        for (const FMaterialNamePattern& pattern : aPatterns)
            if (pattern.Label == aLabel)
                return &pattern.Pattern;
        return nullptr;
    }

    // The map code: the second "_" part of the name. An "N" of a "-NonDir"
    // marker says how the material is lit, not that it has a normal map,
    // so the marker is taken out of the code before it is read.
    FString MapCode(const FString& aName)
    {
        // For "M_DNS-NonDir_Skin" the underscores are at 1 and 12, so ten characters,
        // "DNS-NonDir", are taken and "DNS" is left. A name with one underscore gives what follows
        // it; a name with none gives an empty code.
        const std::size_t first = aName.find(L'_');
        if (first == FString::npos)
            return {};
        const std::size_t second = aName.find(L'_', first + 1);
        FString code = aName.substr(first + 1, second == FString::npos ? FString::npos : second - first - 1);
        for (std::size_t at; (at = code.find(NonDirMarker)) != FString::npos;)
            code.erase(at, std::char_traits<wchar_t>::length(NonDirMarker));
        return code;
    }

    // Keeps what follows the last dot: "Pkg.Group.Wood_N" gives "Wood_N", so letters in package or
    // group names do not count as maps.
    FString TextureObjectName(const FString& aPath)
    {
        const std::size_t dot = aPath.rfind(L'.');
        return dot == FString::npos ? aPath : aPath.substr(dot + 1);
    }

    using FMapFlags = std::array<bool, MaterialMapCount>;

    bool& Flag(FMapFlags& aFlags, EMaterialMap aMap) { return aFlags[static_cast<std::size_t>(aMap)]; }

    // The codes are plain substrings and overlap: "LN" sets N as well as LN, and "SaSP" sets S as
    // well as SaSP. Passes takes back the S that comes with SaSP.
    FMapFlags CodeFlags(const FString& aName)
    {
        const FString code = MapCode(aName);
        FMapFlags flags{};
        for (const FMaterialMapBox& box : MaterialMapBoxes())
            Flag(flags, box.Map) = Contains(code, box.Code);
        return flags;
    }

    // Joins the flags of the material's textures: one texture name holding a code is enough. The L
    // pairs are handled apart, since there the two letters need not be adjacent.
    FMapFlags TextureFlags(const UMaterial& aMaterial)
    {
        FMapFlags flags{};
        for (const FString& path : aMaterial.TextureNames)
        {
            const FString name = TextureObjectName(path);
            for (const EMaterialMap map : {EMaterialMap::W, EMaterialMap::N, EMaterialMap::E, EMaterialMap::S,
                                           EMaterialMap::SaSP, EMaterialMap::RTT, EMaterialMap::TM})
                if (Contains(name, MaterialMapBoxes()[static_cast<std::size_t>(map)].Code))
                    Flag(flags, map) = true;
            if (Contains(name, L"L"))
            {
                // Both letters must be in the same texture name: "Lamp_N" sets LN, while "Lamp"
                // and "Wood_N" as two textures do not. The |= keeps what an earlier texture set.
                Flag(flags, EMaterialMap::LN) |= Contains(name, L"N");
                Flag(flags, EMaterialMap::LS) |= Contains(name, L"S");
                Flag(flags, EMaterialMap::LE) |= Contains(name, L"E");
            }
        }
        return flags;
    }

    // The name is read as one kind, NonDir before Unlit, and counts as Phong with neither. The
    // material's own model is a second way in, so one named Unlit but set to MLM_Phong passes
    // under both filters. "All" lets everything through.
    bool PassesLighting(const FString& aModel, const FString& aName, EMaterialLightingModel aLighting)
    {
        const bool nonDir = Contains(aName, L"NonDir");
        const bool unlit = !nonDir && Contains(aName, L"Unlit");
        if (aModel == L"MLM_Phong")
            return (!nonDir && !unlit) || aLighting == MLM_Phong;
        if (aModel == L"MLM_Unlit")
            return unlit || aLighting == MLM_Unlit;
        if (aModel == L"MLM_NonDirectional")
            return nonDir || aLighting == MLM_NonDirectional;
        return true;
    }

    // The name marks rank Translucent, Additive, Mask, and a name with none counts as opaque.
    // "GlowTranslucentMask" is read as translucent, so under BLEND_Masked it passes only if its
    // own BlendMode is BLEND_Masked.
    bool PassesBlend(const FString& aMode, const FString& aName, EBlendMode aBlend)
    {
        const bool translucent = Contains(aName, L"Translucent");
        const bool additive = !translucent && Contains(aName, L"Additive");
        const bool masked = !translucent && !additive && Contains(aName, L"Mask");
        if (aMode == L"BLEND_Opaque")
            return (!translucent && !additive && !masked) || aBlend == BLEND_Opaque;
        if (aMode == L"BLEND_Masked")
            return masked || aBlend == BLEND_Masked;
        if (aMode == L"BLEND_Translucent")
            return translucent || aBlend == BLEND_Translucent;
        if (aMode == L"BLEND_Additive")
            return additive || aBlend == BLEND_Additive;
        return true;
    }
}

const std::array<FMaterialMapBox, MaterialMapCount>& MaterialMapBoxes()
{
    // The rows must stand in the order of EMaterialMap, because TextureFlags indexes this table by
    // enum value.
    static const std::array<FMaterialMapBox, MaterialMapCount> boxes{{
        {EMaterialMap::E, 12, L"E* map(s)", L"EmapChecked", L"E"},
        {EMaterialMap::S, 13, L"S map", L"SmapChecked", L"S"},
        {EMaterialMap::N, 14, L"N* map(s)", L"NmapChecked", L"N"},
        {EMaterialMap::TM, 15, L"TM* map(s)", L"TMmapChecked", L"TM"},
        {EMaterialMap::LE, 16, L"LE* map(s)", L"LEmapChecked", L"LE"},
        {EMaterialMap::W, 17, L"W map", L"WmapChecked", L"W"},
        {EMaterialMap::SaSP, 18, L"SaSP map", L"SaSPmapChecked", L"SaSP"},
        {EMaterialMap::LS, 19, L"LS* map(s)", L"LSmapChecked", L"LS"},
        {EMaterialMap::RTT, 20, L"RTT* map(s)", L"RTTMapChecked", L"RTT"},
        {EMaterialMap::LN, 21, L"LN* map(s)", L"LNmapChecked", L"LN"},
    }};
    return boxes;
}

void FMaterialParentPicker::ReadPatterns()
{
    mCategories = ReadSection(CategoriesSection);
    mSpecialNotes = ReadSection(SpecialNotesSection);
}

void FMaterialParentPicker::SetPatterns(std::vector<FMaterialNamePattern> aCategories,
                                        std::vector<FMaterialNamePattern> aNotes)
{
    mCategories = std::move(aCategories);
    mSpecialNotes = std::move(aNotes);
}

void FMaterialParentPicker::LoadSettings()
{
    if (GConfig == nullptr)
        return;
    for (const FTextSetting& setting : TextSettings)
        GConfig->GetString(SettingsSection, setting.Key, mFilter.*setting.Field, GEditorIni);
    for (const FMaterialMapBox& box : MaterialMapBoxes())
        GConfig->GetBool(SettingsSection, box.SettingKey, mFilter.Maps[static_cast<std::size_t>(box.Map)], GEditorIni);
    GConfig->GetBool(SettingsSection, TwoSidedKey, mFilter.bTwoSided, GEditorIni);
    // The key is looked for before FindAll, so an ini without it keeps the present list instead of
    // emptying it.
    if (const FConfigSection* section = GConfig->GetSection(SettingsSection, GEditorIni);
        section != nullptr && section->Find(RecentKey) != nullptr)
    {
        // Entries run from oldest to newest: of 13, the first 3 are dropped below and the last 10
        // stay.
        mRecent = section->FindAll(RecentKey);
        // A hand-edited file may hold more than the list keeps.
        if (mRecent.size() > MaxRecentMaterials)
            mRecent.erase(mRecent.begin(), mRecent.end() - MaxRecentMaterials);
    }
}

// GConfig gets the values first and the file second, so the cache holds them even when the file
// write fails. bRecentOnly is not written.
bool FMaterialParentPicker::SaveSettings(std::string& aError) const
{
    if (GConfig == nullptr)
    {
        aError = "no configuration";
        return false;
    }
    for (const FTextSetting& setting : TextSettings)
        GConfig->SetString(SettingsSection, setting.Key, mFilter.*setting.Field, GEditorIni);
    const auto boolText = [](bool aValue) { return FString(aValue ? L"True" : L"False"); };
    for (const FMaterialMapBox& box : MaterialMapBoxes())
        GConfig->SetString(SettingsSection, box.SettingKey, boolText(mFilter.IsChecked(box.Map)), GEditorIni);
    GConfig->SetString(SettingsSection, TwoSidedKey, boolText(mFilter.bTwoSided), GEditorIni);
    GConfig->SetArray(SettingsSection, RecentKey, mRecent, GEditorIni);
    return appSaveUserIniSection(GEditorIni, SettingsSection, aError);
}

void FMaterialParentPicker::SetMap(EMaterialMap aMap, bool aChecked)
{
    mFilter.Maps[static_cast<std::size_t>(aMap)] = aChecked;
    // Unchecking cannot break an exclusion, so the other boxes stay as they are.
    if (!aChecked)
        return;
    const auto clear = [this](EMaterialMap aOther) { mFilter.Maps[static_cast<std::size_t>(aOther)] = false; };
    // With S and SaSP both checked no material could pass the map test, because Passes drops S
    // wherever it finds SaSP. LE, LS and LN are likewise kept to one at a time.
    switch (aMap)
    {
    case EMaterialMap::S: clear(EMaterialMap::SaSP); break;
    case EMaterialMap::SaSP: clear(EMaterialMap::S); break;
    case EMaterialMap::LE:
        clear(EMaterialMap::LS);
        clear(EMaterialMap::LN);
        break;
    case EMaterialMap::LS:
        clear(EMaterialMap::LE);
        clear(EMaterialMap::LN);
        break;
    case EMaterialMap::LN:
        clear(EMaterialMap::LE);
        clear(EMaterialMap::LS);
        break;
    default: break;
    }
}

// Leaves at the first test that fails. With bRecentOnly set, the name lookup alone decides and the
// rest of the method is not reached.
bool FMaterialParentPicker::Passes(const UMaterial& aMaterial) const
{
    const FString& name = aMaterial.GetName();
    if (mFilter.bRecentOnly)
        return std::any_of(mRecent.begin(), mRecent.end(), [&](const FString& aRecent) { return SameNoCase(aRecent, name); });
    if ((aMaterial.MaterialFlags & MF_NotAParent) != 0)
        return false;
    if (!PassesLighting(mFilter.LightingModel, name, aMaterial.LightingModel) ||
        !PassesBlend(mFilter.BlendMode, name, aMaterial.BlendMode))
        return false;

    FMapFlags code = CodeFlags(name);
    FMapFlags textures = TextureFlags(aMaterial);
    // SaSP itself contains an S, which would count as an S map. S is cleared in both sets when
    // either holds SaSP, so a separate "Wood_S" texture does not bring it back.
    if (Flag(code, EMaterialMap::SaSP) || Flag(textures, EMaterialMap::SaSP))
    {
        Flag(code, EMaterialMap::S) = false;
        Flag(textures, EMaterialMap::S) = false;
    }
    // An unchecked box demands nothing. With N and W checked, "M_DN_Wall" gets N from its code and
    // still needs a texture with W in its name.
    for (const FMaterialMapBox& box : MaterialMapBoxes())
        if (mFilter.IsChecked(box.Map) && !Flag(code, box.Map) && !Flag(textures, box.Map))
            return false;

    if (const FString* note = PatternOf(mSpecialNotes, mFilter.SpecialNote); note != nullptr && !Contains(name, note->c_str()))
        return false;
    // The box works both ways: when clear, it hides the two-sided materials instead of showing
    // both kinds.
    const bool twoSided = Contains(name, L"-2S-") || aMaterial.TwoSided;
    if (twoSided != mFilter.bTwoSided)
        return false;
    const FString* category = PatternOf(mCategories, mFilter.Category);
    return category == nullptr || Contains(name, category->c_str());
}

// Counts of 90 and 120 give "90/120", and an emissive count alone gives "90". A light count
// without an emissive one is not shown; the first count found among translucent, additive and
// modulate is used instead.
FString FMaterialParentPicker::InstructionText(const UMaterial& aMaterial)
{
    const auto emissive = aMaterial.GetShaderInstructionCount(EmissivePixelShaderName);
    const auto light = aMaterial.GetShaderInstructionCount(DirectionalLightPixelShaderName);
    if (emissive && light)
        return std::to_wstring(*emissive) + L"/" + std::to_wstring(*light);
    if (emissive)
        return std::to_wstring(*emissive);
    for (const wchar_t* shader : {TranslucentPixelShaderName, AdditivePixelShaderName, ModulatePixelShaderName})
        if (const auto count = aMaterial.GetShaderInstructionCount(shader))
            return std::to_wstring(*count);
    return {};
}

// The rows point at the package's materials and do not own them.
std::vector<FMaterialParentRow> FMaterialParentPicker::FillList() const
{
    std::vector<FMaterialParentRow> rows;
    std::string error;
    const UPackage* package = appLoadMaterialPackage(PackageName, error);
    if (package == nullptr)
    {
        debugf("Warning", "No parent materials: %s", error.c_str());
        return rows;
    }
    for (UMaterial* material : appPackageMaterials(package))
        if (Passes(*material))
            rows.push_back({material, material->GetName(), InstructionText(*material),
                            std::to_wstring(material->TextureNames.size())});
    return rows;
}

bool FMaterialParentPicker::ApplyToCreated(UObject* aCreated, std::string& aError)
{
    // Nothing made counts as success, and the settings are not saved.
    if (aCreated == nullptr)
        return true;
    auto* instance = aCreated->IsA(UMaterialInstanceConstant::StaticClass())
                         ? static_cast<UMaterialInstanceConstant*>(aCreated)
                         : nullptr;
    // An object of another class or a missing choice skips just the parent step; the settings are
    // saved either way.
    if (instance != nullptr && mChosen != nullptr)
    {
        instance->SetParent(mChosen);
        // The newest name goes to the end. The list grows by one per call, so dropping one from
        // the front restores the limit.
        mRecent.push_back(mChosen->GetName());
        if (mRecent.size() > MaxRecentMaterials)
            mRecent.erase(mRecent.begin());
    }
    return SaveSettings(aError);
}
