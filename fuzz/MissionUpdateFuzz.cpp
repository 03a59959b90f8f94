// Reads the input as a stream of four-byte operations (code, id low, id
// high, value) on one mission log and one dialog controller: mission, step,
// objective and task updates, timers, the arrival of a few fixed mission
// and dialog records (also twice, also before or after their updates),
// reward offers and their item records, selections, abandoning, greetings,
// dialogs, paging and closing. Afterwards the log must hold each mission
// once and the selection must point into it. Nothing may crash.
#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedFeatureRecords.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "gameplay/DialogController.h"
#include "gameplay/MissionSet.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace
{
    // A load that fails gives an empty pointer instead of a half-read record, so callers must test
    // get() before they use the result.
    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord)
    {
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        return element->load(stream) ? element : DRX::RefCountedObj<T>();
    }

    // Missions 1 to 3: steps id * 10 + s, objectives id * 100 + o, tasks id * 1000 + t.
    DRX::RefCountedObj<Mission> MissionRecord(std::int32_t aId)
    {
        // Mission 3 is the only hidden one, so the log gets both kinds.
        std::string record = "<COOKED_MISSION MissionID=\"" + std::to_string(aId) + "\" MissionDefn=\"m\" IsHidden=\"" +
                             (aId == 3 ? "true" : "false") + "\"><HistoryText/>";
        for (int step = 0; step < 2; ++step)
        {
            record += "<Steps StepID=\"" + std::to_string(aId * 10 + step) + "\"><StepDisplayLogText>s</StepDisplayLogText>";
            // The number added runs on across the steps, so ids do not repeat within a mission:
            // step 21 of mission 2 holds objectives 202 and 203 with tasks 2002 and 2003.
            for (int objective = 0; objective < 2; ++objective)
                record += "<Objectives ObjectiveID=\"" + std::to_string(aId * 100 + step * 2 + objective) +
                          "\"><ObjectiveDesc/><DisplayLogText>o</DisplayLogText><Tasks TaskID=\"" +
                          std::to_string(aId * 1000 + step * 2 + objective) + "\"/></Objectives>";
            record += "</Steps>";
        }
        return Load<Mission>(record + "</COOKED_MISSION>");
    }

    // The id picks the variant: 20 to 23 give screen types 0 to 3, and odd ids name event set 1
    // where even ones name 0. There are two screens so that paging has somewhere to go, and only
    // the second has a button.
    DRX::RefCountedObj<Dialog> DialogRecord(std::int32_t aId)
    {
        return Load<Dialog>("<COOKED_DIALOG DialogID=\"" + std::to_string(aId) + "\" UIScreenType=\"" +
                            std::to_string(aId % 4) + "\" KismetEventSetID=\"" + std::to_string(aId % 2) +
                            "\" DialogFlags=\"0\"><Screens ScreenID=\"1\" Text=\"a\nb\"/><Screens ScreenID=\"2\" Text=\"c\">"
                            "<Buttons ButtonID=\"5\" ButtonType=\"2\" Text=\"ok\"/></Screens></COOKED_DIALOG>");
    }

    template <class T>
    void Ready(std::int32_t aCategory, std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
    {
        // The event lives on this stack frame, so it has to be delivered inside the call and not
        // queued.
        Event_Cache_ElementReady<std::int32_t, T> ready{aCategory, aKey, aElement};
        ARVEventManager::GetInstance().EmitImmediate(&ready);
    }

    // The parameter types fix the property types: the id is stored as a 32-bit integer and the
    // status as a char, whatever arithmetic the caller used.
    template <class E>
    void Update(const char* aIdName, std::int32_t aId, char aStatus)
    {
        E event;
        event.setProperty(aIdName, aId);
        event.setProperty("Status", aStatus);
        event.emitImmediate(ARVEventManager::GetInstance());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    // The log is new for each input but the hub is one shared instance, so missions build up over
    // the operations of one input only. The first hook answers true and the other two are left
    // empty.
    MissionSet missions(hub, MissionSet::Hooks{[] { return true; }, {}, {}});
    DialogController dialogs(hub, {});
    // At most 256 operations are run, and a tail shorter than four bytes is ignored: ten bytes
    // give operations at 0 and 4 and drop the last two.
    for (std::size_t at = 0; at + 4 <= aSize && at < 4 * 256; at += 4)
    {
        const std::uint8_t code = aData[at] % 16;
        // The low byte comes first, so 0x34 0x12 gives 0x1234. The result is 0 to 65535 and never
        // negative, which keeps each id % n below within 0 to n - 1.
        const std::int32_t id = aData[at + 1] | (aData[at + 2] << 8);
        // Counts and choices come from the unsigned byte; statuses keep its sign.
        const std::uint8_t count = aData[at + 3];
        const char value = static_cast<char>(count);
        switch (code)
        {
        // Ids 0 and 4 never get a record from case 5, so updates for missions that stay unknown
        // are covered too. Where char is signed the remainder keeps the sign, giving statuses from
        // -2 to 2.
        case 0: Update<Event_NetIn_onMissionUpdate>("MissionID", id % 5, value % 3); break;
        case 1: Update<Event_NetIn_onStepUpdate>("StepID", id % 40, value % 3); break;
        case 2:
        {
            Event_NetIn_onObjectiveUpdate event;
            event.setProperty("ObjectiveID", id % 400);
            // One byte feeds three properties: 12 gives status 0 with both Hidden and Optional
            // set. The casts are needed because the arithmetic yields int, which would store
            // another property type.
            event.setProperty("Status", static_cast<char>(value % 3));
            event.setProperty("Hidden", static_cast<char>((value >> 2) & 1));
            event.setProperty("Optional", static_cast<char>((value >> 3) & 1));
            event.emitImmediate(hub);
            break;
        }
        // The status is passed whole here, not reduced to a small range as for missions and steps.
        case 3: Update<Event_NetIn_onTaskUpdate>("TaskID", id % 4000, value); break;
        case 4:
        {
            Event_NetIn_TimerUpdate timer;
            // Types run from 6 to 11. Ids below 400 reach the missions, steps and objectives of
            // the records alike, and the time can be negative where char is signed.
            timer.setProperty("Type", static_cast<char>(6 + count % 6));
            timer.setProperty("ID", id % 400);
            timer.setProperty("BigWorldTimeComplete", static_cast<float>(value));
            timer.emitImmediate(hub);
            break;
        }
        case 5:
            // A repeated id brings a newly built record for a mission that may already be in the
            // log, which the duplicate check at the end relies on.
            if (auto record = MissionRecord(1 + id % 3); record.get() != nullptr)
                Ready<Mission>(3, record->mMissionId, record);
            break;
        case 6:
        {
            Event_NetIn_MissionRewards offer;
            offer.setProperty("aMissionId", id % 5);
            DRX::TypedPropertyTree rewards;
            DRX::TypedPropertyList groups;
            DRX::TypedPropertyTree group;
            // Choices and items come from the same byte but different remainders, so they need not
            // agree: 5 gives two choices and one item, and 4 gives one choice and no items.
            group.setProperty("NumChoices", static_cast<std::uint32_t>(count % 3));
            DRX::TypedPropertyList items;
            for (std::uint32_t item = 0; item < static_cast<std::uint32_t>(count % 4); ++item)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("Index", item);
                // Only ids 500 and 501 occur, so three items repeat the first one. Case 7 delivers
                // the records for these same ids.
                entry.setProperty("ItemId", 500 + item % 2);
                items.addProperty(entry);
            }
            group.setProperty("Items", items);
            groups.addProperty(group);
            rewards.setProperty("ItemGroups", groups);
            offer.setProperty("Rewards", rewards);
            offer.emitImmediate(hub);
            break;
        }
        case 7:
        {
            DRX::RefCountedObj<DBInvItem> item(new DBInvItem);
            item->mId = 500 + id % 2;
            Ready<DBInvItem>(4, item->mId, item);
            // There may be no offer, or one without groups, so both are checked before group 0 is
            // touched.
            if (MissionRewards* rewards = missions.getRewards(); rewards != nullptr && rewards->getRewardGroupCount() > 0)
            {
                auto& group = rewards->getRewardGroup(0);
                // An empty group would make the remainder below divide by zero. The mark is only
                // ever set here, so repeated operations can select several items; the request is
                // sent even if none is selected.
                if (!group.mItems.empty())
                    group.mItems[static_cast<std::size_t>(id) % group.mItems.size()].mSelected = true;
                rewards->requestRewards();
            }
            break;
        }
        // Mission and step arguments start at -1, and the objective reaches 2 although each step
        // record holds just two, so values outside the data are tried as well.
        case 8: missions.selectMission(count % 4 - 1); missions.selectStep(id % 3 - 1); missions.selectObjective(id % 3); break;
        // Tracking follows at once, on whatever the abandoning left in the log.
        case 9: missions.abandonMissionAt(count % 4 - 1); missions.trackMission(id % 4 - 1, count & 1); break;
        case 10:
        {
            Event_NetIn_DialogDisplay display;
            display.setProperty("bTutorial", static_cast<char>(count & 1));
            // These are the ids case 11 delivers, so a display can come before its record, after
            // it or without it.
            display.setProperty("DialogID", 20 + id % 4);
            display.setProperty("EntityId", id % 3);
            display.emitImmediate(hub);
            break;
        }
        case 11:
            if (auto record = DialogRecord(20 + id % 4); record.get() != nullptr)
                Ready<Dialog>(5, 20 + id % 4, record);
            break;
        case 12:
            if (count % 3 == 0)
                dialogs.moveNext();
            else if (count % 3 == 1)
                dialogs.movePrevious();
            else
                dialogs.resetDialog();
            // Runs after each paging move, with -1, 0 or 1, while the screens have at most one
            // button.
            dialogs.selectButton(id % 3 - 1);
            break;
        case 13:
        {
            Event_NetIn_InitialInteraction greet;
            DRX::TypedPropertyList choices;
            for (int topic = 0; topic < count % 4; ++topic)
            {
                DRX::TypedPropertyTree choice;
                choice.setProperty("dialogSetMapID", 10 + (id + topic) % 3);
                choices.addProperty(choice);
            }
            greet.setProperty("Choices", choices);
            greet.emitImmediate(hub);
            // The choice is taken from the same byte as the number of topics but does not depend
            // on it: 4 offers no topic and then selects 3.
            dialogs.selectGreetChoice(count % 5 - 1);
            break;
        }
        // An interaction set with nothing loaded into it, under the ids 10 to 12 that the
        // greetings name.
        case 14: Ready<InteractionSet>(8, 10 + id % 3, DRX::RefCountedObj<InteractionSet>(new InteractionSet)); break;
        default: hub.BroadCastEvents(); break;
        }
    }
    // insert reports false for an id already present, so a second entry for the same mission
    // aborts.
    std::set<std::int32_t> seen;
    for (std::int32_t index = 0; index < missions.getMissionCount(); ++index)
        if (!seen.insert(missions.getMissionByIndex(index)->mMissionId).second)
            std::abort();
    // Having no selection is allowed; a selected mission must still be found in the log by its id.
    if (const Mission* selected = missions.getSelectedMission(); selected != nullptr && missions.indexOf(selected->mMissionId) < 0)
        std::abort();
    // Done while the log and the controller still exist, because the hub outlives them and serves
    // the next input.
    hub.BroadCastEvents();
    return 0;
}
