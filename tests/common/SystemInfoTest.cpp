/*
 * Feeds SystemInfo made-up processors through replaceable functions and checks the text report it
 * writes. A test fills a FakeCpu with register values, reportOf points the global at it, runs
 * gather and then writeReport, and expectLines looks for the wanted lines in order. A leaf with no
 * recorded answer reads as zero registers, so a test sets up just the leaves it cares about.
 * reportOf also saves and puts back the shared ProcessorTiming values, which keeps the fake speed
 * out of other tests.
 */
#include "common/DRXProfiler.h"
#include "common/DRXSystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace
{
    // A recorded processor: what each identification leaf answers. Leaf 2
    // answers its rounds in turn.
    struct FakeCpu
    {
        std::map<std::pair<std::uint32_t, std::uint32_t>, OS::CpuidRegisters> leaves;
        std::vector<OS::CpuidRegisters> leaf2Rounds;
        std::size_t leaf2Calls = 0;
    };
    // Global because fakeCpuid is a plain function that receives nothing but the leaf numbers. It
    // is set only while reportOf runs.
    FakeCpu* GFakeCpu = nullptr;

    OS::CpuidRegisters fakeCpuid(std::uint32_t aLeaf, std::uint32_t aSubLeaf)
    {
        // Calls take the rounds in turn and wrap: with two rounds, calls 0, 1 and 2 get rounds 0,
        // 1 and 0.
        if (aLeaf == 2 && !GFakeCpu->leaf2Rounds.empty())
            return GFakeCpu->leaf2Rounds[GFakeCpu->leaf2Calls++ % GFakeCpu->leaf2Rounds.size()];
        const auto found = GFakeCpu->leaves.find({aLeaf, aSubLeaf});
        return found != GFakeCpu->leaves.end() ? found->second : OS::CpuidRegisters{};
    }
    bool withCpuid() { return true; }
    bool withoutCpuid() { return false; }
    double fakeSpeed(std::uint64_t& aCyclesPerSecond)
    {
        aCyclesPerSecond = 2000500000;
        return 2000.5;
    }

    std::uint32_t text4(const char* aText)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, aText, 4);
        return value;
    }

    void setVendor(FakeCpu& aCpu, std::uint32_t aMaxLeaf, const char* aVendor)
    {
        // The registers are held as EAX, EBX, ECX, EDX, but the vendor text runs EBX, EDX, ECX,
        // hence offset 8 before 4: GenuineIntel is stored as Genu, ntel, ineI. The text needs 12
        // characters, as text4 copies four bytes from each offset.
        aCpu.leaves[{0, 0}] = {aMaxLeaf, text4(aVendor), text4(aVendor + 8), text4(aVendor + 4)};
    }

    // Spreads 48 bytes over three leaves of four registers: leaf 1, register 2 takes offset 1 * 16
    // + 2 * 4 = 24. strncpy fills the rest with zeros, so a shorter text is followed by nulls.
    void setProcessorString(FakeCpu& aCpu, const char* aText)
    {
        char padded[48] = {};
        std::strncpy(padded, aText, sizeof padded);
        for (std::uint32_t leaf = 0; leaf < 3; ++leaf)
            for (std::uint32_t reg = 0; reg < 4; ++reg)
                aCpu.leaves[{0x80000002u + leaf, 0}][reg] = text4(padded + leaf * 16 + reg * 4);
    }

    // A Pentium 4 (0.13 µm) with hyper-threading and two rounds of leaf 2.
    FakeCpu pentium4()
    {
        FakeCpu cpu;
        setVendor(cpu, 4, "GenuineIntel");
        // Signature 0xF27 reads as family 15, model 2, stepping 7. The last two registers are
        // feature bits: ECX 0x9 sets bits 0 and 3, EDX 0x14000011 sets bits 0, 4, 26 and 28, which
        // the report lists by name.
        cpu.leaves[{1, 0}] = {0x00000F27, 0x00020009, 0x00000009, 0x14000011};
        // The low byte of the first register, 02, is the number of rounds to ask for; the other
        // non-zero bytes are descriptors. Round one gives 50, 5B, 66, 70 and 7A, round two 2C and
        // F0.
        cpu.leaf2Rounds = {{0x665B5002, 0, 0, 0x007A7000}, {0x00F02C02, 0, 0, 0}};
        // Counts are stored less one. 0x01C0003F means 8 ways, 1 partition and 64-byte lines; with
        // 63 + 1 sets that is 8 * 1 * 64 * 64 = 32768 bytes. The next entry has 1024 sets and so
        // 524288 bytes.
        cpu.leaves[{4, 0}] = {0x00000121, 0x01C0003F, 63, 0};
        cpu.leaves[{4, 1}] = {0x00000143, 0x01C0003F, 1023, 0};
        cpu.leaves[{0x80000000u, 0}] = {0x80000008u, 0, 0, 0};
        // EDX 0x20100800 sets bits 11, 20 and 29, reported as SYSCALL, XD and 64-bit support; ECX
        // bit 0 is LAHF.
        cpu.leaves[{0x80000001u, 0}] = {0, 0, 0x00000001, 0x20100800};
        setProcessorString(cpu, "Intel(R) Pentium(R) 4 CPU");
        // The high half, 0x0200, is the size of 512 KB, and the digit 6 encodes 8-way.
        cpu.leaves[{0x80000006u, 0}] = {0, 0, 0x02006040, 0};
        // The low byte 0x24 is 36 physical address bits, the next one, 0x30, is 48 virtual ones.
        cpu.leaves[{0x80000008u, 0}] = {0x00003024, 0, 0, 0};
        return cpu;
    }

    FakeCpu athlon(bool aMultiprocessor)
    {
        FakeCpu cpu;
        setVendor(cpu, 1, "AuthenticAMD");
        cpu.leaves[{1, 0}] = {0x00000681, 0, 0x00000001, 0x00000001};
        cpu.leaves[{0x80000000u, 0}] = {0x80000001u, 0, 0, 0};
        // The two values differ in bit 19 alone, which is what turns XP into MP in the name.
        cpu.leaves[{0x80000001u, 0}] = {0, 0, 0, aMultiprocessor ? 0x80480000u : 0x80400000u};
        return cpu;
    }

    // Takes the processor by value, so a run has its own leaf 2 counter. The global points at this
    // local copy and is therefore cleared before the function returns.
    std::string reportOf(FakeCpu aCpu, bool (*aHasCpuid)() = &withCpuid)
    {
        const double savedSecondsPerCycle = DRX::ProcessorTiming::secondsPerCycle;
        const std::uint64_t savedCycles = DRX::ProcessorTiming::cyclesPerSecond;
        const double savedSpeed = DRX::ProcessorTiming::speedMHz;
        GFakeCpu = &aCpu;
        SystemInfo info;
        info.gather({aHasCpuid, &fakeCpuid, &fakeSpeed});
        std::ostringstream report;
        info.writeReport(report);
        GFakeCpu = nullptr;
        DRX::ProcessorTiming::secondsPerCycle = savedSecondsPerCycle;
        DRX::ProcessorTiming::cyclesPerSecond = savedCycles;
        DRX::ProcessorTiming::speedMHz = savedSpeed;
        return report.str();
    }

    void expectLines(const std::string& aReport, std::initializer_list<const char*> aLines)
    {
        std::size_t at = 0;
        for (const char* line : aLines)
        {
            const std::size_t found = aReport.find(std::string("\n") + line + "\n", at);
            EXPECT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\n" << aReport;
            // Steps over the leading newline but leaves the closing one, which an adjacent next
            // line needs as its own leading newline. A missing line leaves the position alone, so
            // later lines are still checked.
            if (found != std::string::npos)
                at = found + 1;
        }
    }
}

TEST(SystemInfo, AnIntelProcessorIsDescribedLeafByLeaf)
{
    const std::string report = reportOf(pentium4());
    expectLines(report, {"Has CPUID? YES", "Calculated CPU Speed 2000.5 Mhz\r", "Vendor String: GenuineIntel",
                         "Processor String: Intel(R) Pentium(R) 4 CPU", "Processor Name: Pentium® IV (0.13 µm)",
                         "Processor Type: 0x0", "Processor Type Desc: OEM", "Manufacturer Internal ID: 1",
                         "Processor Family: 15", "Processor Model: 2", "Processor Stepping: 7",
                         "Supports Processor ID? NO", "Has Hyper Threading?  YES", "Is CMP?: NO",
                         "Supported EDX Features: ", "0: FPU       ", "4: TSC       ", "26: SSE2      ", "28: HTT       ",
                         "Supported ECX Features: ", "0: SSE3      ", "3: MONITOR   ", "TLB Config: "});
    // Both rounds of leaf 2 are listed.
    expectLines(report, {"TLB Config: ", "0x0000002C", "0x00000050", "0x0000005B", "0x00000066", "0x00000070",
                         "0x0000007A", "0x000000F0", "Deterministic Cache Info "});
    expectLines(report, {"Number of Cores: 1", "Cache type: DATA", "CacheSize:32768 (B) 32 (KB) 0 (MB) ",
                         "mCacheLevel: 1", "mFullyAssociative: 0", "mSelfInitializingCacheLevel: 1",
                         "NumberOfSets: 64", "PhysicalLinePartitions: 1", "PreFetchStride: 64",
                         "SystemCoherencyLineSize: 64", "WaysOfAssociativity: 8", "Cache type: INSTRUCTION",
                         "CacheSize:0 (B) 0 (KB) 0 (MB) ", "Cache type: UNIFIED", "CacheSize:524288 (B) 512 (KB) 0 (MB) ",
                         "mCacheLevel: 2", "Virtual Address Bits: 48", "Physical Address Bits: 36",
                         "Enhanced Data: L2Cache Size = 512(k)", "Enhanced Data: L2 Cache Associativity: 8-way",
                         "Manufacture Specific: ", "Supports SYSCall_SYSRET: 1", "XDBIT support: 1",
                         "64 Bit Instruction Set Supported: 1", "LAHF Instruction Supported: 1"});
    EXPECT_EQ(report.rfind("\r\n---------------BEGIN OS INFO ------------------------\r\n\n", 0), 0u);
    EXPECT_NE(report.find("\r\n---------------END CPU INFO---------------------\r\n\n"), std::string::npos);
}

TEST(SystemInfo, AmdNamesFollowTheMultiprocessorBit)
{
    expectLines(reportOf(athlon(true)), {"Processor Name: Athlon™ MP (Thoroughbred core)", "Processor Type: 0xffffffff",
                                         "Processor Type Desc: UNKNOWN", "Manufacturer Internal ID: 0",
                                         "Supported ECX Features: ", "0: SSE3      ", "Manufacture Specific: ",
                                         "MMXPlus Supported: 1", "3DNow Supported: 1", "3DNowPlus Supported: 0",
                                         "SSEMMX Supported: 1", "Supports MP: 1"});
    expectLines(reportOf(athlon(false)), {"Processor Name: Athlon™ XP (Thoroughbred core)", "Supports MP: 0"});
}

TEST(SystemInfo, UnknownMakersAndMissingIdentification)
{
    FakeCpu other;
    setVendor(other, 1, "SomeOtherCPU");
    other.leaves[{1, 0}] = {0x00000500, 0, 0x1, 0x1};
    expectLines(reportOf(other), {"Vendor String: SomeOtherCPU", "Processor Name: Unknown family",
                                  "Manufacturer Internal ID: 9", "Supported ECX Features: ",
                                  "unknown mManufacturer specifics", "Manufacture Specific: ",
                                  "No manufacturer specific information available."});

    const double before = DRX::ProcessorTiming::secondsPerCycle;
    expectLines(reportOf(pentium4(), &withoutCpuid),
                {"Has CPUID? NO", "Calculated CPU Speed 0 Mhz\r", "Vendor String: ", "Processor Name: "});
    EXPECT_EQ(DRX::ProcessorTiming::secondsPerCycle, before) << "not calibrated";
}

TEST(SystemInfo, NamesFallBackToTheFamilyAndTheMaker)
{
    struct Case
    {
        const char* vendor;
        std::uint32_t signature;
        const char* name;
    };
    // Signatures hold stepping, model and family in the low three hex digits, extended model in
    // bits 16 to 19 and extended family in bits 20 to 27. 0x00000480 is family 4, model 8;
    // 0x00100F00 is family 15 with extended family 1.
    const Case cases[] = {
        {"GenuineIntel", 0x00000480, "i80486DX4"},
        {"GenuineIntel", 0x000004E0, "Unknown 80486 family"},
        {"GenuineIntel", 0x000906EA, "Unknown P6 family"}, // a modern core: family 6, extended model 9
        {"GenuineIntel", 0x00100F00, "Intel McKinley (IA-64)"},
        {"GenuineIntel", 0x00000C00, "Unknown Intel family"},
        {"AuthenticAMD", 0x00000580, "K6-2"},
        {"AuthenticAMD", 0x00800F10, "Unknown AMD family"},
        {"CyrixInstead", 0x00000520, "Cx6x86"},
        {"RiseRiseRise", 0x00000590, "Unknown Rise family"},
    };
    for (const Case& entry : cases)
    {
        FakeCpu cpu;
        setVendor(cpu, 1, entry.vendor);
        cpu.leaves[{1, 0}] = {entry.signature, 0, 0, 0};
        // The temporary string lives until the end of this full expression, so the pointer stays
        // valid during the call.
        expectLines(reportOf(cpu), {(std::string("Processor Name: ") + entry.name).c_str()});
    }
}
