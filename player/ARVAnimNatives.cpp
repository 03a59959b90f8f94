/*
 * Bridges script calls to the C++ methods of the animation nodes. Each wrapper takes its arguments
 * off the script frame, casts the context object to the class its table entry names, calls the
 * method and stores a result if there is one. The table at the end pairs the native names with the
 * wrappers and is handed to the engine in one call.
 */
#include "player/ARVAnimClasses.h"

#include "platform/engine/UnNatives.h"
#include "player/ARVAnimController.h"
#include "player/ARVAnim_BlendList.h"
#include "player/ARVSkelControlWeaponRecoil.h"

namespace
{
    void BlendTime(UObject& aContext, FNativeFrame& aStack)
    {
        // The cast is unchecked, here and in the other wrappers: the table name must only be bound
        // to functions of that class.
        aStack.SetResult(static_cast<UARVAnim_BlendList&>(aContext).GetBlendTime(aStack.Read<std::int32_t>()));
    }

    void AnimDuration(UObject& aContext, FNativeFrame& aStack)
    {
        aStack.SetResult(static_cast<UARVAnim_BlendList&>(aContext).GetAnimDuration(aStack.Read<std::int32_t>()));
    }

    // The method is a template argument because a table entry holds a plain function pointer; each
    // method thus gets a wrapper of its own. The call through the member pointer is still virtual,
    // so a subclass's override runs.
    template <UAnimNodeSequence* (UARVAnimController::*Play)(const FName&, bool, bool)>
    void PlayNamed(UObject& aContext, FNativeFrame& aStack)
    {
        // Each Read takes the next argument, so the order must be the script's. Separate
        // statements fix it, since C++ leaves the order in which call arguments are evaluated
        // open.
        const FName name = aStack.Read<FName>();
        const bool loop = aStack.Read<bool>();
        const bool keep = aStack.Read<bool>();
        aStack.SetResult(static_cast<UObject*>((static_cast<UARVAnimController&>(aContext).*Play)(name, loop, keep)));
    }

    void PlayNode(UObject& aContext, FNativeFrame& aStack)
    {
        UObject* node = aStack.Read<UObject*>();
        const bool loop = aStack.Read<bool>();
        const bool keep = aStack.Read<bool>();
        // An object that is not an animation node is passed on as null, which empties child 2 of
        // the controller.
        auto* anim = node != nullptr && node->IsA(UAnimNode::StaticClass()) ? static_cast<UAnimNode*>(node) : nullptr;
        aStack.SetResult(static_cast<UObject*>(static_cast<UARVAnimController&>(aContext).PlayAnimNode(anim, loop, keep)));
    }

    template <void (UARVAnimController::*Clear)()>
    void ClearNamed(UObject& aContext, FNativeFrame&)
    {
        (static_cast<UARVAnimController&>(aContext).*Clear)();
    }

    void Fire(UObject& aContext, FNativeFrame& aStack)
    {
        const float duration = aStack.Read<float>();
        const std::int32_t priority = aStack.Read<std::int32_t>();
        const bool useOverride = aStack.Read<bool>();
        static_cast<UARVSkelControlWeaponRecoil&>(aContext).FireWeapon(duration, priority, useOverride);
    }

    // Ends with an empty name.
    constexpr FNativeEntry Natives[] = {
        {L"intUARVAnim_BlendListexecGetBlendTime", &BlendTime},
        {L"intUARVAnim_BlendListexecGetAnimDuration", &AnimDuration},
        {L"intUARVAnimControllerexecPlayNamedAnim", &PlayNamed<&UARVAnimController::PlayNamedAnim>},
        {L"intUARVAnimControllerexecPlaySecondNamedAnim", &PlayNamed<&UARVAnimController::PlaySecondNamedAnim>},
        {L"intUARVAnimControllerexecPlayAnimNode", &PlayNode},
        {L"intUARVAnimControllerexecClearAnim", &ClearNamed<&UARVAnimController::ClearAnim>},
        {L"intUARVAnimControllerexecClearSecondAnim", &ClearNamed<&UARVAnimController::ClearSecondAnim>},
        {L"intUARVSkelControlWeaponRecoilexecFireWeapon", &Fire},
        {L"", nullptr},
    };
}

void RegisterARVAnimNatives()
{
    // The table has static storage, so its entries stay valid after this call.
    appRegisterNatives(Natives);
}
