// The processor: its identification instruction and its time-stamp counter.
//
// x86-64 only (the instruction set the program is built for). Callable from
// any thread; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

namespace OS
{
    // EAX, EBX, ECX, EDX of one identification leaf.
    using CpuidRegisters = std::array<std::uint32_t, 4>;

    // True when the processor lets the identification flag (bit 21 of the
    // flags register) be toggled, i.e. it has the identification instruction.
    bool HasCpuid();

    // The identification instruction for aLeaf and its sub-leaf.
    CpuidRegisters Cpuid(std::uint32_t aLeaf, std::uint32_t aSubLeaf = 0);

    // The time-stamp counter, unserialised: cheap, for scope timing.
    std::uint64_t ReadTimeStampCounter();

    // The time-stamp counter read behind a serialising identification
    // instruction, so no earlier instruction is still in flight: for
    // calibration.
    std::uint64_t ReadSerialisedTimeStampCounter();
}
