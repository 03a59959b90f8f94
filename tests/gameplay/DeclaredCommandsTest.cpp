// Every command the three command files declare has a handler once the
// program's command handlers, its gameplay start-up and the local player's
// features are made, as in the world.
#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "events/CommandEvents.h"
#include "common/DRXString.h"
#include "entities/ARVHomeless.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "gameplay/Communicator.h"
#include "gameplay/GameplayStartup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

TEST(DeclaredCommands, EveryDeclaredCommandHasAHandlerInTheWorld)
{
    // Regression: /location was declared and answered "not available", and
    // ghost, fly, the cover display, the Flash test window and the dialog
    // test were specified and missing.
    registerCommandEventTypes();
    ARVTextCommandMgr& commands = ARVTextCommandMgr::GetInstance();
    for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
    {
        std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
        ASSERT_TRUE(commands.loadCommandList(input, file)) << commands.lastLoadError();
    }
    ARVGameCommands::GetInstance();
    GameplayStartup::install();
    Communicator::GetInstance();
    ARVHomeless::GetInstance();
    GameLocalPlayer::Install();
    GameEntityManager::GetInstance();
    GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    ASSERT_NE(player, nullptr);
    player->getFeatures().create();
    ASSERT_GT(commands.getCommands().size(), 150u);
    std::vector<std::string> unheard;
    for (const std::wstring& name : commands.unheardCommands())
        unheard.push_back(DRX::narrow(name));
    EXPECT_EQ(unheard, std::vector<std::string>());
}
