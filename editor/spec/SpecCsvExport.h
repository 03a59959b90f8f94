// The spawn points and cover nodes of the loaded levels written to comma-separated files, one
// per spawn set, for use outside the editor. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>
#include <vector>

class AActor;
class ULevel;
class UWorld;

// Spec actors grouped by spawn-set name, names compared without regard to
// case; a group keeps its first actor's name and groups keep their creation
// order.
struct FSpecSetMap
{
    struct FGroup
    {
        FString Name;
        std::vector<AActor*> Actors;
    };
    std::vector<FGroup> Groups;

    FGroup& FindOrAdd(const FString& aName);
};

// aValue as "%f" in the C locale, whatever the process locale, and a comma.
void AppendCsvField(float aValue, FString& aText);
// Appends every spec actor of the level to the group of its spawn-set name.
void CollectSpecActorsBySet(const ULevel& aLevel, FSpecSetMap& aMap);
// One "Z,X,Y,yaw radians," row per spawn point of aActors; the row count.
int AppendSpawnPointRows(const std::vector<AActor*>& aActors, FString& aText);

// The file of set aSetName for the chosen path: the name goes before the
// path's final ".csv", or the name and ".csv" follow a path without one.
// False (aError says why) for a name that cannot be part of a file name.
bool SpecCsvFileName(const FString& aChosenPath, const FString& aSetName, FString& aFile, FString& aError);
// The bytes text is saved as: one byte a character when every character is
// below 256, otherwise UTF-16 little-endian after the byte-order mark FF FE.
std::string EncodeSavedText(const FString& aText);
// Saves aText (EncodeSavedText) under aFile, replacing any file there; false
// with the reason added to aProblems.
bool SaveCsvText(const FString& aFile, const FString& aText, std::vector<FString>& aProblems);

// Writes one file per spawn set of the world's loaded levels that holds
// spawn points; what could not be written is added to aProblems. The number
// of files written.
int ExportSpawnPoints(UWorld& aWorld, const FString& aChosenPath, std::vector<FString>& aProblems);
