// AARVController_Player: the local player's controller. The bindable
// actions (Event_Action_*) feed its input axes, zoom and turn its camera
// (AARVCamera_Player, spawned with it) and drive jumps; walk and crouch go to
// the server; a mouse click that did not drag more than ClickSlop pixels
// selects the being under the mouse (mouse look: interacts with it). Each
// frame the engine's tick turns the axes into the pawn's rotation and
// acceleration and the pawn's physics moves it; the entity model sends the
// controlled pawn's position to the server.
//
// Mouse look: while the button is held the cursor is hidden and held, the
// mouse turns the camera and, through the camera's yaw, the character; the
// interface does not see that movement.
//
// Made by the engine's local player in the current level (the program sets
// this class as the local player's controller class); its post-spawn step
// (PostBeginPlay) spawns the camera and connects the handlers, its destroyed
// step disconnects them. Game thread only.
#pragma once

#include "player/AARVCamera_Player.h"
#include "platform/engine/UnPlayer.h"

#include <cstdint>

struct FSceneViewInit;
class UARVGroundTarget;
class UWorld;
class AARVGamePawn;
class GameBeing;
class Event_Action_Crouch;
class Event_Action_Jump;
class Event_Action_MouseClick;
class Event_Action_MouseLook;
class Event_Action_MoveBack;
class Event_Action_MoveForward;
class Event_Action_StepLeft;
class Event_Action_StepRight;
class Event_Action_TurnLeft;
class Event_Action_TurnRight;
class Event_Action_Walk;
class Event_Action_ZoomIn;
class Event_Action_ZoomOut;
struct Event_Input_MouseMove;
struct Event_Player_Jump;

class AARVController_Player : public APlayerController
{
    DECLARE_CLASS(AARVController_Player, APlayerController, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Pixels the mouse may move (summed per axis) between press and release
    // of a click before it counts as a drag.
    static constexpr std::int32_t ClickSlop = 4;
    // Rotation units a second of the turn keys.
    static constexpr float TurnRate = 20000.0f;
    // The engine's scale of the up axis per second of a jump or crouch key.
    static constexpr float UpAxisRate = 100.0f;
    // Engine units of the pick trace.
    static constexpr float PickDistance = 100000.0f;

    AARVController_Player() { CameraClass = AARVCamera_Player::StaticClass(); }

    bool bMouseLook = false;
    bool bJumpHeld = false;
    std::int32_t MouseDragX = 0;
    std::int32_t MouseDragY = 0;
    FVector MouseRayOrigin;
    FVector MouseRayDirection;
    std::int32_t HoveredEntityId = 0;

    // The engine's post-spawn step (input, camera), then the handlers.
    void PostBeginPlay() override;
    void Destroyed() override;
    // The engine's tick of the axes (rotation, acceleration, jump); then,
    // under mouse look, the character faces the camera's yaw; then the hover.
    void PlayerTick(float aDeltaSeconds) override;
    // The player camera, or null.
    AARVCamera_Player* GetPlayerCamera() const;

    virtual void ConnectEvents();
    virtual void DisconnectEvents();
    // Script natives of the original debug set: they change nothing.
    virtual void Fly() {}
    virtual void Walk() {}
    virtual void Ghost() {}
    virtual void SloMo(float) {}
    virtual void SetSpeed(float) {}

    // The entity the local player controls as a being, or null.
    static GameBeing* LocalBeing();
    // The turn keys' rate: TurnRate, 0 while the local being's pawn stands
    // on nothing.
    static float CurrentTurnRate();

    void onMoveForward(Event_Action_MoveForward* aEvent, void* aSubject);
    void onMoveBack(Event_Action_MoveBack* aEvent, void* aSubject);
    void onStepLeft(Event_Action_StepLeft* aEvent, void* aSubject);
    void onStepRight(Event_Action_StepRight* aEvent, void* aSubject);
    void onTurnLeft(Event_Action_TurnLeft* aEvent, void* aSubject);
    void onTurnRight(Event_Action_TurnRight* aEvent, void* aSubject);
    void onZoomIn(Event_Action_ZoomIn* aEvent, void* aSubject);
    void onZoomOut(Event_Action_ZoomOut* aEvent, void* aSubject);
    void onMouseLook(Event_Action_MouseLook* aEvent, void* aSubject);
    void onMouseClick(Event_Action_MouseClick* aEvent, void* aSubject);
    void onMouseMove(const Event_Input_MouseMove* aEvent, void* aSubject);
    void onJump(Event_Action_Jump* aEvent, void* aSubject);
    void onPlayerJump(const Event_Player_Jump* aEvent, AARVController_Player* aSubject);
    void onCrouch(Event_Action_Crouch* aEvent, void* aSubject);
    void onWalk(Event_Action_Walk* aEvent, void* aSubject);

    // The world ray through pixel (aMouseX, aMouseY) of aView: from the eye,
    // unit direction.
    static void MouseRay(const FSceneViewInit& aView, float aMouseX, float aMouseY, FVector& aOrigin,
                         FVector& aDirection);
    // The ray under the cursor through this frame's view of the viewport;
    // false without a viewport.
    bool CurrentMouseRay(FVector& aOrigin, FVector& aDirection);
    // The entity id of the entity actor under the mouse; 0 for none.
    virtual std::int32_t PickEntityUnderMouse();
    // The entity id of the first entity actor the pick trace (PickDistance
    // along the ray) hits; 0 when it hits nothing or something else first.
    static std::int32_t PickEntityAlong(const UWorld& aWorld, const FVector& aOrigin, const FVector& aDirection);
    // While the local player aims an ability at the ground: the reticule's
    // carrier moves to where the mouse ray (the last one while mouse look is
    // held) meets the world, the decal facing into the surface; then it is
    // kept in range and shown (the engine's pre-render step of the decal).
    void PlaceGroundTarget(UARVGroundTarget* aTarget);
    // The hover of the frame: none while the mouse is over the interface,
    // else the entity under the mouse (its interaction cursor shows).
    void UpdateHover(bool aOverInterface, std::int32_t aEntityUnderMouse);
    // The local player's target (0: none) and interaction requests, through
    // the local player's proxy.
    virtual void SelectTarget(std::int32_t aEntityId);
    virtual void Interact(std::int32_t aEntityId);

private:
    // Returns "pressed"; see the click rule in the class comment.
    bool handleMouseButton(bool aReleased);
    bool isClick() const;
    void afterForwardOrStrafe();
    void applyJump(float aTime, bool aReleased);
    // Plays aPawn's jump sequence nodes once, each with a jump notify at its
    // end (while walking, non-looping ones only); false when none of them
    // has an animation.
    static bool PlayJumpAnimations(APawn& aPawn);

    bool mMouseMoveConnected = false;
    bool mEventsConnected = false;
};
