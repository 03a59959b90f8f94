#include "SequenceTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "world/SeqActions.h"
#include "world/SeqAnimActions.h"
#include "world/SeqEvents.h"

class SeqActionsTest : public SequenceTest
{
protected:
    // A pawn wearing the sample body, idling on the mesh's own player.
    APawn* BodyPawn()
    {
        const std::string previousBase = appBaseDir();
        appInitPaths(ARV_CONTENT_DIR, appUserDir());
        APawn* pawn = SpawnEntity(5);
        pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
        pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
        pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
        appInitPaths(previousBase, appUserDir());
        EXPECT_TRUE(pawn->Mesh->PlayAnim(L"idle"));
        return pawn;
    }
    // Frames of the pose and the scripts, until aOp ends or aFrames pass.
    void RunFrames(APawn* aPawn, USequenceOp* aOp, int aFrames)
    {
        for (int frame = 0; frame < aFrames && aOp->bActive; ++frame)
        {
            aPawn->Mesh->UpdateSkelPose(0.05f);
            TickLevelSequences(0.05f);
        }
    }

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

TEST_F(SeqActionsTest, OneShotStartsFinishesOrFailsThroughItsOutputs)
{
    APawn* pawn = BodyPawn();
    UAnimNodeSequence* node = pawn->Mesh->GetOwnPlayer();

    enum class EThen
    {
        PlayOut,
        Stop,
        CutOff,
    };
    struct Case
    {
        const char* name;
        const wchar_t* animation;
        bool target;
        EThen then;
        std::vector<std::int32_t> fired;
    };
    const Case cases[] = {
        {"played out", L"attack", true, EThen::PlayOut, {0, 3}},
        {"stopped", L"attack", true, EThen::Stop, {0, 1}},
        {"cut off by another animation", L"attack", true, EThen::CutOff, {0, 1}},
        {"no target", L"attack", false, EThen::PlayOut, {1}},
        {"an animation the mesh lacks", L"dance", true, EThen::PlayOut, {1}},
    };
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        USeqAct_TestRecorder::Fired().clear();
        pawn->Mesh->PlayAnim(L"idle");
        auto* action = Add<USeqAct_PlayOneShot>(gameSequence);
        action->AnimName = FName(c.animation);
        action->InputLinkCount = 2;
        auto* target = Add<USeqVar_Object>(gameSequence);
        target->ObjValue = c.target ? pawn : nullptr;
        action->VariableLinks = {{L"Target", {target}}};
        RecordOutputs(gameSequence, action, 4);
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        TickLevelSequences(0.05f);
        if (c.then == EThen::Stop)
            gameSequence->QueueImpulse(action, 1);
        else if (c.then == EThen::CutOff)
        {
            // The attack outranks the walk, so only a forced change takes the node.
            node->SetAnimWithPriority(0, false, true, FName(L"walk"));
            node->PlayAnim(true, 1.0f, 0.0f);
        }
        RunFrames(pawn, action, 200);
        TickLevelSequences(0.05f);
        EXPECT_FALSE(action->bActive);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), c.fired);
        if (c.then == EThen::Stop)
        {
            EXPECT_FALSE(node->bPlaying);
        }
    }
}

TEST_F(SeqActionsTest, BeginIdleEndHoldsTheIdleUntilAskedToEnd)
{
    APawn* pawn = BodyPawn();
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stopped while idling" : "ended");
        USeqAct_TestRecorder::Fired().clear();
        auto* action = Add<USeqAct_PlayBIE>(gameSequence);
        action->BeginAnimName = FName(L"jump");
        action->IdleAnimName = FName(L"idle");
        action->EndAnimName = FName(L"attack");
        action->InputLinkCount = 3;
        auto* target = Add<USeqVar_Object>(gameSequence);
        target->ObjValue = pawn;
        action->VariableLinks = {{L"Target", {target}}};
        RecordOutputs(gameSequence, action, 4);
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        RunFrames(pawn, action, 200);
        // Long after the begin animation, it idles on.
        EXPECT_TRUE(action->bActive);
        EXPECT_EQ(pawn->Mesh->GetOwnPlayer()->AnimSeqName, FName(L"idle"));
        EXPECT_TRUE(pawn->Mesh->GetOwnPlayer()->bPlaying);
        gameSequence->QueueImpulse(action, stop ? 1 : 2);
        TickLevelSequences(0.05f);
        if (!stop)
        {
            EXPECT_EQ(pawn->Mesh->GetOwnPlayer()->AnimSeqName, FName(L"attack"));
        }
        RunFrames(pawn, action, 200);
        TickLevelSequences(0.05f);
        EXPECT_FALSE(action->bActive);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, stop ? 1 : 3}));
        pawn->Mesh->PlayAnim(L"idle");
    }
}
