// Command-line parsing in the engine's style: switches are words, optionally
// led by '-' or '/' ("DRXPROFILE", "-nosound"), and values are KEY=VALUE
// ("SECONDS=5", "BASEDIR=content", quoted values may hold spaces). Matching
// ignores case.
#pragma once

#include "platform/engine/Core.h"

// The process command line, set once by the entry.
const FString& appCmdLine();
void appSetCmdLine(const FString& aCommandLine);
FString appBuildCmdLine(int aArgc, const char* const* aArgv);

// True when aCommandLine holds the switch aParam as a whole word.
bool ParseParam(const FString& aCommandLine, const wchar_t* aParam);

// Finds aMatch (which ends in '=') and reads the value after it.
bool Parse(const FString& aCommandLine, const wchar_t* aMatch, FString& aValue);
bool Parse(const FString& aCommandLine, const wchar_t* aMatch, double& aValue);
bool Parse(const FString& aCommandLine, const wchar_t* aMatch, int& aValue);
