// CPU particle emitters: what a particle system template (UParticleSystem,
// UnMeshAssets.h) is made of, and the live state a particle system
// component keeps for each of its emitters.
//
// An emitter spawns particles at its component's world position (within a
// box around it), at a rate and in bursts, over loops of its duration after
// a start delay; each particle lives a random lifetime, moves with a random
// start velocity (in the component's frame) and a world acceleration, and
// grows and changes colour over its life. The world renderer draws the
// particles as camera-facing sprites of the emitter's texture, from the
// vertices AppendParticleVertices builds on the game thread (the draw list
// is all that crosses to the rendering thread).
//
// Components are advanced once a frame by the particle ticker (made by
// InstallParticleTicker) while they are active; a system whose emitters
// have all ended deactivates. The game's sound classes hook into the
// component's set-up, tick and destruction and into each emitter
// instance's set-up and update (GParticleSystemHooks). Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <random>
#include <vector>

class FSceneView;
class UParticleSystemComponent;
class UTexture2D;
struct FWorldDrawList;

class UParticleEmitter : public UObject
{
    DECLARE_CLASS(UParticleEmitter, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // A bound on what one emitter keeps alive: far above what an effect
    // needs, it keeps a bad file from costing a frame.
    static constexpr std::int32_t MostParticles = 4096;

    FString Name;
    // The texture's object path, and the texture (a placeholder when it
    // cannot be read; null without a path: untextured sprites).
    FString TexturePath;
    UTexture2D* Texture = nullptr;
    // Particles a second while a loop runs, and at each loop's start.
    float SpawnRate = 0.0f;
    std::int32_t BurstCount = 0;
    // Seconds a loop lasts; loops (0: for ever) after the start delay.
    float Duration = 1.0f;
    std::int32_t Loops = 1;
    float StartDelay = 0.0f;
    float LifetimeMin = 1.0f;
    float LifetimeMax = 1.0f;
    // Engine units a second, in the component's frame.
    FVector VelocityMin;
    FVector VelocityMax;
    // Engine units a second squared, in the world.
    FVector Acceleration;
    // Half extents of the box around the component particles start in.
    FVector SpawnExtent;
    // Edge length of a particle's sprite, engine units, at birth and death.
    float SizeStart = 10.0f;
    float SizeEnd = 10.0f;
    FLinearColor ColorStart{1.0f, 1.0f, 1.0f, 1.0f};
    FLinearColor ColorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    std::int32_t MaxParticles = 256;
    // Game addition: the sound event it plays once a run, its offset in
    // seconds (negative: the particles start that much later).
    FString SoundEventName;
    float SoundOffset = 0.0f;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

struct FParticle
{
    FVector Location;
    FVector Velocity;
    float Age = 0.0f;
    float Lifetime = 1.0f;
};

// One vertex of the particles' sprites (two triangles a particle).
struct FParticleVertex
{
    FVector Position;
    float U = 0.0f;
    float V = 0.0f;
    FLinearColor Color;

    bool operator==(const FParticleVertex&) const = default;
};

class FParticleEmitterInstance
{
public:
    FParticleEmitterInstance(const UParticleEmitter& aEmitter, std::uint32_t aSeed);

    // Advances the particles by aDeltaSeconds and spawns new ones at
    // aComponentToWorld; ends (IsFinished) once its loops are done and its
    // last particle has died.
    void Tick(float aDeltaSeconds, const FMatrix& aComponentToWorld);
    bool IsFinished() const { return mFinished; }
    // Seconds since the end of the emitter's own start delay, from the start
    // of the loop that runs (ExtraDelay is not taken off).
    float EmitterTime() const;
    // Two camera-facing triangles a particle, aRight and aUp the view's unit axes.
    void AppendVertices(const FVector& aRight, const FVector& aUp, std::vector<FParticleVertex>& aOut) const;

    const UParticleEmitter* Emitter = nullptr;
    std::vector<FParticle> Particles;
    // Seconds since the instance was made.
    float Time = 0.0f;

    // Game additions (the emitter's sound): set by the sound hooks.
    bool bSoundPlayed = false;
    float SoundTime = 0.0f;
    // Seconds added to the emitter's start delay.
    float ExtraDelay = 0.0f;

private:
    void spawn(std::int32_t aCount, const FMatrix& aComponentToWorld);
    float random(float aMin, float aMax);

    std::minstd_rand mRandom;
    float mSpawnDebt = 0.0f;
    std::int32_t mLoop = -1;
    bool mFinished = false;
};

// The game's end of the particle classes (its particle sounds); each may be
// null.
struct FParticleSystemHooks
{
    // The component's system was set up again or its particles reset.
    void (*ComponentReset)(UParticleSystemComponent& aComponent) = nullptr;
    // Each tick of an active component, before its emitters: false holds
    // them back this tick.
    bool (*ComponentTick)(UParticleSystemComponent& aComponent, float aDeltaSeconds) = nullptr;
    // The component goes (its actor is destroyed or it is taken down).
    void (*ComponentDestroyed)(UParticleSystemComponent& aComponent) = nullptr;
    // An emitter instance was made.
    void (*EmitterInit)(UParticleSystemComponent& aComponent, FParticleEmitterInstance& aInstance) = nullptr;
    // After an emitter instance's particles were updated.
    void (*EmitterUpdated)(UParticleSystemComponent& aComponent, FParticleEmitterInstance& aInstance) = nullptr;
};
extern FParticleSystemHooks GParticleSystemHooks;

// Adds aComponent's particles to aList as sprites seen by aView.
void AppendParticleDraws(const UParticleSystemComponent& aComponent, const FSceneView& aView, FWorldDrawList& aList);
// Advances every active particle system component by aDeltaSeconds (the
// ticker calls it each engine frame; tests call it).
void TickParticleSystems(float aDeltaSeconds);
// Makes the one ticker that runs TickParticleSystems each engine frame.
void InstallParticleTicker();
