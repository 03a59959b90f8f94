/*
 * Plays a list of entries in order, using the underlying sequence player for one entry at a time.
 * PlayAnim and PlayListWithPriority put entry 0 on the node and share StartList; from then on
 * TickAnim moves to the next entry whenever the current one has stopped. NextIndex is the entry to
 * look at next, and a HoldCount above 0 stops the advance.
 */
#include "player/ARVAnim_SequenceListPlayer.h"

void UARVAnim_SequenceListPlayer::StartList()
{
    // If the caller's request did not leave entry 0's name on the node, the list does not start
    // and its counters stay unchanged.
    if (!(AnimSeqName == Sequences[0].SequenceName))
        return;
    bLooping = false;
    NextIndex = 0;
    HoldCount = 0;
    // Qualified with the base class, because the override would call StartList again without end.
    UAnimNodeSequence::PlayAnim(Sequences[0].bLoopEntry(), 1.0f, 0.0f);
    if (Sequences[0].bHoldHere())
        ++HoldCount;
    else
        NextIndex = 1;
}

void UARVAnim_SequenceListPlayer::PlayAnim(bool, float, float)
{
    checkMsg(!Sequences.empty(), "Sequences.Num()>0");
    // Keeps Sequences[0] from being read on an empty list should checkMsg let execution continue.
    if (Sequences.empty())
        return;
    SetAnim(Sequences[0].SequenceName);
    StartList();
}

void UARVAnim_SequenceListPlayer::PlayListWithPriority(std::int32_t aPriority)
{
    checkMsg(!Sequences.empty(), "Sequences.Num()>0");
    if (Sequences.empty())
        return;
    SetAnimWithPriority(aPriority, true, false, Sequences[0].SequenceName);
    StartList();
}

void UARVAnim_SequenceListPlayer::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    // NextIndex stands still as long as bPlaying is set, so a looping entry keeps the list until
    // its playback is ended.
    if (bPlaying || HoldCount > 0 || NextIndex < 0 || static_cast<std::size_t>(NextIndex) >= Sequences.size())
        return;
    if (Sequences[static_cast<std::size_t>(NextIndex)].bHoldHere())
    {
        // From 0 the count becomes 1: this entry still plays and the list then stops. From -1 it
        // becomes 0 and the entry is skipped.
        ++HoldCount;
        // Released before it was reached: the hold entry is passed over.
        if (HoldCount <= 0)
            ++NextIndex;
    }
    // Checked again because skipping a hold entry at the end moves the index past the list.
    if (static_cast<std::size_t>(NextIndex) >= Sequences.size())
        return;
    const FSequenceListEntry& entry = Sequences[static_cast<std::size_t>(NextIndex)];
    // An entry named None plays nothing and uses up one tick.
    if (!entry.SequenceName.IsNone())
    {
        if (NextIndex != 0)
            SetAnimWithPriority(0, false, true, entry.SequenceName);
        UAnimNodeSequence::PlayAnim(entry.bLoopEntry(), 1.0f, 0.0f);
    }
    ++NextIndex;
}

void UARVAnim_SequenceListPlayer::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    // Each entry: Name:Flags (1 hold here, 2 loop).
    aList.AddStructArray<FSequenceListEntry>(
        "Sequences", Sequences,
        [](const std::vector<std::string>& aFields, FSequenceListEntry& aEntry, std::string& aError) {
            std::int32_t flags = 0;
            if (aFields.size() != 2 || !FAnimPropertyList::ParseName(aFields[0], aEntry.SequenceName, aError) ||
                !FAnimPropertyList::ParseInt(aFields[1], flags, aError))
            {
                // A wrong field count leaves no parser message, so the expected form is reported.
                if (aError.empty())
                    aError = "expected Name:Flags";
                return false;
            }
            if (flags < 0 || flags > 3)
            {
                aError = "flags are 0 ... 3 (1 hold, 2 loop)";
                return false;
            }
            aEntry.Flags = static_cast<std::uint32_t>(flags);
            return true;
        },
        [](const FSequenceListEntry& aEntry) {
            return std::vector<std::string>{FAnimPropertyList::FormatName(aEntry.SequenceName),
                                            std::to_string(aEntry.Flags)};
        });
}
