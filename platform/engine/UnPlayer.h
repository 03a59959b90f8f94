// The local player: ULocalPlayer, the engine's record of the person at this
// machine, and APlayerController, the actor through which that person steers
// a pawn.
//
// The game engine makes its first local player at Init (rooted, so it lives
// until the engine's exit); the player's controller is spawned into the
// current world's persistent level once there is one (at Init or after a map
// load) and survives map travel. The local player keeps the spawn point
// that the last map-load order gave (location and rotation), which is where
// the local pawn is put once it exists. Main thread only.
#pragma once

#include "platform/engine/UnController.h"
#include "platform/engine/UnSceneView.h"

class ACamera;

// The input axes a controller reads each frame, filled by the game's key
// and mouse handling and emptied after each PlayerTick: aBaseY forward (+1
// full speed ahead), aStrafe right, aUp up (jump / crouch), aTurn and aLookUp
// engine rotation units this frame.
class UPlayerInput : public UObject
{
    DECLARE_CLASS(UPlayerInput, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    float aBaseY = 0.0f;
    float aStrafe = 0.0f;
    float aUp = 0.0f;
    float aTurn = 0.0f;
    float aLookUp = 0.0f;

    void ResetInput()
    {
        aBaseY = aStrafe = aUp = aTurn = aLookUp = 0.0f;
    }
};

// Installed by the game: queues its world-loaded event.
extern void (*GWorldLoadedHook)();

class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Made with the controller (PostBeginPlay); kept by it.
    UPlayerInput* PlayerInput = nullptr;
    // The camera actor, of CameraClass (ACamera or derived), spawned with the
    // controller; null until then, and when CameraClass cannot be spawned.
    ACamera* PlayerCamera = nullptr;
    UClass* CameraClass = nullptr;
    // A jump was asked for this frame; the tick hands it to the pawn.
    bool bPressedJump = false;
    // The view's horizontal field of view, degrees.
    float FOVAngle = 90.0f;
    // An actor the player looks through instead (a map's camera); null, or
    // destroyed, for the usual view.
    AActor* ViewTarget = nullptr;

    // The engine's per-frame step of the player: turns the input axes into
    // the controller's and pawn's rotation and the pawn's acceleration,
    // starts an asked-for jump, then empties the axes.
    virtual void PlayerTick(float aDeltaSeconds);
    void TickAuthoritative(float aDeltaSeconds) override { PlayerTick(aDeltaSeconds); }
    // Where the player looks from, aDeltaTime seconds after the last view:
    // the camera's view when there is a camera that gives one, else the
    // pawn's, else the controller's own placement.
    virtual void GetPlayerViewPoint(FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV,
                                    float aDeltaTime = 0.0f);
    // Where the player looks from this frame, for what only needs the place
    // (name plates fading by distance): the view the frame already computed
    // (or the last frame's, for asks before the frame's own view), else one
    // computed now and kept for every later ask. One camera run a frame,
    // however many ask.
    FVector GetFrameViewLocation();
    // Looks through aTarget from now on (null: the usual view again),
    // moving there from the current view over aBlendTime seconds.
    void SetViewTarget(AActor* aTarget, float aBlendTime = 0.0f);
    // Makes PlayerInput and spawns PlayerCamera.
    void PostBeginPlay() override;
    void Destroyed() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // The player camera's view angles, engine rotation units as floats. The
    // stand-in's camera is no actor of its own: only its yaw and pitch, which
    // the game sets when it places the player.
    float CameraYaw = 0.0f;
    float CameraPitch = 0.0f;
    void SetCameraYaw(float aYaw) { CameraYaw = aYaw; }
    void SetCameraPitch(float aPitch) { CameraPitch = aPitch; }

    // Whether the world has loaded: there is a world and every streaming
    // level that should be loaded is (or its file was refused). The stand-in
    // loads levels whole and at once, so nothing is ever half made. Each
    // call that finds it loaded runs GWorldLoadedHook, the game's one
    // announcement of a loaded world.
    bool IsWorldLoaded() const;

    // Runs aCommand as the engine's console command (the engine's Exec);
    // aWriteToLog logs the command first. The answer is the command's
    // output, which the stand-in's commands leave empty.
    FString ConsoleCommand(const FString& aCommand, bool aWriteToLog = true);

private:
    // The view without the blend between view targets.
    void GetTargetViewPoint(FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV, float aDeltaTime);
    struct FBlendView
    {
        FVector Location;
        FRotator Rotation;
        float FOV = 90.0f;
    };
    FBlendView mLastView;
    // The frame counter (GFrameCounter) when mLastView was computed, plus
    // one; 0 before the first view.
    std::uint64_t mLastViewFrame = 0;
    FBlendView mBlendFrom;
    float mBlendTime = 0.0f;
    float mBlendElapsed = 0.0f;
};

class ULocalPlayer : public UObject
{
    DECLARE_CLASS(ULocalPlayer, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The player's controller; null until a level exists to spawn it in.
    APlayerController* Actor = nullptr;
    // Where the local pawn is put once it exists: engine units and rotation.
    FVector SpawnLocation;
    FRotator SpawnRotation;
    // The view the world was last drawn with (the viewport's size included),
    // for turning mouse positions into world rays; bHasView is false until
    // a frame of a loaded map was drawn.
    FSceneViewInit LastView;
    bool bHasView = false;

    // Spawns Actor into aLevel when the player has none (or a destroyed one).
    // Nothing without a level.
    void SpawnPlayActor(ULevel* aLevel);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
