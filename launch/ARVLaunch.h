// The program's entry and guarded main.
#pragma once

#include "platform/engine/Core.h"

#include <filesystem>
#include <string>
#include <vector>

// Crash-dump path prefix and the program's version text, written once by
// BuildCrashDumpPrefix before pre-initialisation.
extern wchar_t GCrashDumpPrefix[256];
extern wchar_t GVersionText[255];

// The entry: in a crash-helper start writes the crashed process's package
// and ends; otherwise configures logging (LogConfigFile), installs the check
// handler, identifies the processor,
// runs GuardedMain (inside the crash guard unless a debugger is attached:
// a fatal signal then writes a crash package under "CrashDumps" and ends
// the program with error level 1) and returns the exit code.
int ARVMain(int aArgc, const char* const* aArgv);

int GuardedMain(const FString& aCommandLine);

// "ARVLogConfig.xml" of the working folder, or else of the content folder
// ("BASEDIR=", the build's content by default).
std::filesystem::path LogConfigFile(const FString& aCommandLine);

// "CrashDumps//ARV_<dd.mm.yyyy_hh.mm>_<computer>_<user>_<version>", cut to
// 255 characters; the version text is the program file's version record
// (FileVersionInfo), at most 254, empty when the file carries none.
void BuildCrashDumpPrefix();

// The body of the main loop's root task: ticks until exit is requested.
int MainLoopBody(void* aArgument);

// The toolkit's loop, installed by a program that carries the editor
// (ARVGame.cpp): it is given the engine loop's steps (FToolkitLaunch) and
// calls InitEngine from its start-up and TickEngine while idle. Null in a
// program without the editor; toolkit mode then fails with error level 1.
// Toolkit mode: "EDITOR" as the command line's first word (GIsEditor; the
// word after it names the map to open), "WXWINDOWS" or "REMOTECONTROL".
using FToolkitLoop = int (*)(void* aArgument);
extern FToolkitLoop GToolkitLoop;
// "run=<Name>": a commandlet (an editor tool without windows) runs in place
// of the game and its exit code is the program's. Installed with the
// editor; null: commandlets fail with error level 1. It is called once the
// engine is pre-initialised and starts the engine itself.
using FCommandletRunner = int (*)(const FString& aName, const FString& aCommandLine);
extern FCommandletRunner GCommandletRunner;

// The game's script packages with native classes, and all its script packages.
void ListGameNativePackages(std::vector<FString>& aPackages);
void ListGameScriptPackages(std::vector<FString>& aPackages, bool aCanIncludeEditorOnlyPackages);
