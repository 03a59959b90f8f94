// BWExporter: one run of the world export, made by an entry point (the
// commandlet, the tool-bar command, the world browser's export run) and
// dropped when it returns. It decides which levels and chunks are written,
// with which bounds, into the space folder "spaces/<map>/" of the server
// resource folder R ([Editor.EditorEngine] BWResDirectory, relative to the
// content folder unless absolute). It makes its own resource manager over R;
// the process-wide one stays the start-up's.
//
// Without the setting, or when R is not a folder, the exporter is not valid:
// it says so in the message box once and every operation fails writing
// nothing. Main thread only (it loads and drops levels of GWorld).
#pragma once

#include "editor/export/ExportPieces.h"
#include "editor/export/MeshExporter.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BWResource;
class ULevel;
class ULevelStreaming;
class UUnrealEdEngine;

class BWExporter
{
public:
    // Streamed levels are loaded this many at a time, so memory holds a
    // batch of chunks rather than a whole world.
    static constexpr std::size_t LevelBatch = 50;

    explicit BWExporter(UUnrealEdEngine& aEditor);
    ~BWExporter();
    BWExporter(const BWExporter&) = delete;
    BWExporter& operator=(const BWExporter&) = delete;

    bool valid() const { return mResources != nullptr; }
    const BWResource* resources() const { return mResources.get(); }

    // The chunk of an engine coordinate: 10000 units a chunk, -1 ... -10000
    // in chunk -1.
    static std::int16_t chunkIndex(float aValue);

    // The map aMapName ("Maps/Sample") opened in the editor, then exported
    // whole (exportWorld). False when it cannot be opened.
    bool exportMap(const FString& aMapName);
    // GWorld's space: bounds, the space folder prepared, the persistent
    // level's pieces, then every streamed level in batches, then the space
    // settings. True unless the world has no distance-streamed level, the
    // folder could not be prepared (nothing is written then), or a chunk,
    // piece or the settings were not written.
    bool exportWorld();
    // The world browser's start: GWorld (the run opened aFile's map) with
    // the given chunk bounds, and its persistent level's pieces.
    bool exportWorldPackage(const FString& aFile, std::int32_t aMinZ, std::int32_t aMaxZ, std::int32_t aMinX,
                            std::int32_t aMaxX);
    // A loaded streamed level: its geometry rebuilt, its pieces, its chunk.
    bool exportStreamingLevel(ULevelStreaming& aStreaming);
    // The static mesh of that object path ("Meshes.Environment.Rock_A",
    // compared without case) under the content folder. False when there is
    // none or it was not written.
    bool exportMeshByName(const FString& aObjectPath);
    // Every static mesh under the content folder aFolder
    // ("Meshes.Environment"); false when there is none or one was not
    // written.
    bool exportPackageMeshes(const FString& aFolder);
    // The level's brush geometry as pieces (the piece list rewritten). True
    // when the level has no geometry or every piece was written.
    bool exportLevelModel(ULevel& aLevel);
    // The chunk of a loaded distance-streamed level; false when it is not
    // one or a file was not saved.
    bool writeChunk(ULevelStreaming& aStreaming);
    bool computeChunkBounds();
    // Readies "spaces/<aSpaceName>/" for a whole export of GWorld: made
    // with its folders, the chunk files (".chunk", ".cdata") an earlier
    // export left there and in the chunk groups' "sep" folders deleted when
    // their chunk is no longer in the world, so a removed chunk leaves none
    // behind, and the chunk-group folders of the bounds made. Other files
    // stay. False, deleting nothing, when one of those chunk files is
    // read-only (held by version control) or the folder cannot be made; the
    // reason is in the failures.
    bool prepareSpaceFolder(const std::string& aSpaceName);
    // The "bounds" of "spaces/<aSpaceName>/space.settings" set to the chunk
    // bounds; its other entries stay as they were. False when it cannot be
    // read or saved.
    bool writeSpaceSettings(const std::string& aSpaceName);

    // What the run wrote (chunk, settings and mesh files, in order) and what
    // failed, for the summary the entry points show.
    std::vector<std::filesystem::path> writtenFiles() const;
    const std::vector<std::string>& failures() const { return mFailures; }
    // "N file(s) written under R (B bytes):" and one line per file with its
    // size, then one line per failure.
    std::string summary() const;

    std::int32_t minChunkX = 0;
    std::int32_t minChunkZ = 0;
    std::int32_t maxChunkX = 0;
    std::int32_t maxChunkZ = 0;

    const FExportPieces& pieces() const { return mPieces; }

    // Told before each chunk of exportWorld (chunks done, chunks in all, the
    // chunk level's name); answering false cancels the export before that
    // chunk, which is then a failure.
    using FProgress = std::function<bool(std::size_t aDone, std::size_t aTotal, const std::string& aWhat)>;
    void setProgress(FProgress aProgress) { mProgress = std::move(aProgress); }

private:
    UUnrealEdEngine& mEditor;
    std::unique_ptr<BWResource> mResources;
    std::unique_ptr<MeshExporter> mMeshes;
    FExportPieces mPieces;
    std::vector<std::filesystem::path> mWritten;
    std::vector<std::string> mFailures;
    FProgress mProgress;
};
