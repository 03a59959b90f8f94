/*
 * Spawns the local player's controller and camera, turns input axes into rotation and pawn
 * acceleration, and works out where the player looks from. SpawnPlayActor makes the controller,
 * whose PostBeginPlay makes the input object and the camera that the later steps use. PlayerTick
 * consumes the input, while GetPlayerViewPoint picks a view source, blends it after a
 * SetViewTarget and stores the result in mLastView. That stored view is both the start of the next
 * blend and the answer GetFrameViewLocation can reuse.
 */
#include "platform/engine/UnPlayer.h"

#include "platform/engine/UnCamera.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"

#include "platform/engine/UnSceneView.h"

#include <algorithm>

namespace
{
    // The pitch a player may look up or down to, engine rotation units
    // (a little less than a quarter turn, so the view never flips).
    constexpr std::int32_t MaxViewPitch = 16000;

    UClass* PlayerControllerClass()
    {
        FString name = APlayerController::StaticClass()->GetPathName();
        if (GConfig != nullptr)
            GConfig->GetString(L"Engine.GameInfo", L"PlayerControllerClassName", name, GEngineIni);
        UClass* found = UClass::StaticFindClass(name);
        // SpawnPlayActor casts the spawned actor without a check, so a class of another kind must
        // not get past here.
        if (found == nullptr || !found->IsChildOf(APlayerController::StaticClass()))
        {
            debugf("Warning", "Player controller class %s is not a player controller class; using the engine's",
                   appToUTF8(name).c_str());
            return APlayerController::StaticClass();
        }
        return found;
    }
}

void ULocalPlayer::SpawnPlayActor(ULevel* aLevel)
{
    // A live controller is kept, so a repeated call spawns nothing; one that is pending kill is
    // replaced.
    if (aLevel == nullptr || (Actor != nullptr && !Actor->IsPendingKill()))
        return;
    Actor = static_cast<APlayerController*>(
        aLevel->SpawnActor(PlayerControllerClass(), NAME_None, SpawnLocation, SpawnRotation));
    if (Actor == nullptr)
    {
        debugf("Error", "The local player's controller could not be spawned");
        return;
    }
    // Makes PlayerInput, without which PlayerTick returns at once.
    Actor->PostBeginPlay();
}

void ULocalPlayer::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Actor);
}

void (*GWorldLoadedHook)() = nullptr;

bool APlayerController::IsWorldLoaded() const
{
    if (GWorld == nullptr)
        return false;
    // A level whose load failed does not count as awaited, or one refused file would keep the
    // answer false.
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        if (streaming != nullptr && streaming->bShouldBeLoaded && streaming->LoadedLevel == nullptr &&
            !streaming->bLoadFailed)
            return false;
    if (GWorldLoadedHook != nullptr)
        GWorldLoadedHook();
    return true;
}

FString APlayerController::ConsoleCommand(const FString& aCommand, bool aWriteToLog)
{
    if (aWriteToLog)
        debugf("Cmd", "%s", appToUTF8(aCommand).c_str());
    if (GEngine != nullptr)
        GEngine->Exec(aCommand);
    return {};
}

void APlayerController::PostBeginPlay()
{
    Super::PostBeginPlay();
    if (PlayerInput == nullptr)
        PlayerInput = ConstructObject<UPlayerInput>(UPlayerInput::StaticClass(), this);
    if (PlayerCamera != nullptr && !PlayerCamera->IsPendingKill())
        return;
    ULevel* level = GetLevel();
    UClass* cameraClass = CameraClass != nullptr ? CameraClass : ACamera::StaticClass();
    if (level == nullptr || !cameraClass->IsChildOf(ACamera::StaticClass()))
        return;
    PlayerCamera = static_cast<ACamera*>(level->SpawnActor(cameraClass, NAME_None, Location, Rotation, this));
    if (PlayerCamera == nullptr)
        return;
    // Set first, so the owner is already there when the camera's PostBeginPlay runs.
    PlayerCamera->PCOwner = this;
    PlayerCamera->PostBeginPlay();
}

void APlayerController::Destroyed()
{
    if (PlayerCamera != nullptr)
    {
        if (ULevel* level = PlayerCamera->GetLevel())
            level->DestroyActor(PlayerCamera);
        PlayerCamera = nullptr;
    }
    Super::Destroyed();
}

void APlayerController::PlayerTick(float)
{
    if (PlayerInput == nullptr)
        return;
    // The mask wraps the yaw into one turn: 65000 + 1000 gives 464.
    Rotation.Yaw = (Rotation.Yaw + static_cast<std::int32_t>(PlayerInput->aTurn)) & 0xFFFF;
    // Normalized before the clamp, so a pitch of 65000 counts as -536 and is kept instead of being
    // cut to 16000.
    Rotation.Pitch = std::clamp(FRotator{Rotation.Pitch + static_cast<std::int32_t>(PlayerInput->aLookUp), 0, 0}
                                    .Normalize()
                                    .Pitch,
                                -MaxViewPitch, MaxViewPitch);
    if (Pawn != nullptr && !Pawn->IsPendingKill())
    {
        Pawn->Rotation.Yaw = Rotation.Yaw;
        FVector forward, right, up;
        // Flying goes where the view looks, up and down too.
        const bool flying = Pawn->Physics == PHYS_Flying;
        FSceneView::GetAxes(FRotator{flying ? Rotation.Pitch : 0, Rotation.Yaw, 0}, forward, right, up);
        FVector input = forward * PlayerInput->aBaseY + right * PlayerInput->aStrafe;
        // Full forward plus full strafe has length 1.41 and is cut to 1, so diagonals are no
        // faster; shorter input keeps its partial strength.
        if (input.SizeSquared() > 1.0f)
            input = input.SafeNormal();
        Pawn->Acceleration = input * Pawn->AccelRate;
        if (bPressedJump)
            Pawn->DoJump();
    }
    // Cleared even without a pawn, so an old press cannot make a later pawn jump.
    bPressedJump = false;
    PlayerInput->ResetInput();
}

void APlayerController::SetViewTarget(AActor* aTarget, float aBlendTime)
{
    // The blend starts from the last view given out, so a change in the middle of a blend does not
    // jump. With a time of 0 the blend is skipped, and with it the division by mBlendTime.
    ViewTarget = aTarget;
    mBlendFrom = mLastView;
    mBlendTime = std::max(aBlendTime, 0.0f);
    mBlendElapsed = 0.0f;
}

void APlayerController::GetTargetViewPoint(FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV,
                                           float aDeltaTime)
{
    aOutFOV = FOVAngle;
    if (ViewTarget != nullptr && ViewTarget->IsPendingKill())
        ViewTarget = nullptr;
    if (ViewTarget != nullptr && ViewTarget->CalcCamera(aDeltaTime, aOutLocation, aOutRotation, aOutFOV))
        return;
    // Reset because a view target that declined may already have written its own value.
    aOutFOV = FOVAngle;
    if (PlayerCamera != nullptr && !PlayerCamera->IsPendingKill() &&
        PlayerCamera->CalcView(aDeltaTime, aOutLocation, aOutRotation, aOutFOV))
        return;
    if (Pawn != nullptr && !Pawn->IsPendingKill() && Pawn->CalcCamera(aDeltaTime, aOutLocation, aOutRotation, aOutFOV))
        return;
    aOutLocation = Location;
    aOutRotation = Rotation;
}

void APlayerController::GetPlayerViewPoint(FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV,
                                          float aDeltaTime)
{
    GetTargetViewPoint(aOutLocation, aOutRotation, aOutFOV, aDeltaTime);
    if (mBlendElapsed < mBlendTime)
    {
        // Capped at mBlendTime, so alpha ends at exactly 1: 0.2 of 0.5 seconds gives 0.4.
        mBlendElapsed = std::min(mBlendElapsed + aDeltaTime, mBlendTime);
        const float alpha = mBlendElapsed / mBlendTime;
        // Each angle the short way round (65536 units a turn).
        const auto angle = [alpha](std::int32_t aFrom, std::int32_t aTo) {
            // The signed 16-bit cast picks the shorter way: from 65000 to 500 is -64500, which
            // becomes a turn of +1036.
            const std::int32_t turn = static_cast<std::int16_t>(static_cast<std::uint16_t>(aTo - aFrom));
            return aFrom + static_cast<std::int32_t>(static_cast<float>(turn) * alpha);
        };
        aOutLocation = mBlendFrom.Location + (aOutLocation - mBlendFrom.Location) * alpha;
        aOutRotation = FRotator{angle(mBlendFrom.Rotation.Pitch, aOutRotation.Pitch),
                                angle(mBlendFrom.Rotation.Yaw, aOutRotation.Yaw),
                                angle(mBlendFrom.Rotation.Roll, aOutRotation.Roll)};
        aOutFOV = mBlendFrom.FOV + (aOutFOV - mBlendFrom.FOV) * alpha;
    }
    mLastView = FBlendView{aOutLocation, aOutRotation, aOutFOV};
    mLastViewFrame = GFrameCounter + 1;
}

// A view computed in frame 41 stores 42, so it serves frames 41 and 42 and is recomputed in 43.
FVector APlayerController::GetFrameViewLocation()
{
    // Computed this frame or the one before (mLastViewFrame is that frame plus one).
    if (mLastViewFrame != 0 && mLastViewFrame >= GFrameCounter)
        return mLastView.Location;
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    // Passes no time, so a running blend does not advance here.
    GetPlayerViewPoint(location, rotation, fov);
    return location;
}

void APlayerController::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, PlayerInput);
    AddReferencedObject(aObjects, PlayerCamera);
    AddReferencedObject(aObjects, ViewTarget);
}
