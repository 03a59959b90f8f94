// Name plates against text on the canvas.
//
// NamePlates: a frame of 200 name plates over pawns in front of the camera:
// each plate's band, scale and cover check and the sprites it hands the
// world's draw list (its name was drawn into its texture once, when it was
// set). CanvasTexts: the same 200 names drawn as glyph tiles onto the canvas
// each frame and flushed (to the recording back end: no GPU work on either
// side). Headless.
#include "bench/BenchSummary.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnFont.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "player/UARVFloatingInfoComponent.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    constexpr int PlateCount = 200;

    std::wstring NameOf(int aIndex) { return L"Training Drone " + std::to_wstring(aIndex); }

    FVector PlaceOf(int aIndex)
    {
        return FVector(300.0f + 150.0f * static_cast<float>(aIndex / 20),
                       -1425.0f + 150.0f * static_cast<float>(aIndex % 20), 88.0f);
    }

    FSceneViewInit View()
    {
        FSceneViewInit view;
        view.ViewLocation = FVector(-200.0f, 0.0f, 300.0f);
        view.ViewRotation = FRotator{-1200, 0, 0};
        view.SizeX = 1280;
        view.SizeY = 720;
        return view;
    }

    bool NoCover(std::int32_t, std::int32_t& aType)
    {
        aType = -1;
        return true;
    }

    bool NoText(const std::wstring&, const std::wstring&, UTextureRenderTarget2D*) { return true; }

    struct FPlates
    {
        UWorld* World = nullptr;
        std::vector<UARVFloatingInfoComponent*> Plates;

        FPlates()
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            World = ConstructObject<UWorld>();
            World->AddToRoot();
            std::string error;
            if (!LoadMapIntoWorld(*World, L"Maps/Sample", error))
                std::fprintf(stderr, "%s\n", error.c_str());
            UARVFloatingInfoComponent::Hooks() = {&NoCover, &NoText};
            for (int index = 0; index < PlateCount; ++index)
            {
                auto* pawn = static_cast<APawn*>(World->SpawnActor(APawn::StaticClass(), NAME_None, PlaceOf(index)));
                auto* plate = ConstructObject<UARVFloatingInfoComponent>(UARVFloatingInfoComponent::StaticClass(), pawn);
                plate->Translation = FVector(0.0f, 0.0f, 130.0f);
                pawn->AttachComponent(plate);
                plate->SetDisplayName(NameOf(index));
                plate->SetHealthMeter(60.0f, 100.0f);
                Plates.push_back(plate);
            }
        }
    };

    // Printable ASCII, 8 x 12 pixel glyphs on one 128 x 128 page.
    UFont* MakeFont()
    {
        auto* font = ConstructObject<UFont>();
        font->AddToRoot();
        font->Textures.push_back(UTexture2D::CreateFromRawColor(
            nullptr, L"BenchGlyphs", 128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 255)));
        for (wchar_t character = 32; character < 128; ++character)
        {
            const int slot = character - 32;
            FFontCharacter glyph;
            glyph.StartU = (slot % 16) * 8;
            glyph.StartV = (slot / 16) * 12;
            glyph.USize = 8;
            glyph.VSize = 12;
            glyph.B = 8;
            glyph.Character = character;
            font->CharRemap[character] = static_cast<std::int32_t>(font->Characters.size());
            font->Characters.push_back(glyph);
        }
        return font;
    }
}

static void NamePlates(benchmark::State& aState)
{
    static FPlates plates;
    const FSceneViewInit init = View();
    const FSceneView view(init);
    std::vector<FWorldSprite> sprites;
    for (auto _ : aState)
    {
        sprites.clear();
        for (UARVFloatingInfoComponent* plate : plates.Plates)
        {
            plate->UpdateFrame(1.0f / 60.0f, &init.ViewLocation);
            plate->GetDynamicSprites(view, sprites);
        }
        benchmark::DoNotOptimize(sprites.data());
    }
    aState.counters["sprites"] = static_cast<double>(sprites.size());
}

static void CanvasTexts(benchmark::State& aState)
{
    static UFont* font = MakeFont();
    FRenderTarget target;
    target.SizeX = 1280;
    target.SizeY = 720;
    FCanvas canvas(&target);
    std::vector<std::wstring> names;
    for (int index = 0; index < PlateCount; ++index)
        names.push_back(NameOf(index));
    for (auto _ : aState)
    {
        for (int index = 0; index < PlateCount; ++index)
            appDrawString(canvas, *font, static_cast<float>(index % 10) * 120.0f,
                          static_cast<float>(index / 10) * 30.0f, names[static_cast<std::size_t>(index)],
                          FLinearColor{1.0f, 1.0f, 1.0f, 1.0f});
        // The recording back end keeps a bounded number of draws.
        canvas.Flush();
    }
}

BENCHMARK(NamePlates)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasTexts)->Unit(benchmark::kMicrosecond);
int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("200 names a frame: plates / canvas texts", "NamePlates", "CanvasTexts", "plates", "canvas");
    });
}
