/*
 * Keeps one UARVGCHook alive through a static slot: creation fills the slot if empty and adds the
 * object to the root set, and release undoes both.
 */
#include "launch/ARVSerializeManager.h"

#include "launch/ARVGCHook.h"

#include <cstddef>

UARVGCHook** ARVSerializeManager::GetGCHookSlot()
{
    static UARVGCHook* mGCHook = nullptr;
    return &mGCHook;
}

void ARVSerializeManager::CreateGCHook(UARVGCHook** aSlot)
{
    UARVGCHook*& mGCHook = *aSlot;
    if (mGCHook == nullptr)
        mGCHook = ConstructObject<UARVGCHook>(UARVGCHook::StaticClass(), UObject::GetTransientOuter());
    check(NULL != mGCHook);
    if (mGCHook != nullptr)
        mGCHook->AddToRoot();
}

void ARVSerializeManager::ReleaseGCHook(UARVGCHook** aSlot)
{
    // Makes a repeated release do nothing.
    if (*aSlot == nullptr)
        return;
    (*aSlot)->RemoveFromRoot();
    *aSlot = nullptr;
}
