// The exception codes a crash report names, and how the fatal signals of
// this platform map onto them.
//
// DRX_CRASH_EXCEPTION_CODES is the one list of {code, name}; every use is
// produced from it.
#pragma once

#include <cstdint>

#define DRX_CRASH_EXCEPTION_CODES(X)                \
    X(0x80000001u, "GUARD_PAGE")                    \
    X(0x80000002u, "DATATYPE_MISALIGNMENT")         \
    X(0x80000003u, "BREAKPOINT")                    \
    X(0x80000004u, "SINGLE_STEP")                   \
    X(0xC0000005u, "ACCESS_VIOLATION")              \
    X(0xC0000006u, "IN_PAGE_ERROR")                 \
    X(0xC0000008u, "INVALID_HANDLE")                \
    X(0xC000001Du, "ILLEGAL_INSTRUCTION")           \
    X(0xC0000025u, "NONCONTINUABLE_EXCEPTION")      \
    X(0xC0000026u, "INVALID_DISPOSITION")           \
    X(0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED")         \
    X(0xC000008Du, "FLT_DENORMAL_OPERAND")          \
    X(0xC000008Eu, "FLT_DIVIDE_BY_ZERO")            \
    X(0xC000008Fu, "FLT_INEXACT_RESULT")            \
    X(0xC0000090u, "FLT_INVALID_OPERATION")         \
    X(0xC0000091u, "FLT_OVERFLOW")                  \
    X(0xC0000092u, "FLT_STACK_CHECK")               \
    X(0xC0000093u, "FLT_UNDERFLOW")                 \
    X(0xC0000094u, "INT_DIVIDE_BY_ZERO")            \
    X(0xC0000095u, "INT_OVERFLOW")                  \
    X(0xC0000096u, "PRIV_INSTRUCTION")              \
    X(0xC00000FDu, "STACK_OVERFLOW")

namespace DRX
{
    // The name of aCode, "UNKNOWN EXCEPTION" for any code not in the list.
    const char* crashExceptionName(std::uint32_t aCode);

    // The exception code of a fatal signal and its si_code: a segmentation
    // fault is an access violation, a bus error an in-page error (or a
    // misalignment), an illegal instruction an illegal or privileged
    // instruction, an arithmetic fault the matching integer or floating
    // point code. Any other signal (SIGABRT) gives its own number, which
    // the list does not name.
    std::uint32_t crashExceptionCode(int aSignal, int aSignalCode);
}
