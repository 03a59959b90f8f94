// The engine's own sound users, on sound events: the rigid-body actor's
// impact and slide sounds, the sounds of particle systems and their
// emitters, the level-script music cross-fade, and the actor's and the
// interface's play-sound natives, which hand a path to the player
// controllers' "ClientHearSound".
//
// The engine stand-in has no rigid-body physics and no particle emitters
// or particle ticks: AKActor takes the collision reports and ticks that a
// physics scene would give it, and the particle classes below are the sound
// state that a particle system component and its emitter instances carry,
// driven by the calls the particle framework would make. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSequence.h"

#include <vector>

class UARVAudioComponent;
class UParticleSystemComponent;

// The limits of a physical material that the rigid-body sounds use.
struct FSoundPhysicalMaterial
{
    float ImpactThreshold = 100.0f;  // speed, engine units per second
    float ImpactReFireDelay = 0.5f;  // seconds
    float SlideThreshold = 100.0f;
    float SlideReFireDelay = 0.5f;
};

class AKActor : public AActor
{
    DECLARE_CLASS(AKActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Chooses between the two impact sounds, shared by every rigid-body
    // actor; true at start.
    static bool GImpactToggle;
    static const FSoundPhysicalMaterial DefaultPhysicalMaterial;

    // The physics scene's collision report: speeds in engine units per
    // second, the contact in world space.
    void OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact);
    // A slide without contact since the last tick ends.
    void Tick(float aDeltaSeconds) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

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

// The sound settings of a particle system template and of an emitter.
struct FParticleSystemSoundSettings
{
    FString SoundEventName;
    float SoundOffset = 0.0f; // negative: the emitters start that much later
    float StartOffset = 0.0f; // negative: everything starts that much later
};
struct FEmitterSoundSettings
{
    FString SoundEventName;
    float SoundOffset = 0.0f; // negative: the particles start that much later
};

// The sound state of a particle system component: the sounds it started and
// the two countdowns.
class FParticleSystemSound
{
public:
    // Plays aPath where aComponent is now, not following it; the sound
    // destroys itself when its event ends.
    void startSound(const FString& aPath, UParticleSystemComponent& aComponent);
    // The component was set up again or its particles reset.
    void reset(const FParticleSystemSoundSettings& aTemplate);
    // The component's tick: false while the start countdown holds the
    // emitters back.
    bool tick(float aDeltaSeconds, const FParticleSystemSoundSettings& aTemplate, UParticleSystemComponent& aComponent);
    // The component is destroyed: every sound it started stops.
    void stopAll();
    void AddReferencedObjects(std::vector<UObject*>& aObjects);

    std::vector<UARVAudioComponent*> Sounds;
    float SoundCountdown = 0.0f;
    float StartCountdown = 0.0f;
    bool bSystemSoundPlayed = false;
};

// The sound state of one emitter instance.
class FEmitterInstanceSound
{
public:
    // The instance's initialisation; the delay (seconds) to add to the
    // emitter's own start delay.
    float init(const FEmitterSoundSettings& aEmitter);
    // After the particles were updated; aEmitterTime counts from the end of
    // the emitter's own start delay.
    void update(const FEmitterSoundSettings& aEmitter, float aEmitterTime, FParticleSystemSound& aSystem,
                UParticleSystemComponent& aComponent);

    bool bSoundPlayed = false;
    float SoundTime = 0.0f;
    float ExtraDelay = 0.0f;
};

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
// of range) at its controller. False without a game engine; true when it
// was handed on or there is no local player.
bool execPlayUISound(const FName& aSoundName, int aPlayerIndex = 0);
