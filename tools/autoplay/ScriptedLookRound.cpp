// The scripted player's look round (ScriptedPlayer.h): the view dragged
// round the character with the mouse a part at a time, Tab pressed at each
// view until the target frame names the being looked for, and the same
// drags the other way afterwards.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <cmath>
#include <string>
#include <utility>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // The look round: the view dragged round the character (the camera
    // turns 20 units of 65536 a pixel; turning with the keys leaves the view
    // where it is until the character walks), a part of the view's width at
    // a time so that nothing passes by unseen, Tab pressed at each view
    // (enough to go through the beings in it), within a whole turn and a
    // time.
    constexpr float LookStepPixels = ViewDragPixels;
    constexpr int TabsEachLook = 5;
    constexpr double LookRoundSeconds = 35.0;
}

void ScriptedPlayer::addLookRound(const std::shared_ptr<LookRound>& aLook, std::function<std::string()> aWhom)
{
    add("Looking round (the view dragged, Tab)",
        [aLook, aWhom] {
            LookRound& look = *aLook;
            const double now = OS::Seconds();
            if (look.began < 0.0)
            {
                look.began = now;
                look.tabbedAt = now - TabEvery;
            }
            if (Targets(aWhom()) || now - look.began > LookRoundSeconds || look.steps * LookStepPixels > TurnPixels)
                return true;
            if (now - look.tabbedAt < TabEvery)
                return false;
            look.tabbedAt = now;
            if (look.tabs < TabsEachLook)
            {
                Driver::press(SDL_SCANCODE_TAB);
                ++look.tabs;
                return false;
            }
            // Nobody of that name in this view: the next part of the round.
            DragView(LookStepPixels);
            ++look.steps;
            look.tabs = 0;
            return false;
        },
        [aLook, aWhom](std::string& aWhy) {
            const std::string whom = aWhom();
            if (!Targets(whom))
            {
                aWhy = whom + " did not come into view in a whole turn of the view round the character (" +
                       std::to_string(std::lround(OS::Seconds() - aLook->began)) + " s)";
                return false;
            }
            debugf("Autoplay", "The target frame shows %s after dragging the view %d pixels round",
                   Logged(whom).c_str(), aLook->steps * static_cast<int>(LookStepPixels));
            return true;
        },
        2);
}

void ScriptedPlayer::addTurnBack(const std::shared_ptr<LookRound>& aLook)
{
    // The same drags the other way: the view stands where it stood, and
    // the steps after it see what they saw before.
    add("Turning the view back", {},
        [aLook](std::string&) {
            for (int step = 0; step < aLook->steps; ++step)
                DragView(-LookStepPixels);
            debugf("Autoplay", "The view is dragged back %d pixels", aLook->steps * static_cast<int>(LookStepPixels));
            return true;
        },
        2);
}
