// The game viewport's loading screen: an engine object that can be shown and
// hidden, and that the game's loading screen class extends with the tasks it
// waits for. The engine holds the one the game installed (null when none).
//
// Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include <cstdint>

class ULoadingScreenManager : public UObject
{
    DECLARE_CLASS(ULoadingScreenManager, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool bShown = false;

    // The installed one is forgotten when it goes (the engine's exit
    // destroys every object), so a later start installs its own.
    ~ULoadingScreenManager() override;

    virtual void Show() { bShown = true; }
    virtual void Hide() { bShown = false; }
    // The game's screen waits for task aId until its completion arrives; the
    // plain screen has no tasks.
    virtual void WaitForTask(std::uint8_t aId) { (void)aId; }
};

// The loading screen of the game viewport; installing one keeps it in the
// root set until it is replaced.
ULoadingScreenManager* GetGameLoadingScreen();
void SetGameLoadingScreen(ULoadingScreenManager* aScreen);
