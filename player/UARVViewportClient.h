// UARVViewportClient: the game's viewport client object. It carries the
// Flash engine's garbage-collection setting (bScaleformGC, from [GUI] of the
// engine ini) and two script natives: whether the developer console may open
// and the set-up of that setting. The interface and the world are drawn by
// the viewport's own client (the GUI system and the world renderer), not
// here.
//
// The natives are in the engine's native table (UnNatives.h) before the
// engine starts; a name not in it yields no function. Made once by the program's start-up
// (rooted). Game thread only.
#pragma once

#include "platform/engine/UnGameViewportClient.h"

#include <string_view>

class UARVViewportClient : public UGameViewportClient
{
    DECLARE_CLASS(UARVViewportClient, UGameViewportClient, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    bool bScaleformGC = true;

    // Reads bScaleformGC from [GUI] of the engine ini over the default.
    void LoadConfig();

    // Only the editor's play-in-editor world opens the console.
    bool ShouldAllowConsole() override;
    // Always true: with bScaleformGC false the external windows are shut
    // down first; then a Flash engine that is left takes the setting.
    virtual bool SetupScaleformGC();

    // Whether the engine's native table holds that name for this class.
    static bool IsNative(std::wstring_view aName);
    // Runs this class's native of that name; false when there is none.
    bool CallNative(std::wstring_view aName, bool& aResult);
};
