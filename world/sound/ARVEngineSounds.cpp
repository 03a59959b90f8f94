/*
 * Connects the engine's sound users to the audio device: rigid-body contacts, particle systems,
 * level music and sounds that scripts play on actors. Bodies keep their components for repeated
 * use, while particles and music mark theirs to destroy themselves. The particle code gets here
 * through the hooks set by InstallHooks. Music switches in two steps, a stored request and a later
 * UpdateOp that carries it out. Actor and interface sounds do not touch the device here; they are
 * sent as a script event to the local players' controllers.
 */
#include "world/sound/ARVEngineSounds.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/ARVPlayerSoundEvents.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

// Shared by all rigid-body actors, so the choice between first and second impact sound alternates
// across them, not within one actor.
bool AKActor::GImpactToggle = true;
const FSoundPhysicalMaterial AKActor::DefaultPhysicalMaterial{};
// The action that switched music last. It does not keep the action alive; the destructor clears
// it.
USeqAct_CrossFadeMusicTracks* USeqAct_CrossFadeMusicTracks::GWorldMusic = nullptr;
FString USeqAct_CrossFadeMusicTracks::GWorldMusicText;

namespace
{

// Accepts null, so callers can pass a component that was never made.
void StopWithAutoDestroy(UARVAudioComponent* aComponent)
{
    if (aComponent != nullptr)
        aComponent->destroyIfAutoDestroy();
}

float WorldTime() { return static_cast<float>(appWorldTimeSeconds()); }

} // namespace

// --- Rigid-body actor

const FSoundPhysicalMaterial& AKActor::physicalMaterial() const
{
    // The actor's override wins over the body's material. With neither, the static default
    // applies, so the returned reference always has an object behind it.
    if (PhysMaterialOverride != nullptr)
        return *PhysMaterialOverride;
    return BodyPhysMaterial != nullptr ? *BodyPhysMaterial : DefaultPhysicalMaterial;
}

// Handles one contact. An impact is a single shot limited by its re-fire delay; a slide is a state
// that starts here and is ended by Tick.
void AKActor::OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact)
{
    const FSoundPhysicalMaterial& material = physicalMaterial();
    const float now = WorldTime();
    bool impact = false;
    // With an ImpactReFireDelay of 0.5 and the last impact at 10.0, a hit at 10.3 is ignored and
    // one at 10.6 counts. During a slide no impact counts, however hard.
    if (aImpactSpeed > material.ImpactThreshold && now - LastImpactTime > material.ImpactReFireDelay && !bSlideActive)
    {
        impact = true;
        if (ImpactEffectComponent != nullptr)
        {
            // The contact is a world position; subtracting the actor's gives the offset from the
            // actor.
            ImpactEffectComponent->SetTranslation(aContact - Location);
            ImpactEffectComponent->ActivateSystem();
        }
        // Both components must exist, otherwise neither plays and the toggle stays as it is.
        if (ImpactSoundComponent != nullptr && ImpactSoundComponent2 != nullptr)
        {
            (GImpactToggle ? ImpactSoundComponent : ImpactSoundComponent2)->Play();
            GImpactToggle = !GImpactToggle;
        }
        // Set even if the actor has no effect or sound, so the delay runs the same for silent
        // bodies.
        LastImpactTime = now;
    }
    // Overwritten by each contact, so the last one before a tick decides whether Tick sees the
    // slide as going on.
    bCurrentSlide = aSlideSpeed > material.SlideThreshold;
    // A contact that counted as an impact cannot also start a slide; the slide waits for a later
    // contact.
    if (!bSlideActive && bCurrentSlide && now - LastSlideTime > material.SlideReFireDelay && !impact)
    {
        if (SlideEffectComponent != nullptr)
            SlideEffectComponent->ActivateSystem();
        if (SlideSoundComponent != nullptr)
            SlideSoundComponent->Play();
        bSlideActive = true;
    }
    // Runs for each contact during a slide, which keeps the effect at the point of touch.
    if (bSlideActive && SlideEffectComponent != nullptr)
        SlideEffectComponent->SetTranslation(aContact - Location);
}

void AKActor::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    // While the body slides, contacts set bCurrentSlide and each tick clears it again. The first
    // tick that finds it still clear, with no sliding contact since the tick before, goes on to
    // end the slide.
    if (bCurrentSlide || !bSlideActive)
    {
        bCurrentSlide = false;
        return;
    }
    if (SlideEffectComponent != nullptr)
        SlideEffectComponent->DeactivateSystem();
    StopWithAutoDestroy(SlideSoundComponent);
    // The time of the slide's end, so SlideReFireDelay counts from there, whereas the impact delay
    // counts from the impact itself.
    LastSlideTime = WorldTime();
    bCurrentSlide = false;
    bSlideActive = false;
}

bool AKActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    // Maps the key to the member it fills; a key not listed here is left to the base class.
    FString* path = aKey == L"ImpactSound"    ? &ImpactSoundEventName
                    : aKey == L"ImpactSound2" ? &ImpactSoundEventName2
                    : aKey == L"SlideSound"   ? &SlideSoundEventName
                                              : nullptr;
    if (path == nullptr)
        return Super::ImportProperty(aKey, aValue, aError);
    if (MapValue::ParseQuoted(aValue, *path))
        return true;
    aError = L"bad value '" + aValue + L"' of '" + aKey + L"' (a quoted sound event path)";
    return false;
}

void AKActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    // Uses the same keys as ImportProperty, so exported text can be read back. Empty paths are
    // left out.
    for (const auto& [key, path] : {std::pair{L"ImpactSound", &ImpactSoundEventName},
                                    std::pair{L"ImpactSound2", &ImpactSoundEventName2},
                                    std::pair{L"SlideSound", &SlideSoundEventName}})
        if (!path->empty())
            aProperties.emplace_back(key, MapValue::Quoted(*path));
}

void AKActor::PostBeginPlay()
{
    Super::PostBeginPlay();
    // Made to be played again and again: neither played now nor destroyed
    // when their event ends.
    ARVAudioDevice* device = ARVAudioDevice::Find();
    // Makes a component only where none exists yet, so a repeated call does not replace one.
    // Without a device or a path the pointer stays null, which the collision code checks for.
    const auto make = [this, device](UARVAudioComponent*& aComponent, const FString& aPath) {
        if (device != nullptr && aComponent == nullptr && !aPath.empty())
            aComponent = device->createComponent(this, aPath, false, false);
    };
    make(ImpactSoundComponent, ImpactSoundEventName);
    make(ImpactSoundComponent2, ImpactSoundEventName2);
    make(SlideSoundComponent, SlideSoundEventName);
}

// The device roots only registered components, so between plays these references are what keeps
// them from being collected.
void AKActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UObject* object : std::initializer_list<UObject*>{ImpactSoundComponent, ImpactSoundComponent2, SlideSoundComponent,
                                                           ImpactEffectComponent, SlideEffectComponent})
        AddReferencedObject(aObjects, object);
}

// --- Particle sounds

void ParticleSound::Start(const FString& aPath, UParticleSystemComponent& aComponent)
{
    // The device is looked up at each start, as the hooks are installed before it exists.
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (aComponent.Template == nullptr || aPath.empty() || device == nullptr)
        return;
    UARVAudioComponent* sound = device->createComponent(aComponent.Owner, aPath, false, false);
    if (sound == nullptr)
        return;
    // Recorded so that StopAll can end the sound with the particle system.
    aComponent.SoundComponents.push_back(sound);
    // The sound stays where the particles were when it started: following is switched off and the
    // place set before Play. bAutoDestroy is set by hand because createComponent was told not to
    // play.
    sound->bFollowOwner = false;
    sound->Location = aComponent.GetLocalToWorld().GetOrigin();
    sound->bAutoDestroy = true;
    sound->Play();
}

void ParticleSound::StopAll(UParticleSystemComponent& aComponent)
{
    // Moved out first: stopping may reach back into the component.
    std::vector<UActorComponent*> sounds;
    sounds.swap(aComponent.SoundComponents);
    for (UActorComponent* sound : sounds)
        if (sound != nullptr && sound->IsA(UARVAudioComponent::StaticClass()))
            StopWithAutoDestroy(static_cast<UARVAudioComponent*>(sound));
}

// Ends old sounds and works out the two countdowns that Tick runs down. StartOffset -0.5 with
// SoundOffset 0.2 adds 0.5 to the particles' wait and 0.7 to the sound's, so the sound comes 0.2 s
// after them. With SoundOffset -0.3 the waits grow by 0.8 and 0.5, and the sound leads by 0.3 s.
void ParticleSound::Reset(UParticleSystemComponent& aComponent)
{
    StopAll(aComponent);
    aComponent.bSystemSoundPlayed = false;
    const UParticleSystem* system = aComponent.Template;
    if (system == nullptr)
        return;
    if (system->StartOffset < 0.0f)
    {
        aComponent.SoundCountdown += -system->StartOffset;
        aComponent.StartCountdown += -system->StartOffset;
    }
    if (system->SoundOffset < 0.0f)
        aComponent.StartCountdown += -system->SoundOffset;
    else
        aComponent.SoundCountdown += system->SoundOffset;
}

// Returns false while the particles must still wait. The tick that uses up a countdown does not
// act on it yet: with 0.05 left and a step of 0.1, the sound starts on the following tick.
bool ParticleSound::Tick(UParticleSystemComponent& aComponent, float aDeltaSeconds)
{
    if (aComponent.SoundCountdown > 0.0f)
        aComponent.SoundCountdown -= aDeltaSeconds;
    else if (!aComponent.bSystemSoundPlayed)
    {
        Start(aComponent.Template->SoundEventName, aComponent);
        // Set whether or not Start made a sound, so an empty path is not tried again until Reset.
        aComponent.bSystemSoundPlayed = true;
    }
    if (aComponent.StartCountdown > 0.0f)
    {
        aComponent.StartCountdown -= aDeltaSeconds;
        return false;
    }
    return true;
}

void ParticleSound::EmitterInit(UParticleSystemComponent&, FParticleEmitterInstance& aInstance)
{
    aInstance.bSoundPlayed = false;
    aInstance.SoundTime = 0.0f;
    // A negative offset holds back the emitter instead of the sound: -0.4 gives ExtraDelay 0.4 and
    // SoundTime 0, while 0.4 gives SoundTime 0.4 and no extra delay.
    aInstance.ExtraDelay = 0.0f;
    if (aInstance.Emitter->SoundOffset >= 0.0f)
        aInstance.SoundTime = aInstance.Emitter->SoundOffset;
    else
        aInstance.ExtraDelay = -aInstance.Emitter->SoundOffset;
}

void ParticleSound::EmitterUpdated(UParticleSystemComponent& aComponent, FParticleEmitterInstance& aInstance)
{
    // A little ahead of its time: the event starts while the particles show.
    constexpr float Lead = 0.1f;
    // A SoundTime of 1.0 starts the event from emitter time 0.9 on; a SoundTime of 0 starts it at
    // the first update.
    if (aInstance.bSoundPlayed || aInstance.EmitterTime() < aInstance.SoundTime - Lead)
        return;
    Start(aInstance.Emitter->SoundEventName, aComponent);
    aInstance.bSoundPlayed = true;
}

void ParticleSound::InstallHooks()
{
    GParticleSystemHooks.ComponentReset = &Reset;
    GParticleSystemHooks.ComponentTick = &Tick;
    GParticleSystemHooks.ComponentDestroyed = &StopAll;
    GParticleSystemHooks.EmitterInit = &EmitterInit;
    GParticleSystemHooks.EmitterUpdated = &EmitterUpdated;
}

// --- Music

USeqAct_CrossFadeMusicTracks::~USeqAct_CrossFadeMusicTracks()
{
    // Keeps StopWorldMusic from following a pointer to a deleted action.
    if (GWorldMusic == this)
        GWorldMusic = nullptr;
}

void USeqAct_CrossFadeMusicTracks::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    // Of this class's own members just the track is copied; current music and a pending request
    // stay with the original.
    Track = static_cast<const USeqAct_CrossFadeMusicTracks&>(aOther).Track;
}

bool USeqAct_CrossFadeMusicTracks::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                                  FString& aError)
{
    if (aKey != L"Track")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    std::vector<FString> fields;
    // Parsed into a local first, so a value with one bad field leaves Track unchanged.
    FMusicTrack track;
    if (!MapValue::ParseFields(aValue, {L"FadeInTime", L"FadeInVolumeLevel", L"TheSoundEventName"}, fields) ||
        !MapValue::ParseFloat(fields[0], track.FadeInTime) || !MapValue::ParseFloat(fields[1], track.FadeInVolumeLevel) ||
        !MapValue::ParseQuoted(fields[2], track.TheSoundEventName))
        return SequenceValue::Refuse(aKey, aValue, aError, L"(FadeInTime=s,FadeInVolumeLevel=v,TheSoundEventName=\"path\")");
    Track = track;
    return true;
}

void USeqAct_CrossFadeMusicTracks::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    // Field names and their order match what ImportProperty parses.
    aOut.emplace_back(L"Track", L"(FadeInTime=" + SequenceValue::Number(Track.FadeInTime) + L",FadeInVolumeLevel=" +
                                    SequenceValue::Number(Track.FadeInVolumeLevel) + L",TheSoundEventName=" +
                                    MapValue::Quoted(Track.TheSoundEventName) + L")");
}

void USeqAct_CrossFadeMusicTracks::Activated(std::int32_t aInputIndex)
{
    // The impulse a pending switch queued itself only keeps it running.
    if (aInputIndex != 0 || bLatentPending)
        return;
    // Tells UpdateOp to play the component it makes, not just to make it current.
    mStartWhenCurrent = true;
    execCrossFadeTrack(Track);
}

void USeqAct_CrossFadeMusicTracks::execCrossFadeTrack(const FMusicTrack& aTrack)
{
    const auto same = [](const FString& a, const FString& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
    };
    // The same event, compared without case, goes on playing without a restart, and no request is
    // queued.
    if (CurrentMusic != nullptr && !CurrentMusic->SoundEventName.empty() && !aTrack.TheSoundEventName.empty() &&
        same(CurrentMusic->SoundEventName, aTrack.TheSoundEventName))
        return;
    // A request made while another is pending replaces it, and the wait starts again from the
    // current time.
    PendingTrack = aTrack;
    RequestTime = appWorldTimeSeconds();
    bLatentPending = true;
    bActive = true;
    if (ParentSequence != nullptr)
        ParentSequence->QueueImpulse(this, 0);
}

// Returns false while the request must wait and true once it is done, whether or not the music
// changed.
bool USeqAct_CrossFadeMusicTracks::UpdateOp(float)
{
    // World time must have moved past the request, so the switch never falls in the moment it was
    // asked for.
    if (appWorldTimeSeconds() <= RequestTime)
        return false;
    if (!PendingTrack.TheSoundEventName.empty())
    {
        ARVAudioDevice* device = ARVAudioDevice::Find();
        if (UARVAudioComponent* music =
                device != nullptr ? device->createComponent(nullptr, PendingTrack.TheSoundEventName, false, false) : nullptr)
        {
            music->bAutoDestroy = true;
            // The old music is stopped only once the new component exists. With no device, or
            // sound off, it stays current.
            StopWithAutoDestroy(CurrentMusic);
            CurrentMusic = music;
            CurrentFadeInTime = PendingTrack.FadeInTime;
            CurrentFadeInVolumeLevel = PendingTrack.FadeInVolumeLevel;
            GWorldMusic = this;
            if (mStartWhenCurrent)
                music->Play();
        }
    }
    mStartWhenCurrent = false;
    // Fires for an empty event name or a failed switch as well, so the level script goes on either
    // way.
    ActivateOutputLink(0);
    bLatentPending = false;
    return true;
}

void USeqAct_CrossFadeMusicTracks::execStopAllMusicManagerSounds()
{
    USequence* sequence = GetGameSequence(ULevel::GetCurrent());
    checkMsg(sequence != nullptr, "TmpSeq");
    if (sequence == nullptr)
        return;
    USequence* root = sequence;
    // Climbs to the outermost sequence, so the walk below starts there whichever sequence the
    // level returned.
    while (root->ParentSequence != nullptr)
        root = root->ParentSequence;
    checkMsg(root != nullptr, "RootSeq");
    for (USequenceObject* object : root->SequenceObjects)
        if (object != nullptr && object->IsA(StaticClass()))
        {
            auto* action = static_cast<USeqAct_CrossFadeMusicTracks*>(object);
            StopWithAutoDestroy(action->CurrentMusic);
            // Cleared so that a later request for the same event is not taken for music still
            // playing.
            action->CurrentMusic = nullptr;
        }
}

// Called by the device on a map change. It ends the music of the action that switched last, and
// clears both pointers so that nothing from the old level is reached through them.
void USeqAct_CrossFadeMusicTracks::StopWorldMusic()
{
    if (GWorldMusic != nullptr && GWorldMusic->CurrentMusic != nullptr)
    {
        StopWithAutoDestroy(GWorldMusic->CurrentMusic);
        GWorldMusic->CurrentMusic = nullptr;
        GWorldMusic = nullptr;
    }
    GWorldMusicText.clear();
}

void USeqAct_CrossFadeMusicTracks::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // The action holds its music alive by this reference, including music that was made but not
    // started.
    AddReferencedObject(aObjects, CurrentMusic);
}

// --- Actor and interface sounds

UObject* execPlaySound(AActor& aActor, const FString& aPath, bool /*bNotReplicated*/, bool /*bNoRepToOwner*/,
                       bool bStopWhenOwnerDestroyed, const FVector* aLocation)
{
    // A client: no connections to replicate to; every local player hears it.
    if (aPath.empty() || GEngine == nullptr)
        return nullptr;
    FScriptEventParms parms;
    parms.Text = aPath;
    parms.Target = &aActor;
    parms.Location = aLocation != nullptr ? *aLocation : aActor.Location;
    parms.bFlag = bStopWhenOwnerDestroyed;
    UObject* result = nullptr;
    // Each local player with a controller gets the event; the result is the one from the last of
    // them, or null when there was none.
    for (ULocalPlayer* player : GEngine->GamePlayers)
        if (player != nullptr && player->Actor != nullptr)
        {
            // A fresh copy for each player, so one call's return value cannot pass into the next.
            FScriptEventParms call = parms;
            CallScriptEvent(player->Actor, ARVPlayerSound::ClientHearSound, call);
            result = call.ReturnValue;
        }
    return result;
}

// False means there is no running game viewport to play for. True does not promise a sound: it is
// also returned when there are no players or the chosen one has no controller.
bool execPlayUISound(const FName& aSoundName, int aPlayerIndex)
{
    // The game's viewport with the interface drawing into it.
    const FViewport* viewport = FViewport::Get();
    if (GEngine == nullptr || !GEngine->IsGameEngine() || viewport == nullptr || viewport->GetClient() == nullptr)
        return false;
    const std::vector<ULocalPlayer*>& players = GEngine->GamePlayers;
    if (players.empty())
        return true;
    // An index out of range falls back to the first player: with two players, both -1 and 5 choose
    // player 0.
    ULocalPlayer* player =
        aPlayerIndex >= 0 && aPlayerIndex < static_cast<int>(players.size()) ? players[static_cast<std::size_t>(aPlayerIndex)] : players.front();
    if (player != nullptr && player->Actor != nullptr)
        execPlaySound(*player->Actor, aSoundName.ToString(), true, true, true, &player->Actor->Location);
    return true;
}

namespace
{

void PlaySoundNative(UObject& aContext, FNativeFrame& aStack)
{
    // Arguments come off the frame in the order the script passed them, so all four are read
    // before the early return.
    const FName path = aStack.Read<FName>();
    const bool notReplicated = aStack.Read<bool>();
    const bool noRepToOwner = aStack.Read<bool>();
    const bool stopWhenOwnerDestroyed = aStack.Read<bool>();
    if (!aContext.IsA(AActor::StaticClass()) || path.IsNone())
        return;
    // No location is passed, so the sound is placed at the actor itself.
    aStack.SetResult(execPlaySound(static_cast<AActor&>(aContext), path.ToString(), notReplicated, noRepToOwner, stopWhenOwnerDestroyed));
}

// The table is passed on without a count and closes with a null entry; new natives go before that
// one.
const FNativeEntry SoundNatives[] = {
    {L"intAActorexecPlaySound", &PlaySoundNative},
    {L"", nullptr},
};

} // namespace

void RegisterSoundNatives()
{
    appRegisterNatives(SoundNatives);
}
