/*
 * Keeps the state of actors, terrains and assets from before a change as records in the newest
 * entry of mUndo, and takes them back on demand. Begin opens that entry, the Modify and Record
 * methods add to it through Current, and End drops it when nothing remains or else clears mRedo.
 * Undo and Redo both run Step, which moves one transaction out of its history, has Apply take it
 * back, and puts the inverse that Apply built into the other history. The recording calls must
 * come inside Begin and End and, except RecordSpawn, before the change, since they copy what
 * stands at that moment.
 */
#include "platform/editor/UnTransaction.h"

#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>

void UTransactor::Begin(const FString& aDescription)
{
    // A nested Begin joins the open transaction and its description is not used: the outermost one
    // names the whole edit.
    if (mDepth++ > 0)
        return;
    mUndo.push_back({aDescription, {}});
    // The 257th transaction pushes out the oldest one at the front.
    while (mUndo.size() > MaxTransactions)
        mUndo.pop_front();
}

void UTransactor::End()
{
    // For Begin, Begin, End, End the depth runs 1, 2, 1, 0, and only the last End goes on. An End
    // without a Begin does nothing, and mUndo can be empty here when Reset ran while the
    // transaction was open.
    if (mDepth == 0 || --mDepth > 0 || mUndo.empty())
        return;
    std::vector<FRecord>& records = mUndo.back().Records;
    // A stroke keeps every terrain it may reach; those it left alone are no edit.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const FRecord& aRecord) {
                                     if (aRecord.Kind != FRecord::EKind::Terrain)
                                         return false;
                                     // A terrain that is no longer found keeps its record, as
                                     // there is nothing to compare it with.
                                     const AActor* live = Find(aRecord);
                                     return live != nullptr && TerrainUnchanged(aRecord, *static_cast<const ATerrain*>(live));
                                 }),
                  records.end());
    if (records.empty())
    {
        // Leaves before mRedo is cleared, so a click or stroke that changed nothing does not cost
        // the designer the redo history.
        mUndo.pop_back();
        return;
    }
    mRedo.clear();
    // A terrain's record is kept without marking its map (most strokes
    // leave most terrains alone); those that changed are edits of their map.
    for (const FRecord& record : records)
        if (record.Kind == FRecord::EKind::Terrain)
            MarkChanged(record.Level);
}

void UTransactor::MarkChanged(const ULevel* aLevel)
{
    if (aLevel != nullptr && aLevel->Package != nullptr)
        aLevel->Package->SetDirtyFlag(true);
}

std::size_t UTransactor::PlaceOf(const ULevel& aLevel, const AActor& aActor)
{
    const std::vector<AActor*>& actors = aLevel.GetActors();
    return static_cast<std::size_t>(std::find(actors.begin(), actors.end(), &aActor) - actors.begin());
}

UTransactor::FTransaction* UTransactor::Current()
{
    // Null outside a transaction, which turns the recording methods into no-ops. Apply relies on
    // this too: Step runs it only at depth 0, so a recording call made while actors are respawned
    // adds nothing to the histories.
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
    // Read now because Apply deselects the actor later; the record is then the only place that
    // knows it was selected.
    record.bSelected = Selection != nullptr && Selection->IsSelected(&aActor);
    if (record.Level != nullptr)
        record.Index = PlaceOf(*record.Level, aActor);
    // A recorded change is an edit of the actor's level: its map has something to save.
    MarkChanged(record.Level);
    // Any record of a terrain actor carries the grid as well, since a terrain made anew from its
    // properties alone would lack it.
    if (aActor.IsA(ATerrain::StaticClass()))
        KeepTerrain(static_cast<const ATerrain&>(aActor), record);
    return record;
}

void UTransactor::KeepTerrain(const ATerrain& aTerrain, FRecord& aRecord)
{
    aRecord.bTerrain = true;
    aRecord.NumVerticesX = aTerrain.NumVerticesX;
    aRecord.NumVerticesY = aTerrain.NumVerticesY;
    aRecord.Heights = aTerrain.Heights;
    aRecord.Layers = aTerrain.Layers;
    aRecord.AlphaMaps = aTerrain.AlphaMaps;
}

bool UTransactor::TerrainUnchanged(const FRecord& aRecord, const ATerrain& aTerrain)
{
    const auto sameAlpha = [](const FAlphaMap& aLeft, const FAlphaMap& aRight) { return aLeft.Data == aRight.Data; };
    const auto sameLayer = [](const FTerrainLayer& aLeft, const FTerrainLayer& aRight) {
        // A layer field that is not compared here does not count as an edit: End drops the record
        // of a terrain in which only such a field changed. A new field that a stroke can change
        // belongs in this list.
        return aLeft.Texture == aRight.Texture && aLeft.TexturePath == aRight.TexturePath &&
               aLeft.Priority == aRight.Priority && aLeft.AlphaMapIndex == aRight.AlphaMapIndex &&
               aLeft.Setup.MappingScale == aRight.Setup.MappingScale &&
               aLeft.Setup.MappingRotation == aRight.Setup.MappingRotation &&
               aLeft.Setup.MappingPanU == aRight.Setup.MappingPanU && aLeft.Setup.MappingPanV == aRight.Setup.MappingPanV &&
               aLeft.Setup.MappingType == aRight.Setup.MappingType && aLeft.Setup.Flags == aRight.Setup.Flags;
    };
    return aRecord.NumVerticesX == aTerrain.NumVerticesX && aRecord.NumVerticesY == aTerrain.NumVerticesY &&
           aRecord.Heights == aTerrain.Heights &&
           std::equal(aRecord.Layers.begin(), aRecord.Layers.end(), aTerrain.Layers.begin(), aTerrain.Layers.end(), sameLayer) &&
           std::equal(aRecord.AlphaMaps.begin(), aRecord.AlphaMaps.end(), aTerrain.AlphaMaps.begin(),
                      aTerrain.AlphaMaps.end(), sameAlpha);
}

void UTransactor::RestoreTerrain(const FRecord& aRecord, ATerrain& aTerrain)
{
    if (!aRecord.bTerrain)
        return;
    aTerrain.Layers = aRecord.Layers;
    aTerrain.AlphaMaps = aRecord.AlphaMaps;
    // Through SetHeights, so that every cache of the grid sees a new one.
    if (!aTerrain.SetHeights(aRecord.NumVerticesX, aRecord.NumVerticesY, aRecord.Heights))
    {
        // When SetHeights refuses the grid, the fields are set directly, heights and both sizes
        // together, so that they still agree with each other.
        aTerrain.Heights = aRecord.Heights;
        aTerrain.NumVerticesX = aRecord.NumVerticesX;
        aTerrain.NumVerticesY = aRecord.NumVerticesY;
    }
    aTerrain.PostEditChangeProperty();
}

void UTransactor::Modify(AActor& aActor)
{
    FTransaction* transaction = Current();
    if (transaction == nullptr)
        return;
    const bool kept = std::any_of(transaction->Records.begin(), transaction->Records.end(), [&](const FRecord& aRecord) {
        // A Spawned record counts as kept, because undo destroys that actor and needs no older
        // state. A Destroyed one does not, since another actor may have taken the name since, and
        // a Terrain one does not, since it holds no properties.
        return aRecord.Kind != FRecord::EKind::Destroyed && aRecord.Kind != FRecord::EKind::Terrain &&
               aRecord.Level == aActor.GetLevel() && aRecord.Name == aActor.GetName();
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

void UTransactor::ModifyTerrain(ATerrain& aTerrain)
{
    FTransaction* transaction = Current();
    if (transaction == nullptr)
        return;
    // Once per transaction; a terrain the transaction made needs nothing kept.
    const bool kept = std::any_of(transaction->Records.begin(), transaction->Records.end(), [&](const FRecord& aRecord) {
        // A Modified or Spawned record of this terrain already holds its grid through Keep. The
        // other way round, Modify after ModifyTerrain adds a second record; undo runs back to
        // front, so the older grid is set last and wins.
        return aRecord.Kind != FRecord::EKind::Destroyed && aRecord.bTerrain && aRecord.Level == aTerrain.GetLevel() &&
               aRecord.Name == aTerrain.GetName();
    });
    if (kept)
        return;
    FRecord record;
    record.Kind = FRecord::EKind::Terrain;
    record.Level = aTerrain.GetLevel();
    record.ClassPath = aTerrain.GetClass()->GetPathName();
    record.Name = aTerrain.GetName();
    KeepTerrain(aTerrain, record);
    transaction->Records.push_back(std::move(record));
}

void UTransactor::ModifyObject(UObject& aObject, const FObjectState& aState)
{
    FTransaction* transaction = Current();
    if (transaction == nullptr || aState.Keep == nullptr || aState.Restore == nullptr)
        return;
    // Assets have no level in their record, so the full path takes the place of the level and name
    // pair.
    const FString path = aObject.GetPathName();
    const bool kept = std::any_of(transaction->Records.begin(), transaction->Records.end(), [&](const FRecord& aRecord) {
        return aRecord.Kind == FRecord::EKind::Object && aRecord.Name == path;
    });
    if (kept)
        return;
    FRecord record;
    record.Kind = FRecord::EKind::Object;
    record.Name = path;
    record.Properties = aState.Keep(aObject);
    // The two functions travel with the record, so undo and redo can restore the asset without
    // asking its editor again.
    record.State = aState;
    transaction->Records.push_back(std::move(record));
}

bool UTransactor::RestoreObject(const FRecord& aRecord, FTransaction& aInverse, FString& aError)
{
    // By its path, element by element from the top.
    UObject* object = nullptr;
    // For "Pkg.Group.Font", start is 0, then 4, then 10: "Pkg" is looked up without an outer,
    // "Group" inside it and "Font" inside that. The walk stops at the first name not found, or
    // after the last element, where find gives npos.
    for (std::size_t start = 0;;)
    {
        const std::size_t dot = aRecord.Name.find(L'.', start);
        object = UObject::StaticFindObject(nullptr, object,
                                           FName(aRecord.Name.substr(start, dot == FString::npos ? FString::npos : dot - start)));
        if (object == nullptr || dot == FString::npos)
            break;
        start = dot + 1;
    }
    if (object == nullptr)
    {
        aError = aRecord.Name + L" is gone";
        return false;
    }
    // The copy keeps the path and the two functions; only the texts are replaced. They must be
    // read before the loop below overwrites the settings, or redo would have nothing to go back
    // to.
    FRecord inverse = aRecord;
    inverse.Properties = aRecord.State.Keep(*object);
    aInverse.Records.push_back(std::move(inverse));
    bool whole = true;
    // A setting that fails does not stop the others; the result is false if at least one failed.
    for (const auto& [key, text] : aRecord.Properties)
        if (!aRecord.State.Restore(*object, key, text, aError))
            whole = false;
    return whole;
}

void UTransactor::NoteReplaced(const AActor& aActor, const AActor& aCopy)
{
    ULevel* const level = aActor.GetLevel();
    const FString name = aActor.GetName();
    // Both histories are searched, because an actor can be named in transactions that were taken
    // back as well as in those that still stand.
    for (std::deque<FTransaction>* history : {&mUndo, &mRedo})
        for (FTransaction& transaction : *history)
            for (FRecord& record : transaction.Records)
                if (record.Level == level && record.Name == name)
                {
                    record.Level = aCopy.GetLevel();
                    record.Name = aCopy.GetName();
                }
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
        // Stops at the first property that fails, and PostImport runs only when all were taken.
        for (const auto& [key, value] : aProperties)
            if (!aActor.ImportProperty(key, value, aError))
                return false;
        aActor.PostImport();
        return true;
    }
}

bool UTransactor::Apply(FTransaction& aTransaction, USelection* aSelection, FTransaction& aInverse, FString& aError)
{
    aInverse.Description = aTransaction.Description;
    bool whole = true;
    // Back to front, as later records build on earlier ones. If a transaction modified A and then
    // spawned B, undo destroys B first and then remakes A. The inverse then holds B as Destroyed
    // and A as Modified, and redo, also back to front, restores A before B.
    for (auto record = aTransaction.Records.rbegin(); record != aTransaction.Records.rend(); ++record)
    {
        if (record->Kind == FRecord::EKind::Object)
        {
            // The call stands before "&& whole" so that an earlier failure does not skip it.
            whole = RestoreObject(*record, aInverse, aError) && whole;
            continue;
        }
        ULevel* level = record->Level;
        if (level == nullptr)
            continue;
        // The map saved since the change holds what is taken back now.
        MarkChanged(level);
        // A destroyed actor has nothing standing to be replaced, so it goes straight to being made
        // again, at the Index it was kept with.
        AActor* live = record->Kind == FRecord::EKind::Destroyed ? nullptr : Find(*record);
        if (record->Kind == FRecord::EKind::Terrain)
        {
            if (live == nullptr || !live->IsA(ATerrain::StaticClass()))
            {
                aError = L"terrain " + record->Name + L" is gone";
                whole = false;
                continue;
            }
            FRecord inverse = *record;
            // Overwrites the copied grid with the present one, and must do so before
            // RestoreTerrain changes the terrain.
            KeepTerrain(*static_cast<ATerrain*>(live), inverse);
            RestoreTerrain(*record, *static_cast<ATerrain*>(live));
            aInverse.Records.push_back(std::move(inverse));
            continue;
        }
        if (live != nullptr && live == level->GetWorldInfo())
        {
            // The world info cannot go: its properties are set back in place.
            aInverse.Records.push_back(Keep(*live, FRecord::EKind::Modified));
            FString error;
            if (!ImportAll(*live, record->Properties, error))
                whole = false;
            continue;
        }
        // Read while the old actor is still in the list; after DestroyActor its place could no
        // longer be found. The replacement is moved there below.
        const std::size_t place = live != nullptr ? PlaceOf(*level, *live) : record->Index;
        if (live != nullptr)
        {
            // What stands now is what taking this back again makes.
            aInverse.Records.push_back(
                Keep(*live, record->Kind == FRecord::EKind::Spawned ? FRecord::EKind::Destroyed : FRecord::EKind::Modified));
            // Its name is free again before the new actor takes it.
            live->Rename(NAME_None);
            if (aSelection != nullptr)
                aSelection->Deselect(live);
            level->DestroyActor(live);
        }
        // Undoing a spawn ends with the destruction above. If the actor was already gone, nothing
        // is done and no inverse is kept.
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
        level->MoveActorTo(actor, place);
        // The grid comes back after the import and before PostBeginPlay, so the actor starts with
        // its full data.
        if (actor->IsA(ATerrain::StaticClass()))
            RestoreTerrain(*record, *static_cast<ATerrain*>(actor));
        actor->PostBeginPlay();
        if (aSelection != nullptr && record->bSelected)
            aSelection->Select(actor);
        // No actor stood here before, so the inverse is to remove the new one. Where one did
        // stand, its inverse was added before it was destroyed.
        if (live == nullptr)
            aInverse.Records.push_back(Keep(*actor, FRecord::EKind::Spawned));
    }
    // Terrains made anew or gone: their neighbours' links follow.
    std::vector<ULevel*> relink;
    // Terrain records are passed over because those terrains were set back in place and remain the
    // same actors. Each level is listed once, however many of its terrains were remade.
    for (const FRecord& record : aTransaction.Records)
        if (record.bTerrain && record.Kind != FRecord::EKind::Terrain && record.Level != nullptr &&
            std::find(relink.begin(), relink.end(), record.Level) == relink.end())
            relink.push_back(record.Level);
    for (ULevel* level : relink)
    {
        std::vector<ATerrain*> terrains;
        for (AActor* actor : level->GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                terrains.push_back(static_cast<ATerrain*>(actor));
        ATerrain::LinkNeighbors(terrains);
    }
    // The inverse runs back to front too: its records are in the order
    // this pass made them.
    if (aSelection != nullptr)
        aSelection->NoteSelectionChange();
    return whole;
}

bool UTransactor::Step(std::deque<FTransaction>& aFrom, std::deque<FTransaction>& aTo, USelection* aSelection,
                       FString& aError, const wchar_t* aNothing)
{
    // While a transaction is open, the back of mUndo is that unfinished transaction, so neither
    // undo nor redo may run.
    if (aFrom.empty() || mDepth > 0)
    {
        aError = mDepth > 0 ? L"a change is still going on" : aNothing;
        return false;
    }
    // Taken out of its history before Apply runs, so a transaction that is only partly taken back
    // is not offered again.
    FTransaction transaction = std::move(aFrom.back());
    aFrom.pop_back();
    FTransaction inverse;
    const bool whole = Apply(transaction, aSelection, inverse, aError);
    // If nothing could be taken back there is no inverse, and the other history gains no empty
    // step.
    if (!inverse.Records.empty())
    {
        aTo.push_back(std::move(inverse));
        while (aTo.size() > MaxTransactions)
            aTo.pop_front();
    }
    return whole;
}

bool UTransactor::Undo(USelection* aSelection, FString& aError)
{
    // Read first, because Step removes the transaction that holds it.
    const FString description = GetUndoDescription();
    const bool whole = Step(mUndo, mRedo, aSelection, aError, L"nothing to undo");
    if (!description.empty())
        debugf("Editor", "Undo: %s", appToUTF8(description).c_str());
    return whole;
}

bool UTransactor::Redo(USelection* aSelection, FString& aError)
{
    const FString description = GetRedoDescription();
    const bool whole = Step(mRedo, mUndo, aSelection, aError, L"nothing to redo");
    if (!description.empty())
        debugf("Editor", "Redo: %s", appToUTF8(description).c_str());
    return whole;
}
