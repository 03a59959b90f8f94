/*
 * Builds records for the mission tests, empties the event hub and writes down what the features
 * send on it. MakeMission turns a short description into XML and passes it to Load, so tests get
 * their missions through the element's own reading code. Recorder listens on the shared hub and
 * keeps one text line per event; take() drains the hub first, so that queued events are among the
 * lines it returns. MissionFixture registers the record categories that the tests look up.
 */
#include "tests/gameplay/MissionTestSupport.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedTexts.h"
#include "cooked/DBInvItem.h"
#include "events/UIMissionEvents.h"

#include <sstream>

namespace MissionTest
{
    // Assembles the record as text and loads it. Names and texts are inserted as they are, so they
    // must not contain characters with a meaning in XML, such as "<" or "&".
    DRX::RefCountedObj<Mission> MakeMission(std::int32_t aId, const std::string& aName,
                                            const std::vector<StepRecord>& aSteps, bool aHidden)
    {
        std::string record = "<COOKED_MISSION MissionID=\"" + std::to_string(aId) + "\" MissionDefn=\"" + aName +
                             "\" MissionDesc=\"d\" MissionLabel=\"g\" IsHidden=\"" + (aHidden ? "true" : "false") +
                             "\"><HistoryText/>";
        for (const StepRecord& step : aSteps)
        {
            record += "<Steps StepID=\"" + std::to_string(step.mId) + "\" StepDesc=\"s\"><StepDisplayLogText>" +
                      step.mLogText + "</StepDisplayLogText>";
            for (const ObjectiveRecord& objective : step.mObjectives)
            {
                // Each objective is marked optional and hidden in the record, whatever the test
                // asks for. This lets a test tell flags taken from the record from those the
                // server sends.
                record += "<Objectives ObjectiveID=\"" + std::to_string(objective.mId) +
                          "\" IsOptional=\"true\" IsHidden=\"true\"><ObjectiveDesc>o</ObjectiveDesc><DisplayLogText>" +
                          objective.mLogText + "</DisplayLogText>";
                for (const std::int32_t task : objective.mTasks)
                    record += "<Tasks TaskID=\"" + std::to_string(task) + "\"/>";
                record += "</Objectives>";
            }
            record += "</Steps>";
        }
        record += "</COOKED_MISSION>";
        DRX::RefCountedObj<Mission> mission = Load<Mission>(record);
        // A record that cannot be read fails the test with its full text, but does not stop it:
        // the caller then gets a null pointer.
        EXPECT_NE(mission.get(), nullptr) << record;
        return mission;
    }

    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord)
    {
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        return element->load(stream) ? element : DRX::RefCountedObj<T>();
    }
    // The template's body is visible in this source file only, so each type that other tests load
    // must be instantiated here, or they will not link.
    template DRX::RefCountedObj<Mission> Load<Mission>(const std::string&);
    template DRX::RefCountedObj<Dialog> Load<Dialog>(const std::string&);
    template DRX::RefCountedObj<InteractionSet> Load<InteractionSet>(const std::string&);

    void Drain()
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        // Handling one event may queue another, so a single broadcast is not enough. The limit of
        // eight ends the loop even if handlers keep queuing events, in which case some are left
        // over.
        for (int round = 0; round < 8 && hub.QueuedCount() > 0; ++round)
            hub.BroadCastEvents();
    }

    // Each handler connected here needs its counterpart in the destructor: the hub outlives the
    // recorder and would otherwise call into a destroyed object.
    Recorder::Recorder()
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Connect(this, &Recorder::onLog);
        hub.Connect(this, &Recorder::onTracker);
        hub.Connect(this, &Recorder::onRewards);
        hub.Connect(this, &Recorder::onAbandon);
        hub.Connect(this, &Recorder::onChosen);
        hub.Connect(this, &Recorder::onGreet);
        hub.Connect(this, &Recorder::onDialog);
        hub.Connect(this, &Recorder::onTutorial);
        hub.Connect(this, &Recorder::onTimer);
        hub.Connect(this, &Recorder::onResponse);
        hub.Connect(this, &Recorder::onButton);
    }

    Recorder::~Recorder()
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Disconnect(this, &Recorder::onLog);
        hub.Disconnect(this, &Recorder::onTracker);
        hub.Disconnect(this, &Recorder::onRewards);
        hub.Disconnect(this, &Recorder::onAbandon);
        hub.Disconnect(this, &Recorder::onChosen);
        hub.Disconnect(this, &Recorder::onGreet);
        hub.Disconnect(this, &Recorder::onDialog);
        hub.Disconnect(this, &Recorder::onTutorial);
        hub.Disconnect(this, &Recorder::onTimer);
        hub.Disconnect(this, &Recorder::onResponse);
        hub.Disconnect(this, &Recorder::onButton);
    }

    void Recorder::onLog(const Event_UI_MissionLogUpdate*, void*) { mLines.push_back("log"); }
    void Recorder::onTracker(const Event_UI_MissionTrackerUpdate*, void*) { mLines.push_back("tracker"); }
    void Recorder::onRewards(const Event_UI_MissionRewards*, void*) { mLines.push_back("rewards"); }

    // Writes the mission's id into the line, as in "abandon 7".
    void Recorder::onAbandon(Event_NetOut_AbandonMission* aEvent, void*)
    {
        std::int32_t id = 0;
        aEvent->getProperty("MissionID", id);
        mLines.push_back("abandon " + std::to_string(id));
    }

    // Unpacks the nested answer: a tree of choices holds a list of groups, and each group holds
    // its id and a list of picked indexes. Index 0 from group 1 and index 1 from group 4 for
    // mission 7 give "chosen 7 g1: 0 g4: 1".
    void Recorder::onChosen(Event_NetOut_ChosenRewards* aEvent, void*)
    {
        std::int32_t mission = 0;
        aEvent->getProperty("aMissionId", mission);
        std::string line = "chosen " + std::to_string(mission);
        DRX::TypedPropertyTree choices;
        DRX::TypedPropertyList groups;
        aEvent->getProperty("RewardChoices", choices);
        choices.getProperty("GroupChoices", groups);
        for (const auto& groupElement : groups)
        {
            DRX::TypedPropertyTree group;
            groupElement.getProperty(group);
            std::uint32_t groupId = 0;
            group.getProperty("GroupId", groupId);
            // The group is written before its picks are read, so a group sent without picks would
            // still show, as "g1:".
            line += " g" + std::to_string(groupId) + ":";
            DRX::TypedPropertyList picks;
            group.getProperty("Choices", picks);
            for (const auto& pick : picks)
            {
                std::uint32_t index = 0;
                pick.getProperty(index);
                line += " " + std::to_string(index);
            }
        }
        mLines.push_back(line);
    }

    void Recorder::onGreet(const Event_UI_GreetDisplay*, void*) { mLines.push_back("greet"); }
    void Recorder::onDialog(const Event_UI_DialogDisplay*, void*) { mLines.push_back("dialog"); }
    void Recorder::onTutorial(const Event_UI_TriggerTutorialDialog* aEvent, void*)
    {
        mLines.push_back("tutorial " + std::to_string(aEvent->mDialogId));
    }
    void Recorder::onTimer(const Event_UI_InteractionTimer* aEvent, void*)
    {
        std::ostringstream line;
        // The quotes keep an empty text visible in the line.
        line << "timer \"" << aEvent->mText << "\" " << aEvent->mRemaining << " " << aEvent->mTotal;
        mLines.push_back(line.str());
    }
    void Recorder::onResponse(Event_NetOut_InitialResponse* aEvent, void*)
    {
        std::int32_t id = 0;
        aEvent->getProperty("DialogSetMapID", id);
        mLines.push_back("response " + std::to_string(id));
    }
    void Recorder::onButton(Event_NetOut_DialogButtonChoice* aEvent, void*)
    {
        std::int32_t id = 0;
        aEvent->getProperty("ButtonId", id);
        mLines.push_back("button " + std::to_string(id));
    }

    std::vector<std::string> Recorder::take()
    {
        // Without draining first, events still in the queue would be missing here and turn up in
        // the next call.
        Drain();
        // Leaves mLines empty, so that each call returns only what came since the one before.
        return std::exchange(mLines, {});
    }

    void MissionFixture::SetUp()
    {
        // The base class runs first and prepares the registry that the categories below are added
        // to.
        CookedFixture::SetUp();
        // Tests and QueueReady find a category by its element type, so a test that uses a further
        // record type needs its category inserted here as well.
        CookedTest::InsertCategory<Mission>();
        CookedTest::InsertCategory<DBInvItem>();
        CookedTest::InsertCategory<Dialog>();
        CookedTest::InsertCategory<InteractionSet>();
        CookedTest::InsertCategory<CookedKismetEventSetData>();
        CookedTest::InsertCategory<CookedTextType>();
    }
}
