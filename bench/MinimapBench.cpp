// A frame of the map manager and the minimap with 500 entity blips.
//
// Ours: the map manager's per-frame pass (the player moved, every blip's
// entity moved: positions copied, maps marked, three update events queued
// and broadcast) and the minimap's (same block: no tiles, the material's
// four parameters), then the minimap position of every blip as the blip
// iterator computes it. The baseline: a plain loop over the same 500
// positions in a vector doing the copy and the same projection.
#include "bench/BenchSummary.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnTexture.h"
#include "world/MapManager.h"

#include <map>
#include <optional>
#include <vector>

namespace
{
    constexpr int Blips = 500;

    // Places the blips in 20 rows of 25, 150 units apart, shifted along X by 0 to 63 units: index
    // 26 in frame 65 is at (151, 150). The player shifts by the same step, so distances to the
    // player, and with them the number of blips in range, stay the same from frame to frame.
    FVector Around(int aIndex, int aFrame)
    {
        const float step = static_cast<float>(aFrame % 64);
        return FVector{static_cast<float>(aIndex % 25) * 150.0f + step, static_cast<float>(aIndex / 25) * 150.0f, 0.0f};
    }

    // Answers the map manager from plain fields and constants, so the host itself adds little to
    // the measured time. The benchmark writes the player and blip positions before each frame.
    class BenchMapHost final : public MapManagerHost
    {
    public:
        std::optional<std::int32_t> localPlayerEntityId() override { return 1; }
        std::optional<FVector> localPlayerLocation() override { return mPlayer; }
        std::optional<std::uint64_t> interactionFlags(std::int32_t) override { return 0x80; }
        std::optional<FVector> entityLocation(std::int32_t aEntityId) override
        {
            // Blip entities have ids 100 to 599, stored from index 0. An id outside that range has
            // no element here; the player's id, 1, is one of these.
            return mLocations[static_cast<std::size_t>(aEntityId - 100)];
        }
        std::int32_t currentWorldId() override { return 0; }
        // A fixed frame time keeps the simulated step independent of how fast the benchmark runs.
        float deltaSeconds() override { return 1.0f / 60.0f; }

        FVector mPlayer;
        // The size is passed through a copy-style initialiser because a member initialiser cannot
        // use plain parentheses.
        std::vector<FVector> mLocations = std::vector<FVector>(Blips);
    };

    // Reads the player's place from the map host, so both sides see the same move. It holds a
    // reference, so the map host must outlive it. With no levels and no info there are no tiles to
    // handle.
    class BenchMinimapHost final : public MinimapHost
    {
    public:
        explicit BenchMinimapHost(BenchMapHost& aMaps) : mMaps(aMaps) {}
        std::optional<FVector> localPlayerLocation() override { return mMaps.mPlayer; }
        std::optional<float> traceUp(const FVector&, float) override { return std::nullopt; }
        bool hasWorld() override { return true; }
        std::vector<ULevelStreaming*> streamingLevels() override { return {}; }
        UMinimapInfo* minimapInfoOf(ULevelStreaming&) override { return nullptr; }
        float worldFrameSeconds() override { return 1.0f / 60.0f; }
        UTexture2D* missingTexture() override { return nullptr; }

    private:
        BenchMapHost& mMaps;
    };

    // The hosts are declared before the manager that refers to them and so are destroyed after it.
    // Registering the blips, making the material and the first map update stay outside the timing.
    void Frame_MapManager(benchmark::State& aState)
    {
        BenchMapHost host;
        BenchMinimapHost minimapHost(host);
        MapManager maps(host, minimapHost);
        // The ids must start at 100, the offset that entityLocation takes off again.
        for (int i = 0; i < Blips; ++i)
            maps.updateInteraction(100 + i);
        auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
        maps.minimap().registerMaterial(material);
        // A render target, drawn once for the block the player stays in.
        maps.minimap().rebuildLevels();
        maps.minimap().updateMap();
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        int frame = 0;
        for (auto _ : aState)
        {
            ++frame;
            host.mPlayer = FVector{1000.0f + static_cast<float>(frame % 64), 1000.0f, 0.0f};
            for (int i = 0; i < Blips; ++i)
                host.mLocations[static_cast<std::size_t>(i)] = Around(i, frame);
            // Positions must be written before this call, since the manager reads them through its
            // host.
            maps.update();
            maps.minimap().updateMap();
            // The walk starts from zero in each frame and runs until no blip is returned, so a
            // frame covers the whole set again.
            std::int32_t group = 0;
            std::size_t position = 0;
            float u = 0.0f, v = 0.0f;
            int shown = 0;
            while (maps.nextShownBlip(MAPSYSTEM_Minimap, 0, group, position, u, v) != nullptr)
                ++shown;
            benchmark::DoNotOptimize(shown);
            // Delivery belongs to the frame's cost, and it keeps events from piling up across
            // iterations.
            hub.BroadCastEvents();
        }
        aState.SetItemsProcessed(aState.iterations() * Blips);
    }

    // Filling the sources is timed here as well, because the measured frame also writes its 500
    // positions inside the loop.
    void Frame_PlainLoop(benchmark::State& aState)
    {
        std::vector<FVector> sources(Blips);
        std::vector<FVector> blips(Blips);
        FVector player;
        int frame = 0;
        for (auto _ : aState)
        {
            ++frame;
            player = FVector{1000.0f + static_cast<float>(frame % 64), 1000.0f, 0.0f};
            for (int i = 0; i < Blips; ++i)
                sources[static_cast<std::size_t>(i)] = Around(i, frame);
            // span is half a cell, the distance from the centre of the shown map to its edge;
            // blips count as visible within 85 percent of it.
            const float span = 0.5f * Minimap::CellSize;
            const float visible = 0.85f * span;
            int shown = 0;
            for (int i = 0; i < Blips; ++i)
            {
                FVector& blip = blips[static_cast<std::size_t>(i)];
                blip = sources[static_cast<std::size_t>(i)];
                const float dx = blip.X - player.X;
                const float dy = blip.Y - player.Y;
                // Comparing squares gives the same circle test without a square root; a blip
                // exactly on the rim is shown.
                if (dx * dx + dy * dy <= visible * visible)
                {
                    // World Y runs across the map and world X runs up it. A blip on the player
                    // lands at (0.5, 0.5); one at dx = 0.85 * span and dy = 0 lands at (0.5,
                    // 0.075).
                    benchmark::DoNotOptimize((dy + span) / (2.0f * span));
                    benchmark::DoNotOptimize((span - dx) / (2.0f * span));
                    ++shown;
                }
            }
            benchmark::DoNotOptimize(shown);
        }
        // Counts the 500 blips handled, not just those shown, as the other benchmark does.
        aState.SetItemsProcessed(aState.iterations() * Blips);
    }
}

BENCHMARK(Frame_MapManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame_PlainLoop)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // These names must stay equal to the registered function names.
        aReport.compare("500 blips: map manager and minimap frame / plain loop", "Frame_MapManager", "Frame_PlainLoop",
                        "ours", "loop");
    });
}
