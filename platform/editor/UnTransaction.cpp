#include "platform/editor/UnTransaction.h"

#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>

void UTransactor::Begin(const FString& aDescription)
{
    if (mDepth++ > 0)
        return;
    mUndo.push_back({aDescription, {}});
    while (mUndo.size() > MaxTransactions)
        mUndo.pop_front();
}

void UTransactor::End()
{
    if (mDepth == 0)
        return;
    if (--mDepth == 0 && !mUndo.empty() && mUndo.back().Records.empty())
        mUndo.pop_back();
}

UTransactor::FTransaction* UTransactor::Current()
{
    return mDepth > 0 && !mUndo.empty() ? &mUndo.back() : nullptr;
}

UTransactor::FRecord UTransactor::Keep(AActor& aActor, FRecord::EKind aKind) const
{
    FRecord record;
    record.Kind = aKind;
    record.Level = aActor.GetLevel();
    record.ClassPath = aActor.GetClass()->GetPathName();
    record.Name = aActor.GetName();
    aActor.ExportProperties(record.Properties);
    record.bSelected = Selection != nullptr && Selection->IsSelected(&aActor);
    // A recorded change is an edit of the actor's level: its map has something to save.
    if (record.Level != nullptr && record.Level->Package != nullptr)
        record.Level->Package->SetDirtyFlag(true);
    return record;
}

void UTransactor::Modify(AActor& aActor)
{
    FTransaction* transaction = Current();
    if (transaction == nullptr)
        return;
    const bool kept = std::any_of(transaction->Records.begin(), transaction->Records.end(), [&](const FRecord& aRecord) {
        return aRecord.Kind != FRecord::EKind::Destroyed && aRecord.Level == aActor.GetLevel() &&
               aRecord.Name == aActor.GetName();
    });
    if (!kept)
        transaction->Records.push_back(Keep(aActor, FRecord::EKind::Modified));
}

void UTransactor::RecordSpawn(AActor& aActor)
{
    if (FTransaction* transaction = Current())
        transaction->Records.push_back(Keep(aActor, FRecord::EKind::Spawned));
}

void UTransactor::RecordDestroy(AActor& aActor)
{
    if (FTransaction* transaction = Current())
        transaction->Records.push_back(Keep(aActor, FRecord::EKind::Destroyed));
}

AActor* UTransactor::Find(const FRecord& aRecord)
{
    // The level's list holds its live actors only; a destroyed one may still
    // hold the name until the collector frees it.
    if (aRecord.Level == nullptr)
        return nullptr;
    const FName name(aRecord.Name);
    for (AActor* actor : aRecord.Level->GetActors())
        if (actor != nullptr && !actor->IsPendingKill() && actor->GetFName() == name)
            return actor;
    return nullptr;
}

namespace
{
    bool ImportAll(AActor& aActor, const std::vector<std::pair<FString, FString>>& aProperties, FString& aError)
    {
        for (const auto& [key, value] : aProperties)
            if (!aActor.ImportProperty(key, value, aError))
                return false;
        aActor.PostImport();
        return true;
    }
}

bool UTransactor::Undo(USelection* aSelection, FString& aError)
{
    if (mUndo.empty() || mDepth > 0)
    {
        aError = mDepth > 0 ? L"a change is still going on" : L"nothing to undo";
        return false;
    }
    FTransaction transaction = std::move(mUndo.back());
    mUndo.pop_back();
    bool whole = true;
    for (auto record = transaction.Records.rbegin(); record != transaction.Records.rend(); ++record)
    {
        ULevel* level = record->Level;
        if (level == nullptr)
            continue;
        AActor* live = record->Kind == FRecord::EKind::Destroyed ? nullptr : Find(*record);
        if (live != nullptr && live == level->GetWorldInfo())
        {
            // The world info cannot go: its properties are set back in place.
            FString error;
            if (!ImportAll(*live, record->Properties, error))
                whole = false;
            continue;
        }
        if (live != nullptr)
        {
            // Its name is free again before the new actor takes it.
            live->Rename(NAME_None);
            if (aSelection != nullptr)
                aSelection->Deselect(live);
            level->DestroyActor(live);
        }
        if (record->Kind == FRecord::EKind::Spawned)
            continue;
        UClass* actorClass = UClass::StaticFindClass(record->ClassPath);
        AActor* actor = actorClass != nullptr ? level->SpawnActor(actorClass, FName(record->Name)) : nullptr;
        FString error;
        if (actor == nullptr || !ImportAll(*actor, record->Properties, error))
        {
            aError = L"actor " + record->Name + L" not made again" + (error.empty() ? FString() : L": " + error);
            whole = false;
            continue;
        }
        actor->PostBeginPlay();
        if (aSelection != nullptr && record->bSelected)
            aSelection->Select(actor);
    }
    if (aSelection != nullptr)
        aSelection->NoteSelectionChange();
    debugf("Editor", "Undo: %s", appToUTF8(transaction.Description).c_str());
    return whole;
}
