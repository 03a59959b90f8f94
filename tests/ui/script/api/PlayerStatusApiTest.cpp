// The player-status script functions (experience, extra name, alignment,
// archetype texts and tests, the keypad flag), called from Lua through the
// real package on the program's local player.
#include "tests/entities/localplayer/LocalPlayerManagerTest.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    constexpr EntityID PlayerId = 1001;

    class PlayerStatusApiTest : public EntityTest::LocalPlayerManagerTest
    {
    protected:
        // What the Lua expression gives, as text.
        std::string value(const std::string& aExpression)
        {
            // tostring makes each result a string, so a single pattern covers numbers, booleans
            // and text. An answer of [-1]"340" <string> is cut to 340.
            const std::string result = mMachine.executeString("return tostring(" + aExpression + ")");
            const std::string prefix = "[-1]\"";
            const std::string suffix = "\" <string>\n";
            // The length is checked first because the subtraction below is unsigned and would wrap
            // round on a short answer. The error message of a failed chunk is a string too, so it
            // passes this test and shows up in the caller's comparison instead.
            if (result.size() < prefix.size() + suffix.size() || result.compare(0, prefix.size(), prefix) != 0)
                return "error: " + result;
            return result.substr(prefix.size(), result.size() - prefix.size() - suffix.size());
        }

        // Stands in for the server calling a method with one named argument. The call is delivered
        // before returning, so the caller can read the new value at once.
        template <class T>
        void call(const char* aType, const char* aMethod, const char* aName, const T& aValue)
        {
            DataType::PropertyTree arguments;
            arguments.setProperty(aName, aValue);
            callMethod(PlayerId, aType, aMethod, arguments);
            Deliver();
        }

        VirtualMachine mMachine;
    };
}

TEST_F(PlayerStatusApiTest, ArchetypeTextsAndTheMaskTestNeedNoPlayer)
{
    // The first argument is a bit mask, one bit for each archetype: 5 is 4 + 1, 128 is a single
    // high bit, and -1 taken as unsigned has every bit set. The ids 0 and 9 lie outside the known
    // archetypes and give the fallback texts. No player is created here, so these functions must
    // work without one.
    const struct
    {
        const char* mExpression;
        const char* mExpected;
    } cases[] = {
        {"archetypeEnabled(5, 'SC')", "true"},       // bit 4 of 5
        {"archetypeEnabled(5, 'scientist')", "true"}, // the name in another case
        {"archetypeEnabled(5, 'sci')", "false"},     // neither name nor abbreviation
        {"archetypeEnabled(5, 'Co')", "false"},
        {"archetypeEnabled(128, 'Dv')", "true"},
        {"archetypeEnabled(-1, 'drovar')", "true"}, // the mask taken as unsigned
        {"archetypeEnabled(1, '')", "false"},
        {"getArchetypeById(4)", "Archaeologist"},
        {"getArchetypeById(9)", "Unknown"},
        {"getShortArchetypeById(7)", "Dm"},
        {"getShortArchetypeById(0)", "Unk"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mExpression);
        EXPECT_EQ(value(c.mExpression), c.mExpected);
    }
}

TEST_F(PlayerStatusApiTest, ExperienceExtraNameAndAlignmentFollowTheServer)
{
    createBasePlayer(PlayerId, "ARVPlayer");
    Deliver();
    ASSERT_NE(GameProxyPlayer::GetInstance(), nullptr);
    // Read before any update arrives, so these are the starting values; the same four calls are
    // repeated after the updates.
    EXPECT_EQ(value("getExperience()"), "0");
    EXPECT_EQ(value("getMaxExperience()"), "1") << "a fresh player's";
    EXPECT_EQ(value("getPlayerExtraName()"), "");
    EXPECT_EQ(value("getPlayerAlignmentString()"), "ARU") << "alignment 0 is not Praxis";

    call("ARVPlayer", "onExpUpdate", "Exp", std::int32_t{340});
    call("ARVPlayer", "onMaxExpUpdate", "MaxExp", std::int32_t{1000});
    call("ARVPlayer", "onExtraNameUpdate", "ExtraName", std::string("the Bold"));
    call("ARVPlayer", "onAlignmentUpdate", "alignment", char{1});
    EXPECT_EQ(value("getExperience()"), "340");
    EXPECT_EQ(value("getMaxExperience()"), "1000");
    EXPECT_EQ(value("getPlayerExtraName()"), "the Bold");
    EXPECT_EQ(value("getPlayerAlignmentString()"), "Praxis");
    // A second change, away from Praxis. Together with the starting 0 it shows that both 0 and 2
    // read as "ARU", and that the text follows each update and does not stay at the first.
    call("ARVPlayer", "onAlignmentUpdate", "alignment", char{2});
    EXPECT_EQ(value("getPlayerAlignmentString()"), "ARU");
}

TEST_F(PlayerStatusApiTest, TheKeypadFlagIsKeptWithThePlayersRingTravel)
{
    // Asked before a player exists: the function must answer false and not fail.
    EXPECT_EQ(value("isRKPActive()"), "false");
    createBasePlayer(PlayerId, "ARVPlayer");
    Deliver();
    GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    ASSERT_NE(player, nullptr);
    // The flag is stored in the ring travel part of the features, so that part must exist before
    // the setter can have an effect. The features are created only when it is missing.
    if (player->getFeatures().getGateTravel() == nullptr)
        player->createFeatures();
    ASSERT_NE(player->getFeatures().getGateTravel(), nullptr);
    EXPECT_EQ(value("isRKPActive()"), "false");
    mMachine.executeString("setRKPActive(true)");
    // Checked on the player object as well as through Lua; a flag kept only on the script side
    // would pass the Lua check alone.
    EXPECT_TRUE(player->getFeatures().getGateTravel()->isRKPActive());
    EXPECT_EQ(value("isRKPActive()"), "true");
    mMachine.executeString("setRKPActive(false)");
    EXPECT_EQ(value("isRKPActive()"), "false");
    EXPECT_EQ(value("getRingTimeRemaining()"), "0") << "no passage open";
}
