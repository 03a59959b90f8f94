/*
 * Checks how a VisualMaterial reaches the exported visual. A mesh keeps one record per distinct
 * material and lets its slots point at the records. writePrimitiveGroup turns a record into a
 * group, either fresh, with its paths normalised against the resource root, or copied from the
 * previous visual when a group there has the same identifier. The effect lookup is tested against
 * a folder of files, the rest on sections and meshes in memory.
 */
#include "editor/export/VisualMesh.h"

#include "platform/server/BWResource.h"
#include "platform/server/XMLSection.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
    // A resource root holding the given (empty) files.
    std::filesystem::path rootWith(std::string_view aName, std::initializer_list<const char*> aFiles)
    {
        const std::filesystem::path root = ArvTest::TempPath(aName);
        std::filesystem::create_directories(root);
        for (const char* file : aFiles)
        {
            std::filesystem::create_directories((root / file).parent_path());
            // Empty files are enough: the effect test asks which names exist, not what is in them.
            std::ofstream(root / file) << "";
        }
        return root;
    }

    DataSectionPtr parsed(const char* aXml)
    {
        std::string error;
        DataSectionPtr section = DataSection::parseXml(aXml, "old.visual", error);
        EXPECT_NE(section, nullptr) << error;
        return section;
    }
}

// The readers used to assign the default material without a slot, and there
// was no lookup keeping one record per distinct material.
TEST(VisualMaterial, ReadersAddTheDefaultMaterialOnceThroughTheLookup)
{
    VisualMesh mesh;
    ASSERT_TRUE(mesh.readTriangles({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0, 1, 2}}, {0, 0, 0}));
    ASSERT_EQ(mesh.Materials.size(), 1u);
    EXPECT_EQ(mesh.Triangles[0].MaterialIndex, 0);
    // readTriangles has already requested the default once. Asking again adds a second slot that
    // points at record 0 and no second record, hence the slots 0 and 0.
    mesh.addDefaultMaterial();
    EXPECT_EQ(mesh.Materials.size(), 1u);
    EXPECT_EQ(mesh.MaterialSlots, (std::vector<std::int32_t>{0, 0}));

    VisualMaterial other = VisualMaterial::Default();
    other.Textures.emplace_back("normalMap", "maps/n.dds");
    // Textures count in the comparison: with a normal map added the material is new and gets index
    // 1, and with it taken off again it equals the default and finds index 0.
    EXPECT_EQ(mesh.findOrAddMaterial(other), 1);
    other.Textures.pop_back();
    EXPECT_EQ(mesh.findOrAddMaterial(other), 0);

    std::vector<std::string> resources;
    // Drops the record with the normal map, so only the default's effect and texture are
    // collected, the effect first.
    mesh.Materials.resize(1);
    mesh.collectMaterialResources(resources);
    EXPECT_EQ(resources, (std::vector<std::string>{"shaders/std_effects/lightonly.fx", "helpers/maps/system/default.bmp"}));
}

// Paths used to be written as given: capitals, backslashes and absolute
// paths under the root reached the server's files.
TEST(VisualMaterial, AFreshGroupWritesLowerCaseForwardPathsRelativeToTheRoot)
{
    const std::filesystem::path root = rootWith("material-paths", {});
    BWResource resources(root);
    VisualMaterial material = VisualMaterial::Default();
    material.Textures.emplace_back("normalMap", "\\Maps\\Rock_N.DDS");
    // An absolute path under the root is cut to the part below it, while the normal map's path
    // only has its case and separators changed and keeps its leading slash.
    material.Textures.emplace_back("specularMap", (root / "maps/spec.dds").string());
    material.Effect = "Shaders\\Custom\\Bright";
    XMLSection geometry("geometry");
    material.writePrimitiveGroup(geometry, nullptr, 3, 0, false, &resources);
    ASSERT_EQ(geometry.countChildren(), 1u);
    XMLSection& group = geometry.child(0);
    EXPECT_EQ(group.sectionName(), "primitiveGroup");
    EXPECT_EQ(group.asString(), "3");
    XMLSection& written = *group.openSection("material");
    EXPECT_EQ(written.openSection("identifier")->asString(), "empty");
    // No ".fx": not resolved for skinning, only normalised.
    EXPECT_EQ(written.openSection("fx")->asString(), "shaders/custom/bright");
    // Several children share the name property, so they are walked by index. Their order is
    // compared too: the default's diffuseMap, then the other two as they were added.
    std::vector<std::string> properties;
    for (std::size_t i = 0; i < written.countChildren(); ++i)
        if (written.child(i).sectionName() == "property")
            properties.push_back(written.child(i).asString() + "=" + written.child(i).openSection("Texture")->asString());
    EXPECT_EQ(properties, (std::vector<std::string>{"diffuseMap=helpers/maps/system/default.bmp",
                                                    "normalMap=/maps/rock_n.dds", "specularMap=maps/spec.dds"}));
}

TEST(VisualMaterial, ASkinnedEffectResolvesToTheVariantThatExists)
{
    const std::filesystem::path root =
        rootWith("material-effects", {"shaders/foo_bright.fx", "shaders/lit_hardskinned.fx"});
    BWResource resources(root);
    // In the first row the path is normalised to shaders/foo_skinned_bright.fx, the empty suffix
    // replaces the skinning mark, and shaders/foo_bright.fx exists. The second row finds no file
    // for its suffix and falls back to the normalised name, so the effect is set on failure too.
    // The fourth fails although its own file exists. The last two succeed without a file: one has
    // no skinning mark, the other does not end in .fx.
    const struct
    {
        const char* Effect;
        const char* Suffix;
        const char* Resolved;
        bool Found;
    } cases[] = {
        {"Shaders\\Foo_Skinned_Bright.FX", "", "shaders/foo_bright.fx", true},
        {"Shaders\\Foo_Skinned_Bright.FX", "_hardskinned", "shaders/foo_skinned_bright.fx", false},
        {"shaders/lit_skinned.fx", "_hardskinned", "shaders/lit_hardskinned.fx", true},
        {"shaders/lit_hardskinned.fx", "", "shaders/lit_hardskinned.fx", false},
        {"shaders/plain.fx", "", "shaders/plain.fx", true},
        {"shaders/lit_skinned.fxo", "", "shaders/lit_skinned.fxo", true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.Effect) + " + '" + test.Suffix + "'");
        VisualMaterial material;
        material.Effect = test.Effect;
        std::string effect;
        EXPECT_EQ(material.resolveEffect(effect, test.Suffix, &resources), test.Found);
        EXPECT_EQ(effect, test.Resolved);
    }
}

// Reuse used to copy only the matched group's "material" child, so entries
// added by hand beside it were lost at every export.
TEST(VisualMaterial, ReuseCopiesEveryChildOfTheFirstMatchingGroup)
{
    const DataSectionPtr previous = parsed(
        "<root><renderSet><geometry>"
        "<primitiveGroup>0<note>no material here</note></primitiveGroup>"
        "<primitiveGroup>7<material><identifier>rock</identifier></material></primitiveGroup>"
        "<primitiveGroup>8<material><identifier>empty</identifier><fx>shaders/hand.fx</fx>"
        "<property>glow<Texture>maps/glow.dds</Texture></property></material>"
        "<lodBias>2</lodBias><tag>kept<by>hand</by></tag></primitiveGroup>"
        "</geometry></renderSet><renderSet><geometry>"
        "<primitiveGroup>9<material><identifier>empty</identifier><fx>shaders/second.fx</fx></material>"
        "</primitiveGroup></geometry></renderSet></root>");
    ASSERT_NE(previous, nullptr);
    XMLSection geometry("geometry");
    // Group 0 has no material and 7 is called rock, so 8 is the first match; 9 matches as well but
    // comes later. The copy takes the number passed here, 1, in place of 8.
    VisualMaterial::Default().writePrimitiveGroup(geometry, &*previous, 1, 0, false, nullptr);
    EXPECT_EQ(geometry.toXml(),
              XMLSection::copyOf(*parsed("<geometry><primitiveGroup>1<material><identifier>empty</identifier>"
                                         "<fx>shaders/hand.fx</fx><property>glow<Texture>maps/glow.dds</Texture>"
                                         "</property></material><lodBias>2</lodBias><tag>kept<by>hand</by></tag>"
                                         "</primitiveGroup></geometry>"))
                  ->toXml());
    // The skinning suffix is part of the identifier matched.
    XMLSection skinned("geometry");
    // The 1 selects the skinned form, so the name sought is empty_skinned. No old group has it,
    // and the group is written fresh with the default's effect, not shaders/hand.fx.
    VisualMaterial::Default().writePrimitiveGroup(skinned, &*previous, 0, 1, false, nullptr);
    EXPECT_EQ(skinned.openSection("primitiveGroup/material/identifier")->asString(), "empty_skinned");
    EXPECT_EQ(skinned.openSection("primitiveGroup/material/fx")->asString(), "shaders/std_effects/lightonly.fx");
}
