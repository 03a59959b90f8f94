// The mission, reward, dialog and crafting script functions over the real
// gameplay objects, through the program's hosts.
#include "launch/ARVMissionScriptHost.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedFeatureRecords.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/UIMissionEvents.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/MissionSet.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
    // The functions given to the script host take no captures, so they reach the current fixture's
    // objects through these globals, which SetUp fills for each test.
    MissionSet* GMissions = nullptr;
    DialogController* GDialogs = nullptr;
    ARV::Crafting* GCrafting = nullptr;

    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord)
    {
        // The element is returned even when the record cannot be read; the failure is reported
        // with the record's text and the test goes on.
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        EXPECT_TRUE(element->load(stream)) << aRecord;
        return element;
    }

    // Acts as the cache delivering a finished record: Ready<Mission>(3, 7, element) announces
    // mission 7 in category 3. The event is a local variable, so it is emitted at once and not
    // queued.
    template <class T>
    void Ready(std::int32_t aCategory, std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
    {
        Event_Cache_ElementReady<std::int32_t, T> ready{aCategory, aKey, aElement};
        ARVEventManager::GetInstance().EmitImmediate(&ready);
    }

    // Everything the functions queued is delivered, and the requests noted.
    class Sent
    {
    public:
        // The connections hold the address of this object, so the destructor has to undo each of
        // them, and copying is ruled out.
        Sent()
        {
            ARVEventManager::GetInstance().Connect(this, &Sent::onChosen);
            ARVEventManager::GetInstance().Connect(this, &Sent::onButton);
            ARVEventManager::GetInstance().Connect(this, &Sent::onAbandon);
        }
        ~Sent()
        {
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onChosen);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onButton);
            ARVEventManager::GetInstance().Disconnect(this, &Sent::onAbandon);
        }
        Sent(const Sent&) = delete;
        Sent& operator=(const Sent&) = delete;
        void onChosen(Event_NetOut_ChosenRewards*, void*) { mLines.push_back("chosen"); }
        // The button's id goes into the line so that a test can tell which choice was sent.
        void onButton(Event_NetOut_DialogButtonChoice* aEvent, void*)
        {
            std::int32_t id = 0;
            aEvent->getProperty("ButtonId", id);
            mLines.push_back("button " + std::to_string(id));
        }
        void onAbandon(Event_NetOut_AbandonMission*, void*) { mLines.push_back("abandon"); }
        // Several rounds are run because handling one event may queue another that needs a later
        // broadcast. The list is emptied as it is returned, so each call gives only what was sent
        // since the last one.
        std::vector<std::string> take()
        {
            for (int round = 0; round < 4; ++round)
                ARVEventManager::GetInstance().BroadCastEvents();
            return std::exchange(mLines, {});
        }
        std::vector<std::string> mLines;
    };

    class MissionScriptHostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GMissions = &mMissions;
            GDialogs = &mDialogs;
            GCrafting = &mCrafting;
            ARVMissionScriptHost::Sources sources;
            sources.mMissions = [] { return GMissions; };
            sources.mDialogs = [] { return GDialogs; };
            sources.mCrafting = [] { return GCrafting; };
            ARVMissionScriptHost::install(sources);
        }
        // The empty sources go in first, so the host no longer reaches the members about to be
        // destroyed. Events still queued are then delivered while those members exist, and none
        // are left for the next test.
        void TearDown() override
        {
            ARVMissionScriptHost::install(ARVMissionScriptHost::Sources{});
            mSent.take();
        }
        // Returns the script's results as text, one line each with value and type, counted from
        // the top of the stack. The last value returned is therefore [-1], and expected texts read
        // backwards: for "return a, b" the line of b comes first. A script error also arrives in
        // this text.
        std::string run(const std::string& aSource) { return mMachine.executeString(aSource); }

        // Declared first, so it is connected before the gameplay objects are made and disconnected
        // after they are gone.
        Sent mSent;
        MissionSet mMissions{ARVEventManager::GetInstance(), MissionSet::Hooks{}};
        DialogController mDialogs{ARVEventManager::GetInstance(), DialogController::SequencePlayer{}};
        ARV::Crafting mCrafting{ARVEventManager::GetInstance(), ARV::Crafting::Hooks{}};
        VirtualMachine mMachine;
    };
}

TEST_F(MissionScriptHostTest, TheJournalReadsAndSelectsTheMissionLog)
{
    // With no missions the counts are 0, and a field of an entry that does not exist reads as nil
    // without raising an error.
    EXPECT_EQ(run("return getMissionCount(), getMissionStepCount(), getMissionInfo(1).id"), "[-1]nil <nil>\n[-2]0 <number>\n[-3]0 <number>\n");
    Ready<Mission>(3, 7,
                   Load<Mission>("<COOKED_MISSION MissionID=\"7\" MissionDefn=\"Patrol\" MissionLabel=\"Base\" "
                                 "IsAStory=\"true\"><HistoryText/><Steps StepID=\"70\" Difficulty=\"2\"><StepDisplayLogText>Talk"
                                 "</StepDisplayLogText><Objectives ObjectiveID=\"700\"><ObjectiveDesc>d</ObjectiveDesc>"
                                 "<DisplayLogText>Speak</DisplayLogText><Tasks TaskID=\"7000\"/></Objectives></Steps></COOKED_MISSION>"));
    // The script's name comes from MissionDefn and its group from MissionLabel, so "Patrol" is the
    // name and "Base" the group.
    EXPECT_EQ(run("local m = getMissionInfo(1) return m.id, m.name, m.group, m.a_story, m.tracked"),
              "[-1]false <boolean>\n[-2]true <boolean>\n[-3]\"Base\" <string>\n[-4]\"Patrol\" <string>\n[-5]7 <number>\n");
    // Positions count from 1 and each selection works inside the one before it: mission, then
    // step, then objective. The task count of 1 belongs to the selected objective.
    EXPECT_EQ(run("selectMission(1) selectMissionStep(1) selectMissionObjective(1) "
                  "return getMissionStepInfo(1).displayText, getMissionObjectiveInfo(1).displayText, getMissionTaskCount()"),
              "[-1]1 <number>\n[-2]\"Speak\" <string>\n[-3]\"Talk\" <string>\n");
    EXPECT_EQ(run("selectMissionStep(99) return getMissionStepCount(), getMissionWithLowestTimeRemaining().id"),
              "[-1]0 <number>\n[-2]0 <number>\n")
        << "an invalid step clears the mission too";
    // Only position 1 holds a mission, so abandonMission(2) sends nothing and a single "abandon"
    // is expected below.
    run("trackMission(1, 1) abandonMission(2) abandonMission(1)");
    EXPECT_TRUE(mMissions.findMission(7)->mTracked);
    EXPECT_EQ(mSent.take(), (std::vector<std::string>{"abandon"}));
}

TEST_F(MissionScriptHostTest, TheDialogWindowPagesAndAnswers)
{
    // Before any dialog arrives the type is -1, the index 0 and the text empty.
    EXPECT_EQ(run("return getDialogType(), getDialogIndex(), getDialogText()"), "[-1]\"\" <string>\n[-2]0 <number>\n[-3]-1 <number>\n");
    Event_NetIn_DialogDisplay display;
    // The casts choose the type each property is stored with; a plain 0 here would be an int and
    // not a char.
    display.setProperty("bTutorial", char(0));
    display.setProperty("DialogID", std::int32_t(20));
    display.setProperty("EntityId", std::int32_t(42));
    display.setProperty("MissionFlags", std::int32_t(5));
    display.emitImmediate(ARVEventManager::GetInstance());
    Ready<Dialog>(5, 20,
                  Load<Dialog>("<COOKED_DIALOG DialogID=\"20\" UIScreenType=\"2\" KismetEventSetID=\"0\" DialogFlags=\"0\">"
                               "<Screens ScreenID=\"1\" Text=\"Hello\"/><Screens ScreenID=\"2\" Text=\"Take it?\">"
                               "<Buttons ButtonID=\"81\" ButtonType=\"2\" Text=\"Accept\"/></Screens></COOKED_DIALOG>"));
    // The display event names dialog 20, and the record delivered under key 20 supplies its
    // screens. Type 2 comes from the record's UIScreenType, whereas the mission flags of 5 come
    // from the event. The first screen has index 1.
    EXPECT_EQ(run("return getDialogType(), getDialogIndex(), getDialogMaxIndex(), getDialogText(), getDialogMissionFlags()"),
              "[-1]5 <number>\n[-2]\"Hello\" <string>\n[-3]2 <number>\n[-4]1 <number>\n[-5]2 <number>\n");
    // The second moveDialogNext has no effect, as screen 2 is the last. That screen has one
    // button, so choice 2 is ignored and choice 1 sends its id, 81.
    EXPECT_EQ(run("moveDialogNext() moveDialogNext() selectDialogChoice(2) selectDialogChoice(1) "
                  "return getDialogIndex(), getDialogButtonType(1), getDialogButtonText(1)"),
              "[-1]\"Accept\" <string>\n[-2]2 <number>\n[-3]2 <number>\n");
    run("resetDialog()");
    EXPECT_EQ(run("return getDialogIndex()"), "[-1]0 <number>\n");
    // One line only: neither the choice without a button nor the reset sends an answer.
    EXPECT_EQ(mSent.take(), (std::vector<std::string>{"button 81"}));
}

TEST_F(MissionScriptHostTest, CraftingFunctionsFollowTheFeature)
{
    // Type 2 is a known crafting type without blueprints, so it gives an empty table, while the
    // unknown type 3 below raises an error.
    EXPECT_EQ(run("local a, b = isCraftingAllowed(1) return a, b, #getKnownBlueprints(2)"),
              "[-1]0 <number>\n[-2]0 <number>\n[-3]0 <number>\n");
    EXPECT_NE(run("return getKnownBlueprints(3)").find("Crafting::getKnownBlueprints(): Unknown crafting type"), std::string::npos);
    EXPECT_NE(run("requestReverseEngineer(5)").find("requestReverseEngineer(): There is no item in the specified slot"),
              std::string::npos);
    // The returned 1 shows that the script ran on past the request.
    EXPECT_EQ(run("requestCraftBlueprintProduct(44, 1) return 1"), "[-1]1 <number>\n")
        << "a blueprint without a record is dropped without an error";
    // The third argument is a list, and the string in it is rejected with an error that names the
    // function, even though the same blueprint without a list was dropped silently.
    EXPECT_NE(run("requestCraftBlueprintProduct(44, 1, {'x'})").find("requestCraftBlueprintProduct"), std::string::npos);
}
