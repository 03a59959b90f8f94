// The audio device's per-frame refresh of 300 playing components (each
// placed by its owner's transform and handed to its event) against setting
// the positions and velocities of 300 OpenAL sources directly, in the same
// OpenAL context. Sound goes to OpenAL Soft's wave-file writer in a
// temporary folder, so the run needs no sound card.
#include "bench/BenchSummary.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <AL/al.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

// Both benchmarks work on one shared SoundScene, built at first use: it lays out a small content
// folder, points OpenAL Soft and the engine's globals at it, starts the looping components and
// generates as many raw sources. The device's variant moves the owners and lets update() do the
// rest, while the direct variant converts the owners' coordinates itself and calls OpenAL. As the
// owners are shared, their Y keeps growing from one benchmark to the next.
constexpr int ComponentCount = 300;

// Gives GEngine an object to point at. Tick is empty because the benchmark calls the device's
// update() itself.
struct SilentEngine final : UEngine
{
    void Tick(float) override {}
};

struct SoundScene
{
    SoundScene()
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array, not a string
        // literal.
        char pattern[] = "/tmp/arv-bench-sound-XXXXXX";
        mFolder = mkdtemp(pattern);
        const std::filesystem::path sounds = mFolder / "base" / "Sounds";
        std::filesystem::create_directories(sounds);
        std::filesystem::copy_file(std::filesystem::path(ARV_CONTENT_DIR) / "Sounds" / "Footsteps" / "step.wav",
                                   sounds / "step.wav");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // loadProjects() reads it. The looping event keeps the components playing however long the
        // run lasts.
        std::ofstream(sounds / "Bench.sndproj") << "project Bench\nevent Loop sound=step.wav 3d=1 loop=1\n";
        // The source limit must hold the 300 raw sources beside those the device uses; OpenAL
        // Soft's default of 256 would not.
        std::ofstream(mFolder / "alsoft.conf")
            << "[general]\ndrivers = wave\nsources = 1024\n[wave]\nfile = " << (mFolder / "out.wav").string() << "\n";
        // OpenAL Soft reads these variables when it initialises, so they must be set before the
        // audio device is first asked for.
        setenv("ALSOFT_CONF", (mFolder / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        appInitPaths((mFolder / "base").string(), (mFolder / "user").string());
        GConfig = &mConfig;
        GEngineIni = L"BenchEngine.ini";
        mConfig.LoadText(GEngineIni, "[FMODAudio.Projects]\nBench=Bench.sndproj\n");
        GEngine = &mEngine;
        ARVAudioDevice* device = ARVAudioDevice::GetInstance();
        device->loadProjects();
        for (int i = 0; i < ComponentCount; ++i)
        {
            auto* owner = ConstructObject<AActor>();
            owner->AddToRoot();
            owner->Location = {static_cast<float>(i) * 10.0f, 0.0f, 0.0f};
            owner->Velocity = {100.0f, 0.0f, 0.0f};
            // Rotations count 65,536 units to a turn, so a step of 200 turns each owner a little
            // further: owner 299 has a yaw of 59,800, about 328 degrees. The components' 50-unit
            // offsets therefore point different ways.
            owner->Rotation = {0, i * 200, 0};
            UARVAudioComponent* component = device->createComponent(owner, L"Bench/Loop", false, false);
            component->Location = {50.0f, 0.0f, 0.0f};
            component->Play();
            mOwners.push_back(owner);
        }
        mSources.resize(ComponentCount);
        // Needs a current OpenAL context, which is why it follows the device's creation. These
        // sources get no buffer and are not played; only their position and velocity are set.
        alGenSources(ComponentCount, mSources.data());
    }
    // The raw sources go first, while the context they belong to still exists. The engine and
    // config globals point to members and are cleared after the device is gone; the folder holding
    // its output file is removed last.
    ~SoundScene()
    {
        alDeleteSources(ComponentCount, mSources.data());
        ARVAudioDevice::DestroyInstance();
        GEngine = nullptr;
        GConfig = nullptr;
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    std::filesystem::path mFolder;
    FConfigCacheIni mConfig;
    SilentEngine mEngine;
    std::vector<AActor*> mOwners;
    std::vector<ALuint> mSources;
};

SoundScene& Scene()
{
    // A function-local static, since Google Benchmark may call a benchmark function several times
    // and each call would otherwise start another 300 components.
    static SoundScene scene;
    return scene;
}

void DeviceRefresh3D(benchmark::State& aState)
{
    SoundScene& scene = Scene();
    ARVAudioDevice* device = ARVAudioDevice::GetInstance();
    // After SkipWithError the loop below runs no iterations, so no return is needed.
    if (device->components().size() != ComponentCount)
        aState.SkipWithError("the components did not start");
    for (auto _ : aState)
    {
        // Moves each owner so that every refresh has new positions to pass on.
        for (AActor* owner : scene.mOwners)
            owner->Location.Y += 1.0f;
        device->update();
    }
    aState.SetItemsProcessed(aState.iterations() * ComponentCount);
}
BENCHMARK(DeviceRefresh3D);

void OpenALSourcePositions(benchmark::State& aState)
{
    SoundScene& scene = Scene();
    for (auto _ : aState)
    {
        for (int i = 0; i < ComponentCount; ++i)
        {
            AActor* owner = scene.mOwners[static_cast<std::size_t>(i)];
            owner->Location.Y += 1.0f;
            // Engine axes are X forward, Y right, Z up; OpenAL's are x right, y up, and forward
            // along negative z. The factor 0.01 turns centimetres into metres: an owner at (30, 1,
            // 0) gives (0.01, 0, -0.3), and the velocity (100, 0, 0) gives (0, 0, -1).
            const ALfloat position[3] = {owner->Location.Y * 0.01f, owner->Location.Z * 0.01f,
                                         -owner->Location.X * 0.01f};
            const ALfloat velocity[3] = {owner->Velocity.Y * 0.01f, owner->Velocity.Z * 0.01f,
                                         -owner->Velocity.X * 0.01f};
            alSourcefv(scene.mSources[static_cast<std::size_t>(i)], AL_POSITION, position);
            alSourcefv(scene.mSources[static_cast<std::size_t>(i)], AL_VELOCITY, velocity);
        }
    }
    aState.SetItemsProcessed(aState.iterations() * ComponentCount);
}
BENCHMARK(OpenALSourcePositions);

} // namespace

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("300 components' 3D refresh (device / OpenAL direct)", "DeviceRefresh3D",
                        "OpenALSourcePositions");
    });
}
