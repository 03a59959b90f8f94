// Matinee: the level-script action that plays a cinematic (USeqAct_Interp)
// and its tracks. A matinee has a length and groups; each group is bound to
// the actors of the variable link of its name, and holds tracks that act on
// them as playback moves: float tracks set a float property of the actor
// along a curve of keys, event tracks fire the action's output of a key's
// name as playback crosses it, and the game's sound tracks start sound
// events (derived from UInterpTrack). Each track keeps a per-actor
// instance while the matinee plays.
//
// In a map a matinee is written on its action:
//   Length=3
//   Track=(Group="Portal",Class=Engine.InterpTrackFloatProperty,Name=DrawScale)
//   Key=(Track=0,Time=0,Value="0.01")
//   Key=(Track=0,Time=1.5,Value="1")
// a track's keys in time order, each track reading its own value text.
// Inputs: 0 play (forward from where it is), 1 reverse, 2 stop (back to the
// start), 3 pause. Outputs: 0 completed (the end reached), 1 reversed (the
// start reached backwards), then those that event keys name. Main thread
// only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSequence.h"

#include <cstdint>
#include <vector>

// A track's state for one actor of its group.
class UInterpTrackInst : public UObject
{
    DECLARE_CLASS(UInterpTrackInst, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // The actor of the track's group.
    AActor* GroupActor = nullptr;
};

class UInterpTrack : public UObject
{
    DECLARE_CLASS(UInterpTrack, UObject, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)

    // A track's own settings in a map ("Name" of a property track); false
    // with aError for a key it does not know or a bad value.
    virtual bool ImportSetting(const FString& aKey, const FString& aValue, FString& aError);
    virtual void ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const { static_cast<void>(aOut); }
    // One key: its time and value text; false with aError for a bad value.
    virtual bool ImportKey(float aTime, const FString& aValue, FString& aError);
    // Every key as (time, value text), in time order.
    virtual std::vector<std::pair<float, FString>> ExportKeys() const { return {}; }
    virtual void CopyFrom(const UInterpTrack& aOther) { static_cast<void>(aOther); }

    // The instance class this track keeps for each actor.
    virtual UClass* GetInstanceClass() const { return UInterpTrackInst::StaticClass(); }
    // Playback moved to aNewPosition (seconds); aJump: it was set there
    // rather than played (a stop, a scrub) and nothing fires.
    virtual void UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump)
    {
        static_cast<void>(aNewPosition);
        static_cast<void>(aInstance);
        static_cast<void>(aJump);
    }
    // The matinee ended for this track.
    virtual void TermTrackInst(UInterpTrackInst& aInstance) { static_cast<void>(aInstance); }

    // The group it belongs to (its variable link's description).
    FString GroupName;
};

// A float property of the group's actor along linear keys: "DrawScale".
class UInterpTrackFloatProperty : public UInterpTrack
{
    DECLARE_CLASS(UInterpTrackFloatProperty, UInterpTrack, CLASS_Intrinsic | CLASS_Transient, Engine)

    struct FKey
    {
        float Time = 0.0f;
        float Value = 0.0f;
    };

    bool ImportSetting(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const override;
    bool ImportKey(float aTime, const FString& aValue, FString& aError) override;
    std::vector<std::pair<float, FString>> ExportKeys() const override;
    void CopyFrom(const UInterpTrack& aOther) override;
    void UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump) override;
    // The curve at aTime: the first key's value before it, the last's after.
    float Eval(float aTime) const;

    FName PropertyName;
    std::vector<FKey> Keys;
};

// Fires the matinee's output named by each key crossed while it plays.
class UInterpTrackEvent : public UInterpTrack
{
    DECLARE_CLASS(UInterpTrackEvent, UInterpTrack, CLASS_Intrinsic | CLASS_Transient, Engine)

    struct FKey
    {
        float Time = 0.0f;
        FName EventName;
    };

    bool ImportKey(float aTime, const FString& aValue, FString& aError) override;
    std::vector<std::pair<float, FString>> ExportKeys() const override;
    void CopyFrom(const UInterpTrack& aOther) override;
    void UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool aJump) override;

    std::vector<FKey> Keys;
    // Keys crossed backwards fire too.
    bool bFireEventsWhenBackwards = false;
    // Set by the matinee before each update: where it was, and what fires.
    float LastPosition = 0.0f;
    class USeqAct_Interp* Matinee = nullptr;
};

class USeqAct_Interp : public USeqAct_Latent
{
    DECLARE_CLASS(USeqAct_Interp, USeqAct_Latent, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Bounds of what a map can make one matinee hold.
    static constexpr std::size_t MaxTracks = 64;
    static constexpr std::size_t MaxKeys = 1024;

    USeqAct_Interp() { InputLinkCount = 4; }
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;
    void CleanUp() override;

    // Fires the output described aName (an event key's); false without one.
    bool FireEvent(const FName& aName);

    float Length = 1.0f;
    float PlayRate = 1.0f;
    float Position = 0.0f;
    bool bReversePlayback = false;
    bool bIsPlaying = false;
    std::vector<UInterpTrack*> Tracks;

private:
    void initInstances();
    void termInstances();
    void updateTracks(float aNewPosition, bool aJump);
    std::vector<std::pair<UInterpTrack*, UInterpTrackInst*>> mInstances;
};
