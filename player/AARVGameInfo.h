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
//
// AARVSequenceTargetDummy: a pawn a level designer places to stand in for a
// character (the character screens' previews, tagged "praxis" and "aru",
// and the targets of level scripts tried in the editor). At the start of
// play it becomes a client-only "ARVBeing" like the offline pawn; inside
// the play-in-editor world it is dressed from [ARVGame.SequenceTargetDummy];
// in the edited world the editor dresses it from the same section. Its
// "TestFlags" tell the editor's sequence test how to use it.
#pragma once

#include "player/AARVGamePawn.h"
#include "platform/engine/UnGameInfo.h"

#include <set>
#include <string>

class GameBeing;

class AARVGameInfo : public AGameInfo
{
    DECLARE_CLASS(AARVGameInfo, AGameInfo, CLASS_Intrinsic | CLASS_Transient, ARVGame)
};

class AARVOfflineGamePawn : public AARVGamePawn
{
    DECLARE_CLASS(AARVOfflineGamePawn, AARVGamePawn, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The being's name inside the play-in-editor world.
    static constexpr const wchar_t* OfflineName = L"PIE:Offline Player";

    // The configuration file of [ARVGame.OfflinePlayer]: the editor's.
    static FString ConfigFile();

    // The engine's post-spawn step, then the entity (see the class comment).
    void PostBeginPlay() override;
    void Destroyed() override;

    // What both placed pawns do at the start of play: the pawn becomes the
    // pawn of a new client-only "ARVBeing"; without that entity type (or
    // being) its entity id goes to 0 and the level destroys it (null).
    static GameBeing* BecomeClientBeing(AARVGamePawn& aPawn);
    // "BodySet" and "Components" of aSection in ConfigFile(); false (a
    // failed check naming the key) when one is missing. A component named
    // twice is held once.
    static bool ReadAppearance(const wchar_t* aSection, FString& aBodySet, std::set<std::wstring>& aComponents);
    // The being's tints (black) and appearance, in one request.
    static void Dress(GameBeing& aBeing, const FString& aBodySet, const std::set<std::wstring>& aComponents);
    // Gives the client-only entity of aPawn back to the entity manager.
    static void ReleaseClientBeing(AARVGamePawn& aPawn);
};

class AARVSequenceTargetDummy : public AARVGamePawn
{
    DECLARE_CLASS(AARVSequenceTargetDummy, AARVGamePawn, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The name by which the editor's script player finds the dummy.
    FString DummyName;
    // The map's "TestFlags": how the editor's sequence test uses the dummy.
    static constexpr std::int32_t TestFlag_Source = 1;      // plays the sequence instead of the player
    static constexpr std::int32_t TestFlag_ExtraTarget = 2; // a further target of the sequence
    std::int32_t TestFlags = 0;

    void PostBeginPlay() override;
    void Destroyed() override;
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    bool IsPlacedInMap() const override { return true; }
    // After load (unless the command line has "DONTUSECOMPOSITECACHE") and
    // after a finished move while it has no mesh yet, the editor dresses
    // the dummy (DressForEditor).
    void PostImport() override;
    void PostEditMove(bool aFinished) override;
    // In the edited world only, once: a new mesh component composed at once from
    // [ARVGame.SequenceTargetDummy] in black tints and attached, also when
    // the composition fails (undressed then). A missing key leaves the dummy
    // without a mesh (the failed check names it).
    void DressForEditor();
    bool IsDressedForEditor() const { return bDressedForEditor; }

private:
    bool bDressedForEditor = false;
};
