// Cinematic (matinee) sound: the sound track, whose keys start sound events
// as playback crosses them, and the category track, which drives the volume
// of a sound-event category along a curve; tracks of the engine's matinee
// (UnInterp.h), with the calls its editor makes besides. In a map a sound
// key's value is the quoted event path, a category key's the volume, and
// the category track's setting "Category" the category's quoted name. Main
// thread only.
#pragma once

#include "platform/engine/UnInterp.h"

#include <cstdint>
#include <vector>

class AActor;
class UARVAudioComponent;

// The per-actor state of a sound track.
// The sound plays at the group's actor.
class UInterpTrackInstSound : public UInterpTrackInst
{
    DECLARE_CLASS(UInterpTrackInstSound, UInterpTrackInst, CLASS_Intrinsic | CLASS_Transient, Engine)
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    UARVAudioComponent* PlayAudioComp = nullptr;
    float LastUpdatePosition = 0.0f;
};

class UInterpTrackSound : public UInterpTrack
{
    DECLARE_CLASS(UInterpTrackSound, UInterpTrack, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool ImportSetting(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const override;
    bool ImportKey(float aTime, const FString& aValue, FString& aError) override;
    std::vector<std::pair<float, FString>> ExportKeys() const override;
    void CopyFrom(const UInterpTrack& aOther) override;
    UClass* GetInstanceClass() const override { return UInterpTrackInstSound::StaticClass(); }
    void UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump) override;
    void TermTrackInst(UInterpTrackInst& aInstance) override;

    struct FSoundTrackKey
    {
        float Time = 0.0f;
        FString SoundEventName;
    };

    std::int32_t GetNumKeys() const { return static_cast<std::int32_t>(Sounds.size()); }
    // 0 for an index out of range.
    float GetKeyframeTime(std::int32_t aIndex) const;
    // First to last key; 0 to 0 without keys.
    void GetTimeRange(float& aStart, float& aEnd) const;
    // A key with an empty path, in time order; its index.
    std::int32_t AddKeyframe(float aTime);
    // -1 for an index out of range.
    std::int32_t DuplicateKeyframe(std::int32_t aIndex, float aNewTime);
    std::int32_t SetKeyframeTime(std::int32_t aIndex, float aNewTime, bool aUpdateOrder = true);
    void RemoveKeyframe(std::int32_t aIndex);
    // The key time or key end (time + the event's length, cut at the next
    // key) nearest aPosition among the keys not in aIgnore; false when
    // every key is ignored.
    bool GetClosestSnapPosition(float aPosition, const std::vector<std::int32_t>& aIgnore, float& aOut) const;

    // Playing forward without a jump across a key starts the last key's
    // event before aNewPosition.
    void UpdateTrack(float aNewPosition, UInterpTrackInstSound& aInstance, bool aJump);
    // The editor stopped playing: the instance's sound stops.
    void PreviewStopPlayback(UInterpTrackInstSound& aInstance);
    // The end of the matinee for this track.
    void TermTrackInst(UInterpTrackInstSound& aInstance);

    std::vector<FSoundTrackKey> Sounds;
    // The sound plays on after the matinee ends.
    bool bContinueSoundOnMatineeEnd = false;

private:
    std::int32_t insertKey(float aTime, const FString& aPath);
};

class UARVInterpTrackInstSoundCategory : public UInterpTrackInst
{
    DECLARE_CLASS(UARVInterpTrackInstSoundCategory, UInterpTrackInst, CLASS_Intrinsic | CLASS_Transient, Engine)
    float CurrentValue = 0.0f;
};

// The volume of CategoryName over time, on a curve of automatic tangents.
class UARVInterpTrackSoundCategory : public UInterpTrack
{
    DECLARE_CLASS(UARVInterpTrackSoundCategory, UInterpTrack, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool ImportSetting(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const override;
    bool ImportKey(float aTime, const FString& aValue, FString& aError) override;
    std::vector<std::pair<float, FString>> ExportKeys() const override;
    void CopyFrom(const UInterpTrack& aOther) override;
    UClass* GetInstanceClass() const override { return UARVInterpTrackInstSoundCategory::StaticClass(); }
    void UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump) override;

    struct FCurvePoint
    {
        float InVal = 0.0f;
        float OutVal = 0.0f;
        float ArriveTangent = 0.0f;
        float LeaveTangent = 0.0f;
        std::uint8_t InterpMode = 1; // automatic tangents
    };

    // The new key's index; it takes the instance's current value.
    std::int32_t AddKeyframe(float aTime, UARVInterpTrackInstSoundCategory& aInstance);
    void UpdateKeyframe(std::int32_t aIndex, UARVInterpTrackInstSoundCategory& aInstance);
    // Also the editor's preview: the category's volume is the curve at aTime.
    void UpdateTrack(float aTime, UARVInterpTrackInstSoundCategory& aInstance);
    // aDefault without points.
    float Eval(float aTime, float aDefault) const;
    static constexpr const wchar_t* TrackIcon = L"EditorMaterials.MatineeGroups.MAT_Groups_Float_Mat";

    std::vector<FCurvePoint> Points;
    float CurveTension = 0.0f;
    FString CategoryName;

private:
    void autoSetTangents();
};
