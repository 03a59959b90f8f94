/*
 * Turns a typed chat line into a queued command event, or into one line of feedback saying why
 * not. A line passes through name completion, the typed-in-full check and the check for a listener
 * before the base class's processLine parses it. Too few parameters are reported through an event
 * on the same hub, which comes back to onTooFewParams; other refusals are written straight from
 * processTextCommand. All feedback goes through one process-wide sink.
 */
#include "commands/ARVTextCommandMgr.h"

#include "commands/ARVGameCommands.h"
#include "commands/TextCommandLine.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnLog.h"

#include <memory>
#include <typeinfo>

namespace
{
    // Null until setFeedbackSink is called; while null, feedback goes to the log under "Chat".
    // Setting null again restores that.
    ARVTextCommandMgr::FeedbackSink GFeedbackSink = nullptr;
}

ARVTextCommandMgr& ARVTextCommandMgr::GetInstance()
{
    static ARVTextCommandMgr manager;
    return manager;
}

ARVTextCommandMgr::ARVTextCommandMgr() : TextCommandManager(ARVEventManager::GetInstance(), EventTypeRegistry::GetInstance())
{
    mEventSignal->Connect(this, &ARVTextCommandMgr::onTooFewParams);
}

ARVTextCommandMgr::~ARVTextCommandMgr()
{
    mEventSignal->Disconnect(this, &ARVTextCommandMgr::onTooFewParams);
}

void ARVTextCommandMgr::setFeedbackSink(FeedbackSink aSink)
{
    GFeedbackSink = aSink;
}

void ARVTextCommandMgr::writeFeedback(const std::wstring& aText)
{
    if (GFeedbackSink != nullptr)
        GFeedbackSink(aText);
    else
        debugf("Chat", "%s", DRX::narrow(aText).c_str());
}

bool ARVTextCommandMgr::processTextCommand(std::wstring aLine)
{
    // Kept because completion edits aLine in place: a difference between the two shows the word
    // was completed, and the unknown-command message quotes this one.
    const std::wstring typed = aLine;
    completeCommandName(aLine);
    // Leaving or crashing the program is never a completed prefix away.
    const DRX::TextCmd* completed = aLine != typed ? findCommand(aLine.substr(0, aLine.find(L' '))) : nullptr;
    if (completed != nullptr && ARVGameCommands::mustBeTypedInFull(*completed))
    {
        writeFeedback(L"Type " + completed->mName + L" in full to run it.");
        return false;
    }
    // A declared command whose event nobody hears would vanish without a word.
    if (const DRX::TextCmd* command = findCommand(DRX::lowerCommandWord(aLine.substr(0, aLine.find(L' ')))))
    {
        if (!isHeard(*command))
        {
            writeFeedback(command->mName + L" is not available in this build.");
            return false;
        }
    }
    const DRX::TextCommandOutcome outcome = processLine(aLine);
    switch (outcome.mKind)
    {
    case DRX::TextCommandOutcome::Queued:
    case DRX::TextCommandOutcome::TooFewParameters: // told by onTooFewParams
        return true;
    // A line starting with a space has an empty first word, so it falls through to the outcome's
    // own message.
    case DRX::TextCommandOutcome::UnknownCommand:
        // The word the player typed, so a slip of the keys shows.
        if (const std::wstring word = typed.substr(0, typed.find(L' ')); outcome.mCommand == nullptr && !word.empty())
        {
            writeFeedback(L"Unknown command \"" + word + L"\". Type /help for your commands.");
            return false;
        }
        writeFeedback(outcome.mMessage);
        return false;
    case DRX::TextCommandOutcome::BadValue:
        writeFeedback(outcome.mMessage);
        return false;
    }
    return false;
}

bool ARVTextCommandMgr::isHeard(const DRX::TextCmd& aCommand) const
{
    // Listeners are looked up by the event's dynamic type, so a throwaway instance is made from
    // its name and never broadcast. The null test must come before typeid, which throws on a
    // dereferenced null pointer; a null result counts as unheard.
    const std::unique_ptr<DRX::SubjectEvent<void>> probe(mEventTypeRegistry->Create(DRX::narrow(aCommand.mEventName)));
    const DRX::SubjectEvent<void>* event = probe.get();
    return event != nullptr && mEventSignal->IsHeard(typeid(*event));
}

std::vector<std::wstring> ARVTextCommandMgr::unheardCommands() const
{
    std::vector<std::wstring> unheard;
    for (const auto& [name, command] : getCommands())
        if (!isHeard(*command))
            unheard.push_back(command->mName);
    return unheard;
}

std::wstring ARVTextCommandMgr::processTextCompletion(std::wstring aText) const
{
    completeCommandName(aText);
    return aText;
}

void ARVTextCommandMgr::onTooFewParams(const DRX::TEXT_CMD_TOO_FEW_PARAMS* aEvent, void*)
{
    const DRX::TextCmd* command = DRX::getTextCmdInfo(*aEvent);
    writeFeedback(command != nullptr ? L"Not enough parameters. Usage: " + command->mUsage
                                     : std::wstring(L"Not enough parameters."));
}
