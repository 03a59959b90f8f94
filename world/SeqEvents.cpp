/*
 * Decides whether the game's level-script events fire and which output they take: by fired kind,
 * by the local player's state, or by the time-of-day record. The deciding classes add their own
 * test to the engine's CheckActivate; FireArcwayEvents supplies the kind that the indexed test
 * reads, so it stamps each event before asking it. The time-of-day event and action share one
 * mapping from weather to outputs, and the action reads a process-wide record.
 * RegisterSequenceClasses has to run before content names one of these classes.
 */
#include "world/SeqEvents.h"

#include "world/sound/ARVAudioDevice.h"

#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/SeqActions.h"
#include "world/SeqAnimActions.h"
#include "world/SequenceWorldHost.h"

void USeqEvent_Indexed::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    Index = static_cast<const USeqEvent_Indexed&>(aOther).Index;
}

bool USeqEvent_Indexed::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                       FString& aError)
{
    if (aKey != L"Index")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    std::int32_t index = 0;
    // The range is tested on the 32-bit value because the field holds eight bits: 256 would
    // otherwise be stored as 0. A refused value leaves Index as it was.
    if (MapValue::ParseInt(aValue, index) && index >= 0 && index <= 255)
    {
        Index = static_cast<std::uint8_t>(index);
        return true;
    }
    aError = L"bad value '" + aValue + L"' of 'Index' (0 to 255)";
    return false;
}

void USeqEvent_Indexed::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Index", std::to_wstring(Index));
}

bool USeqEvent_Indexed::CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest,
                                      const std::vector<std::int32_t>* aActivateIndices, bool aPushTop)
{
    // With a first kind of 6100 and Index 2, a fired kind of 6102 goes on to the engine's check
    // and 6103 stops here.
    if (!bEnabled || bTest || FiredKind != FirstKind() + static_cast<std::int32_t>(Index))
        return false;
    return Super::CheckActivate(aOriginator, aInstigator, bTest, aActivateIndices, aPushTop);
}

int FireArcwayEvents(USequence& aSequence, std::int32_t aKind)
{
    const ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    const ULevel* level = ULevel::GetCurrent();
    if (player == nullptr || player->Actor == nullptr || level == nullptr)
        return 0;
    int fired = 0;
    for (USeqEvent_Arcway* event : aSequence.FindSeqObjects<USeqEvent_Arcway>())
    {
        // The kind must be in place before the check, which compares it. It stays on the event
        // afterwards, matched or not.
        event->FiredKind = aKind;
        if (event->CheckActivate(level->GetWorldInfo(), player->Actor))
            ++fired;
    }
    return fired;
}

bool USeqEvent_LocalPlayerState::CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest,
                                               const std::vector<std::int32_t>*, bool aPushTop)
{
    // An empty list, not null: it names no output for the engine's check to fire, which leaves the
    // choice to ChooseOutput.
    const std::vector<std::int32_t> none;
    if (!Super::CheckActivate(aOriginator, aInstigator, bTest, &none, aPushTop))
        return false;
    if (!bTest && bEnabled)
        if (const std::optional<std::int32_t> output = ChooseOutput())
            ActivateOutputLink(*output);
    // Still true when the state is unknown, though no output fires then.
    return true;
}

std::optional<std::int32_t> USeqEvent_CombatStateChanged::ChooseOutput() const
{
    const SequenceWorldHost* host = GetSequenceWorldHost();
    const std::optional<bool> inCombat = host != nullptr ? host->localPlayerInCombat() : std::nullopt;
    if (!inCombat)
        return std::nullopt;
    return *inCombat ? 0 : 1;
}

std::optional<std::int32_t> USeqEvent_HealthMonitor::ChooseOutput() const
{
    // Above this fraction of its range the being counts as healthy.
    constexpr float HealthyFraction = 0.3f;
    const SequenceWorldHost* host = GetSequenceWorldHost();
    const std::optional<float> fraction = host != nullptr ? host->localPlayerHealthFraction() : std::nullopt;
    if (!fraction)
        return std::nullopt;
    // Exactly 0.3 still takes output 1.
    return *fraction > HealthyFraction ? 0 : 1;
}

FTimeOfDay& GetWorldTimeOfDay()
{
    // Zeros until something is written through the reference; read then, it selects outputs 2 and
    // 4.
    static FTimeOfDay record;
    return record;
}

std::uint8_t& GetWorldNetMode()
{
    static std::uint8_t mode = 0;
    return mode;
}

std::vector<std::int32_t> WeatherOutputs(std::uint8_t aWeather)
{
    if (aWeather >= 4)
        return {};
    // Weather 0 gives 2 and 4, 1 gives 1 and 4, 2 gives 2 and 3, 3 gives 1 and 3.
    return {(aWeather & 1) != 0 ? 1 : 2, (aWeather & 2) != 0 ? 3 : 4};
}

void USeqEvent_TimeofDay::notifyTimeofDay(const FTimeOfDay& aRecord)
{
    if (!bEnabled)
        return;
    const std::vector<std::int32_t> first{0};
    const ULevel* level = ULevel::GetCurrent();
    AActor* worldInfo = level != nullptr ? level->GetWorldInfo() : nullptr;
    if (!CheckActivate(worldInfo, nullptr, false, &first))
        return;
    // Written only once the check has passed, so a refused event leaves the linked variables
    // alone, and before the weather outputs are activated.
    for (USeqVar_Float* variable : GetLinkedVariables<USeqVar_Float>(L"Time"))
        variable->FloatValue = aRecord.Time;
    for (USeqVar_Float* variable : GetLinkedVariables<USeqVar_Float>(L"Wind"))
        variable->FloatValue = aRecord.Wind;
    for (std::int32_t output : WeatherOutputs(aRecord.Weather))
        ActivateOutputLink(output);
}

void USeqAct_GetTimeofDay::Activated(std::int32_t)
{
    const FTimeOfDay& record = GetWorldTimeOfDay();
    Time = record.Time;
    Wind = record.Wind;
    for (std::int32_t output : WeatherOutputs(record.Weather))
        ActivateOutputLink(output);
}

void USeqCond_GetServerType::Activated(std::int32_t)
{
    // A world whose map came through a server connection is a client (3).
    constexpr std::uint8_t NetModeClient = 3;
    const std::uint8_t mode = GWorld != nullptr && GWorld->NetDriver != nullptr ? NetModeClient : GetWorldNetMode();
    if (mode > 2 || static_cast<std::size_t>(mode) >= OutputLinks.size())
        return;
    // Fires even a disabled output, as the condition always has.
    const bool disabled = OutputLinks[mode].bDisabled;
    // The flag is lifted just for this activation and put back afterwards, so the link's own
    // setting survives.
    OutputLinks[mode].bDisabled = false;
    ActivateOutputLink(mode);
    OutputLinks[mode].bDisabled = disabled;
}

void RegisterSequenceClasses()
{
// The list that declares the classes in the header is expanded again, here into StaticClass calls,
// so an event added to it is registered too. The classes below are not in it and need a line each.
#define SEQ_EVENT(TClass, TFirstKind, TKindCount, TIndexed) TClass::StaticClass();
#include "world/SeqEventClasses.def"
#undef SEQ_EVENT
    USeqEvent_TimeofDay::StaticClass();
    USeqAct_SetVariable::StaticClass();
    USeqAct_GetVariable::StaticClass();
    USeqAct_GetAmmoType::StaticClass();
    USeqAct_AimAtGround::StaticClass();
    USeqAct_GetTimeofDay::StaticClass();
    USeqCond_GetServerType::StaticClass();
    USeqAct_ShowLogOnScreen::StaticClass();
    USeqAct_SetCameraTarget::StaticClass();
    USeqAct_ComponentSlotData::StaticClass();
    USeqAct_ComponentSlotAttachment::StaticClass();
    USeqAct_PlayOneShot::StaticClass();
    USeqAct_PlayBIE::StaticClass();
    USeqAct_PlayRecoil::StaticClass();
    USeqAct_CallNative::StaticClass();
    URecoil::StaticClass();
    // The sound actions and tracks are level-script classes too: a map's
    // script names them (the ring's matinee, the world's music).
    ARVAudioDevice::RegisterClasses();
}
