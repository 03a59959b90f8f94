// The game's level-script event classes (SeqEventClasses.def) and the
// time-of-day classes. The kind-fired events only decide whether they fire;
// the sequence references fill their variables. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSequence.h"

#include <cstdint>
#include <optional>

// An event that answers to one kind of its class's range: first kind + Index.
class USeqEvent_Indexed : public USequenceEvent
{
    DECLARE_CLASS(USeqEvent_Indexed, USequenceEvent, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // False at once unless enabled, not a test and the fired kind is the
    // class's first kind + Index; then the engine's check decides.
    bool CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest = false,
                       const std::vector<std::int32_t>* aActivateIndices = nullptr, bool aPushTop = false) override;
    virtual std::int32_t FirstKind() const { return 0; }
    // "Index": which kind of the range a map's event answers to.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;

    std::uint8_t Index = 0;
};

// An event whose output the local player's state picks: the caller's outputs
// are ignored; when the engine's check passes, output 0 or 1 fires.
class USeqEvent_LocalPlayerState : public USequenceEvent
{
    DECLARE_CLASS(USeqEvent_LocalPlayerState, USequenceEvent, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)
    bool CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest = false,
                       const std::vector<std::int32_t>* aActivateIndices = nullptr, bool aPushTop = false) override;
    // 0 or 1; empty when the state is unknown (then nothing fires).
    virtual std::optional<std::int32_t> ChooseOutput() const { return std::nullopt; }
};

#define SEQ_EVENT_BASE_indexed USeqEvent_Indexed
#define SEQ_EVENT_BASE_plain USequenceEvent
#define SEQ_EVENT_BASE_state USeqEvent_LocalPlayerState
#define SEQ_EVENT_BODY_indexed(TClass, TFirstKind) \
    std::int32_t FirstKind() const override { return TFirstKind; }
#define SEQ_EVENT_BODY_plain(TClass, TFirstKind)
#define SEQ_EVENT_BODY_state(TClass, TFirstKind) std::optional<std::int32_t> ChooseOutput() const override;
#define SEQ_EVENT(TClass, TFirstKind, TKindCount, TKind)                                            \
    class TClass : public SEQ_EVENT_BASE_##TKind                                                      \
    {                                                                                                 \
        DECLARE_CLASS(TClass, SEQ_EVENT_BASE_##TKind, CLASS_Intrinsic | CLASS_Transient, Engine)      \
        SEQ_EVENT_BODY_##TKind(TClass, TFirstKind)                                                    \
    };
#include "world/SeqEventClasses.def"
#undef SEQ_EVENT
#undef SEQ_EVENT_BASE_indexed
#undef SEQ_EVENT_BASE_plain
#undef SEQ_EVENT_BASE_state
#undef SEQ_EVENT_BODY_indexed
#undef SEQ_EVENT_BODY_plain
#undef SEQ_EVENT_BODY_state

// The world's time-of-day record as the server last announced it.
struct FTimeOfDay
{
    float Time = 0.0f;
    float Wind = 0.0f;
    std::uint8_t Weather = 0;
};
// The record of the current world (kept beside the world information).
FTimeOfDay& GetWorldTimeOfDay();
// The two outputs the weather selects (bit 0: output 1 set, 2 clear; bit 1:
// output 3 set, 4 clear); none from weather 4 on.
std::vector<std::int32_t> WeatherOutputs(std::uint8_t aWeather);

// Fires whenever the server announces the time of day.
class USeqEvent_TimeofDay : public USequenceEvent
{
    DECLARE_CLASS(USeqEvent_TimeofDay, USequenceEvent, CLASS_Intrinsic | CLASS_Transient, Engine)
    // Fires output 0 through the engine's check, writes "Time" and "Wind",
    // then fires the weather's two outputs.
    void notifyTimeofDay(const FTimeOfDay& aRecord);
};

// Reads the last announced time of day and fires the weather's outputs.
class USeqAct_GetTimeofDay : public USequenceAction
{
    DECLARE_CLASS(USeqAct_GetTimeofDay, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
    float Time = 0.0f;
    float Wind = 0.0f;
};

// Branches on the world's network mode: outputs 0 to 2 for modes 0 to 2,
// none for a client of a server. The output fires even when disabled.
class USeqCond_GetServerType : public USequenceOp
{
    DECLARE_CLASS(USeqCond_GetServerType, USequenceOp, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
};
// The world's network mode when it has no server connection: 0 standalone,
// 1 dedicated server, 2 listen server. This client never serves, so it stays
// 0 outside tests; a world with a net driver is a client (3).
std::uint8_t& GetWorldNetMode();

// The ring events of a ring prefab fired by kind (6100 to 6113): each
// USeqEvent_Arcway of aSequence, nested ones included, gets aKind as its
// fired kind and its check, with the level's world info as originator and
// the first local player's controller as instigator; those of that kind
// fire. Nothing without a local player. Returns how many fired.
int FireArcwayEvents(USequence& aSequence, std::int32_t aKind);

// Names every class once, so that each is registered before content names it.
void RegisterSequenceClasses();
