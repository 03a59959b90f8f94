#include "common/DRXCrashState.h"

#include "common/DRXCrashNames.h"

#include <cwchar>

namespace DRX
{
    namespace Detail
    {
        namespace
        {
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
            for (; aText != nullptr && aText[length] != L'\0' && length + 1 < aCapacity; ++length)
                aBuffer[length] = aText[length];
            aBuffer[length] = L'\0';
        }
    }
}

FString CurrentAccountName()
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    return DRX::Detail::crashTimeState().account;
}

FString CurrentCharacterName()
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    return DRX::Detail::crashTimeState().character;
}

void SetCurrentAccountName(const FString& aName)
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    auto& state = DRX::Detail::crashTimeState();
    DRX::Detail::copyToBuffer(state.account, std::size(state.account), aName.c_str());
}

void SetCurrentCharacterName(const FString& aName)
{
    std::lock_guard lock(DRX::Detail::crashNamesMutex());
    auto& state = DRX::Detail::crashTimeState();
    DRX::Detail::copyToBuffer(state.character, std::size(state.character), aName.c_str());
}
