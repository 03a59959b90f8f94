// The scripted player's look at the character and the world round it
// (ScriptedPlayer.h): a whole look made at creation (the other archetype's
// female body, its second head and torso) and worn in the world; the fallen
// Training Drone lying on the ground; a crouch with C and standing up again;
// a walk at the sample world's edge that stops on its ground; and the
// character put below the world, back where it last stood.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "player/AARVGamePawn.h"
#include "player/appearance/BodySet.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const Creation = "CharacterCreateWindow";
    const char* const CreationArchetype = "Creation/Archetype";
    const char* const CreationGender = "Creation/Gender";
    const char* const CreationGroups = "Creation/Groups";
    const char* const CreationNext = "Creation/Next";
    const char* const OnlyChoice = "(the only choice)";

    // The sample world's terrain reaches this far from its middle along X
    // and Y (engine units; tools/samplecontent/maps.py).
    constexpr float WorldEdge = 16384.0f;
    // Where the walk to the edge starts: this far inside it, a second's run.
    constexpr float EdgeRunUp = 400.0f;
    // Seconds W is held at the edge: long enough to run well past it.
    constexpr double EdgeWalkSeconds = 2.0;
    // Below the sample world's KillZ (-1000).
    constexpr float BelowTheWorld = -5000.0f;
    // Seconds the death animation takes before its pose holds (0.8), and more.
    constexpr double FallSeconds = 1.5;

    // The last part of an object path: "HeadB" of "Characters.HumanFemale.HeadB".
    std::string LastPart(const FString& aPath)
    {
        const std::string path = appToUTF8(aPath);
        return path.substr(path.rfind('.') + 1);
    }

    // "HumanFemale: HeadB TorsoB ...": the body set and parts the pawn wears.
    std::string Wears(const AARVGamePawn& aPawn)
    {
        std::string look = aPawn.BodySet != nullptr ? LastPart(aPawn.BodySet->SourcePath) + ":" : std::string("none:");
        for (const UBodyComponent* component : aPawn.BodyComponents)
            if (component != nullptr)
                look += " " + LastPart(component->SourcePath);
        return look;
    }

    bool Offers(const char* aButton)
    {
        return Driver::shows(aButton) && Driver::text(aButton).find(OnlyChoice) == std::string::npos;
    }

    bool RowStarts(std::size_t aRow, const std::string& aStart)
    {
        const std::vector<std::string> groups = Driver::rows(CreationGroups);
        return groups.size() > aRow && groups[aRow].starts_with(aStart);
    }

    // The unit direction the character faces, on the ground.
    FVector Facing()
    {
        const APawn* pawn = UnitPawn(GameEntityManager::UnitPlayer);
        FVector facing = pawn != nullptr ? pawn->Rotation.Vector() : FVector(1.0f, 0.0f, 0.0f);
        facing.Z = 0.0f;
        return facing.SafeNormal();
    }

    // How far along aFacing from the world's middle its edge lies.
    float EdgeAlong(const FVector& aFacing)
    {
        return WorldEdge / std::max(std::fabs(aFacing.X), std::fabs(aFacing.Y));
    }
}

void ScriptedPlayer::addWholeLookSteps()
{
    // The sample data's female body is of the second archetype only.
    add("Choosing the next archetype", {},
        [](std::string& aWhy) { return !Driver::shows(Creation) || Driver::click(CreationArchetype, aWhy); });
    add("Choosing the female body", [] { return !Driver::shows(Creation) || Offers(CreationGender); },
        [](std::string& aWhy) {
            if (!Driver::shows(Creation))
                return true;
            debugf("Autoplay", "The creation offers %s", Logged(Driver::text(CreationArchetype)).c_str());
            return Driver::click(CreationGender, aWhy);
        });
    add("Choosing the second head",
        [] { return !Driver::shows(Creation) || Driver::text(CreationGender) == "Gender: Female"; },
        [](std::string& aWhy) {
            return !Driver::shows(Creation) ||
                   (Driver::clickRow(CreationGroups, 0, aWhy) && Driver::click(CreationNext, aWhy));
        });
    add("Choosing the second torso", [] { return !Driver::shows(Creation) || RowStarts(0, "Head: 2"); },
        [](std::string& aWhy) {
            return !Driver::shows(Creation) ||
                   (Driver::clickRow(CreationGroups, 1, aWhy) && Driver::click(CreationNext, aWhy));
        });
    add("The preview wears the whole look", [] { return !Driver::shows(Creation) || RowStarts(1, "Torso: 2"); },
        [this](std::string&) {
            if (!Driver::shows(Creation))
                return true;
            debugf("Autoplay", "The character is made as: %s, %s, %s, %s", Logged(Driver::text(CreationArchetype)).c_str(),
                   Logged(Driver::text(CreationGender)).c_str(), Logged(Driver::rows(CreationGroups)[0]).c_str(),
                   Logged(Driver::rows(CreationGroups)[1]).c_str());
            screenshot("CharacterCreationWhole", "character creation with the whole look");
            return true;
        },
        ScreenshotSettleFrames);
}

void ScriptedPlayer::addFallenDroneSteps()
{
    add("The fallen Training Drone lies down",
        [this] {
            const AARVGamePawn* drone = UnitPawn(GameEntityManager::UnitTarget);
            return drone == nullptr || (drone->IsFallen() && OS::Seconds() - mStepStartedAt >= FallSeconds);
        },
        [this](std::string& aWhy) {
            const AARVGamePawn* drone = UnitPawn(GameEntityManager::UnitTarget);
            if (drone == nullptr || drone->Mesh == nullptr)
            {
                aWhy = "the fallen Training Drone has no pawn";
                return false;
            }
            const float pelvis = drone->Mesh->GetBoneLocation(FName(L"Pelvis")).Z - drone->Mesh->GetBoneLocation(FName(L"Root")).Z;
            debugf("Autoplay", "The fallen %s lies with its pelvis %d units above its feet", Drone,
                   static_cast<int>(std::lround(pelvis)));
            screenshot("DroneFallen", "the fallen drone");
            return true;
        },
        ScreenshotSettleFrames);
}

void ScriptedPlayer::addWorldEdgeSteps()
{
    add("The character's look", {},
        [](std::string& aWhy) {
            const AARVGamePawn* self = UnitPawn(GameEntityManager::UnitPlayer);
            if (self == nullptr)
            {
                aWhy = "the played character has no pawn";
                return false;
            }
            debugf("Autoplay", "The character wears %s", Logged(Wears(*self)).c_str());
            return true;
        });

    addCrouchSteps();

    // The world's edge: a run up to it along the character's facing.
    add("Running at the world's edge (W held)", {},
        [this](std::string& aWhy) {
            const std::optional<FVector> at = CharacterAt();
            if (!at)
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            mEdgeFrom = *at;
            const FVector facing = Facing();
            const FVector start = facing * (EdgeAlong(facing) - EdgeRunUp);
            // Dropped onto the hills from above them.
            if (!PlaceCharacter(FVector(start.X, start.Y, at->Z + 1000.0f)))
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            mEdgeWalkStarted = -1.0;
            return true;
        });
    add("The character stands on the hills", [this] {
            const APawn* self = UnitPawn(GameEntityManager::UnitPlayer);
            if (self == nullptr || self->Physics != PHYS_Walking)
                return false;
            if (mEdgeWalkStarted < 0.0)
            {
                mEdgeWalkStarted = OS::Seconds();
                Driver::hold(SDL_SCANCODE_W, true);
            }
            return OS::Seconds() - mEdgeWalkStarted >= EdgeWalkSeconds;
        },
        [this](std::string& aWhy) {
            Driver::hold(SDL_SCANCODE_W, false);
            const APawn* self = UnitPawn(GameEntityManager::UnitPlayer);
            if (self == nullptr)
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            const FVector facing = Facing();
            const float inside = EdgeAlong(facing) - (self->Location | facing);
            debugf("Autoplay", "At the world's edge the character stopped at %s, %d units inside it, %s",
                   CharacterPlace().c_str(), static_cast<int>(std::lround(inside)),
                   self->Physics == PHYS_Walking ? "walking" : "not walking");
            mEdgeStood = self->Location;
            return true;
        },
        10);
    add("Below the world", {},
        [this](std::string& aWhy) {
            if (!PlaceCharacter(FVector(mEdgeStood.X, mEdgeStood.Y, BelowTheWorld)))
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            return true;
        });
    add("The character comes back from below the world",
        [] {
            const std::optional<FVector> at = CharacterAt();
            return at && at->Z > BelowTheWorld + 1000.0f;
        },
        [this](std::string& aWhy) {
            const std::optional<FVector> at = CharacterAt();
            debugf("Autoplay", "From below the world the character came back %d units from where it stood",
                   static_cast<int>(std::lround((*at - mEdgeStood).Size())));
            // Back to where the session had it.
            if (!PlaceCharacter(mEdgeFrom))
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            return true;
        },
        10);
}
