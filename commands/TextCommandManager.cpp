/*
 * Loads command declarations from XML and turns typed lines into queued events. loadCommandList
 * parses and checks a whole document, then hands its declarations to registerCommand, which fills
 * the map used for lookup and the name list used for completion. processLine finds the command in
 * that map, creates its event by name, fills in the parameters and emits it on the hub with a
 * pointer to the command. Since queued events carry that bare pointer, commands that get replaced
 * are kept, not deleted.
 */
#include "commands/TextCommandManager.h"

#include "commands/TextCommandLine.h"
#include "events/CommandEvents.h"
#include "common/DRXString.h"
#include "platform/engine/UnLog.h"
#include "schemas/gsoap/SoapDocumentFile.h"

#include "DRXTextCmdsBinding.h"

#include <iterator>
#include <memory>

namespace DRX
{
    ARV_DEFINE_EVENT(TEXT_CMD_TOO_FEW_PARAMS)

    namespace
    {
        // The constructor registers the event type under this name and processLine creates it by
        // the same name, so both must use this constant.
        const char* const TooFewParamsName = "TEXT_CMD_TOO_FEW_PARAMS";

        // Tests for null only; an attribute that is there but empty passes.
        bool present(const wchar_t* aText) { return aText != nullptr; }

        // Why one parameter declaration cannot be used; null when it can.
        template <class P>
        const char* parameterProblem(const P& aParam, TextCmd::ParamType& aType)
        {
            if (!present(aParam.ParamName) || !present(aParam.ParamDescription))
                return "a parameter lacks ParamName or ParamDescription";
            // A parameter without a PType counts as String; a PType that is given must match one
            // of the words exactly.
            if (!toParamType(aParam.PType != nullptr ? aParam.PType : L"String", aType))
                return "a parameter's PType is not one of String, QuotedString, AString, Integer, Float, Boolean, "
                       "Integer64, UInteger8, Integer8, Integer16";
            return nullptr;
        }

        // Appends to all three lists at once, which keeps them the same length and one index valid
        // for each. The parameter must have passed parameterProblem first, because a std::wstring
        // cannot be built from a null pointer.
        template <class P>
        void addParameter(TextCmd& aCommand, const P& aParam, TextCmd::ParamType aType)
        {
            aCommand.mParamNames.push_back(narrow(std::wstring(aParam.ParamName)));
            aCommand.mParamTypes.push_back(aType);
            aCommand.mParamDescriptions.push_back(narrow(std::wstring(aParam.ParamDescription)));
        }

        struct SoapContext
        {
            SoapContext() : mSoap(soap_new1(SOAP_XML_TREE | SOAP_XML_IGNORENS)) {}
            ~SoapContext()
            {
                if (mSoap == nullptr)
                    return;
                // The order matters: the objects and data the context manages are released first,
                // the context itself last.
                soap_destroy(mSoap);
                soap_end(mSoap);
                soap_free(mSoap);
            }
            SoapContext(const SoapContext&) = delete;
            SoapContext& operator=(const SoapContext&) = delete;
            struct soap* mSoap;
        };
    }

    const TextCmd* getTextCmdInfo(const GenericEvent& aEvent)
    {
        // The type has to stay const TextCmd*, the type under which processLine stores the
        // property.
        const TextCmd* command = nullptr;
        aEvent.getProperty(TextCmdInfoProperty, command);
        return command;
    }

    TextCommandManager::TextCommandManager(EventSignal& aEventSignal, EventTypeRegistry& aEventTypeRegistry)
        : mEventSignal(&aEventSignal), mEventTypeRegistry(&aEventTypeRegistry)
    {
        RegisterEventType<TEXT_CMD_TOO_FEW_PARAMS>(TooFewParamsName, aEventTypeRegistry);
    }

    TextCommandManager::~TextCommandManager()
    {
        mCommandNames.clear();
        mCommands.clear();
    }

    bool TextCommandManager::loadCommandList(std::istream& aInput, const std::string& aSource)
    {
        mLastLoadError.clear();
        auto fail = [&](int aLine, const std::string& aReason) {
            mLastLoadError = aSource + (aLine > 0 ? ":" + std::to_string(aLine) : std::string()) + ": " + aReason +
                             "; no command of it is registered";
            debugf("Warning", "Slash commands: %s", mLastLoadError.c_str());
            return false;
        };

        std::string text;
        char block[16384];
        while (aInput)
        {
            aInput.read(block, sizeof block);
            // The last read usually comes up short and ends the loop; gcount gives the bytes it
            // did deliver, so the tail is not lost.
            text.append(block, static_cast<std::size_t>(aInput.gcount()));
            // Checked after each block, so an oversized input is given up at most one block past
            // the limit instead of being read into memory whole.
            if (text.size() > MaxDocumentBytes)
                return fail(0, "larger than " + std::to_string(MaxDocumentBytes) + " bytes");
        }
        SoapDocumentText document(std::move(text));

        // Declared after document and therefore destroyed before it, so the reader does not
        // outlive the text attached to it.
        SoapContext context;
        if (context.mSoap == nullptr)
            return fail(0, "no XML reader");
        soap_set_namespaces(context.mSoap, DRXTextCmds_namespaces);
        document.attach(*context.mSoap);
        DRXTextCmds::_cmd__CommandList list;
        list.soap_default(context.mSoap);
        // The steps stop at the first one that fails, so the error read from the context below
        // belongs to that step.
        if (soap_begin_recv(context.mSoap) != SOAP_OK ||
            list.soap_get(context.mSoap, "cmd:CommandList", nullptr) == nullptr ||
            soap_end_recv(context.mSoap) != SOAP_OK)
        {
            const int line = document.failureLine(*context.mSoap);
            return fail(line, SoapDocumentText::describeFailure(*context.mSoap));
        }

        // Every declaration is checked before any is registered: a file is
        // taken whole or not at all.
        std::size_t mandatorySeen = 0;
        std::size_t optionalSeen = 0;
        // The two parameter counters run on across commands, because a line is looked up by an
        // element's place in the whole document. If the first command has two mandatory parameters
        // and the second command's first one is bad, the index passed is 2, not 0.
        for (std::size_t index = 0; index < list.Command.size(); ++index)
        {
            const DRXTextCmds::cmd__CommandType* command = list.Command[index];
            if (command == nullptr)
                continue;
            if (!present(command->CommandName) || !present(command->EventName) || !present(command->Description) ||
                !present(command->Usage))
                return fail(document.lineOfElement("Command", index),
                            "a command lacks CommandName, EventName, Description or Usage");
            TextCmd::ParamType type{};
            for (const auto* param : command->MandatoryParam)
            {
                if (const char* problem = param != nullptr ? parameterProblem(*param, type) : nullptr)
                    return fail(document.lineOfElement("MandatoryParam", mandatorySeen), problem);
                ++mandatorySeen;
            }
            for (const auto* param : command->OptionalParam)
            {
                if (const char* problem = param != nullptr ? parameterProblem(*param, type) : nullptr)
                    return fail(document.lineOfElement("OptionalParam", optionalSeen), problem);
                ++optionalSeen;
            }
        }
        // The results can be ignored: registerCommand refuses for the same reasons that were ruled
        // out above.
        for (const DRXTextCmds::cmd__CommandType* command : list.Command)
            if (command != nullptr)
                registerCommand(*command);
        return true;
    }

    // Builds the command completely before touching the manager's tables, so a refusal returns an
    // empty handle, leaves the tables as they were and, if aProblem is given, stores the reason
    // there. A later declaration of the same name takes the earlier one's place.
    SharedRef<TextCmd> TextCommandManager::registerCommand(const DRXTextCmds::cmd__CommandType& aDeclaration,
                                                           std::string* aProblem)
    {
        auto refuse = [&](const char* aWhy) {
            if (aProblem != nullptr)
                *aProblem = aWhy;
            return SharedRef<TextCmd>();
        };
        if (!present(aDeclaration.CommandName) || !present(aDeclaration.EventName) ||
            !present(aDeclaration.Description) || !present(aDeclaration.Usage))
            return refuse("a command lacks CommandName, EventName, Description or Usage");

        auto command = std::make_unique<InternalTextCmd>(
            aDeclaration.CommandName, aDeclaration.EventName, aDeclaration.Description, aDeclaration.Usage,
            present(aDeclaration.Access) ? parseAccessLetters(aDeclaration.Access) : 0u);
        // The mandatory ones come first and are counted as such.
        const auto addParameters = [&](const auto& aParams, bool aMandatory) -> const char* {
            for (const auto* param : aParams)
            {
                TextCmd::ParamType type{};
                if (param == nullptr)
                    continue;
                if (const char* problem = parameterProblem(*param, type))
                    return problem;
                addParameter(*command, *param, type);
                if (aMandatory)
                    ++command->mMandatoryCount;
            }
            return nullptr;
        };
        if (const char* problem = addParameters(aDeclaration.MandatoryParam, true))
            return refuse(problem);
        // Must come after the mandatory ones: values are assigned to parameters by index, and
        // mMandatoryCount describes the front of the lists.
        if (const char* problem = addParameters(aDeclaration.OptionalParam, false))
            return refuse(problem);

        // The unique_ptr lets go only once the handle holds the command, so there is an owner at
        // every moment and one deletion in the end.
        SharedRef<TextCmd> handle(command.get());
        command.release();
        auto [entry, inserted] = mCommands.try_emplace(handle->mName, handle);
        if (!inserted)
        {
            // try_emplace leaves an existing entry untouched, so the old command can be moved
            // aside here before it is overwritten. Dropping it instead could delete a command that
            // a queued event still points at.
            mReplaced.push_back(entry->second);
            entry->second = handle;
        }
        // A replaced command's name is listed a second time; completion copes, as equal names give
        // the same text.
        mCommandNames.push_back(handle->mName);
        return handle;
    }

    // The comparison is case-sensitive. processLine lower-cases A-Z in the typed word first, so a
    // command declared with capitals there is not reached from a typed line.
    const TextCmd* TextCommandManager::findCommand(const std::wstring& aName) const
    {
        const auto entry = mCommands.find(aName);
        return entry == mCommands.end() ? nullptr : entry->second.get();
    }

    bool TextCommandManager::processCommandLine(const std::wstring& aLine)
    {
        const TextCommandOutcome outcome = processLine(aLine);
        // Too few parameters also counts as true, because an event was queued, though not the
        // command's own.
        return outcome.mKind == TextCommandOutcome::Queued || outcome.mKind == TextCommandOutcome::TooFewParameters;
    }

    TextCommandOutcome TextCommandManager::processLine(const std::wstring& aLine)
    {
        TextCommandOutcome outcome;
        TextCommandTokens tokens(aLine);
        const TextCmd* command = findCommand(lowerCommandWord(tokens.next()));
        if (command == nullptr)
        {
            outcome.mMessage = L"Invalid command.";
            return outcome;
        }
        // Set before the event is created: a declared command whose event type cannot be created
        // gives the same message as an unknown word, but the caller can tell them apart by
        // mCommand.
        outcome.mCommand = command;
        std::unique_ptr<SubjectEvent<void>> event(mEventTypeRegistry->Create(narrow(command->mEventName)));
        if (!event)
        {
            outcome.mMessage = L"Invalid command.";
            return outcome;
        }

        const TextCommandFill fill = fillTextCommandParameters(*command, tokens, *event);
        // Tested before the parameter count, so a bad value is reported even when parameters are
        // missing too. The partly filled event is destroyed unsent. For a parameter Count and the
        // token abc the message starts: Invalid value for Count: "abc".
        if (fill.mBadValue)
        {
            outcome.mKind = TextCommandOutcome::BadValue;
            outcome.mMessage = L"Invalid value for " + widen(command->mParamNames[fill.mBadIndex]) + L": \"" +
                               fill.mBadToken + L"\". Usage: " + command->mUsage;
            return outcome;
        }
        outcome.mKind = TextCommandOutcome::Queued;
        if (fill.mFilled < command->mMandatoryCount)
        {
            // Deletes the command's own event along with the values it had received. With two
            // mandatory parameters and one value typed, 1 < 2 leads here and the handler of the
            // command itself hears nothing.
            event.reset(mEventTypeRegistry->Create(TooFewParamsName));
            if (!event)
            {
                outcome.mKind = TextCommandOutcome::UnknownCommand;
                outcome.mMessage = L"Invalid command.";
                return outcome;
            }
            outcome.mKind = TextCommandOutcome::TooFewParameters;
            outcome.mMessage = L"Not enough parameters. Usage: " + command->mUsage;
        }
        // Both kinds of event get the command, so the handler for too few parameters can reach its
        // usage through getTextCmdInfo.
        event->setProperty(TextCmdInfoProperty, command);
        event->emit(*mEventSignal, true);
        event.release(); // the hub owns it now
        return outcome;
    }

    bool TextCommandManager::completeCommandName(std::wstring& aText) const
    {
        if (aText.empty())
            return false;
        // The search starts at index 1, so a leading space counts as part of the word and the word
        // is not empty.
        const std::size_t space = aText.find(L' ', 1);
        // A space is accepted only as the last character: "yell " can be completed, "yell hi"
        // already has parameters and is left alone.
        if (space != std::wstring::npos && space + 1 != aText.size())
            return false;
        const bool trailingSpace = space != std::wstring::npos;
        const std::wstring_view typed = std::wstring_view(aText).substr(0, trailingSpace ? space : aText.size());

        const std::wstring* candidate = nullptr;
        for (const std::wstring& name : mCommandNames)
        {
            if (!name.starts_with(typed))
                continue;
            // The first match in registration order wins unless a name equals the typed text; a
            // prefix match of the same length is exactly that. With "yellow" registered before
            // "yell", typing "yell" first picks "yellow" and then changes to "yell", while "ye"
            // stays with "yellow".
            if (candidate == nullptr || name.size() == typed.size())
                candidate = &name;
        }
        if (candidate == nullptr)
            return false;
        // This ends the use of typed, which is a view into aText. The candidate lies in
        // mCommandNames, so the assignment does not disturb it.
        aText = *candidate;
        if (trailingSpace)
            aText += L' ';
        return true;
    }
}
