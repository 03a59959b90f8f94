// The data tables of the system information report: vendors, processor
// names and feature-bit names. Family and model numbers follow the makers'
// published processor-identification documents.
#pragma once

// X(vendor string, manufacturer code). Any other vendor is code 9.
#define DRX_CPU_VENDORS(X) \
    X("AuthenticAMD", 0)   \
    X("AMD ISBETTER", 0)   \
    X("GenuineIntel", 1)   \
    X("Geode By NSC", 2)   \
    X("UMC UMC UMC ", 3)   \
    X("CyrixInstead", 4)   \
    X("NexGenDriven", 5)   \
    X("CentaurHauls", 6)   \
    X("RiseRiseRise", 7)   \
    X("GenuineTMx86", 8)   \
    X("TransmetaCPU", 8)

// X(manufacturer code, family, model, name). Model -1 is the family's name
// for any other model; family -1 the maker's name for any other family.
// Intel's family 15 with extended family 1 is looked up as family 16.
// AMD family 6 model 8 is named by its multiprocessor bit (see the code).
#define DRX_CPU_NAMES(X)                                                                 \
    X(1, 3, -1, "Newer i80386 family")                                                   \
    X(1, 4, 0, "i80486DX-25/33")                                                         \
    X(1, 4, 1, "i80486DX-50")                                                            \
    X(1, 4, 2, "i80486SX")                                                               \
    X(1, 4, 3, "i80486DX2")                                                              \
    X(1, 4, 4, "i80486SL")                                                               \
    X(1, 4, 5, "i80486SX2")                                                              \
    X(1, 4, 7, "i80486DX2 WriteBack")                                                    \
    X(1, 4, 8, "i80486DX4")                                                              \
    X(1, 4, 9, "i80486DX4 WriteBack")                                                    \
    X(1, 4, -1, "Unknown 80486 family")                                                  \
    X(1, 5, 0, "P5 A-Step")                                                              \
    X(1, 5, 1, "P5")                                                                     \
    X(1, 5, 2, "P54C")                                                                   \
    X(1, 5, 3, "P24T OverDrive")                                                         \
    X(1, 5, 4, "P55C")                                                                   \
    X(1, 5, 7, "P54C")                                                                   \
    X(1, 5, 8, "P55C (0.25 µm)")                                                         \
    X(1, 5, -1, "Unknown Pentium® family")                                               \
    X(1, 6, 0, "P6 A-Step")                                                              \
    X(1, 6, 1, "P6")                                                                     \
    X(1, 6, 3, "Pentium® II (0.28 µm)")                                                  \
    X(1, 6, 5, "Pentium® II (0.25 µm)")                                                  \
    X(1, 6, 6, "Pentium® II With On-Die L2 Cache")                                       \
    X(1, 6, 7, "Pentium® III (0.25 µm)")                                                 \
    X(1, 6, 8, "Pentium® III (0.18 µm) With 256 KB On-Die L2 Cache")                     \
    X(1, 6, 10, "Pentium® III (0.18 µm) With 1 Or 2 MB On-Die L2 Cache")                 \
    X(1, 6, 11, "Pentium® III (0.13 µm) With 256 Or 512 KB On-Die L2 Cache")             \
    X(1, 6, -1, "Unknown P6 family")                                                     \
    X(1, 7, -1, "Intel Merced (IA-64)")                                                  \
    X(1, 16, -1, "Intel McKinley (IA-64)")                                               \
    X(1, 15, 0, "Pentium® IV (0.18 µm)")                                                 \
    X(1, 15, 1, "Pentium® IV (0.18 µm)")                                                 \
    X(1, 15, 2, "Pentium® IV (0.13 µm)")                                                 \
    X(1, 15, 3, "Pentium® IV (0.13 µm) Model 3")                                         \
    X(1, 15, 4, "Pentium® IV (0.13 µm) Model 4")                                         \
    X(1, 15, -1, "Unknown Pentium 4 family")                                             \
    X(1, -1, -1, "Unknown Intel family")                                                 \
    X(0, 4, 3, "80486DX2")                                                               \
    X(0, 4, 7, "80486DX2 WriteBack")                                                     \
    X(0, 4, 8, "80486DX4")                                                               \
    X(0, 4, 9, "80486DX4 WriteBack")                                                     \
    X(0, 4, 14, "5x86")                                                                  \
    X(0, 4, 15, "5x86WB")                                                                \
    X(0, 4, -1, "Unknown 80486 family")                                                  \
    X(0, 5, 0, "SSA5 (PR75, PR90, PR100)")                                               \
    X(0, 5, 1, "5k86 (PR120, PR133)")                                                    \
    X(0, 5, 2, "5k86 (PR166)")                                                           \
    X(0, 5, 3, "5k86 (PR200)")                                                           \
    X(0, 5, 6, "K6 (0.30 µm)")                                                           \
    X(0, 5, 7, "K6 (0.25 µm)")                                                           \
    X(0, 5, 8, "K6-2")                                                                   \
    X(0, 5, 9, "K6-III")                                                                 \
    X(0, 5, 13, "K6-2+ or K6-III+ (0.18 µm)")                                            \
    X(0, 5, -1, "Unknown 80586 family")                                                  \
    X(0, 6, 1, "Athlon™ (0.25 µm)")                                                      \
    X(0, 6, 2, "Athlon™ (0.18 µm)")                                                      \
    X(0, 6, 3, "Duron™ (SF core)")                                                       \
    X(0, 6, 4, "Athlon™ (Thunderbird core)")                                             \
    X(0, 6, 6, "Athlon™ (Palomino core)")                                                \
    X(0, 6, 7, "Duron™ (Morgan core)")                                                   \
    X(0, 6, 8, "Athlon™ XP (Thoroughbred core)")                                         \
    X(0, 6, -1, "Unknown K7 family")                                                     \
    X(0, -1, -1, "Unknown AMD family")                                                   \
    X(3, 4, 1, "U5D")                                                                    \
    X(3, 4, 2, "U5S")                                                                    \
    X(3, -1, -1, "Unknown UMC family")                                                   \
    X(4, 4, 0, "Cx486SLC \\ DLC \\ Cx486S A-Step")                                       \
    X(4, 4, 4, "MediaGX GX, GXm")                                                        \
    X(4, 4, -1, "Unknown Cx5x86 family")                                                 \
    X(4, 5, 2, "Cx6x86")                                                                 \
    X(4, 5, 4, "MediaGX GXm")                                                            \
    X(4, 5, -1, "Unknown Cx6x86 family")                                                 \
    X(4, 6, 0, "6x86MX")                                                                 \
    X(4, 6, 5, "Cyrix M2 Core")                                                          \
    X(4, 6, 6, "WinChip C5A Core")                                                       \
    X(4, 6, 7, "WinChip C5B\\C5C Core")                                                  \
    X(4, 6, 8, "WinChip C5C-T Core")                                                     \
    X(4, 6, -1, "Unknown 6x86MX\\Cyrix III family")                                      \
    X(4, -1, -1, "Unknown Cyrix family")                                                 \
    X(5, 5, 0, "Nx586 or Nx586FPU")                                                      \
    X(5, -1, -1, "Unknown NexGen family")                                                \
    X(6, 6, 6, "VIA Cyrix III - Samuel")                                                 \
    X(6, -1, -1, "Unknown IDT\\Centaur family")                                          \
    X(7, 5, 0, "mP6 (0.25 µm)")                                                          \
    X(7, 5, 2, "mP6 (0.18 µm)")                                                          \
    X(7, -1, -1, "Unknown Rise family")                                                  \
    X(8, 5, 4, "Crusoe TM3x00 and TM5x00")                                               \
    X(8, 5, -1, "Unknown Crusoe family")                                                 \
    X(8, -1, -1, "Unknown Transmeta family")

// AMD family 6 model 8 with the multiprocessor bit (extended EDX bit 19).
#define DRX_CPU_NAME_AMD_MP_THOROUGHBRED "Athlon™ MP (Thoroughbred core)"
#define DRX_CPU_NAME_UNKNOWN "Unknown family"

namespace DRX
{
    namespace Detail
    {
        // Leaf 1 EDX, bit by bit.
        inline constexpr const char* CpuEdxFeatures[32] = {
            "FPU",  "VME",  "DE",    "PSE",   "TSC",      "MSR",  "PAE",  "MCE",  "CX8",  "APIC", "RESERVED",
            "SEP",  "MTRR", "PGE",   "MCA",   "CMOV",     "PAT",  "PSE36", "PSN", "CLFSH", "RESERVED", "DS",
            "ACPI", "MMX",  "FXSR",  "SSE",   "SSE2",     "SS",   "HTT",  "TM",   "IA64", "PBE"};

        // Leaf 1 ECX with Intel's names.
        inline constexpr const char* CpuEcxFeaturesIntel[32] = {
            "SSE3",   "RESERVED", "RESERVED", "MONITOR", "DSCPL",    "VMX",      "RESERVED", "EST",
            "TM2",    "SSSE3",    "CNXTID",   "RESERVED", "FMA",     "CX16",     "XTPR",     "PDCM",
            "RESERVED", "PCID",   "DCA",      "SSE4_1",  "SSE4_2",   "X2APIC",   "MOVBE",    "POPCNT",
            "TSCDEADLINE", "AES", "XSAVE",    "OSXSAVE", "AVX",      "F16C",     "RDRAND",   "RESERVED"};

        // Leaf 1 ECX with AMD's names.
        inline constexpr const char* CpuEcxFeaturesAmd[32] = {
            "SSE3",     "PCLMULQDQ", "RESERVED", "MONITOR",  "RESERVED", "RESERVED", "RESERVED", "RESERVED",
            "RESERVED", "SSSE3",     "RESERVED", "RESERVED", "FMA",      "CMPXCHG16B", "RESERVED", "RESERVED",
            "RESERVED", "RESERVED",  "RESERVED", "SSE41",    "SSE42",    "RESERVED", "RESERVED", "POPCNT",
            "RESERVED", "AES",       "XSAVE",    "OSXSAVE",  "AVX",      "F16C",     "RDRAND",   "RESERVED"};
    }
}
