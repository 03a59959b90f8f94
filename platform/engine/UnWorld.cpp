/*
 * Gathers a world's levels into one ordered list and runs ticking, spawning, line traces,
 * iteration and cleanup over them. A trace filters actors by kind and ownership, hands the
 * survivors to terrain, cylinder or mesh tests, and keeps the smallest time along the segment;
 * FindSpot is built on such a trace. Times run from 0 at the start to 1 at the end, which makes
 * hits from different shapes comparable. The persistent level comes first and the streaming levels
 * follow in the order of StreamingLevels, and both the trace and the actor iterator keep to that
 * order. Cleanup empties the streaming list before it destroys anything.
 */
#include "platform/engine/UnWorld.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>
#include <cwctype>
#include <cmath>

UWorld* GWorld = nullptr;
std::uint64_t GLineTraceCount = 0;

namespace
{
    // Whether aTraceFlags select aActor at all, by its kind.
    bool TraceSelects(const AActor& aActor, std::uint32_t aTraceFlags)
    {
        // The order of the tests decides: terrain and pawns are sorted out by class first, so a
        // pawn with bWorldGeometry set still answers to TRACE_Pawns and not to
        // TRACE_LevelGeometry.
        if (aActor.IsA(ATerrain::StaticClass()))
            return (aTraceFlags & TRACE_Terrain) != 0;
        if (aActor.IsA(APawn::StaticClass()))
            return (aTraceFlags & TRACE_Pawns) != 0;
        if (aActor.bWorldGeometry)
            return (aTraceFlags & TRACE_LevelGeometry) != 0;
        return (aTraceFlags & TRACE_Others) != 0;
    }

    // Segment against an upright cylinder (side and caps).
    bool SegmentCylinder(const FVector& aStart, const FVector& aEnd, const FVector& aCenter, float aRadius,
                         float aHalfHeight, float& aTime, FVector& aNormal)
    {
        // Puts the point at time t into the circle equation, which gives a t² + b t + c = 0 with t
        // as a fraction of the segment. Working relative to the centre keeps the cylinder's axis
        // at x = y = 0.
        const FVector delta = aEnd - aStart;
        const FVector local = aStart - aCenter;
        // Any value above 1 means no hit yet, since real hits lie in 0 to 1.
        float best = 2.0f;
        // The side: |(local + delta t).xy| = radius.
        const float a = delta.X * delta.X + delta.Y * delta.Y;
        const float b = 2.0f * (local.X * delta.X + local.Y * delta.Y);
        const float c = local.X * local.X + local.Y * local.Y - aRadius * aRadius;
        // c is the squared distance from the axis less the squared radius, so c <= 0 means within
        // the radius. The surface itself counts as inside.
        if (c <= 0.0f && std::fabs(local.Z) <= aHalfHeight)
        {
            // Starting inside: a hit at once, facing back along the line.
            aTime = 0.0f;
            aNormal = (-delta).SafeNormal();
            return true;
        }
        // A segment running straight up or down has a near 0 and would divide by it below; it can
        // only enter through a cap.
        if (a > 1e-12f)
        {
            const float discriminant = b * b - 4.0f * a * c;
            if (discriminant >= 0.0f)
            {
                // The smaller root is where the line enters, the larger where it leaves. With
                // radius 10 and x going from -30 to 30 through the axis, a = 3600, b = -3600 and c
                // = 800, so t = (3600 - 1200) / 7200 = 1/3, which is x = -10. A start above the
                // cylinder but within its radius gives a negative root, and the caps decide.
                const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
                const float z = local.Z + delta.Z * t;
                if (t >= 0.0f && t <= 1.0f && std::fabs(z) <= aHalfHeight)
                {
                    best = t;
                    aNormal = FVector(local.X + delta.X * t, local.Y + delta.Y * t, 0.0f).SafeNormal();
                }
            }
        }
        // The caps.
        if (std::fabs(delta.Z) > 1e-12f)
        {
            for (const float capZ : {aHalfHeight, -aHalfHeight})
            {
                // With half height 50 and a vertical segment from 100 above the centre to 100
                // below it, the top cap gives t = 50 / 200 = 0.25 and the bottom one 0.75, which
                // loses to the nearer hit.
                const float t = (capZ - local.Z) / delta.Z;
                if (t < 0.0f || t > 1.0f || t >= best)
                    continue;
                const float x = local.X + delta.X * t;
                const float y = local.Y + delta.Y * t;
                if (x * x + y * y <= aRadius * aRadius)
                {
                    best = t;
                    aNormal = FVector(0.0f, 0.0f, capZ > 0.0f ? 1.0f : -1.0f);
                }
            }
        }
        if (best > 1.0f)
            return false;
        aTime = best;
        return true;
    }

    // Tests the segment against each triangle of the component's mesh and reports the nearest.
    // aTime and aNormal are written only on a hit.
    bool SegmentStaticMesh(const FVector& aStart, const FVector& aEnd, const UStaticMeshComponent& aComponent,
                           float& aTime, FVector& aNormal)
    {
        const UStaticMesh* mesh = aComponent.StaticMesh;
        if (mesh == nullptr || mesh->RenderData == nullptr)
            return false;
        const FMatrix toWorld = aComponent.GetLocalToWorld();
        // The world-space box turns away most misses before the matrix inverse and the walk over
        // all triangles are paid for.
        if (!mesh->Bounds.TransformBy(toWorld).IntersectsSegment(aStart, aEnd))
            return false;
        // In mesh space: the segment goes in, the normal comes back out.
        const FMatrix toLocal = toWorld.Inverse();
        const FVector start = toLocal.TransformPosition(aStart);
        const FVector delta = toLocal.TransformPosition(aEnd) - start;
        const FMeshRenderData& data = *mesh->RenderData;
        // The transform keeps proportions along a line, so a time found in mesh space is also the
        // time on the world segment, whatever the component's scale.
        float best = 2.0f;
        FVector bestNormal;
        // Three indices make a triangle; the bound index + 2 leaves out an incomplete one at the
        // end.
        for (std::size_t index = 0; index + 2 < data.Indices.size(); index += 3)
        {
            const std::uint32_t i0 = data.Indices[index], i1 = data.Indices[index + 1], i2 = data.Indices[index + 2];
            // An index past the vertex list drops its triangle only, and the rest of the mesh
            // still collides.
            if (i0 >= data.Vertices.size() || i1 >= data.Vertices.size() || i2 >= data.Vertices.size())
                continue;
            FVector normal;
            const float t = appSegmentTriangle(start, delta, data.Vertices[i0].Position, data.Vertices[i1].Position,
                                               data.Vertices[i2].Position, normal);
            if (t >= 0.0f && t < best)
            {
                best = t;
                bestNormal = normal;
            }
        }
        if (best > 1.0f)
            return false;
        aTime = best;
        // Normals go through the inverse transpose; the local normal faced the
        // local start, so the world one faces the world start.
        aNormal = toLocal.Transposed().TransformNormal(bestNormal).SafeNormal();
        return true;
    }
}

void UWorld::NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText)
{
    static_cast<void>(aConnection);
    debugf("DevNet", "Received: %s", appToUTF8(aText).c_str());
}

void UWorld::TickNetDriver(float aDeltaTime)
{
    if (NetDriver != nullptr)
        NetDriver->TickDispatch(aDeltaTime);
}

void UWorld::Tick(float aDeltaTime)
{
    // GetLevels returns a list of its own, so an actor that changes StreamingLevels during its
    // tick does not upset this loop.
    for (ULevel* level : GetLevels())
        level->Tick(aDeltaTime);
}

ULevel* UWorld::GetPersistentLevel()
{
    return ULevel::GetPersistentLevel(this);
}

FString UWorld::GetBaseMapName() const
{
    // Cuts after the last slash or dot, whichever comes later: both "Maps/Sample" and
    // "Maps.Sample" give "Sample".
    const std::size_t slash = MapName.find_last_of(L"/.");
    FString name = slash == FString::npos ? MapName : MapName.substr(slash + 1);
    // Compared with exact case and before the prefix is cut, so only the bare name is replaced.
    if (name == L"Combat_Terrain_Test")
        return L"CombatSim";
    if (name.size() >= 3 && std::towlower(name[0]) == L'w' && std::towlower(name[1]) == L'b' && name[2] == L'_')
        name.erase(0, 3);
    return name;
}

AWorldInfo* UWorld::GetWorldInfo()
{
    ULevel* level = GetPersistentLevel();
    return level != nullptr ? level->GetWorldInfo() : nullptr;
}

std::vector<ULevel*> UWorld::GetLevels()
{
    std::vector<ULevel*> levels;
    if (ULevel* persistent = GetPersistentLevel())
        levels.push_back(persistent);
    for (ULevelStreaming* streaming : StreamingLevels)
    {
        // Entries that are not loaded are left out, so callers can use each pointer in the list
        // without a null check.
        if (streaming != nullptr && streaming->LoadedLevel != nullptr)
            levels.push_back(streaming->LoadedLevel);
    }
    return levels;
}

AActor* UWorld::SpawnActor(UClass* aClass, const FName& aName, const FVector& aLocation, const FRotator& aRotation,
                           AActor* aOwner, bool bRemoteOwned)
{
    ULevel* level = GetPersistentLevel();
    if (level == nullptr)
        return nullptr;
    AActor* actor = level->SpawnActor(aClass, aName, aLocation, aRotation, aOwner, bRemoteOwned);
    // PostBeginPlay runs once the level has returned the actor, and is not called for a failed
    // spawn.
    if (actor != nullptr)
        actor->PostBeginPlay();
    return actor;
}

bool UWorld::DestroyActor(AActor* aActor)
{
    if (aActor == nullptr)
        return false;
    // An actor that belongs to another world's level is refused here, before any level is asked to
    // destroy it.
    ULevel* level = aActor->GetLevel();
    return level != nullptr && level->GetWorld() == this && level->DestroyActor(aActor);
}

// Mind the parameter order: the end comes before the start. The result is gathered in a local and
// copied to aHit at the end, so a miss leaves aHit in its reset state.
bool UWorld::LineTrace(FCheckResult& aHit, AActor* aSourceActor, const FVector& aEnd, const FVector& aStart,
                       std::uint32_t aTraceFlags, const FVector&) const
{
    ++GLineTraceCount;
    aHit = FCheckResult{};
    FCheckResult best;
    const auto consider = [&](AActor* aActor) {
        // Only direct ownership is looked at: an actor owned by something the source owns can
        // still be hit. The null check on the source matters, as without it a trace with no source
        // would skip every actor that has no owner.
        if (aActor == nullptr || aActor->IsPendingKill() || aActor == aSourceActor ||
            (aSourceActor != nullptr && aActor->Owner == aSourceActor) || !aActor->bCollideActors ||
            !TraceSelects(*aActor, aTraceFlags))
            return;
        if (aActor->IsA(ATerrain::StaticClass()))
        {
            // Terrain has its own line check, and its result is taken over whole. It has to name
            // the actor, because the final test for a hit reads best.Actor.
            FCheckResult hit;
            if (static_cast<const ATerrain*>(aActor)->LineCheck(aStart, aEnd, hit) && hit.Time < best.Time)
                best = hit;
            return;
        }
        for (UActorComponent* component : aActor->Components)
        {
            // Both switches must be on: bCollideActors for the actor and CollideActors for the
            // component.
            if (component == nullptr || !component->IsA(UPrimitiveComponent::StaticClass()) ||
                !static_cast<UPrimitiveComponent*>(component)->CollideActors)
                continue;
            float time = 2.0f;
            FVector normal;
            bool hit = false;
            if (component->IsA(UCylinderComponent::StaticClass()))
            {
                // The cylinder is placed by location and translation alone; the actor's rotation
                // is not applied, so it stays upright. CollisionHeight is passed as the half
                // height.
                const auto* cylinder = static_cast<const UCylinderComponent*>(component);
                hit = cylinder->CollisionRadius > 0.0f &&
                      SegmentCylinder(aStart, aEnd, aActor->Location + cylinder->Translation, cylinder->CollisionRadius,
                                      cylinder->CollisionHeight, time, normal);
            }
            else if (component->IsA(UStaticMeshComponent::StaticClass()))
                hit = SegmentStaticMesh(aStart, aEnd, *static_cast<const UStaticMeshComponent*>(component), time, normal);
            // The strict comparison keeps the first of two equally near hits. As best.Time starts
            // at 1, a touch exactly at the segment's end does not count.
            if (hit && time < best.Time)
            {
                best.Actor = aActor;
                best.Component = static_cast<UPrimitiveComponent*>(component);
                best.Time = time;
                best.Normal = normal;
                best.Location = aStart + (aEnd - aStart) * time;
            }
        }
    };
    // A trace that cannot hit pawns walks each level's list without them, so
    // its cost does not grow with a crowd. Same order as the actor iterator.
    const bool pawns = (aTraceFlags & TRACE_Pawns) != 0;
    const auto visit = [&](const ULevel* aLevel) {
        if (aLevel == nullptr)
            return;
        for (AActor* actor : pawns ? aLevel->GetActors() : aLevel->GetNonPawnActors())
            consider(actor);
    };
    // GetPersistentLevel is not const because it may make the level on first use.
    auto* self = const_cast<UWorld*>(this);
    visit(self->GetPersistentLevel());
    for (const ULevelStreaming* streaming : StreamingLevels)
    {
        if (streaming != nullptr)
            visit(streaming->LoadedLevel);
    }
    if (best.Actor == nullptr)
        return false;
    aHit = best;
    return true;
}

bool UWorld::FindSpot(const FVector& aExtent, FVector& aLocation) const
{
    if (aExtent.Z <= 0.0f)
        return true;
    FCheckResult hit;
    // The line runs down the box's axis from its top to its bottom. For a centre at Z 100 and a
    // half height of 50 it goes from 150 to 50; ground met at 80 moves the centre to 130, which
    // rests the box's bottom on it.
    const FVector top = aLocation + FVector(0.0f, 0.0f, aExtent.Z);
    const FVector bottom = aLocation - FVector(0.0f, 0.0f, aExtent.Z);
    if (LineTrace(hit, nullptr, bottom, top, TRACE_Terrain | TRACE_LevelGeometry))
        aLocation.Z = hit.Location.Z + aExtent.Z;
    return true;
}

float UWorld::GetGravityZ() const
{
    // The fallback equals the default of AWorldInfo::DefaultGravityZ; keep the two in step.
    const AWorldInfo* info = const_cast<UWorld*>(this)->GetWorldInfo();
    return info != nullptr ? info->DefaultGravityZ : -520.0f;
}

void UWorld::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, NetDriver);
    // Each streaming object reports its own LoadedLevel in turn, so the world names only the
    // objects in its list.
    for (ULevelStreaming* streaming : StreamingLevels)
        AddReferencedObject(aObjects, streaming);
}

void ULevelStreaming::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, LoadedLevel);
}

// The level list is taken once, here; a level loaded later is not visited. Skipping at once puts
// the iterator on the first live actor, or at its end if there is none.
FActorIterator::FActorIterator(UWorld& aWorld) : mLevels(aWorld.GetLevels())
{
    SkipDead();
}

AActor* FActorIterator::operator*() const
{
    // Valid only while the iterator tests true, since neither index is checked here.
    return mLevels[mLevel]->GetActors()[mActor];
}

FActorIterator& FActorIterator::operator++()
{
    ++mActor;
    SkipDead();
    return *this;
}

// On return either the indices name a live actor or mLevel equals the number of levels, which is
// the end. An actor already live is left in place, so operator++ must step first.
void FActorIterator::SkipDead()
{
    while (mLevel < mLevels.size())
    {
        // The list is fetched and its size compared anew at every step, so a list that grew or
        // shrank in between is not read past its end.
        const std::vector<AActor*>& actors = mLevels[mLevel]->GetActors();
        if (mActor < actors.size())
        {
            if (actors[mActor] != nullptr && !actors[mActor]->IsPendingKill())
                return;
            ++mActor;
            continue;
        }
        ++mLevel;
        mActor = 0;
    }
}

// Streaming levels go first and whole, then the persistent level actor by actor. NetDriver and
// MapName are left as they are.
void UWorld::CleanupWorld()
{
    // Spares a local player's controller and what it directly owns. Without an engine there are no
    // players, and nothing is spared.
    const auto keep = [](const AActor* aActor) {
        if (GEngine == nullptr)
            return false;
        return std::any_of(GEngine->GamePlayers.begin(), GEngine->GamePlayers.end(), [aActor](ULocalPlayer* aPlayer) {
            return aPlayer != nullptr && aPlayer->Actor != nullptr &&
                   (aPlayer->Actor == aActor || aActor->Owner == aPlayer->Actor);
        });
    };
    // Moved out first: an actor's Destroyed may reach the world.
    const std::vector<ULevelStreaming*> streaming = std::move(StreamingLevels);
    StreamingLevels.clear();
    for (ULevelStreaming* level : streaming)
    {
        if (level != nullptr && level->LoadedLevel != nullptr)
        {
            level->LoadedLevel->Cleanup();
            level->LoadedLevel = nullptr;
        }
    }
    if (ULevel* persistent = GetPersistentLevel())
    {
        // A copy, because DestroyActor may change the level's own list during the loop.
        const std::vector<AActor*> actors = persistent->GetActors();
        for (AActor* actor : actors)
        {
            // The world info stays too, as a level keeps it until its own cleanup.
            if (actor != persistent->GetWorldInfo() && !keep(actor))
                persistent->DestroyActor(actor);
        }
    }
    // Unloading is no deletion: the next map starts with empty lists.
    DeletedSpawnPointIds.clear();
    DeletedPointSetIds.clear();
}
