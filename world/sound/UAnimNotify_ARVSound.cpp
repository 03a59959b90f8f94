/*
 * Plays sound events from animation notifies and puts such notifies on sequences.
 * AttachSoundNotifies stores them in a sequence's Notifies, sorted by time, and Notify later turns
 * each one that fires into a new component obtained from the audio device. That component is
 * placed first and started last, and from then on it manages its own end.
 */
#include "world/sound/UAnimNotify_ARVSound.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>

void UAnimNotify_ARVSound::Notify(UAnimNodeSequence* aNode)
{
    // Every sequence of an animation tree advances, those the pose does not
    // show too: only a sequence with a share of the pose makes its sound
    // (no footsteps from the walk while the character stands).
    if (aNode != nullptr && !aNode->bRelevant)
        return;
    USkeletalMeshComponent* mesh = aNode != nullptr ? aNode->SkelComponent : nullptr;
    checkMsg(mesh != nullptr, "SkelComp");
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (mesh == nullptr || device == nullptr)
        return;
    UARVAudioComponent* sound = device->createComponent(mesh->Owner, SoundEventName, false, false);
    if (sound == nullptr)
        return;
    // A bone name wins over bFollowOwner. The bone's position is read once, so the sound stays
    // where the bone was when the notify fired. If neither branch runs, the component keeps the
    // placement createComponent gave it.
    if (!BoneName.IsNone())
    {
        sound->bFollowOwner = false;
        sound->Location = mesh->MatchRefBone(BoneName) >= 0 ? mesh->GetBoneLocation(BoneName) : FVector();
    }
    else if (!bFollowOwner || mesh->Owner == nullptr)
    {
        sound->bFollowOwner = false;
        sound->Location = mesh->GetLocalToWorld().GetOrigin();
    }
    sound->bAutoDestroy = true;
    sound->Play();
}

bool UAnimNotify_ARVSound::PostEditChange(FString& aMessage)
{
    std::replace(SoundEventName.begin(), SoundEventName.end(), L'\\', L'/');
    ARVAudioDevice* device = ARVAudioDevice::Find();
    // Without a device the name goes unchecked, so true does not prove that the event exists; the
    // slashes are converted either way.
    if (device == nullptr)
        return true;
    return device->validateEventName(SoundEventName, aMessage);
}

void AttachSoundNotifies(UAnimSet* aSet, const std::vector<FName>& aSequences, const FString& aPath,
                         const std::vector<float>& aFractions)
{
    if (aSet == nullptr)
        return;
    for (const FName& name : aSequences)
    {
        UAnimSequence* sequence = aSet->FindAnimSequence(name);
        if (sequence == nullptr)
            continue;
        // Keeps repeated calls from doubling the sounds. Only the path is compared, so a second
        // call with other fractions adds nothing.
        const bool present = std::any_of(sequence->Notifies.begin(), sequence->Notifies.end(), [&](const FAnimNotifyEvent& aEvent) {
            return aEvent.Notify != nullptr && aEvent.Notify->IsA(UAnimNotify_ARVSound::StaticClass()) &&
                   static_cast<const UAnimNotify_ARVSound*>(aEvent.Notify)->SoundEventName == aPath;
        });
        if (present)
            continue;
        auto* notify = ConstructObject<UAnimNotify_ARVSound>(UAnimNotify_ARVSound::StaticClass(), sequence);
        if (notify == nullptr)
            continue;
        notify->SoundEventName = aPath;
        notify->bFollowOwner = true;
        // All entries share one notify object, so an edit to it affects each of them. With a
        // length of 1.2, fractions 0.25 and 0.75 give times 0.3 and 0.9.
        for (const float fraction : aFractions)
            sequence->Notifies.push_back({fraction * sequence->SequenceLength, notify, FName(L"Footstep")});
        // The new entries were appended behind existing ones, whatever their times. Entries with
        // equal times may end up in either order.
        std::sort(sequence->Notifies.begin(), sequence->Notifies.end(),
                  [](const FAnimNotifyEvent& a, const FAnimNotifyEvent& b) { return a.Time < b.Time; });
    }
}

void AttachSampleFootsteps()
{
    // The loader keeps the set, so every pawn that wears the body later
    // gets these sequences with their notifies.
    AttachSoundNotifies(appLoadAnimSet(L"Characters.HumanMale.Body"), {FName(L"walk"), FName(L"run")},
                        L"Game/Footsteps/Step", {0.25f, 0.75f});
}
