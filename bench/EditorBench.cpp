// An editor viewport's frame against the game window's, both of Maps/Sample
// with the same view, each drawn by the engine's viewport on the rendering
// thread and flushed (the frame finished on the rendering thread):
//   EditorViewportFrame: the viewport in an OpenGL canvas of the editor's
//     toolkit (the canvas's window given to the engine's viewport), drawn
//     through the editor engine's world draw with a selection box;
//   GameWindowFrame: the viewport in its own SDL window, drawn through the
//     same world draw as the game's;
//   EditorViewportStillFrame: the editor's viewport with nothing changing,
//     each frame built and found the same as the one shown (none presented).
// Both need an X server: xvfb-run -a build-bench/bench/bench_editor.
#include "bench/BenchWindow.h"
#include "bench/EditorViewBench.h"
#include "editor/WxHeaders.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnStaticMeshActor.h"

#include <cstdio>

namespace
{
    using ArvBench::ViewHeight;
    using ArvBench::ViewWidth;

    // The sample map in the editor engine, the camera on the camp, a hut selected.
    struct FEditorScene : ArvBench::FEditorBenchEngine
    {
        FEditorScene()
        {
            std::string error;
            if (!Editor.LoadMap(L"Maps/Sample", error))
                std::fprintf(stderr, "%s\n", error.c_str());
            Editor.Camera.Location = FVector(-600.0f, 0.0f, 500.0f);
            Editor.Camera.Rotation = FRotator{-3000, 0, 0};
            if (UObject* hut = UObject::StaticFindObject(AStaticMeshActor::StaticClass(), GWorld->GetPersistentLevel(),
                                                         FName(L"Hut_1")))
                Editor.GetSelectedActors().Select(hut);
            // The selection's box, as the editor engine's tick makes it.
            for (AActor* actor : Editor.GetSelectedActors().GetSelectedOf<AActor>())
                appAddBoxLines(Editor.OverlayLines, appEditorActorBounds(*actor), FLinearColor{1.0f, 0.85f, 0.1f, 1.0f});
        }
    };

    // The toolkit and its canvas, made once: the toolkit starts once a process.
    wxGLCanvas* Canvas()
    {
        static wxGLCanvas* canvas = [] {
            static int count = 1;
            static char name[] = "bench_editor";
            static char* arguments[] = {name, nullptr};
            wxApp::SetInstance(new wxApp);
            if (!wxEntryStart(count, arguments))
                return static_cast<wxGLCanvas*>(nullptr);
            auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(ViewWidth, ViewHeight));
            wxGLAttributes attributes;
            attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
            auto* made = new wxGLCanvas(frame, attributes, wxID_ANY);
            frame->Show();
            // The canvas's window exists once the toolkit has shown it.
            for (int round = 0; round < 100 && (made->GetXWindow() == 0 || !made->IsShownOnScreen()); ++round)
                wxTheApp->Yield(true);
            return made;
        }();
        return canvas;
    }

    void EditorViewportFrames(benchmark::State& aState, bool aPresentEach)
    {
        if (!ArvBench::hasDisplay(aState))
            return;
        wxGLCanvas* canvas = Canvas();
        if (canvas == nullptr)
        {
            aState.SkipWithError("the toolkit did not start");
            return;
        }
        FViewportSettings settings;
        settings.Windowed = false;
        FViewport* viewport = FViewport::Open(settings);
        const wxSize size = canvas->GetClientSize();
        if (viewport->AttachNativeWindow(reinterpret_cast<void*>(canvas->GetXWindow()), size.x, size.y))
        {
            FEditorScene scene;
            ArvBench::drawFrames(aState, *viewport, aPresentEach);
            viewport->DetachNativeWindow();
        }
        else
            aState.SkipWithError("the engine could not take the canvas's window");
        FViewport::Close();
    }

    void EditorViewportFrame(benchmark::State& aState)
    {
        EditorViewportFrames(aState, true);
    }

    void EditorViewportStillFrame(benchmark::State& aState)
    {
        EditorViewportFrames(aState, false);
    }

    void GameWindowFrame(benchmark::State& aState)
    {
        FViewport* viewport = ArvBench::openWindow(aState, ViewWidth, ViewHeight);
        if (viewport == nullptr)
            return;
        {
            FEditorScene scene;
            // The game's draw: the same world and view, no selection.
            scene.Editor.OverlayLines.clear();
            ArvBench::drawFrames(aState, *viewport);
        }
        FViewport::Close();
    }
}

BENCHMARK(EditorViewportFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EditorViewportStillFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runDrawnWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("sample map frame: editor viewport / game window", "EditorViewportFrame/real_time", "GameWindowFrame/real_time",
                        "editor", "game");
        aReport.compare("sample map frame in the editor: still / presented", "EditorViewportStillFrame/real_time",
                        "EditorViewportFrame/real_time", "still", "presented");
    });
}
