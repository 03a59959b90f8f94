// The engine object and the objects it ticks.
//
// FEngineLoop::Init creates GEngine from the class named by [Engine.Engine]
// GameEngine in the engine ini ("Engine.GameEngine" unless a subsystem
// registers another). UGameEngine::Tick ticks every FTickableObject in the
// order they were created and collects garbage at a fixed interval. Main
// thread only.
#pragma once

#include "platform/engine/Core.h"

#include <functional>
#include <string>
#include <vector>

class UEngine
{
public:
    virtual ~UEngine() = default;

    virtual void Init();
    virtual void PreExit() {}
    virtual void Tick(float aDeltaSeconds) = 0;

    // Frames per second the engine wants at most for this delta; 0 = no limit.
    virtual float GetMaxTickRate(float aDeltaTime, bool aAllowFrameSmoothing = true);

    // False after "nosound" or in benchmark mode.
    bool bUseSound = true;

protected:
    // [Engine.Engine] MaxTickRate, frames per second; 0 lets frames run free.
    float mMaxTickRate = 60.0f;
    // [Engine.Engine] TimeBetweenPurgingPendingKillObjects, seconds between
    // garbage collections of the game engine's tick; 0 never collects.
    float mTimeBetweenPurges = 60.0f;
};

class UGameEngine : public UEngine
{
public:
    // Ticks the tickable objects, then collects garbage once the purge
    // interval has passed.
    void Tick(float aDeltaSeconds) override;

private:
    float mTimeSinceLastPurge = 0.0f;
};

extern UEngine* GEngine;

using FEngineFactory = std::function<UEngine*()>;
void RegisterEngineClass(const std::string& aClassName, FEngineFactory aFactory);
// The configured engine, or null (with a warning) when its class is unknown.
UEngine* CreateConfiguredEngine();

// An object the engine ticks once a frame, from construction to destruction.
class FTickableObject
{
public:
    FTickableObject();
    virtual ~FTickableObject();
    FTickableObject(const FTickableObject&) = delete;
    FTickableObject& operator=(const FTickableObject&) = delete;

    virtual void Tick(float aDeltaSeconds) = 0;
    virtual bool IsTickable() const { return true; }

    // Ticks every live object; one that is created or destroyed by a tick is
    // first ticked, or last ticked, on the next call.
    static void TickAll(float aDeltaSeconds);

private:
    static std::vector<FTickableObject*>& Objects();
};
