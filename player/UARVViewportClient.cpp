#include "player/UARVViewportClient.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/flash/GFxPlayer.h"
#include "ui/ExternalWindowManager.h"

namespace
{
    struct NativeEntry
    {
        const wchar_t* mName;
        UARVViewportClient::Native mFunction;
    };

    // Ends with an empty name.
    constexpr NativeEntry Natives[] = {
        {L"intUARVViewportClientexecSetupScaleformGC", &UARVViewportClient::SetupScaleformGC},
        {L"intUARVViewportClientexecShouldAllowConsole", &UARVViewportClient::ShouldAllowConsole},
        {L"", nullptr},
    };
}

void UARVViewportClient::LoadConfig()
{
    if (GConfig != nullptr)
        GConfig->GetBool(L"GUI", L"bScaleformGC", bScaleformGC, GEngineIni);
}

bool UARVViewportClient::ShouldAllowConsole()
{
    return GIsEditor && GIsPlayInEditorWorld;
}

bool UARVViewportClient::SetupScaleformGC()
{
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    if (!bScaleformGC)
        windows.shutdown();
    if (GFxEngine* flash = windows.getFlashEngine())
        flash->SetGarbageCollection(bScaleformGC);
    return true;
}

UARVViewportClient::Native UARVViewportClient::FindNative(std::wstring_view aName)
{
    for (const NativeEntry& entry : Natives)
    {
        if (entry.mName[0] == L'\0')
            break;
        if (aName == entry.mName)
            return entry.mFunction;
    }
    return nullptr;
}

bool UARVViewportClient::CallNative(std::wstring_view aName, bool& aResult)
{
    const Native native = FindNative(aName);
    if (native == nullptr)
        return false;
    aResult = (this->*native)();
    return true;
}
