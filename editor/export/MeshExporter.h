// MeshExporter: writes one piece of static geometry (a static mesh's hulls
// or a level-model piece) as the server platform's files below the resource
// folder: X.visual, X.primitives (its blocks, then "bsp2" and
// "bsp2_materials"), X.primitives.xml and X.model, X the object's resource
// path, lower-case.
//
// Each file is replaced whole (a temporary in its folder renamed over it);
// when one of the visual, primitives and dump cannot be replaced, those
// already replaced get their previous content back, so an export is old or
// new whole. An existing model keeps its other entries. Main thread only.
#pragma once

#include "editor/export/ExportPieces.h"
#include "editor/export/VisualMesh.h"
#include "platform/engine/UnBrush.h"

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
    // and writes nothing, even when the first failed.
    bool exportHulls(const void* aObject, const std::string& aResourcePath, const std::vector<FKConvexElem>& aHulls);
    // A static mesh's collision hulls under its resource path
    // (GetBWResourcePath of its SourcePath). False with a message when it
    // has no hulls.
    bool exportMesh(const UStaticMesh& aMesh);
    // A level model cut into pieces (LevelModelPieces.h), each piece that
    // has faces exported as "<model>_<package>-<index>"; aPieces gets every
    // piece's centre and whether it was written. False when one was not.
    bool exportLevelModel(const FLevelModel& aModel, const FString& aPackage, FExportPieces& aPieces);
    // The files of a built mesh. False with the reason (also logged) when
    // the name is too long, a material resource lies outside the tree, the
    // mesh has no vertex or a file was not written.
    bool exportVisual(VisualMesh& aMesh, const std::string& aResourcePath);

    const std::string& lastError() const { return mError; }

private:
    bool fail(std::string aError);
    bool writeModel(const std::string& aResourcePath);

    const BWResource& mResources;
    std::set<const void*> mExported;
    std::string mError;
};
