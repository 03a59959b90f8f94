// One play-in-editor script slot: the steps compiled from a script file and
// their playing, on a timer (tick) or one at a time (step). A step holds a
// use of its sequence reference; clear drops them. Messages go to the log
// ("Log"). Main thread only.
#pragma once

#include "world/ActionSequenceRef.h"

#include <cstdint>
#include <string>
#include <vector>

class AActor;
class PIEScriptWorld;
struct PIEScriptKismet;

struct PIEScriptStep
{
    ActionSequenceHandle mSequence;
    // -1 for a name the event table does not hold: fires nothing.
    std::int32_t mKind = -1;
    float mDelay = 0.0f; // seconds after the previous step fired
};

class PIEScriptRunner
{
public:
    explicit PIEScriptRunner(PIEScriptWorld& aWorld) : mWorld(&aWorld) {}

    void compile();
    void compileFile(const std::string& aPath);
    void tick(float aDeltaSeconds);
    void step();
    void clear();

    void start();
    void togglePause();

    // The kind of an event name; -1 when the table does not hold it.
    static std::int32_t eventKindFromName(const std::wstring& aName);
    // "PIE_" and what follows the first point of aPath (nothing without one).
    static std::wstring copyName(const std::wstring& aPath);
    // The numeric prefix of aText; 0 when it has none or is not finite.
    static double decimalValue(const std::wstring& aText);

    void setWorld(PIEScriptWorld& aWorld) { mWorld = &aWorld; }
    const std::vector<PIEScriptStep>& steps() const { return mSteps; }
    const std::string& path() const { return mPath; }
    bool isPaused() const { return mPaused; }
    bool isRunning() const { return mRunning; }
    float elapsed() const { return mElapsed; }
    std::uint32_t nextIndex() const { return mNextIndex; }

private:
    void compileKismet(const PIEScriptKismet& aKismet);
    bool addTargets(PIEScriptStep& aStep, const PIEScriptKismet& aKismet);
    void fail(const std::string& aMessage);

    PIEScriptWorld* mWorld;
    std::vector<PIEScriptStep> mSteps;
    std::string mPath;
    bool mPaused = false;
    bool mRunning = false;
    float mElapsed = 0.0f;
    std::uint32_t mNextIndex = 0;
};
