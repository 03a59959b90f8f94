// Level-script packages: the scripts that content plays for actors outside
// any map (an ability's impact, an effect's field), in map text of their
// own under the content folder. The sequence "Scripts.Abilities.Impact" is
// the nested sequence "Impact" of the Main_Sequence in the file
// "<content>/Scripts/Abilities.useq" (the path's last element names the
// sequence, the elements before it the file, through the object-path
// resolver: a name from the server never leaves the content folder).
//
// A package loads on its first look-up into a level of its own, outside
// every world, which is kept (rooted) for the run; its sequences are
// templates that the game copies before it plays them, never played
// themselves. A package is refused whole, with its file and line in the
// log, when it does not parse, names a class no script may use, or holds
// actors or streaming levels (a package's scripts name no map's actors).
// A package that is missing or refused is looked for once. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>

class USequence;

// The template of aPath, null when the path is refused, its package cannot
// be read or does not hold the sequence. aError says why (empty when the
// path names no package file: the caller may look elsewhere).
USequence* appLoadSequence(const FString& aPath, std::string* aError = nullptr);
// Forgets every package (the next look-up reads the files again).
void appResetSequencePackages();
