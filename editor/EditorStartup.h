// The editor's start-up steps that need no window: the editor engine made
// known, the editor packages' class lists run, the registered exec
// commands given to the engine, the map named on the command line opened
// and the batch switches acted on. The editor application runs them in its
// OnInit, the commandlet launch the first two. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FEditorRegistry;
class UUnrealEdEngine;

// The batch switches, in the order they are tested; all but the last close
// the editor once their run returns.
struct FBatchSwitch
{
    const wchar_t* Name;
    bool bClosesEditor;
};
const std::vector<FBatchSwitch>& EditorBatchSwitches();

// Before the engine starts: the editor engine's class, the class lists.
void PrepareEditorEngine(const FEditorRegistry& aRegistry);
// Once it runs: the exec commands.
void InstallEditorCommands(const FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor);
// The word after EDITOR, when the package cache finds a file of that name
// with the map extension: opened; false when there is none or it is not a map,
// and when it could not be read, with aFailure (when given) saying so for the
// designer: "The map Maps/X was not opened: <why>".
bool OpenCommandLineMap(UUnrealEdEngine& aEditor, const FString& aCommandLine, FString* aFailure = nullptr);
// The first batch switch on aCommandLine runs (its registered run, or an
// error line when this program has none); a closing one then asks the
// engine to end. The switch acted on; null when none is present.
const FBatchSwitch* RunBatchSwitch(const FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor,
                                   const FString& aCommandLine);
