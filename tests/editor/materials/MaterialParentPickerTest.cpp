/*
 * Checks how FMaterialParentPicker decides which materials are offered as parents and what it
 * remembers between uses. Filters are set on the picker, then tried on single materials through
 * Passes or on the sample package through FillList. A parent given to ChooseParent takes effect in
 * ApplyToCreated, which sets it on a new instance, adds its name to the recent list and saves the
 * settings. The tests that save settings or list the samples run under PickerTest, which swaps the
 * global configuration for one of its own and puts the old one back.
 */
#include "editor/materials/MaterialInstanceConstantFactoryNew.h"
#include "editor/materials/MaterialParentPicker.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
    // The defaults describe an opaque, one-sided Phong material without textures or flags, so a
    // case names only what it is about.
    struct FMaterialCase
    {
        const wchar_t* Name;
        EBlendMode Blend = BLEND_Opaque;
        EMaterialLightingModel Lighting = MLM_Phong;
        bool TwoSided = false;
        std::vector<FString> Textures = {};
        std::uint32_t Flags = 0;
    };

    // Finds or makes the material in one package that the tests share. An existing one has every
    // field below overwritten, so nothing carries over from an earlier case, and a pointer from an
    // earlier call with the same name sees the new values.
    UMaterial* Make(const FMaterialCase& aCase)
    {
        UPackage* package = UPackage::FindOrCreate(L"PickerTestParents");
        auto* material = static_cast<UMaterial*>(UObject::StaticFindObject(UMaterial::StaticClass(), package, FName(aCase.Name)));
        if (material == nullptr)
            material = ConstructObject<UMaterial>(UMaterial::StaticClass(), package, FName(aCase.Name));
        // In the root set the material is kept from garbage collection even though no other object
        // refers to it.
        material->AddToRoot();
        material->BlendMode = aCase.Blend;
        material->LightingModel = aCase.Lighting;
        material->TwoSided = aCase.TwoSided;
        material->TextureNames = aCase.Textures;
        material->MaterialFlags = aCase.Flags;
        return material;
    }

    // A configuration of the run whose user file is a fresh temporary one.
    class PickerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mFolder = std::filesystem::temp_directory_path() / ("arv_picker_" + std::to_string(::getpid()));
            std::filesystem::create_directories(mFolder);
            // The old globals are saved before they are redirected, so TearDown can put them back.
            mPreviousConfig = GConfig;
            mPreviousIni = GEditorIni;
            GConfig = &mConfig;
            // Names the user file without creating it or its Config folder; a test that wants a
            // file there beforehand makes both.
            GEditorIni = appFromUTF8((mFolder / "Config" / "ARVEditor.ini").string());
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        }
        void TearDown() override
        {
            // The global points into this fixture while a test runs, so it has to be set back
            // before mConfig is destroyed.
            GConfig = mPreviousConfig;
            GEditorIni = mPreviousIni;
            FObjectPath::SetContentRoot({});
            std::filesystem::remove_all(mFolder);
        }

        std::filesystem::path mFolder;
        // The configuration cache that GConfig points to during a test.
        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
        FString mPreviousIni;
    };
}

TEST(MaterialParentPickerTest, TheFilterTableDecidesWhichMaterialsAreListed)
{
    FMaterialParentPicker picker;
    // Each pair is a piece of text to look for in a material's name and the label a filter selects
    // it by: with the category Walls chosen, M_NTM_Wall passes because it contains Wall. The first
    // list holds the categories, the second the special notes.
    picker.SetPatterns({{L"Wall", L"Walls"}, {L"Rock", L"Rocks"}}, {{L"-NonDir", L"Non-directional"}});
    using M = EMaterialMap;
    // Each case starts from a cleared filter, which Set then changes. A material's maps come from
    // the code in its name, where NTM gives N and TM, and from the names of its textures, where
    // T_Plain_E gives E. The TwoSided box chooses between two groups rather than widening the
    // list: clear, it hides two-sided materials, and checked, it hides one-sided ones.
    const struct
    {
        const char* What;
        FMaterialCase Material;
        std::function<void(FMaterialParentPicker&)> Set;
        bool Passes;
    } cases[] = {
        {"the map code alone gives N and TM", {L"M_NTM_Wall", BLEND_Opaque, MLM_Phong, false, {L"Textures.T_Plaster"}},
         [](auto& aPicker) { aPicker.SetMap(M::N, true); aPicker.SetMap(M::TM, true); }, true},
        {"a checked map neither code nor texture has", {L"M_NTM_Wall"}, [](auto& aPicker) { aPicker.SetMap(M::E, true); }, false},
        {"a texture's name gives the map", {L"M_Plain", BLEND_Opaque, MLM_Phong, false, {L"Textures.T_Plain_E"}},
         [](auto& aPicker) { aPicker.SetMap(M::E, true); }, true},
        {"texture names are read without their path", {L"M_Plain", BLEND_Opaque, MLM_Phong, false, {L"Walls.T_Plain"}},
         [](auto& aPicker) { aPicker.SetMap(M::W, true); }, false},
        {"an L texture with N gives LN", {L"M_Hull", BLEND_Opaque, MLM_Phong, false, {L"T.T_Hull_LN"}},
         [](auto& aPicker) { aPicker.SetMap(M::LN, true); }, true},
        {"SaSP clears the S it contains", {L"M_SaSP_Metal"}, [](auto& aPicker) { aPicker.SetMap(M::S, true); }, false},
        {"SaSP is its own map", {L"M_SaSP_Metal"}, [](auto& aPicker) { aPicker.SetMap(M::SaSP, true); }, true},
        {"the N of a -NonDir marker is no normal map", {L"M_E-NonDir_Glow", BLEND_Opaque, MLM_NonDirectional},
         [](auto& aPicker) { aPicker.SetMap(M::N, true); }, false},
        {"-2S- is two-sided whatever its flag, hidden unchecked", {L"M_W_Cloth-2S-"}, [](auto&) {}, false},
        {"-2S- is listed with TwoSided checked", {L"M_W_Cloth-2S-"}, [](auto& aPicker) { aPicker.Filter().bTwoSided = true; }, true},
        {"a two-sided flag without the marker", {L"M_Sail", BLEND_Opaque, MLM_Phong, true},
         [](auto& aPicker) { aPicker.Filter().bTwoSided = true; }, true},
        {"one-sided materials hide with TwoSided checked", {L"M_Plain"}, [](auto& aPicker) { aPicker.Filter().bTwoSided = true; }, false},
        {"Mask in the name passes Masked whatever the blend", {L"M_N_Leaf_Mask", BLEND_Translucent},
         [](auto& aPicker) { aPicker.Filter().BlendMode = L"BLEND_Masked"; }, true},
        {"a masked blend passes Masked", {L"M_Leaf", BLEND_Masked}, [](auto& aPicker) { aPicker.Filter().BlendMode = L"BLEND_Masked"; }, true},
        {"Mask is no opaque name", {L"M_N_Leaf_Mask", BLEND_Translucent},
         [](auto& aPicker) { aPicker.Filter().BlendMode = L"BLEND_Opaque"; }, false},
        {"Translucent in the name outranks Mask", {L"M_Mask_Translucent", BLEND_Masked},
         [](auto& aPicker) { aPicker.Filter().BlendMode = L"BLEND_Masked"; }, true},
        {"Additive passes Additive", {L"M_E_Glow_Additive", BLEND_Opaque},
         [](auto& aPicker) { aPicker.Filter().BlendMode = L"BLEND_Additive"; }, true},
        {"Unlit in the name passes Unlit", {L"M_Sky_Unlit"}, [](auto& aPicker) { aPicker.Filter().LightingModel = L"MLM_Unlit"; }, true},
        {"a NonDir name with a Phong model passes Phong", {L"M_Ground-NonDir"},
         [](auto& aPicker) { aPicker.Filter().LightingModel = L"MLM_Phong"; }, true},
        {"a NonDir name with another model fails Phong", {L"M_Ground-NonDir", BLEND_Opaque, MLM_NonDirectional},
         [](auto& aPicker) { aPicker.Filter().LightingModel = L"MLM_Phong"; }, false},
        {"the special note's pattern", {L"M_Ground-NonDir"}, [](auto& aPicker) { aPicker.Filter().SpecialNote = L"Non-directional"; }, true},
        {"the special note's pattern missing", {L"M_Ground"}, [](auto& aPicker) { aPicker.Filter().SpecialNote = L"Non-directional"; }, false},
        {"the category's pattern", {L"M_NTM_Wall"}, [](auto& aPicker) { aPicker.Filter().Category = L"Walls"; }, true},
        {"the category's pattern is case-sensitive", {L"M_wall"}, [](auto& aPicker) { aPicker.Filter().Category = L"Walls"; }, false},
        {"an engine material never passes", {L"M_Default", BLEND_Opaque, MLM_Phong, false, {}, MF_NotAParent}, [](auto&) {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        // The picker is shared by all cases, so a filter left from the one before would spoil the
        // next. The patterns set above are not part of the filter and stay.
        picker.Filter() = {};
        c.Set(picker);
        // Several cases use the name M_Plain with different textures; Make rewrites the one object
        // each time, so it has to be called just before the check.
        EXPECT_EQ(picker.Passes(*Make(c.Material)), c.Passes);
    }
}

TEST(MaterialParentPickerTest, RecentOnlyListsTheRecentNamesWithoutCaseAndIgnoresEveryOtherFilter)
{
    FMaterialParentPicker picker;
    // Being two-sided and flagged MF_NotAParent, this material would be hidden under the ordinary
    // filters, so when it passes below, the recent list alone has decided.
    UMaterial* wall = Make({L"M_NTM_Wall", BLEND_Opaque, MLM_Phong, true, {}, MF_NotAParent});
    UMaterial* rock = Make({L"M_ES_Rock"});
    auto* instance = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    picker.ChooseParent(wall);
    GConfig = nullptr; // saving fails; the recent list is kept all the same
    std::string error;
    EXPECT_FALSE(picker.ApplyToCreated(instance, error));
    picker.Filter().bRecentOnly = true;
    // Neither material meets these filters: both are opaque, neither has an RTT map, and no
    // pattern is labelled Nothing.
    picker.Filter().BlendMode = L"BLEND_Translucent";
    picker.SetMap(EMaterialMap::RTT, true);
    picker.Filter().Category = L"Nothing";
    EXPECT_TRUE(picker.Passes(*wall));
    EXPECT_TRUE(picker.Passes(*Make({L"m_ntm_WALL"})));
    EXPECT_FALSE(picker.Passes(*rock));
}

TEST(MaterialParentPickerTest, MapBoxesExcludeTheirPartners)
{
    using M = EMaterialMap;
    FMaterialParentPicker picker;
    // S and SaSP exclude each other in both directions, and the box checked last wins.
    picker.SetMap(M::S, true);
    picker.SetMap(M::SaSP, true);
    EXPECT_FALSE(picker.Filter().IsChecked(M::S));
    picker.SetMap(M::S, true);
    EXPECT_FALSE(picker.Filter().IsChecked(M::SaSP));
    // Checking the three in turn leaves only LN set, so checking LE or LS afterwards has to clear
    // it, while checking LN again must leave it as it is.
    for (const M checked : {M::LE, M::LS, M::LN})
    {
        for (const M other : {M::LE, M::LS, M::LN})
            picker.SetMap(other, true);
        picker.SetMap(checked, true);
        for (const M other : {M::LE, M::LS, M::LN})
            EXPECT_EQ(picker.Filter().IsChecked(other), other == checked);
    }
    // Clearing a box clears only it; the others stay.
    picker.SetMap(M::N, true);
    picker.SetMap(M::TM, true);
    picker.SetMap(M::N, false);
    EXPECT_TRUE(picker.Filter().IsChecked(M::TM));
    // S has been set since before the loop over the L maps, so this also shows that the two
    // exclusive groups do not touch each other.
    EXPECT_TRUE(picker.Filter().IsChecked(M::S));
}

TEST_F(PickerTest, ElevenInstancesOfOneParentLeaveTenEqualRecentNamesAndTheSettingsReadBack)
{
    // The cache and the file share the section UnrealEd.Other, while Category=Stale stands only in
    // the file. After the save the first must still be there and the second must have given way to
    // the new category.
    mConfig.LoadText(GEditorIni, "[UnrealEd.Other]\nKept=1\n");
    {
        std::filesystem::create_directories(mFolder / "Config");
        std::FILE* file = std::fopen((mFolder / "Config" / "ARVEditor.ini").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("[UnrealEd.Other]\nKept=1\n\n[ARVMaterialInstanceUI]\nCategory=Stale\n", file);
        std::fclose(file);
    }
    FMaterialParentPicker picker;
    UMaterial* wall = Make({L"M_NTM_Wall"});
    UMaterial* rock = Make({L"M_ES_Rock"});
    UPackage* package = UPackage::FindOrCreate(L"PickerTestInstances");
    UMaterialInstanceConstantFactoryNew* factory = ConstructObject<UMaterialInstanceConstantFactoryNew>();
    std::string error;

    // Without a chosen parent the instance is made without one and the list stays.
    UObject* first = factory->FactoryCreateNew(nullptr, package, FName(L"MI_First"), 0);
    // Having no parent chosen is not an error: the call succeeds and leaves the instance without
    // one.
    ASSERT_TRUE(picker.ApplyToCreated(first, error)) << error;
    EXPECT_EQ(static_cast<UMaterialInstanceConstant*>(first)->GetBaseMaterial(), nullptr);
    EXPECT_TRUE(picker.GetRecentMaterials().empty());

    // Puts another name on the list first. With one rock and eleven walls, twelve names go in and
    // ten stay, so the rock and the oldest wall must have dropped out.
    picker.ChooseParent(rock);
    ASSERT_TRUE(picker.ApplyToCreated(factory->FactoryCreateNew(nullptr, package, FName(L"MI_Rock"), 0), error)) << error;
    picker.ChooseParent(wall);
    for (int i = 0; i < 11; ++i)
    {
        // The index keeps the names apart, from MI_Wall0 to MI_Wall10, because the factory returns
        // null for a name already taken in the package.
        UObject* made = factory->FactoryCreateNew(nullptr, package, FName(L"MI_Wall" + std::to_wstring(i)), 0);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(picker.ApplyToCreated(made, error)) << error;
        EXPECT_EQ(static_cast<UMaterialInstanceConstant*>(made)->GetBaseMaterial(), wall);
    }
    // Repeats are not merged: each use of a parent takes a place of its own on the list.
    EXPECT_EQ(picker.GetRecentMaterials(), std::vector<FString>(10, L"M_NTM_Wall"));
    EXPECT_EQ(factory->FactoryCreateNew(nullptr, package, FName(L"MI_Rock"), 0), nullptr) << "a taken name makes nothing";

    picker.Filter().Category = L"Walls";
    picker.Filter().BlendMode = L"BLEND_Masked";
    picker.SetMap(EMaterialMap::SaSP, true);
    picker.Filter().bTwoSided = true;
    picker.Filter().bRecentOnly = true;
    ASSERT_TRUE(picker.SaveSettings(error)) << error;

    // A fresh run reads the user's file.
    FConfigCacheIni fresh;
    // The new cache starts empty and is filled from the file alone, so what the second picker
    // loads cannot come from values still held in mConfig.
    GConfig = &fresh;
    ASSERT_TRUE(fresh.LoadFile(GEditorIni, appToUTF8(GEditorIni)));
    FString kept;
    EXPECT_TRUE(fresh.GetString(L"UnrealEd.Other", L"Kept", kept, GEditorIni)) << "other sections stay";
    FMaterialParentPicker reread;
    reread.LoadSettings();
    EXPECT_EQ(reread.Filter().Category, L"Walls");
    EXPECT_EQ(reread.Filter().BlendMode, L"BLEND_Masked");
    // The lighting filter was left untouched, and All is its value when nothing is chosen.
    EXPECT_EQ(reread.Filter().LightingModel, L"All");
    EXPECT_TRUE(reread.Filter().IsChecked(EMaterialMap::SaSP));
    EXPECT_FALSE(reread.Filter().IsChecked(EMaterialMap::S));
    EXPECT_TRUE(reread.Filter().bTwoSided);
    EXPECT_FALSE(reread.Filter().bRecentOnly) << "recent-only is not a setting";
    // The ten equal names come back as ten, so the file keeps repeats too.
    EXPECT_EQ(reread.GetRecentMaterials(), std::vector<FString>(10, L"M_NTM_Wall"));
}

TEST_F(PickerTest, TheSampleParentsAreListedInPackageOrderWithTheirCounts)
{
    FMaterialParentPicker picker;
    std::vector<FString> names;
    // The expected order follows character codes, in which capital letters come before the
    // underscore: M_ES_Rock stands before M_E_Glow_Additive, and M_NTM_Wall before
    // M_N_Ground-NonDir.
    const std::vector<FMaterialParentRow> rows = picker.FillList();
    for (const FMaterialParentRow& row : rows)
        names.push_back(row.Name);
    // Not the engine material, nor the two-sided ones while TwoSided is clear.
    EXPECT_EQ(names, (std::vector<FString>{L"M_ES_Rock", L"M_E_Glow_Additive", L"M_NE_Hull", L"M_NTM_Wall",
                                           L"M_N_Ground-NonDir", L"M_SaSP_Metal", L"M_Sky_Unlit"}));
    // Stops the test here if rows are missing, since those below are reached by index.
    ASSERT_EQ(rows.size(), 7u);
    // With three textures, both counts are two above the 8 and 18 that MaterialFileTest expects
    // for an opaque Phong material with two.
    EXPECT_EQ(rows[0].Instructions, L"10/20") << "emissive and light counts of a lit opaque parent";
    EXPECT_EQ(rows[0].TextureCount, L"3");
    EXPECT_EQ(rows[1].Instructions, L"8") << "an additive parent's translucency count";
    EXPECT_EQ(rows[6].Instructions, L"6") << "an unlit parent has its emissive count only";

    // FillList applies the filter anew at each call, so the same picker now gives the two-sided
    // parents alone, and none of the seven above.
    picker.Filter().bTwoSided = true;
    names.clear();
    for (const FMaterialParentRow& row : picker.FillList())
        names.push_back(row.Name);
    EXPECT_EQ(names, (std::vector<FString>{L"M_N_Leaf_Mask", L"M_W_Cloth-2S-"}));
}
