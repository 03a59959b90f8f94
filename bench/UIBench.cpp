// The interface's drawing against the GUI library's own OpenGL3 renderer,
// and a cached-font glyph miss against FreeType rendering the glyph alone.
//
// Frame: one GUI frame of a 2,000-quad layout (2,000 image windows of one
// skin texture, geometry already built), drawn into the same SDL2 window's
// OpenGL context by each renderer in turn, ended with glFinish so that the
// driver's work counts. Ours batches consecutive quads on one texture into
// one draw call; the library's renderer issues one per geometry batch.
// Rendering runs on the benchmark thread (no rendering thread), so both
// sides use the one context. Needs an X server: run under xvfb-run.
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
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>

namespace
{
    constexpr int Quads = 2000;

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

    // The layout: 2,000 images of one texture, built once.
    void BuildLayout(CEGUI::Renderer& aRenderer, CEGUI::ResourceProvider& aProvider)
    {
        CEGUI::System::create(aRenderer, &aProvider, nullptr, nullptr, nullptr, "", "/dev/null");
        CEGUI::ImageManager::setImagesetDefaultResourceGroup("imageset");
        CEGUI::Font::setDefaultResourceGroup("font");
        CEGUI::Scheme::setDefaultResourceGroup("scheme");
        CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeel");
        CEGUI::WindowManager::setDefaultResourceGroup("layout");
        CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(800, 600));
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
        root->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        for (int i = 0; i < Quads; ++i)
        {
            CEGUI::Window* image = windows.createWindow("TaharezLook/StaticImage");
            image->setProperty("FrameEnabled", "false");
            image->setProperty("BackgroundEnabled", "false");
            image->setProperty("Image", "TaharezLook/ClientBrush");
            const float x = static_cast<float>((i % 50) * 16), y = static_cast<float>((i / 50) * 15);
            image->setArea(CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + 14),
                                        CEGUI::UDim(0, y + 13)));
            root->addChild(image);
        }
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
    }

    void Frame2000QuadsOurs(benchmark::State& aState)
    {
        FViewport* viewport = Window();
        CEGUI::ARVResourceProvider provider(Folders());
        appRegisterPackageFolder(L"ARV_UI", std::string(ARV_CEGUI_DATA_DIR) + "/imagesets");
        auto renderer = std::make_unique<CEGUI::UE3Renderer>();
        renderer->setDisplaySize(viewport);
        BuildLayout(*renderer, provider);
        FOpenGLCanvasBackEnd* backEnd = viewport->GetOpenGLBackEnd();
        const std::uint64_t callsBefore = backEnd != nullptr ? backEnd->GetDrawCalls() : 0;
        for (auto _ : aState)
        {
            FCanvas canvas(viewport->GetRenderTarget());
            renderer->setCanvas(&canvas);
            CEGUI::System::getSingleton().renderAllGUIContexts();
            renderer->setCanvas(nullptr);
            canvas.Flush();
            FlushRenderingCommands();
            glFinish();
        }
        if (backEnd != nullptr && aState.iterations() > 0)
            aState.counters["draw_calls"] =
                static_cast<double>(backEnd->GetDrawCalls() - callsBefore) / static_cast<double>(aState.iterations());
        CEGUI::System::destroy();
        renderer.reset();
        FlushRenderingCommands();
    }

    void Frame2000QuadsOpenGL3(benchmark::State& aState)
    {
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
        BuildLayout(renderer, provider);
        for (auto _ : aState)
        {
            CEGUI::System::getSingleton().renderAllGUIContexts();
            glFinish();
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

BENCHMARK(Frame2000QuadsOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame2000QuadsOpenGL3)->Unit(benchmark::kMicrosecond);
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
        aReport.compare("2,000-quad frame (ours / OpenGL3 renderer)", "Frame2000QuadsOurs", "Frame2000QuadsOpenGL3");
        aReport.compare("glyph miss (cached font / FreeType alone)", "GlyphMissCachedFont", "GlyphFreeType");
    });
    FViewport::Close();
    return result;
}
