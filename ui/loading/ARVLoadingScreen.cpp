/*
 * Keeps a tree of numbered tasks and takes the loading screen down when the top-level list runs
 * empty. WaitForTask and WaitForSubtask build the tree, then BeginWait shows the screen and counts
 * what is open. Completions come in through the event hub to onTaskComplete, which marks one
 * matching task finished and erases the top-level entry with that id. WaitOneFrameForFinish is the
 * other way out: a one-shot frame-start subscription that hides the screen whatever is left.
 */
#include "ui/loading/ARVLoadingScreen.h"

#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"

#include <algorithm>

namespace
{
    // Ids the system gives to tasks; a completion outside them is ignored.
    constexpr std::int32_t FirstTaskId = 1;
    constexpr std::int32_t LastTaskId = 5;

    // Depth first, the task itself before its subtasks, and finished tasks match too.
    UARVLoadScreenTask* FindIn(UARVLoadScreenTask* aTask, std::uint8_t aId)
    {
        if (aTask == nullptr)
            return nullptr;
        if (aTask->TaskID == aId)
            return aTask;
        for (UARVLoadScreenTask* subtask : aTask->Subtasks)
            if (UARVLoadScreenTask* found = FindIn(subtask, aId))
                return found;
        return nullptr;
    }

    // A subtask that is not finished counts itself and its open subtasks.
    std::int32_t OpenBelow(const UARVLoadScreenTask* aTask)
    {
        std::int32_t count = 0;
        // A finished subtask cuts off its whole branch: open tasks below it are not counted.
        for (const UARVLoadScreenTask* subtask : aTask->Subtasks)
            if (subtask != nullptr && !subtask->IsFinished())
                count += 1 + OpenBelow(subtask);
        return count;
    }
}

UARVLoadScreenTask* UARVLoadScreenTask::Create(std::uint8_t aId)
{
    auto* task = ConstructObject<UARVLoadScreenTask>(StaticClass(), UObject::GetTransientOuter());
    if (task != nullptr)
        task->TaskID = aId;
    return task;
}

UARVLoadScreenTask* UARVLoadScreenTask::FindUnfinishedSubtask(std::uint8_t aId)
{
    for (UARVLoadScreenTask* subtask : Subtasks)
    {
        if (subtask == nullptr)
            continue;
        if (subtask->TaskID == aId && !subtask->IsFinished())
            return subtask;
        // The descent also goes through finished subtasks, so an open task below a finished one is
        // still found.
        if (UARVLoadScreenTask* found = subtask->FindUnfinishedSubtask(aId))
            return found;
    }
    return nullptr;
}

void UARVLoadScreenTask::AddSubtask(std::uint8_t aId)
{
    if (UARVLoadScreenTask* task = Create(aId))
        Subtasks.push_back(task);
}

void UARVLoadScreenTask::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Reports direct subtasks; deeper ones are reported by their own parent's override.
    for (UARVLoadScreenTask* subtask : Subtasks)
        AddReferencedObject(aObjects, subtask);
}

UARVLoadingScreen::UARVLoadingScreen()
{
    ARVEventManager::GetInstance().Connect(this, &UARVLoadingScreen::onTaskComplete);
}

UARVLoadingScreen::~UARVLoadingScreen()
{
    ARVEventManager::GetInstance().Disconnect(this, &UARVLoadingScreen::onTaskComplete);
    // The frame-start subscription exists only while the flag is set.
    if (mFrameStartSubscribed)
        ARVEventManager::GetInstance().Disconnect(this, &UARVLoadingScreen::onFrameStart);
}

void UARVLoadingScreen::Hide()
{
    bShown = false;
    Tasks.clear();
    Tasks.shrink_to_fit();
}

void UARVLoadingScreen::WaitOneFrameForFinish()
{
    if (mFrameStartSubscribed)
        return;
    ARVEventManager::GetInstance().Connect(this, &UARVLoadingScreen::onFrameStart);
    mFrameStartSubscribed = true;
}

void UARVLoadingScreen::WaitForTask(std::uint8_t aId)
{
    // The search covers subtasks as well, so an id already waited for deeper in the tree gets no
    // top-level task.
    if (FindTask(aId) != nullptr)
        return;
    if (UARVLoadScreenTask* task = UARVLoadScreenTask::Create(aId))
        Tasks.push_back(task);
}

UARVLoadScreenTask* UARVLoadingScreen::WaitForSubtask(std::uint8_t aParentId, std::uint8_t aId)
{
    checkMsg(aParentId != 0, "parentTaskID");
    if (aParentId == 0)
        return nullptr;
    UARVLoadScreenTask* parent = FindTask(aParentId);
    if (parent == nullptr)
        return nullptr;
    // Duplicate ids are not refused here: two open subtasks with id 3 need two completions, as
    // each event finishes one.
    UARVLoadScreenTask* task = UARVLoadScreenTask::Create(aId);
    if (task != nullptr)
        parent->Subtasks.push_back(task);
    return task;
}

std::int32_t UARVLoadingScreen::BeginWait()
{
    bShown = true;
    std::int32_t count = 0;
    // Task 1 with open subtasks 2 and 3, where 3 has an open subtask 4, gives 1 + 1 + (1 + 1) = 4.
    for (const UARVLoadScreenTask* task : Tasks)
        if (task != nullptr)
            count += 1 + OpenBelow(task);
    return count;
}

UARVLoadScreenTask* UARVLoadingScreen::FindUnfinishedTask(std::uint8_t aId)
{
    for (UARVLoadScreenTask* task : Tasks)
    {
        if (task == nullptr)
            continue;
        if (task->TaskID == aId && !task->IsFinished())
            return task;
        if (UARVLoadScreenTask* found = task->FindUnfinishedSubtask(aId))
            return found;
    }
    return nullptr;
}

UARVLoadScreenTask* UARVLoadingScreen::FindTask(std::uint8_t aId)
{
    for (UARVLoadScreenTask* task : Tasks)
        if (UARVLoadScreenTask* found = FindIn(task, aId))
            return found;
    return nullptr;
}

void UARVLoadingScreen::onTaskComplete(const Event_LoadScreen_TaskComplete* aEvent, void*)
{
    // The range is tested before the cast to eight bits, where 257 would turn into 1.
    if (aEvent == nullptr || aEvent->mTask < FirstTaskId || aEvent->mTask > LastTaskId)
        return;
    const auto id = static_cast<std::uint8_t>(aEvent->mTask);
    UARVLoadScreenTask* task = FindUnfinishedTask(id);
    if (task == nullptr)
        return;
    task->Progress = 100.0f;
    const auto topLevel =
        std::find_if(Tasks.begin(), Tasks.end(), [id](const UARVLoadScreenTask* aTask) { return aTask != nullptr && aTask->TaskID == id; });
    // Erasing a top-level task drops its subtasks with it, finished or not. When the id belongs to
    // a subtask alone, nothing is erased and the screen stays up.
    if (topLevel != Tasks.end())
        Tasks.erase(topLevel);
    if (Tasks.empty())
        Hide();
}

void UARVLoadingScreen::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    // Unsubscribing and clearing the flag make this fire once and let WaitOneFrameForFinish
    // subscribe again later.
    ARVEventManager::GetInstance().Disconnect(this, &UARVLoadingScreen::onFrameStart);
    mFrameStartSubscribed = false;
    Hide();
}

void UARVLoadingScreen::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UARVLoadScreenTask* task : Tasks)
        AddReferencedObject(aObjects, task);
}
