// Placement in the two frames: the engine's (engine units, 100 to a metre,
// z up; rotations in 65536 units to a turn) and the server platform's
// (metres, y up; directions in radians). Engine (x, y, z) is 100 times
// server (z, x, y); pitch and roll change sign between the frames.
//
// Plain arithmetic in 32-bit floats, as both frames store it; nothing
// allocates. Any thread.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>

class AActor;

// 65536 / 2π and 2π / 65536, as 32-bit floats.
inline constexpr float RadiansToEngineRotation = 10430.3779296875f;
inline constexpr float EngineRotationToRadians = 9.58738019107841e-5f;
// The height added to a server position while an entity has no pawn whose
// collision cylinder could say how high its origin stands above the ground.
inline constexpr float NoPawnHeightOffset = 91.9548f;

// The server position of an engine location. With an actor, its location
// is first lowered by the actor's collision half-height (0 unless its
// collision component is a cylinder), since the server places entities by
// their feet.
FVector UnrealToBWPosition(const FVector& aLocation, const AActor* aActor = nullptr);

// Engine rotation units to server radians: yaw as is, pitch and roll negated.
void EngineRotationToServer(std::int32_t aPitch, std::int32_t aYaw, std::int32_t aRoll, float& aOutYaw,
                            float& aOutPitch, float& aOutRoll);
// Server radians to engine rotation units, each truncated toward zero. An
// angle beyond the 32-bit range saturates and a NaN gives 0, so that a bad
// value from the wire cannot make the conversion undefined.
FRotator ServerToEngineRotation(float aYaw, float aPitch, float aRoll);

// A server position or velocity in the engine's frame; a position's z also
// gets aHeightOffset (see PawnHeightOffset).
FVector ServerToEngineLocation(const FVector& aServerPosition, float aHeightOffset);
FVector ServerToEngineVelocity(const FVector& aServerVelocity);
// The collision half-height of aPawn's cylinder (0 for another collision
// shape), or NoPawnHeightOffset when there is no pawn.
float PawnHeightOffset(const AActor* aPawn);
