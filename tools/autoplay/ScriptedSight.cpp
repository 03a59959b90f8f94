// The scripted player's line-of-sight test (ScriptedPlayer.h): near the
// Training Drone, "/testlos" from the played character to the drone; the
// server's answer is drawn as a line, shot once the frame holds it, and the
// line taken away again so that the later shots show the world as before.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/LocalPlayerLink.h"
#include "entities/localplayer/ARVDebugActors.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnWorldRenderer.h"
#include "tools/autoplay/InterfaceDriver.h"

#include <algorithm>
#include <string>

namespace
{
    using Driver = InterfaceDriver;

    const char* const ChatInput = "ChatInput";
    // The Training Drone's entity id on the local server.
    constexpr std::int32_t DroneId = 2001;

    // The line-of-sight actor that shows a result, else null.
    AARVLOSActor* ShownLine()
    {
        for (TObjectIterator<AARVLOSActor> it; it; ++it)
        {
            if (!it->IsPendingKill() && it->LOSCount > 0)
                return *it;
        }
        return nullptr;
    }

    // Whether the last drawn frame holds aLine's line.
    bool Drawn(const AARVLOSActor& aLine)
    {
        const FVector end = aLine.Location + aLine.LOSOffset;
        const auto& lines = appGetLastWorldDrawList().Lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const FWorldLine& aDrawn) { return aDrawn.Start == aLine.Location && aDrawn.End == end; });
    }
}

void ScriptedPlayer::addLineOfSightSteps()
{
    add("Testing the line of sight to the Training Drone (/testlos)", [] { return Driver::shows(ChatInput); },
        [this](std::string& aWhy) {
            const auto* self = GameEntityManager::GetInstance().getLocalPlayer();
            const GameEntityBase* entity = self != nullptr ? self->getEntity() : nullptr;
            if (entity == nullptr)
            {
                aWhy = "the played character has no entity";
                return false;
            }
            if (!fill(ChatInput, "/testlos " + std::to_string(entity->getEntityId()) + " " + std::to_string(DroneId), aWhy))
                return false;
            Driver::press(SDL_SCANCODE_RETURN);
            return true;
        });
    add("The line of sight shows",
        [] {
            const AARVLOSActor* line = ShownLine();
            return line != nullptr && Drawn(*line);
        },
        [this](std::string&) {
            const AARVLOSActor* line = ShownLine();
            debugf("Autoplay", "The line of sight is drawn %s, %.0f units long", line->bLOSClear ? "clear" : "blocked",
                   line->LOSOffset.Size());
            screenshot("LineOfSight", "the line of sight to the Training Drone");
            return true;
        },
        ScreenshotSettleFrames);
    add("Taking the line of sight away", {},
        [](std::string&) {
            AARVLOSActor* line = ShownLine();
            if (line != nullptr && line->GetLevel() != nullptr)
                line->GetLevel()->DestroyActor(line);
            return true;
        });
}
