// The account's delegated paths through the program's own host (the one
// launch/ installs), not a test's.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/GameAccount.h"
#include "entities/localplayer/GameAccountEngineHost.h"
#include "entities/localplayer/LocalPlayer.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/UILoginEvents.h"
#include "net/events/NetworkEvents.h"
#include "net/login/CharCreationDefinition.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnConfig.h"

#include <gtest/gtest.h>

namespace
{
    using EntityTest::EventRecorder;

    constexpr EntityID AccountId = 1000;

    // Runs a GameAccount on the one host object that Program() returns. That object outlives each
    // test, so whatever a test sets on it has to be taken off again, here or in the test itself.
    class AccountEngineHostTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            // Must come before the base set-up: the manager makes its local player from the
            // installed maker when it is itself made.
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
            mPreviousConfig = GConfig;
            // The tests read only what they load into mConfig, not the settings of the machine
            // they run on.
            GConfig = &mConfig;
            GameAccountHost::Install(&GameAccountEngineHost::Program());
            createBasePlayer(AccountId, "Account");
            Deliver();
            mAccount = dynamic_cast<GameAccount*>(manager().getPlayer());
            // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
            // so the tests can use mAccount without checking it.
            ASSERT_NE(mAccount, nullptr);
        }
        void TearDown() override
        {
            // The addition set by a test holds a reference to a local variable of that test, so it
            // must not stay on the shared host.
            GameAccountEngineHost::Program().addToCreation(nullptr);
            GameAccountHost::Install(nullptr);
            GConfig = mPreviousConfig;
            ManagerTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }

        // GConfig points at this member during a test; TearDown puts the old pointer back before
        // the member is destroyed.
        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
        GameAccount* mAccount = nullptr;
    };
}

// Regression: the program had no account host, so character creation was
// never made and the configured skin tints never read.
TEST_F(AccountEngineHostTest, CharacterCreationReadsTheSkinTintsOfTheGameConfigurationAndTakesAdditions)
{
    // The plus sign adds a further value under the same key instead of replacing it, so Skin holds
    // three values, of which the first two are r,g,b.
    mConfig.LoadText(GEngineIni, "[ARVGame.ServerConstants]\n+Skin=10,20,30\n+Skin=1,2,3\n+Skin=bad\n");
    int additions = 0;
    // Registered before the creation is first asked for, because the host applies the addition
    // when the creation is made. The count of 1 shows that it ran once.
    GameAccountEngineHost::Program().addToCreation([&additions](CharacterCreation&) { ++additions; });
    CharacterCreation* creation = mAccount->getCharacterCreation();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(additions, 1);
    creation->start();
    CharCreationDefinition definition;
    // The definition carries the same alignment, archetype and gender that are selected below, so
    // the selections lead to an entry that exists.
    definition.charDefId = 1;
    definition.alignmentId = CharacterCreation::AlignmentPraxis;
    definition.archetypeId = 2;
    definition.genderId = 1;
    creation->addCharDef(definition);
    creation->selectAlignment(CharacterCreation::AlignmentPraxis);
    creation->selectArchetype(2);
    creation->selectGender(1);
    EXPECT_EQ(creation->getSkinTintCount(), 2) << "the value that is not r,g,b is skipped";
}

// Regression: a failed character load did nothing in the program: the
// account's host had no disconnect.
TEST_F(AccountEngineHostTest, AFailedCharacterLoadLeavesTheAccountThroughTheProxysDisconnect)
{
    ASSERT_EQ(manager().getLocalPlayer()->getEntity(), mAccount) << "the proxy holds the account";
    // Only the number of disconnects matters, so the recorder keeps a plain 0 for each.
    EventRecorder<Event_NetOut_Disconnect, int> disconnects([](const Event_NetOut_Disconnect&) { return 0; });
    callMethod(AccountId, "Account", "onCharacterLoadFailed");
    // Two rounds are needed: the first brings the failure to the account, the second delivers the
    // disconnect queued in answer to it.
    Deliver();
    Deliver();
    EXPECT_EQ(disconnects.mRecords.size(), 1u);
}

// Regression: a failed creation waited for ever for an error text that the
// program could not give.
TEST_F(AccountEngineHostTest, AFailedCreationShowsThePlaceholderTextAtOnce)
{
    EventRecorder<Event_UI_CharacterCreateFailed, std::string> failures{
        [](const Event_UI_CharacterCreateFailed& aEvent) { return aEvent.mText; }};
    DataType::PropertyTree error;
    error.setProperty("ErrorID", std::int32_t{42});
    callMethod(AccountId, "Account", "onCharacterCreateFailed", error);
    // A fixed number of rounds, enough for the call and the events that follow from it. A text
    // that was still being waited for would leave the record empty and fail the test.
    for (int i = 0; i < 3; ++i)
        Deliver();
    // Comparing the whole list also catches a failure that is shown twice.
    EXPECT_EQ(failures.mRecords, std::vector<std::string>{GameAccount::UnknownCreateErrorText});
}

TEST_F(AccountEngineHostTest, TheCookedPartsComeFromTheCookedDatasHost)
{
    // Notes what it is asked for and never answers, so that the account is left waiting for its
    // error text.
    class CookedHost final : public GameAccountHost
    {
    public:
        void requestErrorText(std::int32_t aErrorId) override { mRequests.push_back(aErrorId); }
        void requestCharCreationElement() override { ++mDefinitionRequests; }
        std::vector<std::int32_t> mRequests;
        int mDefinitionRequests = 0;
    } cooked;
    // From here on the program's host passes requests for cooked parts to this object. It is local
    // to the test, so it is taken off again below before it goes out of scope.
    GameAccountEngineHost::Program().setCookedHost(&cooked);
    EventRecorder<Event_UI_CharacterCreateFailed, std::string> failures{
        [](const Event_UI_CharacterCreateFailed& aEvent) { return aEvent.mText; }};
    DataType::PropertyTree error;
    error.setProperty("ErrorID", std::int32_t{42});
    callMethod(AccountId, "Account", "onCharacterCreateFailed", error);
    for (int i = 0; i < 3; ++i)
        Deliver();
    // Asked of the host directly, since nothing in this test makes the account want the
    // definitions.
    GameAccountEngineHost::Program().requestCharCreationElement();
    GameAccountEngineHost::Program().setCookedHost(nullptr);
    EXPECT_EQ(cooked.mRequests, std::vector<std::int32_t>{42});
    EXPECT_EQ(cooked.mDefinitionRequests, 1);
    EXPECT_TRUE(failures.mRecords.empty()) << "the cooked text is awaited";
}

TEST_F(AccountEngineHostTest, PreviewsAreTheTaggedPawnsOfClientBeingsInTheLevel)
{
    // The two beings are made alike and both get a pawn. Only the tag differs, so the tag must be
    // what decides which one is a preview.
    const EntityID tagged = manager().createClientEntity(typeId("ARVBeing"), FVector(), FRotator(), 1);
    const EntityID untagged = manager().createClientEntity(typeId("ARVBeing"), FVector(), FRotator(), 1);
    for (EntityID id : {tagged, untagged})
        manager().getEntity(id)->setPawn(
            mLevel->SpawnActor<EntityTest::ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
    manager().getEntity(tagged)->getPawn()->Tag = FName(L"praxis");
    const std::vector<GameAccountHost::PreviewActor> previews = GameAccountEngineHost::Program().getPreviewActors();
    // Stops the test here if the list is empty, since the next lines read its first element.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].mEntityId, tagged);
    EXPECT_EQ(previews[0].mTag, "praxis");
}
