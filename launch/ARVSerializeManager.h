// Owner of the one garbage-collector hook (UARVGCHook).
//
// Its slot is null until ARVPreEngineInit creates and roots the hook, and null
// again once ARVEngineExit has released it (the engine's next collection then
// frees the object) or the engine has destroyed it. Main thread only.
#pragma once

class UARVGCHook;

class ARVSerializeManager
{
public:
    // The address of the process-wide hook pointer (null on first use).
    static UARVGCHook** GetGCHookSlot();
    // When the slot is null, makes a hook in the transient package and stores
    // it (a failure records "NULL != mGCHook"); then roots the hook.
    static void CreateGCHook(UARVGCHook** aSlot);
    // When the slot holds a hook, unroots it and clears the slot.
    static void ReleaseGCHook(UARVGCHook** aSlot);
};
