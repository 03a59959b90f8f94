/*
 * Resolves a node's mesh owner to a pawn and then to its being, and gives the list nodes their
 * blend times and editor slider. The pawn and being look-ups pass null along, so a caller can
 * chain them and test only the last result. The slider spreads 0 ... 1 over the children: moving
 * it stores the position and picks the nearest child, and the drawn text repeats the same rounding
 * so that it names that child.
 */
#include "player/ARVAnim_BlendList.h"

#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

// Each call covers a share of what is left, so the motion slows toward the target, and the clamp
// keeps a long frame from overshooting. From 0 to 10 at rate 5 over 0.1 s the share is 0.5 and the
// result 5; the next such call gives 7.5.
float ARVApproach(float aCurrent, float aTarget, float aRate, float aDeltaSeconds)
{
    if (aDeltaSeconds == 0.0f || aCurrent == aTarget)
        return aCurrent;
    const float difference = aTarget - aCurrent;
    if (difference * difference < 0.0001f)
        return aTarget;
    return aCurrent + std::clamp(aRate * aDeltaSeconds, 0.0f, 1.0f) * difference;
}

AARVGamePawn* ARVAnimGamePawn(const UAnimNode& aNode)
{
    return aNode.SkelComponent != nullptr ? AARVGamePawn::Cast(aNode.SkelComponent->Owner) : nullptr;
}

APawn* ARVAnimPawn(const UAnimNode& aNode)
{
    AActor* owner = aNode.SkelComponent != nullptr ? aNode.SkelComponent->Owner : nullptr;
    return owner != nullptr && owner->IsA(APawn::StaticClass()) ? static_cast<APawn*>(owner) : nullptr;
}

GameBeing* ARVAnimBeing(const AARVGamePawn* aPawn)
{
    // An EntityID of 0 stands for no entity. The dynamic_cast below also gives null for an entity
    // that is not a GameBeing.
    if (aPawn == nullptr || aPawn->EntityID == 0)
        return nullptr;
    return dynamic_cast<GameBeing*>(EntityManager::FindEntity(aPawn->EntityID, true));
}

bool ARVAnimNamesMatch(const FString& aName, const std::vector<FString>& aNames)
{
    const auto lower = [](FString aText) {
        std::transform(aText.begin(), aText.end(), aText.begin(), [](wchar_t aChar) { return std::towlower(aChar); });
        return aText;
    };
    const FString name = lower(aName);
    return std::any_of(aNames.begin(), aNames.end(), [&](const FString& aOther) { return lower(aOther) == name; });
}

float UARVAnim_BlendList::GetBlendTime(std::int32_t aChildIndex) const
{
    // With BlendTimes {0, 0.3} and a default of 0.2, children 0, 1 and 2 get 0.2, 0.3 and 0.2.
    if (aChildIndex >= 0 && static_cast<std::size_t>(aChildIndex) < BlendTimes.size() &&
        BlendTimes[static_cast<std::size_t>(aChildIndex)] != 0.0f)
        return BlendTimes[static_cast<std::size_t>(aChildIndex)];
    return DefaultBlendTime;
}

float UARVAnim_BlendList::GetAnimDuration(std::int32_t aChildIndex) const
{
    if (aChildIndex < 0 || static_cast<std::size_t>(aChildIndex) >= Children.size())
        return 0.0f;
    const UAnimNode* child = Children[static_cast<std::size_t>(aChildIndex)].Anim;
    if (child == nullptr || !child->IsA(UAnimNodeSequence::StaticClass()))
        return 0.0f;
    return static_cast<const UAnimNodeSequence*>(child)->GetAnimPlaybackLength();
}

float UARVAnim_BlendList::GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    return SliderPosition;
}

void UARVAnim_BlendList::HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    SliderPosition = aNewSliderValue;
    // Halves to even (the default rounding mode).
    const auto child = static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(static_cast<std::int32_t>(Children.size()) - 1) * aNewSliderValue));
    // A drag that stays on the same child does not start its blend again. With four children, 0.8
    // gives 2.4 and 0.5 gives 1.5, and both mean child 2.
    if (child != ActiveChildIndex)
        SetActiveChildWithItsTime(child);
}

FString UARVAnim_BlendList::GetSliderDrawValue(std::int32_t aSliderIndex)
{
    checkMsg(0 == aSliderIndex, "0 == SliderIndex");
    const auto child = static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(static_cast<std::int32_t>(Children.size()) - 1) * SliderPosition));
    const FString name = child >= 0 && static_cast<std::size_t>(child) < Children.size()
                             ? Children[static_cast<std::size_t>(child)].Name.ToString()
                             : FString();
    wchar_t text[128];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%3.2f %ls", static_cast<double>(SliderPosition), name.c_str());
    return text;
}

void UARVAnim_BlendList::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("DefaultBlendTime", DefaultBlendTime);
    aList.Add("BlendTimes", BlendTimes);
}
