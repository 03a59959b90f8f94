// The game's animation notifies: when playback passes one, it queues a game
// event named in the notify, calls a script function of the mesh's owner,
// or tells the pawn's controller that the jump animation reached its jump.
#pragma once

#include "platform/engine/UnAnimNode.h"

#include <string>

class AActor;

class UARVAnimNotify_Event : public UAnimNotify
{
    DECLARE_CLASS(UARVAnimNotify_Event, UAnimNotify, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    static constexpr std::uint32_t CancelOnMovement = 1;
    static constexpr std::uint32_t HaltAnimTree = 2;

    std::uint32_t Flags = 0;
    std::int32_t PlaybackType = 0;
    // The registered type name of the event to raise.
    std::wstring EventName;

    void Notify(UAnimNodeSequence* aNode) override;
};

// The parameters a script notify passes, in order.
struct FScriptNotifyParams
{
    std::int32_t ParamA = 0;
    FName Name;
    std::int32_t ParamB = 0;
    bool bParamD = false;
    bool bParamE = false;
};

class UARVAnimNotify_Script : public UAnimNotify_Script
{
    DECLARE_CLASS(UARVAnimNotify_Script, UAnimNotify_Script, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Calls the owner's function NotifyFunction: the script native of its
    // class (or the nearest base with one) in the engine's native table,
    // with the parameters in FScriptNotifyParams' order.
    std::int32_t ScriptParamB = 0;
    static constexpr std::uint32_t ParamE = 1;
    static constexpr std::uint32_t ParamD = 2;
    std::uint32_t Flags = 0;
    std::int32_t ScriptParamA = 0;
    // None: the node's own name is passed.
    FName ScriptParamName;

    void Notify(UAnimNodeSequence* aNode) override;
};

class UARVAnimNotify_JumpEvent : public UAnimNotify
{
    DECLARE_CLASS(UARVAnimNotify_JumpEvent, UAnimNotify, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    void Notify(UAnimNodeSequence* aNode) override;
};
