// Transactions: the editor's undo. A change to the world runs inside a
// transaction (Begin ... End, or FScopedTransaction), and before it changes
// an actor it tells the transactor: Modify keeps the actor's map properties
// (once per transaction), RecordSpawn notes an actor the change made,
// RecordDestroy keeps the class, name, level and properties of an actor
// before the change destroys it. Undo takes back the last transaction in
// reverse order: what it spawned is destroyed, what it destroyed stands
// again, and a modified actor is made anew from its kept properties, in its
// level under its name (a fresh actor, so that properties the change set
// and the old state did not name go back to their defaults too). Actors
// made anew are selected when the originals were, and stand where they
// stood in their level's list, so a save after an undo writes the map as it
// was. Taking a change back or making it again marks the map of every level
// it touched as changed: a save after it writes those maps again, even when
// they were saved since the change. A terrain's heights,
// layers and alpha maps are no map properties: ModifyTerrain keeps them,
// and undo sets them back in place (every record of a terrain also keeps
// them, so a terrain made anew gets them too). Taking a transaction back
// keeps its inverse for Redo; a new edit forgets what could be redone.
// An asset (no actor: a font) is kept by ModifyObject as the texts of its
// settings, through the two functions its editor gives, and set back in
// place by its path. The records name actors by level and name; loading
// another map resets the transactor, as the levels go. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnTerrain.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AActor;
class ULevel;
class USelection;

// How an asset's settings are kept and set back: Keep gives them as
// (key, text) pairs, Restore sets one (false with the reason).
struct FObjectState
{
    std::vector<std::pair<FString, FString>> (*Keep)(const UObject& aObject) = nullptr;
    bool (*Restore)(UObject& aObject, const FString& aKey, const FString& aText, FString& aError) = nullptr;
};

class UTransactor
{
public:
    // Older transactions are forgotten: undo further back than a designer's
    // session of edits is not kept.
    static constexpr std::size_t MaxTransactions = 256;

    void Begin(const FString& aDescription);
    // Ends the transaction begun last; an empty one is dropped, and so is a
    // terrain whose data came out as it was kept.
    void End();
    bool IsActive() const { return mDepth > 0; }

    void Modify(AActor& aActor);
    void RecordSpawn(AActor& aActor);
    void RecordDestroy(AActor& aActor);
    // Keeps the terrain's heights, layers and alpha maps (once per transaction).
    void ModifyTerrain(ATerrain& aTerrain);
    // Keeps aObject's settings (once per transaction).
    void ModifyObject(UObject& aObject, const FObjectState& aState);
    // aCopy took aActor's place outside any transaction (a save re-homes
    // actors into the chunks that hold them): the records that name aActor
    // name aCopy from now on, so an undo finds the actor where it stands
    // instead of making a second one where it stood.
    void NoteReplaced(const AActor& aActor, const AActor& aCopy);

    bool CanUndo() const { return !mUndo.empty(); }
    bool CanRedo() const { return !mRedo.empty(); }
    FString GetUndoDescription() const { return mUndo.empty() ? FString() : mUndo.back().Description; }
    FString GetRedoDescription() const { return mRedo.empty() ? FString() : mRedo.back().Description; }
    // False with aError when there is nothing to undo or a kept actor cannot
    // be made again (the rest of the transaction is still taken back).
    bool Undo(USelection* aSelection, FString& aError);
    // Makes the transaction taken back last again; false as Undo.
    bool Redo(USelection* aSelection, FString& aError);
    void Reset()
    {
        mUndo.clear();
        mRedo.clear();
    }

private:
    struct FRecord
    {
        enum class EKind
        {
            Modified,
            Spawned,
            Destroyed,
            // The terrain's data only, set back in place.
            Terrain,
            // An asset's settings (Name its path), set back in place.
            Object,
        };
        EKind Kind = EKind::Modified;
        // The actor is found again by level and name: a pointer kept here
        // could outlive the actor once the collector has freed it.
        ULevel* Level = nullptr;
        FString ClassPath;
        FString Name;
        std::vector<std::pair<FString, FString>> Properties;
        bool bSelected = false;
        // The actor's place in its level's list when it was kept.
        std::size_t Index = 0;
        // A terrain's data (bTerrain), which its properties do not name.
        bool bTerrain = false;
        std::int32_t NumVerticesX = 0;
        std::int32_t NumVerticesY = 0;
        std::vector<std::uint16_t> Heights;
        std::vector<FTerrainLayer> Layers;
        std::vector<FAlphaMap> AlphaMaps;
        FObjectState State;
    };
    struct FTransaction
    {
        FString Description;
        std::vector<FRecord> Records;
    };

    FRecord Keep(AActor& aActor, FRecord::EKind aKind) const;
    static void KeepTerrain(const ATerrain& aTerrain, FRecord& aRecord);
    static void RestoreTerrain(const FRecord& aRecord, ATerrain& aTerrain);
    static bool TerrainUnchanged(const FRecord& aRecord, const ATerrain& aTerrain);
    // Sets an asset's kept settings back, its present ones kept in aInverse.
    static bool RestoreObject(const FRecord& aRecord, FTransaction& aInverse, FString& aError);
    // The live actor a record names; null when it is gone.
    static AActor* Find(const FRecord& aRecord);
    // The map of aLevel has something to save.
    static void MarkChanged(const ULevel* aLevel);
    // aActor's place in aLevel's list (past its end when it is not there).
    static std::size_t PlaceOf(const ULevel& aLevel, const AActor& aActor);
    FTransaction* Current();
    // Takes aTransaction back; its inverse (to take the taking back back)
    // goes to aInverse.
    bool Apply(FTransaction& aTransaction, USelection* aSelection, FTransaction& aInverse, FString& aError);
    bool Step(std::deque<FTransaction>& aFrom, std::deque<FTransaction>& aTo, USelection* aSelection, FString& aError,
              const wchar_t* aNothing);

    std::deque<FTransaction> mUndo;
    std::deque<FTransaction> mRedo;
    int mDepth = 0;

public:
    // Set by the editor engine: the selection whose state the records keep.
    USelection* Selection = nullptr;
};

class FScopedTransaction
{
public:
    FScopedTransaction(UTransactor& aTransactor, const FString& aDescription) : mTransactor(aTransactor)
    {
        mTransactor.Begin(aDescription);
    }
    ~FScopedTransaction() { mTransactor.End(); }
    FScopedTransaction(const FScopedTransaction&) = delete;
    FScopedTransaction& operator=(const FScopedTransaction&) = delete;

private:
    UTransactor& mTransactor;
};
