/*
 * Turns the loaded, visible levels into a flat draw list for one view and hands that list to the
 * rendering thread. Actors are split into components, which are culled against the view and
 * appended as mesh records, section materials, bone matrices, sprites, lines and particles, then
 * sorted so that equal textures and meshes meet. A frame has two steps: appBuildWorldView fills
 * one of two shared lists and compares it with the one on screen, then appEndWorldView queues its
 * draw and starts the fence that guards the list. Scene captures take the same path with lists of
 * their own, queued during the build and so ahead of the world's draw.
 */
#include "platform/engine/UnWorldRenderer.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

// Null until appInitWorldRenderer installs the world's view builder.
FWorldViewportDraw GWorldViewportDraw = nullptr;

// Clearing the vectors keeps their storage for the next frame. The matrices, view location and
// light values are left alone, so a build function writes the view after calling this. ViewMode
// goes back to Lit, which is why appBuildWorldView sets it only once the list is built.
void FWorldDrawList::Reset()
{
    Records.clear();
    Sections.clear();
    Bones.clear();
    Sprites.clear();
    Lines.clear();
    ForegroundLines = 0;
    ParticleVertices.clear();
    ParticleBatches.clear();
    SpriteOrder.clear();
    Culled = 0;
    ViewMode = EWorldViewMode::Lit;
}

namespace
{
    // Terrain render data, made once per grid (its revision) and kept for
    // the terrain's address; a new grid there replaces it. Its triangles go
    // patch by patch, a section each, with each patch's bounds in terrain
    // space: a view draws only the patches it sees (a portrait framing a
    // face sees a few, not the whole field).
    struct FTerrainCacheEntry
    {
        std::uint64_t Revision = 0;
        std::shared_ptr<const FMeshRenderData> Data;
        // One box per section of Data in the same order; AddActor pairs the two by index.
        std::vector<FBox> PatchBounds;
    };
    // Map nodes stay where they are when others are added, so a reference to one terrain's entry
    // survives the caching of another.
    std::map<const ATerrain*, FTerrainCacheEntry> GTerrainCache;

    // Quads along a patch's side.
    constexpr std::int32_t TerrainPatchQuads = 16;

    // Returns the cached entry while the terrain's revision matches and otherwise rebuilds
    // vertices, indices, sections and patch boxes in full. The grid is taken to have at least two
    // vertices along X, which AddActor checks before calling.
    const FTerrainCacheEntry& TerrainRenderData(const ATerrain& aTerrain)
    {
        FTerrainCacheEntry& entry = GTerrainCache[&aTerrain];
        // The null test matters for a fresh entry: its Revision of 0 could equal the terrain's own
        // although nothing has been built.
        if (entry.Data != nullptr && entry.Revision == aTerrain.HeightsRevision)
            return entry;
        auto data = std::make_shared<FMeshRenderData>();
        data->Name = "Terrain";
        const std::int32_t sizeX = aTerrain.NumVerticesX;
        const std::int32_t sizeY = aTerrain.NumVerticesY;
        // Texture repeats per quad, not quads per repeat: with a scale of 0.25, vertex 4 gets U =
        // 1, so the texture spans four quads.
        const float repeat = !aTerrain.Layers.empty() ? aTerrain.Layers.front().Setup.MappingScale : 1.0f;
        // Vertices in terrain space (the actor's placement is the record's matrix).
        data->Vertices.reserve(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY));
        for (std::int32_t y = 0; y < sizeY; ++y)
        {
            for (std::int32_t x = 0; x < sizeX; ++x)
            {
                FMeshVertex vertex;
                vertex.Position = aTerrain.GetVertexLocation(x, y) - aTerrain.Location;
                // The slope comes from the neighbours on both sides, which smooths the normal
                // across quads. On the border this asks for x = -1 or x = sizeX, so
                // GetVertexLocation has to accept coordinates one step outside the grid.
                const FVector dx = aTerrain.GetVertexLocation(x + 1, y) - aTerrain.GetVertexLocation(x - 1, y);
                const FVector dy = aTerrain.GetVertexLocation(x, y + 1) - aTerrain.GetVertexLocation(x, y - 1);
                vertex.Normal = (dx ^ dy).SafeNormal();
                // The sign of the cross product depends on the order of the two slopes; terrain
                // normals are kept pointing up.
                if (vertex.Normal.Z < 0.0f)
                    vertex.Normal = -vertex.Normal;
                vertex.U = static_cast<float>(x) * repeat;
                vertex.V = static_cast<float>(y) * repeat;
                data->Vertices.push_back(vertex);
            }
        }
        std::vector<FBox> bounds;
        // Vertices were stored row by row, so with sizeX = 33 the vertex (2, 1) is at 1 * 33 + 2 =
        // 35.
        const auto at = [sizeX](std::int32_t aX, std::int32_t aY) { return static_cast<std::uint32_t>(aY * sizeX + aX); };
        // Steps over quads, of which there is one fewer than vertices. With sizeY = 33 the patches
        // start at 0 and 16; 32 is refused because no quad begins at the last vertex.
        for (std::int32_t patchY = 0; patchY + 1 < sizeY; patchY += TerrainPatchQuads)
        {
            for (std::int32_t patchX = 0; patchX + 1 < sizeX; patchX += TerrainPatchQuads)
            {
                const auto firstIndex = static_cast<std::uint32_t>(data->Indices.size());
                FBox& box = bounds.emplace_back();
                // The last patch may be narrower: with sizeX = 20 the second one runs from 16 to
                // 19, three quads. Neighbouring patches share the vertices on their common edge,
                // so no gap opens between them.
                const std::int32_t endX = std::min(patchX + TerrainPatchQuads, sizeX - 1);
                const std::int32_t endY = std::min(patchY + TerrainPatchQuads, sizeY - 1);
                for (std::int32_t y = patchY; y < endY; ++y)
                {
                    for (std::int32_t x = patchX; x < endX; ++x)
                    {
                        // Two triangles that share the diagonal from (x, y) to (x + 1, y + 1),
                        // both wound the same way.
                        for (const std::uint32_t index : {at(x, y), at(x + 1, y + 1), at(x + 1, y), at(x, y),
                                                          at(x, y + 1), at(x + 1, y + 1)})
                        {
                            data->Indices.push_back(index);
                            // The box grows from the vertices as stored, relative to the terrain's
                            // location; AddActor moves it into the world before testing it.
                            box += data->Vertices[index].Position;
                        }
                    }
                }
                data->Sections.push_back(
                    {firstIndex, static_cast<std::uint32_t>(data->Indices.size()) - firstIndex, 0});
            }
        }
        // A draw list that still refers to the old mesh holds it by shared pointer, so replacing
        // the entry does not pull it from under a queued draw.
        entry = FTerrainCacheEntry{aTerrain.HeightsRevision, data, std::move(bounds)};
        return entry;
    }

    // Appends one record and, in one run from FirstSection, one material per mesh section. Section
    // i of the mesh is therefore Sections[FirstSection + i], which later overrides and patch
    // culling rely on. aData must not be null. A material index outside aMaterials gives no
    // texture and a light grey.
    void AddMesh(FWorldDrawList& aList, const std::shared_ptr<const FMeshRenderData>& aData,
                 const std::vector<FMeshMaterial>& aMaterials, const FMatrix& aLocalToWorld, bool aLit)
    {
        FWorldDrawRecord& record = aList.Records.emplace_back();
        record.Mesh = aData;
        record.LocalToWorld = aLocalToWorld;
        record.bLit = aLit;
        record.FirstSection = static_cast<std::uint32_t>(aList.Sections.size());
        for (const FMeshSection& section : aData->Sections)
        {
            const FMeshMaterial* material =
                section.MaterialIndex >= 0 && static_cast<std::size_t>(section.MaterialIndex) < aMaterials.size()
                    ? &aMaterials[static_cast<std::size_t>(section.MaterialIndex)]
                    : nullptr;
            aList.Sections.push_back(
                {material != nullptr && material->Texture != nullptr ? material->Texture->GetResource() : nullptr,
                 material != nullptr ? material->BaseColor : FLinearColor{0.8f, 0.8f, 0.8f, 1.0f}});
        }
    }

    // Tests the sphere around the box instead of the box itself: an extent of (3, 4, 0) gives a
    // radius of 5. Bounds that are not valid count as visible, so a mesh without them is drawn
    // rather than lost.
    bool Visible(const FSceneView& aView, const FBox& aBounds)
    {
        if (!aBounds.IsValid)
            return true;
        return aView.IntersectsSphere(aBounds.GetCenter(), aBounds.GetExtent().Size());
    }

    // The first light environment found decides for the whole actor; an actor without one is lit.
    // AddActor passes the answer on to the components, and from there it reaches their
    // attachments.
    bool LitByEnvironment(const AActor& aActor)
    {
        for (const UActorComponent* component : aActor.Components)
        {
            if (component != nullptr && component->IsA(ULightEnvironmentComponent::StaticClass()))
                return static_cast<const ULightEnvironmentComponent*>(component)->bEnabled;
        }
        return true;
    }

    // Bounds are optional: a component that reports none has its lines gathered without a view
    // test.
    void AddDynamicLines(FWorldDrawList& aList, const FSceneView& aView, const UPrimitiveComponent& aComponent)
    {
        FBox bounds;
        if (aComponent.GetDynamicLineBounds(bounds) && !Visible(aView, bounds))
        {
            ++aList.Culled;
            return;
        }
        aComponent.GetDynamicLines(aList.Lines);
    }

    // aOverlays: the component's sprites and lines too (the player's view).
    void AddComponent(FWorldDrawList& aList, const FSceneView& aView, const UActorComponent& aComponent, bool aLit,
                      bool aOverlays)
    {
        // Leaving here also skips whatever is attached to a hidden skeletal mesh, since
        // attachments are reached through it further down. Play in editor counts as the game for
        // the hidden test.
        if (!aComponent.IsA(UPrimitiveComponent::StaticClass()) ||
            static_cast<const UPrimitiveComponent&>(aComponent).IsHidden(GIsEditor && !GIsPlayInEditorWorld))
            return;
        // Done before the mesh branches, which may return early, so a component with no mesh or
        // one out of view can still add its lines and sprites.
        if (aOverlays)
        {
            AddDynamicLines(aList, aView, static_cast<const UPrimitiveComponent&>(aComponent));
            static_cast<const UPrimitiveComponent&>(aComponent).GetDynamicSprites(aView, aList.Sprites);
        }
        if (aComponent.IsA(UStaticMeshComponent::StaticClass()))
        {
            const auto& component = static_cast<const UStaticMeshComponent&>(aComponent);
            const UStaticMesh* mesh = component.StaticMesh;
            if (mesh == nullptr || mesh->RenderData == nullptr)
                return;
            const FMatrix toWorld = component.GetLocalToWorld();
            if (!Visible(aView, mesh->Bounds.TransformBy(toWorld)))
            {
                ++aList.Culled;
                return;
            }
            AddMesh(aList, mesh->RenderData, mesh->Materials, toWorld, aLit);
            // Separate from bLit: that one comes from the actor's light environment, this one from
            // the component itself.
            aList.Records.back().bUnlit = !component.bAcceptsLights;
            // The component's own materials stand in for the mesh's.
            const FWorldDrawRecord& record = aList.Records.back();
            // Runs after AddMesh because it overwrites entries written there, one for each
            // section. A section keeps the mesh's material when the component has none for it or
            // its material has no texture to draw. The colour turns white so that the mesh's base
            // colour does not carry over.
            for (std::size_t index = 0; index < mesh->RenderData->Sections.size(); ++index)
                if (const UMaterialInstanceConstant* own = component.GetMaterial(mesh->RenderData->Sections[index].MaterialIndex))
                    if (const UTexture2D* texture = own->GetRenderTexture())
                        aList.Sections[record.FirstSection + index] = {texture->GetResource(), {1.0f, 1.0f, 1.0f, 1.0f}};
            return;
        }
        if (aComponent.IsA(USkeletalMeshComponent::StaticClass()))
        {
            const auto& component = static_cast<const USkeletalMeshComponent&>(aComponent);
            const USkeletalMesh* mesh = component.SkeletalMesh;
            if (mesh == nullptr || mesh->RenderData == nullptr)
                return;
            const FMatrix toWorld = component.GetLocalToWorld();
            // No return on a culled body: each attachment has bounds of its own and may be in view
            // when the body is not.
            if (!Visible(aView, mesh->Bounds.TransformBy(toWorld)))
                ++aList.Culled;
            else
            {
                AddMesh(aList, mesh->RenderData, mesh->Materials, toWorld, aLit);
                FWorldDrawRecord& record = aList.Records.back();
                const std::size_t bones = mesh->RefBasesInvMatrix.size();
                // Bones are added only when the pose has exactly one matrix for each reference
                // bone. Otherwise the record is left without a bone range, and the sort places it
                // by its bone count like any other record.
                if (mesh->RenderData->bSkinned && bones > 0 && component.SpaceBases.size() == bones)
                {
                    record.FirstBone = static_cast<std::uint32_t>(aList.Bones.size());
                    record.NumBones = static_cast<std::uint32_t>(bones);
                    // Vectors multiply from the left, so the inverse reference matrix acts first:
                    // it takes a vertex from the reference pose into the bone's space, and the
                    // current pose takes it out again.
                    for (std::size_t bone = 0; bone < bones; ++bone)
                        aList.Bones.push_back(mesh->RefBasesInvMatrix[bone] * component.SpaceBases[bone]);
                }
            }
            // Attached components are drawn from here, as AddActor skips those with an
            // AttachParent. They may be skeletal meshes with attachments of their own, hence the
            // recursion, and they take over the lighting of the actor that carries them.
            for (const FAttachment& attachment : component.Attachments)
            {
                if (attachment.Component != nullptr)
                    AddComponent(aList, aView, *attachment.Component, aLit, aOverlays);
            }
            return;
        }
        // Particles count as overlays, so scene captures leave them out.
        if (aOverlays && aComponent.IsA(UParticleSystemComponent::StaticClass()))
        {
            const auto& component = static_cast<const UParticleSystemComponent&>(aComponent);
            if (!component.EmitterInstances.empty())
            {
                AppendParticleDraws(component, aView, aList);
                return;
            }
            // With no emitter instances, an active system is shown as a single sprite from its
            // template.
            if (!component.bIsActive || component.Template == nullptr || component.IsDrawnAsRing())
                return;
            const FVector location = component.GetLocalToWorld().GetOrigin();
            // The sprite's size serves as the radius of the view test.
            if (!aView.IntersectsSphere(location, component.Template->SpriteSize))
                return;
            aList.Sprites.push_back({location, component.Template->SpriteSize, 0.0f,
                                     component.Template->Sprite != nullptr ? component.Template->Sprite->GetResource()
                                                                           : nullptr,
                                     component.Template->Color});
        }
    }

    // Declared early because the build functions call it; the definition is further down, in the
    // same unnamed namespace.
    void AddActor(FWorldDrawList& aList, const FSceneView& aView, const AActor& aActor, bool aOverlays);

    // The view, the light and the sky of aList; then aAdd for every actor of
    // the loaded, visible levels.
    template <typename AddFunction>
    void FillWorldDrawList(UWorld& aWorld, const FSceneView& aView, FWorldDrawList& aList, AddFunction aAdd)
    {
        aList.Reset();
        aList.ViewMatrix = aView.GetViewMatrix();
        aList.ProjectionMatrix = aView.GetProjectionMatrix();
        aList.ViewLocation = aView.GetViewLocation();
        if (const AWorldInfo* info = aWorld.GetWorldInfo())
        {
            aList.SunDirection = info->SunRotation.Vector();
            aList.SunColor = info->SunColor;
            aList.AmbientColor = info->AmbientColor;
            aList.SkyColor = info->SkyColor;
        }
        const auto addLevel = [&aAdd](const ULevel* aLevel) {
            if (aLevel == nullptr)
                return;
            // The actor pointer is dereferenced untested, so a level's list must not hold nulls
            // here.
            for (const AActor* actor : aLevel->GetActors())
                aAdd(*actor);
        };
        // The editor's level list may hide levels from its views.
        if (ULevel* persistent = aWorld.GetPersistentLevel(); persistent != nullptr && !(GIsEditor && persistent->bHiddenInEditor))
            addLevel(persistent);
        // A streamed level has to be loaded and wanted visible; the editor's own flag counts only
        // when running in the editor.
        for (const ULevelStreaming* streaming : aWorld.StreamingLevels)
        {
            if (streaming != nullptr && streaming->LoadedLevel != nullptr && streaming->bShouldBeVisible &&
                (!GIsEditor || streaming->bShouldBeVisibleInEditor))
                addLevel(streaming->LoadedLevel);
        }
    }

    // Two lists in turn: the game thread builds one while the rendering
    // thread may still draw the other; a fence after each frame's draw
    // command says when a list is free again. Reused, so their storage is.
    FWorldDrawList GLists[2];
    // Copied into a list when a world is built, so a change of mode alone makes the new list
    // differ from the shown one.
    EWorldViewMode GViewMode = EWorldViewMode::Lit;
    FRenderCommandFence GListFences[2];
    int GCurrentList = 0;
    // Still at the clock's epoch until appWorldFrameDelta is first called.
    std::chrono::steady_clock::time_point GLastFrame;
    // The list that stands for what the screen shows (the one of the frame
    // the viewport ended last), -1 once it is built over.
    int GShownList = -1;
    // A list was built and its frame not ended yet; it had a world; it draws
    // what GShownList draws.
    bool GBuilt = false;
    bool GBuiltWorld = false;
    bool GBuiltSame = false;
}

// True when both lists would draw the same picture. Small values are compared first and the long
// vertex and bone arrays last, so that most differences end the test early. Culled is left out: it
// counts what was skipped and draws nothing.
bool appSameWorldDrawList(const FWorldDrawList& aA, const FWorldDrawList& aB)
{
    return aA.ViewMode == aB.ViewMode && aA.ViewMatrix == aB.ViewMatrix && aA.ProjectionMatrix == aB.ProjectionMatrix &&
           aA.ViewLocation == aB.ViewLocation && aA.SunDirection == aB.SunDirection && aA.SunColor == aB.SunColor &&
           aA.AmbientColor == aB.AmbientColor && aA.SkyColor == aB.SkyColor &&
           aA.ForegroundLines == aB.ForegroundLines && aA.Records == aB.Records && aA.Sections == aB.Sections &&
           aA.SpriteOrder == aB.SpriteOrder && aA.Sprites == aB.Sprites && aA.Lines == aB.Lines &&
           aA.ParticleBatches == aB.ParticleBatches && aA.ParticleVertices == aB.ParticleVertices &&
           aA.Bones == aB.Bones;
}

// The axes carry the radii, so their lengths shape the ellipse. With four segments the corners are
// centre + X, centre + Y, centre - X and centre - Y, joined by four lines. A segment count of zero
// or less adds nothing, as the loop that divides by it does not run.
void appAddWorldEllipse(std::vector<FWorldLine>& aLines, const FVector& aCentre, const FVector& aAxisX,
                        const FVector& aAxisY, const FLinearColor& aColor, int aSegments)
{
    constexpr float FullTurn = 6.2831853f;
    for (int segment = 0; segment < aSegments; ++segment)
    {
        const float a0 = FullTurn * static_cast<float>(segment) / static_cast<float>(aSegments);
        const float a1 = FullTurn * static_cast<float>(segment + 1) / static_cast<float>(aSegments);
        aLines.push_back({aCentre + aAxisX * std::cos(a0) + aAxisY * std::sin(a0),
                          aCentre + aAxisX * std::cos(a1) + aAxisY * std::sin(a1), aColor});
    }
}

// Sorting comes last because SpriteOrder holds indices into Sprites: whatever adds or moves
// sprites has to run before it.
void BuildWorldDrawList(UWorld& aWorld, const FSceneView& aView, FWorldDrawList& aList)
{
    FillWorldDrawList(aWorld, aView, aList, [&](const AActor& aActor) { AddActor(aList, aView, aActor, true); });
    LayOutWorldPlates(aView, aList);
    SortWorldDrawList(aList);
}

// Leaves out every pawn but the subject, so other characters do not walk into its picture, while
// scenery stays. Overlays are off: no lines, sprites or particles.
void BuildCaptureDrawList(UWorld& aWorld, const FSceneView& aView, const AActor& aSubject, FWorldDrawList& aList)
{
    FillWorldDrawList(aWorld, aView, aList, [&](const AActor& aActor) {
        if (&aActor == &aSubject || !aActor.IsA(APawn::StaticClass()))
            AddActor(aList, aView, aActor, false);
    });
    SortWorldDrawList(aList);
}

// Draws one component without a world, always lit and without overlays. The light and sky fields
// are not written here, so the caller's list supplies them.
void BuildComponentDrawList(const FSceneView& aView, const UActorComponent& aComponent, FWorldDrawList& aList)
{
    aList.Reset();
    aList.ViewMatrix = aView.GetViewMatrix();
    aList.ProjectionMatrix = aView.GetProjectionMatrix();
    aList.ViewLocation = aView.GetViewLocation();
    AddComponent(aList, aView, aComponent, true, false);
    SortWorldDrawList(aList);
}

// Puts unskinned records first, by texture, then mesh, then order added; skinned ones follow by
// mesh, then depth. Pointers go through std::less because the plain operator promises no order
// between unrelated objects. Records move but Sections and Bones do not, so the offsets inside the
// records stay right.
void SortWorldDrawList(FWorldDrawList& aList)
{
    // By pointer: what counts is that equal textures meet, in one order for
    // the whole frame. The first section's is the record's.
    const std::less<const FTextureResource*> before;
    // Records of one mesh meet, to be drawn as one.
    const std::less<const FMeshRenderData*> meshBefore;
    // A record whose mesh has no sections may start at the very end of Sections; it then counts as
    // having no texture.
    const auto textureOf = [&aList](const FWorldDrawRecord& aRecord) -> const FTextureResource* {
        return aRecord.FirstSection < aList.Sections.size() ? aList.Sections[aRecord.FirstSection].Texture : nullptr;
    };
    // A skinned record's distance along the view: bodies of one mesh are
    // one instanced draw, nearest first, so the rasteriser skips the pixels
    // of those behind before shading them.
    const FMatrix& view = aList.ViewMatrix;
    // The third column of the view matrix gives the distance ahead of the camera. With an
    // unrotated view and M[3][2] = -100, a body at Z = 150 has depth 50.
    const auto depthOf = [&view](const FWorldDrawRecord& aRecord) {
        const FVector at = aRecord.LocalToWorld.GetOrigin();
        return at.X * view.M[0][2] + at.Y * view.M[1][2] + at.Z * view.M[2][2] + view.M[3][2];
    };
    // std::sort allocates nothing (a stable sort would, every frame): the
    // records' section offsets, unique and rising in the order added, make
    // it stable.
    std::sort(aList.Records.begin(), aList.Records.end(),
              [&](const FWorldDrawRecord& aA, const FWorldDrawRecord& aB) {
                  const bool skinnedA = aA.NumBones > 0;
                  const bool skinnedB = aB.NumBones > 0;
                  if (skinnedA != skinnedB)
                      return !skinnedA;
                  if (skinnedA)
                  {
                      if (aA.Mesh != aB.Mesh)
                          return meshBefore(aA.Mesh.get(), aB.Mesh.get());
                      const float depthA = depthOf(aA);
                      const float depthB = depthOf(aB);
                      // Equal depths fall through to the section offset, which keeps the order
                      // fixed from frame to frame.
                      if (depthA != depthB)
                          return depthA < depthB;
                  }
                  else
                  {
                      const FTextureResource* textureA = textureOf(aA);
                      const FTextureResource* textureB = textureOf(aB);
                      if (textureA != textureB)
                          return before(textureA, textureB);
                      if (aA.Mesh != aB.Mesh)
                          return meshBefore(aA.Mesh.get(), aB.Mesh.get());
                  }
                  return aA.FirstSection < aB.FirstSection;
              });
    // Sprites stay in place and only their indices are sorted. With textures B, A, B and A sorting
    // before B, the order becomes 1, 0, 2; the index breaks ties, so sprites of one texture keep
    // the order they were added in.
    aList.SpriteOrder.resize(aList.Sprites.size());
    for (std::size_t index = 0; index < aList.SpriteOrder.size(); ++index)
        aList.SpriteOrder[index] = static_cast<std::uint32_t>(index);
    std::sort(aList.SpriteOrder.begin(), aList.SpriteOrder.end(), [&](std::uint32_t aA, std::uint32_t aB) {
        const FTextureResource* textureA = aList.Sprites[aA].Texture;
        const FTextureResource* textureB = aList.Sprites[aB].Texture;
        if (textureA != textureB)
            return before(textureA, textureB);
        return aA < aB;
    });
}

namespace
{
    void AddActor(FWorldDrawList& aList, const FSceneView& aView, const AActor& aActor, bool aOverlays)
    {
        if (aActor.IsPendingKill() || aActor.bHidden)
            return;
        if (aActor.IsA(ATerrain::StaticClass()))
        {
            const auto& terrain = static_cast<const ATerrain&>(aActor);
            // A terrain one vertex wide has no quads to draw.
            if (terrain.NumVerticesX < 2 || !Visible(aView, terrain.GetBounds()))
                return;
            static const std::vector<FMeshMaterial> noMaterials;
            const FTerrainCacheEntry& patches = TerrainRenderData(terrain);
            // The matrix is a plain translation because the vertices were stored with only the
            // location taken off. AddMesh gets no materials, so each section starts out grey until
            // the first layer's texture replaces it below.
            AddMesh(aList, patches.Data, noMaterials, FMatrix::FromTranslation(terrain.Location), true);
            const FWorldDrawRecord& record = aList.Records.back();
            FTextureResource* layer = !terrain.Layers.empty() && terrain.Layers.front().Texture != nullptr
                                          ? terrain.Layers.front().Texture->GetResource()
                                          : nullptr;
            bool any = false;
            for (std::size_t patch = 0; patch < patches.PatchBounds.size(); ++patch)
            {
                // Patches and sections run in parallel. A patch out of view is marked and not
                // removed, so the indices of those after it still match the mesh.
                FWorldSectionMaterial& section = aList.Sections[record.FirstSection + patch];
                if (layer != nullptr)
                    section = {layer, FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}};
                const FBox& box = patches.PatchBounds[patch];
                section.bCulled = !Visible(aView, {box.Min + terrain.Location, box.Max + terrain.Location, box.IsValid});
                any = any || !section.bCulled;
            }
            // The terrain's bounds may touch the view while none of its patches do. The record is
            // then taken back, which works because it was the last one added. Sections must shrink
            // first, as the record reference ends with pop_back.
            if (!any)
            {
                aList.Sections.resize(record.FirstSection);
                aList.Records.pop_back();
                ++aList.Culled;
            }
            return;
        }
        const bool lit = LitByEnvironment(aActor);
        for (const UActorComponent* component : aActor.Components)
        {
            // Components attached to a bone are drawn with their mesh.
            if (component != nullptr &&
                !(component->IsA(UPrimitiveComponent::StaticClass()) &&
                  static_cast<const UPrimitiveComponent*>(component)->AttachParent != nullptr))
                AddComponent(aList, aView, *component, lit, aOverlays);
        }
    }
}

namespace
{
    // Gathers captures at any depth below skeletal meshes, such as one attached to a mesh that is
    // itself attached to another. Null entries are skipped, so attachments can be passed on
    // unchecked.
    void CollectCaptures(const std::vector<UActorComponent*>& aComponents,
                         std::vector<USceneCapture2DComponent*>& aCaptures)
    {
        for (UActorComponent* component : aComponents)
        {
            if (component == nullptr)
                continue;
            if (component->IsA(USceneCapture2DComponent::StaticClass()))
                aCaptures.push_back(static_cast<USceneCapture2DComponent*>(component));
            else if (component->IsA(USkeletalMeshComponent::StaticClass()))
            {
                std::vector<UActorComponent*> attached;
                for (const FAttachment& attachment : static_cast<USkeletalMeshComponent*>(component)->Attachments)
                    attached.push_back(attachment.Component);
                CollectCaptures(attached, aCaptures);
            }
        }
    }
}

// Renders each due capture into its target texture. The captures are collected before any is
// drawn, so the actor walk is finished by the time lists are built.
void DrawWorldSceneCaptures(UWorld& aWorld, float aDeltaSeconds)
{
    std::vector<USceneCapture2DComponent*> captures;
    for (FActorIterator it(aWorld); it; ++it)
        CollectCaptures(it->Components, captures);
    for (USceneCapture2DComponent* capture : captures)
    {
        UTextureRenderTarget2D* target = capture->GetDrawTarget();
        FTextureResource* resource = target != nullptr ? target->GameThread_GetRenderTargetResource() : nullptr;
        // IsCaptureDue is asked last, so a capture with no target or owner is not asked at all.
        if (resource == nullptr || capture->Owner == nullptr || !capture->IsCaptureDue(aDeltaSeconds))
            continue;
        // The view is placed in the owner's frame, wherever the capture is
        // attached: it moves and turns with the owner.
        const AActor& owner = *capture->Owner;
        // Scale acts first, then rotation and translation. For an unturned owner at the origin
        // with DrawScale 2, a capture at (100, 0, 0) looks from (200, 0, 0).
        const FMatrix ownerToWorld = FMatrix::FromScale(owner.DrawScale3D * owner.DrawScale) *
                                     FMatrix::FromRotationTranslation(owner.Rotation, owner.Location);
        FSceneViewInit init;
        init.ViewLocation = ownerToWorld.TransformPosition(capture->ViewLocation);
        // Only the rotations are combined, the capture's first and the owner's on top: a yaw of 30
        // degrees on an owner turned by 90 looks along 120. Scale is kept out, as it has no place
        // in a rotation.
        init.ViewRotation = (FMatrix::FromRotationTranslation(capture->ViewRotation, FVector()) *
                             FMatrix::FromRotationTranslation(owner.Rotation, FVector()))
                                .Rotator();
        init.FOV = capture->FieldOfView;
        init.SizeX = target->GetSizeX();
        init.SizeY = target->GetSizeY();
        // Each capture gets a list of its own, held by the queued command until it has run, so no
        // fence is needed. The resource is passed as a bare pointer and must outlive the command.
        auto list = std::make_shared<FWorldDrawList>();
        BuildCaptureDrawList(aWorld, FSceneView(init), *capture->Owner, *list);
        // The coming draw changes the texture's pixels while its resource pointer stays the same.
        appNoteTextureContentChanged();
        EnqueueRenderCommand("DrawSceneCapture", [list, resource] { RenderWorldDrawList(*list, resource->Target); });
    }
}

// First step of a frame: fills the free list and notes whether it matches the shown one. It queues
// no world draw; that waits for appEndWorldView. A null world or view still counts as a build and
// gives an emptied list. The extra lines are copied, so the caller's vectors may go afterwards.
void appBuildWorldView(FViewport& aViewport, UWorld* aWorld, const FSceneViewInit* aInit, float aDelta,
                       const std::vector<FWorldLine>* aLines, const std::vector<FWorldLine>* aForeground)
{
    GCurrentList ^= 1;
    // Must come before any write: the rendering thread reads the list through a bare pointer and
    // may not be done with it.
    GListFences[GCurrentList].Wait();
    // Happens when a build was not ended: with list 0 shown and a build into 1 dropped, the next
    // build lands on 0 again. Nothing is left to compare with, so that frame counts as changed.
    if (GShownList == GCurrentList)
        GShownList = -1;
    FWorldDrawList& list = GLists[GCurrentList];
    GBuilt = true;
    GBuiltWorld = aWorld != nullptr && aInit != nullptr;
    // To be called once the list is complete, on each way out; an earlier call would miss lines
    // added later.
    const auto compare = [&list] {
        const int other = GCurrentList ^ 1;
        GBuiltSame = GShownList == other && appSameWorldDrawList(list, GLists[other]);
    };
    if (!GBuiltWorld)
    {
        list.Reset();
        compare();
        return;
    }
    const FSceneView view(*aInit);
    // The pose of every skeletal mesh for this frame. A notify the pose
    // fires may attach a component to the actor (a footstep's sound),
    // which moves the list: walked by index, not by iterator.
    for (FActorIterator it(*aWorld); it; ++it)
    {
        for (std::size_t index = 0; index < it->Components.size(); ++index)
        {
            UActorComponent* component = it->Components[index];
            if (component != nullptr && component->IsA(USkeletalMeshComponent::StaticClass()))
                static_cast<USkeletalMeshComponent*>(component)->UpdateSkelPoseWithAttachments(aDelta);
        }
    }
    BuildWorldDrawList(*aWorld, view, list);
    // Set after the build, whose Reset puts the mode back to Lit.
    list.ViewMode = GViewMode;
    if (aLines != nullptr)
        list.Lines.insert(list.Lines.end(), aLines->begin(), aLines->end());
    if (aForeground != nullptr)
    {
        // Foreground lines have to be last, since the list stores only their number: 10 world
        // lines and 3 foreground ones make 13, of which the final 3 are foreground.
        list.Lines.insert(list.Lines.end(), aForeground->begin(), aForeground->end());
        list.ForegroundLines = aForeground->size();
    }
    compare();
    // Queued here and so ahead of the world's own draw, which can then show this frame's captures.
    if (aViewport.HasWindow())
        DrawWorldSceneCaptures(*aWorld, aDelta);
}

// Tells a caller between build and end that the frame would repeat what is on screen, so it may
// end it with aPresent false. Once the frame is ended the answer is false until the next build.
bool appWorldViewUnchanged()
{
    return GBuilt && GBuiltSame;
}

// Second step of a frame. The exchange lets one build be ended once; a further call does nothing.
void appEndWorldView(FViewport& aViewport, bool aPresent)
{
    if (!std::exchange(GBuilt, false))
        return;
    // Set even when nothing is presented: a frame skipped as unchanged has a list equal to what
    // the screen shows.
    GShownList = GCurrentList;
    if (!aPresent || !GBuiltWorld || !aViewport.HasWindow())
        return;
    FRenderTarget* target = aViewport.GetRenderTarget();
    // The command keeps only a pointer to the shared list; the fence below is what stops it from
    // being rebuilt too early.
    const FWorldDrawList* handed = &GLists[GCurrentList];
    EnqueueRenderCommand("DrawWorld", [handed, target] { RenderWorldDrawList(*handed, *target); });
    // Has to follow the draw command, so that passing the fence means the draw is over.
    GListFences[GCurrentList].BeginFence();
}

// Both steps at once, drawing even when the view is unchanged.
void appDrawWorldView(FViewport& aViewport, UWorld* aWorld, const FSceneViewInit* aInit, float aDelta,
                      const std::vector<FWorldLine>* aLines, const std::vector<FWorldLine>* aForeground)
{
    appBuildWorldView(aViewport, aWorld, aInit, aDelta, aLines, aForeground);
    appEndWorldView(aViewport, true);
}

// Seconds since the previous call: 0 for the first, and at most 0.25, so a two-second stall moves
// poses and captures by a quarter second. Each call restarts the measure, so a second one within a
// frame would get nearly nothing.
float appWorldFrameDelta()
{
    const auto now = std::chrono::steady_clock::now();
    const float delta = GLastFrame.time_since_epoch().count() == 0
                            ? 0.0f
                            : std::min(std::chrono::duration<float>(now - GLastFrame).count(), 0.25f);
    GLastFrame = now;
    return delta;
}

// Installs the hook that builds the first local player's view. The hook does not end the frame;
// its caller has to go on to appEndWorldView.
void appInitWorldRenderer()
{
    GWorldViewportDraw = [](FViewport& aViewport) {
        // Taken before the early return, so time spent without a world or player does not pile up
        // into the first real frame.
        const float delta = appWorldFrameDelta();
        UWorld* world = GWorld;
        ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        if (world == nullptr || world->MapName.empty() || player == nullptr || player->Actor == nullptr)
        {
            // An empty build still counts as a frame, so the list of a world that has gone does
            // not linger as the current one.
            appBuildWorldView(aViewport, nullptr, nullptr, delta);
            return;
        }
        FSceneViewInit init;
        player->Actor->GetPlayerViewPoint(init.ViewLocation, init.ViewRotation, init.FOV, delta);
        init.SizeX = aViewport.GetSizeX();
        init.SizeY = aViewport.GetSizeY();
        // Keeps the view this frame is built with on the player for later use.
        player->LastView = init;
        player->bHasView = true;
        appBuildWorldView(aViewport, world, &init, delta);
    };
}

// Takes effect with the next world built; a list already filled keeps its mode.
void appSetWorldViewMode(EWorldViewMode aMode)
{
    GViewMode = aMode;
}

EWorldViewMode appGetWorldViewMode()
{
    return GViewMode;
}

// The list built last, whether or not its frame has ended. The next build switches to the other
// list and the one after writes over this one, so the reference should not be kept across frames.
const FWorldDrawList& appGetLastWorldDrawList()
{
    return GLists[GCurrentList];
}
