// Start-up of level scripting in the program: registers the script classes,
// installs the engine host of the sequence manager (options of the group
// "internal", the entity manager, the cooked store), makes the manager and
// the per-frame sequence update. The host refuses objects the server names
// unless they are objects of the current map (an allow-list), with a log
// line. Main thread only.
#pragma once

#include "world/SequenceWorldHost.h"

#include <cstdint>
#include <string_view>

// Idempotent.
void StartLevelScripting();
// The level script of the map the engine starts on, into the current level
// when it has none (the engine does not load that map's file).
void LoadStartMapScript();

// The sinks the entity layer calls (LevelScriptEvents): fire the current
// map's console events of a name (how many fired), and store the server's
// time of day and notify the map's time-of-day events.
int FireConsoleEvents(std::string_view aName);
void NotifyTimeOfDay(float aTime, float aWind, std::uint8_t aWeather);
// Plays the entity's event-set entry of aKind on its pawn and fires aKind
// with output selector 4.
class GameEntity;
void PlayEntityEvent(GameEntity& aEntity, std::int32_t aKind);

// The program's host: over the option manager, the entity manager and the
// cooked store.
class SequenceWorldEngineHost final : public SequenceWorldHost
{
public:
    std::optional<float> option(const wchar_t* aName) const override;
    USequence* loadSequence(const FString& aPath) override;
    UObject* loadObject(const FString& aPath) override;
    void setSequenceTarget(std::int32_t aBeingId, std::int32_t aTargetId) override;
    bool entityExists(std::int32_t aEntityId) const override;
    AActor* entityActor(std::int32_t aEntityId) const override;
    std::optional<FVector> entityPosition(std::int32_t aEntityId) const override;
    std::int32_t localPlayerEntityId() const override;
    void requestEventSequence(std::int32_t aId) override;
    std::optional<bool> localPlayerInCombat() const override;
    std::optional<float> localPlayerHealthFraction() const override;
    std::optional<std::int32_t> entityAmmoType(std::int32_t aEntityId) const override;
    bool startGroundAim() override;
    void endGroundAim() override;
};
