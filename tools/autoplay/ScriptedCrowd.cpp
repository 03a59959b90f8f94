// The scripted player's look at what the world costs to draw
// (ScriptedPlayer.h): for a few seconds after the HUD it counts the frames
// and then logs how many beings the last frame drew, with how many draws,
// the frames a second and the game thread's CPU a frame (a crowd's cost a
// being is that figure's growth over the beings). A person sees the crowd and feels the frame
// rate; the numbers are read from the renderer's counters for the log.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorldRenderer.h"
#include "platform/os/OSTime.h"

#include <algorithm>
#include <memory>

namespace
{
    // Seconds of frames counted: enough to even out the frames of a loaded
    // machine, short beside the session.
    constexpr double CountSeconds = 3.0;

    struct FrameCount
    {
        double began = -1.0;
        double cpuBegan = 0.0;
        int frames = 0;
    };
}

void ScriptedPlayer::addDrawCount()
{
    auto count = std::make_shared<FrameCount>();
    add("Counting the world's draws",
        [count] {
            const double now = OS::Seconds();
            if (count->began < 0.0)
            {
                count->began = now;
                count->cpuBegan = OS::ThreadCpuSeconds();
            }
            else
                ++count->frames;
            return now - count->began >= CountSeconds;
        },
        [count](std::string&) {
            const FWorldDrawList& list = appGetLastWorldDrawList();
            const auto beings = std::count_if(list.Records.begin(), list.Records.end(),
                                              [](const FWorldDrawRecord& aRecord) { return aRecord.NumBones > 0; });
            const FWorldRenderStats stats = GetWorldRenderStats();
            const double cpuPerFrame = (OS::ThreadCpuSeconds() - count->cpuBegan) / std::max(count->frames, 1);
            debugf("Autoplay",
                   "The world drew %d beings with %u draws (%u sprites, %u lines) at %.1f frames a second, the game "
                   "thread's CPU %.2f ms a frame",
                   static_cast<int>(beings), stats.DrawCalls, static_cast<unsigned>(list.Sprites.size()),
                   static_cast<unsigned>(list.Lines.size()), count->frames / (OS::Seconds() - count->began),
                   cpuPerFrame * 1000.0);
            return true;
        },
        0);
}
