/*
 * Holds one global pointer to the installed loading screen, moves the root-set entry along with
 * it, and clears it when that object is destroyed.
 */
#include "platform/engine/UnLoadingScreen.h"

namespace
{
    ULoadingScreenManager* GScreen = nullptr;
}

ULoadingScreenManager::~ULoadingScreenManager()
{
    if (GScreen == this)
        GScreen = nullptr;
}

ULoadingScreenManager* GetGameLoadingScreen()
{
    return GScreen;
}

void SetGameLoadingScreen(ULoadingScreenManager* aScreen)
{
    if (GScreen != nullptr && GScreen != aScreen)
        GScreen->RemoveFromRoot();
    GScreen = aScreen;
    if (GScreen != nullptr)
        GScreen->AddToRoot();
}
