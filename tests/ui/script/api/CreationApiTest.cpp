// The character-creation script functions, called from Lua through the real
// package, on the program's local player and its account.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestPrelude.h"

#include "entities/GameAccount.h"
#include "entities/GameAccountHost.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnConfig.h"
#include "ui/script/VirtualMachine.h"

#include "common/DRXPropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;

    constexpr EntityID AccountId = 4002;

    // Choice ids are derived from the group: Group(1, L"Hair", 3) holds the ids 10, 11 and 12, and
    // Group(2, L"Face", 2) holds 20 and 21. An id in a sent event thus tells both the group and
    // the zero-based place in it.
    CharCreationVisualGroup Group(std::int32_t aId, const wchar_t* aText, int aChoices)
    {
        CharCreationVisualGroup group{aId, std::wstring(aText), 0, {}};
        for (int choice = 0; choice < aChoices; ++choice)
            group.choices.push_back({aId * 10 + choice, L"part" + std::to_wstring(aId * 10 + choice), 0});
        return group;
    }

    // Makes the account's creation with two definitions of Praxis soldiers
    // (male and female) and, from the configuration, two skin tints.
    class CreationHost final : public GameAccountHost
    {
    public:
        CharacterCreationPtr makeCharacterCreation(CharacterCreationHost& aHost) override
        {
            // The pointer carries a deleter that matches the new beside it, so whoever ends up
            // owning the creation frees it correctly.
            CharacterCreationPtr creation(new CharacterCreation(aHost, L"Game"),
                                          CharacterCreationDeleter{[](CharacterCreation* aCreation) { delete aCreation; }});
            creation->start();
            // The two definitions agree in the two numbers before the gender, 1 for the male and 2
            // for the female, and have no visual group id in common. The definition id alone
            // therefore shows which body was chosen.
            creation->addCharDef({501, 1, 1, 1, L"BodyM", {Group(1, L"Hair", 3), Group(2, L"Face", 2)}});
            creation->addCharDef({502, 1, 1, 2, L"BodyF", {Group(3, L"Hair", 4)}});
            return creation;
        }
    };

    struct CreateRecord
    {
        std::string mName;
        std::string mExtraName;
        std::int32_t mCharDefId = 0;
        // Starts at -1 because 0 is a valid tint index and would hide a tint that was never read.
        std::int32_t mTint = -1;
        std::vector<std::pair<std::int32_t, std::int32_t>> mChoices;
        bool operator==(const CreateRecord&) const = default;
    };

    // Copies the event into plain values that can be compared with ==, keeping the visual choices
    // in the order in which they were sent.
    CreateRecord RecordOf(const Event_NetOut_CreateCharacter& aEvent)
    {
        CreateRecord record;
        aEvent.getProperty("Name", record.mName);
        aEvent.getProperty("ExtraName", record.mExtraName);
        aEvent.getProperty("CharDefId", record.mCharDefId);
        aEvent.getProperty("SkinTintColorID", record.mTint);
        DRX::TypedPropertyList choices;
        aEvent.getProperty("VisualChoiceList", choices);
        for (const auto& element : choices)
        {
            DRX::TypedPropertyTree choice;
            // An element that does not hold a property tree is passed over, so it shows as a
            // missing choice in the comparison.
            if (!element.getProperty(choice))
                continue;
            std::int32_t group = 0;
            std::int32_t id = 0;
            choice.getProperty("VisGroupId", group);
            choice.getProperty("ChoiceId", id);
            record.mChoices.emplace_back(group, id);
        }
        return record;
    }

    class CreationApiTest : public EntityTest::ManagerTest
    {
    protected:
        // The configuration goes in first, as the skin tints come from it, and the script is run
        // last, when the player and the account host it may use are installed. That script defines
        // the Lua functions the tests call, such as WithoutAccount and Choices.
        void SetUp() override
        {
            mSavedConfig = GConfig;
            GConfig = &mConfig;
            mConfig.LoadText(L"Game", "[ARVGame.ServerConstants]\n+Skin=255,255,255\n+Skin=128,64,32\n");
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
            GameAccountHost::Install(&mAccountHost);
            RunTestScript(mMachine, TestData("CreationApiTest.lua"));
        }
        // GConfig and the installed host point at members of this fixture, so both are put back
        // before the fixture is destroyed; otherwise they would be left dangling for the next
        // test.
        void TearDown() override
        {
            ManagerTest::TearDown();
            GameAccountHost::Install(nullptr);
            GameEntityManager::setLocalPlayerMaker(nullptr);
            GConfig = mSavedConfig;
        }

        std::string run(const std::string& aSource) { return mMachine.executeString(aSource); }

        // The entity comes into being only when Deliver passes the queued events on. The cast
        // checks that the proxy player now stands for an account and not for some other entity.
        void bindAccount()
        {
            createBasePlayer(AccountId, "Account");
            Deliver();
            ASSERT_NE(dynamic_cast<GameAccount*>(GameProxyPlayer::GetInstance()->getEntity()), nullptr);
        }

        // The Lua functions return an empty string when their checks hold, so with any other
        // answer the failed comparison prints the text they returned.
        static constexpr const char* Passed = "[-1]\"\" <string>\n";

        FConfigCacheIni mConfig;
        FConfigCacheIni* mSavedConfig = nullptr;
        CreationHost mAccountHost;
        VirtualMachine mMachine;
    };
}

TEST_F(CreationApiTest, WithoutAnAccountTheFunctionsAnswerTheirDefaultsAndSendNothing)
{
    EventRecorder<Event_NetOut_CreateCharacter, CreateRecord> creates{RecordOf};
    EXPECT_EQ(run("return WithoutAccount()"), Passed);
    // Without this delivery an event still waiting in the queue would go unnoticed and the check
    // for no records would pass for the wrong reason.
    Deliver();
    EXPECT_TRUE(creates.mRecords.empty());
}

TEST_F(CreationApiTest, BadArgumentsRaiseTheErrorOfTheFunction)
{
    EventRecorder<Event_NetOut_CreateCharacter, CreateRecord> creates{RecordOf};
    bindAccount();
    EXPECT_EQ(run("return BadArguments()"), Passed);
    Deliver();
    EXPECT_TRUE(creates.mRecords.empty()) << "a failed check calls nothing";
}

TEST_F(CreationApiTest, ChoicesTintsAndIndexesReachLuaOneBased)
{
    bindAccount();
    EXPECT_EQ(run("return Choices()"), Passed);
}

TEST_F(CreationApiTest, CreateSendsTheSelectionAsTyped)
{
    EventRecorder<Event_NetOut_CreateCharacter, CreateRecord> creates{RecordOf};
    bindAccount();
    // Lua counts from 1, the event from 0 or by id: the third hair of group 1 is id 12, the second
    // face of group 2 is id 21, and tint 2 is sent as index 1. The doubled backslashes leave
    // decimal escapes to Lua, and 195 and 182 are the bytes C3 B6 expected below. The nil extra
    // name is sent as an empty string.
    run("startCharacterCreation() selectAlignment(CharCreate.AlignmentPraxis) selectArchetype(CharCreate.ArchetypeSoldier) "
        "selectGender(CharCreate.GenderMale) selectVisualChoice(1, 3) selectVisualChoice(2, 2) selectSkinTint(2) "
        "createCharacter('N\\195\\182va', nil)");
    Deliver();
    const CreateRecord expected{"N\xC3\xB6va", "", 501, 1, {{1, 12}, {2, 21}}};
    EXPECT_EQ(creates.mRecords, std::vector<CreateRecord>{expected});
}

// Regression: the choice buttons could only ask for values the creation data
// might not offer; the script now counts what it offers and steps through it.
TEST_F(CreationApiTest, TheChoicesOfferedAreCountedAndSteppedThrough)
{
    EventRecorder<Event_NetOut_CreateCharacter, CreateRecord> creates{RecordOf};
    EXPECT_EQ(run("return getCreationChoiceCount('gender')"), "[-1]0 <number>\n") << "no account";
    bindAccount();
    run("startCharacterCreation()");
    // Both definitions share one alignment and one archetype and differ in gender, hence 1, 1 and
    // 2. An unknown kind counts as 0 and raises no error.
    for (const auto& [kind, count] : {std::pair{"alignment", "1"}, std::pair{"archetype", "1"}, std::pair{"gender", "2"},
                                      std::pair{"other", "0"}})
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(run(std::string("return getCreationChoiceCount('") + kind + "')"),
                  std::string("[-1]") + count + " <number>\n");
    }
    run("selectNextCreationChoice('gender') createCharacter('A', '')");
    // Starting again has to put the selection back to the male: two steps go to the female and
    // round to 501, whereas two steps from the female left by the first run would end at 502. The
    // unknown kind must change nothing.
    run("startCharacterCreation() selectNextCreationChoice('gender') selectNextCreationChoice('gender') "
        "selectNextCreationChoice('other') createCharacter('B', '')");
    Deliver();
    ASSERT_EQ(creates.mRecords.size(), 2u);
    EXPECT_EQ(creates.mRecords[0].mCharDefId, 502) << "the female body after the male";
    EXPECT_EQ(creates.mRecords[1].mCharDefId, 501) << "round to the male again";
}
