// APawn: the actors that move on their own or by a controller, one per
// character or vehicle shown in the world. Every pawn is an ABigWorldEntity,
// so it carries its entity's id and movement filter.
//
// A pawn is spawned by the entity it shows (or by the game's offline and
// preview code) and destroyed by it; its controller, when it has one, is set
// by the controller's possession. Main thread only.
#pragma once

#include "platform/engine/BigWorldEntity.h"

#include <cstdint>

class AController;

// Bits of APawn::PawnFlags, the pawn's movement flag word.
// The pawn may walk and jump (cleared while the being is immobile).
constexpr std::uint32_t PAWN_CanMove = 0x00000200;
// The last server move was forced (not volatile).
constexpr std::uint32_t PAWN_ForcedServerMove = 0x00000400;
// Forced server moves raise no pending flag on this pawn.
constexpr std::uint32_t PAWN_IgnoreServerMovePending = 0x00001000;
// A forced server move waits for the pawn's own movement to take it up.
constexpr std::uint32_t PAWN_ServerMovePending = 0x00020000;

class APawn : public ABigWorldEntity
{
    DECLARE_CLASS(APawn, ABigWorldEntity, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Spawned locally a pawn has authority; spawned as remotely owned (the
    // pawns of server entities) the roles swap and it is a simulated proxy.
    APawn() { RemoteRole = ROLE_SimulatedProxy; }

    AController* Controller = nullptr;
    std::uint32_t PawnFlags = 0;
    // The normal of the floor the pawn stands on.
    FVector Floor{0.0f, 0.0f, 1.0f};
    // Movement limits, set by the being the pawn shows: engine units per
    // second (per second squared for AccelRate) and engine rotation units per
    // second (20000 is the engine's default turn rate).
    float GroundSpeed = 0.0f;
    float AccelRate = 0.0f;
    float JumpZ = 0.0f;
    FRotator RotationRate{20000, 20000, 20000};

    // A destroyed pawn leaves its controller.
    void Destroyed() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
