// The engine's own sound users, on sound events: the rigid-body actor's
// impact and slide sounds, the sounds of particle systems and their
// emitters, the level-script music cross-fade, and the actor's and the
// interface's play-sound natives, which hand a path to the player
// controllers' "ClientHearSound".
//
// AKActor takes the collision reports and ticks of the engine's rigid-body
// actors; the particle sounds run from the particle classes' hooks. Main
// thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnRigidBody.h"
#include "platform/engine/UnSequence.h"

#include <vector>

class UARVAudioComponent;
class FParticleEmitterInstance;
class UParticleSystemComponent;

// The limits of a physical material that the rigid-body sounds use.
struct FSoundPhysicalMaterial
{
    float ImpactThreshold = 100.0f;  // speed, engine units per second
    float ImpactReFireDelay = 0.5f;  // seconds
    float SlideThreshold = 100.0f;
    float SlideReFireDelay = 0.5f;
};

class AKActor : public ADynamicSMActor
{
    DECLARE_CLASS(AKActor, ADynamicSMActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Chooses between the two impact sounds, shared by every rigid-body
    // actor; true at start.
    static bool GImpactToggle;
    static const FSoundPhysicalMaterial DefaultPhysicalMaterial;

    // The physics' collision report: speeds in engine units per second,
    // the contact in world space.
    void OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact) override;
    // The body's step, then: a slide without contact since the last tick ends.
    void Tick(float aDeltaSeconds) override;
    // "ImpactSound", "ImpactSound2" and "SlideSound": the event paths its
    // three sound components play (made when play begins).
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void PostBeginPlay() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    FString ImpactSoundEventName;
    FString ImpactSoundEventName2;
    FString SlideSoundEventName;

    // The mesh's override material, else its body's, else the default.
    const FSoundPhysicalMaterial& physicalMaterial() const;

    UARVAudioComponent* ImpactSoundComponent = nullptr;
    UARVAudioComponent* ImpactSoundComponent2 = nullptr;
    UARVAudioComponent* SlideSoundComponent = nullptr;
    UParticleSystemComponent* ImpactEffectComponent = nullptr;
    UParticleSystemComponent* SlideEffectComponent = nullptr;
    const FSoundPhysicalMaterial* PhysMaterialOverride = nullptr;
    const FSoundPhysicalMaterial* BodyPhysMaterial = nullptr;
    // World times, seconds.
    float LastImpactTime = 0.0f;
    float LastSlideTime = 0.0f;
    bool bCurrentSlide = false;
    bool bSlideActive = false;
};

class AKActorSpawnable : public AKActor
{
    DECLARE_CLASS(AKActorSpawnable, AKActor, CLASS_Intrinsic | CLASS_Transient, Engine)
};

// The particle sounds, on the game's fields of the particle classes
// (UnParticles.h); the audio device's class registration installs them as
// GParticleSystemHooks, so every particle system of the engine plays them.
namespace ParticleSound
{
    // Plays aPath where aComponent is now, not following it; the sound
    // destroys itself when its event ends.
    void Start(const FString& aPath, UParticleSystemComponent& aComponent);
    // The component was set up again or its particles reset: its sounds
    // stop and the countdowns move by the template's offsets.
    void Reset(UParticleSystemComponent& aComponent);
    // The component's tick: false while the start countdown holds the
    // emitters back.
    bool Tick(UParticleSystemComponent& aComponent, float aDeltaSeconds);
    // The component goes: every sound it started stops.
    void StopAll(UParticleSystemComponent& aComponent);
    // An emitter instance's set-up: its sound time, or the delay a negative
    // offset adds before its particles.
    void EmitterInit(UParticleSystemComponent& aComponent, FParticleEmitterInstance& aInstance);
    // After its particles were updated: the emitter's event, once, 0.1 s
    // before its sound time.
    void EmitterUpdated(UParticleSystemComponent& aComponent, FParticleEmitterInstance& aInstance);
    void InstallHooks();
}

// Switches the world's music: the track asked for becomes current in the
// first latent update after the request's world time.
class USeqAct_CrossFadeMusicTracks : public USeqAct_Latent
{
    DECLARE_CLASS(USeqAct_CrossFadeMusicTracks, USeqAct_Latent, CLASS_Intrinsic | CLASS_Transient, Engine)

    struct FMusicTrack
    {
        float FadeInTime = 0.0f;
        float FadeInVolumeLevel = 0.0f;
        FString TheSoundEventName;
    };

    ~USeqAct_CrossFadeMusicTracks() override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "Track=(FadeInTime=s,FadeInVolumeLevel=v,TheSoundEventName="...")".
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    // A level script's impulse on input 0 asks for Track, and once that
    // track is current it starts it: the action's script side, which the
    // native switch leaves the starting to.
    void Activated(std::int32_t aInputIndex) override;
    void execCrossFadeTrack(const FMusicTrack& aTrack);
    // Stops the music of every cross-fade action of the level's root
    // sequence (not of nested ones).
    static void execStopAllMusicManagerSounds();
    bool UpdateOp(float aDeltaSeconds) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // The map change: the world's current music stops.
    static void StopWorldMusic();
    // The action whose music is current, and its text.
    static USeqAct_CrossFadeMusicTracks* GWorldMusic;
    static FString GWorldMusicText;

    // The track a level script's impulse switches to.
    FMusicTrack Track;
    UARVAudioComponent* CurrentMusic = nullptr;
    float CurrentFadeInTime = 0.0f;
    float CurrentFadeInVolumeLevel = 0.0f;
    FMusicTrack PendingTrack;
    double RequestTime = 0.0;
    // The engine's latent flag of a level-script op.
    bool bLatentPending = false;

private:
    bool mStartWhenCurrent = false;
};

// The actor's play-sound native: "ClientHearSound" (path, source actor,
// location, stop-with-owner flag) on each local player controller. The
// result of the last call; none for an empty path or when no call was made.
UObject* execPlaySound(AActor& aActor, const FString& aPath, bool bNotReplicated, bool bNoRepToOwner,
                       bool bStopWhenOwnerDestroyed, const FVector* aLocation = nullptr);
// The interface's: for the local player of aPlayerIndex (the first when out
// of range) at its controller, with the three flags set. False without a
// game engine or without the viewport and the interface drawing into it
// (its client); true when it was handed on or there is no local player.
bool execPlayUISound(const FName& aSoundName, int aPlayerIndex = 0);
// The actor's play-sound in the engine's table of script natives, so that
// level scripts (a call-native action on an actor) reach it: path, the
// three flags; the sound plays at the actor.
void RegisterSoundNatives();
