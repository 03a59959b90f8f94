// CharacterSaveFolders: the process-wide record of which account, world and
// character the player uses, and the writable folders made from them:
//
//   <user folder>/<account>/<world>-<character>
//
// The user folder holds the per-user game files; the account and character
// folders hold what is saved per account and per character (window states,
// script variables, key bindings, the action bar, options, crash reports).
// The proxy player sets the account and world during log-on, the account
// entity the character when one is played; a later call replaces the
// earlier value, and a new world takes effect with the next character.
//
// Account, world and character names come from the player and the server,
// so each is checked as one path component before it is joined: a name that
// is empty, holds a separator or "..", or a control character makes no
// folder (the stored folder is emptied and the setter answers false); the
// name itself is still recorded for the crash report.
//
// Game thread writes; the crash reporter may read from any thread, so the
// record sits behind one lock. Folder creation failures are logged and
// otherwise left to the writers of the files.
#pragma once

#include "platform/engine/Core.h"

// What GetCharacterSaveDir answers before a character folder exists; not a
// usable folder name.
inline constexpr const wchar_t* UnknownCharacterSaveDir = L"*Character name unknown*";

class CharacterSaveFolders
{
public:
    // The per-user game folder, ending in "/": the engine's user folder made
    // absolute, then "<game name>Game". Computed on every call.
    static FString GetUserSaveDir();

    // Records the account and makes its folder (with missing parents).
    static bool SetAccountName(const FString& aName);
    static void SetServerName(const FString& aName);
    // Records the character and makes <account folder>/<world>-<character>.
    static bool SetCharacterName(const FString& aName);

    // The character folder, or UnknownCharacterSaveDir while there is none.
    static FString GetCharacterSaveDir();
    static FString GetAccountName();
    static FString GetServerName();
    static FString GetCharacterName();
    static FString GetUserAccountDir();

    // Forgets everything (the state at process start); for tests and tools.
    static void Reset();
};

// The names the crash reporter and the other callers use.
inline FString GetUserSaveDir() { return CharacterSaveFolders::GetUserSaveDir(); }
inline FString GetCharacterSaveDir() { return CharacterSaveFolders::GetCharacterSaveDir(); }
inline FString GetAccountName() { return CharacterSaveFolders::GetAccountName(); }
inline FString GetCharacterName() { return CharacterSaveFolders::GetCharacterName(); }
inline FString GetUserAccountDir() { return CharacterSaveFolders::GetUserAccountDir(); }
