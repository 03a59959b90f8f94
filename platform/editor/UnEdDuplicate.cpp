/*
 * Spawns an actor of the same class in the original's level, copies the exported properties onto
 * it one by one, then finishes it and records the spawn; a property that will not import destroys
 * the half-made copy.
 */
#include "platform/editor/UnEdDuplicate.h"

#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnLevel.h"

#include <string>
#include <utility>
#include <vector>

AActor* appDuplicateActor(UTransactor& aTrans, AActor& aActor, const FVector& aOffset, FString& aError)
{
    ULevel* level = aActor.GetLevel();
    if (level == nullptr)
    {
        aError = aActor.GetName() + L" is in no level";
        return nullptr;
    }
    AActor* copy = level->SpawnActor(aActor.GetClass(), NAME_None, aActor.Location + aOffset, aActor.Rotation);
    if (copy == nullptr)
    {
        aError = aActor.GetName() + L" cannot be copied";
        return nullptr;
    }
    std::vector<std::pair<FString, FString>> properties;
    aActor.ExportProperties(properties);
    for (const auto& [key, value] : properties)
    {
        FString error;
        if (!copy->ImportProperty(key, value, error))
        {
            aError = aActor.GetName() + L" cannot be copied: " + error;
            level->DestroyActor(copy);
            return nullptr;
        }
    }
    // The exported location is the original's.
    copy->Location = aActor.Location + aOffset;
    // The offset has to be restored before this: an original at X 100 moved by 50 spawns at 150,
    // and importing its location puts it back at 100.
    copy->PostImport();
    copy->PostBeginPlay();
    aTrans.RecordSpawn(*copy);
    return copy;
}
