// The first byte chooses: odd, the input is a slash-command list, read as
// the program reads its files; even, the rest is a typed line (UTF-8) run
// against the program's "SlashCommands.xml". Nothing may crash or leak; a
// list that loads holds commands whose three parameter lists agree; a line
// queues at most one event, and none when it is refused.
#include "commands/TextCommandManager.h"
#include "events/CommandEvents.h"
#include "common/DRXString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize == 0)
        return 0;
    static EventTypeRegistry registry = [] {
        EventTypeRegistry made;
        registerCommandEventTypes(made);
        return made;
    }();
    DRX::EventSignal hub;
    DRX::TextCommandManager manager(hub, registry);
    const std::string rest(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
    if ((aData[0] & 1) != 0)
    {
        std::istringstream input(rest);
        if (manager.loadCommandList(input, "fuzz"))
        {
            for (const auto& [name, command] : manager.getCommands())
                if (command->mParamNames.size() != command->mParamTypes.size() ||
                    command->mParamNames.size() != command->mParamDescriptions.size() ||
                    command->mMandatoryCount > command->mParamNames.size())
                    fault("a command's parameter lists disagree");
        }
        else if (!manager.getCommands().empty())
            fault("a refused list registered commands");
        return 0;
    }
    std::ifstream commands(ARV_FUZZ_CONTENT_DIR "/XML/SlashCommands.xml");
    manager.loadCommandList(commands, "SlashCommands.xml");
    std::wstring line = DRX::widen(rest);
    manager.completeCommandName(line);
    const DRX::TextCommandOutcome outcome = manager.processLine(line);
    const bool queued =
        outcome.mKind == DRX::TextCommandOutcome::Queued || outcome.mKind == DRX::TextCommandOutcome::TooFewParameters;
    if (hub.QueuedCount() != (queued ? 1u : 0u))
        fault("a line queued the wrong number of events");
    hub.BroadCastEvents();
    return 0;
}
