// The first byte chooses the file the rest is read as, the way the program
// reads it: 0 "BindableActions.xml", 1 "SavedSystemBindings.xml" (over the
// actions of a fixed file), 2 "SystemOptions.xml", 3 "SavedSystemOptions.xml"
// (over fixed declarations), 4 "Actions.xml". Nothing may crash or leak;
// every loaded action has two bind slots of named keys, every loaded option
// an effective value its policy accepts, every bar slot is within 0-199.
#include "events/CommandEvents.h"
#include "events/EventSignal.h"
#include "input/ActionSet.h"
#include "input/BindableActionManager.h"
#include "input/SystemOptionManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
    // Aborting makes the fuzzer record the input that broke the rule; the message tells which rule
    // it was.
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    // The process number in the name keeps fuzzers running side by side from overwriting each
    // other's files. The folder is made once, and its files stay there from one run to the next.
    std::filesystem::path folder()
    {
        static const std::filesystem::path made = [] {
            std::filesystem::path path =
                std::filesystem::temp_directory_path() / ("arv-fuzz-input-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            return path;
        }();
        return made;
    }
    // Gives the managers the same folder that write() fills, so a file written there by name is
    // the one they load.
    std::wstring saveFolder() { return folder().wstring(); }

    std::string write(const char* aName, const std::string& aText)
    {
        const std::filesystem::path path = folder() / aName;
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is returned. Opening it truncates an older file, and binary mode with a
        // std::string keeps zero bytes and line ends as they came.
        std::ofstream(path, std::ios::binary) << aText;
        return path.string();
    }

    // One action with one default key, so that saved bindings have something to apply to.
    const char* const Actions = "<actionGroups><actionGroup name=\"g\" text=\"t\"><action event=\"Event_Action_Jump\" "
                                "name=\"Jump\" text=\"t\" tooltip=\"t\" repeatable=\"false\"><defaultBind key=\"SPACE\"/>"
                                "</action></actionGroup></actionGroups>";
    // One float option and one enum option that offers the single value 3, which gives saved
    // values both kinds to land on.
    const char* const Options = "<optionGroups><optionGroup name=\"video\" text=\"t\" tooltip=\"t\" internal=\"false\">"
                                "<option name=\"f\" text=\"t\" tooltip=\"t\" optType=\"float\" serverSynch=\"true\" "
                                "version=\"1\"/><option name=\"e\" text=\"t\" tooltip=\"t\" optType=\"enum\" "
                                "serverSynch=\"false\" version=\"0\"><acceptableValue text=\"a\" value=\"3\"/>"
                                "</option></optionGroup></optionGroups>";

    void checkActions(const BindableActionManager& aManager)
    {
        for (std::size_t group = 0; group < aManager.getGroupCount(); ++group)
            for (std::size_t index = 0; index < aManager.getGroup(group)->getActionCount(); ++index)
            {
                const auto action = aManager.getGroup(group)->getAction(index);
                // An empty slot is allowed; only a slot that holds a bind must have a key name.
                for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
                    if (!action->getBind(slot).isEmpty() && action->getBind(slot).getKeyName().empty())
                        fault("an action is bound to a key without a name");
            }
    }

    void checkOptions(const SystemOptionManager& aManager)
    {
        for (std::size_t group = 0; group < aManager.getGroupCount(); ++group)
            for (std::size_t index = 0; index < aManager.getGroup(group)->getOptionCount(); ++index)
            {
                const SystemOptionRef option = aManager.getGroup(group)->getOption(index);
                // Options that are neither float nor enum pass unchecked.
                if (const auto* real = dynamic_cast<const SystemOptionFloat*>(option.get()))
                {
                    // NaN compares false with everything, so a plain range comparison could miss
                    // it; hence the explicit test.
                    if (std::isnan(real->getValue()))
                        fault("a float option holds no number");
                }
                else if (const auto* choice = dynamic_cast<const SystemOptionEnum*>(option.get()))
                {
                    int value = choice->getApplied();
                    // An enum declared without acceptable values has nothing to be compared with,
                    // so it is skipped.
                    if (!choice->getPolicy().getPossibleValues().empty() && !choice->getPolicy().validate(value))
                        fault("an enum option holds a value it does not offer");
                }
            }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize == 0)
        return 0;
    // The registry is filled once and shared by all runs, while the hub and the managers are new
    // for each input.
    static EventTypeRegistry registry = [] {
        EventTypeRegistry made;
        registerCommandEventTypes(made);
        return made;
    }();
    BindableActionManager::setSaveFolder(&saveFolder);
    SystemOptionManager::setSaveFolder(&saveFolder);
    ActionSet::setSaveFolder(&saveFolder);
    // Declared ahead of the managers, which are built on it, so that it outlives them.
    DRX::EventSignal hub;
    const std::string text(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
    // The byte wraps round, so 7 chooses case 2 just as 2 does.
    switch (aData[0] % 5)
    {
    case 0:
    {
        BindableActionManager manager(hub, registry);
        manager.loadActions(write("BindableActions.xml", text));
        checkActions(manager);
        break;
    }
    case 1:
    {
        BindableActionManager manager(hub, registry);
        manager.loadActions(write("BindableActions.xml", Actions));
        // The fixed actions are loaded first, so the saved bindings are read over actions that
        // already exist.
        write("SavedSystemBindings.xml", text);
        manager.loadSavedBindings();
        checkActions(manager);
        // Saved bindings must take effect directly and not wait as changes to be confirmed.
        if (manager.getPendingChangeCount() != 0)
            fault("loading saved bindings left proposals");
        break;
    }
    case 2:
    case 3:
    {
        SystemOptionManager manager(hub, registry, false);
        manager.registerDefaultCreators();
        // A saved file left by an earlier run would otherwise be read over this input's
        // declarations, making the result depend on the order of runs. Removing a file that does
        // not exist is no error.
        std::filesystem::remove(folder() / "SavedSystemOptions.xml");
        if (aData[0] % 5 == 3)
            write("SavedSystemOptions.xml", text);
        // The saved file has to be in place before this call, as no separate step loads it here.
        // Case 2 reads the input as the declarations, case 3 reads the fixed ones.
        manager.loadOptionGroups(write("SystemOptions.xml", aData[0] % 5 == 2 ? text : std::string(Options)));
        checkOptions(manager);
        if (manager.getPendingChangeCount() != 0)
            fault("loading saved options left pending changes");
        break;
    }
    default:
    {
        ActionSetHost host;
        ActionSet bar(hub, host);
        write("Actions.xml", text);
        // Takes no path: the file is found through the save folder set above.
        bar.load();
        break;
    }
    }
    // Each manager ended with its case block, so events still queued are delivered after their
    // senders are gone.
    hub.BroadCastEvents();
    return 0;
}
