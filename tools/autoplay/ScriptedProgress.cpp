// The scripted player's sight of its progress (ScriptedPlayer.h): after the
// mission's reward the chat tells the experience gained and the level
// reached (and, further up, the last hit before the objective it completed), and the bar over the action bar shows the experience towards the
// next level; while the dialled ring stands open the screen counts down the
// time left to walk through it.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const ChatOutput = "ChatOutput";
    const char* const ExperienceText = "ExperienceText";
    const char* const RingCountdown = "RingCountdown";

    // The chat's lines that begin with one of aStarts.
    std::vector<std::string> ChatLines(std::initializer_list<const char*> aStarts)
    {
        std::vector<std::string> found;
        std::istringstream lines(Driver::text(ChatOutput));
        for (std::string line; std::getline(lines, line);)
            for (const char* start : aStarts)
                if (line.rfind(start, 0) == 0)
                    found.push_back(line);
        return found;
    }
}

void ScriptedPlayer::addExperienceSteps()
{
    const std::size_t first = mSteps.size();
    add("The experience of the reward", [] { return !ChatLines({"You gain "}).empty() && !Driver::text(ExperienceText).empty(); },
        [](std::string&) {
            for (const std::string& line : ChatLines({"You gain ", "You reached level "}))
                debugf("Autoplay", "The chat says: %s", Logged(line).c_str());
            debugf("Autoplay", "The experience bar says %s", Logged(Driver::text(ExperienceText)).c_str());
            // The hit that completed the fight's objective is told before it.
            std::istringstream lines(Driver::text(ChatOutput));
            std::string before;
            for (std::string line; std::getline(lines, line); before = line)
                if (line.rfind("Objective Complete:", 0) == 0)
                {
                    debugf("Autoplay", "Before %s the chat says %s", Logged(line).c_str(), Logged(before).c_str());
                    break;
                }
            return true;
        });
    // No mission, no reward: passed over with the reward's steps.
    skipFrom(first, [this] { return mMissionGiver.empty(); });
}

void ScriptedPlayer::addRingCountdownStep()
{
    add("The open ring's time left", [this] { return crossingBegan() || Driver::shows(RingCountdown); },
        [this](std::string&) {
            if (crossingBegan())
                debugf("Autoplay", "The character is already crossing: no time left to show");
            else
                debugf("Autoplay", "The screen says: %s", Logged(Driver::text(RingCountdown)).c_str());
            return true;
        },
        0);
}
