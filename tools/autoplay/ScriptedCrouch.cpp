// The scripted player's crouch (ScriptedPlayer.h): C once, the server's
// answer, the crouched pose (the pelvis lower above the feet) and the camera
// lowered with it, a screenshot of both, and C again to stand up.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPlayer.h"
#include "player/AARVGamePawn.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <cmath>
#include <memory>
#include <optional>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // Engine units the pelvis and the camera come down at least: a crouch,
    // not a sway of the idle animation.
    constexpr float PoseDrop = 15.0f;
    constexpr float CameraDrop = 10.0f;

    bool Crouched()
    {
        const GameBeing* self = UnitBeing(GameEntityManager::UnitPlayer);
        return self != nullptr && self->isCrouching();
    }

    // The pelvis' height above the feet and the camera's height; none without a pawn.
    struct Pose
    {
        float pelvis = 0.0f;
        float camera = 0.0f;
    };
    std::optional<Pose> PoseNow()
    {
        AARVGamePawn* pawn = UnitPawn(GameEntityManager::UnitPlayer);
        auto* controller = pawn != nullptr ? dynamic_cast<APlayerController*>(pawn->Controller) : nullptr;
        if (pawn == nullptr || pawn->Mesh == nullptr || controller == nullptr)
            return std::nullopt;
        FVector at;
        FRotator rotation;
        float fieldOfView = 0.0f;
        controller->GetPlayerViewPoint(at, rotation, fieldOfView);
        return Pose{pawn->Mesh->GetBoneLocation(FName(L"Pelvis")).Z - pawn->Mesh->GetBoneLocation(FName(L"Root")).Z,
                    at.Z};
    }
}

void ScriptedPlayer::addCrouchSteps()
{
    auto standing = std::make_shared<Pose>();
    add("Crouching (C)", {},
        [standing](std::string& aWhy) {
            const std::optional<Pose> pose = PoseNow();
            if (!pose)
            {
                aWhy = "the played character has no pawn";
                return false;
            }
            *standing = *pose;
            debugf("Autoplay", "Standing, the pelvis is %d units above the feet, the camera at %d",
                   static_cast<int>(std::lround(pose->pelvis)), static_cast<int>(std::lround(pose->camera)));
            Driver::press(SDL_SCANCODE_C);
            return true;
        });
    add("The character crouches",
        [standing] {
            const std::optional<Pose> pose = PoseNow();
            return Crouched() && pose && pose->pelvis < standing->pelvis - PoseDrop &&
                   pose->camera < standing->camera - CameraDrop;
        },
        [this](std::string&) {
            const Pose pose = PoseNow().value_or(Pose{});
            debugf("Autoplay", "The character crouches: the pelvis is %d units above the feet, the camera at %d",
                   static_cast<int>(std::lround(pose.pelvis)), static_cast<int>(std::lround(pose.camera)));
            screenshot("Crouch", "the character crouched");
            return true;
        },
        ScreenshotSettleFrames);
    add("Standing up (C)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_C);
            return true;
        });
    add("The character stands up", [] { return !Crouched(); },
        [](std::string&) {
            debugf("Autoplay", "The character stands up again");
            return true;
        });
}
