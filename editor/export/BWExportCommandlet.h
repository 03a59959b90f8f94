// The work of the commandlet "BWExportCommandlet" and of the tool-bar's
// export command, over the editor engine. Main thread only.
//
// Commandlet tokens, split at white space, each split at "." (empty parts
// dropped): a token ending in ".umap" names a map, exported whole; a token
// "<folder object path>.upk" names a content folder whose static meshes are
// exported; any other token of two or more parts is a mesh's object path;
// a token of one part is skipped, and one holding "=" is a switch of the
// program's, not a token.
#pragma once

#include "platform/engine/Core.h"

class FEditorUI;
class UUnrealEdEngine;

// 1 when there was no token or any token failed, else 0.
int RunBWExportCommandlet(UUnrealEdEngine& aEditor, const FString& aParams);
// The tool-bar command (26482): the edited map's space exported, each chunk
// shown in aUI's progress (Cancel stops before the next), then a summary of
// the files written (where, their sizes) or of what failed.
void OnBWNavgenExport(UUnrealEdEngine& aEditor, FEditorUI& aUI);
