/*
 * Turns hulls or clipped brush faces into a VisualMesh and carries it through one shared path,
 * exportVisual, to the files on disk. That path builds the contents in memory first, then writes
 * temporaries, checks them if asked, reads the old files for a rollback, renames, and updates the
 * model last. Failures go through fail(), which keeps the message for lastError(). The exporter
 * holds a reference to the resource tree, which must outlive it.
 */
#include "editor/export/MeshExporter.h"

#include "editor/export/ExportPieces.h"
#include "editor/export/LevelModelPieces.h"
#include "editor/export/VisualBSP.h"
#include "entities/BWResDir.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"
#include "platform/server/VisualChecker.h"
#include "platform/server/XMLSection.h"
#include "schemas/gsoap/SoapDocumentFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace
{
    // Temporaries are numbered over the whole run, so that two exports
    // never write one temporary; 32 bits outlast any run.
    std::uint32_t GTemporaryCounter = 0;

    // One final file of a mesh: where it goes, what it held before the
    // export (nothing when it did not exist) and its checked temporary.
    struct FMeshFile
    {
        std::string Path;
        std::optional<std::string> Previous;
        std::string Temporary;
    };

    std::string namePart(const std::string& aPath)
    {
        // Accepts both separators; a path without one is already a name.
        const std::size_t slash = aPath.find_last_of("/\\");
        return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
    }

    // Puts back the files already replaced, newest first, and drops the
    // temporaries not renamed.
    void restore(const std::vector<FMeshFile>& aFiles, std::size_t aReplaced)
    {
        std::error_code code;
        // Entries from aReplaced on still have their temporaries, while those below it have been
        // renamed. With aReplaced 1, temporaries 1 and 2 are removed and file 0 gets its old
        // content back; with 0 only temporaries go. Errors are ignored here, so one failed step
        // does not stop the rest of the rollback.
        for (std::size_t i = aReplaced; i < aFiles.size(); ++i)
            std::filesystem::remove(aFiles[i].Temporary, code);
        for (std::size_t i = aReplaced; i-- > 0;)
        {
            std::string ignored;
            // No previous content means the file did not exist before, so undoing the export means
            // deleting it.
            if (aFiles[i].Previous)
                DRX::replaceDocumentFile(aFiles[i].Path, *aFiles[i].Previous, ignored);
            else
                std::filesystem::remove(aFiles[i].Path, code);
        }
    }
}

std::uint32_t MeshExporter::temporaryCounter()
{
    return GTemporaryCounter;
}

MeshExporter::MeshExporter(const BWResource& aResources) : mResources(aResources)
{
}

bool MeshExporter::fail(std::string aError)
{
    mError = std::move(aError);
    // The message goes in as an argument, not as the format, because paths in it may contain
    // percent signs.
    appMsgf("%s", mError.c_str());
    return false;
}

bool MeshExporter::exportHulls(const void* aObject, const std::string& aResourcePath,
                               const std::vector<FKConvexElem>& aHulls, const std::string& aObjectName)
{
    // The address is the key, so an object must stay alive as long as the exporter: another object
    // later placed at the same address would count as already exported.
    if (!mExported.insert(aObject).second)
        return true;
    VisualMesh mesh;
    mesh.readCollisionHulls(aHulls);
    return exportVisual(mesh, aResourcePath, aObjectName.empty() ? aResourcePath : aObjectName, true);
}

bool MeshExporter::exportMesh(const UStaticMesh& aMesh)
{
    if (aMesh.CollisionHulls.empty() || aMesh.SimpleCollisionElements > 0)
    {
        // Marked only inside this refusal branch, so a refused mesh reports once. Marking before
        // the branch would make exportHulls below take a good mesh for one already done and write
        // nothing.
        if (!mExported.insert(&aMesh).second)
            return true;
        const std::string path = appToUTF8(aMesh.SourcePath);
        const std::size_t dot = path.find_last_of('.');
        const std::string name = (dot == std::string::npos ? std::string() : path.substr(0, dot)) + "." +
                                 path.substr(dot + 1);
        if (aMesh.SimpleCollisionElements > 0)
            return fail("The collision geometry for static mesh '" + name + "' contains non-convex elements.");
        return fail("Static Mesh '" + name + "' is marked as collidable, but it has no collision geometry.");
    }
    return exportHulls(&aMesh, appToUTF8(GetBWResourcePath(aMesh.SourcePath)), aMesh.CollisionHulls,
                       appToUTF8(aMesh.SourcePath));
}

bool MeshExporter::exportLevelModel(const FLevelModel& aModel, const FString& aPackage, FExportPieces& aPieces)
{
    const FPieceGrid grid = FPieceGrid::over(aModel);
    const auto polygons = grid.clip(aModel);
    // Sized to the whole grid before any export, so that an index in aPieces is the piece number
    // even where a piece has no faces.
    aPieces.assign(grid.size(), FExportPiece{});
    bool result = true;
    for (std::size_t i = 0; i < polygons.size(); ++i)
    {
        aPieces[i].Position = grid.centre(i);
        // A piece without faces keeps its centre and bWritten false, but does not count as a
        // failure.
        if (polygons[i].empty())
            continue;
        std::vector<FVector> points;
        std::vector<std::array<std::int32_t, 3>> triangles;
        for (const std::vector<FVector>& polygon : polygons[i])
        {
            // Splits each polygon into a fan around its first vertex, which relies on convex
            // faces. Four vertices starting at index 10 give (10, 11, 12) and (10, 12, 13).
            const auto first = static_cast<std::int32_t>(points.size());
            points.insert(points.end(), polygon.begin(), polygon.end());
            for (std::int32_t k = 2; k < static_cast<std::int32_t>(polygon.size()); ++k)
                triangles.push_back({first, first + k - 1, first + k});
        }
        VisualMesh mesh;
        std::string resource = ExportPieceResource(aPackage, i);
        // exportVisual appends its own extensions, so it needs the path without ".model".
        resource.erase(resource.size() - std::string_view(".model").size());
        aPieces[i].bWritten =
            mesh.readTriangles(points, triangles, aPieces[i].Position) && exportVisual(mesh, resource, resource, false);
        // A failed piece makes the result false but does not end the loop; later pieces are still
        // exported.
        result = aPieces[i].bWritten && result;
    }
    return result;
}

bool MeshExporter::exportVisual(VisualMesh& aMesh, const std::string& aResourcePath, const std::string& aObjectName,
                                bool aValidate)
{
    const std::string resource = ExportLowerPath(aResourcePath);
    const auto visualFile = mResources.resolve(resource + ".visual");
    if (!visualFile)
        return fail("'" + resource + "' is not a resource path");
    const std::string visualPath = visualFile->string();
    // The length is that of the name without folder or extension, so 41 bytes is the longest
    // accepted.
    if (namePart(resource).size() >= MaxNameLength)
        return fail("File name must be less than 42 characters, not exporting '" + visualPath + "'.");
    std::vector<std::string> used;
    aMesh.collectMaterialResources(used);
    for (const std::string& path : used)
        if (!mResources.resolve(path))
            return fail("There were invalid resources in mesh: '" + visualPath + "'.");
    // Bounds with a minimum above the maximum mean that no vertex ever widened them.
    if (aMesh.BoundsMin[0] > aMesh.BoundsMax[0] || aMesh.BoundsMin[1] > aMesh.BoundsMax[1] ||
        aMesh.BoundsMin[2] > aMesh.BoundsMax[2])
        return fail("Bounding Box for '" + visualPath + "' inside out (no hulls present?)");

    std::string error;
    // The previous visual's hand-made materials and kind carry over.
    const DataSectionPtr previous =
        std::filesystem::exists(*visualFile) ? mResources.openSection(resource + ".visual", error) : nullptr;
    XMLSection visual("root");
    XMLSection& node = visual.newSection("node");
    node.writeString("identifier", aMesh.Identifier);
    node.writeVector3("transform/row0", 1.0f, 0.0f, 0.0f);
    node.writeVector3("transform/row1", 0.0f, 1.0f, 0.0f);
    node.writeVector3("transform/row2", 0.0f, 0.0f, 1.0f);
    node.writeVector3("transform/row3", 0.0f, 0.0f, 0.0f);
    if (previous != nullptr && !previous->readString("materialKind").empty())
        visual.writeString("materialKind", previous->readString("materialKind"));

    const std::string primitivesResource = resource + ".primitives";
    // Dereferenced unchecked because the same resource already resolved with the ".visual"
    // extension.
    const std::filesystem::path primitivesFile = *mResources.resolve(primitivesResource);
    BinSection primitives;
    // Starts from the blocks already in the file. If they cannot be loaded the export stops, since
    // going on would replace them with a container that lacks them.
    if (std::filesystem::exists(primitivesFile))
    {
        auto loaded = BinSection::load(primitivesFile.string(), error);
        if (!loaded)
            return fail("Unable to open primitives file " + primitivesFile.string() + ": " + error);
        primitives = std::move(*loaded);
    }
    XMLSection dump(ExportLowerPath(namePart(primitivesResource)) + ".xml");
    aMesh.save(visual, previous != nullptr ? &*previous : nullptr, primitives, dump, true, &mResources);
    // The second and third components swap, as the server's up axis is y: engine bounds (1, 2, 3)
    // are written as (1, 3, 2).
    visual.writeVector3("boundingBox/min", aMesh.BoundsMin[0], aMesh.BoundsMin[2], aMesh.BoundsMin[1]);
    visual.writeVector3("boundingBox/max", aMesh.BoundsMax[0], aMesh.BoundsMax[2], aMesh.BoundsMax[1]);
    // The tree goes into the primitives before they replace the old ones,
    // so a primitives file never lacks the tree of its own triangles.
    std::vector<std::string> bspMaterials;
    if (std::string bsp = VisualBSP::build(aMesh, bspMaterials); !bsp.empty())
    {
        XMLSection materials("temp_bsp_materials.xml");
        for (std::string& identifier : bspMaterials)
            materials.newSection("id").setString(std::move(identifier));
        primitives.setBlock("bsp2", std::move(bsp));
        primitives.setBlock("bsp2_materials", materials.toXml());
    }
    else
    {
        // A mesh without triangles yields no tree, and blocks left from an earlier export would
        // describe old geometry.
        primitives.delBlock("bsp2");
        primitives.delBlock("bsp2_materials");
    }

    // Whether the contents can be written at all is settled here, before a folder or file is
    // touched.
    auto primitivesBytes = primitives.toBytes(error);
    if (!primitivesBytes || !visual.canWrite(error) || !dump.canWrite(error))
        return fail("Unable to write '" + visualPath + "': " + error);
    const std::string folder = resource.substr(0, resource.find_last_of('/') + 1);
    if (!mResources.makeFolders(folder, error))
        return fail("Unable to make the folder of '" + visualPath + "': " + error);
    char counter[32];
    // The number is padded to at least three digits: 7 gives "exporter_007_temp", and 1000 simply
    // gets longer. The counter moves on even when this export later fails.
    std::snprintf(counter, sizeof counter, "exporter_%03u_temp", GTemporaryCounter++);
    const std::string temporary = folder + counter;
    const std::string temporaryPrimitives = mResources.resolve(temporary + ".primitives")->string();
    // The order matters: the code below addresses the entries by index, and the renames and their
    // rollback follow it.
    std::vector<FMeshFile> files = {{visualPath, {}, mResources.resolve(temporary + ".visual")->string()},
                                    {primitivesFile.string(), {}, temporaryPrimitives},
                                    {primitivesFile.string() + ".xml", {}, temporaryPrimitives + ".xml"}};
    if (!DRX::replaceDocumentFile(files[0].Temporary, visual.toXml(), error))
        return fail("Unable to open file '" + files[0].Temporary + "' for writing!");
    if (!DRX::replaceDocumentFile(files[1].Temporary, *primitivesBytes, error) ||
        !DRX::replaceDocumentFile(files[2].Temporary, dump.toXml(), error))
    {
        restore(files, 0);
        return fail("Unable to write '" + visualPath + "': " + error);
    }
    // What is checked is the visual as it reads back from its file.
    if (aValidate)
    {
        const DataSectionPtr written = mResources.openSection(temporary + ".visual", error);
        // The checker gets the final resource name but the temporary primitives, because the final
        // ones may still be the old files or not exist yet.
        VisualChecker checker(mResources, FObjectPath::GetContentRoot() / VisualRules::FileName, resource, 0);
        if (written == nullptr || !checker.checkVisual(*written, temporary + ".primitives"))
        {
            restore(files, 0);
            return fail("Mesh " + aObjectName + " failed validity checking: " +
                        (written == nullptr ? error : checker.problem()));
        }
    }
    // The old contents of the three files are read before the first rename. Reading each just
    // before its own rename would let a read failure strike when earlier files had already been
    // replaced.
    for (FMeshFile& file : files)
    {
        if (!std::filesystem::exists(file.Path))
            continue;
        std::string text;
        if (DRX::readDocumentFile(file.Path, text, error, BinSection::MaxBlockBytes) != EFileRead::Read)
        {
            restore(files, 0);
            return fail("Unable to read '" + file.Path + "' " + error);
        }
        file.Previous = std::move(text);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        std::error_code code;
        // Temporary and target share a folder, so the rename does not cross volumes, and it
        // replaces an existing target. If entry i fails, restore() rolls back the entries before
        // it and removes the temporaries from i on.
        std::filesystem::rename(files[i].Temporary, files[i].Path, code);
        if (code)
        {
            restore(files, i);
            return fail("Unable to save '" + files[i].Path + "': " + code.message());
        }
    }
    // Recorded only after the last rename, so a rolled-back export leaves no paths in the list.
    for (const FMeshFile& file : files)
        mWritten.emplace_back(file.Path);
    return writeModel(resource);
}

bool MeshExporter::writeModel(const std::string& aResourcePath)
{
    std::string error;
    const std::string modelResource = aResourcePath + ".model";
    const std::filesystem::path modelFile = *mResources.resolve(modelResource);
    std::unique_ptr<XMLSection> model;
    if (std::filesystem::exists(modelFile))
    {
        // An existing model that cannot be read ends the export instead of being overwritten,
        // which would lose its other entries.
        const DataSectionPtr existing = mResources.openSection(modelResource, error);
        if (existing == nullptr)
            return fail("Unable to read the model '" + modelFile.string() + "': " + error);
        model = XMLSection::copyOf(*existing);
    }
    else
        model = std::make_unique<XMLSection>("root");
    // Both kinds of visual reference go before the new one is written, so the model does not keep
    // an old reference beside it.
    model->delChild("nodefullVisual");
    model->delChild("nodelessVisual");
    model->writeString("nodelessVisual", aResourcePath);
    if (!model->save(modelFile.string(), error))
        return fail("Unable to save the model '" + modelFile.string() + "': " + error);
    mWritten.push_back(modelFile);
    return true;
}
