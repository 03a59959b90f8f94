// The editor's part of the program: what a program that carries the editor
// (ARVGame) installs before its entry runs. The game mode never reaches any
// of it: the toolkit loop runs only in toolkit mode and the commandlet
// runner only with "run=". Main thread only.
#pragma once

#include "platform/engine/Core.h"

// Installs GToolkitLoop and GCommandletRunner.
void ARVInstallEditor();
// The registration functions of the editor's shell and subject folders, in
// folder order, once.
void ARVRegisterEditorFolders();
// GCommandletRunner: the editor's folders registered and its engine
// prepared, the engine started headless, the commandlet's Main run.
int ARVRunCommandlet(const FString& aName, const FString& aCommandLine);
