#include "platform/os/OSProcessor.h"

#if !defined(__x86_64__)
#error "The processor layer supports x86-64 only"
#endif

#include <cpuid.h>
#include <x86intrin.h>

namespace OS
{
    bool HasCpuid()
    {
        constexpr std::uint64_t idFlag = 1ull << 21;
        std::uint64_t original = 0;
        std::uint64_t toggled = 0;
        asm volatile("pushfq\n\t"
                     "popq %0\n\t"
                     "movq %0, %1\n\t"
                     "xorq %2, %1\n\t"
                     "pushq %1\n\t"
                     "popfq\n\t"
                     "pushfq\n\t"
                     "popq %1\n\t"
                     "pushq %0\n\t"
                     "popfq"
                     : "=&r"(original), "=&r"(toggled)
                     : "r"(idFlag)
                     : "cc");
        return ((original ^ toggled) & idFlag) != 0;
    }

    CpuidRegisters Cpuid(std::uint32_t aLeaf, std::uint32_t aSubLeaf)
    {
        CpuidRegisters registers{};
        __cpuid_count(aLeaf, aSubLeaf, registers[0], registers[1], registers[2], registers[3]);
        return registers;
    }

    std::uint64_t ReadTimeStampCounter()
    {
        return __rdtsc();
    }

    std::uint64_t ReadSerialisedTimeStampCounter()
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
        __cpuid(0, a, b, c, d);
        return __rdtsc();
    }
}
