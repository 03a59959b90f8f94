// The content browser's list: the content's static meshes (a broken file's
// stand-in left out) and material instances made while the editor runs.
#include "tests/editor/EditorTestSupport.h"

#include "editor/WxContentBrowser.h"
#include "editor/materials/MaterialInstanceConstantFactoryNew.h"
#include "platform/editor/UnEdClasses.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
    using EditorTest::EditorFixture;

    // Compares by address, not by name. The result points into aEntries, so it holds only as long
    // as that vector lives unchanged; an object that is not listed gives null.
    const FBrowserEntry* Listed(const std::vector<FBrowserEntry>& aEntries, const UObject* aObject)
    {
        const auto found = std::find_if(aEntries.begin(), aEntries.end(), [&](const FBrowserEntry& aEntry) { return aEntry.Object == aObject; });
        return found == aEntries.end() ? nullptr : &*found;
    }

    // Entries of other kinds fail the cast and are passed over. Sorting makes the result
    // independent of the listing order, and duplicates are kept, so a mesh listed twice would make
    // two results differ.
    std::vector<FString> MeshPaths(const std::vector<FBrowserEntry>& aEntries)
    {
        std::vector<FString> paths;
        for (const FBrowserEntry& entry : aEntries)
            if (const auto* mesh = dynamic_cast<const UStaticMesh*>(entry.Object))
                paths.push_back(mesh->SourcePath);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
}

TEST_F(EditorFixture, TheContentBrowserListsTheContentsStaticMeshesAndANewMaterialInstance)
{
    namespace fs = std::filesystem;
    const fs::path meshes = FObjectPath::GetContentRoot() / "Meshes";
    // The two good files lie at different depths, so that folders show up in the dotted path:
    // Meshes/Rocks/Rock_A.glb is expected as Meshes.Rocks.Rock_A.
    fs::create_directories(meshes / "Rocks");
    fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Meshes" / "Environment" / "Tree.glb", meshes / "Tree.glb");
    fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Meshes" / "Environment" / "Rock_A.glb", meshes / "Rocks" / "Rock_A.glb");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // listing.
    std::ofstream(meshes / "Broken.glb") << "not a mesh";

    const std::vector<UGenericBrowserType*> types = MakeBrowserTypes(mRegistry);
    // A listing is a snapshot; this one is kept to compare with those taken after objects have
    // been made.
    const std::vector<FBrowserEntry> before = ListBrowserAssets(types);
    EXPECT_EQ(MeshPaths(before), (std::vector<FString>{L"Meshes.Rocks.Rock_A", L"Meshes.Tree"}))
        << "every mesh file, none placed yet; the broken one's stand-in is no asset";

    UMaterialInstanceConstantFactoryNew factory;
    UObject* made = factory.FactoryCreateNew(UMaterialInstanceConstant::StaticClass(), UPackage::FindOrCreate(L"DesignerMaterials"),
                                             FName(L"MI_Boulder"), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Listed(before, made), nullptr);
    const std::vector<FBrowserEntry> after = ListBrowserAssets(types);
    const FBrowserEntry* entry = Listed(after, made);
    ASSERT_NE(entry, nullptr) << "listed again, the new instance is there";
    EXPECT_EQ(MeshPaths(after), MeshPaths(before)) << "each mesh once";
    // One that a body or a widget makes for its drawing is no asset.
    auto* drawing = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), UObject::GetTransientPackage());
    // Unlike the one before, this sits in an ordinary package, as made does; what sets it apart
    // from made is that it is constructed without a name.
    auto* unnamed = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), UPackage::FindOrCreate(L"ARV_UI"));
    const std::vector<FBrowserEntry> last = ListBrowserAssets(types);
    EXPECT_EQ(Listed(last, drawing), nullptr);
    EXPECT_EQ(Listed(last, unnamed), nullptr) << unnamed->GetName();
    // This mesh is constructed in memory in the transient package and has no file under the
    // content root, so the mesh paths must stay as they were.
    auto* pasted = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
    EXPECT_EQ(MeshPaths(ListBrowserAssets(types)), MeshPaths(before)) << pasted->GetName() << " is the editor's own";
    // Shows that the two instances are absent because they were left out, not because the listing
    // lost its instances.
    EXPECT_NE(Listed(last, made), nullptr);
    // The types serve every listing above, so they leave the root set only after the last one.
    for (UGenericBrowserType* type : types)
        type->RemoveFromRoot();
}
