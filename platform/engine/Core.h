// The engine stand-in: the part of the 3D engine's core that the game relies on.
//
// The game was designed to run inside a 3D engine; this folder is our own,
// minimal version of what the game code calls: global flags, the command
// line, configuration, the log and the message box, localised texts, the
// allocator interface, the object model with its garbage collector
// (UnObject.h), the engine object with its tick, the message pump, the
// rendering thread, shader compilation and terrain materials. Everything here
// runs headless. Globals are used from the main thread unless a comment says
// otherwise.
#pragma once

#include <cstdint>
#include <string>

using FString = std::wstring;

// A wide literal, as engine code writes its texts: TEXT("Core.System").
#define TEXT(text) L##text

// Process-wide engine flags.
extern bool GIsEditor;            // running as the world editor
extern bool GIsUCCMake;           // compiling scripts (a commandlet mode)
extern bool GIsRequestingExit;    // ends the main loop after the current frame
extern bool GIsBenchmarking;      // fixed 1/30 s frames ("BENCHMARK")
extern bool GIsStarted;           // between the entry and the final exit
extern bool GIsGuarded;           // inside the crash-report frame
extern bool GIsThreadedRendering; // the rendering thread runs
extern bool GIsPlayInEditorWorld; // the editor runs a play-in-editor world

extern double GCurrentTime;       // seconds, taken at the frame's timing step
extern double GLastTime;
extern double GDeltaTime;         // seconds of the last frame
extern double GSecondsPerCycle;   // performance counter to seconds
extern std::uint64_t GFrameCounter;
extern FString GGameName;         // "None" until pre-initialisation names the game

// Check failures. The engine only knows a handler pointer; the game installs
// its own handler (which records the failure and returns, so code after a
// failed check must leave the operation itself).
using FFailAssertHandler = void (*)(const char* aExpression, const char* aFile, int aLine);
extern FFailAssertHandler GFailAssertHandler;
void appFailAssert(const char* aExpression, const char* aFile, int aLine);

#define check(expr) ((expr) ? (void)0 : appFailAssert(#expr, __FILE__, __LINE__))
#define checkMsg(expr, text) ((expr) ? (void)0 : appFailAssert(text, __FILE__, __LINE__))

// Folders of the run, fixed by appInitPaths from the command line:
// BASEDIR= is the read-only content, USERDIR= the writable folder for logs,
// saved state and crash dumps (created when missing).
const std::string& appBaseDir();
const std::string& appUserDir();
void appInitPaths(const std::string& aBaseDir, const std::string& aUserDir);

// UTF-8 <-> wide text (UTF-32 here). Malformed UTF-8 bytes become U+FFFD;
// wide values that are not Unicode scalar values are written as U+FFFD.
FString appFromUTF8(const std::string& aText);
std::string appToUTF8(const FString& aText);
