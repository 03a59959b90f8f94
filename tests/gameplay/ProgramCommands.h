// The program's slash commands for the feature tests: the three command
// files of the sample content, loaded as the start-up loads them, over a
// registry of the command event types.
#pragma once

#include "commands/TextCommandManager.h"
#include "events/CommandEvents.h"
#include "events/ARVEventManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace GameplayTest
{
    struct ProgramCommands
    {
        ProgramCommands() { registerCommandEventTypes(mRegistry); }

        // Loads the files; a failed load is the test's failure.
        void load()
        {
            for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
            {
                std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
                ASSERT_TRUE(mManager.loadCommandList(input, file)) << mManager.lastLoadError();
            }
        }

        EventTypeRegistry mRegistry;
        DRX::TextCommandManager mManager{ARVEventManager::GetInstance(), mRegistry};
    };
}
