#include "common/DRXSystemInfo.h"

#include "common/DRXProfiler.h"
#include "common/DRXProfilerCompilerTraits.h"
#include "common/DRXSystemInfoTables.h"

#include <cstring>
#include <iomanip>

#include <sys/utsname.h>
#include <unistd.h>

namespace
{
    // The leaf-2 descriptors that name a prefetch stride.
    constexpr unsigned Prefetch64 = 0xF0;
    constexpr unsigned Prefetch128 = 0xF1;
    // Leaf 2 repeats as often as its first byte says; real processors say 1.
    constexpr unsigned MaxLeaf2Rounds = 16;
    // Leaf 4 lists one cache per sub-leaf; no processor has this many.
    constexpr unsigned MaxCacheLeaves = 32;

    constexpr int Amd = 0;
    constexpr int Intel = 1;

    std::int32_t manufacturerOf(const std::string& aVendor)
    {
#define DRX_CPU_VENDOR_MATCH(aName, aCode) \
    if (aVendor == aName)                  \
        return aCode;
        DRX_CPU_VENDORS(DRX_CPU_VENDOR_MATCH)
#undef DRX_CPU_VENDOR_MATCH
        return 9;
    }

    std::uint32_t bits(std::uint32_t aValue, unsigned aLow, unsigned aCount)
    {
        return (aValue >> aLow) & ((1u << aCount) - 1u);
    }

    void appendRegister(std::string& aText, std::uint32_t aValue)
    {
        for (int i = 0; i < 4; ++i)
            aText.push_back(static_cast<char>(bits(aValue, static_cast<unsigned>(i * 8), 8)));
    }

    const char* yesNo(bool aValue)
    {
        return aValue ? "YES" : "NO";
    }

    const char* associativityName(std::uint32_t aCode)
    {
        switch (aCode)
        {
        case 0:
            return "disabled";
        case 1:
            return "direct mapped";
        case 2:
            return "2-way";
        case 4:
            return "4-way";
        case 6:
            return "8-way";
        case 8:
            return "16-way";
        case 255:
            return "FULL";
        default:
            return "UNKNOWN";
        }
    }

    void readDescriptors(SystemInfo& aInfo, const SystemInfo::Sources& aSources)
    {
        OS::CpuidRegisters leaf = aSources.cpuid(2, 0);
        const unsigned rounds = bits(leaf[0], 0, 8);
        for (unsigned round = 0; round < rounds && round < MaxLeaf2Rounds; ++round)
        {
            if (round > 0)
                leaf = aSources.cpuid(2, 0);
            for (unsigned reg = 0; reg < 4; ++reg)
            {
                if (bits(leaf[reg], 31, 1) != 0)
                    continue; // this register holds no descriptors
                // The low byte of EAX is the round count, not a descriptor.
                for (unsigned byte = reg == 0 ? 1 : 0; byte < 4; ++byte)
                {
                    const unsigned descriptor = bits(leaf[reg], byte * 8, 8);
                    if (descriptor != 0)
                        aInfo.descriptors.set(descriptor);
                }
            }
        }
    }

    void readDeterministicCaches(SystemInfo& aInfo, const SystemInfo::Sources& aSources)
    {
        const std::uint32_t stride = aInfo.descriptors.test(Prefetch128) ? 128 : aInfo.descriptors.test(Prefetch64) ? 64 : 0;
        for (unsigned index = 0; index < MaxCacheLeaves; ++index)
        {
            const OS::CpuidRegisters leaf = aSources.cpuid(4, index);
            const std::uint32_t type = bits(leaf[0], 0, 5);
            if (type == 0)
                break;
            if (index == 0)
                aInfo.cores = bits(leaf[0], 26, 6) + 1;
            if (type > 3)
                continue;
            SystemInfo::CacheInfo& cache = aInfo.caches[type - 1];
            cache.level = bits(leaf[0], 5, 3);
            cache.selfInitializing = bits(leaf[0], 8, 1) != 0;
            cache.fullyAssociative = bits(leaf[0], 9, 1) != 0;
            cache.lineSize = bits(leaf[1], 0, 12) + 1;
            cache.partitions = bits(leaf[1], 12, 10) + 1;
            cache.ways = bits(leaf[1], 22, 10) + 1;
            cache.sets = leaf[2] + 1;
            cache.prefetchStride = stride;
            cache.size = std::uint64_t{cache.ways} * cache.partitions * cache.lineSize * cache.sets;
        }
    }

    void readExtendedLeaves(SystemInfo& aInfo, const SystemInfo::Sources& aSources)
    {
        aInfo.maxExtendedLeaf = aSources.cpuid(0x80000000u, 0)[0];
        if (aInfo.maxExtendedLeaf < 0x80000001u)
            return;
        const OS::CpuidRegisters features = aSources.cpuid(0x80000001u, 0);
        aInfo.extendedEcx = features[2];
        aInfo.extendedEdx = features[3];
        if (aInfo.maxExtendedLeaf >= 0x80000004u)
        {
            std::string text;
            for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf)
                for (const std::uint32_t value : aSources.cpuid(leaf, 0))
                    appendRegister(text, value);
            aInfo.processorString = text.substr(0, text.find('\0'));
        }
        if (aInfo.maxExtendedLeaf >= 0x80000006u)
        {
            const OS::CpuidRegisters l2 = aSources.cpuid(0x80000006u, 0);
            aInfo.l2CacheKB = bits(l2[2], 16, 16);
            aInfo.l2Associativity = bits(l2[2], 12, 4);
        }
        if (aInfo.maxExtendedLeaf >= 0x80000008u)
        {
            const OS::CpuidRegisters sizes = aSources.cpuid(0x80000008u, 0);
            aInfo.physicalAddressBits = bits(sizes[0], 0, 8);
            aInfo.virtualAddressBits = bits(sizes[0], 8, 8);
            if (aInfo.manufacturer == Amd && bits(sizes[2], 0, 8) > 0)
                aInfo.cores = bits(sizes[2], 0, 8) + 1;
        }
    }

    void writeFeatures(std::ostream& aStream, std::uint32_t aBits, const char* const (&aNames)[32])
    {
        for (unsigned bit = 0; bit < 32; ++bit)
            if (bits(aBits, bit, 1) != 0)
                aStream << bit << ": " << std::left << std::setw(10) << aNames[bit] << std::right << "\n";
    }

    void writeCache(std::ostream& aStream, const char* aType, const SystemInfo::CacheInfo& aCache)
    {
        aStream << "Cache type: " << aType << "\n";
        aStream << "CacheSize:" << aCache.size << " (B) " << aCache.size / 1024 << " (KB) "
                << aCache.size / (1024 * 1024) << " (MB) " << "\n";
        aStream << "mCacheLevel: " << aCache.level << "\n";
        aStream << "mFullyAssociative: " << aCache.fullyAssociative << "\n";
        aStream << "mSelfInitializingCacheLevel: " << aCache.selfInitializing << "\n";
        aStream << "NumberOfSets: " << aCache.sets << "\n";
        aStream << "PhysicalLinePartitions: " << aCache.partitions << "\n";
        aStream << "PreFetchStride: " << aCache.prefetchStride << "\n";
        aStream << "SystemCoherencyLineSize: " << aCache.lineSize << "\n";
        aStream << "WaysOfAssociativity: " << aCache.ways << "\n";
    }
}

bool SystemInfo::gather(const Sources& aSources)
{
    processorCount = static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_ONLN));
    pageSize = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
    utsname names{};
    if (uname(&names) == 0)
    {
        osName = names.sysname;
        osRelease = names.release;
        osVersion = names.version;
        osMachine = names.machine;
    }

    hasCpuid = aSources.hasCpuid();
    if (!hasCpuid)
        return false;

    const OS::CpuidRegisters leaf0 = aSources.cpuid(0, 0);
    maxLeaf = leaf0[0];
    vendor.clear();
    appendRegister(vendor, leaf0[1]);
    appendRegister(vendor, leaf0[3]);
    appendRegister(vendor, leaf0[2]);
    manufacturer = manufacturerOf(vendor);

    if (maxLeaf >= 1)
    {
        const OS::CpuidRegisters leaf1 = aSources.cpuid(1, 0);
        stepping = bits(leaf1[0], 0, 4);
        model = bits(leaf1[0], 4, 4);
        family = bits(leaf1[0], 8, 4);
        extendedModel = bits(leaf1[0], 16, 4);
        extendedFamily = bits(leaf1[0], 20, 8);
        processorType = manufacturer == Intel ? static_cast<std::int32_t>(bits(leaf1[0], 12, 2)) : -1;
        brandIndex = bits(leaf1[1], 0, 8);
        featuresEcx = leaf1[2];
        featuresEdx = leaf1[3];
        if (manufacturer == Intel && bits(featuresEdx, 28, 1) != 0)
            logicalPerPackage = bits(leaf1[1], 16, 8) > 0 ? bits(leaf1[1], 16, 8) : 1;
    }
    if (manufacturer == Intel && maxLeaf >= 2)
        readDescriptors(*this, aSources);
    if (manufacturer == Intel && maxLeaf >= 3 && family == 6 && model >= 8 && model <= 11)
    {
        const OS::CpuidRegisters leaf3 = aSources.cpuid(3, 0);
        hasSerialNumber = true;
        serialNumber = (std::uint64_t{leaf3[3]} << 32) | leaf3[2];
    }
    if (manufacturer == Intel && maxLeaf >= 4)
        readDeterministicCaches(*this, aSources);
    readExtendedLeaves(*this, aSources);
    // Intel: more than one core per package; AMD: the legacy multi-core bit.
    isMultiCore = cores > 1 || (manufacturer == Amd && bits(extendedEcx, 1, 1) != 0);

    speedMHz = aSources.cpuSpeed != nullptr ? aSources.cpuSpeed(cyclesPerSecond)
                                            : MSCompilerTraits::getCPUSpeed(cyclesPerSecond);
    DRX::ProcessorTiming::cyclesPerSecond = cyclesPerSecond;
    DRX::ProcessorTiming::secondsPerCycle = cyclesPerSecond > 0 ? 1.0 / static_cast<double>(cyclesPerSecond) : 0.0;
    DRX::ProcessorTiming::speedMHz = speedMHz;
    return true;
}

std::string SystemInfo::processorName() const
{
    // Intel's extended families continue after 15; models 6 and 15 carry
    // an extended model too.
    const std::int32_t lookupFamily = static_cast<std::int32_t>(family == 15 ? 15 + extendedFamily : family);
    const std::int32_t lookupModel = static_cast<std::int32_t>(
        manufacturer == Intel && (family == 6 || family == 15) ? model + (extendedModel << 4) : model);
    if (manufacturer == Amd && lookupFamily == 6 && lookupModel == 8 && bits(extendedEdx, 19, 1) != 0)
        return DRX_CPU_NAME_AMD_MP_THOROUGHBRED;
    const char* familyName = nullptr;
    const char* makerName = nullptr;
#define DRX_CPU_NAME_MATCH(aMaker, aFamily, aModel, aName)                                         \
    if (aMaker == manufacturer)                                                                    \
    {                                                                                              \
        if (aFamily == lookupFamily && aModel == lookupModel)                                      \
            return aName;                                                                          \
        if (aFamily == lookupFamily && aModel == -1 && familyName == nullptr)                      \
            familyName = aName;                                                                    \
        if (aFamily == -1 && makerName == nullptr)                                                 \
            makerName = aName;                                                                     \
    }
    DRX_CPU_NAMES(DRX_CPU_NAME_MATCH)
#undef DRX_CPU_NAME_MATCH
    if (familyName != nullptr)
        return familyName;
    return makerName != nullptr ? makerName : DRX_CPU_NAME_UNKNOWN;
}

void SystemInfo::writeReport(std::ostream& aStream) const
{
    std::ostream& out = aStream;
    out << "\r\n---------------BEGIN OS INFO ------------------------\r\n" << "\n";
    out << "Number of Processors cores: " << processorCount << "\n";
    out << "OS Page Size: " << pageSize << "\n";
    out << "Total HW Threads: " << (isMultiCore ? processorCount : processorCount * logicalPerPackage) << "\n";
    out << "\r\n---------------END OS INFO ------------------------" << "\n";

    out << "\r\n---------------BEGIN CPU INFO------------------\r\n" << "\n";
    out << "Has CPUID? " << yesNo(hasCpuid) << "\n";
    out << "Calculated CPU Speed " << speedMHz << " Mhz\r\n" << "\n";
    out << "Vendor String: " << vendor << "\n";
    out << "Processor String: " << processorString << "\n";
    out << "Processor Name: " << (hasCpuid ? processorName() : std::string()) << "\n";

    const char* typeName = processorType == 0 ? "OEM"
                           : processorType == 1 ? "Intel Overdrive"
                           : processorType == 2 ? "Dual Processor"
                                                : "UNKNOWN";
    out << "Processor Type: 0x" << std::hex << static_cast<std::uint32_t>(processorType) << std::dec << "\n";
    out << "Processor Type Desc: " << typeName << "\n";
    out << "Manufacturer Internal ID: " << manufacturer << "\n";
    out << "Processor Family: " << family << "\n";
    out << "Processor Model: " << model << "\n";
    out << "Processor Stepping: " << stepping << "\n";
    out << "Supports Processor ID? " << yesNo(hasSerialNumber) << "\n";
    if (hasSerialNumber)
        out << "ProssorID : " << serialNumber << "\n";
    out << "Has Hyper Threading?  " << (isMultiCore ? "NO" : yesNo(bits(featuresEdx, 28, 1) != 0)) << "\n";
    out << "Is CMP?: " << yesNo(isMultiCore) << "\n";

    out << "Supported EDX Features: " << "\n";
    writeFeatures(out, featuresEdx, DRX::Detail::CpuEdxFeatures);
    out << "Supported ECX Features: " << "\n";
    if (manufacturer == Intel)
        writeFeatures(out, featuresEcx, DRX::Detail::CpuEcxFeaturesIntel);
    else if (manufacturer == Amd)
        writeFeatures(out, featuresEcx, DRX::Detail::CpuEcxFeaturesAmd);
    else
        out << "unknown mManufacturer specifics" << "\n";

    out << "TLB Config: " << "\n";
    for (unsigned descriptor = 0; descriptor < descriptors.size(); ++descriptor)
        if (descriptors.test(descriptor))
            out << "0x" << std::hex << std::uppercase << std::setfill('0') << std::setw(8) << descriptor
                << std::setfill(' ') << std::nouppercase << std::dec << "\n";

    out << "Deterministic Cache Info " << "\n";
    out << "Number of Cores: " << cores << "\n";
    writeCache(out, "DATA", caches[0]);
    writeCache(out, "INSTRUCTION", caches[1]);
    writeCache(out, "UNIFIED", caches[2]);

    out << "Virtual Address Bits: " << virtualAddressBits << "\n";
    out << "Physical Address Bits: " << physicalAddressBits << "\n";
    out << "Enhanced Data: L2Cache Size = " << l2CacheKB << "(k)" << "\n";
    out << "Enhanced Data: L2 Cache Associativity: " << associativityName(l2Associativity) << "\n";

    out << "Manufacture Specific: " << "\n";
    if (manufacturer == Amd)
    {
        out << "MMXPlus Supported: " << bits(extendedEdx, 22, 1) << "\n";
        out << "3DNow Supported: " << bits(extendedEdx, 31, 1) << "\n";
        out << "3DNowPlus Supported: " << bits(extendedEdx, 30, 1) << "\n";
        // AMD's documents call its MMX extensions (bit 22) both ways.
        out << "SSEMMX Supported: " << bits(extendedEdx, 22, 1) << "\n";
        out << "Supports MP: " << bits(extendedEdx, 19, 1) << "\n";
    }
    else if (manufacturer == Intel)
    {
        out << "Supports SYSCall_SYSRET: " << bits(extendedEdx, 11, 1) << "\n";
        out << "XDBIT support: " << bits(extendedEdx, 20, 1) << "\n";
        out << "64 Bit Instruction Set Supported: " << bits(extendedEdx, 29, 1) << "\n";
        out << "LAHF Instruction Supported: " << bits(extendedEcx, 0, 1) << "\n";
    }
    else
    {
        out << "No manufacturer specific information available." << "\n";
    }
    out << "\r\n---------------END CPU INFO---------------------\r\n" << "\n";
}

namespace
{
    SystemInfo& processRecord()
    {
        static SystemInfo record;
        return record;
    }
}

bool SystemInfo::Gather()
{
    static const bool hasIdentification = processRecord().gather(Sources{});
    return hasIdentification;
}

void SystemInfo::WriteReport()
{
    if (std::ostream* out = DRX::Profiler::ReportStream())
    {
        processRecord().writeReport(*out);
        out->flush();
    }
}

const SystemInfo& SystemInfo::Instance()
{
    return processRecord();
}
