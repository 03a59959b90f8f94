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
// made anew are selected when the originals were. The records name actors
// by level and name; loading another map resets the transactor, as the
// levels go. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AActor;
class ULevel;
class USelection;

class UTransactor
{
public:
    // Older transactions are forgotten: undo further back than a designer's
    // session of edits is not kept.
    static constexpr std::size_t MaxTransactions = 256;

    void Begin(const FString& aDescription);
    // Ends the transaction begun last; an empty one is dropped.
    void End();
    bool IsActive() const { return mDepth > 0; }

    void Modify(AActor& aActor);
    void RecordSpawn(AActor& aActor);
    void RecordDestroy(AActor& aActor);

    bool CanUndo() const { return !mUndo.empty(); }
    FString GetUndoDescription() const { return mUndo.empty() ? FString() : mUndo.back().Description; }
    // False with aError when there is nothing to undo or a kept actor cannot
    // be made again (the rest of the transaction is still taken back).
    bool Undo(USelection* aSelection, FString& aError);
    void Reset() { mUndo.clear(); }

private:
    struct FRecord
    {
        enum class EKind
        {
            Modified,
            Spawned,
            Destroyed,
        };
        EKind Kind = EKind::Modified;
        // The actor is found again by level and name: a pointer kept here
        // could outlive the actor once the collector has freed it.
        ULevel* Level = nullptr;
        FString ClassPath;
        FString Name;
        std::vector<std::pair<FString, FString>> Properties;
        bool bSelected = false;
    };
    struct FTransaction
    {
        FString Description;
        std::vector<FRecord> Records;
    };

    FRecord Keep(AActor& aActor, FRecord::EKind aKind) const;
    // The live actor a record names; null when it is gone.
    static AActor* Find(const FRecord& aRecord);
    FTransaction* Current();

    std::deque<FTransaction> mUndo;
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
