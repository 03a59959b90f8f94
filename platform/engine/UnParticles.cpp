/*
 * Simulates particles on the CPU and turns them into camera-facing triangles. Activating a
 * component gives it one instance for each emitter of its template, each with its own seed, and
 * puts it on a shared active list. TickParticleSystems walks that list, and each instance spawns,
 * ages and moves its particles in world space until its loops are over and its last particle is
 * dead. A component whose instances have all finished takes itself off the list.
 * AppendParticleDraws reads the particles without changing them and adds vertices and batches to
 * the draw list. The hooks are called between these steps, so their order matters to the code
 * behind them.
 */
#include "platform/engine/UnParticles.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <cmath>

FParticleSystemHooks GParticleSystemHooks;

namespace
{
    // The active components the ticker advances; a component leaves when it
    // is deactivated or destroyed.
    std::vector<UParticleSystemComponent*>& ActiveComponents()
    {
        // Bare pointers that own nothing, which is why the component's destructor has to remove
        // itself.
        static std::vector<UParticleSystemComponent*> active;
        return active;
    }

    // Seeds differ per instance, so two effects side by side do not move alike.
    std::uint32_t NextSeed()
    {
        // Starts from a fixed value, so the same order of activations gives the same seeds in each
        // run; unsigned overflow simply wraps.
        static std::uint32_t seed = 12345;
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }

    FLinearColor Lerp(const FLinearColor& aA, const FLinearColor& aB, float aT)
    {
        return {aA.R + (aB.R - aA.R) * aT, aA.G + (aB.G - aA.G) * aT, aA.B + (aB.B - aA.B) * aT, aA.A + (aB.A - aA.A) * aT};
    }
}

void UParticleEmitter::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Texture);
}

// Keeps a pointer to the emitter and reads its settings at each tick, so the emitter must outlive
// the instance. NextSeed can reach zero, which is replaced by 1.
FParticleEmitterInstance::FParticleEmitterInstance(const UParticleEmitter& aEmitter, std::uint32_t aSeed)
    : Emitter(&aEmitter), mRandom(aSeed == 0 ? 1u : aSeed)
{
    // The same cap as in spawn. Clamping comes before the cast, since a negative count would turn
    // into a huge size.
    Particles.reserve(static_cast<std::size_t>(std::clamp(aEmitter.MaxParticles, 0, UParticleEmitter::MostParticles)));
}

float FParticleEmitterInstance::random(float aMin, float aMax)
{
    // Equal or reversed bounds, and NaN, give aMin, because the distribution requires ordered
    // bounds: a lifetime of Min=2, Max=1 is 2.
    if (!(aMax > aMin))
        return aMin;
    return std::uniform_real_distribution<float>(aMin, aMax)(mRandom);
}

// With StartDelay 1, Duration 2 and no ExtraDelay, a Time of 6 falls in loop 2 and gives 5 - 4 =
// 1. Before the first loop the result is negative: a Time of 0.25 gives -0.75.
float FParticleEmitterInstance::EmitterTime() const
{
    const float sinceDelay = Time - Emitter->StartDelay;
    if (mLoop <= 0 || Emitter->Duration <= 0.0f)
        return sinceDelay;
    return sinceDelay - ExtraDelay - static_cast<float>(mLoop) * Emitter->Duration;
}

// Stops at the cap and drops the rest: with MaxParticles 256 and 250 alive, a burst of 40 adds 6.
void FParticleEmitterInstance::spawn(std::int32_t aCount, const FMatrix& aComponentToWorld)
{
    const std::size_t most = static_cast<std::size_t>(std::clamp(Emitter->MaxParticles, 0, UParticleEmitter::MostParticles));
    for (std::int32_t i = 0; i < aCount && Particles.size() < most; ++i)
    {
        const FVector& extent = Emitter->SpawnExtent;
        const FVector local(random(-extent.X, extent.X), random(-extent.Y, extent.Y), random(-extent.Z, extent.Z));
        const FVector& low = Emitter->VelocityMin;
        const FVector& high = Emitter->VelocityMax;
        const FVector velocity(random(low.X, high.X), random(low.Y, high.Y), random(low.Z, high.Z));
        FParticle particle;
        // Placed in the world once, at birth, so a component that moves on leaves its particles
        // behind.
        particle.Location = aComponentToWorld.TransformPosition(local);
        particle.Velocity = aComponentToWorld.TransformNormal(velocity);
        // The lower bound keeps AppendVertices from dividing by zero.
        particle.Lifetime = std::max(random(Emitter->LifetimeMin, Emitter->LifetimeMax), 0.001f);
        Particles.push_back(particle);
    }
}

void FParticleEmitterInstance::Tick(float aDeltaSeconds, const FMatrix& aComponentToWorld)
{
    if (mFinished || aDeltaSeconds <= 0.0f)
        return;
    Time += aDeltaSeconds;
    // Spawn first: the newly born live this step too.
    const float active = Time - Emitter->StartDelay - ExtraDelay;
    bool running = true;
    if (active >= 0.0f)
    {
        const float duration = std::max(Emitter->Duration, 0.001f);
        // With Duration 2, an active time of 5 is loop 2. A step that jumps over several loops
        // still fires one burst.
        const std::int32_t loop = static_cast<std::int32_t>(std::floor(active / duration));
        running = Emitter->Loops <= 0 || loop < Emitter->Loops;
        // mLoop starts at -1, so loop 0 counts as new and fires its burst as well.
        if (running && loop != mLoop)
        {
            mLoop = loop;
            mSpawnDebt = 0.0f;
            spawn(Emitter->BurstCount, aComponentToWorld);
        }
        if (running && Emitter->SpawnRate > 0.0f)
        {
            // Whole particles are spawned and the fraction is kept: at a rate of 20 and steps of
            // 0.03, the debt is 0.6 (none born), then 1.2 (one born, 0.2 kept). Taking the smaller
            // time leaves out the part of the step that still belonged to the delay.
            mSpawnDebt += Emitter->SpawnRate * std::min(aDeltaSeconds, active);
            const auto count = static_cast<std::int32_t>(mSpawnDebt);
            mSpawnDebt -= static_cast<float>(count);
            spawn(count, aComponentToWorld);
        }
        if (!running)
            mLoop = Emitter->Loops;
    }
    // Age and move; the dead leave (order does not matter to sprites).
    for (std::size_t i = 0; i < Particles.size();)
    {
        FParticle& particle = Particles[i];
        particle.Age += aDeltaSeconds;
        if (particle.Age >= particle.Lifetime)
        {
            // The last particle takes the dead one's place, and i stays put so that it is aged in
            // this step too.
            particle = Particles.back();
            Particles.pop_back();
            continue;
        }
        // Velocity changes before location, so the new speed already counts in this step: from
        // rest, an acceleration of -100 over 0.1 s gives -10 and a move of -1.
        particle.Velocity += Emitter->Acceleration * aDeltaSeconds;
        particle.Location += particle.Velocity * aDeltaSeconds;
        ++i;
    }
    // During the start delay running is still true, so an instance without particles is not taken
    // for a finished one.
    mFinished = !running && Particles.empty();
}

void FParticleEmitterInstance::AppendVertices(const FVector& aRight, const FVector& aUp,
                                              std::vector<FParticleVertex>& aOut) const
{
    for (const FParticle& particle : Particles)
    {
        const float t = std::clamp(particle.Age / particle.Lifetime, 0.0f, 1.0f);
        // Half the edge length, as corners are measured from the centre: from 10 to 20 at half of
        // life, the edge is 15 and half is 7.5.
        const float half = (Emitter->SizeStart + (Emitter->SizeEnd - Emitter->SizeStart) * t) * 0.5f;
        const FLinearColor color = Lerp(Emitter->ColorStart, Emitter->ColorEnd, t);
        const FVector r = aRight * half;
        const FVector u = aUp * half;
        const FVector& c = particle.Location;
        // Six vertices, two triangles sharing the diagonal from lower left to upper right, both
        // wound the same way. V is 1 at the bottom edge and 0 at the top.
        aOut.push_back({c - r - u, 0.0f, 1.0f, color});
        aOut.push_back({c + r - u, 1.0f, 1.0f, color});
        aOut.push_back({c + r + u, 1.0f, 0.0f, color});
        aOut.push_back({c - r - u, 0.0f, 1.0f, color});
        aOut.push_back({c + r + u, 1.0f, 0.0f, color});
        aOut.push_back({c - r + u, 0.0f, 0.0f, color});
    }
}

// --- The component's particles

UParticleSystemComponent::~UParticleSystemComponent()
{
    std::erase(ActiveComponents(), this);
}

void UParticleSystemComponent::SetTemplate(UParticleSystem* aTemplate)
{
    // Setting the same template again restarts the effect.
    Template = aTemplate;
    if (aTemplate != nullptr)
        ActivateSystem();
    else
        DeactivateSystem();
}

void UParticleSystemComponent::ActivateSystem()
{
    bIsActive = Template != nullptr;
    if (!bIsActive || Template->Emitters.empty())
        return;
    ResetParticles();
    // A second entry in the list would advance the component twice a frame.
    if (std::find(ActiveComponents().begin(), ActiveComponents().end(), this) == ActiveComponents().end())
        ActiveComponents().push_back(this);
}

void UParticleSystemComponent::DeactivateSystem()
{
    // The instances and their particles stay as they are; DestroyParticles is what drops them.
    bIsActive = false;
    std::erase(ActiveComponents(), this);
}

void UParticleSystemComponent::ResetParticles()
{
    EmitterInstances.clear();
    if (Template != nullptr)
        for (const UParticleEmitter* emitter : Template->Emitters)
            if (emitter != nullptr)
                EmitterInstances.emplace_back(*emitter, NextSeed());
    if (GParticleSystemHooks.ComponentReset != nullptr)
        GParticleSystemHooks.ComponentReset(*this);
    // Runs after all instances exist: adding one may move the others in memory, and a reference a
    // hook had kept would dangle.
    if (GParticleSystemHooks.EmitterInit != nullptr)
        for (FParticleEmitterInstance& instance : EmitterInstances)
            GParticleSystemHooks.EmitterInit(*this, instance);
}

void UParticleSystemComponent::TickParticles(float aDeltaSeconds)
{
    if (!bIsActive || Template == nullptr || EmitterInstances.empty())
        return;
    // A held tick does not advance the instances' Time, so the effect resumes where it stood.
    if (GParticleSystemHooks.ComponentTick != nullptr && !GParticleSystemHooks.ComponentTick(*this, aDeltaSeconds))
        return;
    const FMatrix toWorld = GetLocalToWorld();
    bool finished = true;
    for (FParticleEmitterInstance& instance : EmitterInstances)
    {
        instance.Tick(aDeltaSeconds, toWorld);
        if (GParticleSystemHooks.EmitterUpdated != nullptr)
            GParticleSystemHooks.EmitterUpdated(*this, instance);
        finished = finished && instance.IsFinished();
    }
    if (finished)
    {
        bSystemFinished = true;
        // Changes the active list in the middle of a tick, which TickParticleSystems allows for.
        DeactivateSystem();
    }
}

void UParticleSystemComponent::DestroyParticles()
{
    DeactivateSystem();
    EmitterInstances.clear();
    // Called last, when the component is already inactive and has no instances.
    if (GParticleSystemHooks.ComponentDestroyed != nullptr)
        GParticleSystemHooks.ComponentDestroyed(*this);
}

std::size_t UParticleSystemComponent::CountParticles() const
{
    std::size_t count = 0;
    for (const FParticleEmitterInstance& instance : EmitterInstances)
        count += instance.Particles.size();
    return count;
}

void AppendParticleDraws(const UParticleSystemComponent& aComponent, const FSceneView& aView, FWorldDrawList& aList)
{
    // The view's right and up axes in the world: the view matrix's columns.
    const FMatrix& view = aView.GetViewMatrix();
    const FVector right(view.M[0][0], view.M[1][0], view.M[2][0]);
    const FVector up(view.M[0][1], view.M[1][1], view.M[2][1]);
    for (const FParticleEmitterInstance& instance : aComponent.EmitterInstances)
    {
        if (instance.Particles.empty())
            continue;
        FWorldParticleBatch batch;
        batch.Texture = instance.Emitter->Texture != nullptr ? instance.Emitter->Texture->GetResource() : nullptr;
        // Taken before appending, as components share one vertex list: with 60 vertices there, 10
        // particles give FirstVertex 60 and NumVertices 60.
        batch.FirstVertex = static_cast<std::uint32_t>(aList.ParticleVertices.size());
        instance.AppendVertices(right, up, aList.ParticleVertices);
        batch.NumVertices = static_cast<std::uint32_t>(aList.ParticleVertices.size()) - batch.FirstVertex;
        aList.ParticleBatches.push_back(batch);
    }
}

void TickParticleSystems(float aDeltaSeconds)
{
    // A tick may deactivate a component (or, through a hook, another): the
    // list is walked from a copy, kept so that frames allocate nothing.
    static std::vector<UParticleSystemComponent*> active;
    active.assign(ActiveComponents().begin(), ActiveComponents().end());
    for (UParticleSystemComponent* component : active)
        if (std::find(ActiveComponents().begin(), ActiveComponents().end(), component) != ActiveComponents().end())
            component->TickParticles(aDeltaSeconds);
}

namespace
{
    class FParticleTicker : public FTickableObject
    {
    public:
        bool IsTickable() const override { return true; }
        void Tick(float aDeltaSeconds) override { TickParticleSystems(aDeltaSeconds); }
    };
}

void InstallParticleTicker()
{
    // Built at the first call, so calling again does not add a second ticker, which would advance
    // the effects twice a frame.
    static FParticleTicker ticker;
}
