// The engine's configuration cache over ini files.
//
// Each logical file (GEngineIni, GARVLocalIni) is its default file from the
// content's "Config" folder with the user's file of the same name laid over
// it: "DefaultEngine.ini" then "<USERDIR>/Config/ARVEngine.ini". Keys are
// looked up without regard to case; "+Key=" lines append to an array.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnFileRead.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Configuration and localisation files are read whole, and only when they
// are regular files no larger than this: the game's own are a few
// kilobytes, and a FIFO or an endless file must not stop start-up.
inline constexpr std::size_t MaxConfigFileBytes = 4 * 1024 * 1024;

class FConfigSection
{
public:
    // Last value of the key, or null.
    const FString* Find(const FString& aKey) const;
    std::vector<FString> FindAll(const FString& aKey) const;
    void Set(const FString& aKey, const FString& aValue);
    void Add(const FString& aKey, const FString& aValue);
    void Remove(const FString& aKey);
    const std::vector<std::pair<FString, FString>>& Pairs() const { return mPairs; }

private:
    std::vector<std::pair<FString, FString>> mPairs;
};

class FConfigCacheIni
{
public:
    // Reads aPath into the logical file aFilename (laid over what it holds);
    // false when the file is missing or refused (appReadBoundedFile; a
    // refusal is logged as a warning naming the file), or is not UTF-8 text
    // (UTF-16, binary: refused the same way); the logical file then keeps
    // what it held. A UTF-8 byte-order mark is skipped. A line that is not a
    // section, a comment or KEY=VALUE is skipped, and so, with a warning, is
    // one that holds a NUL character.
    bool LoadFile(const FString& aFilename, const std::string& aPath);
    void LoadText(const FString& aFilename, const std::string& aText);

    bool GetString(const wchar_t* aSection, const wchar_t* aKey, FString& aValue, const FString& aFilename) const;
    // Numbers: the whole value must be one (after blanks); false, with a
    // warning naming the key, when it is not, or (GetInt) when it does not
    // fit an int.
    bool GetInt(const wchar_t* aSection, const wchar_t* aKey, int& aValue, const FString& aFilename) const;
    bool GetFloat(const wchar_t* aSection, const wchar_t* aKey, float& aValue, const FString& aFilename) const;
    bool GetDouble(const wchar_t* aSection, const wchar_t* aKey, double& aValue, const FString& aFilename) const;
    // A number within aMin..aMax: one outside (also an infinite one) is
    // clamped into it with a warning naming the key. False, aValue kept,
    // when the key is missing or not a number (warned by GetDouble).
    bool GetClamped(const wchar_t* aSection, const wchar_t* aKey, double& aValue, double aMin, double aMax,
                    const FString& aFilename) const;
    bool GetClamped(const wchar_t* aSection, const wchar_t* aKey, float& aValue, double aMin, double aMax,
                    const FString& aFilename) const;
    bool GetBool(const wchar_t* aSection, const wchar_t* aKey, bool& aValue, const FString& aFilename) const;
    std::vector<FString> GetArray(const wchar_t* aSection, const wchar_t* aKey, const FString& aFilename) const;
    const FConfigSection* GetSection(const wchar_t* aSection, const FString& aFilename) const;

    void SetString(const wchar_t* aSection, const wchar_t* aKey, const FString& aValue, const FString& aFilename);
    // The key's values become aValues, in order (none: the key goes).
    void SetArray(const wchar_t* aSection, const wchar_t* aKey, const std::vector<FString>& aValues,
                  const FString& aFilename);

    void Clear() { mFiles.clear(); }

private:
    struct NoCaseLess
    {
        bool operator()(const FString& aLeft, const FString& aRight) const;
    };
    using FConfigFile = std::map<FString, FConfigSection, NoCaseLess>;
    std::map<FString, FConfigFile, NoCaseLess> mFiles;
};

extern FConfigCacheIni* GConfig;
extern FString GEngineIni;
extern FString GARVLocalIni;
// The editor's settings: "DefaultEditor.ini" under the user's "ARVEditor.ini".
extern FString GEditorIni;

// Sets up GConfig with the engine's and the game's local configuration from
// the command line: "ENGINEINI="/"DEFENGINEINI=", "ARVLOCALINI="/
// "DEFARVLOCALINI=" and "EDITORINI="/"DEFEDITORINI=" override the names of
// the files.
void appInitConfig(const FString& aCommandLine);
