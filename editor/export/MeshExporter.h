// MeshExporter: writes one piece of static geometry (a static mesh's hulls
// or a level-model piece) as the server platform's files below the resource
// folder: X.visual, X.primitives (its blocks, then "bsp2" and
// "bsp2_materials"), X.primitives.xml and X.model, X the object's resource
// path, lower-case.
//
// The visual, primitives and dump are first written as temporaries in their
// folder ("exporter_<n>_temp.visual", n a counter over the whole run), a
// static mesh's read back and checked (VisualChecker, with the content
// folder's "visual_rules.xml"), then renamed over the previous files; when
// one of them cannot be replaced, those already replaced get their previous
// content back, so an export is old or new whole, and no temporary stays.
// An existing model keeps its other entries. Main thread only (the counter
// is not synchronised).
#pragma once

#include "editor/export/ExportPieces.h"
#include "editor/export/VisualMesh.h"
#include "platform/engine/UnBrush.h"

#include <filesystem>
#include <set>
#include <string>

class BWResource;
class UStaticMesh;

class MeshExporter
{
public:
    // The platform refuses file names this long or longer.
    static constexpr std::size_t MaxNameLength = 42;

    explicit MeshExporter(const BWResource& aResources);

    // The hulls of the object aObject (named aResourcePath, "models/a/b"),
    // once per exporter: a second call for the same object answers true
    // and writes nothing, even when the first failed. aObjectName names it
    // in messages (the resource path when empty).
    bool exportHulls(const void* aObject, const std::string& aResourcePath, const std::vector<FKConvexElem>& aHulls,
                     const std::string& aObjectName = {});
    // A static mesh's collision hulls under its resource path
    // (GetBWResourcePath of its SourcePath). False with a message when it
    // has no hulls, or has collision boxes, spheres or capsules.
    bool exportMesh(const UStaticMesh& aMesh);
    // A level model cut into pieces (LevelModelPieces.h), each piece that
    // has faces exported as "<model>_<package>-<index>"; aPieces gets every
    // piece's centre and whether it was written. False when one was not.
    bool exportLevelModel(const FLevelModel& aModel, const FString& aPackage, FExportPieces& aPieces);
    // The files of a built mesh, checked first when aValidate. False with
    // the reason (also logged) when the name is too long, a material
    // resource lies outside the tree, the mesh has no vertex, the check
    // failed or a file was not written.
    bool exportVisual(VisualMesh& aMesh, const std::string& aResourcePath, const std::string& aObjectName,
                      bool aValidate);

    // The number the next export's temporaries get; it only grows, over
    // every exporter of the run.
    static std::uint32_t temporaryCounter();

    const std::string& lastError() const { return mError; }
    // The files written so far, in order.
    const std::vector<std::filesystem::path>& written() const { return mWritten; }

private:
    bool fail(std::string aError);
    bool writeModel(const std::string& aResourcePath);

    const BWResource& mResources;
    std::set<const void*> mExported;
    std::string mError;
    std::vector<std::filesystem::path> mWritten;
};
