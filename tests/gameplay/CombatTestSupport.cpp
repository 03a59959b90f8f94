/*
 * Builds ability and effect records by writing a small XML element and running it through the
 * record's own loader, so a test's record takes the parsing path of load(). The Queue helpers and
 * the timer helper then put events on the shared ARVEventManager hub, the first waiting for a
 * broadcast and the second going out at once. A Recorder listens on the same hub and turns each
 * event it hears into one text line, which take() hands over after pumping the queue. The fixture
 * adds the two categories that cache() and the queued announcements refer to, so its SetUp has to
 * run first.
 */
#include "tests/gameplay/CombatTestSupport.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"

#include <map>
#include <memory>
#include <regex>
#include <sstream>

namespace CombatTest
{
    // Starts from four default attributes, then lets aAttributes overwrite or extend them by name.
    // With aId 100 and aName "Bolt", passing IconLocation="x" replaces "icon-Bolt" and leaves the
    // other three defaults alone.
    DRX::RefCountedObj<Ability> MakeAbility(std::int32_t aId, const std::string& aName, const std::string& aAttributes,
                                            const std::vector<std::int32_t>& aMonikers)
    {
        // Later attributes of a name replace earlier ones: XML allows each once.
        std::map<std::string, std::string> attributes = {{"AbilityId", std::to_string(aId)},
                                                         {"AbilityName", aName},
                                                         {"AbilityDesc", aName + " desc"},
                                                         {"IconLocation", "icon-" + aName}};
        // Matches name="value" pairs with double quotes only. Text between matches is skipped
        // without an error, so a misspelt pair such as Range=5 simply never reaches the record.
        static const std::regex attribute(R"re((\w+)="([^"]*)")re");
        for (auto it = std::sregex_iterator(aAttributes.begin(), aAttributes.end(), attribute);
             it != std::sregex_iterator(); ++it)
            attributes[(*it)[1]] = (*it)[2];
        // The map yields the attributes sorted by name, not in the order the caller gave them.
        // Values are copied in as they are, so they must already be valid inside an XML attribute.
        std::string record = "<COOKED_ABILITY";
        for (const auto& [name, value] : attributes)
            record += " " + name + "=\"" + value + "\"";
        record += ">";
        for (const std::int32_t moniker : aMonikers)
            record += "<Moniker MonikerID=\"" + std::to_string(moniker) + "\"/>";
        record += "</COOKED_ABILITY>";
        DRX::RefCountedObj<Ability> ability(new Ability);
        std::istringstream stream(record);
        // EXPECT and not ASSERT, because a gtest ASSERT needs a function returning void. A failed
        // load is reported with the XML that caused it, but the object is still returned and the
        // test goes on.
        EXPECT_TRUE(ability->load(stream)) << record;
        return ability;
    }

    DRX::RefCountedObj<DBEffect> MakeEffect(std::int32_t aId, const std::string& aName, std::uint64_t aFlags)
    {
        // Flags is written in decimal: aFlags 0x10 becomes Flags="16".
        const std::string record = "<COOKED_EFFECT EffectId=\"" + std::to_string(aId) + "\" name=\"" + aName +
                                   "\" Flags=\"" + std::to_string(aFlags) + "\"/>";
        DRX::RefCountedObj<DBEffect> effect(new DBEffect);
        std::istringstream stream(record);
        EXPECT_TRUE(effect->load(stream)) << record;
        return effect;
    }

    void QueueReady(const DRX::RefCountedObj<Ability>& aAbility)
    {
        // The record travels with the event under its own id, and nothing is inserted in the
        // category here. A test that also needs the record held in memory calls cache() as well.
        LibCategoryRegistry::queueElementReady<Ability::CategoryId, Ability>(aAbility->getId(), aAbility);
    }

    void QueueReady(const DRX::RefCountedObj<DBEffect>& aEffect)
    {
        // The key type is signed, so the effect's id is cast to the same 32-bit key the ability
        // version uses.
        LibCategoryRegistry::queueElementReady<DBEffect::CategoryId, DBEffect>(
            static_cast<std::int32_t>(aEffect->mEffectId), aEffect);
    }

    void QueueAbilityError(std::int32_t aKey)
    {
        // Allocated on the heap since it is only queued here and must outlive this function.
        // Handlers see it at the next broadcast.
        auto* error = new Event_Cache_ElementError<std::int32_t, Ability>;
        error->mCategory = Ability::CategoryId;
        error->mKey = aKey;
        ARVEventManager::GetInstance().Emit(error);
    }

    void DeliverTimer(std::int32_t aEntity, char aType, std::int32_t aId, float aCompletion, std::int32_t aSecondaryId,
                      float aTotalTime)
    {
        // Lives on the stack, which is only possible because emitImmediate delivers it before this
        // function returns. Queueing it would leave the hub with a pointer to a dead object.
        Event_NetIn_TimerUpdate timer;
        // Entity 0 stands for no subject at all, so handlers get a null mSubject.
        timer.mSubject = aEntity != 0 ? GameEntitySubject::FromEntityId(aEntity) : nullptr;
        timer.setProperty("Type", aType);
        timer.setProperty("ID", aId);
        timer.setProperty("SecondaryId", aSecondaryId);
        timer.setProperty("SourceID", std::int32_t(0));
        timer.setProperty("TotalTime", aTotalTime);
        timer.setProperty("BigWorldTimeComplete", aCompletion);
        timer.emitImmediate(ARVEventManager::GetInstance());
    }

    Recorder::Recorder()
    {
        // The hub keeps this object's address in each connection, which is why the class cannot be
        // copied. A handler added here needs its matching line in the destructor.
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Connect(this, &Recorder::onAbilityUpdate);
        hub.Connect(this, &Recorder::onAbilitySetUpdate);
        hub.Connect(this, &Recorder::onUse);
        hub.Connect(this, &Recorder::onGroundUse);
        hub.Connect(this, &Recorder::onTrain);
        hub.Connect(this, &Recorder::onEffects);
        hub.Connect(this, &Recorder::onTooltips);
        hub.Connect(this, &Recorder::onCombat);
        hub.Connect(this, &Recorder::onTrainerOpen);
        hub.Connect(this, &Recorder::onTrainerUpdate);
    }

    Recorder::~Recorder()
    {
        // The hub is a singleton that outlives the recorder. A connection left behind would make a
        // later broadcast call into a destroyed object.
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Disconnect(this, &Recorder::onAbilityUpdate);
        hub.Disconnect(this, &Recorder::onAbilitySetUpdate);
        hub.Disconnect(this, &Recorder::onUse);
        hub.Disconnect(this, &Recorder::onGroundUse);
        hub.Disconnect(this, &Recorder::onTrain);
        hub.Disconnect(this, &Recorder::onEffects);
        hub.Disconnect(this, &Recorder::onTooltips);
        hub.Disconnect(this, &Recorder::onCombat);
        hub.Disconnect(this, &Recorder::onTrainerOpen);
        hub.Disconnect(this, &Recorder::onTrainerUpdate);
    }

    void Recorder::onAbilityUpdate(const Event_UI_AbilityUpdate* aEvent, void*)
    {
        // Set kind first, then the ability: kind 1 and ability 100 give "ability 1 100". Tests
        // compare these lines literally, so the format is part of the contract.
        mLines.push_back("ability " + std::to_string(aEvent->mSetKind) + " " + std::to_string(aEvent->mAbilityId));
    }
    void Recorder::onAbilitySetUpdate(const Event_UI_AbilitySetUpdate* aEvent, void*)
    {
        mLines.push_back("set " + std::to_string(aEvent->mSetKind) + " " + std::to_string(aEvent->mOwnerId));
    }
    void Recorder::onUse(Event_NetOut_UseAbility* aEvent, void*)
    {
        // Both start at 0, so a property the event does not fill in shows as 0 in the line and not
        // as garbage.
        std::int32_t ability = 0;
        std::int32_t target = 0;
        aEvent->getProperty("AbilityID", ability);
        aEvent->getProperty("TargetID", target);
        mLines.push_back("use " + std::to_string(ability) + " on " + std::to_string(target));
    }
    void Recorder::onGroundUse(Event_NetOut_useAbilityOnGroundTarget* aEvent, void*)
    {
        std::int32_t ability = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        aEvent->getProperty("AbilityID", ability);
        aEvent->getProperty("LocationX", x);
        aEvent->getProperty("LocationY", y);
        aEvent->getProperty("LocationZ", z);
        // A stream prints floats in short form: 1.5 stays "1.5", where std::to_string would give
        // "1.500000".
        std::ostringstream line;
        line << "ground " << ability << " at " << x << "," << y << "," << z;
        mLines.push_back(line.str());
    }
    void Recorder::onTrain(Event_NetOut_TrainAbility* aEvent, void*)
    {
        std::int32_t ability = 0;
        aEvent->getProperty("AbilityID", ability);
        mLines.push_back("train " + std::to_string(ability));
    }
    void Recorder::onEffects(const Event_UI_UnitEffectsUpdate* aEvent, void*)
    {
        mLines.push_back("effects " + std::to_string(aEvent->mEntityId));
    }
    void Recorder::onTooltips(const Event_UI_UnitEffectsTooltipsUpdate* aEvent, void*)
    {
        mLines.push_back("tooltips " + std::to_string(aEvent->mEntityId));
    }
    void Recorder::onCombat(const Event_UI_UnitCombat* aEvent, void*)
    {
        std::string line = "combat " + std::to_string(aEvent->mSourceId) + ">" + std::to_string(aEvent->mTargetId) +
                           " ability " + std::to_string(aEvent->mAbilityId);
        // A null list and an empty one read differently: null adds " no stats", while an empty
        // list adds nothing after the ability id.
        if (aEvent->mStatResults)
        {
            for (const CombatStatResult& stat : *aEvent->mStatResults)
                line += " stat" + std::to_string(stat.mStatId) + "=" + std::to_string(stat.mDelta);
        }
        else
        {
            line += " no stats";
        }
        mLines.push_back(line);
    }
    void Recorder::onTrainerOpen(const Event_UI_TrainerOpen*, void*) { mLines.push_back("trainer open"); }
    void Recorder::onTrainerUpdate(const Event_UI_TrainerUpdate*, void*) { mLines.push_back("trainer update"); }

    std::vector<std::string> Recorder::take()
    {
        // Events queued during a broadcast wait for the next one; a few
        // rounds empty every chain the features make.
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        // The limit of eight keeps handlers that keep queueing events from hanging the test.
        // Anything still queued after that stays on the hub for the next broadcast.
        for (int round = 0; round < 8 && hub.QueuedCount() > 0; ++round)
            hub.BroadCastEvents();
        // Leaves mLines empty, so each call returns only what was recorded since the previous one.
        return std::exchange(mLines, {});
    }

    void CombatFixture::SetUp()
    {
        // The base goes first because the categories are laid over the folder it provides.
        CookedFixture::SetUp();
        CookedTest::InsertCategory<Ability>();
        CookedTest::InsertCategory<DBEffect>();
    }

    void CombatFixture::TearDown()
    {
        CookedFixture::TearDown();
    }

    void CombatFixture::cache(const DRX::RefCountedObj<Ability>& aAbility)
    {
        // Needs the Ability category that SetUp inserts, since the lookup's result is used
        // directly.
        LibCategoryRegistry::findCategoryOf<Ability>()->InsertElement(aAbility->getId(), aAbility);
    }
}
