#include "SequenceTestSupport.h"

#include "world/SeqActions.h"
#include "world/SeqEvents.h"

class SeqActionsTest : public SequenceTest
{
protected:
    SequenceManager& Manager() { return SequenceManager::GetInstance(); }

    // Queues an impulse into aOp and runs it.
    void Run(USequence* aSequence, USequenceOp* aOp)
    {
        aSequence->QueueImpulse(aOp, 0);
        TickLevelSequences(0.1f);
        TickLevelSequences(0.1f);
    }
};

TEST_F(SeqActionsTest, GetVariableReadsWhatSetVariableStoredAndBoolSharesTheIntTable)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* set = Add<USeqAct_SetVariable>(gameSequence);
    set->VariableName = L"Armed";
    set->ScopeKey = 77;
    auto* flag = Add<USeqVar_Bool>(gameSequence);
    flag->bValue = 1;
    auto* first = Add<USeqVar_String>(gameSequence);
    first->StrValue = L"first";
    auto* last = Add<USeqVar_String>(gameSequence);
    last->StrValue = L"last";
    set->VariableLinks = {{L"Bool", {flag}}, {L"String", {first, last}}};
    Run(gameSequence, set);

    auto* get = Add<USeqAct_GetVariable>(gameSequence);
    get->VariableName = L"armed";
    get->ScopeKey = 77;
    auto* number = Add<USeqVar_Int>(gameSequence);
    auto* text = Add<USeqVar_String>(gameSequence);
    get->VariableLinks = {{L"Int", {number}}, {L"String", {text}}};
    RecordOutputs(gameSequence, get, 2);
    Run(gameSequence, get);
    EXPECT_EQ(number->IntValue, 1);
    EXPECT_EQ(text->StrValue, L"last");
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{0});

    // Within the scope's life the first value written under the name stays.
    last->StrValue = L"again";
    Run(gameSequence, set);
    Run(gameSequence, get);
    EXPECT_EQ(text->StrValue, L"last");

    USeqAct_TestRecorder::Fired().clear();
    get->ScopeKey = 78;
    Run(gameSequence, get);
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
}

TEST_F(SeqActionsTest, ReferenceGivesItsScopeKeyToTheVariableActions)
{
    USequence* script = NewScript();
    Add<USeqAct_SetVariable>(script);
    mHost.mSequences[L"Pkg.Vars"] = script;
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Vars", SpawnEntity(42));
    ASSERT_TRUE(handle);
    handle->computeScopeKey(7, 1000);
    EXPECT_EQ(handle->getSequence()->FindSeqObjects<USeqAct_SetVariable>()[0]->ScopeKey, handle->getScopeKey());
}

TEST_F(SeqActionsTest, AmmoTypeOutOfRangeNamesTheFirstAmmunition)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* action = Add<USeqAct_GetAmmoType>(gameSequence);
    action->AmmoNames = {L"Ballistic", L"Energy", L"Plasma", L"Sonic", L"Acid", L"Frost"};
    auto* target = Add<USeqVar_Object>(gameSequence);
    APawn* pawn = SpawnEntity(8);
    target->ObjValue = pawn;
    action->VariableLinks = {{L"Target", {target}}};
    RecordOutputs(gameSequence, action, 7);
    mHost.mEntities[8] = {pawn, FVector()};
    for (auto [type, name, output] : {std::tuple{2, L"Plasma", 3}, std::tuple{9, L"Ballistic", 1}})
    {
        SCOPED_TRACE(type);
        USeqAct_TestRecorder::Fired().clear();
        mHost.mAmmoType = type;
        Run(gameSequence, action);
        EXPECT_EQ(action->AmmoName, name);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, output}));
    }
}

TEST_F(SeqActionsTest, StateEventsPickTheirOutputFromTheLocalPlayerAndIgnoreTheSelector)
{
    USequence* script = NewScript();
    auto* health = Add<USeqEvent_HealthMonitor>(script);
    auto* combat = Add<USeqEvent_CombatStateChanged>(script);
    RecordOutputs(script, health, 2);
    RecordOutputs(script, combat, 2);
    mHost.mSequences[L"Pkg.State"] = script;
    APawn* owner = SpawnEntity(1);
    struct Case
    {
        std::optional<float> mHealth;
        std::optional<bool> mCombat;
        std::vector<std::int32_t> mHealthOutputs;
        std::vector<std::int32_t> mCombatOutputs;
    };
    for (const Case& c : {Case{0.4f, true, {0}, {0}}, Case{0.3f, false, {1}, {1}}, Case{{}, {}, {}, {}}})
    {
        mHost.mHealth = c.mHealth;
        mHost.mInCombat = c.mCombat;
        // Each play is a new binding: a script ends once nothing in it runs.
        ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.State", owner);
        ASSERT_TRUE(handle);
        USeqAct_TestRecorder::Fired().clear();
        Manager().activateEvent(*handle.get(), 5006, 4);
        TickLevelSequences(0.1f);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), c.mHealthOutputs);
        handle = Manager().acquireSequence(L"Pkg.State", owner);
        ASSERT_TRUE(handle);
        USeqAct_TestRecorder::Fired().clear();
        Manager().activateEvent(*handle.get(), 5005, 4);
        TickLevelSequences(0.1f);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), c.mCombatOutputs);
    }
}
