// The interface's drawing against the GUI library's own OpenGL3 renderer,
// and a cached-font glyph miss against FreeType rendering the glyph alone.
//
// Frame: one GUI frame of a layout of 2,000 (and 200) windows, geometry
// already built, drawn into the same SDL2 window's OpenGL context by each
// renderer in turn and ended with glFinish, so that the driver's work
// counts. The windows alternate among three skin textures and a font page
// (an image of each of three imagesets, then a label), as a real skin's
// windows do, so no two neighbours share a texture. Ours runs with the
// rendering thread off (everything on the benchmark thread) and on (the
// frame's commands drawn on the rendering thread while the next frame is
// built; one frame in flight). The library's renderer always draws on the
// benchmark thread. A one-window frame of each gives the driver's floor. Each run reports its page faults per frame (minor
// faults: the allocator giving memory back and faulting it in again shows
// here), the whole process's CPU time per frame (the driver's rasteriser
// threads included), and our draw calls, the vertex ranges they draw (each
// a draw of its own to the driver) and vertex uploads per frame. Needs an X
// server: run under xvfb-run.
//
// Glyph: a character not yet cached (render, place, copy into the page,
// send the page update) against FT_Load_Char with rendering at the same
// pixel size.
#include "BenchSummary.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnOpenGL.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/render/UE3Renderer.h"
#include "ui/resources/ARVResourceProvider.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/OpenGL/GL3Renderer.h>

#include <GL/gl.h>
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
    FViewport* Window()
    {
        static FViewport* viewport = [] {
            FViewportSettings settings;
            settings.SizeX = 800;
            settings.SizeY = 600;
            settings.Windowed = true;
            return FViewport::Open(settings);
        }();
        return viewport;
    }

    std::vector<std::wstring> Folders()
    {
        return ARVGUISystem::ResourceFolders(std::string(ARV_CONTENT_DIR) + "/ui");
    }

    long MinorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    // The whole process's CPU time, the driver's rasteriser threads and the
    // rendering thread included, microseconds.
    double ProcessCpuMicros()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }

    // The layout: aWindows windows on a 50-column grid, each in turn an
    // image of one of three skins' imagesets or a label, built once.
    void BuildLayout(CEGUI::Renderer& aRenderer, CEGUI::ResourceProvider& aProvider, int aWindows)
    {
        CEGUI::System::create(aRenderer, &aProvider, nullptr, nullptr, nullptr, "", "/dev/null");
        CEGUI::ImageManager::setImagesetDefaultResourceGroup("imageset");
        CEGUI::Font::setDefaultResourceGroup("font");
        CEGUI::Scheme::setDefaultResourceGroup("scheme");
        CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeel");
        CEGUI::WindowManager::setDefaultResourceGroup("layout");
        CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
        CEGUI::ImageManager::getSingleton().loadImageset("WindowsLook.imageset");
        CEGUI::ImageManager::getSingleton().loadImageset("Vanilla.imageset");
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(800, 600));
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
        root->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        const char* const images[3] = {"TaharezLook/ClientBrush", "WindowsLook/Background", "Vanilla-Images/GenericBrush"};
        for (int i = 0; i < aWindows; ++i)
        {
            CEGUI::Window* window = nullptr;
            if (i % 4 == 3)
            {
                window = windows.createWindow("TaharezLook/Label");
                window->setText("Ok");
            }
            else
            {
                window = windows.createWindow("TaharezLook/StaticImage");
                window->setProperty("FrameEnabled", "false");
                window->setProperty("BackgroundEnabled", "false");
                window->setProperty("Image", images[i % 4]);
            }
            const float x = static_cast<float>((i % 50) * 16), y = static_cast<float>((i / 50 % 40) * 15);
            window->setArea(CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + 14),
                                         CEGUI::UDim(0, y + 13)));
            root->addChild(window);
        }
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
        // The first frame builds every window's geometry: not timed.
        CEGUI::System::getSingleton().renderAllGUIContexts();
    }

    // Moves the window's context to the rendering thread for the scope.
    class ThreadedRendering
    {
    public:
        ThreadedRendering() : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext())
        {
            SDL_GL_MakeCurrent(mWindow, nullptr);
            StartRenderingThread();
            SDL_Window* window = mWindow;
            SDL_GLContext context = mContext;
            EnqueueRenderCommand([window, context] { SDL_GL_MakeCurrent(window, context); });
        }
        ~ThreadedRendering()
        {
            SDL_Window* window = mWindow;
            EnqueueRenderCommand([window] { SDL_GL_MakeCurrent(window, nullptr); });
            StopRenderingThread();
            SDL_GL_MakeCurrent(mWindow, mContext);
        }

    private:
        SDL_Window* mWindow;
        SDL_GLContext mContext;
    };

    // Frames for exactly counting instructions: ARV_BENCH_UI_FRAMES=N runs
    // each frame benchmark for exactly N frames after three untimed ones
    // (the driver compiles its programs in the first), so two callgrind
    // runs with different N, collecting in the timed frames alone
    // (--collect-atstart=no --toggle-collect='*OurFrame<0>*', or
    // '*LibraryFrame<0>*'), give a frame's instructions as their
    // difference, whatever the machine's load.
    int FixedFrames()
    {
        const char* frames = std::getenv("ARV_BENCH_UI_FRAMES");
        return frames != nullptr ? std::max(0, std::atoi(frames)) : 0;
    }
    constexpr int WarmUpFrames = 3;

    // One frame through our renderer (Timed 0; 1 for the untimed frames
    // before a counted run).
    template <int Timed>
    [[gnu::noipa]] void OurFrame(FViewport& aViewport, CEGUI::UE3Renderer& aRenderer)
    {
        FCanvas canvas(aViewport.GetRenderTarget());
        aRenderer.setCanvas(&canvas);
        CEGUI::System::getSingleton().renderAllGUIContexts();
        aRenderer.setCanvas(nullptr);
        canvas.Flush();
        EnqueueRenderCommand([] { glFinish(); });
    }

    // Args: windows, rendering thread (0 off, 1 on).
    void FrameOurs(benchmark::State& aState)
    {
        const int count = static_cast<int>(aState.range(0));
        const bool threaded = aState.range(1) != 0;
        FViewport* viewport = Window();
        CEGUI::ARVResourceProvider provider(Folders());
        appRegisterPackageFolder(L"ARV_UI", std::string(ARV_CEGUI_DATA_DIR) + "/imagesets");
        auto renderer = std::make_unique<CEGUI::UE3Renderer>();
        renderer->setDisplaySize(viewport);
        BuildLayout(*renderer, provider, count);
        FlushRenderingCommands();
        glFinish();
        FOpenGLCanvasBackEnd* backEnd = viewport->GetOpenGLBackEnd();
        std::unique_ptr<ThreadedRendering> thread;
        if (threaded)
            thread = std::make_unique<ThreadedRendering>();
        if (FixedFrames() > 0)
        {
            for (int frame = 0; frame < WarmUpFrames; ++frame)
                OurFrame<1>(*viewport, *renderer);
            FlushRenderingCommands();
        }
        const std::uint64_t callsBefore = backEnd != nullptr ? backEnd->GetDrawCalls() : 0;
        const std::uint64_t rangesBefore = backEnd != nullptr ? backEnd->GetDrawRanges() : 0;
        const std::uint64_t uploadsBefore = backEnd != nullptr ? backEnd->GetVertexUploads() : 0;
        const long faultsBefore = MinorFaults();
        const double cpuBefore = ProcessCpuMicros();
        FRenderCommandFence previous;
        for (auto _ : aState)
        {
            OurFrame<0>(*viewport, *renderer);
            if (threaded)
            {
                // One frame in flight: this frame's drawing overlaps the next one's building.
                previous.Wait();
                previous.BeginFence();
            }
        }
        FlushRenderingCommands();
        const long faults = MinorFaults() - faultsBefore;
        const double cpu = ProcessCpuMicros() - cpuBefore;
        thread.reset();
        if (aState.iterations() > 0)
        {
            const auto frames = static_cast<double>(aState.iterations());
            aState.counters["faults"] = static_cast<double>(faults) / frames;
            aState.counters["process_cpu_us"] = cpu / frames;
            if (backEnd != nullptr)
            {
                aState.counters["draw_calls"] = static_cast<double>(backEnd->GetDrawCalls() - callsBefore) / frames;
                aState.counters["draw_ranges"] = static_cast<double>(backEnd->GetDrawRanges() - rangesBefore) / frames;
                aState.counters["uploads"] = static_cast<double>(backEnd->GetVertexUploads() - uploadsBefore) / frames;
            }
        }
        CEGUI::System::destroy();
        renderer.reset();
        FlushRenderingCommands();
    }

    template <int Timed>
    [[gnu::noipa]] void LibraryFrame()
    {
        CEGUI::System::getSingleton().renderAllGUIContexts();
        glFinish();
    }

    void FrameOpenGL3(benchmark::State& aState)
    {
        const int count = static_cast<int>(aState.range(0));
        Window();
        // The library's own provider: its renderer loads the skin's PNG
        // files through it, which the interface's provider does not file.
        CEGUI::DefaultResourceProvider provider;
        const std::string skin = ARV_CEGUI_DATA_DIR;
        for (const char* group : {"imageset", "font", "scheme", "looknfeel", "layout"})
        {
            const char* folder = std::string(group) == "font"       ? "/fonts/"
                                 : std::string(group) == "imageset" ? "/imagesets/"
                                 : std::string(group) == "scheme"   ? "/schemes/"
                                 : std::string(group) == "layout"   ? "/layouts/"
                                                                    : "/looknfeel/";
            provider.setResourceGroupDirectory(group, (skin + folder).c_str());
        }
        CEGUI::OpenGL3Renderer& renderer = CEGUI::OpenGL3Renderer::create(CEGUI::Sizef(800, 600));
        BuildLayout(renderer, provider, count);
        if (FixedFrames() > 0)
            for (int frame = 0; frame < WarmUpFrames; ++frame)
                LibraryFrame<1>();
        glFinish();
        const long faultsBefore = MinorFaults();
        const double cpuBefore = ProcessCpuMicros();
        for (auto _ : aState)
            LibraryFrame<0>();
        if (aState.iterations() > 0)
        {
            const auto frames = static_cast<double>(aState.iterations());
            aState.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore) / frames;
            aState.counters["process_cpu_us"] = (ProcessCpuMicros() - cpuBefore) / frames;
        }
        CEGUI::System::destroy();
        CEGUI::OpenGL3Renderer::destroy(renderer);
    }

    // Code points that DejaVu Sans draws, cycled; the cache is emptied
    // (outside the timing) before a code point comes round again.
    constexpr wchar_t FirstCodepoint = 0x21;
    constexpr wchar_t LastCodepoint = 0x24F;

    void GlyphMissCachedFont(benchmark::State& aState)
    {
        // One font for every run of this benchmark, emptied at each.
        static UARVCacheFont* const font = [] {
            auto* factory =
                ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
            factory->FontName = L"DejaVuSans";
            factory->Height = 15.0f;
            factory->TexturePages = 16;
            factory->USize = factory->VSize = 512;
            return static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
                UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(L"BenchFont"), RF_RootSet));
        }();
        if (font == nullptr)
        {
            aState.SkipWithError("no cached font");
            return;
        }
        font->flushCache();
        wchar_t next = FirstCodepoint;
        double frame = 1.0;
        for (auto _ : aState)
        {
            if (next > LastCodepoint)
            {
                aState.PauseTiming();
                font->flushCache();
                FlushRenderingCommands();
                next = FirstCodepoint;
                aState.ResumeTiming();
            }
            GCurrentTime = frame;
            frame += 1.0;
            benchmark::DoNotOptimize(font->RemapChar(next++));
        }
        aState.SetItemsProcessed(aState.iterations());
    }

    void GlyphFreeType(benchmark::State& aState)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0)
        {
            aState.SkipWithError("no DejaVu Sans");
            return;
        }
        // The cached font renders anti-aliased glyphs at twice their height.
        FT_Set_Pixel_Sizes(face, 0, 30);
        wchar_t next = FirstCodepoint;
        for (auto _ : aState)
        {
            if (next > LastCodepoint)
                next = FirstCodepoint;
            benchmark::DoNotOptimize(FT_Load_Char(face, static_cast<FT_ULong>(next++), FT_LOAD_RENDER));
        }
        aState.SetItemsProcessed(aState.iterations());
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
}

void FixedFrames(benchmark::internal::Benchmark* aBenchmark)
{
    if (FixedFrames() > 0)
        aBenchmark->Iterations(FixedFrames());
}
BENCHMARK(FrameOurs)->ArgNames({"windows", "thread"})->Args({2000, 0})->Args({2000, 1})->Args({200, 0})->Args({200, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond)->Apply(FixedFrames);
BENCHMARK(FrameOpenGL3)->ArgNames({"windows"})->Arg(2000)->Arg(200)->Arg(1)->Unit(benchmark::kMicrosecond)->Apply(FixedFrames);
BENCHMARK(GlyphMissCachedFont);
BENCHMARK(GlyphFreeType);

int main(int aArgc, char** aArgv)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        std::fprintf(stderr, "bench_ui draws into a window: run it under xvfb-run\n");
        return 1;
    }
    const int result = ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const char* windows : {"2000", "200"})
            for (const char* thread : {"0", "1"})
                aReport.compare(std::string(windows) + "-window frame, rendering thread " +
                                    (thread[0] == '1' ? "on" : "off") + " (ours / OpenGL3)",
                                std::string("FrameOurs/windows:") + windows + "/thread:" + thread,
                                std::string("FrameOpenGL3/windows:") + windows);
        aReport.compare("1-window frame, the floor (ours / OpenGL3)", "FrameOurs/windows:1/thread:0",
                        "FrameOpenGL3/windows:1");
        aReport.compare("glyph miss (cached font / FreeType alone)", "GlyphMissCachedFont", "GlyphFreeType");
    });
    FViewport::Close();
    return result;
}
