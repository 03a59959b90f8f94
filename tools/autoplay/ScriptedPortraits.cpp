// The scripted player's look at what the HUD and the chat tell of the
// beings and the rings (ScriptedPlayer.h): a target's portrait, where it
// stands on the screen and a shot of it; and the chat's lines about the
// rings once the travel is over.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <memory>
#include <sstream>
#include <string>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const TargetPortrait = "TargetPortraitImage";
    const char* const ChatOutput = "ChatOutput";
    // Seconds the portrait may take to show once its being is the target: a
    // few frames of the portrait's capture, and more.
    constexpr double PortraitSeconds = 3.0;
}

void ScriptedPlayer::addTargetPortraitSteps(const std::string& aWhom, const std::string& aShot)
{
    auto since = std::make_shared<double>(-1.0);
    add("The target portrait of " + aWhom,
        [aWhom, since] {
            if (!Targets(aWhom))
                return false;
            if (*since < 0.0)
                *since = OS::Seconds();
            return Driver::shows(TargetPortrait) || OS::Seconds() - *since > PortraitSeconds;
        },
        [this, aWhom, aShot](std::string&) {
            if (!Driver::shows(TargetPortrait))
            {
                debugf("Autoplay", "The target frame of %s shows no portrait", Logged(aWhom).c_str());
                return true;
            }
            LogWindowArea(TargetPortrait, "target portrait");
            screenshot(aShot, "the target portrait of " + aWhom);
            return true;
        },
        ScreenshotSettleFrames);
}

void ScriptedPlayer::addRingChatSteps()
{
    add("What the chat said of the rings", {},
        [](std::string&) {
            std::istringstream lines(Driver::text(ChatOutput));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("The ring", 0) == 0)
                    debugf("Autoplay", "The chat says: %s", Logged(line).c_str());
            return true;
        });
}
