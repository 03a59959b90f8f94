// The game's text-command manager tells the player why a line did nothing.
#include "commands/ARVTextCommandMgr.h"

#include "events/CommandEvents.h"
#include "events/ARVEventManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The sink is a plain function with no object behind it, so the text it receives is gathered
    // in a global.
    std::vector<std::wstring> GFeedback;
    void record(const std::wstring& aText) { GFeedback.push_back(aText); }
    struct LevelHandler
    {
        // The body is empty because being connected is all that matters: a command whose event has
        // no listener is refused as not available.
        void onLevel(const Event_SlashCmd_SetLevel*, void*) {}
    };
}

TEST(ProgramCommands, TheGamesManagerTellsThePlayerWhyALineDidNothing)
{
    registerCommandEventTypes();
    ARVTextCommandMgr& manager = ARVTextCommandMgr::GetInstance();
    std::istringstream commands("<CommandList><Command CommandName=\"/level\" EventName=\"Event_SlashCmd_SetLevel\" "
                                "Description=\"d\" Usage=\"/level n\"><MandatoryParam ParamName=\"Level\" "
                                "PType=\"Integer\" ParamDescription=\"x\"/></Command></CommandList>");
    ASSERT_TRUE(manager.loadCommandList(commands));
    ARVTextCommandMgr::setFeedbackSink(&record);
    LevelHandler handler;
    ARVEventManager::GetInstance().Connect(&handler, &LevelHandler::onLevel);

    EXPECT_FALSE(manager.processTextCommand(L"/nothing"));
    EXPECT_FALSE(manager.processTextCommand(L"/level abc"));
    // The prefix completes to /level and the call returns true even though the parameter is
    // missing. The player is told the usage, which is the third line expected below.
    EXPECT_TRUE(manager.processTextCommand(L"/lev"));
    EXPECT_EQ(manager.processTextCompletion(L"/le"), L"/level");
    // The completion call before this returned a name and told the player nothing, so the three
    // typed lines account for all the feedback.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(GFeedback, (std::vector<std::wstring>{L"Unknown command \"/nothing\". Type /help for your commands.", L"Invalid value for Level: \"abc\". Usage: /level n",
                                                    L"Not enough parameters. Usage: /level n"}));
    // The manager and the hub live as long as the program, so the sink and the handler local to
    // this test are both taken out again.
    ARVTextCommandMgr::setFeedbackSink(nullptr);
    ARVEventManager::GetInstance().Disconnect(&handler, &LevelHandler::onLevel);
}
