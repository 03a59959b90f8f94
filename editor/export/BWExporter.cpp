/*
 * Exports a world, or single meshes, into the server's resource folder. A whole export takes chunk
 * bounds from the origins of the distance-streamed levels, readies the space folder, then goes
 * through the levels in batches and ends with the space settings. For a level, exportLevelModel
 * must run before writeChunk, because it refills the shared piece list that writeChunk hands to
 * the chunk. The bounds are shared in the same way: they must be set before chunks, group folders
 * or settings are written. Failures and written files pile up in the exporter until summary puts
 * them into text.
 */
#include "editor/export/BWExporter.h"

#include "editor/export/BWChunk.h"
#include "entities/BWResDir.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/XMLSection.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>

namespace
{
    // The space's name: the map package's, the last element of the map name.
    std::string spaceName()
    {
        const std::string map = appToUTF8(GWorld->MapName);
        return map.substr(map.rfind('/') + 1);
    }

    bool sameNoCase(const FString& aA, const FString& aB)
    {
        return aA.size() == aB.size() && std::equal(aA.begin(), aA.end(), aB.begin(), [](wchar_t aX, wchar_t aY) {
                   return std::towlower(aX) == std::towlower(aY);
               });
    }

    // The object paths of the mesh files under the content folder for which
    // aMatch holds, in path order.
    template <typename Match> std::vector<FString> meshPaths(Match aMatch)
    {
        // An error during the walk ends it, and what was found up to then is returned. The sort
        // makes the result independent of the order in which the file system lists its entries.
        std::vector<FString> paths;
        std::error_code code;
        const std::filesystem::path root = FObjectPath::GetContentRoot();
        for (auto it = std::filesystem::recursive_directory_iterator(root, code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
            if (it->is_regular_file(code) && it->path().extension() == ".glb")
            {
                const FString path = FObjectPath::FromFile(it->path());
                if (!path.empty() && aMatch(path))
                    paths.push_back(path);
            }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    bool isDistanceStreamed(const ULevelStreaming* aStreaming)
    {
        return aStreaming != nullptr && aStreaming->IsA(ULevelStreamingDistance::StaticClass());
    }
}

// Members are set only after the setting and the folder have passed their checks, so an early
// return leaves mResources null and valid() false. mMeshes is made right after mResources, which
// lets the other methods use it once valid() holds.
BWExporter::BWExporter(UUnrealEdEngine& aEditor) : mEditor(aEditor)
{
    const FString setting = GetBWResDir();
    if (setting.empty())
    {
        appMsgf("The world export needs [Editor.EditorEngine] BWResDirectory; nothing was exported.");
        return;
    }
    std::filesystem::path root(appToUTF8(setting));
    if (root.is_relative())
        root = FObjectPath::GetContentRoot() / root;
    auto resources = std::make_unique<BWResource>(root);
    if (!resources->valid())
    {
        appMsgf("The server resource folder %s is not a folder; nothing was exported.", root.string().c_str());
        return;
    }
    mResources = std::move(resources);
    mMeshes = std::make_unique<MeshExporter>(*mResources);
}

// Defaulted here rather than in the header, where BWResource is only declared: unique_ptr needs
// the complete type to delete it.
BWExporter::~BWExporter() = default;

// The cast cuts toward zero, which would put both sides of the origin in chunk 0, so negative
// values are shifted down by one. 25000 gives 2; -15000 gives -1.4999, cut to -1, less 1 is -2.
// The added 1.0 keeps -10000 in chunk -1, since -0.9999 is cut to 0 before the 1 is taken off.
std::int16_t BWExporter::chunkIndex(float aValue)
{
    // Single precision and the constant as the server's tools computed it.
    constexpr float PerUnit = 0.0001f;
    if (aValue >= 0.0f)
        return static_cast<std::int16_t>(static_cast<std::int32_t>(aValue * PerUnit));
    return static_cast<std::int16_t>(static_cast<std::int32_t>((aValue + 1.0f) * PerUnit) - 1);
}

// Spans the chunks of the distance-streamed levels' origins; other streamed levels do not count.
// On false the earlier bounds stay as they were.
bool BWExporter::computeChunkBounds()
{
    if (GWorld == nullptr)
        return false;
    bool found = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
    {
        if (!isDistanceStreamed(streaming))
            continue;
        const FVector& origin = streaming->Origin;
        // The first level found sets all four limits; starting from the zeros instead would pull
        // the origin into the bounds of a world that lies away from it.
        minX = found ? std::min(minX, origin.X) : origin.X;
        maxX = found ? std::max(maxX, origin.X) : origin.X;
        minY = found ? std::min(minY, origin.Y) : origin.Y;
        maxY = found ? std::max(maxY, origin.Y) : origin.Y;
        found = true;
    }
    if (!found)
        return false;
    // The server's X is the engine's Y and its Z the engine's X, the same crossing as in
    // writeChunk.
    minChunkX = chunkIndex(minY);
    maxChunkX = chunkIndex(maxY);
    minChunkZ = chunkIndex(minX);
    maxChunkZ = chunkIndex(maxX);
    return true;
}

// The map has to be open first, because exportWorld works on GWorld and takes no map of its own. A
// map that does not open is reported in the message box and does not enter the failure list.
bool BWExporter::exportMap(const FString& aMapName)
{
    if (!valid())
        return false;
    std::string error;
    if (!mEditor.LoadMap(aMapName, error))
    {
        appMsgf("%s was not opened: %s", appToUTF8(aMapName).c_str(), error.c_str());
        return false;
    }
    return exportWorld();
}

bool BWExporter::exportWorld()
{
    if (!valid() || GWorld == nullptr)
        return false;
    // The bounds come before the folder and the chunks: prepareSpaceFolder makes the group folders
    // from them, and writeChunk marks the edge chunks by them.
    if (!computeChunkBounds())
    {
        mFailures.push_back(appToUTF8(GWorld->MapName) + " has no chunk levels");
        return false;
    }
    const std::string space = spaceName();
    if (!prepareSpaceFolder(space))
        return false;
    ULevel* persistent = GWorld->GetPersistentLevel();
    // A persistent level without geometry counts as done, not as a failure.
    bool result = persistent == nullptr || persistent->Model.Nodes.empty() || exportLevelModel(*persistent);
    // Levels the editor has loaded stay loaded, unsaved edits and all; the
    // others are brought in a batch at a time and dropped after it.
    const std::vector<ULevelStreaming*> levels = GWorld->StreamingLevels;
    const std::string worldFile = appToUTF8(GWorld->MapName);
    bool cancelled = false;
    for (std::size_t first = 0; first < levels.size() && !cancelled; first += LevelBatch)
    {
        const std::size_t last = std::min(levels.size(), first + LevelBatch);
        std::vector<ULevelStreaming*> broughtIn;
        // Only levels loaded by this loop go into broughtIn, so the clean-up below cannot drop one
        // that the editor already had open.
        for (std::size_t i = first; i < last; ++i)
            if (levels[i] != nullptr && levels[i]->LoadedLevel == nullptr && !levels[i]->bLoadFailed &&
                appLoadStreamingLevel(*GWorld, *levels[i], worldFile))
                broughtIn.push_back(levels[i]);
        for (std::size_t i = first; i < last && !cancelled; ++i)
            if (levels[i] != nullptr && levels[i]->LoadedLevel != nullptr)
            {
                // Without a callback the export cannot be cancelled. The break leaves only the
                // inner loop, so the batch's clean-up still runs after a cancel.
                if (mProgress && !mProgress(i, levels.size(), appToUTF8(levels[i]->PackageName)))
                {
                    cancelled = true;
                    mFailures.push_back("cancelled before " + appToUTF8(levels[i]->PackageName));
                    break;
                }
                // A level read from its file has brushes but no model yet.
                appRebuildLevelModel(*levels[i]->LoadedLevel);
                // The call stands to the left of "&& result" so that it still runs after an
                // earlier failure. The pieces come first because the next line's chunk is built
                // from mPieces.
                result = exportLevelModel(*levels[i]->LoadedLevel) && result;
                result = writeChunk(*levels[i]) && result;
            }
        for (ULevelStreaming* streaming : broughtIn)
        {
            // The pointer is cleared after Cleanup and before the garbage collection, so the
            // streaming level no longer refers to the dropped level when the collector runs.
            streaming->LoadedLevel->Cleanup();
            streaming->LoadedLevel = nullptr;
        }
        UObject::CollectGarbage();
    }
    // Chunks written before the cancel stay on disk, but the space settings are left as they were.
    if (cancelled)
        return false;
    // The settings are written even when a chunk or piece failed; the earlier result only decides
    // the answer.
    return writeSpaceSettings(space) && result;
}

// Sets up a run whose levels the caller then exports one by one through exportStreamingLevel. The
// bounds are taken as given, Z before X, and neither the space folder nor the settings are touched
// here.
bool BWExporter::exportWorldPackage(const FString& aFile, std::int32_t aMinZ, std::int32_t aMaxZ, std::int32_t aMinX,
                                    std::int32_t aMaxX)
{
    if (!valid() || GWorld == nullptr)
        return false;
    static_cast<void>(aFile);
    minChunkZ = aMinZ;
    maxChunkZ = aMaxZ;
    minChunkX = aMinX;
    maxChunkX = aMaxX;
    ULevel* persistent = GWorld->GetPersistentLevel();
    return persistent == nullptr || persistent->Model.Nodes.empty() || exportLevelModel(*persistent);
}

// The single-level counterpart of the loop in exportWorld. The caller loads the level and keeps it
// afterwards, and the chunk bounds must already be set, since writeChunk compares against them.
bool BWExporter::exportStreamingLevel(ULevelStreaming& aStreaming)
{
    if (!valid() || aStreaming.LoadedLevel == nullptr)
        return false;
    appRebuildLevelModel(*aStreaming.LoadedLevel);
    const bool pieces = exportLevelModel(*aStreaming.LoadedLevel);
    // The chunk is written even when some pieces failed; the result is then still false.
    return writeChunk(aStreaming) && pieces;
}

bool BWExporter::exportMeshByName(const FString& aObjectPath)
{
    if (!valid())
        return false;
    // The comparison ignores case, so files differing only in case can both match; the first in
    // path order is taken.
    const std::vector<FString> paths = meshPaths([&](const FString& aPath) { return sameNoCase(aPath, aObjectPath); });
    if (paths.empty())
    {
        appMsgf("There is no static mesh %s.", appToUTF8(aObjectPath).c_str());
        return false;
    }
    const UStaticMesh* mesh = appLoadStaticMesh(paths.front());
    return mesh != nullptr && mMeshes->exportMesh(*mesh);
}

bool BWExporter::exportPackageMeshes(const FString& aFolder)
{
    if (!valid())
        return false;
    // The closing dot keeps "Meshes.Env" from matching "Meshes.Environment.Rock_A". Meshes in
    // deeper folders match as well, because only the start of the path is compared.
    const FString prefix = aFolder + L".";
    const std::vector<FString> paths = meshPaths([&](const FString& aPath) {
        return aPath.size() > prefix.size() && sameNoCase(aPath.substr(0, prefix.size()), prefix);
    });
    if (paths.empty())
    {
        appMsgf("There are no static meshes under %s.", appToUTF8(aFolder).c_str());
        return false;
    }
    bool result = true;
    for (const FString& path : paths)
    {
        const UStaticMesh* mesh = appLoadStaticMesh(path);
        // "result" stands last so that a mesh that fails does not keep the later ones from being
        // exported.
        result = mesh != nullptr && mMeshes->exportMesh(*mesh) && result;
    }
    return result;
}

bool BWExporter::exportLevelModel(ULevel& aLevel)
{
    // Cleared before any return, so a level without geometry cannot pass the previous level's
    // pieces on to writeChunk.
    mPieces.clear();
    mPieces.shrink_to_fit();
    if (aLevel.Model.Nodes.empty())
        return true;
    if (!valid())
        return false;
    if (mMeshes->exportLevelModel(aLevel.Model, ExportLevelPackage(aLevel), mPieces))
        return true;
    mFailures.push_back(appToUTF8(ExportLevelPackage(aLevel)) + ": " + mMeshes->lastError());
    return false;
}

// Saves the level's chunk from the pieces now in mPieces, so exportLevelModel must have run for
// this same level just before.
bool BWExporter::writeChunk(ULevelStreaming& aStreaming)
{
    if (!valid() || !isDistanceStreamed(&aStreaming) || aStreaming.LoadedLevel == nullptr)
        return false;
    const std::int32_t x = chunkIndex(aStreaming.Origin.Y);
    const std::int32_t z = chunkIndex(aStreaming.Origin.X);
    // The flags combine: a chunk in a corner of the bounds carries two, and in a world of one
    // chunk that chunk carries all four.
    std::uint16_t edges = 0;
    if (x == minChunkX)
        edges |= BWChunk::EdgeMinX;
    if (x == maxChunkX)
        edges |= BWChunk::EdgeMaxX;
    if (z == minChunkZ)
        edges |= BWChunk::EdgeMinZ;
    if (z == maxChunkZ)
        edges |= BWChunk::EdgeMaxZ;
    BWChunk chunk(*aStreaming.LoadedLevel, x, z, edges, mPieces, spaceName(), *mResources);
    const std::string folder = "spaces/" + spaceName() + "/" + chunk.identifier();
    if (!chunk.save())
    {
        mFailures.push_back("chunk " + chunk.identifier() + " was not saved");
        return false;
    }
    // Listed only after a successful save, so the summary does not name files of a chunk that
    // failed.
    for (const char* extension : {".chunk", ".cdata"})
        if (const auto file = mResources->resolve(folder + extension))
            mWritten.push_back(*file);
    return true;
}

// Works in stages: make the folder, name the chunks that still exist, collect the chunk files on
// disk, check them all for write access, delete the stale ones, then make the group folders.
// Checking has to be finished before deleting starts, or a read-only file found late would leave
// the folder half emptied.
bool BWExporter::prepareSpaceFolder(const std::string& aSpaceName)
{
    if (!valid())
        return false;
    const std::string folder = "spaces/" + aSpaceName;
    std::string error;
    const std::optional<std::filesystem::path> space = mResources->resolve(folder);
    if (!space || !mResources->makeFolders(folder, error))
    {
        mFailures.push_back("the space folder " + folder + " was not made: " + error);
        return false;
    }
    // The chunk files of the space and of each group's "sep" folder. Those
    // of chunks the world still has are replaced whole as each chunk is
    // written, so a killed export keeps them; the others go now. All are
    // checked before any goes, so a refusal leaves the folder as it was.
    std::set<std::string> current;
    if (GWorld != nullptr)
        for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (isDistanceStreamed(streaming))
            {
                const std::string identifier =
                    BWChunk::chunkIdentifier(chunkIndex(streaming->Origin.Y), chunkIndex(streaming->Origin.X));
                // Only the part after the last slash is kept, because it is compared below with a
                // file's stem, which has no folder in it.
                current.insert(identifier.substr(identifier.rfind('/') + 1));
            }
    std::vector<std::filesystem::path> found;
    const auto collect = [&found](const std::filesystem::path& aFolder) {
        std::error_code code;
        // A group without a "sep" folder sets the error code at once, so the loop does not run and
        // nothing is added.
        for (auto it = std::filesystem::directory_iterator(aFolder, code);
             !code && it != std::filesystem::directory_iterator(); it.increment(code))
            if (it->is_regular_file(code) && (it->path().extension() == ".chunk" || it->path().extension() == ".cdata"))
                found.push_back(it->path());
    };
    collect(*space);
    std::error_code code;
    for (auto it = std::filesystem::directory_iterator(*space, code); !code && it != std::filesystem::directory_iterator();
         it.increment(code))
        if (it->is_directory(code))
            collect(it->path() / "sep");
    for (const std::filesystem::path& file : found)
    {
        const std::filesystem::perms perms = std::filesystem::status(file, code).permissions();
        if ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        {
            mFailures.push_back(file.string() + " is read-only; the space folder was left as it was");
            return false;
        }
    }
    // remove also answers false when the file is already gone, but then without an error code, and
    // that is no failure.
    for (const std::filesystem::path& file : found)
        if (!current.contains(file.stem().string()) && !std::filesystem::remove(file, code) && code)
        {
            mFailures.push_back(file.string() + " was not deleted: " + code.message());
            return false;
        }
    // Chunk groups are 16 chunks a side; the four around the origin are
    // stored in the space folder itself.
    for (std::int32_t g = minChunkX & ~0xF; g <= (maxChunkX & ~0xF); g += 16)
        for (std::int32_t h = minChunkZ & ~0xF; h <= (maxChunkZ & ~0xF); h += 16)
        {
            // The mask rounds down to a multiple of 16 below zero too: bounds of -20 to 17 visit
            // -32, -16, 0 and 16. A group is skipped only when both its coordinates are -16 or 0,
            // so -32 with 0 still gets its folder.
            if ((g == -16 || g == 0) && (h == -16 || h == 0))
                continue;
            const std::string group = BWChunk::chunkIdentifier(g, h);
            if (!mResources->makeFolders(folder + "/" + group.substr(0, group.find('/')) + "/sep", error))
            {
                mFailures.push_back("the chunk-group folder " + group + " was not made: " + error);
                return false;
            }
        }
    return true;
}

// Rewrites the bounds inside a copy of the existing settings, so that other entries survive. The
// chunk bounds must already be those of the whole space.
bool BWExporter::writeSpaceSettings(const std::string& aSpaceName)
{
    if (!valid())
        return false;
    const std::string resource = "spaces/" + aSpaceName + "/space.settings";
    const std::optional<std::filesystem::path> file = mResources->resolve(resource);
    std::string error;
    std::unique_ptr<XMLSection> settings;
    // Only a file that does not exist starts from an empty root. One that exists but cannot be
    // read leaves settings null and fails below, rather than being replaced by a file holding
    // nothing but bounds.
    if (file && std::filesystem::exists(*file))
    {
        const DataSectionPtr existing = mResources->openSection(resource, error);
        if (existing != nullptr)
            settings = XMLSection::copyOf(*existing);
    }
    else if (file)
        settings = std::make_unique<XMLSection>("root");
    if (settings == nullptr)
    {
        mFailures.push_back(resource + " was not read: " + error);
        return false;
    }
    // The old section goes first so that a repeated export does not add a second "bounds".
    settings->delChild("bounds");
    XMLSection& bounds = settings->newSection("bounds");
    bounds.newSection("minX").setInt(minChunkX);
    bounds.newSection("maxX").setInt(maxChunkX);
    // The settings call the second ground axis Y, so it takes the chunk Z bounds.
    bounds.newSection("minY").setInt(minChunkZ);
    bounds.newSection("maxY").setInt(maxChunkZ);
    if (!settings->save(file->string(), error))
    {
        mFailures.push_back(resource + " was not saved: " + error);
        return false;
    }
    mWritten.push_back(*file);
    return true;
}

std::vector<std::filesystem::path> BWExporter::writtenFiles() const
{
    std::vector<std::filesystem::path> files = mWritten;
    // The mesh files come after all chunk and settings files, whatever the order of writing.
    // mMeshes is null when the exporter is not valid, and the list then holds only mWritten.
    if (mMeshes != nullptr)
        files.insert(files.end(), mMeshes->written().begin(), mMeshes->written().end());
    return files;
}

std::string BWExporter::summary() const
{
    const std::vector<std::filesystem::path> files = writtenFiles();
    std::uintmax_t total = 0;
    std::string lines;
    for (const std::filesystem::path& file : files)
    {
        std::error_code code;
        const std::uintmax_t size = std::filesystem::file_size(file, code);
        // Sizes are read from disk at the time of the call; a file whose size cannot be read adds
        // 0 to the total and is listed as missing.
        total += code ? 0 : size;
        lines += "\n  " + file.string() + " (" + (code ? std::string("missing") : std::to_string(size) + " bytes") + ")";
    }
    std::string text = std::to_string(files.size()) + " file(s) written under " +
                       (mResources != nullptr ? mResources->root().string() : std::string("no folder")) + " (" +
                       std::to_string(total) + " bytes)" + (files.empty() ? "" : ":") + lines;
    for (const std::string& failure : mFailures)
        text += "\nFailed: " + failure;
    return text;
}
