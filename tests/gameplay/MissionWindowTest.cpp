// The sample interface's mission, dialog and reward windows in the game
// state, headless, over the real gameplay objects through the program's
// script hosts: a greeting lists its topics, a dialog pages and answers, a
// tracked mission shows in the tracker with its current step, and the
// reward chooser sends the picks.
#include "common/DRXString.h"
#include "cooked/CookedCrafting.h"
#include "cooked/CookedFeatureRecords.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/Inventory.h"
#include "gameplay/MissionSet.h"
#include "launch/ARVMissionScriptHost.h"
#include "net/events/NetworkEvents.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
    // The result is used without a check by Text and most callers, so the name must be that of a
    // window in the loaded layout.
    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    // Returns the script's results as text, one line per value, with the last returned value
    // first: "return 1, 2" lists the 2 as [-1] and the 1 as [-2]. The expected strings below
    // therefore read backwards. A script without results gives an empty string, and a failing one
    // gives its error message.
    std::string Lua(const std::string& aSource) { return ARVUIManager::GetInstance().executeString(aSource); }
    std::string Text(const char* aWindow) { return std::string(Window(aWindow)->getText().c_str()); }

    // Broadcasts a fixed four rounds, since a handler in the interface may queue further events in
    // answer to the first.
    void Deliver()
    {
        for (int round = 0; round < 4; ++round)
            ARVEventManager::GetInstance().BroadCastEvents();
    }

    // A record that cannot be read fails the test, but the element is returned all the same, so
    // the caller never gets a null pointer.
    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord)
    {
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        EXPECT_TRUE(element->load(stream)) << aRecord;
        return element;
    }

    // Reports a record as loaded, at once and without the queue. The category number has to fit
    // the type: the tests here use 3 for missions, 4 for items, 5 for dialogs and 8 for
    // interaction sets.
    template <class T>
    void Ready(std::int32_t aCategory, std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
    {
        Event_Cache_ElementReady<std::int32_t, T> ready{aCategory, aKey, aElement};
        ARVEventManager::GetInstance().EmitImmediate(&ready);
    }

    // The script host reaches the features through these pointers and reads them at each call, so
    // a test can put another object in place without installing the sources again. SetUp points
    // them at the members of the current fixture.
    MissionSet* GMissions = nullptr;
    DialogController* GDialogs = nullptr;
    ARV::Crafting* GCrafting = nullptr;

    // Writes down the events that would go to the server, one line each and in the order they are
    // delivered. The hub holds its address, hence the disconnects in the destructor and the
    // deleted copies.
    class Sent
    {
    public:
        Sent()
        {
            ARVEventManager::GetInstance().Connect(this, &Sent::onResponse);
            ARVEventManager::GetInstance().Connect(this, &Sent::onButton);
            ARVEventManager::GetInstance().Connect(this, &Sent::onChosen);
            ARVEventManager::GetInstance().Connect(this, &Sent::onAbandon);
            ARVEventManager::GetInstance().Connect(this, &Sent::onReverse);
            ARVEventManager::GetInstance().Connect(this, &Sent::onResearch);
            ARVEventManager::GetInstance().Connect(this, &Sent::onCraft);
        }
        ~Sent()
        {
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onResponse);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onButton);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onChosen);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onAbandon);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onReverse);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onResearch);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onCraft);
        }
        Sent(const Sent&) = delete;
        Sent& operator=(const Sent&) = delete;
        void onResponse(Event_NetOut_InitialResponse* aEvent, void*) { mLines.push_back("response " + read(*aEvent, "DialogSetMapID")); }
        void onButton(Event_NetOut_DialogButtonChoice* aEvent, void*) { mLines.push_back("button " + read(*aEvent, "ButtonId")); }
        void onChosen(Event_NetOut_ChosenRewards* aEvent, void*) { mLines.push_back("chosen " + read(*aEvent, "aMissionId")); }
        // Leaves out the id, so tests here can tell only that a mission was abandoned and how
        // often.
        void onAbandon(Event_NetOut_AbandonMission*, void*) { mLines.push_back("abandon"); }
        void onReverse(Event_NetOut_ReverseEngineer* aEvent, void*) { mLines.push_back("reverse " + read(*aEvent, "aItemId")); }
        void onResearch(Event_NetOut_Research* aEvent, void*) { mLines.push_back("research " + read(*aEvent, "aItemId")); }
        // Lists the craft's id and then the items in the order they are sent, as in "craft 900: 11
        // 13 12".
        void onCraft(Event_NetOut_Craft* aEvent, void*)
        {
            DRX::TypedPropertyList items;
            aEvent->getProperty("aItems", items);
            std::string line = "craft " + read(*aEvent, "aCraftId") + ":";
            for (const auto& item : items)
            {
                std::int32_t id = 0;
                item.getProperty(id);
                line += " " + std::to_string(id);
            }
            mLines.push_back(line);
        }
        std::vector<std::string> mLines;

    private:
        // Reads the property as a 32-bit signed number, which suits the id fields it is used for.
        template <class E>
        static std::string read(const E& aEvent, const char* aName)
        {
            std::int32_t value = 0;
            aEvent.getProperty(aName, value);
            return std::to_string(value);
        }
    };

    // The interface is started once for the whole suite, so its windows and script state carry
    // over from test to test. The mission set, the dialogs and the crafting are new for each test.
    class MissionWindowTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Game events and command handlers are registered before the interface starts and
            // loads its scripts.
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_mission_window", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }
        void SetUp() override
        {
            // A failure here ends SetUp, and the framework then skips the test body, so no test
            // goes on without its windows.
            ASSERT_NE(Window("Missions"), nullptr) << "the module loaded";
            GMissions = &mMissions;
            GDialogs = &mDialogs;
            GCrafting = &mCrafting;
            ARVMissionScriptHost::Sources sources;
            // The functions capture nothing and return the global, so a later change of the
            // pointer takes effect at once.
            sources.mMissions = [] { return GMissions; };
            sources.mDialogs = [] { return GDialogs; };
            sources.mCrafting = [] { return GCrafting; };
            ARVMissionScriptHost::install(sources);
        }
        void TearDown() override
        {
            // Remaining events are delivered while the features can still be reached. After that
            // empty sources are installed, because the members they lead to are about to be
            // destroyed.
            Deliver();
            ARVMissionScriptHost::install(ARVMissionScriptHost::Sources{});
        }

        // Requests to the server are queued, so they must be delivered before the lines are taken.
        // Taking them empties the list for the next check.
        std::vector<std::string> SentNow()
        {
            Deliver();
            return std::exchange(mSent.mLines, {});
        }

        // Declared before the features and so destroyed after them.
        Sent mSent;
        MissionSet mMissions{ARVEventManager::GetInstance(), MissionSet::Hooks{}};
        DialogController mDialogs{ARVEventManager::GetInstance(), DialogController::SequencePlayer{}};
        ARV::Crafting mCrafting{ARVEventManager::GetInstance(), ARV::Crafting::Hooks{}};
    };
}

// Follows one conversation from the greeting to the answer: the topic's text and the dialog arrive
// as separate records after the server's events, and the windows show them once these are there.
TEST_F(MissionWindowTest, AGreetingListsItsTopicsAndTheDialogPagesAndAnswers)
{
    Event_NetIn_InitialInteraction greet;
    greet.setProperty("EntityId", std::int32_t(42));
    DRX::TypedPropertyList choices;
    DRX::TypedPropertyTree choice;
    // The greeting names the topic only by this id. Its text comes with the record of the same id
    // that is reported ready below.
    choice.setProperty("dialogSetMapID", std::int32_t(11));
    choices.addProperty(choice);
    greet.setProperty("Choices", choices);
    greet.emitImmediate(ARVEventManager::GetInstance());
    DRX::RefCountedObj<InteractionSet> topic(new InteractionSet);
    topic->mTopicText = L"Any work?";
    Ready<InteractionSet>(8, 11, topic);
    Deliver();
    ASSERT_TRUE(Window("GreetWindow")->isVisible());
    auto* topics = dynamic_cast<CEGUI::Listbox*>(Window("GreetWindow/List"));
    ASSERT_EQ(topics->getItemCount(), 1u);
    EXPECT_EQ(std::string(topics->getListboxItemFromIndex(0)->getText().c_str()), "Any work?");
    // The script acts on the selected row, so the selection has to be made before it is called.
    topics->setItemSelectState(std::size_t{0}, true);
    // An empty result means that the script ran without an error and returned nothing.
    EXPECT_EQ(Lua("Missions_ChooseTopic()"), "");

    Event_NetIn_DialogDisplay display;
    display.setProperty("bTutorial", char(0));
    display.setProperty("DialogID", std::int32_t(20));
    display.setProperty("EntityId", std::int32_t(42));
    display.emitImmediate(ARVEventManager::GetInstance());
    // The first screen has no buttons and the second has two, so the checks can tell whether the
    // buttons change with the page.
    Ready<Dialog>(5, 20,
                  Load<Dialog>("<COOKED_DIALOG DialogID=\"20\" UIScreenType=\"2\" KismetEventSetID=\"0\" DialogFlags=\"0\">"
                               "<Screens ScreenID=\"1\" Text=\"The drones are loose.\"/><Screens ScreenID=\"2\" Text=\"Will you help?\">"
                               "<Buttons ButtonID=\"81\" ButtonType=\"2\" Text=\"Accept\"/><Buttons ButtonID=\"82\" ButtonType=\"3\" Text=\"Decline\"/>"
                               "</Screens></COOKED_DIALOG>"));
    Deliver();
    ASSERT_TRUE(Window("DialogWindow")->isVisible());
    // Opening the dialog closes the greeting.
    EXPECT_FALSE(Window("GreetWindow")->isVisible());
    EXPECT_EQ(Text("DialogWindow/Text"), "The drones are loose.");
    EXPECT_EQ(Text("DialogWindow/Page"), "1/2");
    // Page 1 offers no answer, so its first button stays hidden.
    EXPECT_FALSE(Window("DialogWindow/Button1")->isVisible());
    // Moves to the second screen; the window shows it after the next delivery.
    EXPECT_EQ(Lua("Missions_DialogNext()"), "");
    Deliver();
    EXPECT_EQ(Text("DialogWindow/Text"), "Will you help?");
    EXPECT_EQ(Text("DialogWindow/Button2"), "Decline");
    // The first button on this page is "Accept" with id 81, and pressing it also closes the
    // dialog.
    EXPECT_EQ(Lua("Missions_DialogButton1()"), "");
    Deliver();
    EXPECT_FALSE(Window("DialogWindow")->isVisible());
    // The lines were never taken in between, so this checks the whole conversation and its order.
    EXPECT_EQ(mSent.mLines, (std::vector<std::string>{"response 11", "button 81"}));
}

TEST_F(MissionWindowTest, ATrackedMissionShowsItsCurrentStepAndTheRewardChooserSendsThePicks)
{
    // No status from the server comes first here: the record alone is enough to put the mission in
    // the log.
    Ready<Mission>(3, 7,
                   Load<Mission>("<COOKED_MISSION MissionID=\"7\" MissionDefn=\"Drone Trouble\"><HistoryText/>"
                                 "<Steps StepID=\"70\"><StepDisplayLogText>Speak to the sergeant</StepDisplayLogText></Steps>"
                                 "<Steps StepID=\"71\"><StepDisplayLogText>Defeat the drone</StepDisplayLogText></Steps>"
                                 "</COOKED_MISSION>"));
    Deliver();
    // A mission in the log does not appear in the tracker until it is tracked.
    EXPECT_EQ(Text("MissionTracker"), "");
    EXPECT_TRUE(Window("MissionJournalButton")->isVisible()) << "the journal's button shows with the first mission";
    EXPECT_EQ(Lua("Missions_OnToggleJournal()"), "");
    auto* journal = dynamic_cast<CEGUI::Listbox*>(Window("MissionJournal/List"));
    ASSERT_EQ(journal->getItemCount(), 1u);
    // Tracking applies to the row selected in the journal.
    journal->setItemSelectState(std::size_t{0}, true);
    EXPECT_EQ(Lua("Missions_Track()"), "");
    Deliver();
    EXPECT_EQ(Text("MissionTracker"), "Drone Trouble: Speak to the sergeant");
    Event_NetIn_onStepUpdate step;
    step.setProperty("StepID", std::int32_t(70));
    // Status 1 completes step 70, so step 71 becomes the current one and the tracker changes with
    // it, without being tracked again.
    step.setProperty("Status", char(1));
    step.emitImmediate(ARVEventManager::GetInstance());
    Deliver();
    EXPECT_EQ(Text("MissionTracker"), "Drone Trouble: Defeat the drone");

    Event_NetIn_MissionRewards offer;
    offer.setProperty("aMissionId", std::int32_t(7));
    DRX::TypedPropertyTree rewards;
    // No experience is set in this offer, which is why the window shows "0 experience".
    rewards.setProperty("Quorite", std::uint32_t(50));
    DRX::TypedPropertyList groups;
    DRX::TypedPropertyTree group;
    group.setProperty("GroupId", std::uint32_t(1));
    group.setProperty("NumChoices", std::uint32_t(1));
    DRX::TypedPropertyList items;
    // Gives item 500 the index 0 and item 501 the index 1.
    for (std::uint32_t index : {0u, 1u})
    {
        DRX::TypedPropertyTree item;
        item.setProperty("Index", index);
        item.setProperty("ItemId", 500 + index);
        items.addProperty(item);
    }
    group.setProperty("Items", items);
    groups.addProperty(group);
    rewards.setProperty("ItemGroups", groups);
    offer.setProperty("Rewards", rewards);
    offer.emitImmediate(ARVEventManager::GetInstance());
    // The names in the list come from these records, so the window is checked only after both have
    // arrived.
    for (std::int32_t id : {500, 501})
    {
        DRX::RefCountedObj<DBInvItem> item(new DBInvItem);
        item->mId = id;
        item->mName = id == 500 ? L"Stun Pistol" : L"Armour";
        Ready<DBInvItem>(4, id, item);
    }
    Deliver();
    ASSERT_TRUE(Window("RewardWindow")->isVisible());
    EXPECT_EQ(Text("RewardWindow/Info"), "50 quorite, 0 experience");
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("RewardWindow/List"));
    ASSERT_EQ(list->getItemCount(), 2u);
    // The second row is item 501. The number in brackets is the group's NumChoices.
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(1)->getText().c_str()), "Armour  (choose 1)");
    // Selects the second row only, which must end up as a mark on the second item of the first
    // group.
    list->setItemSelectState(std::size_t{1}, true);
    EXPECT_EQ(Lua("Missions_ChooseRewards()"), "");
    Deliver();
    EXPECT_TRUE(mMissions.getRewards()->getRewardGroup(0).mItems[1].mSelected);
    EXPECT_FALSE(mMissions.getRewards()->getRewardGroup(0).mItems[0].mSelected);
    // This recorder writes only the mission's id, so the picks themselves are checked on the offer
    // above.
    EXPECT_EQ(mSent.mLines, (std::vector<std::string>{"chosen 7"}));
}

// The script functions alone, straight through the hosts.
TEST_F(MissionWindowTest, TheJournalFunctionsReadAndSelectTheMissionLog)
{
    // With an empty log both counts are 0. getMissionInfo still returns a table, since indexing
    // nil would be an error; only its id is nil.
    EXPECT_EQ(Lua("return getMissionCount(), getMissionStepCount(), getMissionInfo(1).id"), "[-1]nil <nil>\n[-2]0 <number>\n[-3]0 <number>\n");
    Ready<Mission>(3, 7,
                   Load<Mission>("<COOKED_MISSION MissionID=\"7\" MissionDefn=\"Patrol\" MissionLabel=\"Base\" "
                                 "IsAStory=\"true\"><HistoryText/><Steps StepID=\"70\" Difficulty=\"2\"><StepDisplayLogText>Talk"
                                 "</StepDisplayLogText><Objectives ObjectiveID=\"700\"><ObjectiveDesc>d</ObjectiveDesc>"
                                 "<DisplayLogText>Speak</DisplayLogText><Tasks TaskID=\"7000\"/></Objectives></Steps></COOKED_MISSION>"));
    // Scripts count missions from 1, while the mission set itself counts from 0. Read from the
    // bottom up, the results are id, name, group, a_story and tracked.
    EXPECT_EQ(Lua("local m = getMissionInfo(1) return m.id, m.name, m.group, m.a_story, m.tracked"),
              "[-1]false <boolean>\n[-2]true <boolean>\n[-3]\"Base\" <string>\n[-4]\"Patrol\" <string>\n[-5]7 <number>\n");
    // Steps are read from the selected mission, objectives from the selected step and tasks from
    // the selected objective, so the three selections have to come in this order.
    EXPECT_EQ(Lua("selectMission(1) selectMissionStep(1) selectMissionObjective(1) "
                  "return getMissionStepInfo(1).displayText, getMissionObjectiveInfo(1).displayText, getMissionTaskCount()"),
              "[-1]1 <number>\n[-2]\"Speak\" <string>\n[-3]\"Talk\" <string>\n");
    // The step count belongs to the selected mission and falls to 0 once the selection is cleared.
    // The mission has no timer, so the one with the least time is reported with the id 0.
    EXPECT_EQ(Lua("selectMissionStep(99) return getMissionStepCount(), getMissionWithLowestTimeRemaining().id"),
              "[-1]0 <number>\n[-2]0 <number>\n")
        << "an invalid step clears the mission too";
    // The log has one mission, so abandoning number 2 does nothing and a single line is expected
    // below.
    Lua("trackMission(1, 1) abandonMission(2) abandonMission(1)");
    EXPECT_TRUE(mMissions.findMission(7)->mTracked);
    EXPECT_EQ(SentNow(), (std::vector<std::string>{"abandon"}));
}

TEST_F(MissionWindowTest, TheDialogFunctionsPageAndAnswer)
{
    // Without a dialog the type is -1, the index 0 and the text empty, so a script can ask at any
    // time without an error.
    EXPECT_EQ(Lua("return getDialogType(), getDialogIndex(), getDialogText()"), "[-1]\"\" <string>\n[-2]0 <number>\n[-3]-1 <number>\n");
    Event_NetIn_DialogDisplay display;
    display.setProperty("bTutorial", char(0));
    display.setProperty("DialogID", std::int32_t(20));
    display.setProperty("EntityId", std::int32_t(42));
    // These flags come with the server's event and not with the dialog's record, and must still be
    // there once the record has been loaded.
    display.setProperty("MissionFlags", std::int32_t(5));
    display.emitImmediate(ARVEventManager::GetInstance());
    Ready<Dialog>(5, 20,
                  Load<Dialog>("<COOKED_DIALOG DialogID=\"20\" UIScreenType=\"2\" KismetEventSetID=\"0\" DialogFlags=\"0\">"
                               "<Screens ScreenID=\"1\" Text=\"Hello\"/><Screens ScreenID=\"2\" Text=\"Take it?\">"
                               "<Buttons ButtonID=\"81\" ButtonType=\"2\" Text=\"Accept\"/></Screens></COOKED_DIALOG>"));
    // From the bottom up: type 2 from UIScreenType, page 1 of 2, the first screen's text and the
    // mission flags 5. Pages count from 1, so index 0 is free to mean that there is none.
    EXPECT_EQ(Lua("return getDialogType(), getDialogIndex(), getDialogMaxIndex(), getDialogText(), getDialogMissionFlags()"),
              "[-1]5 <number>\n[-2]\"Hello\" <string>\n[-3]2 <number>\n[-4]1 <number>\n[-5]2 <number>\n");
    // The second move would go past the last page and leaves the index at 2. The screen has one
    // button, so choice 2 is ignored and only choice 1 sends an answer.
    EXPECT_EQ(Lua("moveDialogNext() moveDialogNext() selectDialogChoice(2) selectDialogChoice(1) "
                  "return getDialogIndex(), getDialogButtonType(1), getDialogButtonText(1)"),
              "[-1]\"Accept\" <string>\n[-2]2 <number>\n[-3]2 <number>\n");
    Lua("resetDialog()");
    // After the reset the index reads 0 again, as it did before the dialog came.
    EXPECT_EQ(Lua("return getDialogIndex()"), "[-1]0 <number>\n");
    EXPECT_EQ(SentNow(), (std::vector<std::string>{"button 81"}));
}

// Uses the fixture's crafting, which has empty hooks and so no inventory behind it. Shows which
// calls then give plain empty results and which raise a script error.
TEST_F(MissionWindowTest, TheCraftingFunctionsFollowTheFeature)
{
    EXPECT_EQ(Lua("local a, b = isCraftingAllowed(1) return a, b, #getKnownBlueprints(2)"),
              "[-1]0 <number>\n[-2]0 <number>\n[-3]0 <number>\n");
    // An unknown type is an error and not an empty list. The message comes back as the text of the
    // result, so it is searched for the expected part.
    EXPECT_NE(Lua("return getKnownBlueprints(3)").find("Crafting::getKnownBlueprints(): Unknown crafting type"), std::string::npos);
    EXPECT_NE(Lua("requestReverseEngineer(5)").find("requestReverseEngineer(): There is no item in the specified slot"),
              std::string::npos);
    // The returned 1 shows that the script ran on after the request.
    EXPECT_EQ(Lua("requestCraftBlueprintProduct(44, 1) return 1"), "[-1]1 <number>\n")
        << "a blueprint without a record is dropped without an error";
    // The third argument is a list of item ids, so text inside it is an error even for a blueprint
    // that would be dropped.
    EXPECT_NE(Lua("requestCraftBlueprintProduct(44, 1, {'x'})").find("requestCraftBlueprintProduct"), std::string::npos);
}

// Runs crafting over a real inventory and records written to disk, and checks the script functions
// first and then the crafting window. The local inventory and crafting stand in for the fixture's
// until the end of the test.
TEST_F(MissionWindowTest, BlueprintQuantitiesItemsAndScienceListsReadTheInventoryAndTheArchives)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arv-mission-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    LibCategoryRegistry::Initialize(DRX::widen(folder.string()), &ARVEventManager::GetInstance());
    // Adds the category of one record type to the registry and returns it as found there. The
    // argument is a null pointer that serves only to carry the type and is never followed. The
    // registry owns the category, so the returned pointer is good until clear() at the end.
    const auto insert = [](auto* aTag) {
        using T = std::remove_pointer_t<decltype(aTag)>;
        using Category = typename CookedCategoryOf<T>::Type;
        LibCategoryRegistry::GetInstance().insert(std::make_unique<Category>(std::wstring(CookedCategoryOf<T>::ArchiveName)));
        return LibCategoryRegistry::findCategoryOf<T>();
    };
    auto* blueprints = insert(static_cast<ARV::Blueprint*>(nullptr));
    auto* sciences = insert(static_cast<ARV::AppliedScience*>(nullptr));
    auto* disciplines = insert(static_cast<ARV::Discipline*>(nullptr));
    // No record is written for this category, which is why getParadigms() is expected to be empty.
    insert(static_cast<ARV::RacialParadigm*>(nullptr));
    // Product 1: three of 100 and one of 101; product 2: nothing.
    ASSERT_TRUE(blueprints->WriteStreamToFile(
        L"_900", "<COOKED_BLUPRINT><ID>900</ID><ProductID>1</ProductID><Quantity>1</Quantity><DisciplineID>1</DisciplineID>"
                 "<IsAlloy>false</IsAlloy><RequiresElementaryComponents>false</RequiresElementaryComponents>"
                 "<BlueprintComponentSets><BlueprintComponentList ItemID=\"100\" Quantity=\"3\"/>"
                 "<BlueprintComponentList ItemID=\"101\" Quantity=\"1\"/></BlueprintComponentSets>"
                 "<BlueprintComponentSets/></COOKED_BLUPRINT>"));
    // Written as 4 and then 2, so the expected "4 2" shows that the list keeps the archive's order
    // and is not sorted by id.
    for (const int id : {4, 2})
        ASSERT_TRUE(sciences->WriteStreamToFile(L"_" + std::to_wstring(id), "<COOKED_APPLIED_SCIENCE><ID>" + std::to_string(id) +
                                                                                "</ID><Name>s</Name></COOKED_APPLIED_SCIENCE>"));
    // Each pair is a discipline and its science. 7 and 9 belong to science 2 and 8 to science 4,
    // so asking for science 2 must give "7 9".
    for (const auto& [id, science] : std::vector<std::pair<int, int>>{{7, 2}, {8, 4}, {9, 2}})
        ASSERT_TRUE(disciplines->WriteStreamToFile(
            L"_" + std::to_wstring(id), "<COOKED_DISCIPLINE><ID>" + std::to_string(id) + "</ID><Name>d</Name><Icon>i</Icon>"
                                        "<AppliedScienceID>" + std::to_string(science) + "</AppliedScienceID><RacialParadigmID>1"
                                        "</RacialParadigmID><RacialParadigmLevel>1</RacialParadigmLevel><TechCompetency>1"
                                        "</TechCompetency><Row>1</Row><Column>1</Column></COOKED_DISCIPLINE>"));

    // The program's crafting over an inventory: two stacks of 100 (2 and 5)
    // around one of 101, and a 101 of another type's record.
    Inventory inventory(ARVEventManager::GetInstance());
    ARV::Crafting::Hooks hooks;
    // The hook refers to the local inventory, which is declared before the crafting and therefore
    // destroyed after it.
    ARV::Crafting::ServeFromInventory(hooks, [&inventory] { return static_cast<const Inventory*>(&inventory); });
    ARV::Crafting crafting(ARVEventManager::GetInstance(), hooks);
    // The script host now reaches this local object; the pointer has to be set back before it goes
    // out of scope.
    GCrafting = &crafting;
    DRX::TypedPropertyList updates;
    // Item id, item type and stack size. The two stacks of type 100 hold 2 + 5 = 7 pieces, of
    // which one product needs 3.
    for (const auto& [id, type, stack] : std::vector<std::tuple<int, int, int>>{{11, 100, 2}, {12, 101, 1}, {13, 100, 5}})
    {
        DRX::TypedPropertyTree item;
        item.setProperty("id", id);
        item.setProperty("dbid", type);
        item.setProperty("containerID", 1);
        // Puts the items 11, 12 and 13 in the slots 1, 2 and 3.
        item.setProperty("slotID", id - 10);
        item.setProperty("stackSize", stack);
        updates.addProperty(item);
    }
    auto* update = new Event_NetIn_onUpdateItem;
    update->setProperty("ItemUpdates", updates);
    update->emit(ARVEventManager::GetInstance(), true);
    Deliver();
    ASSERT_EQ(inventory.getItemCount(), 3);

    // Product 2 needs no components, so nothing limits its quantity and the largest 32-bit signed
    // number comes back. Items are listed component by component: 11 and 13 together cover the
    // three of type 100, then 12 covers type 101. For five products 15 of type 100 would be needed
    // and only 7 are held, yet the held stacks are still listed. A science of 0 means no filter.
    const std::pair<const char*, const char*> cases[] = {
        {"return getBlueprintQuantity(900, 1)", "[-1]1 <number>\n"}, // 7 / 3 = 2, 1 / 1 = 1
        {"return getBlueprintQuantity(900, 2) == 2147483647", "[-1]true <boolean>\n"},
        {"return getBlueprintQuantity(900, 0)", "[-1]0 <number>\n"},
        {"return getBlueprintQuantity(901, 1)", "[-1]0 <number>\n"},
        {"return table.concat(getItemsForBlueprint(900, 1, 1), ' ')", "[-1]\"11 13 12\" <string>\n"},
        {"return table.concat(getItemsForBlueprint(900, 1, 5), ' ')", "[-1]\"11 13 12\" <string>\n"},
        {"return #getItemsForBlueprint(900, 1, 0), #getItemsForBlueprint(900, 3, 1)", "[-1]0 <number>\n[-2]0 <number>\n"},
        {"return table.concat(getAppliedSciences(), ' ')", "[-1]\"4 2\" <string>\n"},
        {"return table.concat(getDisciplines(), ' '), table.concat(getDisciplines(0), ' ')",
         "[-1]\"7 8 9\" <string>\n[-2]\"7 8 9\" <string>\n"},
        {"return table.concat(getDisciplines(2), ' ')", "[-1]\"7 9\" <string>\n"},
        {"return #getParadigms()", "[-1]0 <number>\n"},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(Lua(source), expected) << source;
    // A wrong argument type is reported under the name of the function that was called.
    EXPECT_NE(Lua("return getDisciplines('x')").find("error in function 'getDisciplines'."), std::string::npos);

    // The crafting screen's Craft button sends the held items that cover one product.
    auto* known = new Event_NetIn_onUpdateKnownCrafts;
    DRX::TypedPropertyList ids;
    ids.addProperty(std::int32_t{900});
    known->setProperty("aCraftList", ids);
    known->emit(ARVEventManager::GetInstance(), true);
    Deliver();
    // The window's list is filled from the known blueprints, so the server's list must have
    // arrived before it is filled.
    ASSERT_EQ(crafting.getKnownBlueprints(1), std::vector<std::int32_t>{900});
    // Fills the list directly, without opening the window. The row has to exist before it can be
    // selected.
    Lua("Missions_FillCrafting()");
    auto* list = static_cast<CEGUI::Listbox*>(Window("CraftingWindow/List"));
    ASSERT_EQ(list->getItemCount(), 1u);
    list->setItemSelectState(std::size_t{0}, true);
    Lua("Missions_Craft()");
    // The same items as in getItemsForBlueprint(900, 1, 1) above, in the same order.
    EXPECT_EQ(SentNow(), (std::vector<std::string>{"craft 900: 11 13 12"}));

    // "A tool allows crafting now." named neither the tool (nor the machine
    // it was) nor what it lets the player make.
    const struct
    {
        // An id of 0 in either field means that the case sends none of that kind.
        std::int32_t tool;
        std::int32_t machine;
        const char* status;
    } allowed[] = {
        {0, 0, "No tool or machine lets you craft now."},
        {555, 0, "Your item 555 lets you make item 1."},
        {0, 2012, "A machine nearby lets you make item 1."}, // no such being in the world
    };
    for (const auto& c : allowed)
    {
        SCOPED_TRACE(c.status);
        DRX::TypedPropertyList items, entities;
        // A 0 must not be sent as an id, so the first case sends two empty lists and expects that
        // nothing allows crafting.
        if (c.tool != 0)
            items.addProperty(c.tool);
        if (c.machine != 0)
            entities.addProperty(c.machine);
        // The lists are packed in two layers: "items" and "entities" go under "crafting", and that
        // goes into the options of the event.
        DRX::TypedPropertyTree craft, options;
        craft.setProperty("items", items);
        craft.setProperty("entities", entities);
        options.setProperty("crafting", craft);
        auto* optionsUpdate = new Event_NetIn_onUpdateCraftingOptions;
        optionsUpdate->setProperty("aOptions", options);
        optionsUpdate->emit(ARVEventManager::GetInstance(), true);
        Deliver();
        // The status line is checked after the window is filled again, which brings in the options
        // just delivered.
        Lua("Missions_FillCrafting()");
        EXPECT_EQ(std::string(Window("CraftingWindow/Status")->getText().c_str()), c.status);
    }

    // Research and reverse engineering find the held item (the server decides).
    EXPECT_EQ(Lua("requestReverseEngineer(13) requestResearch(11, {13}) return 1"), "[-1]1 <number>\n");
    // Only the researched item is written here; the list passed with it is not part of the line.
    EXPECT_EQ(SentNow(), (std::vector<std::string>{"reverse 13", "research 11"}));
    // The local crafting is destroyed at the end of this test, while TearDown still delivers
    // events with the sources installed, so the pointer goes back to the fixture's object.
    GCrafting = &mCrafting;
    // The categories are dropped before the folder that holds their archives is deleted, and later
    // tests do not find them in the registry.
    LibCategoryRegistry::GetInstance().clear();
    std::filesystem::remove_all(folder);
}
