/*
 * Lets a matinee start sounds at key times and drive the volume of an FMOD event category along a
 * curve. The tracks hold the authored keys, sorted by time, while what changes during playback
 * (the component, the last position, the current volume) sits in the track instances. Keys enter
 * through the import or editing methods, which insert them in order, and the lookups depend on
 * that order. The engine's calls arrive with base-class instances at the end of the file and are
 * passed to the typed overloads once the class is checked. TermTrackInst closes a sound instance
 * by stopping its component or leaving it to finish alone.
 */
#include "world/sound/ARVSoundInterpTracks.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnMapValue.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

// --- Sound track

void UInterpTrackInstSound::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Reports the component as referenced, so that garbage collection does not take it while the
    // instance still points to it.
    AddReferencedObject(aObjects, PlayAudioComp);
}

// A bad index gives 0, which a caller cannot tell from a key at time 0.
float UInterpTrackSound::GetKeyframeTime(std::int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < GetNumKeys() ? Sounds[static_cast<std::size_t>(aIndex)].Time : 0.0f;
}

// Covers key times only: the sound of the last key may play on beyond aEnd. Front and back are the
// extremes only while the keys are sorted.
void UInterpTrackSound::GetTimeRange(float& aStart, float& aEnd) const
{
    aStart = Sounds.empty() ? 0.0f : Sounds.front().Time;
    aEnd = Sounds.empty() ? 0.0f : Sounds.back().Time;
}

// The new key goes before existing keys of the same time: with keys at 1, 2 and 3, inserting at 2
// returns index 1 and the old key moves to 2. Indices held by a caller from that position on are
// off by one afterwards.
std::int32_t UInterpTrackSound::insertKey(float aTime, const FString& aPath)
{
    const auto position =
        std::find_if(Sounds.begin(), Sounds.end(), [&](const FSoundTrackKey& aKey) { return !(aKey.Time < aTime); });
    const auto inserted = Sounds.insert(position, FSoundTrackKey{aTime, aPath});
    return static_cast<std::int32_t>(inserted - Sounds.begin());
}

std::int32_t UInterpTrackSound::AddKeyframe(float aTime) { return insertKey(aTime, {}); }

// Returns the index of the copy, or -1 for a bad index. A copy placed earlier than its source
// moves the source up by one.
std::int32_t UInterpTrackSound::DuplicateKeyframe(std::int32_t aIndex, float aNewTime)
{
    if (aIndex < 0 || aIndex >= GetNumKeys())
        return -1;
    const FString path = Sounds[static_cast<std::size_t>(aIndex)].SoundEventName;
    return insertKey(aNewTime, path);
}

std::int32_t UInterpTrackSound::SetKeyframeTime(std::int32_t aIndex, float aNewTime, bool aUpdateOrder)
{
    if (aIndex < 0 || aIndex >= GetNumKeys())
        return aIndex;
    // Keeps the index stable, but may leave the keys out of order. UpdateTrack and insertKey stop
    // at the first key that is not early enough, so the order has to be restored before they are
    // relied on.
    if (!aUpdateOrder)
    {
        Sounds[static_cast<std::size_t>(aIndex)].Time = aNewTime;
        return aIndex;
    }
    // Copied out because the erase destroys the key. Moving index 0 of keys 1, 2 and 3 to 2.5
    // leaves 2 and 3, and the key returns at index 1.
    const FString path = Sounds[static_cast<std::size_t>(aIndex)].SoundEventName;
    Sounds.erase(Sounds.begin() + aIndex);
    return insertKey(aNewTime, path);
}

void UInterpTrackSound::RemoveKeyframe(std::int32_t aIndex)
{
    if (aIndex >= 0 && aIndex < GetNumKeys())
        Sounds.erase(Sounds.begin() + aIndex);
}

// Offers the start and the end of each sound whose key is not ignored and takes the nearest. The
// comparison is strict, so on a tie the first one offered wins. When nothing is offered the result
// is false and aOut stays untouched.
bool UInterpTrackSound::GetClosestSnapPosition(float aPosition, const std::vector<std::int32_t>& aIgnore, float& aOut) const
{
    const auto ignored = [&](std::int32_t aIndex) { return std::find(aIgnore.begin(), aIgnore.end(), aIndex) != aIgnore.end(); };
    ARVAudioDevice* device = ARVAudioDevice::Find();
    bool found = false;
    float bestDistance = std::numeric_limits<float>::max();
    const auto offer = [&](float aCandidate) {
        if (std::fabs(aCandidate - aPosition) < bestDistance)
        {
            bestDistance = std::fabs(aCandidate - aPosition);
            aOut = aCandidate;
            found = true;
        }
    };
    for (std::int32_t i = 0; i < GetNumKeys(); ++i)
    {
        if (ignored(i))
            continue;
        const FSoundTrackKey& key = Sounds[static_cast<std::size_t>(i)];
        float end = key.Time + (device != nullptr ? device->getEventLength(key.SoundEventName) : 0.0f);
        // A sound counts as ending where the next key begins: a 5 s sound at 2 with a key at 4
        // ends at 4, not 7. An ignored next key does not cut it short. Without a device the length
        // is 0 and both candidates coincide.
        if (i + 1 < GetNumKeys() && !ignored(i + 1))
            end = std::min(end, Sounds[static_cast<std::size_t>(i + 1)].Time);
        offer(key.Time);
        offer(end);
    }
    return found;
}

// Starts a sound when the last key before the new position differs from the last key before the
// previous one, moving forward without a jump. With keys at 1 and 2, a step from 0.9 to 1.1 goes
// from no key to key 0 and plays it; a step from 0.5 to 2.5 plays key 1 alone. The test is
// strictly "before", so a key at 0 fires on the first step away from 0.
void UInterpTrackSound::UpdateTrack(float aNewPosition, UInterpTrackInstSound& aInstance, bool aJump)
{
    const auto lastKeyBefore = [&](float aPosition) {
        std::int32_t last = -1;
        for (std::int32_t i = 0; i < GetNumKeys() && Sounds[static_cast<std::size_t>(i)].Time < aPosition; ++i)
            last = i;
        return last;
    };
    const std::int32_t key = lastKeyBefore(aNewPosition);
    if (!aJump && aNewPosition > aInstance.LastUpdatePosition && key >= 0 && key != lastKeyBefore(aInstance.LastUpdatePosition))
    {
        const FString& path = Sounds[static_cast<std::size_t>(key)].SoundEventName;
        UARVAudioComponent* sound = aInstance.PlayAudioComp;
        // The instance's own component is reused and stopped before its event changes. One marked
        // to destroy itself is let go instead, and a new one is made.
        if (sound != nullptr && !sound->bAutoDestroy)
        {
            sound->Stop();
            sound->setEventName(path);
        }
        else
        {
            if (sound != nullptr)
                sound->destroyIfAutoDestroy();
            ARVAudioDevice* device = ARVAudioDevice::Find();
            AActor* actor = aInstance.GroupActor;
            // A group actor about to be destroyed gets no new sound, while a null actor is allowed
            // and gives a component without an owner.
            sound = device != nullptr && (actor == nullptr || !actor->IsPendingKill())
                        ? device->createComponent(actor, path, false, false)
                        : nullptr;
            aInstance.PlayAudioComp = sound;
        }
        if (sound != nullptr)
            sound->Play();
    }
    // Also recorded after jumps and backward moves. After a jump from 0 to 5, the next step
    // compares against 5 and does not play the keys that were skipped.
    aInstance.LastUpdatePosition = aNewPosition;
}

void UInterpTrackSound::PreviewStopPlayback(UInterpTrackInstSound& aInstance)
{
    if (aInstance.PlayAudioComp != nullptr)
        aInstance.PlayAudioComp->destroyIfAutoDestroy();
}

void UInterpTrackSound::TermTrackInst(UInterpTrackInstSound& aInstance)
{
    UARVAudioComponent* sound = aInstance.PlayAudioComp;
    if (sound == nullptr)
        return;
    // A sound that may outlive the matinee is marked to destroy itself, since the instance drops
    // its pointer below and can no longer stop it. Clearing the pointer also makes a second call
    // do nothing.
    if (sound->isPlaying() && bContinueSoundOnMatineeEnd)
        sound->bAutoDestroy = true;
    else
    {
        sound->destroyIfAutoDestroy();
        sound->detach();
    }
    aInstance.PlayAudioComp = nullptr;
}

// --- Category track

std::int32_t UARVInterpTrackSoundCategory::AddKeyframe(float aTime, UARVInterpTrackInstSoundCategory& aInstance)
{
    // Goes after points of the same time, unlike insertKey for sounds. The zero value is a
    // placeholder that UpdateKeyframe replaces with the instance's current volume.
    const auto position =
        std::find_if(Points.begin(), Points.end(), [&](const FCurvePoint& aPoint) { return aPoint.InVal > aTime; });
    const auto inserted = Points.insert(position, FCurvePoint{aTime, 0.0f, 0.0f, 0.0f, 1});
    const auto index = static_cast<std::int32_t>(inserted - Points.begin());
    UpdateKeyframe(index, aInstance);
    return index;
}

void UARVInterpTrackSoundCategory::UpdateKeyframe(std::int32_t aIndex, UARVInterpTrackInstSoundCategory& aInstance)
{
    if (aIndex < 0 || aIndex >= static_cast<std::int32_t>(Points.size()))
        return;
    Points[static_cast<std::size_t>(aIndex)].OutVal = aInstance.CurrentValue;
    // All tangents are rebuilt, because a point's value also shapes the slopes of its neighbours.
    autoSetTangents();
}

// An inner point takes the slope between its two neighbours, scaled by 1 - CurveTension. For
// points (0, 0), (1, 0.8) and (4, 1) with zero tension, the middle tangent is (1 - 0) / (4 - 0) =
// 0.25. The first and last points stay at 0, as does a point whose neighbours share one time,
// which avoids dividing by zero.
void UARVInterpTrackSoundCategory::autoSetTangents()
{
    for (std::size_t i = 0; i < Points.size(); ++i)
    {
        float tangent = 0.0f;
        if (i > 0 && i + 1 < Points.size() && Points[i + 1].InVal > Points[i - 1].InVal)
            tangent = (1.0f - CurveTension) * (Points[i + 1].OutVal - Points[i - 1].OutVal) /
                      (Points[i + 1].InVal - Points[i - 1].InVal);
        Points[i].ArriveTangent = Points[i].LeaveTangent = tangent;
    }
}

// Holds the first value before the curve and the last value after it; aDefault matters only when
// there are no points.
float UARVInterpTrackSoundCategory::Eval(float aTime, float aDefault) const
{
    if (Points.empty())
        return aDefault;
    if (aTime <= Points.front().InVal)
        return Points.front().OutVal;
    if (aTime >= Points.back().InVal)
        return Points.back().OutVal;
    std::size_t i = 0;
    // Needs no bounds check: aTime is below the last point's time here, so the loop stops at the
    // last segment at the latest. Two inner points at the same time act as a step: at exactly that
    // time the first one's value holds, just after it the second's.
    while (Points[i + 1].InVal < aTime)
        ++i;
    const FCurvePoint& a = Points[i];
    const FCurvePoint& b = Points[i + 1];
    const float span = b.InVal - a.InVal;
    if (span <= 0.0f)
        return b.OutVal;
    // Cubic Hermite between the two points.
    const float t = (aTime - a.InVal) / span, t2 = t * t, t3 = t2 * t;
    // Tangents are slopes per unit of time, so they are multiplied by the span to fit t, which
    // runs from 0 to 1. From 0 at time 0 to 1 at time 2 with flat tangents, time 0.5 gives t =
    // 0.25 and a value of 0.15625, and time 1 gives 0.5.
    return (2 * t3 - 3 * t2 + 1) * a.OutVal + (t3 - 2 * t2 + t) * span * a.LeaveTangent + (-2 * t3 + 3 * t2) * b.OutVal +
           (t3 - t2) * span * b.ArriveTangent;
}

void UARVInterpTrackSoundCategory::UpdateTrack(float aTime, UARVInterpTrackInstSoundCategory& aInstance)
{
    // Passing the current value as the default means a track without points keeps the instance's
    // volume. The value is stored even when no device or category is found.
    aInstance.CurrentValue = Eval(aTime, aInstance.CurrentValue);
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (FMOD::EventCategory* category = device != nullptr ? device->findCategory(CategoryName) : nullptr)
        category->setVolume(aInstance.CurrentValue);
}

// --- As tracks of the engine's matinee

bool UInterpTrackSound::ImportSetting(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"ContinueSoundOnMatineeEnd")
        return Super::ImportSetting(aKey, aValue, aError);
    if (MapValue::ParseBool(aValue, bContinueSoundOnMatineeEnd))
        return true;
    aError = L"bad value '" + aValue + L"' of 'ContinueSoundOnMatineeEnd'";
    return false;
}

void UInterpTrackSound::ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const
{
    aOut.emplace_back(L"ContinueSoundOnMatineeEnd", MapValue::Bool(bContinueSoundOnMatineeEnd));
}

bool UInterpTrackSound::ImportKey(float aTime, const FString& aValue, FString& aError)
{
    FString path;
    if (!MapValue::ParseQuoted(aValue, path))
    {
        aError = L"bad value '" + aValue + L"' of a sound key (a quoted sound event path)";
        return false;
    }
    // Paths may be written with either slash; forward slashes are what gets stored and exported.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    insertKey(aTime, path);
    return true;
}

std::vector<std::pair<float, FString>> UInterpTrackSound::ExportKeys() const
{
    std::vector<std::pair<float, FString>> keys;
    for (const FSoundTrackKey& key : Sounds)
        keys.emplace_back(key.Time, MapValue::Quoted(key.SoundEventName));
    return keys;
}

// The cast is unchecked, so aOther has to be a sound track. Playback state is not involved, as it
// belongs to the instances.
void UInterpTrackSound::CopyFrom(const UInterpTrack& aOther)
{
    const auto& other = static_cast<const UInterpTrackSound&>(aOther);
    Sounds = other.Sounds;
    bContinueSoundOnMatineeEnd = other.bContinueSoundOnMatineeEnd;
}

// An instance of another class is ignored; the check has to come before the cast.
void UInterpTrackSound::UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump)
{
    if (aInstance.IsA(UInterpTrackInstSound::StaticClass()))
        UpdateTrack(aNewPosition, static_cast<UInterpTrackInstSound&>(aInstance), aJump);
}

void UInterpTrackSound::TermTrackInst(UInterpTrackInst& aInstance)
{
    if (aInstance.IsA(UInterpTrackInstSound::StaticClass()))
        TermTrackInst(static_cast<UInterpTrackInstSound&>(aInstance));
}

bool UARVInterpTrackSoundCategory::ImportSetting(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"Category")
        return Super::ImportSetting(aKey, aValue, aError);
    if (MapValue::ParseQuoted(aValue, CategoryName))
        return true;
    aError = L"bad value '" + aValue + L"' of 'Category' (a quoted category name)";
    return false;
}

void UARVInterpTrackSoundCategory::ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const
{
    aOut.emplace_back(L"Category", MapValue::Quoted(CategoryName));
}

bool UARVInterpTrackSoundCategory::ImportKey(float aTime, const FString& aValue, FString& aError)
{
    float volume = 0.0f;
    if (!MapValue::ParseFloat(aValue, volume))
    {
        aError = L"bad value '" + aValue + L"' of a category key (a volume)";
        return false;
    }
    // Points of equal time keep the order in which they are imported, so a step in the curve
    // survives export and import.
    const auto position =
        std::find_if(Points.begin(), Points.end(), [&](const FCurvePoint& aPoint) { return aPoint.InVal > aTime; });
    Points.insert(position, FCurvePoint{aTime, volume, 0.0f, 0.0f, 1});
    // The text carries only time and volume, so tangents are derived again after each key; the
    // last key imported leaves them right for the whole curve.
    autoSetTangents();
    return true;
}

std::vector<std::pair<float, FString>> UARVInterpTrackSoundCategory::ExportKeys() const
{
    std::vector<std::pair<float, FString>> keys;
    for (const FCurvePoint& point : Points)
        keys.emplace_back(point.InVal, appFromUTF8(MapValue::FormatFloat(point.OutVal)));
    return keys;
}

void UARVInterpTrackSoundCategory::CopyFrom(const UInterpTrack& aOther)
{
    const auto& other = static_cast<const UARVInterpTrackSoundCategory&>(aOther);
    // Tangents are part of the points and come along, so they need no rebuilding.
    Points = other.Points;
    CurveTension = other.CurveTension;
    CategoryName = other.CategoryName;
}

// The jump flag is not needed: the volume follows from the position on the curve, so a jump or a
// backward move gives the same value as playing up to it.
void UARVInterpTrackSoundCategory::UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool)
{
    if (aInstance.IsA(UARVInterpTrackInstSoundCategory::StaticClass()))
        UpdateTrack(aNewPosition, static_cast<UARVInterpTrackInstSoundCategory&>(aInstance));
}
