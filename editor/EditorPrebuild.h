// Prebuilds in the editor: made from the selected actors ("CreatePrebuild")
// and placed again at a clicked point ("AddPrebuild"), kept as
// "<object path>.prebuild" files under the content folder (world/ARVPrebuild.h).
// The text is a map document: WriteMapText of the selected actors, read by
// ParseMapText and SpawnMapActors with the map reader's limits; a refusal
// names the file and line. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <filesystem>
#include <string>
#include <vector>

class AActor;
class UARVPrebuild;
class UUnrealEdEngine;

// The actors a prebuild of the selection holds: the selected actors but
// the terrains and the world info, in selection order.
std::vector<AActor*> PrebuildActorsOfSelection(const UUnrealEdEngine& aEditor);
// The map text of aActors (absolute places).
std::string PrebuildText(const std::vector<AActor*>& aActors);

// Makes the prebuild aName in aPackage (and aGroup inside it, when given),
// holding the selection, and writes its file. Null with aMessage when no
// actor is selected ("No actors selected, prebuild not created"), a name is
// not a valid object name, or the file cannot be written (the asset is then
// not kept).
UARVPrebuild* CreatePrebuild(UUnrealEdEngine& aEditor, const FString& aPackage, const FString& aGroup,
                             const FString& aName, FString& aMessage);

// Places aPrebuild's actors in the current level, selects them (terrains
// deselected, not moved) and moves them so that the centre of the box of
// their places (terrains left out) lands on aClicked; cover nodes go along.
// One transaction. The number of actors placed; 0 with aError when the text
// is refused (nothing is placed then).
std::size_t AddPrebuild(UUnrealEdEngine& aEditor, const UARVPrebuild& aPrebuild, const FVector& aClicked,
                        std::string& aError);

// The file of a prebuild's object path, or false with aError.
bool PrebuildFile(const FString& aObjectPath, std::filesystem::path& aFile, std::string& aError);
bool SavePrebuild(const UARVPrebuild& aPrebuild, std::string& aError);
// Reads the prebuild of aObjectPath ("Camps.Small.Fire") into its package
// (made when missing); the object found when it is loaded already. Made and
// read prebuilds are rooted: assets live for the run.
UARVPrebuild* LoadPrebuild(const FString& aObjectPath, std::string& aError);
// The object paths of every ".prebuild" file under the content folder, by path.
std::vector<FString> FindPrebuildFiles();
// The same for the files of aExtension (".glb").
std::vector<FString> FindContentFiles(const std::filesystem::path& aExtension);
