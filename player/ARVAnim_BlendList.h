// The game's animation nodes: what they share.
//
// The nodes pick or weight their children from the state of the owning pawn
// and its being; the engine builds them from the tree files, initialises
// them whenever the tree is built for a mesh, and ticks them each frame on
// the game thread. A node never owns the pawn, being or nodes it points to:
// its gathered lists are rebuilt at every initialisation.
//
// UARVAnim_BlendList is the base of the game's list nodes: per-child blend
// times with a default, and the tree editor's slider.
#pragma once

#include "platform/engine/UnAnimNode.h"

#include <cstdint>
#include <vector>

class AARVGamePawn;
class APawn;
class GameBeing;

// Moves aCurrent toward aTarget at aRate per second over aDeltaSeconds:
// unchanged for no time or no distance, snapped when the squared distance
// is below 0.0001, else by clamp(rate * time, 0, 1) of the distance.
float ARVApproach(float aCurrent, float aTarget, float aRate, float aDeltaSeconds);
// aValue taken as a signed 16-bit rotation (-32768 ... 32767).
inline std::int32_t ARVWrap16(std::int32_t aValue)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(aValue & 0xFFFF));
}
// The mesh owner of aNode as the game pawn (null when it is none).
AARVGamePawn* ARVAnimGamePawn(const UAnimNode& aNode);
// The mesh owner of aNode as an engine pawn (null when it is none).
APawn* ARVAnimPawn(const UAnimNode& aNode);
// The being of the pawn's entity, null without one.
GameBeing* ARVAnimBeing(const AARVGamePawn* aPawn);
// Node names compared without regard to case.
bool ARVAnimNamesMatch(const FString& aName, const std::vector<FString>& aNames);

class UARVAnim_BlendList : public UAnimNodeBlendList
{
    DECLARE_CLASS(UARVAnim_BlendList, UAnimNodeBlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Seconds, for a child without its own entry.
    float DefaultBlendTime = 0.0f;
    // Seconds per child index; 0 falls back to DefaultBlendTime.
    std::vector<float> BlendTimes;
    float SliderPosition = 0.0f;

    float GetBlendTime(std::int32_t aChildIndex) const;
    // The play length of the child when it is a sequence player, else 0.
    float GetAnimDuration(std::int32_t aChildIndex) const;
    // Makes the child active with its own blend time.
    void SetActiveChildWithItsTime(std::int32_t aChildIndex) { SetActiveChild(aChildIndex, GetBlendTime(aChildIndex)); }

    std::int32_t GetNumSliders() const override { return 1; }
    float GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex) override;
    void HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue) override;
    FString GetSliderDrawValue(std::int32_t aSliderIndex) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};
