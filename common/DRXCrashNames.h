// The account and character the player is playing, for the crash report's
// package name and manifest. Set by the log-on path and the character
// selection (main thread); read by anyone, and by the crash handler without
// locking. Each reads "<unknown>" until it is set.
#pragma once

#include "platform/engine/Core.h"

FString CurrentAccountName();
FString CurrentCharacterName();

// Names longer than 255 characters are cut: the crash handler copies them
// from fixed buffers because it cannot allocate.
void SetCurrentAccountName(const FString& aName);
void SetCurrentCharacterName(const FString& aName);
