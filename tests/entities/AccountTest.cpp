/*
 * Drives a GameAccount with queued events and direct calls, then checks what it stores, what it
 * sends and what it asks of its host. The fixture installs a recording host, starts the account
 * and sends it character lists, visuals and errors as network or cache events. Answers are queued
 * as well, so a test has to deliver the queue again before it looks at the recorders. The event
 * manager, the installed host and the save folder settings are shared by the whole process, so
 * what a test changes there is put back at its end.
 */
#include "EntityTestSupport.h"
#include "EventRecorder.h"

#include "entities/CharacterSaveFolders.h"
#include "entities/GameAccount.h"
#include "entities/GameAccountHost.h"

#include "common/DRXCrashNames.h"
#include "common/DRXPropertyList.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/UILoginEvents.h"
#include "net/events/NetworkEvents.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The cooked error-text element as this test needs it: the cooked data is
// not linked here.
class CookedErrorTextType : public DRX::CountedBase
{
public:
    explicit CookedErrorTextType(std::wstring aText) : mText(std::move(aText)) {}
    std::wstring mText;
};

namespace
{
    using EntityTest::EventRecorder;
    using EntityTest::PlayerIdOf;

    // Notes the calls instead of acting on them, so a test can check both that the account asked
    // for something and that it stayed silent.
    class RecordingHost final : public GameAccountHost
    {
    public:
        void fireConsoleEvent(std::string_view aName) override { mConsoleEvents.emplace_back(aName); }
        void requestErrorText(std::int32_t aErrorId) override { mErrorRequests.push_back(aErrorId); }
        std::wstring getErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const override
        {
            // An event that carries no element yields an empty text instead of a null dereference.
            return aEvent.mElement ? aEvent.mElement->mText : std::wstring();
        }
        void loadSpecialWords() override { mJournal.push_back("special words"); }
        void loadSavedBindings() override { mJournal.push_back("bindings"); }
        void disconnectLocalPlayer() override { mJournal.push_back("disconnect"); }
        void resetLoadingScreen() override { mJournal.push_back("reset loading screen"); }

        std::vector<std::string> mConsoleEvents;
        std::vector<std::int32_t> mErrorRequests;
        // One vector takes the calls of four methods, which lets a test check their order relative
        // to each other.
        std::vector<std::string> mJournal;
    };

    // One row for SendList. The last two fields are char because setProperty is handed them as
    // they are, the same type as the level that SendList adds.
    struct Character
    {
        std::int32_t playerId;
        const char* name;
        char alignment;
        char playable;
    };

    class AccountTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            // The host is installed before init, so anything the account asks from its start
            // onwards reaches mHost.
            GameAccountHost::Install(&mHost);
            mAccount.init(7, 0, 1);
        }
        void TearDown() override
        {
            // The account is destroyed and the queue emptied while the host is still installed, as
            // handlers run by Deliver may call it. For the test that destroys the account itself
            // this is a second call.
            mAccount.emitDestroyed();
            Deliver();
            GameAccountHost::Install(nullptr);
            WorldTest::TearDown();
        }

        static void Deliver() { ARVEventManager::GetInstance().BroadCastEvents(); }

        // Takes a newly allocated event, which callers do not touch again or delete. Events that
        // are queued during the second pass wait for a further Deliver in the test.
        template <class E>
        static void Send(E* aEvent)
        {
            aEvent->emit(ARVEventManager::GetInstance(), true);
            Deliver(); // the account's handlers
            Deliver(); // what they queued
        }

        // Entries go out in the order given, all with level 12. An empty vector still sends the
        // CharacterList property, holding an empty list.
        void SendList(const std::vector<Character>& aCharacters)
        {
            DRX::TypedPropertyList list;
            for (const Character& character : aCharacters)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("playerId", character.playerId);
                entry.setProperty("name", DRX::String(character.name));
                entry.setProperty("alignment", character.alignment);
                entry.setProperty("level", char(12));
                entry.setProperty("playable", character.playable);
                list.addProperty(entry);
            }
            auto* event = new Event_NetIn_CharacterList;
            event->setProperty("CharacterList", list);
            Send(event);
        }

        // The player id alone ties the visuals to a list entry, so a test can also send them for a
        // player who is not in the list.
        void SendVisuals(std::int32_t aPlayerId, std::uint32_t aPrimary = 0xFF000000u)
        {
            auto* event = new Event_NetIn_CharacterVisuals;
            event->setProperty("PlayerId", aPlayerId);
            event->setProperty("BodySet", DRX::String("Body"));
            DRX::TypedPropertyList components;
            components.addProperty(DRX::String("Head"));
            components.addProperty(DRX::String("Legs"));
            event->setProperty("Components", components);
            event->setProperty("primaryTint", aPrimary);
            Send(event);
        }

        // Members are destroyed in reverse order, so the host declared here outlives the account
        // that calls it.
        RecordingHost mHost;
        GameAccount mAccount;
        // The recorded number is the list index plus one: selecting index 1 records 2 and index 0
        // records 1. With nobody to show it is -1.
        EventRecorder<Event_UI_CharacterSelectionUpdate, std::int32_t> mSelections{
            [](const Event_UI_CharacterSelectionUpdate& aEvent) { return aEvent.mSelection; }};
        // Only the number of updates matters, so each one is recorded as a plain 0.
        EventRecorder<Event_UI_CharacterListUpdate, int> mListUpdates{[](const auto&) { return 0; }};
        EventRecorder<Event_NetOut_RequestCharacterVisuals, std::int32_t> mVisualRequests{PlayerIdOf};
    };
}

TEST_F(AccountTest, ListIsReadInServerOrderAndReplacesTheOldOne)
{
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 0}});
    ASSERT_EQ(mAccount.getCharacterCount(), 2);
    EXPECT_EQ(mAccount.getCharacter(0)->name, "Ann");
    EXPECT_EQ(mAccount.getCharacter(0)->level, 12);
    EXPECT_EQ(mAccount.getCharacter(1)->playerId, 12);
    EXPECT_EQ(mAccount.getCharacter(1)->alignment, 2);
    // Index 2 equals the count and -1 lies below the range; both give null, not a neighbouring
    // entry.
    EXPECT_EQ(mAccount.getCharacter(2), nullptr);
    EXPECT_EQ(mAccount.getCharacter(-1), nullptr);
    EXPECT_EQ(mListUpdates.mRecords.size(), 1u);

    SendVisuals(11);
    EXPECT_FALSE(mAccount.getCharacter(0)->components.empty());
    // Player 11 is in both lists and still loses the components: entries are replaced, not merged
    // by player id.
    SendList({{11, "Ann", 1, 1}});
    EXPECT_EQ(mAccount.getCharacterCount(), 1);
    EXPECT_TRUE(mAccount.getCharacter(0)->components.empty()) << "a new list discards all stored visuals";
    EXPECT_EQ(mListUpdates.mRecords.size(), 2u);
}

TEST_F(AccountTest, EmptyListShowsNobodyAndMovesTheCameraToARU)
{
    SendList({});
    Deliver();
    EXPECT_EQ(mAccount.getSelected(), -1);
    EXPECT_EQ(mSelections.mRecords, std::vector<std::int32_t>{-1});
    EXPECT_EQ(mHost.mConsoleEvents, std::vector<std::string>{"gotoARU"});
}

TEST_F(AccountTest, SelectionRequestsVisualsOnceAndShowsThemWhenTheyArrive)
{
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 1}});
    mAccount.selectCharacter(1);
    Deliver();
    // The request carries the player id 12, not the index 1, and nothing is shown until the
    // visuals are in.
    EXPECT_EQ(mVisualRequests.mRecords, std::vector<std::int32_t>{12});
    EXPECT_TRUE(mSelections.mRecords.empty());

    SendVisuals(12);
    Deliver();
    EXPECT_EQ(mAccount.getSelected(), 1);
    EXPECT_EQ(mSelections.mRecords, std::vector<std::int32_t>{2});
    // Bob's entry has alignment 2. Ann, with alignment 1, leads to gotoPraxis in the next test.
    EXPECT_EQ(mHost.mConsoleEvents, std::vector<std::string>{"gotoARU"});

    // Known visuals: shown at once, no second request.
    mAccount.selectCharacter(1);
    Deliver();
    EXPECT_EQ(mVisualRequests.mRecords.size(), 1u);
    // Selecting the character already shown is announced again, hence the second 2.
    EXPECT_EQ(mSelections.mRecords, (std::vector<std::int32_t>{2, 2}));
}

TEST_F(AccountTest, VisualsOfACharacterNoLongerPendingAreKeptButNotShown)
{
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 1}});
    mAccount.selectCharacter(0);
    // Index 5 is out of range. It clears the pending index, but the request for player 11 is
    // already made and its answer still comes.
    mAccount.selectCharacter(5); // another selection came first
    EXPECT_EQ(mAccount.getPendingVisuals(), -1);
    SendVisuals(11);
    Deliver();
    EXPECT_TRUE(mSelections.mRecords.empty());
    // The answer is stored under its player id even though nothing is pending, which lets the
    // later selection show it without waiting.
    EXPECT_EQ(mAccount.getCharacter(0)->bodySet, L"Body");
    EXPECT_EQ(mAccount.getCharacter(0)->components, (std::set<std::wstring>{L"Head", L"Legs"}));

    mAccount.selectCharacter(0);
    Deliver();
    EXPECT_EQ(mSelections.mRecords, std::vector<std::int32_t>{1});
    EXPECT_EQ(mHost.mConsoleEvents, std::vector<std::string>{"gotoPraxis"});

    // Visuals of an unknown player are dropped and clear the pending index.
    mAccount.requestCharacterVisuals(1);
    // Player 99 matches no entry, yet the answer ends the wait for index 1.
    SendVisuals(99);
    EXPECT_EQ(mAccount.getPendingVisuals(), -1);
}

TEST_F(AccountTest, TintsAreReadAsRedGreenBlueAboveAnIgnoredLowByte)
{
    struct Case
    {
        std::uint32_t value;
        FLinearColor expected;
    };
    // Channels here are 0 or 255, which the 2.2 power maps to exactly 0 and 1, so they can be
    // compared for equality. In 0x00FF0012 the second byte gives green 1 and the low 0x12 changes
    // nothing; alpha is 1 throughout.
    const Case cases[] = {
        {0xFF000000u, {1.0f, 0.0f, 0.0f, 1.0f}},
        {0xFF0000FFu, {1.0f, 0.0f, 0.0f, 1.0f}},
        {0x00FF0012u, {0.0f, 1.0f, 0.0f, 1.0f}},
        {0x0000FF00u, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0x000000FFu, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GameAccount::TintFromServer(c.value), c.expected);
    }
    // 0x80 is 128, and 128 / 255 is about 0.502, which raised to 2.2 gives about 0.22. The power
    // is inexact, so this check has a tolerance.
    const FLinearColor half = GameAccount::TintFromServer(0x80808000u);
    EXPECT_NEAR(half.R, std::pow(128.0f / 255.0f, 2.2f), 1e-6f);
}

TEST_F(AccountTest, DeleteAndPlaySendThePlayerIdOnlyForValidPlayableCharacters)
{
    const auto root = ArvTest::TempPath("arv-account-play");
    const std::string previousUserDir = appUserDir();
    // The user directory moves to a temporary root for this test, because a save directory is
    // expected to exist after the play.
    appInitPaths(appBaseDir(), root.string());
    CharacterSaveFolders::Reset();
    CharacterSaveFolders::SetAccountName(L"A1");
    CharacterSaveFolders::SetServerName(L"W1");

    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    EventRecorder<Event_NetOut_PlayCharacter, std::int32_t> plays{PlayerIdOf};
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 0}});

    // Deleting needs only a valid index: Bob at index 1 is not playable and his id 12 is still
    // sent, while 2 and -1 send nothing.
    mAccount.deleteCharacter(1);
    mAccount.deleteCharacter(2);
    mAccount.deleteCharacter(-1);
    mAccount.playCharacter(1); // not playable
    mAccount.playCharacter(2);
    Deliver();
    EXPECT_EQ(deletes.mRecords, std::vector<std::int32_t>{12});
    EXPECT_EQ(mAccount.getCharacterCount(), 2) << "the list changes only with the server's next list";
    EXPECT_TRUE(plays.mRecords.empty());
    // A refused play must not load words or bindings either.
    EXPECT_TRUE(mHost.mJournal.empty());

    mAccount.playCharacter(0);
    Deliver();
    EXPECT_EQ(plays.mRecords, std::vector<std::int32_t>{11});
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"special words", "bindings"}));
    EXPECT_EQ(GetCharacterName(), L"Ann");
    // Regression: a crash package was named after a character that was only asked for.
    EXPECT_EQ(CurrentCharacterName(), L"<unknown>") << "the request names nothing; entering the world does";
    EXPECT_TRUE(std::filesystem::is_directory(DRX::narrow(GetCharacterSaveDir())));

    // The paths leave the temporary root before it is removed. The checks above are all EXPECT, so
    // a failed one still reaches this clean-up.
    CharacterSaveFolders::Reset();
    appInitPaths(appBaseDir(), previousUserDir);
    std::filesystem::remove_all(root);
}

// A selection made after the play request (a list refresh handled late) sent
// an account call that the server read against the played character's methods.
TEST_F(AccountTest, NothingMoreIsSentForTheAccountOnceACharacterIsToBePlayed)
{
    const auto root = ArvTest::TempPath("arv-account-play-once");
    const std::string previousUserDir = appUserDir();
    appInitPaths(appBaseDir(), root.string());
    CharacterSaveFolders::Reset();
    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    EventRecorder<Event_NetOut_PlayCharacter, std::int32_t> plays{PlayerIdOf};
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 1}});
    mAccount.playCharacter(0);
    // These calls come before Deliver, while the play request is still queued, so the account must
    // fall silent without waiting for its delivery.
    mAccount.selectCharacter(1);
    mAccount.deleteCharacter(1);
    mAccount.playCharacter(1);
    Deliver();
    EXPECT_EQ(plays.mRecords, std::vector<std::int32_t>{11});
    EXPECT_TRUE(mVisualRequests.mRecords.empty());
    EXPECT_TRUE(deletes.mRecords.empty());

    // Back at the character list (the play failed): requests go out again.
    SendList({{11, "Ann", 1, 1}, {12, "Bob", 2, 1}});
    mAccount.selectCharacter(1);
    Deliver();
    EXPECT_EQ(mVisualRequests.mRecords, std::vector<std::int32_t>{12});
    // The current name is process-wide, and the play test above expects to find it unset.
    SetCurrentCharacterName(L"<unknown>");
    CharacterSaveFolders::Reset();
    appInitPaths(appBaseDir(), previousUserDir);
    std::filesystem::remove_all(root);
}

TEST_F(AccountTest, FailedCreationBecomesTheCookedErrorTextOrAPlaceholder)
{
    EventRecorder<Event_UI_CharacterCreateFailed, std::string> failures{
        [](const Event_UI_CharacterCreateFailed& aEvent) { return aEvent.mText; }};
    auto* failed = new Event_NetIn_CharacterCreateFailed;
    failed->setProperty("ErrorID", std::int32_t(42));
    Send(failed);
    EXPECT_EQ(mHost.mErrorRequests, std::vector<std::int32_t>{42});

    auto* ready = new Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>;
    ready->mCategory = GameAccount::ErrorTextCategory;
    // The key repeats the ErrorID sent above, which is how the text finds its failed creation.
    ready->mKey = 42;
    ready->mElement = new CookedErrorTextType(L"Name taken \u00e9");
    ARVEventManager::GetInstance().Emit(ready);
    // The first pass brings the text to the account, the second brings its failure event to the
    // recorder.
    Deliver();
    Deliver();
    // The wide text arrives as UTF-8: U+00E9 becomes the two bytes C3 A9.
    EXPECT_EQ(failures.mRecords, std::vector<std::string>{"Name taken \xc3\xa9"});

    auto* again = new Event_NetIn_CharacterCreateFailed;
    again->setProperty("ErrorID", std::int32_t(43));
    Send(again);
    Event_Cache_ElementError<std::int32_t, CookedErrorTextType> error;
    error.mKey = 43;
    // This event lives on the stack, so it is emitted immediately instead of being left in the
    // queue.
    ARVEventManager::GetInstance().EmitImmediate(&error);
    Deliver();
    ASSERT_EQ(failures.mRecords.size(), 2u);
    EXPECT_EQ(failures.mRecords[1], GameAccount::UnknownCreateErrorText);

    // Without an id there is no text to look up, but the failure is shown.
    Send(new Event_NetIn_CharacterCreateFailed);
    Deliver();
    ASSERT_EQ(failures.mRecords.size(), 3u);
    EXPECT_EQ(failures.mRecords[2], GameAccount::UnknownCreateErrorText);
    // Still two requests, for 42 and 43; the failure without an id added none.
    EXPECT_EQ(mHost.mErrorRequests.size(), 2u);
}

TEST_F(AccountTest, FailedCharacterLoadLeavesTheAccountAndClearsTheLoadingScreen)
{
    Send(new Event_NetIn_onCharacterLoadFailed);
    // The order counts: the player is disconnected before the loading screen is reset.
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"disconnect", "reset loading screen"}));
}

TEST_F(AccountTest, DestroyedAccountHearsNoMoreEvents)
{
    mAccount.emitDestroyed();
    // The account has read no list before, so a count above 0 would mean that this one still got
    // through.
    SendList({{11, "Ann", 1, 1}});
    EXPECT_EQ(mAccount.getCharacterCount(), 0);
    EXPECT_FALSE(mAccount.getCharacterCreation() != nullptr) << "the neutral host makes no character creation";
}
