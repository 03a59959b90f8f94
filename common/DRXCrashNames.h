// The account and character the player is playing: the process's one record
// of them for the crash report's package name and manifest. Set by the
// log-on path and the character selection (main thread), reset with an
// empty name at log-off; read by anyone, and by the crash handler without
// locking. Each reads "<unknown>" until it is set and after a reset.
#pragma once

#include "platform/engine/Core.h"

FString CurrentAccountName();
FString CurrentCharacterName();

// Names longer than 255 characters are cut: the crash handler copies them
// from fixed buffers because it cannot allocate. An empty name is "<unknown>".
void SetCurrentAccountName(const FString& aName);
void SetCurrentCharacterName(const FString& aName);
