// Test helpers of the mission log, the rewards, dialogs and crafting:
// records built from short descriptions, net events delivered at once, and
// a recorder of what the features queue on the hub.
#pragma once

#include "tests/cooked/CookedTestSupport.h"

#include "cooked/CookedFeatureRecords.h"
#include "events/CacheEvents.h"
#include "events/UIMissionEvents.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MissionTest
{
    struct ObjectiveRecord
    {
        std::int32_t mId = 0;
        std::string mLogText;
        std::vector<std::int32_t> mTasks;
    };
    struct StepRecord
    {
        std::int32_t mId = 0;
        std::string mLogText;
        std::vector<ObjectiveRecord> mObjectives;
    };
    DRX::RefCountedObj<Mission> MakeMission(std::int32_t aId, const std::string& aName,
                                            const std::vector<StepRecord>& aSteps, bool aHidden = false);

    // Loads aRecord into a new T; null when the read fails.
    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord);

    template <class T>
    void QueueReady(std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
    {
        LibCategoryRegistry::queueElementReady<CookedCategoryOf<T>::Id, T>(aKey, aElement);
    }

    // Delivers aEvent at once (no subject).
    template <class E>
    void Deliver(E& aEvent)
    {
        aEvent.emitImmediate(ARVEventManager::GetInstance());
    }
    // Broadcasts until nothing is queued (a few rounds).
    void Drain();

    // Every queued line the features send, as text.
    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        void onLog(const Event_UI_MissionLogUpdate* aEvent, void*);
        void onTracker(const Event_UI_MissionTrackerUpdate* aEvent, void*);
        void onRewards(const Event_UI_MissionRewards* aEvent, void*);
        void onAbandon(Event_NetOut_AbandonMission* aEvent, void*);
        void onChosen(Event_NetOut_ChosenRewards* aEvent, void*);
        void onGreet(const Event_UI_GreetDisplay* aEvent, void*);
        void onDialog(const Event_UI_DialogDisplay* aEvent, void*);
        void onTutorial(const Event_UI_TriggerTutorialDialog* aEvent, void*);
        void onTimer(const Event_UI_InteractionTimer* aEvent, void*);
        void onResponse(Event_NetOut_InitialResponse* aEvent, void*);
        void onButton(Event_NetOut_DialogButtonChoice* aEvent, void*);

        // The lines so far (after draining the hub), then forgotten.
        std::vector<std::string> take();

        std::vector<std::string> mLines;
    };

    // The categories the features read, over a fresh cache folder.
    class MissionFixture : public CookedTest::CookedFixture
    {
    protected:
        void SetUp() override;
    };
}
