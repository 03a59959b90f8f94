// The game masters' methods on the local server: a session without the
// right that calls one is told so and the call is not played; which methods
// count as the game masters', and which accounts have the right.
#include "LocalServerEndToEndFixture.h"

#include "net/MethodDescription.h"
#include "tools/localserver/LocalAccess.h"

#include <cmath>
#include <iterator>

using namespace EndToEnd;

namespace
{
    constexpr EntityID PlayerId = 1001;
    constexpr EntityID AccountId = 1000;

    class LocalServerAccess : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            mManager.mOnMethod = [this](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
                // The beings' own calls, once they entered, are not these tests'.
                if (aId != PlayerId && aId != AccountId)
                {
                    aData.finish();
                    return;
                }
                const EntityMethods& methods = type(aId == PlayerId ? "ARVGmPlayer" : "Account").clientMethods();
                const MethodDescription* method =
                    methods.exposedMethod(DecodeExposedMethodIndex(aMessageId, methods.exposedCount(), aData));
                ASSERT_NE(method, nullptr);
                DataType::PropertyTree arguments;
                for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
                    method->argumentTypes()[i]->readProperty(arguments, method->argumentNames()[i], aData);
                aData.finish();
                if (method->name() == "onPlayerCommunication")
                {
                    std::string text;
                    arguments.getProperty("Text", text);
                    mLines.push_back(text);
                }
                else if (method->name() == "onLOSResult")
                    mSightLines.push_back(arguments);
                else
                    mOthers.push_back(method->name());
            };
        }

        std::vector<std::string> mLines;
        std::vector<std::string> mOthers;
        std::vector<DataType::PropertyTree> mSightLines;

        // The sample world, with a played character of the game masters' type.
        std::filesystem::path gameMasterWorld()
        {
            std::ifstream sample(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml");
            std::string world((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
            const std::string player = "<Id> 1001 </Id>\n    <Type> ARVPlayer </Type>";
            EXPECT_NE(world.find(player), std::string::npos);
            if (const std::size_t at = world.find(player); at != std::string::npos)
                world.replace(at, player.size(), "<Id> 1001 </Id>\n    <Type> ARVGmPlayer </Type>");
            return writeWorld(world);
        }
        // Logs on and plays character 7 of the game masters' type.
        void playTheGameMaster(const LocalServerProcess& aServer)
        {
            ASSERT_TRUE(aServer.started());
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
            DataType::PropertyTree play;
            play.setProperty("PlayerId", std::int32_t{7});
            callBase("playCharacter", play);
            ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); })) << ::testing::PrintToString(mManager.mCalls);
        }
    };
}

TEST_F(LocalServerAccess, AGameMasterMethodWithoutTheRightIsRefusedAndTold)
{
    LocalServerProcess server(KEY, TICKET, {"--world", gameMasterWorld().string()});
    playTheGameMaster(server);
    if (HasFatalFailure())
        return;

    DataType::PropertyTree grant;
    grant.setProperty("XpAmount", std::int32_t{50});
    callCell(0, "ARVGmPlayer", "gmGiveXp", grant);
    ASSERT_TRUE(runUntil([&] { return !mLines.empty(); }));
    EXPECT_EQ(mLines, std::vector<std::string>{LocalAccess::Refusal});
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerAccess, OnlyTheGameMastersOwnMethodsNeedTheRight)
{
    const EntityDescription& gm = type("ARVGmPlayer");
    EXPECT_TRUE(LocalAccess::IsGameMasterMethod(mDefinitions, gm, *gm.cellMethods().find("gmGiveXp")));
    EXPECT_FALSE(LocalAccess::IsGameMasterMethod(mDefinitions, gm, *gm.cellMethods().find("who")))
        << "inherited from the player";
    const EntityDescription& player = type("ARVPlayer");
    EXPECT_FALSE(LocalAccess::IsGameMasterMethod(mDefinitions, player, *player.cellMethods().find("who")));

    const std::filesystem::path accounts = writeWorld(R"(<LocalServer>
  <Account> <Name> gm </Name> <PasswordDigest> AE1D08651075A7CB27A1ACDC1D2003F519091C1F </PasswordDigest>
    <AccountId> 1 </AccountId> <ExpireDate> 1893456000 </ExpireDate>
    <Value> <Name> GameMaster </Name> <Value> 1 </Value> </Value> </Account>
  <Account> <Name> player </Name> <PasswordDigest> AE1D08651075A7CB27A1ACDC1D2003F519091C1F </PasswordDigest>
    <AccountId> 2 </AccountId> <ExpireDate> 1893456000 </ExpireDate> </Account>
  <World> <Name> Local </Name> <Fullness> LOW </Fullness> <Busy> LOW </Busy> </World>
</LocalServer>)", "accounts.xml");
    EXPECT_EQ(LocalAccess::GameMasterAccounts(accounts), std::set<std::string>{"gm"});
    EXPECT_TRUE(LocalAccess::GameMasterAccounts(mFolder / "missing.xml").empty());
}

TEST_F(LocalServerAccess, AGameMastersLineOfSightTestIsAnsweredWithTheLineBetweenTheTwo)
{
    // Regression: nothing answered testLOS, so the client never drew the line.
    LocalServerProcess server(KEY, TICKET, {"--world", gameMasterWorld().string()}, 20, {}, true);
    playTheGameMaster(server);
    if (HasFatalFailure())
        return;
    callBase("onClientReady", DataType::PropertyTree(), "ARVGmPlayer");

    struct Case
    {
        std::int32_t mTarget;
        char mClear;
    };
    for (const Case c : {Case{2001, 1}, Case{987654, 0}})
    {
        SCOPED_TRACE(c.mTarget);
        mSightLines.clear();
        DataType::PropertyTree test;
        test.setProperty("aSourceEntityID", std::int32_t{1001});
        test.setProperty("aTargetEntityID", c.mTarget);
        callCell(0, "ARVGmPlayer", "testLOS", test);
        ASSERT_TRUE(runUntil([&] { return !mSightLines.empty(); }));
        DRX::Vector3 start;
        DRX::Vector3 end;
        char clear = -1;
        ASSERT_TRUE(mSightLines[0].getProperty("aStart", start));
        ASSERT_TRUE(mSightLines[0].getProperty("aEnd", end));
        ASSERT_TRUE(mSightLines[0].getProperty("aClear", clear));
        EXPECT_EQ(clear, c.mClear);
        if (c.mClear != 0)
            EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 0.5f) << "from the character to the drone";
        else
            EXPECT_EQ(end.x, start.x) << "an unknown target: the line ends at the character";
    }
    EXPECT_TRUE(mLines.empty()) << "a game master is not refused";
    EXPECT_EQ(server.stop(), 0);
}
