// The game masters' methods on the local server: a session without the
// right that calls one is told so and the call is not played; which methods
// count as the game masters', and which accounts have the right.
#include "LocalServerEndToEndFixture.h"

#include "platform/server/MethodDescription.h"
#include "tools/localserver/LocalAccess.h"

#include <iterator>

using namespace EndToEnd;

namespace
{
    constexpr EntityID PlayerId = 1001;

    class LocalServerAccess : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            mManager.mOnMethod = [this](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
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
                else
                    mOthers.push_back(method->name());
            };
        }

        std::vector<std::string> mLines;
        std::vector<std::string> mOthers;
    };
}

TEST_F(LocalServerAccess, AGameMasterMethodWithoutTheRightIsRefusedAndTold)
{
    // The sample world, with a played character of the game masters' type.
    std::ifstream sample(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml");
    std::string world((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string player = "<Id> 1001 </Id>\n    <Type> ARVPlayer </Type>";
    ASSERT_NE(world.find(player), std::string::npos);
    world.replace(world.find(player), player.size(), "<Id> 1001 </Id>\n    <Type> ARVGmPlayer </Type>");
    LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(world).string()});
    ASSERT_TRUE(server.started());
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
    DataType::PropertyTree play;
    play.setProperty("PlayerId", std::int32_t{7});
    callBase("playCharacter", play);
    ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); })) << ::testing::PrintToString(mManager.mCalls);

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
