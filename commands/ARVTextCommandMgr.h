// ARVTextCommandMgr: the program's one text-command manager.
//
// Made by the first GetInstance (the pre-engine start-up step, which loads
// "SlashCommands.xml" into it) and alive until the process ends, on the
// event hub and the event-type registry of the process. It answers the
// too-few-parameters event with the command's usage. What a typed line
// tells the player goes to the feedback sink: the chat's local feedback once
// the communicator installs it, the log until then.
#pragma once

#include "commands/TextCommandManager.h"

#include <string>
#include <vector>

class ARVTextCommandMgr final : public DRX::TextCommandManager
{
public:
    static ARVTextCommandMgr& GetInstance();

    // One line of local feedback for the player; null goes back to the log.
    using FeedbackSink = void (*)(const std::wstring& aText);
    static void setFeedbackSink(FeedbackSink aSink);
    static void writeFeedback(const std::wstring& aText);

    // What the chat box's typed line does: complete the command word, then
    // process the line; an unknown command ("Invalid command."), a value
    // that does not convert, a command that changes state reached from a
    // completed prefix, and a declared command whose event nobody hears
    // ("<command> is not available in this build.") are told to the player
    // at once and run nothing. True when an event was queued.
    bool processTextCommand(std::wstring aLine);
    // Whether something hears the event of the declared command aCommand.
    bool isHeard(const DRX::TextCmd& aCommand) const;
    // The declared commands whose event nobody hears, by name.
    std::vector<std::wstring> unheardCommands() const;
    // The completed text, or aText unchanged.
    std::wstring processTextCompletion(std::wstring aText) const;

    void onTooFewParams(const DRX::TEXT_CMD_TOO_FEW_PARAMS* aEvent, void* aSubject);

    ~ARVTextCommandMgr() override;

private:
    ARVTextCommandMgr();
};
