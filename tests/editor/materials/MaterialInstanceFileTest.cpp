/*
 * Checks the text form of a material instance, from a record in memory up to instances saved and
 * loaded as objects. The first two tests stay with text: a written record reads back equal, and
 * malformed text is refused with its line and leaves the record alone. The last one saves an
 * instance and a child of it, moves both out of the way and loads their package again, so the
 * parents have to be found through the paths in the files. It points the global content root at a
 * temporary folder and resets it at the end.
 */
#include "platform/engine/UnMaterialInstanceFile.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

TEST(MaterialInstanceFileTest, AnInstanceSurvivesWriteAndRead)
{
    FMaterialInstanceRecord record;
    record.ParentPath = L"ParentMaterials.M_NTM_Wall";
    // Neither 0.1 nor the third in Tint has an exact binary form, so equality after reading
    // demands that enough digits are written, up to nine for a float. The other scalar adds a sign
    // and a large exponent.
    record.Scalars = {{FName(L"Roughness"), 0.1f}, {FName(L"Tiling"), -3.5e7f}};
    record.Vectors = {{FName(L"Tint"), {1.0f, 0.25f, 1.0f / 3.0f, 1.0f}}};
    const std::string text = appWriteMaterialInstanceText(record);
    EXPECT_TRUE(appIsMaterialInstanceText(text));
    FMaterialInstanceRecord read;
    std::string error;
    ASSERT_TRUE(appReadMaterialInstanceText(text, read, error)) << error;
    EXPECT_EQ(read, record);
    // Writing the record that was read gives the same text, so repeated saves do not drift.
    EXPECT_EQ(appWriteMaterialInstanceText(read), text);
    // No parent; comments and CR LF read as in a material's file.
    ASSERT_TRUE(appReadMaterialInstanceText("; new\r\nARVMaterial 1\r\nParent -\r\n", read, error)) << error;
    // A dash in the file stands for an empty parent path, and the write below turns the empty path
    // back into a dash.
    EXPECT_TRUE(read.ParentPath.empty());
    // The record held two scalars from the first read; a successful read drops them.
    EXPECT_TRUE(read.Scalars.empty());
    // The comment and the CR LF endings are not kept: the writer has its own form.
    EXPECT_EQ(appWriteMaterialInstanceText(read), "ARVMaterial 1\nParent -\n");
}

TEST(MaterialInstanceFileTest, FilesThatAreNotInstancesAreRefusedWithTheirLine)
{
    std::string tooMany = "ARVMaterial 1\nParent P.M\n";
    for (int i = 0; i < 65; ++i)
        tooMany += "Scalar S" + std::to_string(i) + " 1\n";
    const struct
    {
        std::string Text;
        const char* Error;
    } cases[] = {
        {"", "line 0: not a material file (the first statement must be \"ARVMaterial 1\")"},
        {"ARVMaterial 1\n", "line 0: an instance file begins with \"Parent <object path|->\""},
        {"ARVMaterial 1\nBlendMode BLEND_Opaque\n", "line 2: an instance file begins with \"Parent <object path|->\""},
        {"ARVMaterial 1\nParent ../../etc/passwd\n", "line 2: bad parent path ../../etc/passwd"},
        {"ARVMaterial 1\nParent M_Wall\n", "line 2: bad parent path M_Wall"},
        {"ARVMaterial 1\nParent P.M\nParent P.N\n", "line 3: Parent given twice"},
        {"ARVMaterial 1\nParent P.M\nTwoSided 1\n", "line 3: unknown statement TwoSided in an instance file"},
        {"ARVMaterial 1\nParent P.M\nScalar Gloss\n", "line 3: Scalar takes a name and a number"},
        {"ARVMaterial 1\nParent P.M\nVector Tint 1 1 1\n", "line 3: Vector takes a name and four numbers"},
        {"ARVMaterial 1\nParent P.M\nScalar Gloss nan\n", "line 3: bad number nan"},
        {"ARVMaterial 1\nParent P.M\nScalar Gloss 1e99\n", "line 3: bad number 1e99"},
        {"ARVMaterial 1\nParent P.M\nScalar Gloss 1\nScalar Gloss 2\n", "line 4: Scalar Gloss given twice"},
        {tooMany, "line 67: more than 64 Scalar values"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        FMaterialInstanceRecord record;
        // Marks the record before the read. Several cases fail only after a valid Parent
        // statement, so the path just read must not reach the record until the whole text is
        // accepted.
        record.ParentPath = L"Kept.Kept";
        std::string error;
        EXPECT_FALSE(appReadMaterialInstanceText(c.Text, record, error));
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(record.ParentPath, L"Kept.Kept") << "a refused file leaves the record as it was";
    }
    // And a material's reader refuses an instance's file.
    FMaterialShading shading;
    std::string error;
    // Both kinds of file begin with the same statement, so the header cannot tell them apart; the
    // Parent statement does.
    EXPECT_FALSE(appReadMaterialText("ARVMaterial 1\nParent P.M\n", shading, error));
    EXPECT_EQ(error, "line 2: Parent belongs to an instance file, not a material's");
}

TEST(MaterialInstanceFileTest, ASavedInstanceLoadsBackWithItsPackageBesideTheMaterials)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("arv_material_instances_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, since old files would
    // be loaded along with the new ones.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // The parents are copied so that they and the saved instances stand under one content root,
    // and the saves stay out of the real content.
    std::filesystem::copy(std::filesystem::path(ARV_CONTENT_DIR) / "ParentMaterials", root / "ParentMaterials",
                          std::filesystem::copy_options::recursive);
    FObjectPath::SetContentRoot(root);
    std::string error;
    UPackage* parents = appLoadMaterialPackage(L"ParentMaterials", error);
    ASSERT_NE(parents, nullptr) << error;
    auto* wall = static_cast<UMaterial*>(UObject::StaticFindObject(UMaterial::StaticClass(), parents, FName(L"M_NTM_Wall")));
    ASSERT_NE(wall, nullptr);

    // What the new-asset dialog makes: in a package, and in a group of it
    // (an instance of the first).
    UPackage* designer = UPackage::FindOrCreate(L"DesignerTest");
    auto* made = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), designer, FName(L"MI_Wall"));
    made->SetParent(wall);
    // These values, like those of Tint, are exact in binary, so the checks after loading can
    // compare floats for equality.
    made->SetScalarParameterValue(FName(L"Gloss"), 0.75f);
    made->SetVectorParameterValue(FName(L"Tint"), {0.5f, 0.25f, 1.0f, 1.0f});
    ASSERT_TRUE(appSaveMaterialInstance(*made, error)) << error;
    // The group becomes a folder below that of its package: Walls in DesignerTest gives
    // DesignerTest/Walls/MI_Mossy.material.
    auto* child = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                            appMaterialGroup(*designer, L"Walls"), FName(L"MI_Mossy"));
    child->SetParent(made);
    ASSERT_TRUE(appSaveMaterialInstance(*child, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(root / "DesignerTest" / "Walls" / "MI_Mossy.material"));
    // Unwritable values are refused before anything is written.
    made->SetScalarParameterValue(FName(L"Two words"), 1.0f);
    EXPECT_FALSE(appSaveMaterialInstance(*made, error));
    EXPECT_EQ(error, "the scalar Two words cannot be written");
    // An instance whose parent is nowhere is skipped.
    std::FILE* orphan = std::fopen((root / "DesignerTest" / "MI_Orphan.material").c_str(), "w");
    ASSERT_NE(orphan, nullptr);
    // The parent's package exists, but it holds no material of this name.
    std::fputs("ARVMaterial 1\nParent ParentMaterials.M_Gone\n", orphan);
    std::fclose(orphan);

    // A fresh object system reads them back from the files.
    for (UObject* object : {static_cast<UObject*>(made), static_cast<UObject*>(child)})
    {
        // Renaming them into the transient outer frees the names MI_Wall and MI_Mossy in their
        // packages. Otherwise the lookups below could find these live objects and prove nothing
        // about the files.
        object->RemoveFromRoot();
        object->Rename(NAME_None, UObject::GetTransientOuter());
    }
    UPackage* loaded = appLoadMaterialPackage(L"DesignerTest", error);
    ASSERT_NE(loaded, nullptr) << error;
    auto* wallAgain = static_cast<UMaterialInstanceConstant*>(
        UObject::StaticFindObject(UMaterialInstanceConstant::StaticClass(), loaded, FName(L"MI_Wall")));
    ASSERT_NE(wallAgain, nullptr);
    // The base material was not moved away, so the path in the file must lead to the same object.
    EXPECT_EQ(wallAgain->GetBaseMaterial(), wall);
    float gloss = 0.0f;
    EXPECT_TRUE(wallAgain->GetScalarParameterValue(FName(L"Gloss"), gloss));
    EXPECT_EQ(gloss, 0.75f);
    FLinearColor tint;
    EXPECT_TRUE(wallAgain->GetVectorParameterValue(FName(L"Tint"), tint));
    EXPECT_EQ(tint, (FLinearColor{0.5f, 0.25f, 1.0f, 1.0f}));
    UObject* group = UObject::StaticFindObject(UPackage::StaticClass(), loaded, FName(L"Walls"));
    ASSERT_NE(group, nullptr);
    auto* mossy = static_cast<UMaterialInstanceConstant*>(
        UObject::StaticFindObject(UMaterialInstanceConstant::StaticClass(), group, FName(L"MI_Mossy")));
    ASSERT_NE(mossy, nullptr);
    // The parent has to be the reloaded instance, not the old one that was moved away. The base
    // material is then found across two steps, from MI_Mossy by way of MI_Wall to M_NTM_Wall.
    EXPECT_EQ(mossy->Parent, wallAgain);
    EXPECT_EQ(mossy->GetBaseMaterial(), wall);
    // Asks for any class of object, so nothing at all was left under that name; the package still
    // loaded in spite of the skipped file.
    EXPECT_EQ(UObject::StaticFindObject(UObject::StaticClass(), loaded, FName(L"MI_Orphan")), nullptr);

    FObjectPath::SetContentRoot({});
    std::filesystem::remove_all(root);
}
