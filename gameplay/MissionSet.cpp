/*
 * Keeps the mission log in step with the server. An update for a part the log holds changes it in
 * place; one for an unknown id is parked, and an unknown mission's record is requested. When the
 * record arrives, onMissionReady enters it in the log, indexes its parts by id and applies the
 * parked statuses. The indexes and the selection are raw pointers into records that the log keeps
 * alive, so removal must clear them along with the mission. Feedback lines are collected by the
 * handlers and written at a later frame start, after combat results that still wait.
 */
#include "gameplay/MissionSet.h"

#include "events/CommandEvents.h"

#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/SystemEvents.h"
#include "events/UIMissionEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>

namespace
{
    template <class Event>
    std::int32_t ReadId(const Event& aEvent, std::string_view aName)
    {
        std::int32_t id = 0;
        aEvent.getProperty(aName, id, 0);
        return id;
    }

    // Returns null for an unknown id, so it fits only maps whose values can be made from null,
    // such as the pointer indexes of steps, objectives and tasks.
    template <class Map>
    typename Map::mapped_type Find(const Map& aMap, std::int32_t aId)
    {
        const auto found = aMap.find(aId);
        return found != aMap.end() ? found->second : nullptr;
    }

    // Moves a pending value of aId into aTarget and forgets it.
    template <class Map, class T>
    void TakePending(Map& aPending, std::int32_t aId, T& aTarget)
    {
        // Without a parked value the target keeps what the record brought.
        const auto found = aPending.find(aId);
        if (found == aPending.end())
            return;
        aTarget = found->second;
        aPending.erase(found);
    }
}

MissionSet::MissionSet(DRX::EventSignal& aHub, Hooks aHooks, const ServerClock& aClock)
    : mHub(aHub), mHooks(std::move(aHooks)), mTimers(aClock)
{
    // Each handler connected here needs its counterpart in the destructor, or the hub would keep
    // calling into a destroyed set.
    mHub.Connect(this, &MissionSet::onMissionReady);
    mHub.Connect(this, &MissionSet::onTimerUpdate);
    mHub.Connect(this, &MissionSet::onMissionUpdate);
    mHub.Connect(this, &MissionSet::onStepUpdate);
    mHub.Connect(this, &MissionSet::onObjectiveUpdate);
    mHub.Connect(this, &MissionSet::onTaskUpdate);
    mHub.Connect(this, &MissionSet::onMissionOffer);
    mHub.Connect(this, &MissionSet::onMissionRewards);
    mHub.Connect(this, &MissionSet::onAbandonCommand);
    mHub.Connect(this, &MissionSet::onFrameStart);
}

MissionSet::~MissionSet()
{
    mHub.Disconnect(this, &MissionSet::onMissionReady);
    mHub.Disconnect(this, &MissionSet::onTimerUpdate);
    mHub.Disconnect(this, &MissionSet::onMissionUpdate);
    mHub.Disconnect(this, &MissionSet::onStepUpdate);
    mHub.Disconnect(this, &MissionSet::onObjectiveUpdate);
    mHub.Disconnect(this, &MissionSet::onTaskUpdate);
    mHub.Disconnect(this, &MissionSet::onMissionOffer);
    mHub.Disconnect(this, &MissionSet::onMissionRewards);
    mHub.Disconnect(this, &MissionSet::onAbandonCommand);
    mHub.Disconnect(this, &MissionSet::onFrameStart);
    // The offer may have its own connection to the hub, which its destructor drops.
    mRewards.reset();
}

std::int64_t MissionSet::TimerKey(std::int32_t aMissionId, std::int32_t aPartId)
{
    // The part id fills the upper 32 bits and the mission id the lower. Mission 5 itself (part 0)
    // has key 5; step 2 of mission 5 has key 2 * 4294967296 + 5 = 8589934597. Going through
    // unsigned types keeps the sign of a negative mission id from spilling into the part's half.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(aPartId)) << 32) |
                                     static_cast<std::uint32_t>(aMissionId));
}

Mission* MissionSet::getMissionByIndex(std::int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < getMissionCount() ? mLog[static_cast<std::size_t>(aIndex)].get() : nullptr;
}

Mission* MissionSet::findMission(std::int32_t aMissionId) const
{
    const auto found = mMissions.find(aMissionId);
    return found != mMissions.end() ? found->second.get() : nullptr;
}

std::int32_t MissionSet::indexOf(std::int32_t aMissionId) const
{
    // Positions follow the order of arrival and move down when an earlier mission is removed, so
    // an index is good only until the log changes.
    for (std::size_t i = 0; i < mLog.size(); ++i)
        if (mLog[i]->mMissionId == aMissionId)
            return static_cast<std::int32_t>(i);
    return -1;
}

void MissionSet::clearSelection()
{
    mSelectedMission = nullptr;
    mSelectedStep = nullptr;
    mSelectedObjective = nullptr;
}

void MissionSet::selectMission(std::int32_t aIndex)
{
    if (Mission* mission = getMissionByIndex(aIndex))
        mSelectedMission = mission;
    else
        clearSelection();
}

void MissionSet::selectStep(std::int32_t aIndex)
{
    if (mSelectedMission == nullptr)
        return;
    // The selection is a pointer into the mission's step vector; a bad index drops the mission and
    // objective selection as well, not just the step.
    if (aIndex >= 0 && static_cast<std::size_t>(aIndex) < mSelectedMission->mSteps.size())
        mSelectedStep = &mSelectedMission->mSteps[static_cast<std::size_t>(aIndex)];
    else
        clearSelection();
}

void MissionSet::selectObjective(std::int32_t aIndex)
{
    if (mSelectedStep == nullptr)
        return;
    if (aIndex >= 0 && static_cast<std::size_t>(aIndex) < mSelectedStep->mObjectives.size())
        mSelectedObjective = &mSelectedStep->mObjectives[static_cast<std::size_t>(aIndex)];
    else
        clearSelection();
}

float MissionSet::getMissionTimeRemaining(std::int32_t aMissionId) const
{
    return mTimers.getTimeRemaining(TimerKey(aMissionId, 0));
}

float MissionSet::getMissionTotalTime(std::int32_t aMissionId) const
{
    return mTimers.getTotalTime(TimerKey(aMissionId, 0));
}

float MissionSet::getStepTimeRemaining(std::int32_t aStepId) const
{
    // Timer keys include the mission id, which the caller does not give; it is taken from the held
    // step. An unknown step reads as 0.
    const Mission::Step* step = Find(mSteps, aStepId);
    return step != nullptr ? mTimers.getTimeRemaining(TimerKey(step->mMissionId, aStepId)) : 0.0f;
}

float MissionSet::getStepTotalTime(std::int32_t aStepId) const
{
    const Mission::Step* step = Find(mSteps, aStepId);
    return step != nullptr ? mTimers.getTotalTime(TimerKey(step->mMissionId, aStepId)) : 0.0f;
}

float MissionSet::getObjectiveTimeRemaining(std::int32_t aObjectiveId) const
{
    const Mission::Objective* objective = Find(mObjectives, aObjectiveId);
    return objective != nullptr ? mTimers.getTimeRemaining(TimerKey(objective->mMissionId, aObjectiveId)) : 0.0f;
}

float MissionSet::getObjectiveTotalTime(std::int32_t aObjectiveId) const
{
    const Mission::Objective* objective = Find(mObjectives, aObjectiveId);
    return objective != nullptr ? mTimers.getTotalTime(TimerKey(objective->mMissionId, aObjectiveId)) : 0.0f;
}

std::int32_t MissionSet::getMissionWithLowestTimeRemaining() const
{
    // An id of 0 marks that nothing has been found yet, so the first running timer is taken
    // whatever its length. With 0, 40, 25 and 25 seconds left in log order, the second mission is
    // taken, then the third; the fourth is not less than 25 and loses the tie.
    std::int32_t best = 0;
    float bestTime = 0.0f;
    for (const auto& mission : mLog)
    {
        const float remaining = getMissionTimeRemaining(mission->mMissionId);
        if (remaining > 0.0f && (best == 0 || remaining < bestTime))
        {
            best = mission->mMissionId;
            bestTime = remaining;
        }
    }
    return best;
}

void MissionSet::trackMission(std::int32_t aIndex, bool aTracked)
{
    Mission* mission = getMissionByIndex(aIndex);
    if (mission == nullptr)
        return;
    mission->mTracked = aTracked;
    // Only the tracker is told: the log's content is the same, so the selection survives, unlike
    // after notifyLog.
    QueueOwned(std::make_unique<Event_UI_MissionTrackerUpdate>());
}

void MissionSet::abandonMission(const Mission& aMission)
{
    // Only the selection changes on this side; the rest is a request to the server.
    clearSelection();
    auto abandon = std::make_unique<Event_NetOut_AbandonMission>();
    abandon->setProperty("MissionID", aMission.mMissionId);
    QueueEvent(std::move(abandon));
}

void MissionSet::abandonMissionAt(std::int32_t aIndex)
{
    if (const Mission* mission = getMissionByIndex(aIndex))
        abandonMission(*mission);
}

void MissionSet::notifyLog()
{
    // Runs on every log change because the selected mission, step and objective are raw pointers
    // that a removal could leave dangling. The interface has to select again after each log
    // update.
    clearSelection();
    QueueOwned(std::make_unique<Event_UI_MissionLogUpdate>());
}

void MissionSet::playSequence(std::int32_t aSequenceId) const
{
    if (mHooks.mPlaySequence)
        mHooks.mPlaySequence(aSequenceId);
}

void MissionSet::showText(std::int32_t aTextType, const std::wstring& aPrefix, const std::wstring& aText)
{
    // The line is only held here and goes out in onFrameStart. Without a hook nothing is held,
    // which is why onFrameStart can call the hook unchecked.
    if (mHooks.mShowText)
        mHeldTexts.emplace_back(aTextType, aPrefix + aText);
}

void MissionSet::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (mHeldTexts.empty())
        return;
    // Bounded: a result the interface never hears holds the lines no longer.
    if (mHooks.mCombatWaiting && mHooks.mCombatWaiting() && ++mHeldFrames < MaxHeldFrames)
        return;
    // The counter rises only on frames where combat results wait. Waiting frames 1 to 119 return
    // early; on the 120th the lines go out anyway. Starting again from 0 gives the next batch the
    // full wait.
    mHeldFrames = 0;
    // The hook may reach the set again; the held lines are moved out first.
    const auto texts = std::move(mHeldTexts);
    mHeldTexts.clear();
    for (const auto& [type, text] : texts)
        mHooks.mShowText(type, text);
}

bool MissionSet::isShownMission(std::int32_t aMissionId) const
{
    // Unknown missions count as not shown, so a true result also guarantees that findMission gives
    // a mission.
    const Mission* mission = findMission(aMissionId);
    return mission != nullptr && !mission->mIsHidden;
}

void MissionSet::onMissionUpdate(Event_NetIn_onMissionUpdate* aEvent, void*)
{
    const std::int32_t id = ReadId(*aEvent, "MissionID");
    const std::int32_t status = DRX::readInt8(*aEvent, "Status");
    if (Mission* mission = findMission(id))
    {
        // The status must be stored before removeMission, which writes the completion line only
        // for a mission whose status is 1.
        mission->mStatus = status;
        if (status == 1)
            removeMission(id);
        else
            notifyLog();
    }
    else if (mPendingMissionBound.roomFor(mPendingMissions, id))
    {
        // Whether to announce is decided when the update arrives, not when the record does.
        // Missions sent before the player's data is loaded therefore enter the log silently, even
        // if their records come later.
        const bool announce = mHooks.mPlayerDataLoaded && mHooks.mPlayerDataLoaded();
        mPendingMissions[id] = {status, announce};
        // An id of 0 or below is parked but no record is requested for it.
        if (id > 0)
        {
            clearSelection();
            LibCategoryRegistry::requestElement<Mission>(id);
        }
    }
    // Depends on the message alone, so the sequence starts without waiting for the record and
    // plays for hidden missions too.
    if (status == 0)
        playSequence(SequenceMissionNew);
    else if (status == 1)
        playSequence(SequenceMissionComplete);
}

void MissionSet::onMissionReady(Event_Cache_ElementReady<std::int32_t, Mission>* aEvent, void*)
{
    if (aEvent->mCategory != Mission::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    // A record asked for twice while cached comes twice; the log keeps one
    // entry per mission.
    if (findMission(aEvent->mKey) != nullptr)
        return;
    DRX::RefCountedObj<Mission> mission = aEvent->mElement;
    bool pending = false;
    bool announce = false;
    if (const auto found = mPendingMissions.find(aEvent->mKey); found != mPendingMissions.end())
    {
        pending = true;
        // The server's parked status replaces the one in the record before anything below reads
        // it.
        mission->mStatus = found->second.mStatus;
        announce = found->second.mAnnounce;
        mPendingMissions.erase(found);
        if (mission->mStatus == 1)
            return; // completed before its record came
    }
    mLog.push_back(mission);
    mMissions.emplace(aEvent->mKey, mission);
    // A new mission is announced with the log text of its first step, not with its name, and only
    // if the update that asked for it allowed announcing.
    if (!mission->mIsHidden && pending && announce && !mission->mSteps.empty() &&
        !mission->mSteps.front().mLogText.empty())
        showText(TextMission, L"New Mission:  ", mission->mSteps.front().mLogText);
    for (Mission::Step& step : mission->mSteps)
    {
        // Parked statuses are applied silently: no feedback line or sequence comes from here,
        // since the update handler already played its sequence when the message came.
        TakePending(mPendingSteps, step.mId, step.mStatus);
        // The indexes point into the record's own vectors. They stay valid only while the log
        // holds the record and nobody adds or removes steps, objectives or tasks in it.
        mSteps.emplace(step.mId, &step);
        for (Mission::Objective& objective : step.mObjectives)
        {
            TakePending(mPendingObjectives, objective.mId, objective.mStatus);
            TakePending(mPendingHidden, objective.mId, objective.mHidden);
            mObjectives.emplace(objective.mId, &objective);
            for (Mission::Task& task : objective.mTasks)
            {
                TakePending(mPendingTasks, task.mId, task.mStatus);
                mTasks.emplace(task.mId, &task);
            }
        }
    }
    notifyLog();
}

void MissionSet::removeMission(std::int32_t aMissionId)
{
    const auto held = mMissions.find(aMissionId);
    if (held == mMissions.end())
    {
        if (mPendingMissionBound.roomFor(mPendingMissions, aMissionId))
            mPendingMissions[aMissionId] = {1, false};
        return;
    }
    // This extra reference keeps the record alive after the map and the log let go of it: the
    // loops below still walk its parts, and the selection may point into it until notifyLog clears
    // it.
    DRX::RefCountedObj<Mission> mission = held->second;
    if (mission->mStatus == 1 && !mission->mIsHidden)
        showText(TextMission, L"Mission Complete:  ", mission->mName);
    mMissions.erase(held);
    const auto entry = std::find_if(mLog.begin(), mLog.end(),
                                    [&](const auto& aEntry) { return aEntry->mMissionId == aMissionId; });
    if (entry != mLog.end())
        mLog.erase(entry);
    // Parked values go too; a left-over one would be applied to the record if the mission came
    // into the log again.
    mPendingMissions.erase(aMissionId);
    for (const Mission::Step& step : mission->mSteps)
    {
        mSteps.erase(step.mId);
        mPendingSteps.erase(step.mId);
        for (const Mission::Objective& objective : step.mObjectives)
        {
            mObjectives.erase(objective.mId);
            mPendingObjectives.erase(objective.mId);
            mPendingHidden.erase(objective.mId);
            for (const Mission::Task& task : objective.mTasks)
            {
                mTasks.erase(task.mId);
                mPendingTasks.erase(task.mId);
            }
        }
    }
    notifyLog();
}

void MissionSet::onStepUpdate(Event_NetIn_onStepUpdate* aEvent, void*)
{
    const std::int32_t id = ReadId(*aEvent, "StepID");
    const std::int32_t status = DRX::readInt8(*aEvent, "Status");
    if (Mission::Step* step = Find(mSteps, id))
    {
        // Completing a step announces the one after it, and only for a mission that is not hidden.
        if (status == 1 && isShownMission(step->mMissionId))
        {
            const auto& steps = findMission(step->mMissionId)->mSteps;
            // The index points into this same vector, so subtracting its start gives the step's
            // position. In a mission of three steps, finishing position 0 announces position 1;
            // finishing position 2 announces nothing, as 3 < 3 fails.
            const auto position = static_cast<std::size_t>(step - steps.data());
            if (position + 1 < steps.size() && !steps[position + 1].mLogText.empty())
                showText(TextAdvance, L"Mission Advance:  ", steps[position + 1].mLogText);
        }
        step->mStatus = status;
        notifyLog();
    }
    else if (mPendingStepBound.roomFor(mPendingSteps, id))
        mPendingSteps[id] = status;
    if (status == 1)
        playSequence(SequenceStepComplete);
}

void MissionSet::onObjectiveUpdate(Event_NetIn_onObjectiveUpdate* aEvent, void*)
{
    const std::int32_t id = ReadId(*aEvent, "ObjectiveID");
    const std::int32_t status = DRX::readInt8(*aEvent, "Status");
    const bool hidden = DRX::readInt8(*aEvent, "Hidden") != 0;
    const bool optional = DRX::readInt8(*aEvent, "Optional") != 0;
    if (Mission::Objective* objective = Find(mObjectives, id))
    {
        // The old values are saved because the lines below report changes, not states: a repeated
        // update with the same status and hidden flag writes nothing.
        const std::int32_t previousStatus = objective->mStatus;
        const bool previousHidden = objective->mHidden;
        objective->mStatus = status;
        const wchar_t* line = nullptr;
        if (isShownMission(objective->mMissionId))
        {
            // Completion goes before a change of the hidden flag, so an update that brings both
            // gives at most the completion line.
            if (status == 1 && previousStatus == 0)
            {
                const Mission::Step* step = Find(mSteps, objective->mStepId);
                // The new status is already stored, so this objective does not count as open
                // itself. With two required objectives, completing the first writes a line because
                // the other is open; completing the second writes none. Optional objectives left
                // open do not count.
                const bool open = step != nullptr &&
                                  std::any_of(step->mObjectives.begin(), step->mObjectives.end(), [](const auto& aOther) {
                                      return aOther.mStatus != 1 && !aOther.mOptional;
                                  });
                if (open)
                    line = hidden ? L"Hidden Objective Complete:  " : L"Objective Complete:  ";
            }
            else if (previousHidden && !hidden)
                line = optional ? L"Optional Objective Unlocked:  " : L"Objective Unlocked:  ";
            else if (!previousHidden && hidden)
                line = optional ? L"Optional Objective Removed:  " : L"Objective Removed:  ";
        }
        if (line != nullptr && !objective->mLogText.empty())
            showText(TextObjective, line, objective->mLogText);
        // Stored only after the lines are chosen.
        objective->mHidden = hidden;
        objective->mOptional = optional;
        notifyLog();
    }
    else if (mPendingObjectiveBound.roomFor(mPendingObjectives, id))
    {
        // The optional flag waits for the objective's next update.
        mPendingObjectives[id] = status;
        // Shares the bound of the parked status: the two maps are filled together here and emptied
        // together when the record comes.
        mPendingHidden[id] = hidden;
    }
    // Follows the status in the message alone, so it plays for parked and hidden objectives as
    // well.
    if (status == 0)
        playSequence(SequenceObjectiveOpen);
    else if (status == 1)
        playSequence(SequenceObjectiveComplete);
}

void MissionSet::onTaskUpdate(Event_NetIn_onTaskUpdate* aEvent, void*)
{
    const std::int32_t id = ReadId(*aEvent, "TaskID");
    const std::int32_t status = DRX::readInt8(*aEvent, "Status");
    if (Mission::Task* task = Find(mTasks, id))
    {
        // Tasks have no feedback line or sequence of their own; a change only refreshes the log.
        task->mStatus = status;
        notifyLog();
    }
    else if (mPendingTaskBound.roomFor(mPendingTasks, id))
        mPendingTasks[id] = status;
}

void MissionSet::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void*)
{
    const std::int32_t type = DRX::readInt8(*aEvent, "Type");
    const std::int32_t id = ReadId(*aEvent, "ID");
    float completion = 0.0f;
    aEvent->getProperty("BigWorldTimeComplete", completion, 0.0f);
    std::int64_t key = 0;
    // A mission's timer needs nothing but its id, so it is stored even before the mission is in
    // the log.
    if (type == TimerMission)
        key = TimerKey(id, 0);
    else if (type == TimerStep)
    {
        // The key needs the mission id, known only from a held step. Timers are not parked: one
        // for an unknown step or objective is dropped.
        const Mission::Step* step = Find(mSteps, id);
        if (step == nullptr)
            return;
        key = TimerKey(step->mMissionId, id);
    }
    else if (type == TimerObjective)
    {
        const Mission::Objective* objective = Find(mObjectives, id);
        if (objective == nullptr)
            return;
        key = TimerKey(objective->mMissionId, id);
    }
    else
        return;
    mTimers.addTimer(key, completion);
    notifyLog();
}

void MissionSet::onMissionOffer(Event_NetIn_MissionOffer* aEvent, void*)
{
    // The offer's dialog carries the talk; the log changes only with the
    // mission's own update.
    (void)ReadId(*aEvent, "aMissionId");
    (void)ReadId(*aEvent, "aDialogId");
}

void MissionSet::onMissionRewards(Event_NetIn_MissionRewards* aEvent, void*)
{
    // Offers for missions outside the log are ignored, and the current offer stays.
    if (findMission(ReadId(*aEvent, "aMissionId")) == nullptr)
        return;
    auto offer = std::make_unique<MissionRewards>(mHub);
    // Destroys the previous offer, which ends its listening, so records still on their way for it
    // can no longer announce it.
    mRewards = std::move(offer);
    mRewards->read(*aEvent);
}

void MissionSet::onAbandonCommand(const Event_SlashCmd_AbandonMission* aEvent, void*)
{
    std::int32_t id = 0;
    aEvent->getProperty("MissionId", id, 0);
    // Goes through findMission because the command names a mission id, not a position in the log.
    if (const Mission* mission = findMission(id))
        abandonMission(*mission);
}
