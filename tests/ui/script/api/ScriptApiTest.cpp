// The script functions of the start-up screens, called from Lua through the
// real package, on the program's local player.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestPrelude.h"

#include "entities/GameAccount.h"
#include "entities/GameAccountHost.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "events/CommandEvents.h"
#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "events/SystemEvents.h"
#include "input/BindableActionManager.h"
#include "input/SystemOptionManager.h"
#include "events/UILoginEvents.h"
#include "events/UIUnitEvents.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/ScriptAbilityApi.h"
#include "ui/script/VirtualMachine.h"
#include "cooked/CookedFeatureRecords.h"

#include "common/DRXPropertyList.h"
#include "common/DRXString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>

#include <string>
#include <vector>

namespace
{
    // The player knows abilities 1 to 200 ("A1" ...), 150 is aimed at the
    // ground; the trainer offers the tree {7, 300}, 300 trainable.
    class FakeAbilities final : public ARVScriptAbilityHost
    {
    public:
        // The known ids run from 1 to 200 in ascending order. The trainer's ability 300 is kept
        // apart in mOffered because it lies outside that range: findAbility(300) answers null, so
        // 300 is on offer without being known.
        FakeAbilities()
        {
            for (std::int32_t id = 1; id <= 200; ++id)
                mIds.push_back(id);
            mOffered.mAbilityId = 300;
            mOffered.mName = L"Lunge";
            mOffered.mTrainingCost = 12;
        }
        const std::vector<std::int32_t>* getAbilityIds() const override { return &mIds; }
        // Builds the ability on request instead of up front. Ids outside 1 to 200 give null;
        // inside the range, a repeated call writes the same values into the same entry and returns
        // the same pointer.
        const Ability* findAbility(std::int32_t aAbilityId) const override
        {
            if (aAbilityId < 1 || aAbilityId > 200)
                return nullptr;
            // operator[] inserts a missing entry, which a const method may do here only because
            // mKnown is mutable.
            Ability& ability = mKnown[aAbilityId];
            ability.mAbilityId = static_cast<std::uint32_t>(aAbilityId);
            ability.mName = L"A" + std::to_wstring(aAbilityId);
            ability.mCooldownSeconds = 4.5f;
            return &ability;
        }
        // Reverses the naming rule of findAbility: "A12" loses its first letter, "12" becomes 12
        // and the lookup goes on by id. A lone "A" is stopped by the length check, and "A201"
        // parses but falls outside the range, so both give null. The text after the A must begin
        // with a number, since std::stoi throws otherwise.
        const Ability* findAbilityByName(const std::wstring& aName) const override
        {
            return aName.size() > 1 && aName[0] == L'A' ? findAbility(std::stoi(aName.substr(1))) : nullptr;
        }
        void useAbility(const Ability& aAbility, std::int32_t aTargetId) override
        {
            mCalls.push_back("use " + std::to_string(aAbility.getId()) + " on " + std::to_string(aTargetId));
        }
        std::size_t getTrainingTreeCount() const override { return 1; }
        // Only index 0 has a tree, in step with getTrainingTreeCount; a further index gives null.
        const std::vector<std::int32_t>* getTrainingTree(std::size_t aIndex) const override
        {
            return aIndex == 0 ? &mTree : nullptr;
        }
        // Id 7 is answered from the known abilities and id 300 from mOffered, so the one tree
        // covers both an ability the player has and one still to be learned. For other ids the
        // result is false and aOut stays as the caller left it.
        bool getTrainable(std::int32_t aAbilityId, Trainable& aOut) const override
        {
            if (aAbilityId == 7)
                aOut = {findAbility(7), true};
            else if (aAbilityId == 300)
                aOut = {&mOffered, true};
            else
                return false;
            return true;
        }
        // Records the purchase without looking at the tree, so an id that is not on offer, such as
        // 5, is logged as well.
        void buyTrainable(std::int32_t aAbilityId) override { mCalls.push_back("buy " + std::to_string(aAbilityId)); }

        // Uses and purchases share this one list in call order, so a test can compare the whole
        // sequence at once.
        std::vector<std::string> mCalls;

    private:
        std::vector<std::int32_t> mIds;
        std::vector<std::int32_t> mTree{7, 300};
        // A std::map keeps its elements in place when others are added, so pointers handed out by
        // findAbility stay valid while further ids are looked up.
        mutable std::map<std::int32_t, Ability> mKnown;
        Ability mOffered;
    };

    // Ability 3 cools down: 1.5 of 4 seconds left.
    class FakeCooldowns final : public CooldownManagerBase
    {
    public:
        // Both the kind and the id must match; other queries get a value-initialised
        // CooldownTimes.
        CooldownTimes getCooldown(std::int32_t aKind, std::int32_t aId) const override
        {
            return aKind == KindAbility && aId == 3 ? CooldownTimes{1.5f, 4.0f} : CooldownTimes{};
        }
    };

    using EntityTest::EventRecorder;
    using EntityTest::PlayerIdOf;

    constexpr EntityID AccountId = 4001;

    class ScriptApiTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            // Done before the base set-up, and matched in TearDown by clearing the local player
            // maker after the base tear-down, so the base fixture's whole life lies between the
            // two.
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
            GameAccountHost::Install(&mAccountHost);
            // The machine is a member and gtest builds a new fixture for each test, so the script
            // has to be loaded again every time.
            RunTestScript(mMachine, TestData("ScriptApiTest.lua"));
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            // The host was installed by the address of a fixture member, so it is taken out before
            // the fixture is destroyed.
            GameAccountHost::Install(nullptr);
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }

        // Runs a Lua chunk that returns the failures of its checks.
        std::string run(const std::string& aSource) { return mMachine.executeString(aSource); }

        // Puts the program into its character selection state by making an account the proxy's
        // entity. The entity is read only after Deliver. The cast gives null when the proxy holds
        // no entity or one of another type, which is why callers assert the result before going
        // on.
        GameAccount* bindAccount()
        {
            createBasePlayer(AccountId, "Account");
            Deliver();
            return dynamic_cast<GameAccount*>(GameProxyPlayer::GetInstance()->getEntity());
        }

        template <class E>
        static void Send(E* aEvent)
        {
            // Callers pass an event made with new and do not delete it; after this call they no
            // longer touch it.
            aEvent->emit(ARVEventManager::GetInstance(), true);
            Deliver();
            // A second round, because handlers that ran in the first may have queued events of
            // their own.
            Deliver();
        }

        // Acts as the server's answer to a log-on, carrying two worlds. They differ in whether
        // "Busy" is present at all, so the Lua side has to cope with an entry that lacks the
        // property.
        static void SendWorlds()
        {
            DRX::TypedPropertyList shards;
            DRX::TypedPropertyTree first;
            first.setProperty("Name", DRX::String("Alpha"));
            first.setProperty("Fullness", std::int32_t(3));
            first.setProperty("Busy", std::int32_t(1));
            shards.addProperty(first);
            DRX::TypedPropertyTree second; // no "Busy"
            second.setProperty("Name", DRX::String("Beta"));
            second.setProperty("Fullness", std::int32_t(7));
            shards.addProperty(second);
            auto* reply = new Event_NetIn_AccountLoginSuccess;
            reply->setProperty("ShardList", shards);
            Send(reply);
        }

        // Delivers a list of two characters, Ann (11) then Bob (12), who differ only in id, name
        // and the playable flag. Scripts address them by position counted from 1, so position 2
        // means id 12.
        static void SendCharacters()
        {
            DRX::TypedPropertyList list;
            const struct
            {
                std::int32_t id;
                const char* name;
                char playable;
            } characters[] = {{11, "Ann", 1}, {12, "Bob", 0}};
            for (const auto& character : characters)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("playerId", character.id);
                entry.setProperty("name", DRX::String(character.name));
                entry.setProperty("extraName", DRX::String("the Bold"));
                // The casts decide which type setProperty receives: a bare 1 or 12 would be passed
                // as int, not as char.
                entry.setProperty("alignment", char(1));
                entry.setProperty("level", char(12));
                entry.setProperty("playable", character.playable);
                list.addProperty(entry);
            }
            auto* event = new Event_NetIn_CharacterList;
            event->setProperty("CharacterList", list);
            Send(event);
        }

        GameAccountHost mAccountHost;
        // Declared after the account host, so it is destroyed first.
        VirtualMachine mMachine;
    };
}

TEST_F(ScriptApiTest, WithoutAnAccountTheCharacterFunctionsAnswerTheirDefaults)
{
    // No account is bound in this test. The expected text gives the stack position, the value and
    // its Lua type; a chunk returning the number 2 would read "[-1]2 <number>".
    EXPECT_EQ(run("return WithoutAccount()"), "[-1]\"\" <string>\n");
}

TEST_F(ScriptApiTest, BadArgumentsRaiseTheErrorOfTheFunction)
{
    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    ASSERT_NE(bindAccount(), nullptr);
    // With real characters in the list, a delete that slipped past the argument check would have
    // something to act on, which gives the empty record below its meaning.
    SendCharacters();
    EXPECT_EQ(run("return BadArguments()"), "[-1]\"\" <string>\n");
    // Outgoing requests are queued, so the record would be empty without this call whether or not
    // a request had been made.
    Deliver();
    EXPECT_TRUE(deletes.mRecords.empty()) << "a failed check calls nothing";
}

TEST_F(ScriptApiTest, TheWorldListReachesLuaAsTables)
{
    // The worlds arrive without a bound account, since choosing a world comes before having one.
    SendWorlds();
    EXPECT_EQ(run("return WorldList()"), "[-1]\"\" <string>\n");
}

TEST_F(ScriptApiTest, TheCharacterListIsShownSelectedDeletedAndPlayed)
{
    EventRecorder<Event_NetOut_RequestCharacterVisuals, std::int32_t> visuals{PlayerIdOf};
    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    EventRecorder<Event_NetOut_PlayCharacter, std::int32_t> plays{PlayerIdOf};
    GameAccount* account = bindAccount();
    ASSERT_NE(account, nullptr);
    SendCharacters();

    EXPECT_EQ(run("return CharacterList()"), "[-1]\"\" <string>\n");
    // Position 2 is Bob, so select and delete both send 12. Positions 0 and 3 lie just outside the
    // list of two and send nothing. Playing position 2 is dropped because Bob's playable flag is
    // 0, and position 1 sends Ann's 11.
    run("selectCharacter(2) deleteCharacter(2) deleteCharacter(0) deleteCharacter(3) "
        "playCharacter(2) playCharacter(1)");
    Deliver();
    EXPECT_EQ(visuals.mRecords, std::vector<std::int32_t>{12});
    EXPECT_EQ(deletes.mRecords, std::vector<std::int32_t>{12});
    EXPECT_EQ(plays.mRecords, std::vector<std::int32_t>{11}) << "the unplayable one is ignored";
}

TEST_F(ScriptApiTest, LogOffLeavesTheGameButNotCharacterSelection)
{
    EventRecorder<Event_NetOut_LogOff, int> logOffs{[](const Event_NetOut_LogOff& aEvent) {
        // Starts at a value other than the expected 0, so a property that was never written cannot
        // pass for it.
        char flag = -1;
        aEvent.getProperty("Disconnect", flag);
        return int(flag);
    }};
    // The bound account is what marks character selection here; its removal further down is what
    // changes the answer of the same script call.
    ASSERT_NE(bindAccount(), nullptr);
    run("logOff()");
    Deliver();
    EXPECT_TRUE(logOffs.mRecords.empty()) << "at character selection it does nothing";

    // Once the account has gone (play started), log-off goes to the server.
    GameProxyPlayer::GetInstance()->getEntity()->emitDestroyed();
    // The destruction has to be delivered before the next logOff, which depends on the account
    // being gone.
    Deliver();
    run("logOff()");
    Deliver();
    // One record proves both halves: the first call added nothing and the second sent Disconnect
    // 0. Quitting from the game sends 1 in the same property.
    EXPECT_EQ(logOffs.mRecords, std::vector<int>{0});
}

TEST_F(ScriptApiTest, SignInAndServerSelectionKeepTheAccountNameOnly)
{
    // The recorded value is a constant, because only the number of events matters.
    EventRecorder<Event_UI_LoginSuccess, int> successes{[](const auto&) { return 1; }};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run("accountLogin('http://login.example', 'Alice', 'secret-pw') selectServer('Alpha')");
    // Fetching the text also ends the capture, so later test output appears normally. The two
    // streams are joined because the check should hold whichever one the log uses. Finding the
    // account name first shows that something was logged, without which the missing password would
    // prove nothing.
    const std::string output = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("Alice"), std::string::npos) << "the log-on began";
    EXPECT_EQ(output.find("secret-pw"), std::string::npos) << "the password is never logged";
    // The server's reply is played in by hand; the success count and the world count are both read
    // after it.
    SendWorlds();
    EXPECT_EQ(successes.mRecords.size(), 1u);
    EXPECT_EQ(run("return getWorldCount()"), "[-1]2 <number>\n");
}

namespace
{
    // The managers are given a plain function for their save folder, which cannot carry a path of
    // its own, so the path sits in this variable and SetUp fills it before either manager asks.
    std::wstring GOptionsFolder;
    std::wstring OptionsFolder() { return GOptionsFolder; }

    // One option of each kind: a bool, a float limited to 1 to 10 with default 5, and an enum
    // whose default is the entry marked isDefault, value 3. Only the enum carries waitsForApply.
    const char* const OptionDeclarations = R"(<?xml version="1.0"?>
<ARVSystemOptions:optionGroups xmlns:ARVSystemOptions="urn:any">
  <optionGroup name="video" text="Video" tooltip="How it looks" internal="false">
    <option name="bloom" text="Bloom" tooltip="Glow" optType="bool" serverSynch="false" version="0" defaultBool="false"/>
    <option name="range" text="Range" tooltip="r" optType="float" serverSynch="false" version="0" defaultFloat="5" minFloat="1" maxFloat="10"/>
    <option name="quality" text="Quality" tooltip="q" optType="enum" serverSynch="false" version="0" waitsForApply="1">
      <acceptableValue text="Low" value="1"/>
      <acceptableValue text="High" value="3" isDefault="true"/>
    </option>
  </optionGroup>
</ARVSystemOptions:optionGroups>
)";

    class ScriptOptionsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps test programs running at the same time out of each other's
            // folder; remove_all then clears what an earlier process with the same id may have
            // left.
            mFolder = std::filesystem::temp_directory_path() / ("arv-script-options-" + std::to_string(::getpid()));
            std::filesystem::remove_all(mFolder);
            std::filesystem::create_directories(mFolder);
            GOptionsFolder = mFolder.wstring();
            // Set before the option manager is first used, so that saved files go to the temporary
            // folder and not to the user's own.
            SystemOptionManager::setSaveFolder(&OptionsFolder);
            BindableActionManager::setSaveFolder(&OptionsFolder);
            const std::string declarations = (mFolder / "SystemOptions.xml").string();
            // The stream is a temporary, destroyed at the end of the statement, so the file is
            // flushed and closed before loadOptionGroups opens it.
            std::ofstream(declarations) << OptionDeclarations;
            SystemOptionManager& options = SystemOptionManager::GetInstance();
            options.registerDefaultCreators();
            options.loadOptionGroups(declarations);
            RunTestScript(mMachine, TestData("ScriptApiTest.lua"));
        }
        void TearDown() override
        {
            // The next test then starts with a new manager and loads its declarations afresh,
            // unaffected by values changed here.
            SystemOptionManager::destroyInstance();
            SystemOptionManager::setSaveFolder(nullptr);
            BindableActionManager::setSaveFolder(nullptr);
            // Events still waiting are sent out now, so they cannot turn up in the recorders of a
            // later test.
            ARVEventManager::GetInstance().BroadCastEvents();
            std::filesystem::remove_all(mFolder);
        }

        std::filesystem::path mFolder;
        VirtualMachine mMachine;
    };
}

TEST_F(ScriptOptionsTest, OptionsAreListedProposedAcceptedAndReverted)
{
    EventRecorder<Event_Options_Applied_Changes, int> applied{[](const auto&) { return 1; }};
    EXPECT_EQ(mMachine.executeString("return Options()"), "[-1]\"\" <string>\n");
    // The announcements are queued by the script call and reach the recorder only here.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(applied.mRecords.size(), 2u) << "acceptChange and acceptAllChanges each announce";
    EXPECT_TRUE(std::filesystem::exists(mFolder / "SavedSystemOptions.xml")) << "accepting all saves the file";
}

// The program's binding store lives for the whole run: one test fills it.
TEST_F(ScriptOptionsTest, BindingsAreListedProposedClearedAndInConflict)
{
    // The action file names its events as text, such as "Event_Action_Jump", so the types must be
    // registered before loadActions reads it.
    registerCommandEventTypes(EventTypeRegistry::GetInstance());
    const std::string path = (mFolder / "BindableActions.xml").string();
    // The three actions cover different cases: Forward repeats and has two default keys, Jump has
    // one key and no repeat, and Zoom is not rebindable.
    std::ofstream(path)
        << "<?xml version=\"1.0\"?>\n<action:actionGroups xmlns:action=\"urn:x\">\n"
           "<actionGroup name=\"move\" text=\"Moving\">\n"
           "<action event=\"Event_Action_MoveForward\" name=\"Forward\" text=\"Forward\" tooltip=\"Walk\" "
           "repeatable=\"true\" repeatRate=\"0.5\" repeatDelay=\"0.25\" rebindable=\"true\">"
           "<defaultBind key=\"W\"/><defaultBind key=\"UP\"/></action>\n"
           "<action event=\"Event_Action_Jump\" name=\"Jump\" text=\"Jump\" tooltip=\"t\" repeatable=\"false\" "
           "rebindable=\"true\"><defaultBind key=\"SPACE\"/></action>\n"
           "<action event=\"Event_Action_ZoomIn\" name=\"Zoom\" text=\"Zoom\" tooltip=\"t\" repeatable=\"false\" "
           "rebindable=\"false\"><defaultBind key=\"Z\"/></action>\n"
           "</actionGroup>\n</action:actionGroups>\n";
    ASSERT_TRUE(BindableActionManager::GetInstance().loadActions(path));
    // Loading can succeed and still leave messages, so each one is reported as a failure with its
    // own text.
    for (const std::string& message : BindableActionManager::GetInstance().lastFileMessages())
        ADD_FAILURE() << message;
    EXPECT_EQ(mMachine.executeString("return Bindings()"), "[-1]\"\" <string>\n");
    EXPECT_TRUE(std::filesystem::exists(mFolder / "SavedSystemBindings.xml")) << "accepting saves the binds";
    // Whatever suspending the script does must be undone by its end, because the binding manager
    // outlives this test.
    EXPECT_FALSE(BindableActionManager::GetInstance().isSuspended());
}

TEST_F(ScriptApiTest, TheActionBarIsFilledCopiedClearedAndReportsAFullBar)
{
    FakeAbilities abilities;
    ARVScriptAbilityHost::install(&abilities);
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    ASSERT_NE(proxy, nullptr);
    // The features are created only if the action set is missing, so a set that already exists is
    // kept.
    if (proxy->getFeatures().getActionSet() == nullptr)
        proxy->createFeatures();
    ASSERT_NE(proxy->getFeatures().getActionSet(), nullptr);
    // Starts recording after the features exist, so creating them cannot add to the slots compared
    // below.
    EventRecorder<Event_UI_ActionUpdate, std::int32_t> updates{
        [](const Event_UI_ActionUpdate& aEvent) { return aEvent.mSlot; }};
    EXPECT_EQ(run("return ActionBar()"), "[-1]\"\" <string>\n");
    Deliver();
    // Guards begin() + 3 in the next check. Only the first three updates are compared, since
    // filling the bar later in the script brings more.
    ASSERT_GE(updates.mRecords.size(), 3u);
    EXPECT_EQ(std::vector<std::int32_t>(updates.mRecords.begin(), updates.mRecords.begin() + 3),
              (std::vector<std::int32_t>{4, 3, 3})) << "0-based slots: set 5, copy into 4, clear 4";
    ARVScriptAbilityHost::install(nullptr);
}

TEST_F(ScriptApiTest, AbilityAndTrainingFunctionsReadTheKnownAbilitiesAndTheTrainersOffer)
{
    // Has to run before the fake host is installed, as it checks the answers given with no host.
    EXPECT_EQ(run("return NoAbilities()"), "[-1]\"\" <string>\n") << "without a host: empty tables";
    FakeAbilities abilities;
    ARVScriptAbilityHost::install(&abilities);
    // The abilities' cooldowns come from the local player's manager.
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    ASSERT_NE(proxy, nullptr);
    // The maker must be in place before createFeatures, which builds the player's managers. Its
    // return type is spelled out because deduction would give FakeCooldowns* instead of the base
    // pointer.
    GameplayFeature<CooldownManagerBase>::install([]() -> CooldownManagerBase* { return new FakeCooldowns; },
                                                  [](CooldownManagerBase* aManager) { delete aManager; });
    // Called without first checking for existing features, unlike in the action bar test: features
    // made earlier would not hold the fake cooldowns.
    proxy->createFeatures();
    // Reset at once, so features created later in the run do not get the fake.
    GameplayFeature<CooldownManagerBase>::install(nullptr, nullptr);
    EXPECT_EQ(run("return Abilities()"), "[-1]\"\" <string>\n");
    EXPECT_EQ(abilities.mCalls, (std::vector<std::string>{"buy 300", "buy 5"}))
        << "useAbility needs a unit that is a being; none is bound here";
    // The fake is a local of this test and was installed by address, so it is removed before it
    // goes out of scope.
    ARVScriptAbilityHost::install(nullptr);
}
