// Compositing a five-part character (head, torso, legs, hands and a hat of
// the sample male body, in two material groups) from start to the game
// thread's finish: on the worker threads (a mesh task and two material
// tasks) against the same merge on one thread (the path without a rendering
// thread), and against copying the parts' vertex and index bytes, the floor
// of any merge. No appearance cache: every iteration composes.
#include "BenchSummary.h"
#include "CompositingBenchHost.h"

#include "events/ARVEventQueue.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositingProcess.h"
#include "player/appearance/CompositorAllocator.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
    namespace fs = std::filesystem;

    // The order matters: the constructor of Content pairs these by index with its slot names, so
    // the fifth part, HeadB, is worn as the hat.
    const char* const Parts[] = {"HeadA", "TorsoA", "LegsA", "HandsA", "HeadB"};

    struct Finished final : ICompositingProcessContinuation
    {
        void onCompositingFinished() override { done = true; }
        bool done = false;
    };

    // The sample parts under a content folder of the benchmark's own, with a
    // body set of two groups.
    struct Content
    {
        // The files must be complete before the content root is pointed at them, and the host must
        // be set before the first composition. All of it happens once, outside the timed loops.
        Content()
        {
            const fs::path folder = mRoot / "Characters" / "HumanMale";
            fs::create_directories(folder);
            // Body is copied besides the five parts because the body set names it as its reference
            // mesh. Overwriting lets the copy succeed over files left in a folder of the same
            // name.
            for (const char* part : {"Body", "HeadA", "TorsoA", "LegsA", "HandsA", "HeadB"})
                fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                              folder / (std::string(part) + ".glb"), fs::copy_options::overwrite_existing);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything can read it.
            std::ofstream(folder / "Bench.bodyset")
                << "RefMesh Characters.HumanMale.Body\n"
                   "Group Skin\nParameter Diffuse\nAtlas Diffuse 64 64\n"
                   "Slot Head 0 0 0.5 0.5\nSlot Hands 0.5 0 1 0.5\nSlot Hat 0 0.5 0.5 1\n"
                   "Group Cloth\nParameter Diffuse\nAtlas Diffuse 128 64\nSlot Torso 0 0 0.5 1\nSlot Legs 0.5 0 1 1\n";
            const char* const slots[] = {"Head", "Torso", "Legs", "Hands", "Hat"};
            // Writes one component file a part, joining the two arrays by index. For i = 4 the
            // file is BenchHeadB.bodycomponent, and its second line reads "Mesh
            // Characters.HumanMale.HeadB Hat".
            for (std::size_t i = 0; i < std::size(Parts); ++i)
                std::ofstream(folder / (std::string("Bench") + Parts[i] + ".bodycomponent"))
                    << "Visualization Characters.HumanMale.Bench 0\nMesh Characters.HumanMale." << Parts[i] << ' '
                    << slots[i] << '\n';
            FObjectPath::SetContentRoot(mRoot);
            CompositorAllocator::connectFreeCallbacks();
            SetCompositingHost(&mHost);
            // The inserted names match the files written above: HeadA gives
            // Characters.HumanMale.BenchHeadA. Widening char by char is enough because the part
            // names are plain ASCII.
            for (const char* part : Parts)
                mComponents.insert(L"Characters.HumanMale.Bench" + std::wstring(part, part + std::strlen(part)));
        }
        // The host is unset first, because mHost is a member and dies right after this body. The
        // folder goes last, once the loaded assets are reset, and the error_code overload keeps a
        // failed removal from throwing out of a destructor.
        ~Content()
        {
            SetCompositingHost(nullptr);
            appResetBodySets();
            appResetAssets();
            FObjectPath::SetContentRoot({});
            std::error_code ignored;
            fs::remove_all(mRoot, ignored);
        }

        // One composition to the finish; false when it failed.
        bool compose()
        {
            // Declared outside the inner block so that it outlives the process, which is given a
            // pointer to it. The block also ends the process before the garbage collection below
            // can run.
            Finished finished;
            {
                CompositingProcess process(L"Characters.HumanMale.Bench", &finished, mComponents, AppearanceTint{});
                process.start();
                // The order is fixed: the tasks must have ended before the queue is dispatched,
                // because the finish has to have set the done flag by the time the dispatch
                // returns. A flag still unset then counts as a failure.
                mHost.wait();
                ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
                if (!finished.done || !process.error().empty())
                    return false;
            }
            // The composed objects go, as the game's collections take them.
            if (++mComposed % 32 == 0)
                UObject::CollectGarbage();
            return true;
        }

        // The process id keeps benchmarks that run at the same time out of each other's folders.
        fs::path mRoot = fs::temp_directory_path() / ("arv-bench-composite-" + std::to_string(::getpid()));
        ArvBench::ArenaHost mHost;
        CompositingProcess::ComponentSet mComponents;
        int mComposed = 0;
    };

    // Created on the first call and shared by the three benchmarks, so the files are written once
    // whichever of them a filter selects. It is destroyed at program exit.
    Content& TheContent()
    {
        static Content content;
        return content;
    }

    void Compose(benchmark::State& aState, bool aWorkers)
    {
        // Fetched before the loop, so that writing the content is not timed.
        Content& content = TheContent();
        if (aWorkers)
            StartRenderingThread();
        for (auto _ : aState)
            if (!content.compose())
            {
                // The loop is left with break, not return, so that a rendering thread started
                // above is still stopped.
                aState.SkipWithError("the composition failed");
                break;
            }
        if (aWorkers)
            StopRenderingThread();
        aState.SetItemsProcessed(aState.iterations());
    }

    void Composite_OnWorkers(benchmark::State& aState)
    {
        Compose(aState, true);
    }

    void Composite_OneThread(benchmark::State& aState)
    {
        Compose(aState, false);
    }

    // What any merge must at least do: every part's vertices and indices
    // copied once into one buffer.
    void Composite_CopyPartBytes(benchmark::State& aState)
    {
        // Called for its side effect: the constructor sets the content root under which the mesh
        // names below are looked up.
        TheContent();
        std::vector<const FStaticLODModel*> models;
        std::size_t bytes = 0;
        for (const char* part : Parts)
        {
            USkeletalMesh* mesh = appLoadSkeletalMesh(L"Characters.HumanMale." + std::wstring(part, part + std::strlen(part)));
            // Only the first detail level is counted and copied, and the mesh must have one. The
            // pointer kept is into the mesh itself, so the meshes have to stay loaded until the
            // timed loop ends; nothing in this function collects garbage.
            const FStaticLODModel& model = mesh->LODModels.front();
            models.push_back(&model);
            // This sum sizes the buffer, and the copy loop below writes without a bounds check.
            // Both must count the same arrays: a new one copied there has to be added here too.
            for (const FSkelMeshChunk& chunk : model.Chunks)
                bytes += chunk.RigidVertices.size() * sizeof(FRigidSkinVertex) +
                         chunk.SoftVertices.size() * sizeof(FSoftSkinVertex);
            bytes += model.IndexBuffer.Num() * model.IndexBuffer.GetDataTypeSize();
        }
        std::vector<std::uint8_t> merged(bytes);
        for (auto _ : aState)
        {
            std::uint8_t* out = merged.data();
            for (const FStaticLODModel* model : models)
            {
                for (const FSkelMeshChunk& chunk : model->Chunks)
                {
                    const std::size_t rigid = chunk.RigidVertices.size() * sizeof(FRigidSkinVertex);
                    std::memcpy(out, chunk.RigidVertices.data(), rigid);
                    out += rigid;
                    const std::size_t soft = chunk.SoftVertices.size() * sizeof(FSoftSkinVertex);
                    std::memcpy(out, chunk.SoftVertices.data(), soft);
                    out += soft;
                }
                const std::size_t indices = model->IndexBuffer.Num() * model->IndexBuffer.GetDataTypeSize();
                // The indices are stored as 16-bit or 32-bit values, and the element size tells
                // which array to read: 300 indices of 2 bytes make 600 bytes from Indices16. The
                // casts give both branches one type. The values are copied as they are, without an
                // offset for the vertices of earlier parts.
                std::memcpy(out, model->IndexBuffer.GetDataTypeSize() == 2
                                     ? static_cast<const void*>(model->IndexBuffer.Indices16().data())
                                     : static_cast<const void*>(model->IndexBuffer.Indices32().data()),
                            indices);
                out += indices;
            }
            // The buffer is never read, so the compiler could drop the copies. Exposing its
            // address and clobbering memory forces the writes of each iteration to happen.
            benchmark::DoNotOptimize(merged.data());
            benchmark::ClobberMemory();
        }
        aState.SetItemsProcessed(aState.iterations());
        aState.counters["bytes"] = static_cast<double>(bytes);
    }
}

// Real time is needed because the processor time of the main thread leaves out what the workers
// do. It also appends "/real_time" to the benchmark names, which the comparisons in main must
// spell the same way.
BENCHMARK(Composite_OnWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Composite_OneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Composite_CopyPartBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("five-part character: workers / one thread", "Composite_OnWorkers/real_time",
                        "Composite_OneThread/real_time",
                        "workers", "one thread");
        aReport.compare("five-part character: workers / copying the bytes", "Composite_OnWorkers/real_time",
                        "Composite_CopyPartBytes/real_time", "workers", "copy");
    });
}
