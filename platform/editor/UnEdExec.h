// The editor's command interpreter ("MAP WELD", "MAP SPLIT_TO_10x10"):
// commands registered by their leading words, run from the menus and from
// the editor's command line with an output device for their messages.
//
// A command line is split into words: blanks (spaces, tabs) separate them;
// a word in double quotes keeps its blanks and loses the quotes (no escape
// characters). Words are matched without regard to case; the longest
// registered run of leading words wins, the rest are the arguments. Main
// thread only.
#pragma once

#include "platform/engine/Core.h"

#include <functional>
#include <map>
#include <vector>

class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;
    virtual void Log(const FString& aText) = 0;
};

// The editor's log: the engine log's "Editor" lines.
class FEditorLogDevice final : public FOutputDevice
{
public:
    void Log(const FString& aText) override;
};

struct FExecLimits
{
    // Longer than any command a designer types or a menu sends.
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::size_t MaxWords = 256;
};

// False with aError for a line that is too long, has too many words or
// leaves a quote open; aWords then holds nothing.
bool appTokenizeExec(const FString& aLine, std::vector<FString>& aWords, FString& aError);

enum class EExecResult
{
    Done,
    Failed,  // a registered command that reported a failure to aOut
    Unknown, // no command of those words
};

class FEditorExecRegistry
{
public:
    // True when the command did what it was asked.
    using FHandler = std::function<bool(const std::vector<FString>& aArguments, FOutputDevice& aOut)>;

    // aWords: the command's leading words ("MAP WELD"); a later registration
    // of the same words replaces the earlier one.
    void Register(const FString& aWords, FHandler aHandler);
    EExecResult Execute(const FString& aLine, FOutputDevice& aOut) const;
    bool IsRegistered(const FString& aWords) const;

private:
    // Upper-cased words joined by one space.
    std::map<FString, FHandler> mHandlers;
};
