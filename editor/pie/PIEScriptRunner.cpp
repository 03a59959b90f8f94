/*
 * Compiles a script document into a list of steps and fires them through the PIEScriptWorld it was
 * given. Compiling resolves actors and sequences at once, so playing needs no more lookups by
 * name. The timer (tick) and single stepping (step) share mNextIndex, so one can go on where the
 * other stopped. A lookup that fails drops the steps gathered so far.
 */
#include "editor/pie/PIEScriptRunner.h"

#include "common/DRXString.h"
#include "editor/pie/PIEScriptDocument.h"
#include "editor/pie/PIEScriptWorld.h"
#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string_view>
#include <utility>

namespace
{
    struct EventName
    {
        std::wstring_view mName;
        std::int32_t mKind;
    };

// Of a row's three values only the first two are used here. The L prefix in front makes the joined
// literal a wide one.
#define PIE_EVENT_KIND(Kind, ScriptName, TestWord) {L"" ScriptName, Kind},
    constexpr EventName EventNames[] = {
#include "editor/pie/PIEEventKinds.def"
    };

    std::string Narrow(const std::wstring& aText) { return DRX::narrow(aText); }
}

std::int32_t PIEScriptRunner::eventKindFromName(const std::wstring& aName)
{
    // Compared exactly, letter case included; the first matching row wins.
    for (const EventName& entry : EventNames)
        if (entry.mName == aName)
            return entry.mKind;
    return -1;
}

std::wstring PIEScriptRunner::copyName(const std::wstring& aPath)
{
    // "Pack.Group.Intro" gives "PIE_Group.Intro", because the first point counts and not the last.
    const std::size_t point = aPath.find(L'.');
    return L"PIE_" + (point == std::wstring::npos ? std::wstring() : aPath.substr(point + 1));
}

double PIEScriptRunner::decimalValue(const std::wstring& aText)
{
    // "1.5s" gives 1.5 and "abc" gives 0. A text too large for a double, such as "1e999", reads as
    // infinity and so gives 0 as well.
    const double value = std::wcstod(aText.c_str(), nullptr);
    // "inf" and "nan" read as numbers but would stall or break the timer.
    return std::isfinite(value) ? value : 0.0;
}

// Keeps the path, so that a later compile reads the same file again.
void PIEScriptRunner::compileFile(const std::string& aPath)
{
    mPath = aPath;
    compile();
}

void PIEScriptRunner::compile()
{
    // Stops the playing as well, so a compile in the middle of play leaves the runner stopped at
    // its first step.
    clear();
    debugf("Log", " --- Beginning PIE Script compile...");
    PIEScriptDocument document;
    // No early return is needed: after a failed read the document holds no steps, and the closing
    // line reports 0 sequences.
    if (!document.read(mPath))
        debugf("Log", " --- PIE Script %s", document.mProblem.c_str());
    for (const std::string& skipped : document.mSkipped)
        debugf("Log", " --- PIE Script %s", skipped.c_str());
    for (const PIEScriptKismet& kismet : document.mKismets)
        compileKismet(kismet);
    debugf("Log", " --- PIE Script compile complete: %i kismet sequences.", static_cast<int>(mSteps.size()));
}

void PIEScriptRunner::compileKismet(const PIEScriptKismet& aKismet)
{
    if (!aKismet.mEnabled)
        return;
    AActor* source = mWorld->findScriptActor(aKismet.mSource);
    if (source == nullptr)
        return fail("Source entity '" + Narrow(aKismet.mSource) + "' does not exist in level");
    ActionSequenceHandle reference = mWorld->loadSequence(aKismet.mSequence, copyName(aKismet.mSequence), source);
    if (!reference)
        return fail("Cannot find sequence '" + Narrow(aKismet.mSequence) + "'");
    const std::int32_t kind = eventKindFromName(aKismet.mEvent);
    // Does not return: the step is still added, with kind -1.
    if (kind < 0)
        fail("Event name '" + Narrow(aKismet.mEvent) + "' not known");
    if (aKismet.mImpactTime)
    {
        // Truncated towards zero; clamped so that a huge text stays defined.
        const double milliseconds = std::trunc(decimalValue(*aKismet.mImpactTime));
        const double top = std::numeric_limits<std::int32_t>::max();
        reference->setImpactTime(static_cast<std::int32_t>(milliseconds < 0.0 ? 0.0 : std::min(milliseconds, top)));
    }
    const float delay = aKismet.mTimeDelta ? static_cast<float>(decimalValue(*aKismet.mTimeDelta)) : 1.0f;
    // Added before its targets are resolved. When addTargets fails the list is empty, so
    // mSteps.back() must not be used after it; hence the return.
    mSteps.push_back({reference, kind, delay});
    if (aKismet.mHasTargets && !addTargets(mSteps.back(), aKismet))
        return;
    if (!aKismet.mPairs.empty())
        mSteps.back().mSequence->setVariables(aKismet.mPairs);
}

bool PIEScriptRunner::addTargets(PIEScriptStep& aStep, const PIEScriptKismet& aKismet)
{
    // A failure drops every step, aStep with them: keep the reference.
    const ActionSequenceHandle reference = aStep.mSequence;
    AActor* primary = mWorld->findScriptActor(aKismet.mPrimary);
    if (primary == nullptr)
    {
        fail("Primary target entity " + Narrow(aKismet.mPrimary) + " not found in level");
        return false;
    }
    reference->addTarget(primary, true);
    for (const std::wstring& name : aKismet.mSecondaries)
    {
        AActor* secondary = mWorld->findScriptActor(name);
        if (secondary == nullptr)
        {
            fail("Secondary target entity " + Narrow(name) + " not found in level");
            return false;
        }
        reference->addTarget(secondary, false);
    }
    return true;
}

// Returns nothing, so a caller can log, drop the steps and leave in one return statement.
void PIEScriptRunner::fail(const std::string& aMessage)
{
    debugf("Log", "%s", aMessage.c_str());
    mSteps.clear();
}

void PIEScriptRunner::tick(float aDeltaSeconds)
{
    if (!mRunning || mPaused || mSteps.empty())
        return;
    mElapsed += aDeltaSeconds;
    if (mNextIndex < mSteps.size() && mElapsed >= mSteps[mNextIndex].mDelay)
    {
        debugf("Log", " --- PIE Script: (%f) Firing sequence...", static_cast<double>(mElapsed));
        // A long frame may fire several steps. With delays 1, 1 and 2 and 2.5 seconds elapsed, the
        // first two fire and 0.5 is carried over to the third, so the delays do not drift with the
        // frame length.
        while (mNextIndex < mSteps.size() && mElapsed >= mSteps[mNextIndex].mDelay)
        {
            const PIEScriptStep& next = mSteps[mNextIndex];
            mElapsed -= next.mDelay;
            mWorld->activateEvent(*next.mSequence.get(), next.mKind);
            ++mNextIndex;
        }
    }
    if (mNextIndex >= mSteps.size())
    {
        // After the last step the runner rewinds and stops, so another run needs start, which also
        // clears the time left over in mElapsed.
        mNextIndex = 0;
        mRunning = false;
        mPaused = false;
    }
}

void PIEScriptRunner::step()
{
    if (mSteps.empty())
        return;
    // Running but paused: tick fires nothing until togglePause, after which the timer goes on from
    // the next step. The delays play no part here.
    mRunning = true;
    mPaused = true;
    if (mNextIndex >= mSteps.size())
        mNextIndex = 0;
    debugf("Log", " --- PIE Script: Step %d/%d", static_cast<int>(mNextIndex + 1), static_cast<int>(mSteps.size()));
    const PIEScriptStep& next = mSteps[mNextIndex];
    mWorld->activateEvent(*next.mSequence.get(), next.mKind);
    // Wraps round: after step 3 of 3 the next call fires step 1, whereas tick stops at the end.
    mNextIndex = (mNextIndex + 1) % static_cast<std::uint32_t>(mSteps.size());
}

void PIEScriptRunner::clear()
{
    mSteps.clear();
    mNextIndex = 0;
    mElapsed = 0.0f;
    mPaused = false;
    mRunning = false;
}

void PIEScriptRunner::start()
{
    mElapsed = 0.0f;
    mNextIndex = 0;
    mPaused = false;
    mRunning = true;
}

// Flips only the pause flag. It does not start a stopped runner, and start clears it again.
void PIEScriptRunner::togglePause()
{
    mPaused = !mPaused;
    if (mPaused)
        debugf("Log", " --- PIE Script: Paused");
}
