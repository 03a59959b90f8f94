// The sequence list player: plays a list of animations one after another,
// each looping or not, and stops advancing at an entry marked to hold.
#pragma once

#include "platform/engine/UnAnimNode.h"

struct FSequenceListEntry
{
    static constexpr std::uint32_t HoldHere = 1;
    static constexpr std::uint32_t LoopEntry = 2;

    std::uint32_t Flags = 0;
    FName SequenceName;

    bool bHoldHere() const { return (Flags & HoldHere) != 0; }
    bool bLoopEntry() const { return (Flags & LoopEntry) != 0; }
};

class UARVAnim_SequenceListPlayer : public UAnimNodeSequence
{
    DECLARE_CLASS(UARVAnim_SequenceListPlayer, UAnimNodeSequence, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Must not be empty when the list is started.
    std::vector<FSequenceListEntry> Sequences;
    // Above 0 once a hold entry was reached.
    std::int32_t HoldCount = 0;
    std::int32_t NextIndex = 0;

    // Starts the list at entry 0 (the given loop, rate and time are not used).
    void PlayAnim(bool aLoop = false, float aRate = 1.0f, float aStartTime = 0.0f) override;
    // The same with entry 0 at priority aPriority (until the next entry).
    virtual void PlayListWithPriority(std::int32_t aPriority);
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    void StartList();
};
