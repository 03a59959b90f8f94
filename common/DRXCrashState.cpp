/*
 * Holds the process-wide block that the crash handler copies, with the functions that fill and
 * read it. The account and character functions share one mutex, and setName writes through
 * copyToBuffer, which cuts text to fit.
 */
#include "common/DRXCrashState.h"

#include "common/DRXCrashNames.h"

#include <cwchar>

namespace DRX
{
    namespace Detail
    {
        namespace
        {
            // constinit demands constant initialisation, so the block is ready before the
            // constructor of any global runs.
            constinit CrashTimeState GCrashTimeState;
        }

        CrashTimeState& crashTimeState()
        {
            return GCrashTimeState;
        }

        std::mutex& crashNamesMutex()
        {
            static std::mutex mutex;
            return mutex;
        }

        void copyToBuffer(wchar_t* aBuffer, std::size_t aCapacity, const wchar_t* aText)
        {
            std::size_t length = 0;
            // Stops one short of the capacity to leave room for the terminator: with capacity 4,
            // "abcde" becomes "abc". Null gives an empty text. The capacity must be at least 1.
            for (; aText != nullptr && aText[length] != L'\0' && length + 1 < aCapacity; ++length)
                aBuffer[length] = aText[length];
            aBuffer[length] = L'\0';
        }
    }
}

FString CurrentAccountName()
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    // The returned string is built before the lock is released, so no setter can change the buffer
    // meanwhile.
    return DRX::Detail::crashTimeState().account;
}

FString CurrentCharacterName()
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    return DRX::Detail::crashTimeState().character;
}

namespace
{
    constexpr const wchar_t* UnknownName = L"<unknown>";

    void setName(wchar_t* aBuffer, std::size_t aCapacity, const FString& aName)
    {
        std::lock_guard lock(DRX::Detail::crashNamesMutex());
        DRX::Detail::copyToBuffer(aBuffer, aCapacity, aName.empty() ? UnknownName : aName.c_str());
    }
}

void SetCurrentAccountName(const FString& aName)
{
    auto& state = DRX::Detail::crashTimeState();
    setName(state.account, std::size(state.account), aName);
}

void SetCurrentCharacterName(const FString& aName)
{
    auto& state = DRX::Detail::crashTimeState();
    setName(state.character, std::size(state.character), aName);
}
