/*
 * Checks the text form of a parent material in both directions and then what rests on it: loading
 * a folder of such files as a package, and the instruction counts that follow from a material's
 * shading. The text tests pass FMaterialShading values through appReadMaterialText and
 * appWriteMaterialText and compare values, text or error messages. The package test writes files
 * to a temporary folder and makes it the content root. That root is global state, so it is reset
 * before the folder is deleted.
 */
#include "platform/engine/UnMaterialFile.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    const std::filesystem::path SampleFolder = std::filesystem::path(ARV_CONTENT_DIR) / "ParentMaterials";
}

TEST(MaterialFileTest, EverySampleParentReadsAndWritesBackAsItStands)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
    {
        SCOPED_TRACE(entry.path().string());
        std::string text, error;
        ASSERT_TRUE(appReadFileBytes(entry.path().string(), 1 << 16, text, error)) << error;
        FMaterialShading shading;
        ASSERT_TRUE(appReadMaterialText(text, shading, error)) << error;
        // The comparison is exact to the byte, so a sample has to be stored in the form the writer
        // gives it, down to the order of its statements and its line endings.
        EXPECT_EQ(appWriteMaterialText(shading), text);
        ++count;
    }
    // Without a minimum, an empty folder would run the loop no times and the test would pass.
    EXPECT_GE(count, 8u);
}

TEST(MaterialFileTest, EveryStatementSurvivesWriteAndRead)
{
    FMaterialShading shading;
    // Differs from BLEND_Opaque, which an absent statement gives, so a blend mode lost on the way
    // would leave the two values unequal.
    shading.BlendMode = BLEND_Modulate;
    shading.LightingModel = MLM_NonDirectional;
    shading.TwoSided = true;
    // Bits 31, 9 and 0 are set, so the word has to survive as a full unsigned 32-bit value.
    shading.MaterialFlags = 0x80000201u;
    shading.TextureNames = {L"Textures.Walls.T_Brick_N", L"Textures.T_Brick-Old_S"};
    FMaterialShading read;
    std::string error;
    ASSERT_TRUE(appReadMaterialText(appWriteMaterialText(shading), read, error)) << error;
    EXPECT_EQ(read, shading);
    // Comments, blank lines and CR LF endings read as well; absent statements keep their defaults.
    ASSERT_TRUE(appReadMaterialText("; a parent\r\n\r\nARVMaterial 1\r\nTwoSided 1\r\n", read, error)) << error;
    // The target still held BLEND_Modulate and two textures from the first half, so these checks
    // show that a successful read replaces the old values instead of adding to them.
    EXPECT_EQ(read.BlendMode, BLEND_Opaque);
    EXPECT_TRUE(read.TwoSided);
    EXPECT_TRUE(read.TextureNames.empty());
}

TEST(MaterialFileTest, FilesThatAreNotMaterialsAreRefusedWithTheirLine)
{
    std::string tooMany = "ARVMaterial 1\n";
    for (int i = 0; i < 17; ++i)
        tooMany += "Texture Textures.T_" + std::to_string(i) + "\n";
    const struct
    {
        std::string Text;
        const char* Error;
    } cases[] = {
        {"", "line 0: not a material file (the first statement must be \"ARVMaterial 1\")"},
        {"ARVMaterial 2\n", "line 1: not a material file (the first statement must be \"ARVMaterial 1\")"},
        {"BlendMode BLEND_Opaque\n", "line 1: not a material file (the first statement must be \"ARVMaterial 1\")"},
        {"ARVMaterial 1\nShininess 3\n", "line 2: unknown statement Shininess"},
        {"ARVMaterial 1\nBlendMode\n", "line 2: BlendMode takes one value"},
        {"ARVMaterial 1\nBlendMode BLEND_Glass\n", "line 2: unknown blend mode BLEND_Glass"},
        {"ARVMaterial 1\nLightingModel MLM_Toon\n", "line 2: unknown lighting model MLM_Toon"},
        {"ARVMaterial 1\nTwoSided yes\n", "line 2: TwoSided is 0 or 1"},
        {"ARVMaterial 1\nFlags 512\n", "line 2: Flags is a hexadecimal word (0x...)"},
        {"ARVMaterial 1\nFlags 0x100000000\n", "line 2: Flags is a hexadecimal word (0x...)"},
        {"ARVMaterial 1\nFlags 0x1\nFlags 0x2\n", "line 3: Flags given twice"},
        {"ARVMaterial 1\nTexture ../../etc/passwd\n", "line 2: bad texture path ../../etc/passwd"},
        {"ARVMaterial 1\nTexture Textures..T\n", "line 2: bad texture path Textures..T"},
        {tooMany, "line 18: more than 16 textures"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        FMaterialShading shading;
        shading.TwoSided = true;
        std::string error;
        EXPECT_FALSE(appReadMaterialText(c.Text, shading, error));
        EXPECT_EQ(error, c.Error);
        EXPECT_TRUE(shading.TwoSided) << "a refused file leaves the material as it was";
    }
}

TEST(MaterialFileTest, APackageLoadsItsMaterialsOnceInNameOrderAndSkipsBrokenFiles)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("arv_materials_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "TestParents");
    // A failed ASSERT_NE returns from this lambda alone, not from the test.
    const auto write = [&](const char* aFile, const char* aText) {
        std::FILE* file = std::fopen((root / "TestParents" / aFile).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(aText, file);
        std::fclose(file);
    };
    // M_B is written before M_A, so the order checked below does not simply repeat the order of
    // creation.
    write("M_B.material", "ARVMaterial 1\nBlendMode BLEND_Masked\n");
    write("M_A.material", "ARVMaterial 1\nFlags 0x200\n");
    // Glass is not the name of a blend mode, so this file is refused while the other two still
    // load; Notes.txt has another extension.
    write("M_Broken.material", "ARVMaterial 1\nBlendMode Glass\n");
    write("Notes.txt", "not a material");
    FObjectPath::SetContentRoot(root);

    std::string error;
    UPackage* package = appLoadMaterialPackage(L"TestParents", error);
    ASSERT_NE(package, nullptr) << error;
    const std::vector<UMaterial*> materials = appPackageMaterials(package);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->GetName(), L"M_A");
    // The hexadecimal word in the file, 0x200, is the value of MF_NotAParent.
    EXPECT_EQ(materials[0]->MaterialFlags, MF_NotAParent);
    EXPECT_EQ(materials[1]->GetName(), L"M_B");
    EXPECT_EQ(materials[1]->BlendMode, BLEND_Masked);
    EXPECT_EQ(appLoadMaterialPackage(L"TestParents", error), package);
    EXPECT_EQ(appPackageMaterials(package).size(), 2u) << "a second load makes nothing again";

    EXPECT_EQ(appLoadMaterialPackage(L"NoSuchParents", error), nullptr);
    EXPECT_NE(error.find("package NoSuchParents: "), std::string::npos) << error;
    // A name that would climb out of the content root is refused as a name, with an error unlike
    // that of a missing package. Comparing rfind from position 0 with 0 tests that the message
    // begins with this text.
    EXPECT_EQ(appLoadMaterialPackage(L"../TestParents", error), nullptr);
    EXPECT_EQ(error.rfind("bad package name '../TestParents': ", 0), 0u) << error;

    FObjectPath::SetContentRoot({});
    std::filesystem::remove_all(root);
}

TEST(MaterialFileTest, InstructionCountsFollowTheShadersAMaterialCompilesTo)
{
    // Fixes the number of textures at two, so the results differ only by blend mode, lighting,
    // sidedness and shader. A result of -1 means that the material has no count for the shader of
    // that name.
    const auto count = [](EBlendMode aBlend, EMaterialLightingModel aLighting, const wchar_t* aShader, bool aTwoSided = false) {
        FMaterialShading shading;
        shading.BlendMode = aBlend;
        shading.LightingModel = aLighting;
        shading.TwoSided = aTwoSided;
        shading.TextureNames = {L"T.A", L"T.B"};
        const auto found = shading.GetShaderInstructionCount(aShader);
        return found ? static_cast<int>(*found) : -1;
    };
    // The first four rows show the steps: masking raises the emissive count from 8 to 10, and a
    // second side raises the light count from 18 to 21.
    EXPECT_EQ(count(BLEND_Opaque, MLM_Phong, EmissivePixelShaderName), 8);
    EXPECT_EQ(count(BLEND_Masked, MLM_Phong, EmissivePixelShaderName), 10);
    EXPECT_EQ(count(BLEND_Opaque, MLM_Phong, DirectionalLightPixelShaderName), 18);
    EXPECT_EQ(count(BLEND_Opaque, MLM_Phong, DirectionalLightPixelShaderName, true), 21);
    EXPECT_EQ(count(BLEND_Opaque, MLM_NonDirectional, DirectionalLightPixelShaderName), 22);
    // An unlit material has no directional light count, and the rows after it show that a
    // translucent or additive one answers only for the shader of its own blend mode.
    EXPECT_EQ(count(BLEND_Opaque, MLM_Unlit, DirectionalLightPixelShaderName), -1);
    EXPECT_EQ(count(BLEND_Translucent, MLM_Phong, EmissivePixelShaderName), -1);
    EXPECT_EQ(count(BLEND_Translucent, MLM_Phong, TranslucentPixelShaderName), 10);
    EXPECT_EQ(count(BLEND_Additive, MLM_Phong, TranslucentPixelShaderName), -1);
    EXPECT_EQ(count(BLEND_Additive, MLM_Phong, AdditivePixelShaderName), 10);
    EXPECT_EQ(count(BLEND_Modulate, MLM_Phong, ModulatePixelShaderName), 10);
    EXPECT_EQ(count(BLEND_Opaque, MLM_Phong, L"TUnknownPixelShader"), -1);
}
