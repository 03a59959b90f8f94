/*
 * Builds small sequences, in code or from map text, and checks what their actions and state events
 * do to variables, pawns and animation nodes. A test links its variables, attaches recorders to
 * the outputs, queues an impulse into a numbered input and ticks the level sequences in fixed
 * steps. Which outputs fired, and in what order, is read from USeqAct_TestRecorder::Fired(), a
 * list shared by all recorders, so it has to be cleared between cases. The animation tests drive
 * one hand-built pawn, whose pose must advance before the sequences tick. The host members
 * prefixed mHost supply the entities, health, ammunition and aim state that the actions ask about.
 */
#include "SequenceTestSupport.h"

#include "player/AARVGamePawn.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "world/SeqActions.h"
#include "world/SeqAnimActions.h"
#include "platform/engine/UnMapFile.h"
#include "world/SeqEvents.h"

// Fixture for the action tests. mList, mBlend and mRecoil are null until BodyPawn has run, and
// then point into that pawn's animation tree, so a test reads and resets node state through them
// directly.
class SeqActionsTest : public SequenceTest
{
protected:
    // A game pawn wearing the sample body: its tree blends an idle with the
    // sequence-list player "Scripted" through "ScriptBlend", and holds the
    // recoil control "Recoil" on the right hand.
    AARVGamePawn* BodyPawn()
    {
        // The base directory is swapped only around the two asset loads and put back straight
        // after. The old path is kept as a string of its own, so changing the paths cannot alter
        // it.
        const std::string previousBase = appBaseDir();
        appInitPaths(ARV_CONTENT_DIR, appUserDir());
        auto* pawn = mLevel->SpawnActor<AARVGamePawn>();
        pawn->EntityID = 5;
        pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
        pawn->Mesh->Owner = pawn;
        pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
        pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
        appInitPaths(previousBase, appUserDir());
        auto* root = ConstructObject<UAnimTree>(UAnimTree::StaticClass(), pawn->Mesh);
        auto* blend = ConstructObject<UAnimNodeBlend>(UAnimNodeBlend::StaticClass(), root);
        blend->NodeName = FName(L"ScriptBlend");
        auto* idle = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), root);
        idle->AnimSeqName = FName(L"idle");
        idle->bPlaying = idle->bLooping = true;
        mList = ConstructObject<UARVAnim_SequenceListPlayer>(UARVAnim_SequenceListPlayer::StaticClass(), root);
        mList->NodeName = FName(L"Scripted");
        // The weights start at 1 for the idle and 0 for the scripted list. The list is the second
        // child, so Child2Weight tells how much of the scripted animation shows: 0 is none, 1 is
        // all.
        blend->Children = {{FName(L"Normal"), idle, 1.0f}, {FName(L"Scripted"), mList, 0.0f}};
        root->Children = {{FName(L"Child"), blend, 1.0f}};
        mBlend = blend;
        mRecoil = ConstructObject<UARVSkelControlWeaponRecoil>(UARVSkelControlWeaponRecoil::StaticClass(), root);
        mRecoil->ControlName = FName(L"Recoil");
        // The control starts at zero strength, so the strength of 1 that the recoil test sees can
        // only come from the action.
        mRecoil->ControlStrength = mRecoil->StrengthTarget = 0.0f;
        FSkelControlListHead head;
        head.BoneName = FName(L"Hand_R");
        head.Controls = {mRecoil};
        root->SkelControlLists.push_back(head);
        pawn->Mesh->Animations = root;
        // The tree is initialised last, once its children and the control list are linked and it
        // is set on the mesh; nodes added afterwards would miss this pass.
        pawn->Mesh->InitAnimTree();
        return pawn;
    }
    // The blend entry that shows the scripted animation while it plays.
    static FPlayAnimBlendEntry ScriptBlend()
    {
        // Weight 1 at the start, 0 at the end, both blend times zero and nothing overridden. With
        // no blend time the weight jumps at once, which lets tests compare Child2Weight with
        // exactly 1 or 0 right after a tick.
        return {FPlayAnimBlendEntry::SearchTree, FName(L"ScriptBlend"), 1.0f, 0.0f, 0.0f, 0.0f, 0};
    }
    // Makes an action that plays on the "Scripted" list and drives "ScriptBlend", both found by
    // searching the tree. A null aTarget still creates the Target variable, only with no object in
    // it, which is how the case without a target is made. Of the four recorded outputs, the tests
    // expect 0 when it starts, 1 when it fails or is stopped and 3 when it plays to its end.
    template <class T>
    T* AnimAction(USequence* aSequence, AActor* aTarget, std::int32_t aInputs)
    {
        auto* action = Add<T>(aSequence);
        action->SequenceListNodeName = FName(L"Scripted");
        action->PlayFlags = USeqAct_PlayAnimationBase::FlagSearchTree;
        action->BlendSettings = {ScriptBlend()};
        action->InputLinkCount = aInputs;
        auto* target = Add<USeqVar_Object>(aSequence);
        target->ObjValue = aTarget;
        action->VariableLinks = {{L"Target", {target}}};
        RecordOutputs(aSequence, action, 4);
        return action;
    }
    // Begin with the jump, idle, end with the attack.
    USeqAct_PlayBIE* JumpIdleAttack(USequence* aSequence, AActor* aTarget)
    {
        // Three inputs here, where the other animation actions get two: 0 begins, 1 stops, and 2
        // asks for the end animation.
        auto* action = AnimAction<USeqAct_PlayBIE>(aSequence, aTarget, 3);
        action->BeginAnimName = FName(L"jump");
        action->IdleAnimName = FName(L"idle");
        action->EndAnimName = FName(L"attack");
        return action;
    }
    // Frames of the pose and the scripts, until aOp ends or aFrames pass.
    void RunFrames(APawn* aPawn, USequenceOp* aOp, int aFrames)
    {
        // The active flag is read before each frame, so an action that has not yet had a tick to
        // start makes this return at once. Callers tick once after queueing the impulse. For an
        // action that never ends by itself, aFrames is the limit: 200 frames are 10 s.
        for (int frame = 0; frame < aFrames && aOp->bActive; ++frame)
            Frame(aPawn);
    }
    void Frame(APawn* aPawn)
    {
        // The pose goes first, so the sequences see in the same frame that an animation has ended
        // or been replaced.
        aPawn->Mesh->UpdateSkelPose(0.05f);
        TickLevelSequences(0.05f);
    }
    // Sets an animation's own priority for the test, and back at its end.
    void SetPriority(APawn* aPawn, const wchar_t* aAnimation, std::int32_t aPriority)
    {
        // The priority belongs to the loaded animation rather than to this pawn, so a change would
        // outlive the test. The old value is stored before the new one is written. A failed ASSERT
        // leaves only this helper, not the calling test.
        UAnimSequence* sequence = aPawn->Mesh->FindAnimSequence(FName(aAnimation));
        ASSERT_NE(sequence, nullptr);
        mPriorities.emplace_back(sequence, sequence->AnimPriority);
        sequence->AnimPriority = aPriority;
    }
    void TearDown() override
    {
        // Restored newest first, so an animation set twice ends on its first value: raised from 5
        // to 9 and then to 12, it has 5 and 9 stored, and gets 9 back and then 5. This happens
        // before the base teardown, while the animations can still be reached.
        for (auto it = mPriorities.rbegin(); it != mPriorities.rend(); ++it)
            it->first->AnimPriority = it->second;
        SequenceTest::TearDown();
    }

    UARVAnim_SequenceListPlayer* mList = nullptr;
    UAnimNodeBlend* mBlend = nullptr;
    UARVSkelControlWeaponRecoil* mRecoil = nullptr;
    std::vector<std::pair<UAnimSequence*, std::int32_t>> mPriorities;

protected:
    SequenceManager& Manager() { return SequenceManager::GetInstance(); }

    // Queues an impulse into aOp and runs it.
    void Run(USequence* aSequence, USequenceOp* aOp)
    {
        // Always input 0. The second tick leaves time for whatever the first one set off, such as
        // a recorder behind an output.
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
    // Two strings hang on one link, and the later one is what gets stored: the read below gives
    // "last", not "first". The bool is stored under the same name without disturbing the string,
    // since each kind of value has its own table apart from bool and int.
    set->VariableLinks = {{L"Bool", {flag}}, {L"String", {first, last}}};
    Run(gameSequence, set);

    auto* get = Add<USeqAct_GetVariable>(gameSequence);
    // Written in lower case on purpose: "armed" must find what was stored as "Armed". The int link
    // then reads the stored bool as 1.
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
    // The string variable now holds "again", yet the read still gives "last", because a second
    // write under the same name and scope key is ignored.
    Run(gameSequence, set);
    Run(gameSequence, get);
    EXPECT_EQ(text->StrValue, L"last");

    USeqAct_TestRecorder::Fired().clear();
    // Same name under another key: 78 has nothing stored, so output 1, not found, fires instead of
    // output 0. The recorder is cleared first because the second read has just added another 0.
    get->ScopeKey = 78;
    Run(gameSequence, get);
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
}

TEST_F(SeqActionsTest, ReferenceGivesItsScopeKeyToTheVariableActions)
{
    USequence* script = NewScript();
    Add<USeqAct_SetVariable>(script);
    // The host hands out this script when the path is asked for, so no package has to exist on
    // disk.
    mHost.mSequences[L"Pkg.Vars"] = script;
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Vars", SpawnEntity(42));
    ASSERT_TRUE(handle);
    handle->computeScopeKey(7, 1000);
    // The action is looked up through the handle's own sequence, as that is where the key is
    // written. Comparing with getScopeKey keeps the test free of how the key is worked out from 7
    // and 1000.
    EXPECT_EQ(handle->getSequence()->FindSeqObjects<USeqAct_SetVariable>()[0]->ScopeKey, handle->getScopeKey());
}

TEST_F(SeqActionsTest, AmmoTypeOutOfRangeNamesTheFirstAmmunition)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* action = Add<USeqAct_GetAmmoType>(gameSequence);
    action->AmmoNames = {L"Ballistic", L"Energy", L"Plasma", L"Sonic", L"Acid", L"Frost"};
    auto* target = Add<USeqVar_Object>(gameSequence);
    auto* pawn = mLevel->SpawnActor<AARVGamePawn>();
    pawn->EntityID = 8;
    target->ObjValue = pawn;
    action->VariableLinks = {{L"Target", {target}}};
    // Seven outputs for six names: output 0 fires for any ammunition, and output n + 1 for the
    // name at index n.
    RecordOutputs(gameSequence, action, 7);
    mHost.mEntities[8] = {pawn, FVector()};
    // Type 2 is in range, so it gives the third name, Plasma, and outputs 0 and 3. Type 9 is past
    // the last index, 5, so it falls back to index 0: Ballistic, with outputs 0 and 1.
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

// A map could not name a variable action's variable or the ammunition names: every variable action shared the empty name and the ammunition check failed on each activation.
TEST_F(SeqActionsTest, AMapsVariableAndAmmunitionActionsPlayWithTheNamesItsTextGives)
{
    // The actors are spawned under fixed names before the map text is read, because its
    // ObjValue=Gamer has to resolve to an actor that is already in the level.
    auto* gamer = mLevel->SpawnActor<AARVGamePawn>(FName(L"Gamer"));
    gamer->EntityID = 8;
    auto* plain = mLevel->SpawnActor<APawn>(FName(L"Plain"));
    plain->EntityID = 9;
    mHost.mEntities[8] = {gamer, FVector()};
    mHost.mEntities[9] = {plain, FVector()};
    mHost.mAmmoType = 4;
    // Repeating a key adds to the list, so these lines give six names in order. The host's type 4
    // therefore means Acid and output 5.
    const std::string ammo = "    AmmoNames=\"Ballistic\"\n    AmmoNames=\"Energy\"\n    AmmoNames=\"Plasma\"\n"
                             "    AmmoNames=\"Sonic\"\n    AmmoNames=\"Acid\"\n    AmmoNames=\"Frost\"\n";
    const std::string outputs = "    Output=\"Out\"\n    Output=\"1\"\n    Output=\"2\"\n    Output=\"3\"\n"
                                "    Output=\"4\"\n    Output=\"5\"\n    Output=\"6\"\n";
    // Store and Fetch spell the variable differently, Charge and charge, and must still meet.
    // Link=0 is the index of the VarLink above it, and the variables it names are declared further
    // down, so links may point forward. Other asks for Heat, which nothing stores.
    const std::string text = "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                             "  Begin Object Class=Engine.SeqAct_SetVariable Name=Store\n"
                             "    VariableName=\"Charge\"\n    VarLink=\"Float\"\n    Var=(Link=0,Var=Given)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqAct_GetVariable Name=Fetch\n"
                             "    VariableName=\"charge\"\n    Output=\"Found\"\n    Output=\"Not found\"\n"
                             "    VarLink=\"Float\"\n    Var=(Link=0,Var=Taken)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqAct_GetVariable Name=Other\n"
                             "    VariableName=\"Heat\"\n    Output=\"Found\"\n    Output=\"Not found\"\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqAct_GetAmmoType Name=Ammo\n" + ammo + outputs +
                             "    TestAmmoType=2\n    VarLink=\"Target\"\n    Var=(Link=0,Var=Shooters)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_Float Name=Given\n    FloatValue=2.5\n  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_Float Name=Taken\n  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_Object Name=Shooters\n    ObjValue=Gamer\n  End Object\n"
                             "End Sequence\n";
    RegisterSequenceClasses();
    FMapData data;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Vars.umap", data, error)) << error;
    ASSERT_TRUE(SpawnMapSequences(*mLevel, data, "Vars.umap", error)) << error;
    USequence* script = GetGameSequence(mLevel);
    // Finds an object by the name the text gave it, directly inside the level's script. It covers
    // operations only; the float and object variables are not of that class and are looked up
    // through their own.
    const auto find = [script](const wchar_t* aName) {
        return static_cast<USequenceOp*>(UObject::StaticFindObject(USequenceOp::StaticClass(), script, FName(aName)));
    };
    auto* fetch = static_cast<USeqAct_GetVariable*>(find(L"Fetch"));
    auto* other = static_cast<USeqAct_GetVariable*>(find(L"Other"));
    auto* ammoAction = static_cast<USeqAct_GetAmmoType*>(find(L"Ammo"));
    ASSERT_TRUE(fetch != nullptr && other != nullptr && ammoAction != nullptr);
    // This value is only read back. The host's type 4, not this 2, decides the name checked
    // further down.
    EXPECT_EQ(ammoAction->TestAmmoType, 2);
    RecordOutputs(script, fetch, 2);
    RecordOutputs(script, other, 2);
    RecordOutputs(script, ammoAction, 7);

    // Store must run before Fetch, or there would be nothing to find. Both reads report into one
    // recorder list, hence 0 from Fetch followed by 1 from Other.
    Run(script, find(L"Store"));
    Run(script, fetch);
    Run(script, other);
    EXPECT_EQ(static_cast<USeqVar_Float*>(UObject::StaticFindObject(USeqVar_Float::StaticClass(), script, FName(L"Taken")))->FloatValue, 2.5f);
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, 1})) << "Charge found, Heat not";

    // Only game pawns have ammunition: the plain pawn fires nothing.
    USeqAct_TestRecorder::Fired().clear();
    Run(script, ammoAction);
    EXPECT_EQ(ammoAction->AmmoName, L"Acid");
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, 5}));
    // Repoints the variable that the action's Target link uses at a plain APawn. Not even output 0
    // fires then, though the host knows that entity too.
    static_cast<USeqVar_Object*>(UObject::StaticFindObject(USeqVar_Object::StaticClass(), script, FName(L"Shooters")))->ObjValue = plain;
    USeqAct_TestRecorder::Fired().clear();
    Run(script, ammoAction);
    EXPECT_TRUE(USeqAct_TestRecorder::Fired().empty());

    // Each line is put into an otherwise valid object, with the part of the message that must name
    // the value, the key and what was expected.
    const struct
    {
        const char* line;
        const char* message;
    } refused[] = {
        {"    VariableName=Charge\n", "bad value 'Charge' of 'VariableName' (a quoted text)"},
        {"    AmmoNames=\"Extra\"\n", "more than 6 of 'AmmoNames'"},
        {"    TestAmmoType=6\n", "bad value '6' of 'TestAmmoType' (a whole number from 0 to 5)"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.line);
        // Picks the class that owns the key: AmmoNames and TestAmmoType contain "Ammo",
        // VariableName does not. Ammunition objects also get the six valid names first, which is
        // what makes "Extra" the seventh and one too many.
        const bool ammoLine = std::string(c.line).find("Ammo") != std::string::npos;
        const std::string bad = "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                                "  Begin Object Class=Engine." + std::string(ammoLine ? "SeqAct_GetAmmoType" : "SeqAct_SetVariable") +
                                " Name=Bad\n" + (ammoLine ? ammo : std::string()) + c.line + "  End Object\nEnd Sequence\n";
        FMapData refusedData;
        // Parsing accepts these texts, since it does not judge a property's value. The refusal
        // comes when the sequences are spawned, so the error is cleared in between to be sure the
        // message stems from there.
        ASSERT_TRUE(ParseMapText(bad, "Bad.umap", refusedData, error)) << error;
        error.clear();
        EXPECT_FALSE(SpawnMapSequences(*mLevel, refusedData, "Bad.umap", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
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
    // What the host reports and which outputs must follow. An empty optional means there is no
    // local player state to read, and then neither event fires anything.
    struct Case
    {
        std::optional<float> mHealth;
        std::optional<bool> mCombat;
        std::vector<std::int32_t> mHealthOutputs;
        std::vector<std::int32_t> mCombatOutputs;
    };
    // Health 0.4 gives output 0 and 0.3 gives output 1, so the limit lies between them. In combat
    // gives 0, out of combat gives 1.
    for (const Case& c : {Case{0.4f, true, {0}, {0}}, Case{0.3f, false, {1}, {1}}, Case{{}, {}, {}, {}}})
    {
        mHost.mHealth = c.mHealth;
        mHost.mInCombat = c.mCombat;
        // Each play is a new binding: a script ends once nothing in it runs.
        ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.State", owner);
        ASSERT_TRUE(handle);
        USeqAct_TestRecorder::Fired().clear();
        // 5006 reaches the health event and 5005 below the combat event; each time the other one
        // in the same script stays silent. The selector 4 matches neither output, so a 0 or 1 in
        // the recorder must come from the host's state.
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

TEST_F(SeqActionsTest, AimAtGroundAimsForItsDurationThenWatchesTheTargetAgain)
{
    // calls lists what the host was told in order: true to aim at the ground, false to watch the
    // target again. activeFrames counts the ticks up to and including the one in which the action
    // ends.
    struct Case
    {
        const char* name;
        std::int32_t input;
        bool groundTarget;
        int activeFrames;
        std::vector<bool> calls;
    };
    // Frames of 0.1 s for a duration of 0.35 s.
    const Case cases[] = {
        {"input 0 aims", 0, true, 4, {true, false}},
        {"another input does not", 1, true, 1, {false}},
        {"without a ground target", 0, false, 1, {true, false}},
    };
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mHost.mGroundAimCalls.clear();
        mHost.mHasGroundTarget = c.groundTarget;
        auto* aim = Add<USeqAct_AimAtGround>(gameSequence);
        aim->Duration = 0.35f;
        aim->InputLinkCount = 2;
        gameSequence->QueueImpulse(aim, c.input);
        int frames = 0;
        // The body runs before the check because the action becomes active only in its first tick.
        // The limit of 20 frames stops the loop should the action never end.
        do
        {
            TickLevelSequences(0.1f);
            ++frames;
            if (aim->bActive)
            {
                EXPECT_EQ(mHost.mGroundAimCalls, std::vector<bool>{true});
            }
        } while (aim->bActive && frames < 20);
        EXPECT_EQ(frames, c.activeFrames);
        EXPECT_EQ(mHost.mGroundAimCalls, c.calls);
    }
}

TEST_F(SeqActionsTest, OneShotStartsFinishesOrFailsThroughItsOutputs)
{
    AARVGamePawn* pawn = BodyPawn();
    // Lifts the jump above the attack, whose own priority is 5, so that the jump can take the node
    // over in the cut-off case.
    SetPriority(pawn, L"jump", 9);

    // What happens to the action after its first frame: nothing, an impulse into its stop input,
    // or another animation taking over the node.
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
        bool keepBlends;
        EThen then;
        std::vector<std::int32_t> fired;
        bool blendRestored;
    };
    // Being stopped and being cut off both end in output 1, but they differ in the blend. A stop
    // puts it back to 0, while a cut-off leaves it at 1, because the animation that took over is
    // still showing through it. Failing to start fires output 1 alone and touches no blend.
    const Case cases[] = {
        {"played out", L"attack", true, false, EThen::PlayOut, {0, 3}, true},
        {"played out, keeping its blends", L"attack", true, true, EThen::PlayOut, {0, 3}, false},
        {"stopped", L"attack", true, false, EThen::Stop, {0, 1}, true},
        {"cut off by a higher animation", L"attack", true, false, EThen::CutOff, {0, 1}, false},
        {"no target", L"attack", false, false, EThen::PlayOut, {1}, true},
        {"an animation the mesh lacks", L"dance", true, false, EThen::PlayOut, {1}, true},
    };
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        USeqAct_TestRecorder::Fired().clear();
        // All cases share one list and one blend, and some leave them changed: keeping the blends
        // or being cut off ends with weight 1. Both are put back so each case starts from nothing
        // playing.
        mList->StopAnim();
        mBlend->SetBlendTarget(0.0f, 0.0f);
        auto* action = AnimAction<USeqAct_PlayOneShot>(gameSequence, c.target ? pawn : nullptr, 2);
        action->AnimName = FName(c.animation);
        if (c.keepBlends)
            action->Flags |= USeqAct_PlayOneShot::FlagKeepBlends;
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        // A first output of 0 means the action started, and only then is there an animation to
        // look at.
        if (c.fired.front() == 0)
        {
            EXPECT_EQ(mList->AnimSeqName, FName(c.animation));
            EXPECT_TRUE(mList->bPlaying);
            EXPECT_EQ(mBlend->Child2Weight, 1.0f);
        }
        Frame(pawn);
        if (c.then == EThen::Stop)
            gameSequence->QueueImpulse(action, 1);
        else if (c.then == EThen::CutOff)
        {
            // Plays the jump on the node directly, behind the action's back. The assertion makes
            // sure that the takeover really happened, or the case would be testing a normal end.
            mList->Sequences = {{0, FName(L"jump")}};
            mList->PlayAnim();
            ASSERT_EQ(mList->AnimSeqName, FName(L"jump"));
        }
        RunFrames(pawn, action, 200);
        // One more tick after the action has ended, so that the recorder behind its last output
        // has run before the list is compared.
        TickLevelSequences(0.05f);
        EXPECT_FALSE(action->bActive);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), c.fired);
        EXPECT_EQ(mBlend->Child2Weight, c.blendRestored ? 0.0f : 1.0f);
        if (c.then == EThen::Stop)
        {
            EXPECT_FALSE(mList->bPlaying);
        }
    }
}

TEST_F(SeqActionsTest, AnActionThatDoesNotSearchFindsOnlyTheNodesThePawnFiled)
{
    AARVGamePawn* pawn = BodyPawn();
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const bool filed : {false, true})
    {
        SCOPED_TRACE(filed ? "filed" : "not filed");
        USeqAct_TestRecorder::Fired().clear();
        auto* body = ConstructObject<UBodySet>(UBodySet::StaticClass());
        // Only nodes named in the body set are filed by CollectAnimNodes, so the set must be
        // filled and assigned before that call. Both nodes are needed: the list to play on and the
        // blend to show it.
        if (filed)
            body->TrackedNodeNames = {FName(L"ScriptBlend"), FName(L"Scripted")};
        pawn->BodySet = body;
        pawn->CollectAnimNodes();
        auto* action = AnimAction<USeqAct_PlayOneShot>(gameSequence, pawn, 2);
        // Clears the search flag in both places, on the action for the list and in the blend entry
        // for the blend. Either one left on would let that node be found by walking the tree,
        // filed or not.
        action->PlayFlags = 0;
        action->BlendSettings[0].Flags = 0;
        action->AnimName = FName(L"attack");
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        EXPECT_EQ(mList->bPlaying, filed);
        EXPECT_EQ(mBlend->Child2Weight, filed ? 1.0f : 0.0f);
        RunFrames(pawn, action, 200);
        TickLevelSequences(0.05f);
        // Filed, it plays through and gives 0 and then 3. Not filed, it finds no node, fails with
        // 1, and leaves the list still and the blend at 0.
        const std::vector<std::int32_t> expected = filed ? std::vector<std::int32_t>{0, 3} : std::vector<std::int32_t>{1};
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), expected);
    }
}

TEST_F(SeqActionsTest, OneShotRespectsThePriorityOfWhatTheNodePlays)
{
    AARVGamePawn* pawn = BodyPawn();
    // The attack (own priority 5) plays on the node.
    mList->Sequences = {{0, FName(L"attack")}};
    mList->PlayAnim();
    ASSERT_TRUE(mList->bPlaying);
    // ownPriority says whether the action's Priority counts in place of the animation's own. The
    // running attack has 5: 3 loses, while 5 and 10 win, so an equal priority is enough to take
    // over.
    struct Case
    {
        const char* name;
        bool ownPriority;
        std::int32_t priority;
        bool plays;
    };
    const Case cases[] = {
        {"the walk's own priority 0 is lower", false, 0, false},
        {"the action's priority 3 is lower", true, 3, false},
        {"the action's equal priority 5", true, 5, true},
        {"the action's priority 10 is higher", true, 10, true},
    };
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        USeqAct_TestRecorder::Fired().clear();
        // The attack is started anew for every case, because a case that plays leaves the walk on
        // the node.
        mList->Sequences = {{0, FName(L"attack")}};
        mList->PlayAnim();
        auto* action = AnimAction<USeqAct_PlayOneShot>(gameSequence, pawn, 2);
        action->AnimName = FName(L"walk");
        action->Priority = c.priority;
        if (c.ownPriority)
            action->PlayFlags |= USeqAct_PlayAnimationBase::FlagOwnPriority;
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        EXPECT_EQ(mList->AnimSeqName, FName(c.plays ? L"walk" : L"attack"));
        if (c.plays)
        {
            // The action's priority stays with its animation.
            EXPECT_EQ(mList->GetAnimPriority(), c.priority);
            // Cuts the walk short and lets the action notice, so it is no longer active when the
            // next case starts.
            mList->StopAnim();
            RunFrames(pawn, action, 200);
        }
        else
        {
            // Nothing played: it ends at once through output 1.
            EXPECT_FALSE(action->bActive);
            TickLevelSequences(0.05f);
            EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
        }
    }
}

TEST_F(SeqActionsTest, BeginIdleEndHoldsTheIdleUntilAskedToEnd)
{
    AARVGamePawn* pawn = BodyPawn();
    USequence* gameSequence = CreateGameSequence(mLevel);
    for (const bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stopped while idling" : "ended");
        USeqAct_TestRecorder::Fired().clear();
        auto* action = JumpIdleAttack(gameSequence, pawn);
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        EXPECT_EQ(mList->AnimSeqName, FName(L"jump"));
        EXPECT_EQ(mBlend->Child2Weight, 1.0f);
        // Here the frame limit is what ends the call: the action idles until told otherwise, so
        // all 200 frames pass, 10 s in total.
        RunFrames(pawn, action, 200);
        // Long after the begin animation, it idles on.
        EXPECT_TRUE(action->bActive);
        EXPECT_EQ(mList->AnimSeqName, FName(L"idle"));
        EXPECT_TRUE(mList->bPlaying);
        // The hold is what keeps the list on the idle rather than letting it go on to the attack
        // behind it.
        EXPECT_GT(mList->HoldCount, 0);
        // Input 1 stops it outright and skips the attack, giving output 1. Input 2 releases the
        // hold, so the attack plays and output 3 follows. Either way the blend returns to 0.
        gameSequence->QueueImpulse(action, stop ? 1 : 2);
        TickLevelSequences(0.05f);
        Frame(pawn);
        if (!stop)
        {
            EXPECT_EQ(mList->AnimSeqName, FName(L"attack"));
            EXPECT_TRUE(mList->bPlaying);
        }
        RunFrames(pawn, action, 200);
        TickLevelSequences(0.05f);
        EXPECT_FALSE(action->bActive);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, stop ? 1 : 3}));
        EXPECT_EQ(mBlend->Child2Weight, 0.0f);
    }
}

// Ending during the begin animation left the list on its looping idle for
// good: the released hold entry must be passed over.
TEST_F(SeqActionsTest, BeginIdleEndEndedDuringTheBeginGoesOnToTheEnd)
{
    AARVGamePawn* pawn = BodyPawn();
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* action = JumpIdleAttack(gameSequence, pawn);
    gameSequence->QueueImpulse(action, 0);
    TickLevelSequences(0.05f);
    // The end is asked for after a single tick of 0.05 s, while the jump is still playing and the
    // idle has not been reached.
    gameSequence->QueueImpulse(action, 2);
    TickLevelSequences(0.05f);
    bool sawEnd = false;
    // Written out instead of calling RunFrames because each frame has to be looked at: the idle
    // must not show even once. sawEnd is kept once set, as the attack is over by the time the loop
    // ends.
    for (int frame = 0; frame < 200 && action->bActive; ++frame)
    {
        Frame(pawn);
        sawEnd = sawEnd || (mList->AnimSeqName == FName(L"attack") && mList->bPlaying);
        EXPECT_FALSE(mList->AnimSeqName == FName(L"idle")) << frame;
    }
    TickLevelSequences(0.05f);
    EXPECT_TRUE(sawEnd);
    EXPECT_FALSE(action->bActive);
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, 3}));
}

TEST_F(SeqActionsTest, RecoilRunsTheControlFromTheRecoilObjectOrTheInlineCurves)
{
    AARVGamePawn* pawn = BodyPawn();
    USequence* gameSequence = CreateGameSequence(mLevel);
    struct Case
    {
        const char* name;
        bool object;
        bool stop;
        std::vector<std::int32_t> fired;
    };
    // The stopped case uses the recoil of 5 s, so there is plenty left to cut off when the stop
    // arrives after one tick.
    const Case cases[] = {
        {"inline, played out", false, false, {0, 3}},
        {"recoil object, played out", true, false, {0, 3}},
        {"recoil object, stopped", true, true, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        USeqAct_TestRecorder::Fired().clear();
        // Every case uses the same control, so it is released first; otherwise a recoil from the
        // case before could pass for the new one.
        mRecoil->DeactivatePriority();
        auto* action = AnimAction<USeqAct_PlayRecoil>(gameSequence, pawn, 2);
        action->AnimName = FName(L"attack");
        action->Duration = 0.2f;
        // In the object cases the action itself names a control that does not exist, so the recoil
        // can run only if the object's name is used. The check further down shows that it replaces
        // the action's own field.
        action->RecoilControlName = FName(c.object ? L"NoSuchControl" : L"Recoil");
        // Every value is different, so a curve field copied into the wrong place shows up in the
        // comparisons below.
        action->TranslationFrequency = {1, 2, 3};
        action->TranslationAmplitude = {4, 5, 6};
        action->RotationOffset = {7, 8, 9};
        action->TranslationBlendIn = 0.05f;
        action->RotationBlendOut = 0.07f;
        URecoil* recoil = nullptr;
        if (c.object)
        {
            recoil = ConstructObject<URecoil>(URecoil::StaticClass(), gameSequence);
            recoil->RecoilControlName = FName(L"Recoil");
            recoil->Duration = 5.0f;
            recoil->TranslationCurve.Offset = {0, 0, -5};
            action->Recoil = recoil;
        }
        gameSequence->QueueImpulse(action, 0);
        TickLevelSequences(0.05f);
        EXPECT_TRUE(mRecoil->bRecoiling);
        EXPECT_EQ(mRecoil->ControlStrength, 1.0f);
        EXPECT_EQ(mList->AnimSeqName, FName(L"attack"));
        if (c.object)
        {
            EXPECT_EQ(mRecoil->RecoilDuration, 5.0f);
            EXPECT_EQ(mRecoil->TranslationCurve.Offset, FVector(0, 0, -5));
            EXPECT_EQ(action->RecoilControlName, FName(L"Recoil"));
            // The longer of the recoil and the animation.
            EXPECT_GT(action->RemainingTime, 0.2f);
        }
        else
        {
            EXPECT_EQ(mRecoil->TranslationCurve.Frequency, FVector(1, 2, 3));
            EXPECT_EQ(mRecoil->TranslationCurve.Amplitude, FVector(4, 5, 6));
            EXPECT_EQ(mRecoil->RotationCurve.Offset, FVector(7, 8, 9));
            EXPECT_EQ(mRecoil->TranslationCurve.BlendInTime, 0.05f);
            EXPECT_EQ(mRecoil->RotationCurve.BlendOutTime, 0.07f);
        }
        if (c.stop)
            gameSequence->QueueImpulse(action, 1);
        // 400 frames are 20 s, well past the 5 s recoil, which takes 100 frames.
        RunFrames(pawn, action, 400);
        TickLevelSequences(0.05f);
        EXPECT_FALSE(action->bActive);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), c.fired);
        if (c.stop)
        {
            EXPECT_FALSE(mRecoil->bRecoiling);
        }
        EXPECT_EQ(mBlend->Child2Weight, 0.0f);
    }
}

TEST_F(SeqActionsTest, AnimationActionsReadTheirBlendsAndFlagsFromTheMapText)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* action = Add<USeqAct_PlayRecoil>(gameSequence);
    FString error;
    // Feeds the properties in one at a time as key and text, the form in which a map gives them.
    // bSearchTree appears twice with different effects: as a key of its own it sets PlayFlags, and
    // inside Blend it applies to that entry's node alone.
    for (const auto& [key, value] :
         std::vector<std::pair<FString, FString>>{
             {L"NodeName", L"Scripted"},
             {L"bSearchTree", L"True"},
             {L"Blend", L"(NodeName=ScriptBlend,bSearchTree=True,StartValue=1,EndValue=0,StartBlendTime=0.2,"
                        L"EndBlendTime=0.3,OverrideFlags=2)"},
             {L"TranslationOffset", L"(X=0,Y=0,Z=-5)"},
             {L"Duration", L"0.4"},
             {L"bKeepBlends", L"True"}})
        ASSERT_TRUE(action->ImportProperty(key, value, *mLevel, error)) << appToUTF8(error);
    ASSERT_EQ(action->BlendSettings.size(), 1u);
    EXPECT_EQ(action->BlendSettings[0].NodeName, FName(L"ScriptBlend"));
    EXPECT_EQ(action->BlendSettings[0].EndBlendTime, 0.3f);
    // The 2 in the text is a bit flag and must equal the named constant, so a renumbered constant
    // would change the meaning of existing map text.
    EXPECT_EQ(action->BlendSettings[0].OverrideFlags, FPlayAnimBlendEntry::OverrideEndBlendTime);
    EXPECT_EQ(action->PlayFlags, USeqAct_PlayAnimationBase::FlagSearchTree);
    EXPECT_EQ(action->TranslationOffset, FVector(0, 0, -5));
    EXPECT_EQ(action->Flags, USeqAct_PlayRecoil::FlagKeepBlends);

    // What it writes reads back the same.
    USequenceObject::FProperties written;
    action->ExportProperties(written);
    auto* copy = Add<USeqAct_PlayRecoil>(gameSequence);
    // A second action is filled from the exported pairs alone, so anything the export left out
    // would show as a default in the copy.
    for (const auto& [key, value] : written)
        ASSERT_TRUE(copy->ImportProperty(key, value, *mLevel, error)) << appToUTF8(key) << ": " << appToUTF8(error);
    EXPECT_EQ(copy->BlendSettings.size(), 1u);
    EXPECT_EQ(copy->Duration, 0.4f);
    EXPECT_EQ(copy->Flags, action->Flags);

    // A blend entry must be complete and numeric: the first text has only its node name, the
    // second has x where a number belongs. The error has to name the key so that a map's author
    // can find it.
    for (const wchar_t* bad : {L"(NodeName=ScriptBlend)", L"(NodeName=ScriptBlend,bSearchTree=True,StartValue=x,"
                                                          L"EndValue=0,StartBlendTime=0,EndBlendTime=0,OverrideFlags=0)"})
    {
        error.clear();
        EXPECT_FALSE(action->ImportProperty(L"Blend", bad, *mLevel, error));
        EXPECT_NE(error.find(L"Blend"), FString::npos);
    }
}

TEST_F(SeqActionsTest, ARecoilObjectIsGivenInTheMapTextWithItsNestedCurvesAndWrittenBackTheSame)
{
    // Spelled exactly as the writer spells it, with the same field order and the same short
    // numbers, because the saved map is searched for this very text further down.
    const std::string recoil =
        "(TranslationCurve=(Amplitude=(X=0,Y=0,Z=2),Frequency=(X=1,Y=2,Z=30),Phase=(X=0,Y=0.5,Z=0),"
        "Offset=(X=0,Y=0,Z=-5),BlendInTime=0.05,BlendOutTime=0.2),RotationCurve=(Amplitude=(X=300,Y=0,Z=0),"
        "Frequency=(X=25,Y=0,Z=0),Phase=(X=0,Y=0,Z=0),Offset=(X=0,Y=0,Z=0),BlendInTime=0,BlendOutTime=0.1),"
        "Duration=0.6,Strength=0.8,ControlName=Recoil,Flags=1)";
    const std::string text = "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                             "  Begin Object Class=Engine.SeqAct_PlayRecoil Name=Kick\n"
                             "    Recoil=" + recoil + "\n"
                             "  End Object\nEnd Sequence\n";
    // The text names its class, so the sequence classes have to be registered before the map's
    // sequences are spawned.
    RegisterSequenceClasses();
    FMapData data;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Recoil.umap", data, error)) << error;
    ASSERT_TRUE(SpawnMapSequences(*mLevel, data, "Recoil.umap", error)) << error;
    const std::vector<USeqAct_PlayRecoil*> actions = GetGameSequence(mLevel)->FindSeqObjects<USeqAct_PlayRecoil>();
    ASSERT_EQ(actions.size(), 1u);
    // The map has no separate object for the recoil: reading the nested text creates it and hangs
    // it on the action.
    const URecoil* object = actions[0]->Recoil;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->TranslationCurve.Frequency, FVector(1, 2, 30));
    EXPECT_EQ(object->TranslationCurve.Offset, FVector(0, 0, -5));
    EXPECT_EQ(object->TranslationCurve.BlendOutTime, 0.2f);
    EXPECT_EQ(object->RotationCurve.Amplitude, FVector(300, 0, 0));
    EXPECT_EQ(object->Duration, 0.6f);
    EXPECT_EQ(object->Strength, 0.8f);
    EXPECT_EQ(object->RecoilControlName, FName(L"Recoil"));
    EXPECT_EQ(object->Flags, 1u);

    // Saved and read again: the same text, and the same recoil.
    const std::string saved = WriteMapText(ExportLevel(*mLevel, FVector()));
    EXPECT_NE(saved.find("Recoil=" + recoil), std::string::npos) << saved;
    FMapData again;
    ASSERT_TRUE(ParseMapText(saved, "Saved.umap", again, error)) << error;
    // Parsing the saved text and writing it again must change nothing, so repeated saves do not
    // drift.
    EXPECT_EQ(WriteMapText(again), saved);

    // A curve short of a vector, or a vector left open, refuses the line.
    for (const std::string& bad :
         {std::string("(TranslationCurve=(Amplitude=(X=0,Y=0,Z=2)),RotationCurve=(),Duration=0,Strength=1,"
                      "ControlName=Recoil,Flags=0)"),
          recoil.substr(0, recoil.size() - 1)})
    {
        FMapData refused;
        const std::string badText = "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                                    "  Begin Object Class=Engine.SeqAct_PlayRecoil Name=Kick\n"
                                    "    Recoil=" + bad + "\n  End Object\nEnd Sequence\n";
        ASSERT_TRUE(ParseMapText(badText, "Bad.umap", refused, error)) << error;
        error.clear();
        EXPECT_FALSE(SpawnMapSequences(*mLevel, refused, "Bad.umap", error));
        // The 4 counts within badText: the header, Begin Sequence and Begin Object come first, so
        // the Recoil property is the fourth row and the message must point there.
        EXPECT_NE(error.find("Bad.umap:4: bad value"), std::string::npos) << error;
    }
}
