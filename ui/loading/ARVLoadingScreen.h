// Loading screens: a screen that stays up while the client waits for a set
// of numbered tasks and goes down by itself when the last one completes.
//
// Task ids: 1 level streaming ended, 2 the interface switched state, 3 the
// local player's appearance was composed, 4 the client-ready call went out,
// 5 streamed levels were flushed. Whoever finishes one queues an
// Event_LoadScreen_TaskComplete with its id on the hub; the loading screen
// receives it at the next broadcast. Tasks are engine objects kept alive by
// the arrays that hold them. Game thread only.
#pragma once

#include "platform/engine/UnLoadingScreen.h"

#include <cstdint>
#include <vector>

struct Event_LoadScreen_TaskComplete;
struct Event_Sys_FrameStart;

class UARVLoadScreenTask : public UObject
{
    DECLARE_CLASS(UARVLoadScreenTask, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::uint8_t TaskID = 0;
    float Progress = 0.0f; // percent; finished at 100
    std::vector<UARVLoadScreenTask*> Subtasks;

    static UARVLoadScreenTask* Create(std::uint8_t aId);
    virtual UARVLoadScreenTask* FindUnfinishedSubtask(std::uint8_t aId);
    virtual void AddSubtask(std::uint8_t aId);
    virtual bool IsFinished() const { return Progress >= 100.0f; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UARVLoadingScreen : public ULoadingScreenManager
{
    DECLARE_CLASS(UARVLoadingScreen, ULoadingScreenManager, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Records beginning with a string; not used by the native code.
    std::vector<FString> Screens;
    std::vector<UARVLoadScreenTask*> Tasks;

    // Subscribes to task completions; Destroy unsubscribes.
    UARVLoadingScreen();
    ~UARVLoadingScreen() override;

    // Hides the screen and drops every task.
    void Hide() override;
    // Hides the screen at the start of the next frame, whatever remains.
    virtual void WaitOneFrameForFinish();
    // A new top-level task, unless a task with the id exists (finished or not).
    void WaitForTask(std::uint8_t aId) override;
    // A new subtask of the task with aParentId; null (nothing made) when no
    // task has that id. A parent id of 0 is a failed check.
    virtual UARVLoadScreenTask* WaitForSubtask(std::uint8_t aParentId, std::uint8_t aId);
    // Shows the screen; the number of open tasks.
    virtual std::int32_t BeginWait();
    virtual UARVLoadScreenTask* FindUnfinishedTask(std::uint8_t aId);
    virtual UARVLoadScreenTask* FindTask(std::uint8_t aId);

    void onTaskComplete(const Event_LoadScreen_TaskComplete* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    bool IsWaitingOneFrame() const { return mFrameStartSubscribed; }

private:
    bool mFrameStartSubscribed = false;
};
