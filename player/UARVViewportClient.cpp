/*
 * Reads the Flash garbage-collection switch from the engine ini and offers two methods to script
 * through a table of native functions. A template wraps each member function in a plain function,
 * and the table of names and functions is handed to the engine during static initialisation.
 * IsNative and CallNative lead from a name through that table back to the method.
 */
#include "player/UARVViewportClient.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnNatives.h"
#include "platform/flash/GFxPlayer.h"
#include "ui/ExternalWindowManager.h"

namespace
{
    template <bool (UARVViewportClient::*Function)()>
    void Native(UObject& aContext, FNativeFrame& aStack)
    {
        // The cast is unchecked: aContext must really be a UARVViewportClient, as it is when
        // CallNative passes *this.
        aStack.SetResult((static_cast<UARVViewportClient&>(aContext).*Function)());
    }

    // Ends with an empty name; in the engine's table before the engine starts.
    constexpr FNativeEntry Natives[] = {
        {L"intUARVViewportClientexecSetupScaleformGC", &Native<&UARVViewportClient::SetupScaleformGC>},
        {L"intUARVViewportClientexecShouldAllowConsole", &Native<&UARVViewportClient::ShouldAllowConsole>},
        {L"", nullptr},
    };
    const bool GNativesRegistered = (appRegisterNatives(Natives), true);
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

bool UARVViewportClient::IsNative(std::wstring_view aName)
{
    // The end entry is skipped, so an empty name is no native; the engine's table must also hold
    // this very function under the name.
    for (const FNativeEntry& entry : Natives)
        if (entry.Name[0] != L'\0' && aName == entry.Name)
            return GNativesRegistered && appFindNative(aName) == entry.Function;
    return false;
}

bool UARVViewportClient::CallNative(std::wstring_view aName, bool& aResult)
{
    const FNativeFunction native = IsNative(aName) ? appFindNative(aName) : nullptr;
    if (native == nullptr)
        return false;
    FNativeFrame frame;
    native(*this, frame);
    // A native that leaves no bool yields false in aResult, yet the call still counts as made.
    const bool* result = std::get_if<bool>(&frame.Result());
    aResult = result != nullptr && *result;
    return true;
}
