// Map files: the world as a text file of our own, read by the game and
// written by the editor, so that a map saved and loaded again is the same
// world (same levels, actors, classes, names and property values).
//
//   ARVMap 1
//   # a comment line
//   Begin StreamingLevel
//     Package=Maps/Sample_Hills
//     Origin=(X=4096,Y=0,Z=0)
//     ShouldBeLoaded=True
//   End StreamingLevel
//   Begin Actor Class=Engine.StaticMeshActor Name=Rock_1
//     Location=(X=512,Y=256,Z=0)
//     StaticMesh=Meshes.Rocks.Rock_A
//   End Actor
//   Begin Sequence Name=Main_Sequence
//     Begin Object Class=Engine.SeqEvent_Console Name=Console_0
//       ConsoleEventName=gotoLogin
//       Output="Out"
//       Link=(Output=0,Op=Action_0,Input=0)
//     End Object
//     Begin Object Class=Engine.SequenceAction Name=Action_0
//     End Object
//   End Sequence
//
// The level's script ("Main_Sequence", at most one) holds named objects;
// an object of a sequence class holds objects of its own. Links and
// variable links name objects of the same sequence, object values actors of
// the same level (USequenceObject::ImportProperty).
//
// UTF-8 text, one statement a line, leading blanks ignored. The first line
// names the format and its version. Property lines are "Key=Value"; the
// actor's class decides which keys it knows (AActor::ImportProperty): a key
// it does not know, a bad value, an unknown or abstract class, a name given
// twice, or a line outside any block refuses the whole file with its name
// and line ("Maps/Sample.umap:12: unknown property 'Colour' of
// Engine.StaticMeshActor"). Actor names follow the engine's name rules
// (letters, digits, '_'); a "Begin Actor" without Name gets one by class.
// Limits (FMapLimits) bound what a file can make the reader allocate.
//
// Reading and writing are split from the world: FMapData is the file's
// content as values; LoadMapIntoWorld/SaveWorldToMap convert. Main thread
// for the world; the parse itself touches nothing else.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnMath.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class AActor;
class ULevel;
class ULevelStreaming;
class UWorld;

struct FMapLimits
{
    static constexpr std::size_t MaxSequenceObjects = 65536;
    static constexpr std::size_t MaxSequenceDepth = 16;
    // Bigger than any map the editor makes; a text map of this size would
    // hold tens of thousands of actors.
    static constexpr std::size_t MaxFileBytes = 16u * 1024u * 1024u;
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::size_t MaxActors = 65536;
    static constexpr std::size_t MaxPropertiesPerActor = 256;
    // A chunked world declares one streaming level per chunk map: room for
    // a world of 32 x 32 chunks, so the editor can read a map past its own
    // limit of 100 and refuse it by name.
    static constexpr std::size_t MaxStreamingLevels = 1024;
    // The world with all its streaming levels: two full levels. Streaming
    // levels past it are not loaded (each level alone may be full, but 40
    // levels of 20,000 actors took the memory of the machine).
    static constexpr std::size_t MaxWorldActors = 2 * MaxActors;
};

struct FMapActor
{
    FString ClassPath;  // "Engine.StaticMeshActor"
    FString Name;       // may be empty: the world names it
    std::vector<std::pair<FString, FString>> Properties;
    // For messages: where the block began and each property's line (empty
    // for data not read from a file).
    std::size_t Line = 0;
    std::vector<std::size_t> PropertyLines;
};

struct FMapStreamingLevel
{
    FString PackageName;
    FVector Origin;
    bool bShouldBeLoaded = true;
    std::size_t Line = 0;
    bool bShouldBeVisible = true;
    bool bShouldBeVisibleInEditor = true;
    // "Class=Engine.LevelStreamingDistance" (UnLevelStreamingDistance.h).
    bool bDistance = false;
    float MaxDistance = 0.0f;
    FLinearColor DrawColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// A level-script object: its class ("Engine.SeqEvent_Console"), its name
// (links name their ops and variables by it), its properties in file order
// and, for a sequence, the objects inside it.
struct FMapSequenceObject
{
    FString ClassPath;
    FString Name;
    std::vector<std::pair<FString, FString>> Properties;
    std::vector<FMapSequenceObject> Objects;
    std::size_t Line = 0;
    std::vector<std::size_t> PropertyLines;
};

struct FMapData
{
    static constexpr int Version = 1;
    std::vector<FMapStreamingLevel> StreamingLevels;
    std::vector<FMapActor> Actors;
    // The level's own script, "Main_Sequence" (class Engine.Sequence), when
    // the map has one.
    std::vector<FMapSequenceObject> Sequences;
};

// Parses aText (the whole file); aFileName only names it in aError.
bool ParseMapText(const std::string& aText, const std::string& aFileName, FMapData& aOut, std::string& aError);
// The file text of aData; ParseMapText of it gives aData back.
std::string WriteMapText(const FMapData& aData);

// Makes aData's level script in aLevel as its game sequence (after its
// actors, which object values name): every object first, then the
// properties, links last checked against their ops' inputs. False with
// aError (file and line) for an unknown or unfit class, a bad property, a
// link to nothing; nothing of the script is kept then. The level's earlier
// game sequence is released first. Loading a map logs such a refusal and
// keeps the level's actors.
bool SpawnMapSequences(ULevel& aLevel, const FMapData& aData, const std::string& aFileName, std::string& aError);

// Spawns aData's actors into aLevel, each shifted by aOrigin, importing
// their properties; false with aError (naming the file and line) when an
// actor cannot be made or a property is refused; the actors made so far are
// destroyed again. Streaming levels are not followed here.
bool SpawnMapActors(ULevel& aLevel, const FMapData& aData, const FVector& aOrigin, const std::string& aFileName,
                    std::string& aError);
// The actors of aLevel as map data (the world info's properties under its
// class), positions taken back by aOrigin. Controllers, cameras and actors
// of entities (pawns) are not part of a map and are left out, but for the
// entity actors placed in it (ABigWorldEntity::IsPlacedInMap).
// What a save leaves out beyond that.
struct FMapExportOptions
{
    // Actors that live elsewhere (the editor's spec actors, which the
    // content service keeps); null: none.
    bool (*LeaveOut)(const AActor& aActor) = nullptr;
};
FMapData ExportLevel(const ULevel& aLevel, const FVector& aOrigin, const FMapExportOptions& aOptions = {});
// Whether aActor is part of a map as ExportLevel writes it.
bool appIsMapActor(const AActor& aActor);

// Reads the map file of aMapName ("Maps/Sample": the file
// "<content>/Maps/Sample.umap", the name checked as an object path) into
// aWorld: the world is cleaned (but for the local players' controllers and
// the actors they own), the map's actors spawned into the persistent level
// and each streaming level that should be loaded read from its own file at
// its origin. False with aError when the name or the main file is refused
// (the world is unchanged) or one of its actors cannot be made (the world is
// then left empty but for what cleaning keeps); a streaming level that fails,
// or whose actors would take the world past FMapLimits::MaxWorldActors, is
// logged and left unloaded.
bool LoadMapIntoWorld(UWorld& aWorld, const FString& aMapName, std::string& aError);
// Its two halves: reading and parsing the file of aMapName (aFileName names
// it for messages), then putting the data into the world.
bool appReadMapFile(const FString& aMapName, FMapData& aData, std::string& aFileName, std::string& aError);
bool LoadMapDataIntoWorld(UWorld& aWorld, const FString& aMapName, const FMapData& aData,
                          const std::string& aFileName, std::string& aError);
// Loads one streaming level of aWorld from its map file at its origin (the
// engine's level streaming). True when it is loaded (already or now); false
// when its file is refused or its actors would take the world past
// MaxWorldActors: then bLoadFailed is set and logged with aWorldFile, and
// the level is never tried again.
bool appLoadStreamingLevel(UWorld& aWorld, ULevelStreaming& aStreaming, const std::string& aWorldFile);
// Keeps aLevel's map text as a save to aFile would write it now (with the
// entries of aStreaming, when given) and aFile's state: a later save of the
// level, not marked changed, that would write the same text over the
// unchanged file leaves it as it is, its comments and all. Reading a
// streaming level keeps its form; a reader of the persistent level keeps it
// once the world is as it will be saved.
void appKeepMapForm(ULevel& aLevel, const FVector& aOrigin, const std::vector<ULevelStreaming*>* aStreaming,
                    const std::string& aFile, const FMapExportOptions& aOptions = {});
// Whether reading a map keeps its levels' forms: on while the editor's
// engine runs; the game, which never writes maps, spends nothing on them.
void appSetKeepMapForms(bool aKeep);
// Writes aWorld's persistent level (and the list of its streaming levels)
// as the map file aFile, and each loaded streaming level as its own map file
// (its actors taken back by its Origin), each through a temporary file
// renamed over the old one; a level whose kept form says nothing changed is
// not written (appKeepMapForm). The height PNG of every terrain whose heights
// changed is written before the map that names it (a terrain without one
// gets "<map>.<terrain>_Heights"). Each file must lie in the content
// folder. False with aError at the first file that fails; the files
// written before it stay written.
bool SaveWorldToMap(UWorld& aWorld, const std::string& aFile, std::string& aError,
                    const FMapExportOptions& aOptions = {});
// The persistent level alone (with its list of streaming levels).
bool SavePersistentLevelToMap(UWorld& aWorld, const std::string& aFile, std::string& aError,
                              const FMapExportOptions& aOptions = {});
// One loaded streaming level as its own map file, as SaveWorldToMap writes it.
bool SaveStreamingLevelToMap(const ULevelStreaming& aStreaming, std::string& aError,
                             const FMapExportOptions& aOptions = {});
