#include "world/sound/ARVEngineSounds.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/ARVPlayerSoundEvents.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

bool AKActor::GImpactToggle = true;
const FSoundPhysicalMaterial AKActor::DefaultPhysicalMaterial{};
USeqAct_CrossFadeMusicTracks* USeqAct_CrossFadeMusicTracks::GWorldMusic = nullptr;
FString USeqAct_CrossFadeMusicTracks::GWorldMusicText;

namespace
{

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
    if (PhysMaterialOverride != nullptr)
        return *PhysMaterialOverride;
    return BodyPhysMaterial != nullptr ? *BodyPhysMaterial : DefaultPhysicalMaterial;
}

void AKActor::OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact)
{
    const FSoundPhysicalMaterial& material = physicalMaterial();
    const float now = WorldTime();
    bool impact = false;
    if (aImpactSpeed > material.ImpactThreshold && now - LastImpactTime > material.ImpactReFireDelay && !bSlideActive)
    {
        impact = true;
        if (ImpactEffectComponent != nullptr)
        {
            ImpactEffectComponent->SetTranslation(aContact - Location);
            ImpactEffectComponent->ActivateSystem();
        }
        if (ImpactSoundComponent != nullptr && ImpactSoundComponent2 != nullptr)
        {
            (GImpactToggle ? ImpactSoundComponent : ImpactSoundComponent2)->Play();
            GImpactToggle = !GImpactToggle;
        }
        LastImpactTime = now;
    }
    bCurrentSlide = aSlideSpeed > material.SlideThreshold;
    if (!bSlideActive && bCurrentSlide && now - LastSlideTime > material.SlideReFireDelay && !impact)
    {
        if (SlideEffectComponent != nullptr)
            SlideEffectComponent->ActivateSystem();
        if (SlideSoundComponent != nullptr)
            SlideSoundComponent->Play();
        bSlideActive = true;
    }
    if (bSlideActive && SlideEffectComponent != nullptr)
        SlideEffectComponent->SetTranslation(aContact - Location);
}

void AKActor::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    if (bCurrentSlide || !bSlideActive)
    {
        bCurrentSlide = false;
        return;
    }
    if (SlideEffectComponent != nullptr)
        SlideEffectComponent->DeactivateSystem();
    StopWithAutoDestroy(SlideSoundComponent);
    LastSlideTime = WorldTime();
    bCurrentSlide = false;
    bSlideActive = false;
}

void AKActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UObject* object : std::initializer_list<UObject*>{ImpactSoundComponent, ImpactSoundComponent2, SlideSoundComponent,
                                                           ImpactEffectComponent, SlideEffectComponent})
        AddReferencedObject(aObjects, object);
}

// --- Particle sounds

void FParticleSystemSound::startSound(const FString& aPath, UParticleSystemComponent& aComponent)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (aComponent.Template == nullptr || aPath.empty() || device == nullptr)
        return;
    UARVAudioComponent* sound = device->createComponent(aComponent.Owner, aPath, false, false);
    if (sound == nullptr)
        return;
    Sounds.push_back(sound);
    sound->bFollowOwner = false;
    sound->Location = aComponent.GetLocalToWorld().GetOrigin();
    sound->bAutoDestroy = true;
    sound->Play();
}

void FParticleSystemSound::stopAll()
{
    for (UARVAudioComponent* sound : Sounds)
        StopWithAutoDestroy(sound);
    Sounds.clear();
}

void FParticleSystemSound::reset(const FParticleSystemSoundSettings& aTemplate)
{
    stopAll();
    bSystemSoundPlayed = false;
    if (aTemplate.StartOffset < 0.0f)
    {
        SoundCountdown += -aTemplate.StartOffset;
        StartCountdown += -aTemplate.StartOffset;
    }
    if (aTemplate.SoundOffset < 0.0f)
        StartCountdown += -aTemplate.SoundOffset;
    else
        SoundCountdown += aTemplate.SoundOffset;
}

bool FParticleSystemSound::tick(float aDeltaSeconds, const FParticleSystemSoundSettings& aTemplate,
                                UParticleSystemComponent& aComponent)
{
    if (SoundCountdown > 0.0f)
        SoundCountdown -= aDeltaSeconds;
    else if (!bSystemSoundPlayed)
    {
        startSound(aTemplate.SoundEventName, aComponent);
        bSystemSoundPlayed = true;
    }
    if (StartCountdown > 0.0f)
    {
        StartCountdown -= aDeltaSeconds;
        return false;
    }
    return true;
}

void FParticleSystemSound::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    for (UARVAudioComponent* sound : Sounds)
        UObject::AddReferencedObject(aObjects, sound);
}

float FEmitterInstanceSound::init(const FEmitterSoundSettings& aEmitter)
{
    if (aEmitter.SoundOffset >= 0.0f)
        SoundTime = aEmitter.SoundOffset;
    else
        ExtraDelay = -aEmitter.SoundOffset;
    return ExtraDelay;
}

void FEmitterInstanceSound::update(const FEmitterSoundSettings& aEmitter, float aEmitterTime,
                                   FParticleSystemSound& aSystem, UParticleSystemComponent& aComponent)
{
    // A little ahead of its time: the event starts while the particles show.
    constexpr float Lead = 0.1f;
    if (bSoundPlayed || aEmitterTime < SoundTime - Lead)
        return;
    aSystem.startSound(aEmitter.SoundEventName, aComponent);
    bSoundPlayed = true;
}

// --- Music

USeqAct_CrossFadeMusicTracks::~USeqAct_CrossFadeMusicTracks()
{
    if (GWorldMusic == this)
        GWorldMusic = nullptr;
}

void USeqAct_CrossFadeMusicTracks::execCrossFadeTrack(const FMusicTrack& aTrack)
{
    const auto same = [](const FString& a, const FString& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
    };
    if (CurrentMusic != nullptr && !CurrentMusic->SoundEventName.empty() && !aTrack.TheSoundEventName.empty() &&
        same(CurrentMusic->SoundEventName, aTrack.TheSoundEventName))
        return;
    PendingTrack = aTrack;
    RequestTime = appWorldTimeSeconds();
    bLatentPending = true;
    bActive = true;
    if (ParentSequence != nullptr)
        ParentSequence->QueueImpulse(this, 0);
}

bool USeqAct_CrossFadeMusicTracks::UpdateOp(float)
{
    if (appWorldTimeSeconds() <= RequestTime)
        return false;
    if (!PendingTrack.TheSoundEventName.empty())
    {
        ARVAudioDevice* device = ARVAudioDevice::Find();
        if (UARVAudioComponent* music =
                device != nullptr ? device->createComponent(nullptr, PendingTrack.TheSoundEventName, false, false) : nullptr)
        {
            music->bAutoDestroy = true;
            StopWithAutoDestroy(CurrentMusic);
            CurrentMusic = music;
            CurrentFadeInTime = PendingTrack.FadeInTime;
            CurrentFadeInVolumeLevel = PendingTrack.FadeInVolumeLevel;
            GWorldMusic = this;
        }
    }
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
    while (root->ParentSequence != nullptr)
        root = root->ParentSequence;
    checkMsg(root != nullptr, "RootSeq");
    for (USequenceObject* object : root->SequenceObjects)
        if (object != nullptr && object->IsA(StaticClass()))
        {
            auto* action = static_cast<USeqAct_CrossFadeMusicTracks*>(object);
            StopWithAutoDestroy(action->CurrentMusic);
            action->CurrentMusic = nullptr;
        }
}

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
    for (ULocalPlayer* player : GEngine->GamePlayers)
        if (player != nullptr && player->Actor != nullptr)
        {
            FScriptEventParms call = parms;
            CallScriptEvent(player->Actor, ARVPlayerSound::ClientHearSound, call);
            result = call.ReturnValue;
        }
    return result;
}

bool execPlayUISound(const FName& aSoundName, int aPlayerIndex)
{
    if (GEngine == nullptr || !GEngine->IsGameEngine())
        return false;
    const std::vector<ULocalPlayer*>& players = GEngine->GamePlayers;
    if (players.empty())
        return true;
    ULocalPlayer* player =
        aPlayerIndex >= 0 && aPlayerIndex < static_cast<int>(players.size()) ? players[static_cast<std::size_t>(aPlayerIndex)] : players.front();
    if (player != nullptr && player->Actor != nullptr)
        execPlaySound(*player->Actor, aSoundName.ToString(), true, true, true, &player->Actor->Location);
    return true;
}
