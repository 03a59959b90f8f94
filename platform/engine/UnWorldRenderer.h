// The world renderer: the 3D scene drawn behind the interface, in the same
// window, on the rendering thread.
//
// Each frame the game thread builds a draw list (FWorldDrawList) from the
// world and the view: one record per visible mesh (its immutable render
// data, its local-to-world matrix, its texture and colour, and for a
// skinned mesh its bone matrices in the list's bone array), the terrain,
// sprites and debug lines, plus the view, the light and the sky colour. The
// list is handed to a render command (two lists in turn, each reused once
// the rendering thread is done with it); the rendering thread turns it into GL
// calls (OpenGL 3.3 shaders, plain forward shading: one directional light
// and an ambient term) and keeps the GL buffers of each render data it has
// seen, released once the data's last holder lets go. Neither side reaches
// into the other's objects: the list is all that crosses.
//
// Draws are what a crowd costs (the software rasteriser pays for each call,
// whatever it draws), so the list leaves the game thread sorted: static
// meshes by texture and mesh, then skinned ones by mesh and nearest first,
// so that hidden pixels go unshaded; sprites by texture (stable, so sprites
// of one texture keep the order they were added in). The rendering thread
// draws the records of one mesh that follow each other alike (a crowd's
// bodies of one look) as one instanced draw, a mesh's adjacent sections of
// one material as one range, only the terrain's patches in view, culls
// skinned bodies' back faces, uploads the frame's matrices in one buffer
// and its sprites and lines in another, draws the lines in one call and the
// sprites in one call per run of textures. Whatever components hand the
// list (name plates, meters, rings, particles, debug lines) passes through
// this.
//
// The viewport calls GWorldViewportDraw (installed by appInitWorldRenderer)
// after clearing a frame and before the interface draws; a headless
// viewport builds the list (so tests and benchmarks can read it) and draws
// nothing.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnSceneView.h"

#include <cstdint>
#include <memory>
#include <vector>

struct FMeshRenderData;
struct FRenderTarget;
struct FTextureResource;
class AActor;
class UActorComponent;
class FViewport;
class UWorld;

struct FWorldDrawRecord
{
    std::shared_ptr<const FMeshRenderData> Mesh;
    FMatrix LocalToWorld;
    // The record's sections in FWorldDrawList::Sections, one per section of
    // the mesh, in its order.
    std::uint32_t FirstSection = 0;
    // Skinned meshes: the bone matrices in FWorldDrawList::Bones.
    std::uint32_t FirstBone = 0;
    std::uint32_t NumBones = 0;
    // Lit by the sun (false: ambient only).
    bool bLit = true;
    // In its own colours, no light at all (a component that accepts none).
    bool bUnlit = false;

    bool operator==(const FWorldDrawRecord&) const = default;
};

// What one mesh section is drawn with: its texture (null: untextured) and
// the colour that multiplies it; or not at all, outside the view (the
// terrain's patches).
struct FWorldSectionMaterial
{
    FTextureResource* Texture = nullptr;
    FLinearColor Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool bCulled = false;

    bool operator==(const FWorldSectionMaterial&) const = default;
};

struct FWorldSprite
{
    FVector Location;
    float Size = 32.0f;
    // Height when the sprite is not square (world text); 0: Size.
    float SizeY = 0.0f;
    FTextureResource* Texture = nullptr;
    FLinearColor Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Sprites of one name plate share a number (unique to the plate, the
    // same from frame to frame); 0: no plate. LayOutWorldPlates keeps plates apart.
    std::uint32_t Plate = 0;

    bool operator==(const FWorldSprite&) const = default;
};

// A run of the frame's particle vertices drawn with one texture (null:
// untextured), blended by their alpha.
struct FWorldParticleBatch
{
    FTextureResource* Texture = nullptr;
    std::uint32_t FirstVertex = 0;
    std::uint32_t NumVertices = 0;

    bool operator==(const FWorldParticleBatch&) const = default;
};

struct FWorldLine
{
    FVector Start;
    FVector End;
    FLinearColor Color{1.0f, 1.0f, 1.0f, 1.0f};

    bool operator==(const FWorldLine&) const = default;
};

// Appends the outline of the ellipse aCentre + cos(a) aAxisX + sin(a) aAxisY
// as aSegments lines (rings and decals drawn with the debug lines).
void appAddWorldEllipse(std::vector<FWorldLine>& aLines, const FVector& aCentre, const FVector& aAxisX,
                        const FVector& aAxisY, const FLinearColor& aColor, int aSegments = 48);

// How the viewport's world is shown ("viewmode lit|unlit|wireframe"):
// lit as the light falls, unlit at full ambient, or the triangles' edges.
enum class EWorldViewMode : std::uint8_t
{
    Lit,
    Unlit,
    Wireframe,
};
// The view mode of the viewport's world draw (scene captures and the
// editor's pictures stay lit). Game thread.
void appSetWorldViewMode(EWorldViewMode aMode);
EWorldViewMode appGetWorldViewMode();

struct FWorldDrawList
{
    // Row-vector matrices (UnMath.h): world to view, view to clip.
    FMatrix ViewMatrix;
    FMatrix ProjectionMatrix;
    FVector ViewLocation;
    // Unit direction the sunlight travels along.
    FVector SunDirection{0.0f, 0.0f, -1.0f};
    FLinearColor SunColor{1.0f, 1.0f, 1.0f, 1.0f};
    FLinearColor AmbientColor{0.3f, 0.3f, 0.3f, 1.0f};
    FLinearColor SkyColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Kept between frames (Reset keeps their storage), so that building a
    // frame's list allocates nothing once the scene has been seen.
    std::vector<FWorldDrawRecord> Records;
    std::vector<FWorldSectionMaterial> Sections;
    std::vector<FMatrix> Bones;
    std::vector<FWorldSprite> Sprites;
    std::vector<FWorldLine> Lines;
    // The last this many of Lines are drawn over everything, without the
    // depth test (the editor's foreground: picks and the widget).
    std::size_t ForegroundLines = 0;
    // The particle systems' sprites, built camera-facing (UnParticles.h).
    std::vector<FParticleVertex> ParticleVertices;
    std::vector<FWorldParticleBatch> ParticleBatches;
    // The sprites' drawing order (indices into Sprites), set by the sort.
    std::vector<std::uint32_t> SpriteOrder;
    // Records left out because they lay outside the view.
    std::uint32_t Culled = 0;
    EWorldViewMode ViewMode = EWorldViewMode::Lit;

    void Reset();
};

// Whether two lists draw the same picture: the same view, light and sky,
// the same records with their matrices, sections and bones, sprites, lines
// and particles. A texture is compared by its address: what it holds is
// appTextureContentGeneration's (UnCanvas.h).
bool appSameWorldDrawList(const FWorldDrawList& aA, const FWorldDrawList& aB);

// Fills aList with what aView sees of aWorld (every loaded, visible level),
// sorted as the file comment says. Skinned meshes are posed by their
// components' last pose; a placeholder mesh is drawn as its box. Game thread.
void BuildWorldDrawList(UWorld& aWorld, const FSceneView& aView, FWorldDrawList& aList);
// The name plates of aList (its sprites with a Plate number, each plate's
// sprites side by side in the list) kept from covering each other on the
// screen: nearest first, a plate that would overlap one placed before moves
// up above it. They go to the end of the list, farthest first, so a nearer
// plate is drawn over a farther one; equal depths go by plate number, so
// neither places nor order change from frame to frame. BuildWorldDrawList
// calls it. Game thread.
void LayOutWorldPlates(const FSceneView& aView, FWorldDrawList& aList);
// What LayOutWorldPlates keeps of a crowd's plates, so that they never wall
// off the screen: at most MaxPlates of those on the screen, the nearest; a
// plate's alpha falling from 1 at FadeStart to 0 at FadeEnd (depth along the
// view, engine units); a plate taller than MaxScreenHeight or wider than
// MaxScreenWidth (fractions of the viewport's height and width) shrunk to fit
// about its first sprite. Zeros leave each as it is. The game sets them from
// its settings. Game thread.
struct FWorldPlateRules
{
    std::uint32_t MaxPlates = 0;
    float FadeStart = 0.0f;
    float FadeEnd = 0.0f;
    float MaxScreenHeight = 0.0f;
    float MaxScreenWidth = 0.0f;
};
void SetWorldPlateRules(const FWorldPlateRules& aRules);
const FWorldPlateRules& GetWorldPlateRules();
// The list of a scene capture (a portrait) that frames aSubject: aSubject's
// meshes and the world's fixed scenery (terrain, actors that are no pawn)
// in aView, without sprites and lines, which are overlays of the player's
// view. Other beings stay out: a crowd behind a portrait's subject would
// cost its draws again in every portrait. Game thread.
void BuildCaptureDrawList(UWorld& aWorld, const FSceneView& aView, const AActor& aSubject, FWorldDrawList& aList);
// The list of one component alone (a preview: the editor's avatar-set
// editor), lit, with what it attaches and no overlays, sorted. Game thread.
void BuildComponentDrawList(const FSceneView& aView, const UActorComponent& aComponent, FWorldDrawList& aList);
// Sorts aList's records and sprites as the file comment says (stable).
void SortWorldDrawList(FWorldDrawList& aList);

// Turns aList into GL calls into aTarget's framebuffer (the window's when it
// is the viewport's). Rendering thread, with the window's context current.
void RenderWorldDrawList(const FWorldDrawList& aList, FRenderTarget& aTarget);
// Hands the scene captures of aWorld that are due (USceneCapture2DComponent::
// IsCaptureDue), aDeltaSeconds after the frame before, to the rendering
// thread, each with its list, drawn into its target. Game thread; the
// viewport's draw calls it before the frame's list.
void DrawWorldSceneCaptures(UWorld& aWorld, float aDeltaSeconds);
// Frees the GL objects the renderer made (before the context goes).
void ReleaseWorldRenderer();
// The particle batches of aList, after the world's opaque meshes (their own
// shader and buffer; UnParticleRendererGL.cpp): the draw calls made.
std::uint32_t RenderWorldParticles(const FWorldDrawList& aList, const FMatrix& aViewProjection);
void ReleaseWorldParticleRenderer();

// Counters of the last RenderWorldDrawList into a window (tests and
// benchmarks read them), with the scene captures drawn since the one before.
struct FWorldRenderStats
{
    std::uint32_t DrawCalls = 0;
    std::uint32_t Triangles = 0;
    // Buffer uploads (glBufferData): the frame's bones, its sprites and
    // lines, and the buffers of meshes drawn for the first time.
    std::uint32_t Uploads = 0;
    // Of the scene captures (portraits) drawn since the last frame.
    std::uint32_t Captures = 0;
    std::uint32_t CaptureDrawCalls = 0;
};
FWorldRenderStats GetWorldRenderStats();

// Called by the viewport for each frame it builds; null until installed. It
// builds the frame's list with appBuildWorldView; the viewport then hands
// the list over (or not) with appEndWorldView once it knows whether the
// frame is presented.
using FWorldViewportDraw = void (*)(FViewport& aViewport);
extern FWorldViewportDraw GWorldViewportDraw;
// Installs the world's draw in GWorldViewportDraw: the view of the first
// local player's controller (GetPlayerViewPoint) over GWorld.
void appInitWorldRenderer();
// The body of every installed draw: poses the skeletal meshes of aWorld by
// aDelta seconds, builds the frame's list of what aInit sees (with aLines
// added to its debug lines, and aForeground after them to be drawn over
// everything) and, when the viewport has a window, hands it to the
// rendering thread. A null world or view leaves an empty list.
void appDrawWorldView(FViewport& aViewport, UWorld* aWorld, const FSceneViewInit* aInit, float aDelta,
                      const std::vector<FWorldLine>* aLines = nullptr, const std::vector<FWorldLine>* aForeground = nullptr);
// appDrawWorldView in two halves, for a viewport that presents a frame only
// when it shows something new. appBuildWorldView poses, builds the list and,
// with a window, hands the scene captures that are due to the rendering
// thread, but not the list. appWorldViewUnchanged: whether that list draws
// what the list of the last frame the viewport ended drew (false when none
// was built since, or that one was built over). appEndWorldView ends the
// frame: when aPresent, the list goes to the rendering thread into
// aViewport's window; either way it stands for what the screen shows.
void appBuildWorldView(FViewport& aViewport, UWorld* aWorld, const FSceneViewInit* aInit, float aDelta,
                       const std::vector<FWorldLine>* aLines = nullptr,
                       const std::vector<FWorldLine>* aForeground = nullptr);
bool appWorldViewUnchanged();
void appEndWorldView(FViewport& aViewport, bool aPresent);
// Seconds since the previous call (0 the first time, at most 0.25).
float appWorldFrameDelta();
// The list of the last frame the installed draw built (tests and
// benchmarks look at it).
const FWorldDrawList& appGetLastWorldDrawList();
