// Arithmetic of the 28-bit packet sequence numbers.
//
// Numbers run from 0 to 0x0FFFFFFF and wrap; SEQ_NULL (2^28) means "none".
// One number is before another when their difference, masked to 28 bits,
// exceeds half the range, so comparisons hold across the wrap as long as the
// two lie within 2^27 of each other (the window of 2048 keeps them far closer).
#pragma once

#include "platform/server/MercuryWireFormat.h"

namespace Mercury
{
    inline constexpr SeqNum SEQ_SIZE = 0x10000000;
    inline constexpr SeqNum SEQ_MASK = SEQ_SIZE - 1;
    inline constexpr SeqNum SEQ_NULL = SEQ_SIZE;

    constexpr SeqNum seqMask(SeqNum aSeq) { return aSeq & SEQ_MASK; }
    constexpr SeqNum seqNext(SeqNum aSeq) { return (aSeq + 1) & SEQ_MASK; }
    // How far aTo lies ahead of aFrom (mod 2^28).
    constexpr SeqNum seqDistance(SeqNum aFrom, SeqNum aTo) { return (aTo - aFrom) & SEQ_MASK; }
    constexpr bool seqLessThan(SeqNum aA, SeqNum aB) { return ((aA - aB) & SEQ_MASK) > SEQ_SIZE / 2; }

    static_assert(seqLessThan(SEQ_MASK, 0), "the last number is before 0 across the wrap");
    static_assert(!seqLessThan(0, SEQ_MASK));
    static_assert(seqDistance(SEQ_MASK, 1) == 2);
}
