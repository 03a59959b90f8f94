// Test helpers of the combat features: a server clock the test moves, the
// ability and effect categories of the cooked data, records built from a
// few attributes, and a recorder of what the features queue on the hub.
#pragma once

#include "tests/cooked/CookedTestSupport.h"

#include "cooked/CookedFeatureRecords.h"
#include "cooked/DBEffect.h"
#include "entities/ServerClock.h"
#include "events/CacheEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CombatTest
{
    class FakeClock final : public ServerClock
    {
    public:
        float getServerTime() const override { return mNow; }
        float mNow = 100.0f;
    };

    // A loaded ability: aAttributes are added to (and may repeat) the
    // required ones; aMonikers become Moniker children.
    DRX::RefCountedObj<Ability> MakeAbility(std::int32_t aId, const std::string& aName,
                                            const std::string& aAttributes = {},
                                            const std::vector<std::int32_t>& aMonikers = {});
    DRX::RefCountedObj<DBEffect> MakeEffect(std::int32_t aId, const std::string& aName, std::uint64_t aFlags = 0);

    // Queues the cache's announcements as the category would.
    void QueueReady(const DRX::RefCountedObj<Ability>& aAbility);
    void QueueReady(const DRX::RefCountedObj<DBEffect>& aEffect);
    void QueueAbilityError(std::int32_t aKey);

    // A timer update of aType, delivered at once with aEntity as subject.
    void DeliverTimer(std::int32_t aEntity, char aType, std::int32_t aId, float aCompletion,
                      std::int32_t aSecondaryId = 0, float aTotalTime = 0.0f);

    // Everything the combat features queue, as text lines.
    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        void onAbilityUpdate(const Event_UI_AbilityUpdate* aEvent, void*);
        void onAbilitySetUpdate(const Event_UI_AbilitySetUpdate* aEvent, void*);
        void onUse(Event_NetOut_UseAbility* aEvent, void*);
        void onGroundUse(Event_NetOut_useAbilityOnGroundTarget* aEvent, void*);
        void onTrain(Event_NetOut_TrainAbility* aEvent, void*);
        void onEffects(const Event_UI_UnitEffectsUpdate* aEvent, void*);
        void onTooltips(const Event_UI_UnitEffectsTooltipsUpdate* aEvent, void*);
        void onCombat(const Event_UI_UnitCombat* aEvent, void*);
        void onTrainerOpen(const Event_UI_TrainerOpen* aEvent, void*);
        void onTrainerUpdate(const Event_UI_TrainerUpdate* aEvent, void*);

        // The lines so far, then forgotten.
        std::vector<std::string> take();

        std::vector<std::string> mLines;
    };

    // The ability (2) and effect (9) categories over a fixture's folder.
    class CombatFixture : public CookedTest::CookedFixture
    {
    protected:
        void SetUp() override;
        void TearDown() override;
        // Holds the record in memory, as the cache does once it arrived.
        void cache(const DRX::RefCountedObj<Ability>& aAbility);

        FakeClock mClock;
    };
}
