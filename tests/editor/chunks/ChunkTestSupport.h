/*
 * Builds small chunked worlds as map text in the scratch content folder and runs an editor against
 * them. The free functions make the text, WriteWorld joins it into a persistent map and its chunk
 * files, and a test then loads the result by package path. The fixture swaps process-wide state
 * (paths, config pointer, command line) in SetUp, so a derived SetUp has to call it first, and
 * TearDown puts the config pointer and command line back.
 */
#pragma once
// The editor fixture with the chunk folder's registrations, and map files of
// chunked worlds written into its scratch content folder.
#include "editor/chunks/ChunksEditor.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/engine/UnChunkGrid.h"
#include "editor/chunks/WorldBrowserRequest.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"

#include <sstream>
#include <string>

namespace ChunkTest
{
    // Signed grid indices, X before Y. In a map name they become four hex digits apiece, so {-1,
    // 2} ends in "ffff0002".
    struct FChunkRef
    {
        std::int16_t X;
        std::int16_t Y;
    };

    inline std::string Fmt(float aValue)
    {
        // Default stream precision keeps six significant digits: 995000 prints plainly, while
        // 1005000 would print as 1.005e+06.
        std::ostringstream out;
        out << aValue;
        return out.str();
    }

    // A distance-streamed level entry of a persistent map.
    inline std::string StreamingEntry(const std::string& aPackage, float aX, float aY, float aZ = 5000.0f,
                                      bool aLoaded = true)
    {
        return "Begin StreamingLevel\n  Package=" + aPackage + "\n  Origin=(X=" + Fmt(aX) + ",Y=" + Fmt(aY) +
               ",Z=" + Fmt(aZ) + ")\n  ShouldBeLoaded=" + (aLoaded ? "True" : "False") +
               "\n  Class=Engine.LevelStreamingDistance\n  MaxDistance=50000\nEnd StreamingLevel\n";
    }

    inline std::string ChunkName(const std::string& aPrefix, FChunkRef aChunk)
    {
        return appToUTF8(FChunkGrid::MapName(appFromUTF8(aPrefix), aChunk.X, aChunk.Y));
    }

    class ChunkFixture : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The editor's texts from the content; the request file in a
            // user folder of the case's own.
            mUserDir = ArvTest::TempPath(std::string("arv-chunks-user-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(mUserDir);
            appInitPaths(ARV_CONTENT_DIR, mUserDir.string());
            // GConfig is about to point at a member of this fixture, so the old pointer is kept
            // for TearDown to restore before the member dies.
            mPreviousConfig = GConfig;
            GConfig = &mConfig;
            RegisterChunksEditor(mRegistry);
            EditorTest::EditorFixture::SetUp();
            // Its menu bindings wrap the shell's, as the launch orders them.
            RegisterChunksEditor(mRegistry);
            // What earlier cases queued is theirs.
            ARVEventManager::GetInstance().BroadCastEvents();
        }
        void TearDown() override
        {
            // Tests set switches such as -LOADPARTIALMAP here; one left behind would change how
            // the next test's maps load.
            appSetCmdLine(L"");
            EditorTest::EditorFixture::TearDown();
            GConfig = mPreviousConfig;
        }

        void WriteRequest(const std::string& aLine) const
        {
            // The temporary stream closes at the end of the statement, so the file is complete
            // when this returns.
            std::ofstream(appWorldBrowserRequestFile(), std::ios::binary) << aLine << "\n";
        }
        bool RequestExists() const { return std::filesystem::exists(appWorldBrowserRequestFile()); }
        std::string ReadContent(const std::string& aRelative) const
        {
            // A file that cannot be opened reads as an empty string, not as an error.
            std::ifstream stream(mScratch / aRelative, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(stream), {});
        }
        // Matches the full package path without extension, and also finds entries whose
        // LoadedLevel is null.
        ULevelStreaming* FindStreaming(const std::string& aPackage) const
        {
            for (ULevelStreaming* streaming : GWorld->StreamingLevels)
                if (streaming != nullptr && streaming->PackageName == appFromUTF8(aPackage))
                    return streaming;
            return nullptr;
        }

        std::filesystem::path mUserDir;
        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;

        // "Maps/<aWorld>/<aWorld>.umap" declaring aChunks at the browser's
        // origins, and a chunk map with one static mesh for each of aFiles.
        void WriteWorld(const std::string& aWorld, std::initializer_list<FChunkRef> aChunks,
                        std::initializer_list<FChunkRef> aFiles, const std::string& aExtra = "")
        {
            // Origins are chunk centres: chunk (-1, 0) gets X=-5000, Y=5000. A chunk in aChunks
            // but not in aFiles is declared without a map behind it, which is how tests get a
            // chunk that stays unloaded.
            std::string persistent = "ARVMap 1\n";
            for (const FChunkRef chunk : aChunks)
                persistent += StreamingEntry("Maps/" + aWorld + "/" + ChunkName(aWorld, chunk),
                                             10000.0f * chunk.X + 5000.0f, 10000.0f * chunk.Y + 5000.0f);
            WriteFile("Maps/" + aWorld + "/" + aWorld + ".umap", persistent + aExtra);
            for (const FChunkRef chunk : aFiles)
                WriteChunk(aWorld, chunk, "Begin Actor Class=Engine.StaticMeshActor Name=Rock_1\n"
                                          "  Location=(X=100,Y=200,Z=0)\nEnd Actor\n");
            // Runs after the writes so that the scan can see the new maps; WriteChunk by itself
            // leaves this to its caller.
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }
        void WriteChunk(const std::string& aWorld, FChunkRef aChunk, const std::string& aBody)
        {
            WriteFile("Maps/" + aWorld + "/" + ChunkName(aWorld, aChunk) + ".umap", "ARVMap 1\n" + aBody);
        }
    };
}
