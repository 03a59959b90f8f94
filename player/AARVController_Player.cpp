/*
 * Turns input events into movement axes, camera motion, entity picks and jumps for the local
 * player. The handlers are subscribed to the ARVEventManager hub when play begins and removed on
 * destruction; onMouseMove is connected on a button press and dropped on a release. Key handlers
 * add to the PlayerInput axes, while the mouse handlers steer the camera and, on a release that
 * counts as a click, trace a ray through the cursor to find an entity. PlayerTick then does the
 * per-frame work after the base class: character yaw, ground target, hover. Drag totals,
 * bMouseLook and bJumpHeld carry state between events.
 */
#include "player/AARVController_Player.h"

#include "player/AARVCamera_Player.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimNotify.h"

#include "events/CommandEvents.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntity.h"
#include "entities/GameEntityServices.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/InputEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVInputRouting.h"

#include <cstdlib>
#include <memory>

namespace
{
    template <class E>
    bool Released(E* aEvent)
    {
        // The preset is the answer when getProperty writes nothing, so such an event counts as a
        // press.
        bool released = false;
        aEvent->getProperty("released", released);
        return released;
    }

    template <class E>
    float TimeOf(E* aEvent)
    {
        float time = 0.0f;
        aEvent->getProperty("time", time);
        return time;
    }
}

GameBeing* AARVController_Player::LocalBeing()
{
    return GameBeing::find(GameEntityServices::Get().getControlledEntityId());
}

// The turn keys work only on the ground: an airborne pawn gets rate 0. An AARVGamePawn is judged
// by whether it has a base, another pawn by walking physics. Without a pawn the full TurnRate
// applies.
float AARVController_Player::CurrentTurnRate()
{
    const GameBeing* being = LocalBeing();
    const APawn* pawn = being != nullptr ? being->getPawn() : nullptr;
    if (pawn == nullptr)
        return TurnRate;
    // The const_cast is there for Cast's parameter; the pawn is only read here.
    const AARVGamePawn* gamePawn = AARVGamePawn::Cast(const_cast<APawn*>(pawn));
    const bool standing = gamePawn != nullptr ? gamePawn->HasBase() : pawn->Physics == PHYS_Walking;
    return standing ? TurnRate : 0.0f;
}

// Null also when PlayerCamera is of another class, so callers test the result.
AARVCamera_Player* AARVController_Player::GetPlayerCamera() const
{
    return CastToCameraPlayer(PlayerCamera);
}

void AARVController_Player::PostBeginPlay()
{
    Super::PostBeginPlay();
    if (AARVCamera_Player* camera = GetPlayerCamera())
    {
        camera->LoadConfig();
        // Starts the view along the controller's facing. The camera keeps its yaw in -32767 ...
        // 32768, so a Rotation.Yaw of 49152 is stored as -16384, the same angle.
        camera->CameraRotation.Yaw = AARVCamera_Player::WrapYaw(Rotation.Yaw);
    }
    ConnectEvents();
}

void AARVController_Player::Destroyed()
{
    // The hub's subscriptions are made with this object's pointer, so they go before the base
    // class tears the actor down.
    DisconnectEvents();
    Super::Destroyed();
}

// The action handlers subscribed without subject, in subscription order;
// Event_Player_Jump (with the controller as subject) comes between the zoom
// and the walk handlers.
#define ARV_CONTROLLER_ACTIONS_BEFORE_JUMP(X)                                                                  \
    X(onMouseClick) X(onMoveForward) X(onMoveBack) X(onStepLeft) X(onStepRight) X(onTurnLeft) X(onTurnRight)  \
        X(onJump) X(onCrouch) X(onMouseLook) X(onZoomIn) X(onZoomOut)

void AARVController_Player::ConnectEvents()
{
    // Keeps a second call from subscribing the handlers twice, which would add each key's input
    // twice.
    if (mEventsConnected)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
#define ARV_CONNECT(Handler) hub.Connect(this, &AARVController_Player::Handler);
    // Connecting and disconnecting expand the same list, so a handler added to it is covered by
    // both. onPlayerJump, onWalk and onMouseMove are outside the list and need their own lines in
    // each place.
    ARV_CONTROLLER_ACTIONS_BEFORE_JUMP(ARV_CONNECT)
#undef ARV_CONNECT
    hub.Connect(this, this, &AARVController_Player::onPlayerJump);
    hub.Connect(this, &AARVController_Player::onWalk);
    mEventsConnected = true;
}

void AARVController_Player::DisconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
#define ARV_DISCONNECT(Handler) hub.Disconnect(this, &AARVController_Player::Handler);
    ARV_CONTROLLER_ACTIONS_BEFORE_JUMP(ARV_DISCONNECT)
#undef ARV_DISCONNECT
    hub.Disconnect(this, this, &AARVController_Player::onPlayerJump);
    hub.Disconnect(this, &AARVController_Player::onWalk);
    // Not part of ConnectEvents: handleMouseButton connects this one, and the controller may be
    // destroyed while a button is still down.
    hub.Disconnect(this, &AARVController_Player::onMouseMove);
    mMouseMoveConnected = false;
    mEventsConnected = false;
    // The routing object outlives this controller, so a mouse look in progress has to be ended
    // there too.
    if (bMouseLook)
        ARVInputRouting::GetInstance().setMouseLookActive(false);
}

#undef ARV_CONTROLLER_ACTIONS_BEFORE_JUMP

// Call after the axis has been changed, since the sign of the accumulated aBaseY decides. Forward
// and back together give 1 - 1 = 0, which is not backwards; a strafe alone leaves aBaseY at 0 and
// is not backwards either.
void AARVController_Player::afterForwardOrStrafe()
{
    GameBeing* being = LocalBeing();
    if (being != nullptr)
        being->setMovingBackwards(PlayerInput != nullptr && PlayerInput->aBaseY < 0.0f);
}

void AARVController_Player::onMoveForward(Event_Action_MoveForward*, void*)
{
    PlayerInput->aBaseY += 1.0f;
    afterForwardOrStrafe();
}

void AARVController_Player::onMoveBack(Event_Action_MoveBack*, void*)
{
    PlayerInput->aBaseY -= 1.0f;
    afterForwardOrStrafe();
}

void AARVController_Player::onStepRight(Event_Action_StepRight*, void*)
{
    PlayerInput->aStrafe += 1.0f;
    afterForwardOrStrafe();
}

void AARVController_Player::onStepLeft(Event_Action_StepLeft*, void*)
{
    PlayerInput->aStrafe -= 1.0f;
    afterForwardOrStrafe();
}

void AARVController_Player::onTurnRight(Event_Action_TurnRight* aEvent, void*)
{
    // Scaled by the time the event carries, so the turn follows how long the key acted and not the
    // number of events.
    PlayerInput->aTurn += TimeOf(aEvent) * CurrentTurnRate();
}

void AARVController_Player::onTurnLeft(Event_Action_TurnLeft* aEvent, void*)
{
    PlayerInput->aTurn -= TimeOf(aEvent) * CurrentTurnRate();
}

void AARVController_Player::onZoomIn(Event_Action_ZoomIn*, void*)
{
    if (AARVCamera_Player* camera = GetPlayerCamera())
        camera->DecrementDistance();
}

void AARVController_Player::onZoomOut(Event_Action_ZoomOut*, void*)
{
    if (AARVCamera_Player* camera = GetPlayerCamera())
        camera->IncrementDistance();
}

// Shared by both mouse buttons; returns whether the button is now down. Auto-follow is off during
// a drag, as the camera would otherwise swing back behind the pawn against the mouse.
bool AARVController_Player::handleMouseButton(bool aReleased)
{
    if (AARVCamera_Player* camera = GetPlayerCamera())
        camera->bAutoFollow = aReleased;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    if (aReleased)
    {
        hub.Disconnect(this, &AARVController_Player::onMouseMove);
        mMouseMoveConnected = false;
    }
    else
    {
        // The totals restart on a press only. A release leaves them as they are, because isClick
        // reads them right after this method returns.
        MouseDragX = 0;
        MouseDragY = 0;
        // With one button already held, pressing the other must not connect the handler again, or
        // each mouse move would count twice.
        if (!mMouseMoveConnected)
            hub.Connect(this, &AARVController_Player::onMouseMove);
        mMouseMoveConnected = true;
    }
    return !aReleased;
}

// Tells a click from a drag by the net movement on each axis, with ClickSlop itself still a click.
// The totals are signed, so moving 30 right and 30 back sums to 0 and counts as a click. In the
// editor outside a play session nothing is a click.
bool AARVController_Player::isClick() const
{
    return std::abs(MouseDragX) <= ClickSlop && std::abs(MouseDragY) <= ClickSlop &&
           !(GIsEditor && !GIsPlayInEditorWorld);
}

void AARVController_Player::onMouseLook(Event_Action_MouseLook* aEvent, void*)
{
    const bool released = Released(aEvent);
    // Must come before isClick, and bMouseLook is set on press and release alike, whether or not
    // the release turns out to be a click.
    bMouseLook = handleMouseButton(released);
    ARVInputRouting::GetInstance().setMouseLookActive(bMouseLook);
    if (!released || !isClick())
        return;
    const std::int32_t entityId = PickEntityUnderMouse();
    // 0 means nothing was picked; the player's own pawn is not interacted with.
    if (entityId == 0 || (Pawn != nullptr && Pawn->EntityID == entityId))
        return;
    Interact(entityId);
}

void AARVController_Player::onMouseClick(Event_Action_MouseClick* aEvent, void*)
{
    const bool released = Released(aEvent);
    handleMouseButton(released);
    if (!released || !isClick())
        return;
    // The pick is passed on even when it is 0, so a click on nothing also reaches setTarget.
    SelectTarget(PickEntityUnderMouse());
}

void AARVController_Player::SelectTarget(std::int32_t aEntityId)
{
    if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
        proxy->setTarget(aEntityId);
}

void AARVController_Player::Interact(std::int32_t aEntityId)
{
    if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
        proxy->interact(aEntityId);
}

void AARVController_Player::onMouseMove(const Event_Input_MouseMove* aEvent, void*)
{
    MouseDragX += aEvent->mDeltaX;
    MouseDragY += aEvent->mDeltaY;
    if (AARVCamera_Player* camera = GetPlayerCamera())
    {
        // Pixel counts go in unscaled by time, as they already measure a distance. At the camera's
        // default RotationRate of 20, a delta of 10 turns the yaw by 200 of the 65536 units in a
        // turn.
        camera->Yaw(static_cast<float>(aEvent->mDeltaX));
        camera->Pitch(static_cast<float>(aEvent->mDeltaY));
    }
}

void AARVController_Player::MouseRay(const FSceneViewInit& aView, float aMouseX, float aMouseY, FVector& aOrigin,
                                    FVector& aDirection)
{
    const FSceneView view(aView);
    aOrigin = view.GetViewLocation();
    aDirection = view.DeprojectDirection(aMouseX, aMouseY);
}

// Builds the ray from the current view point, viewport size and cursor. Without a viewport it
// returns false before writing to either output, so the caller's old values remain;
// PlaceGroundTarget relies on that.
bool AARVController_Player::CurrentMouseRay(FVector& aOrigin, FVector& aDirection)
{
    const FViewport* viewport = FViewport::Get();
    if (viewport == nullptr)
        return false;
    FSceneViewInit init;
    GetPlayerViewPoint(init.ViewLocation, init.ViewRotation, init.FOV);
    init.SizeX = viewport->GetSizeX();
    init.SizeY = viewport->GetSizeY();
    const ARVInputRouting& routing = ARVInputRouting::GetInstance();
    MouseRay(init, routing.getCursorX(), routing.getCursorY(), aOrigin, aDirection);
    return true;
}

std::int32_t AARVController_Player::PickEntityUnderMouse()
{
    FVector origin;
    FVector direction;
    const UWorld* world = GetWorld();
    if (world == nullptr || !CurrentMouseRay(origin, direction))
        return 0;
    return PickEntityAlong(*world, origin, direction);
}

// Only the actor the trace reports is looked at. If that is a wall or terrain the result is 0,
// even with an entity further along the ray.
std::int32_t AARVController_Player::PickEntityAlong(const UWorld& aWorld, const FVector& aOrigin,
                                                   const FVector& aDirection)
{
    constexpr std::uint32_t PickTraceFlags = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others |
                                             TRACE_Blocking | TRACE_LevelGeometry | TRACE_Terrain |
                                             TRACE_Tesselation | TRACE_ComplexCollision;
    FCheckResult hit;
    if (!aWorld.LineTrace(hit, nullptr, aOrigin + aDirection * PickDistance, aOrigin, PickTraceFlags))
        return 0;
    const AActor* actor = hit.Actor;
    // This test is what makes the static_cast below valid.
    if (actor == nullptr || !actor->IsA(ABigWorldEntity::StaticClass()))
        return 0;
    return static_cast<const ABigWorldEntity*>(actor)->EntityID;
}

void AARVController_Player::UpdateHover(bool aOverInterface, std::int32_t aEntityUnderMouse)
{
    const std::int32_t hovered = aOverInterface ? 0 : aEntityUnderMouse;
    // An unchanged entity needs no work. Over the interface the method carries on regardless, so
    // the old cursor is hidden and the id becomes 0.
    if (hovered == HoveredEntityId && !aOverInterface)
        return;
    // Entities are looked up again by id because the one hovered last frame may be gone; the
    // dynamic_cast gives null for one that is not a GameEntity.
    if (auto* old = dynamic_cast<GameEntity*>(EntityManager::FindEntity(HoveredEntityId, false)))
        old->hideInteractionCursor();
    HoveredEntityId = hovered;
    if (auto* entity = dynamic_cast<GameEntity*>(EntityManager::FindEntity(hovered, false)))
        entity->showInteractionCursor();
}

void AARVController_Player::applyJump(float aTime, bool aReleased)
{
    PlayerInput->aUp += aTime * UpAxisRate;
    bPressedJump = true;
    bJumpHeld = !aReleased;
}

void AARVController_Player::onJump(Event_Action_Jump* aEvent, void*)
{
    const bool released = Released(aEvent);
    const float time = TimeOf(aEvent);
    GameBeing* being = LocalBeing();
    APawn* pawn = being != nullptr ? being->getPawn() : nullptr;
    if (pawn == nullptr)
    {
        // With no pawn there are no animations or physics to consult, so the input is applied
        // directly.
        applyJump(time, released);
        return;
    }
    if (!pawn->bJumpCapable)
        return;
    // Repeats of a held key and the release end here, so holding the key does not restart the
    // jump. Only a flying pawn keeps rising on them. A release clears bJumpHeld, which makes the
    // next press a fresh one.
    if (bJumpHeld || released)
    {
        if (pawn->Physics == PHYS_Flying)
        {
            PlayerInput->aUp += time * UpAxisRate;
            bPressedJump = true;
        }
        bJumpHeld = !released;
        return;
    }
    // A fresh press: the jump animations play first, and their notify at
    // the end makes the jump; without one the jump is at once.
    if (!PlayJumpAnimations(*pawn))
        applyJump(time, released);
    // Needed when the animations were started, since applyJump, which also sets the flag, has not
    // run then.
    bJumpHeld = !released;
}

// Starts the pawn's jump sequences, each with a notify at its end. False tells onJump to jump at
// once.
bool AARVController_Player::PlayJumpAnimations(APawn& aPawn)
{
    AARVGamePawn* pawn = AARVGamePawn::Cast(&aPawn);
    // Nodes filed from a tree the mesh no longer plays are not played.
    if (pawn == nullptr || pawn->Mesh == nullptr || pawn->Mesh->Animations == nullptr ||
        pawn->Mesh->Animations != pawn->FiledTree())
        return false;
    bool anyAnimation = false;
    for (UAnimNodeSequence* node : pawn->JumpSequenceNodes)
    {
        UAnimSequence* sequence = node->AnimSeq;
        if (sequence == nullptr)
            continue;
        // Counted before the check below, so true means a jump sequence exists, not that one was
        // started.
        anyAnimation = true;
        if (node->bLooping || pawn->Physics != PHYS_Walking)
            continue;
        auto* notify = ConstructObject<UARVAnimNotify_JumpEvent>(UARVAnimNotify_JumpEvent::StaticClass(), sequence);
        // Replaces the sequence's notifies rather than adding to them, so repeated jumps do not
        // pile up jump events. The new one sits at SequenceLength, the end of the animation.
        sequence->Notifies.clear();
        sequence->Notifies.push_back(FAnimNotifyEvent{sequence->SequenceLength, notify, NAME_None});
        node->PlayAnim(false, 1.0f, 0.0f);
    }
    return anyAnimation;
}

void AARVController_Player::onPlayerJump(const Event_Player_Jump*, AARVController_Player*)
{
    // Uses the global frame time, unlike onJump, which takes the time from its event.
    PlayerInput->aUp += static_cast<float>(GDeltaTime) * UpAxisRate;
    bPressedJump = true;
}

void AARVController_Player::onCrouch(Event_Action_Crouch* aEvent, void*)
{
    PlayerInput->aUp -= TimeOf(aEvent) * UpAxisRate;
    GameBeing* being = LocalBeing();
    if (being == nullptr)
        return;
    // The crouch is requested as a toggle through the event queue. The local being is changed here
    // only in an editor play session.
    QueueEvent(std::make_unique<Event_NetOut_toggleCrouch>());
    if (GIsPlayInEditorWorld)
        being->setCrouchingForEditor(!being->isCrouching());
}

void AARVController_Player::onWalk(Event_Action_Walk*, void*)
{
    GameBeing* being = LocalBeing();
    if (being == nullptr)
        return;
    being->toggleWalking();
    auto request = std::make_unique<Event_NetOut_SetMovementType>();
    // Read after the toggle, so it sends the new state: a running being that is switched to
    // walking sends 0, the reverse sends 1.
    request->setProperty("aMovementType", static_cast<std::uint8_t>(being->isWalking() ? 0 : 1));
    QueueEvent(std::move(request));
}

void AARVController_Player::PlayerTick(float aDeltaSeconds)
{
    Super::PlayerTick(aDeltaSeconds);
    // Mouse look turns the character with the camera.
    const AARVCamera_Player* camera = GetPlayerCamera();
    if (bMouseLook && camera != nullptr)
    {
        // Only the yaw is copied, so looking up or down does not tilt the character. The pawn gets
        // it in the same tick to stay in line with the controller.
        Rotation.Yaw = camera->CameraRotation.Yaw;
        if (Pawn != nullptr && !Pawn->IsPendingKill())
            Pawn->Rotation.Yaw = Rotation.Yaw;
    }
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (proxy != nullptr && proxy->getTargeting().isGroundTargetingActive())
    {
        auto* local = dynamic_cast<GameLocalPlayer*>(GameEntityManager::GetInstance().getLocalPlayer());
        PlaceGroundTarget(local != nullptr ? local->hosts().targeting().getGroundTarget() : nullptr);
    }
    const ARVInputRouting& routing = ARVInputRouting::GetInstance();
    const bool overInterface = routing.isMouseOverInterface();
    // Over the interface the pick is skipped, which also saves its trace.
    UpdateHover(overInterface, overInterface ? 0 : PickEntityUnderMouse());
}

void AARVController_Player::PlaceGroundTarget(UARVGroundTarget* aTarget)
{
    constexpr float GroundTraceDistance = 262144.0f;
    constexpr std::uint32_t GroundTraceFlags = TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others |
                                               TRACE_LevelGeometry | TRACE_Terrain;
    // During mouse look the last ray is kept, so the target stays on the line it had when the look
    // began.
    if (!bMouseLook)
        CurrentMouseRay(MouseRayOrigin, MouseRayDirection);
    const UWorld* world = GetWorld();
    FCheckResult hit;
    if (world != nullptr &&
        world->LineTrace(hit, Pawn, MouseRayOrigin + MouseRayDirection * GroundTraceDistance, MouseRayOrigin,
                         GroundTraceFlags))
    {
        // A missing target matters only once there is a surface to put it on; without a hit, null
        // is passed over quietly.
        checkMsg(aTarget != nullptr, "Target");
        if (aTarget == nullptr)
            return;
        aTarget->SetOnSurface(hit.Location, hit.Normal);
    }
    // Runs without a hit as well, so the decal is refreshed at its last place.
    if (aTarget != nullptr && aTarget->GetDecal() != nullptr)
        aTarget->RefreshDecal();
}


