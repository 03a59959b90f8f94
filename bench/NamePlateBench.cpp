// Name plates against text on the canvas, and drawn against a prepared
// upload.
//
// NamePlates: a frame of 200 name plates over pawns in front of the camera:
// each plate's band, scale and cover check and the sprites it hands the
// world's draw list (its name was drawn into its texture once, when it was
// set). CanvasTexts: the same 200 names drawn as glyph tiles onto the canvas
// each frame and flushed (to the recording back end: no GPU work on either
// side). Headless.
//
// Under an X server (xvfb-run, Mesa's software rasteriser), with a window:
// NamePlatesDrawn: the same frame's sprites sorted and drawn by the world
// renderer (the frame's vertices built and uploaded, the draws), its GL draws
// and buffer uploads counted; PreparedUpload: the same sprites' vertices,
// made once beforehand, uploaded in one buffer and drawn with one call per
// run of one texture by a bare program, the floor of any batching. Both end
// with glFinish.
#include "bench/BenchSummary.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnFont.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "player/UARVFloatingInfoComponent.h"

#include <benchmark/benchmark.h>

// Must come before the GL headers: without it they leave out the prototypes of the newer functions
// used below, such as glCreateShader.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    constexpr int PlateCount = 200;

    // Both the plates and the canvas benchmark take their names from here, so they handle the same
    // 200 strings.
    std::wstring NameOf(int aIndex) { return L"Training Drone " + std::to_wstring(aIndex); }

    // Ten rows of 20 pawns, centred on Y = 0: index 0 is at (300, -1425), index 19 at (300, 1425)
    // and index 199 at (1650, 1425). The camera of View stands at X = -200, in front of the first
    // row.
    FVector PlaceOf(int aIndex)
    {
        return FVector(300.0f + 150.0f * static_cast<float>(aIndex / 20),
                       -1425.0f + 150.0f * static_cast<float>(aIndex % 20), 88.0f);
    }

    // The size equals that of the canvas target and of the window, so the benchmarks work at one
    // resolution.
    FSceneViewInit View()
    {
        FSceneViewInit view;
        view.ViewLocation = FVector(-200.0f, 0.0f, 300.0f);
        view.ViewRotation = FRotator{-1200, 0, 0};
        view.SizeX = 1280;
        view.SizeY = 720;
        return view;
    }

    // Stands in for the cover query: any pair gets type -1 and true without a search, so the
    // plates' own work is measured.
    bool NoCover(std::int32_t, std::int32_t& aType)
    {
        aType = -1;
        return true;
    }

    // Returns true without drawing anything, so plates can be named without a window or a GL
    // context.
    bool NoText(const std::wstring&, const std::wstring&, UTextureRenderTarget2D*) { return true; }

    // Builds the world, the pawns and their plates once for the benchmarks that share them. Plates
    // holds plain pointers and does not own the components; the world is rooted so that it is not
    // collected.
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
            // A map that fails to load is reported on stderr, and the plates are still spawned
            // into the world.
            if (!LoadMapIntoWorld(*World, L"Maps/Sample", error))
                std::fprintf(stderr, "%s\n", error.c_str());
            // Set before the first plate is made, so that the calls that name the plates below
            // already find these hooks.
            UARVFloatingInfoComponent::Hooks() = {&NoCover, &NoText};
            for (int index = 0; index < PlateCount; ++index)
            {
                auto* pawn = static_cast<APawn*>(World->SpawnActor(APawn::StaticClass(), NAME_None, PlaceOf(index)));
                auto* plate = ConstructObject<UARVFloatingInfoComponent>(UARVFloatingInfoComponent::StaticClass(), pawn);
                // Lifts the plate above its pawn: 88 + 130 puts it 218 units up.
                plate->Translation = FVector(0.0f, 0.0f, 130.0f);
                pawn->AttachComponent(plate);
                plate->SetDisplayName(NameOf(index));
                plate->SetHealthMeter(60.0f, 100.0f);
                Plates.push_back(plate);
            }
        }
    };

    // Made on the first call and then kept, because the library may enter a benchmark function
    // several times and three benchmarks use the same plates. Callers fetch it before their timed
    // loops.
    FPlates& ThePlates()
    {
        static FPlates plates;
        return plates;
    }

    // Printable ASCII, 8 x 12 pixel glyphs on one 128 x 128 page.
    UFont* MakeFont()
    {
        auto* font = ConstructObject<UFont>();
        // CanvasTexts keeps the font in a static pointer, which does not by itself hold the
        // object, so it is rooted here.
        font->AddToRoot();
        font->Textures.push_back(UTexture2D::CreateFromRawColor(
            nullptr, L"BenchGlyphs", 128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 255)));
        for (wchar_t character = 32; character < 128; ++character)
        {
            // Slots run 16 to a row: 'A' is 65, so slot 33, and its glyph starts at (8, 24). The
            // 96 characters fill 6 rows, 72 of the page's 128 pixels.
            const int slot = character - 32;
            FFontCharacter glyph;
            glyph.StartU = (slot % 16) * 8;
            glyph.StartV = (slot / 16) * 12;
            glyph.USize = 8;
            glyph.VSize = 12;
            glyph.B = 8;
            glyph.Character = character;
            // The glyph's index is taken before it is pushed, while the size still equals the
            // place it is about to get.
            font->CharRemap[character] = static_cast<std::int32_t>(font->Characters.size());
            font->Characters.push_back(glyph);
        }
        return font;
    }
}

static void NamePlates(benchmark::State& aState)
{
    FPlates& plates = ThePlates();
    const FSceneViewInit init = View();
    const FSceneView view(init);
    std::vector<FWorldSprite> sprites;
    for (auto _ : aState)
    {
        // Clearing keeps the vector's memory, so frames after the first need not allocate it
        // again.
        sprites.clear();
        for (UARVFloatingInfoComponent* plate : plates.Plates)
        {
            // Each plate is updated for this camera position before its sprites are asked for, as
            // in a real frame; the other way round they would show the state of the frame before.
            plate->UpdateFrame(1.0f / 60.0f, &init.ViewLocation);
            plate->GetDynamicSprites(view, sprites);
        }
        benchmark::DoNotOptimize(sprites.data());
    }
    aState.counters["sprites"] = static_cast<double>(sprites.size());
}

// The font and the names are made before the loop, so the timing covers laying out the tiles and
// flushing the canvas, not building strings.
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
        // Ten names to a row, 120 pixels apart, with 30 pixels between rows: index 57 goes to
        // (840, 150). The last row starts at 570, inside the 720-pixel target.
        for (int index = 0; index < PlateCount; ++index)
            appDrawString(canvas, *font, static_cast<float>(index % 10) * 120.0f,
                          static_cast<float>(index / 10) * 30.0f, names[static_cast<std::size_t>(index)],
                          FLinearColor{1.0f, 1.0f, 1.0f, 1.0f});
        // The recording back end keeps a bounded number of draws.
        canvas.Flush();
    }
}

namespace
{
    // The window both drawn benchmarks draw into; null without a display.
    FViewport* Window()
    {
        // The static is set once, and a null result is kept too, so a run without a display does
        // not try to open a window again.
        static FViewport* viewport = [] {
            const char* display = std::getenv("DISPLAY");
            // An empty DISPLAY is treated like a missing one.
            if (display == nullptr || *display == '\0')
                return static_cast<FViewport*>(nullptr);
            FViewportSettings settings;
            settings.SizeX = 1280;
            settings.SizeY = 720;
            settings.Windowed = true;
            FViewport* opened = FViewport::Open(settings);
            return opened->HasWindow() ? opened : static_cast<FViewport*>(nullptr);
        }();
        return viewport;
    }

    // Marking the benchmark as skipped does not leave the function, so callers must return when
    // they get null.
    FViewport* WindowOrSkip(benchmark::State& aState)
    {
        FViewport* viewport = Window();
        if (viewport == nullptr)
            aState.SkipWithError("no display: runs under xvfb-run");
        return viewport;
    }

    // The frame's sprites into aList, as the world's draw list gets them.
    void PlateSprites(FPlates& aPlates, const FSceneViewInit& aInit, FWorldDrawList& aList)
    {
        const FSceneView view(aInit);
        // The list is reused between frames, so the sprites of the last one must go before the new
        // ones are added.
        aList.Reset();
        aList.ViewMatrix = view.GetViewMatrix();
        aList.ProjectionMatrix = view.GetProjectionMatrix();
        aList.ViewLocation = view.GetViewLocation();
        for (UARVFloatingInfoComponent* plate : aPlates.Plates)
        {
            plate->UpdateFrame(1.0f / 60.0f, &aInit.ViewLocation);
            plate->GetDynamicSprites(view, aList.Sprites);
        }
        // Sorting comes last, once the sprites are complete; PreparedUpload reads them through the
        // list's SpriteOrder afterwards.
        SortWorldDrawList(aList);
    }

    // The bare program: position, texture coordinates and colour; the
    // texture times the colour.
    const char* const BareVertex = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    vec4 clip = uViewProjection * vec4(aPosition, 1.0);
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";
    // uTextured is 0 for sprites without a texture, which then show their plain colour instead of
    // sampling whatever is bound.
    const char* const BareFragment = R"(#version 330
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 oColor;
void main()
{
    oColor = uTextured != 0 ? vColor * texture(uTexture, vUV) : vColor;
}
)";

    // The attribute pointers in PreparedUpload follow this layout: three floats of position, two
    // of texture coordinates, four of colour. Changing a field means changing the pointers and the
    // shader inputs too.
    struct FBareVertex
    {
        FVector Position;
        float U, V;
        FLinearColor Color;
    };

    // Must run where the GL context is current, which here is inside a rendering command. Compile
    // results are not read one by one: a shader that fails to compile makes the link fail, and the
    // result is then 0.
    GLuint BareProgram()
    {
        const auto compile = [](GLenum aKind, const char* aSource) {
            const GLuint shader = glCreateShader(aKind);
            glShaderSource(shader, 1, &aSource, nullptr);
            glCompileShader(shader);
            return shader;
        };
        const GLuint program = glCreateProgram();
        const GLuint vertex = compile(GL_VERTEX_SHADER, BareVertex);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, BareFragment);
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // A deleted shader lives on while it is attached, so the program keeps working and frees
        // both shaders when it is deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        return linked == GL_TRUE ? program : 0;
    }
}

// Times the whole path of a frame: updating the plates, collecting and sorting their sprites on
// this thread, then drawing them on the rendering thread.
static void NamePlatesDrawn(benchmark::State& aState)
{
    FViewport* viewport = WindowOrSkip(aState);
    if (viewport == nullptr)
        return;
    FPlates& plates = ThePlates();
    const FSceneViewInit init = View();
    FWorldDrawList list;
    FRenderTarget* target = viewport->GetRenderTarget();
    for (auto _ : aState)
    {
        PlateSprites(plates, init, list);
        // The command holds the list by reference. The flush below waits for it, so the next pass
        // does not rewrite the list while it is being drawn.
        EnqueueRenderCommand([&list, target] {
            RenderWorldDrawList(list, *target);
            // Waits until the drawing is done; without it the time could end when the commands are
            // merely handed over.
            glFinish();
        });
        FlushRenderingCommands();
    }
    const FWorldRenderStats stats = GetWorldRenderStats();
    aState.counters["sprites"] = static_cast<double>(list.Sprites.size());
    aState.counters["draw_calls"] = stats.DrawCalls;
    aState.counters["uploads"] = stats.Uploads;
}

static void PreparedUpload(benchmark::State& aState)
{
    FViewport* viewport = WindowOrSkip(aState);
    if (viewport == nullptr)
        return;
    // The same frame's sprites, drawn once by the world renderer so their
    // textures are on the GL side, then made into vertices in their order.
    FPlates& plates = ThePlates();
    const FSceneViewInit init = View();
    FWorldDrawList list;
    PlateSprites(plates, init, list);
    FRenderTarget* target = viewport->GetRenderTarget();
    EnqueueRenderCommand([&list, target] { RenderWorldDrawList(list, *target); });
    FlushRenderingCommands();
    // The camera's right and up axes in world space are the first two columns of the view matrix,
    // since this matrix type multiplies row vectors. Quads spanned by them face the camera.
    const FVector right(list.ViewMatrix.M[0][0], list.ViewMatrix.M[1][0], list.ViewMatrix.M[2][0]);
    const FVector up(list.ViewMatrix.M[0][1], list.ViewMatrix.M[1][1], list.ViewMatrix.M[2][1]);
    std::vector<FBareVertex> vertices;
    // {texture name, first vertex, vertices} of each run.
    struct Run
    {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    std::vector<Run> runs;
    for (const std::uint32_t index : list.SpriteOrder)
    {
        const FWorldSprite& sprite = list.Sprites[index];
        const FVector r = right * (sprite.Size * 0.5f);
        // A SizeY of zero or less means a square sprite. Size 40 with SizeY 10 gives half extents
        // of 20 and 5.
        const FVector u = up * ((sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f);
        const FVector& c = sprite.Location;
        // Read after the flush above, when the world renderer has already drawn the textures; 0
        // stands for no texture.
        const GLuint texture = sprite.Texture != nullptr ? sprite.Texture->BackEndTexture : 0;
        // A run ends whenever the texture changes, and a texture may start another run later,
        // because blending needs the sorted order kept. Textures A, A, B, A give three runs,
        // starting at vertices 0, 12 and 18 with 12, 6 and 6 vertices.
        if (runs.empty() || runs.back().texture != texture)
            runs.push_back({texture, static_cast<GLint>(vertices.size()), 0});
        // Two triangles that share the diagonal from bottom left to top right. The texture's V is
        // 1 at the bottom edge and 0 at the top.
        for (const FBareVertex& vertex : {FBareVertex{c - r - u, 0, 1, sprite.Color}, FBareVertex{c + r - u, 1, 1, sprite.Color},
                                          FBareVertex{c + r + u, 1, 0, sprite.Color}, FBareVertex{c - r - u, 0, 1, sprite.Color},
                                          FBareVertex{c + r + u, 1, 0, sprite.Color}, FBareVertex{c - r + u, 0, 0, sprite.Color}})
            vertices.push_back(vertex);
        runs.back().count += 6;
    }
    // View comes before projection, again for row vectors. The resulting depth runs from 0 to w,
    // and the vertex shader stretches it to GL's -w to w: z = 0 becomes -w and z = w stays w.
    const FMatrix viewProjection = list.ViewMatrix * list.ProjectionMatrix;
    std::uint32_t draws = 0;
    bool made = true;
    // The whole timed loop runs inside this one command, so handing work between threads is not
    // part of the floor. The command uses this function's locals by reference, which holds because
    // the flush after it waits for its end.
    EnqueueRenderCommand([&] {
        const GLuint program = BareProgram();
        if (program == 0)
        {
            made = false;
            return;
        }
        GLuint array = 0;
        GLuint buffer = 0;
        glGenVertexArrays(1, &array);
        glGenBuffers(1, &buffer);
        glBindVertexArray(array);
        // The buffer must be bound before the attribute pointers are set, because each pointer
        // takes the buffer bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto stride = static_cast<GLsizei>(sizeof(FBareVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FBareVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FBareVertex, U)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FBareVertex, Color)));
        glUseProgram(program);
        // The matrix is sent without transposing: GL reads its rows as columns, which suits the
        // shader's matrix-times-column-vector product.
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, &viewProjection.M[0][0]);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        const GLint textured = glGetUniformLocation(program, "uTextured");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, target->SizeX, target->SizeY);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (auto _ : aState)
        {
            // glClear obeys the depth mask, so depth writes must be on here. They are turned off
            // for the sprites, so that one does not hide another, and on again at the end of the
            // pass for the next clear.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDepthMask(GL_FALSE);
            // The data is sent again in each pass, as one upload per frame is part of what is
            // measured.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FBareVertex)),
                         vertices.data(), GL_STREAM_DRAW);
            // Reset in each pass, so the counter ends up with the draws of one frame, equal to the
            // number of runs.
            draws = 0;
            for (const Run& run : runs)
            {
                glBindTexture(GL_TEXTURE_2D, run.texture);
                glUniform1i(textured, run.texture != 0 ? 1 : 0);
                glDrawArrays(GL_TRIANGLES, run.first, run.count);
                ++draws;
            }
            glDepthMask(GL_TRUE);
            glFinish();
        }
        // The world renderer draws in this same context, so blending, depth test and bindings are
        // put back before the objects are deleted.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &array);
        glDeleteProgram(program);
    });
    // Waits for the command, after which made and draws can be read on this thread.
    FlushRenderingCommands();
    if (!made)
    {
        aState.SkipWithError("the bare program was not made");
        return;
    }
    aState.counters["sprites"] = static_cast<double>(list.Sprites.size());
    aState.counters["draw_calls"] = draws;
    // The one glBufferData call of a frame.
    aState.counters["uploads"] = 1;
}

BENCHMARK(NamePlates)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasTexts)->Unit(benchmark::kMicrosecond);
// The drawing happens on the rendering thread while this one mostly waits, so processor time of
// this thread would miss it. Measuring wall time also adds "/real_time" to the benchmark's name,
// which the summary below has to include.
BENCHMARK(NamePlatesDrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PreparedUpload)->Unit(benchmark::kMicrosecond)->UseRealTime();
int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("200 names a frame: plates / canvas texts", "NamePlates", "CanvasTexts", "plates", "canvas");
        aReport.compare("200 plates drawn: world renderer / one prepared upload", "NamePlatesDrawn/real_time",
                        "PreparedUpload/real_time", "renderer", "prepared");
    });
}
