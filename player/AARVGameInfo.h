// AARVGameInfo: the game's game-info class ("ARVGame.ARVGameInfo"). It adds
// nothing to the engine's game info; it exists so that the engine can be
// told to use the game's class (the program's start-up names it as the
// engine's game-info class).
//
// AARVOfflineGamePawn: the pawn of playing inside the editor without a
// server. Its post-spawn step gives it a client-only "ARVBeing" entity and,
// inside the play-in-editor world, announces that entity as the player's and
// dresses it from [ARVGame.OfflinePlayer] ("BodySet", "Components"). Its
// destroy step lets the entity go. Game thread only.
#pragma once

#include "player/AARVGamePawn.h"
#include "platform/engine/UnGameInfo.h"

class AARVGameInfo : public AGameInfo
{
    DECLARE_CLASS(AARVGameInfo, AGameInfo, CLASS_Intrinsic | CLASS_Transient, ARVGame)
};

class AARVOfflineGamePawn : public AARVGamePawn
{
    DECLARE_CLASS(AARVOfflineGamePawn, AARVGamePawn, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The being's name inside the play-in-editor world.
    static constexpr const wchar_t* OfflineName = L"PIE:Offline Player";

    // The configuration file of [ARVGame.OfflinePlayer]: the editor's; the
    // engine ini until the editor has its own.
    static FString ConfigFile();

    // The engine's post-spawn step, then the entity (see the class comment).
    void PostBeginPlay() override;
    void Destroyed() override;
};
