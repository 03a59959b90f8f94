// The text-command functions of the script package, called from Lua, on the
// program's text-command manager: completion of the command word and what a
// typed line queues or tells the player.
#include "commands/ARVTextCommandMgr.h"
#include "events/CommandEvents.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "ui/script/VirtualMachine.h"
#include "tests/commands/SayRecorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
    std::vector<std::wstring> GFeedback;
    void RecordFeedback(const std::wstring& aText)
    {
        GFeedback.push_back(aText);
    }

    using CommandTest::SayRecorder;

    class TextCommandApiTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            registerCommandEventTypes();
            // "/who" is declared before "/whisper": completion takes the first.
            std::istringstream commands(
                "<CommandList>"
                "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
                "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
                "<Command CommandName=\"/who\" EventName=\"Event_SlashCmd_Who\" Description=\"d\" Usage=\"/who\">"
                "<OptionalParam ParamName=\"FilterString\" ParamDescription=\"x\"/></Command>"
                "<Command CommandName=\"/whisper\" EventName=\"Event_SlashCmd_Tell\" Description=\"d\" Usage=\"/whisper\">"
                "<OptionalParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
                "</CommandList>");
            ASSERT_TRUE(ARVTextCommandMgr::GetInstance().loadCommandList(commands));
        }
        void SetUp() override
        {
            GFeedback.clear();
            ARVTextCommandMgr::setFeedbackSink(&RecordFeedback);
            ARVEventManager::GetInstance().Connect(&mSaid, &SayRecorder::onSay);
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(&mSaid, &SayRecorder::onSay);
            ARVTextCommandMgr::setFeedbackSink(nullptr);
        }
        // The one string a Lua expression gives.
        std::string text(const std::string& aExpression)
        {
            const std::string report = mMachine.executeString("return " + aExpression);
            const std::string head = "[-1]\"";
            const std::string tail = "\" <string>\n";
            if (!report.starts_with(head) || !report.ends_with(tail))
                return "not a string: " + report;
            return report.substr(head.size(), report.size() - head.size() - tail.size());
        }

        VirtualMachine mMachine;
        SayRecorder mSaid;
    };
}

TEST_F(TextCommandApiTest, CompletionFillsInALoneCommandWordAndLeavesEverythingElse)
{
    const struct
    {
        const char* mTyped;
        const char* mExpected;
    } cases[] = {
        {"'/wh'", "/who"},          // the first declared name it begins
        {"'/wh '", "/who "},        // a trailing blank stays
        {"'/whi'", "/whisper"},
        {"'/s'", "/say"},
        {"'/say'", "/say"},
        {"'/s hello'", "/s hello"}, // a blank inside: unchanged
        {"'/wh  '", "/wh  "},       // two blanks are more than a trailing one
        {"'/zz'", "/zz"},           // nothing matches
        {"''", ""},
        {"nil", ""},                // nil is the empty string
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mTyped);
        EXPECT_EQ(text("processTextCompletion(" + std::string(c.mTyped) + ")"), c.mExpected);
    }
    EXPECT_TRUE(GFeedback.empty());
}

TEST_F(TextCommandApiTest, ATypedLineQueuesItsCommandWithItsTextIntactAndALoneWordIsCompletedFirst)
{
    EXPECT_EQ(mMachine.executeString("processTextCommand('/say Grüße, Ωmega')"), "");
    EXPECT_TRUE(mSaid.mTexts.empty()) << "queued for the next broadcast";
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mSaid.mTexts, std::vector<std::string>{"Grüße, Ωmega"});
    EXPECT_EQ(GFeedback, std::vector<std::wstring>{});

    // "/sa " becomes "/say ", which lacks its text: the usage, not "Invalid command.".
    EXPECT_EQ(mMachine.executeString("processTextCommand('/sa ')"), "");
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(GFeedback, std::vector<std::wstring>{L"Not enough parameters. Usage: /say text"});
}

// Fault pinned down: an unknown command got "Invalid command." without its name.
TEST_F(TextCommandApiTest, AnUnknownCommandWordIsNamedAndQueuesNothing)
{
    // A blank inside stops completion: "/sa hello" names no command.
    const struct
    {
        const char* line;
        const wchar_t* told;
    } lines[] = {
        {"'/frobnicate'", L"Unknown command \"/frobnicate\". Type /help for your commands."},
        {"'/zz hello'", L"Unknown command \"/zz\". Type /help for your commands."},
        {"'/sa hello'", L"Unknown command \"/sa\". Type /help for your commands."},
        {"'say hello'", L"Unknown command \"say\". Type /help for your commands."},
        {"''", L"Invalid command."},
    };
    for (const auto& entry : lines)
    {
        SCOPED_TRACE(entry.line);
        GFeedback.clear();
        EXPECT_EQ(mMachine.executeString("processTextCommand(" + std::string(entry.line) + ")"), "") << "no Lua error";
        ARVEventManager::GetInstance().BroadCastEvents();
        EXPECT_EQ(GFeedback, std::vector<std::wstring>{entry.told});
    }
    EXPECT_TRUE(mSaid.mTexts.empty());
}

TEST_F(TextCommandApiTest, BadArgumentsRaiseTheFunctionsError)
{
    EXPECT_NE(mMachine.executeString("processTextCommand({})").find("processTextCommand"), std::string::npos);
    EXPECT_NE(mMachine.executeString("return processTextCompletion()").find("processTextCompletion"),
              std::string::npos);
}
