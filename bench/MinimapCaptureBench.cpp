// One capture of a 256 x 256 minimap layer of the chunked sample world
// against the world renderer drawing the same view into a texture target
// alone, both flushed on the rendering thread:
//   LayerCapture: the render viewport's capture frame (its two frames of
//     wait already drawn, outside the timing): the draw, the read back and
//     the picture made the layer's texture;
//   TargetDrawOnly: the same draw list drawn into a UTextureRenderTarget2D.
// Both need an X server: xvfb-run -a build-bench/bench/bench_minimap_capture.
#include "bench/EditorViewBench.h"
#include "editor/minimap/MinimapCapture.h"
#include "editor/minimap/MinimapRenderViewport.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/MinimapInfo.h"

#include <cstdlib>
#include <memory>

namespace
{
    constexpr std::int32_t Side = 256;

    // The chunked sample world in a window's context, and the layer of its
    // chunk (0, 0) from above its hills down to below its valleys.
    struct FScene
    {
        FViewport* Viewport = nullptr;
        UWorld* World = nullptr;
        UMinimapLayer* Layer = nullptr;
        FVector Origin{5000.0f, 5000.0f, 5000.0f};

        explicit FScene(benchmark::State& aState)
        {
            const char* display = std::getenv("DISPLAY");
            if (display == nullptr || *display == '\0')
            {
                aState.SkipWithError("no display: run under xvfb-run");
                return;
            }
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            FViewportSettings settings;
            settings.SizeX = Side;
            settings.SizeY = Side;
            settings.Windowed = true;
            Viewport = FViewport::Open(settings);
            if (!Viewport->HasWindow())
            {
                aState.SkipWithError("no window");
                return;
            }
            UMinimapInfo::StaticClass();
            UMinimapLayer::StaticClass();
            World = ConstructObject<UWorld>();
            World->AddToRoot();
            GWorld = World;
            std::string error;
            if (!LoadMapIntoWorld(*World, L"Maps/ChunkedSample/ChunkedSample", error))
                aState.SkipWithError(error.c_str());
            Layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass());
            Layer->AddToRoot();
            Layer->CameraHeight = 20000.0f;
            Layer->Height = -20000.0f;
        }
        ~FScene()
        {
            GWorld = nullptr;
            appResetAssets();
            if (Viewport != nullptr)
                FViewport::Close();
            UObject::StaticExit();
        }
    };

    class FLayerSink final : public MinimapRenderSink
    {
    public:
        explicit FLayerSink(UMinimapLayer& aLayer) : mLayer(aLayer) {}
        void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override
        {
            CaptureIntoLayer(mLayer, aSizeX, aSizeY, std::move(aPixels));
        }

    private:
        UMinimapLayer& mLayer;
    };

    void LayerCapture(benchmark::State& aState)
    {
        FScene scene(aState);
        if (scene.Layer == nullptr)
            return;
        MinimapRenderViewport render;
        render.Camera = FMinimapCamera::ForLayer(scene.Origin, *scene.Layer);
        FLayerSink sink(*scene.Layer);
        for (auto _ : aState)
        {
            aState.PauseTiming();
            render.requestCapture(sink);
            for (int frame = 0; frame < MinimapRenderViewport::CaptureDelayFrames; ++frame)
                render.draw();
            FlushRenderingCommands();
            aState.ResumeTiming();
            render.draw();
            FlushRenderingCommands();
        }
    }

    void TargetDrawOnly(benchmark::State& aState)
    {
        FScene scene(aState);
        if (scene.Layer == nullptr)
            return;
        auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
        target->AddToRoot();
        target->Init(Side, Side);
        FTextureResource* resource = target->GameThread_GetRenderTargetResource();
        const FMinimapCamera camera = FMinimapCamera::ForLayer(scene.Origin, *scene.Layer);
        for (auto _ : aState)
        {
            auto list = std::make_shared<FWorldDrawList>();
            BuildMinimapDrawList(*scene.World, camera, Side, *list);
            EnqueueRenderCommand("DrawMinimapBench", [list, resource] { RenderWorldDrawList(*list, resource->Target); });
            FlushRenderingCommands();
        }
        target->RemoveFromRoot();
    }
}

BENCHMARK(LayerCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TargetDrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runDrawnWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("256 x 256 minimap layer: capture / target draw alone", "LayerCapture/real_time",
                        "TargetDrawOnly/real_time", "capture", "draw");
    });
}
