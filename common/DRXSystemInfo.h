// The system information report: the operating system (processor count,
// page size, uname) and the processor as its identification instruction
// describes it, written at the top of the profiler's report file. Gathering
// also calibrates the processor timing of the profiler (DRXProfiler.h).
//
// The process-wide record is filled once, on the main thread at start-up;
// afterwards it is only read.
#pragma once

#include "platform/os/OSProcessor.h"

#include <bitset>
#include <cstdint>
#include <ostream>
#include <string>

class SystemInfo
{
public:
    // Where the facts come from; tests put recorded processors in place.
    struct Sources
    {
        bool (*hasCpuid)() = &OS::HasCpuid;
        OS::CpuidRegisters (*cpuid)(std::uint32_t aLeaf, std::uint32_t aSubLeaf) = &OS::Cpuid;
        // Returns MHz and writes the cycles per second.
        double (*cpuSpeed)(std::uint64_t& aCyclesPerSecond) = nullptr; // null: MSCompilerTraits::getCPUSpeed
    };

    struct CacheInfo
    {
        bool fullyAssociative = false;
        bool selfInitializing = false;
        std::uint32_t level = 0;
        std::uint32_t ways = 0;
        std::uint32_t partitions = 0;
        std::uint32_t lineSize = 0;
        std::uint32_t sets = 0;
        std::uint32_t prefetchStride = 0;
        std::uint64_t size = 0; // bytes
    };

    // Fills the process-wide record once (a second call returns at once)
    // and calibrates the processor timing. True when the processor has the
    // identification instruction.
    static bool Gather();
    // The process-wide record's report, to the profiler's report file.
    static void WriteReport();
    static const SystemInfo& Instance();

    // One record from aSources; calibrates ProcessorTiming when the
    // processor can be identified.
    bool gather(const Sources& aSources);
    void writeReport(std::ostream& aStream) const;

    // Operating system.
    std::uint32_t processorCount = 0;
    std::uint32_t pageSize = 0;
    std::string osName, osRelease, osVersion, osMachine;

    // Processor.
    bool hasCpuid = false;
    std::string vendor;
    std::int32_t manufacturer = 9;
    std::uint32_t maxLeaf = 0;
    std::uint32_t stepping = 0, model = 0, family = 0;
    std::uint32_t extendedModel = 0, extendedFamily = 0;
    std::int32_t processorType = -1; // Intel only
    std::uint32_t brandIndex = 0;
    std::uint32_t featuresEdx = 0, featuresEcx = 0;
    std::uint32_t logicalPerPackage = 1;
    bool isMultiCore = false;
    std::uint64_t serialNumber = 0;
    bool hasSerialNumber = false;
    std::bitset<256> descriptors; // leaf-2 TLB and cache descriptor bytes
    CacheInfo caches[3];          // data, instruction, unified
    std::uint32_t cores = 1;
    std::uint32_t maxExtendedLeaf = 0;
    std::uint32_t extendedEdx = 0, extendedEcx = 0;
    std::string processorString;
    std::uint32_t virtualAddressBits = 0, physicalAddressBits = 0;
    std::uint32_t l2CacheKB = 0, l2Associativity = 0;
    double speedMHz = 0.0;
    std::uint64_t cyclesPerSecond = 0;

    // The "Processor Name: " of the report.
    std::string processorName() const;
};
