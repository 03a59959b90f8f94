// MissionSet: the local player's mission log. The server tells only which
// mission, step, objective or task id changed to which status, and when a
// timed one runs out; names, texts and the tree of parts come from the
// cooked mission record, which the set requests for a mission it does not
// hold. Updates and records arrive in either order, so statuses of ids the
// set cannot place yet wait as pending entries until their mission's record
// is in.
//
// The set keeps the log in arrival order, answers the script interface,
// tells the interface when the log or the tracker changed, writes the
// player's feedback lines, plays the player's mission sequences, sends the
// abandon request and owns the current reward offer.
//
// Made by the local player's feature set (the start-up installs the
// factory). Game thread only.
#pragma once

#include "gameplay/ServerListBound.h"

#include "common/DRXCountedBase.h"
#include "cooked/CookedFeatureRecords.h"
#include "entities/ServerTimerQueue.h"
#include "gameplay/MissionRewards.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Event_NetIn_TimerUpdate;
class Event_NetIn_onMissionUpdate;
class Event_NetIn_onStepUpdate;
class Event_NetIn_onObjectiveUpdate;
class Event_NetIn_onTaskUpdate;
class Event_NetIn_MissionOffer;
class Event_NetIn_MissionRewards;
class Event_SlashCmd_AbandonMission;
struct Event_Sys_FrameStart;
template <class K, class T>
struct Event_Cache_ElementReady;

class MissionSet
{
public:
    // Timer types of the shared timer update.
    static constexpr std::int32_t TimerMission = 9;
    static constexpr std::int32_t TimerStep = 10;
    static constexpr std::int32_t TimerObjective = 11;
    // Feedback text types.
    static constexpr std::int32_t TextMission = 7;
    static constexpr std::int32_t TextObjective = 8;
    static constexpr std::int32_t TextAdvance = 9;
    // The player's mission sequences.
    static constexpr std::int32_t SequenceMissionNew = 5007;
    static constexpr std::int32_t SequenceStepComplete = 5008;
    static constexpr std::int32_t SequenceObjectiveComplete = 5009;
    static constexpr std::int32_t SequenceObjectiveOpen = 5010;
    static constexpr std::int32_t SequenceMissionComplete = 5011;

    // What the set asks of the rest of the client; the start-up gives the
    // program's (the proxy player's flag, the sequence manager, the chat).
    struct Hooks
    {
        std::function<bool()> mPlayerDataLoaded;
        std::function<void(std::int32_t aSequenceId)> mPlaySequence;
        std::function<void(std::int32_t aTextType, const std::wstring& aText)> mShowText;
        // Whether combat results that arrived earlier have not reached the
        // interface yet (the program asks the player's combat queue); none
        // wait when unset.
        std::function<bool()> mCombatWaiting;
    };

    MissionSet(DRX::EventSignal& aHub, Hooks aHooks, const ServerClock& aClock = ServerClock::World());
    ~MissionSet();
    MissionSet(const MissionSet&) = delete;
    MissionSet& operator=(const MissionSet&) = delete;

    std::int32_t getMissionCount() const { return static_cast<std::int32_t>(mLog.size()); }
    // Null outside the log.
    Mission* getMissionByIndex(std::int32_t aIndex) const;
    Mission* findMission(std::int32_t aMissionId) const;
    // The log position of a held mission, -1 when absent.
    std::int32_t indexOf(std::int32_t aMissionId) const;
    // How many missions, steps, objectives and tasks wait for their record.
    std::array<std::size_t, 4> getPendingCounts() const
    {
        return {mPendingMissions.size(), mPendingSteps.size(), mPendingObjectives.size(), mPendingTasks.size()};
    }

    void selectMission(std::int32_t aIndex);
    void selectStep(std::int32_t aIndex);
    void selectObjective(std::int32_t aIndex);
    Mission* getSelectedMission() const { return mSelectedMission; }
    Mission::Step* getSelectedStep() const { return mSelectedStep; }
    Mission::Objective* getSelectedObjective() const { return mSelectedObjective; }

    float getMissionTimeRemaining(std::int32_t aMissionId) const;
    float getMissionTotalTime(std::int32_t aMissionId) const;
    float getStepTimeRemaining(std::int32_t aStepId) const;
    float getStepTotalTime(std::int32_t aStepId) const;
    float getObjectiveTimeRemaining(std::int32_t aObjectiveId) const;
    float getObjectiveTotalTime(std::int32_t aObjectiveId) const;
    // The mission with the least time left above 0 (the earlier on a tie),
    // 0 when none has time left.
    std::int32_t getMissionWithLowestTimeRemaining() const;

    void trackMission(std::int32_t aIndex, bool aTracked);
    // The mission stays in the log until the server's update removes it.
    void abandonMission(const Mission& aMission);
    void abandonMissionAt(std::int32_t aIndex);

    // Null until the first offer of a held mission.
    MissionRewards* getRewards() const { return mRewards.get(); }

    void onMissionReady(Event_Cache_ElementReady<std::int32_t, Mission>* aEvent, void* aSubject);
    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void* aSubject);
    void onMissionUpdate(Event_NetIn_onMissionUpdate* aEvent, void* aSubject);
    void onStepUpdate(Event_NetIn_onStepUpdate* aEvent, void* aSubject);
    void onObjectiveUpdate(Event_NetIn_onObjectiveUpdate* aEvent, void* aSubject);
    void onTaskUpdate(Event_NetIn_onTaskUpdate* aEvent, void* aSubject);
    void onMissionOffer(Event_NetIn_MissionOffer* aEvent, void* aSubject);
    void onMissionRewards(Event_NetIn_MissionRewards* aEvent, void* aSubject);
    // The abandon text command ("MissionId"): abandons a mission of the log;
    // nothing for another id.
    void onAbandonCommand(const Event_SlashCmd_AbandonMission* aEvent, void* aSubject);
    // Writes the feedback lines held since the last frame, unless combat
    // results that came before them still wait.
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

    static std::int64_t TimerKey(std::int32_t aMissionId, std::int32_t aPartId);

private:
    struct PendingMission
    {
        std::int32_t mStatus = 0;
        bool mAnnounce = false;
    };

    void removeMission(std::int32_t aMissionId);
    void clearSelection();
    void notifyLog();
    void playSequence(std::int32_t aSequenceId) const;
    void showText(std::int32_t aTextType, const std::wstring& aPrefix, const std::wstring& aText);
    bool isShownMission(std::int32_t aMissionId) const;

    DRX::EventSignal& mHub;
    Hooks mHooks;
    std::map<std::int32_t, DRX::RefCountedObj<Mission>> mMissions;
    std::vector<DRX::RefCountedObj<Mission>> mLog;
    std::map<std::int32_t, Mission::Step*> mSteps;
    std::map<std::int32_t, Mission::Objective*> mObjectives;
    std::map<std::int32_t, Mission::Task*> mTasks;
    std::map<std::int32_t, PendingMission> mPendingMissions;
    std::map<std::int32_t, std::int32_t> mPendingSteps;
    std::map<std::int32_t, std::int32_t> mPendingObjectives;
    std::map<std::int32_t, bool> mPendingHidden;
    std::map<std::int32_t, std::int32_t> mPendingTasks;
    // What waits for its mission's record: a log holds a few dozen missions
    // of a handful of steps, objectives and tasks each. A mission past the
    // bound is neither kept nor asked for.
    ServerListBound mPendingMissionBound{"Missions waiting for their record", 256};
    ServerListBound mPendingStepBound{"Mission steps waiting for their record", 1024};
    ServerListBound mPendingObjectiveBound{"Mission objectives waiting for their record", 1024};
    ServerListBound mPendingTaskBound{"Mission tasks waiting for their record", 1024};
    ServerTimerQueue mTimers;
    Mission* mSelectedMission = nullptr;
    Mission::Step* mSelectedStep = nullptr;
    Mission::Objective* mSelectedObjective = nullptr;
    std::unique_ptr<MissionRewards> mRewards;
    // Feedback lines wait for a frame start at which no combat result that
    // came before them is still on its way to the interface: the scripts
    // write the line of the hit that completed an objective when they hear
    // the result, and the objective's line follows it.
    std::vector<std::pair<std::int32_t, std::wstring>> mHeldTexts;
    // Frames the lines have waited for combat results; at most a second or two.
    static constexpr int MaxHeldFrames = 120;
    int mHeldFrames = 0;
};
