// The animation nodes' notifies and their events, the movement blends, the
// controller's weights, the bone nodes, their script natives and the
// additive node.
#include "AnimNodesFixture.h"

using namespace AnimNodesTesting;

namespace
{
    // A native is a plain function with no place for a context pointer, so OnStep hands what it
    // read to the test through this function-local static. It outlives a test, so whoever counts
    // its entries clears it first.
    std::vector<FScriptNotifyParams>& NotifyCalls()
    {
        static std::vector<FScriptNotifyParams> calls;
        return calls;
    }
    // Returns a reference to the pointer itself so that OnStep can assign through the call. It
    // keeps its last value and means something only once NotifyCalls() has gained an entry.
    UObject*& NotifyOwner()
    {
        static UObject* owner = nullptr;
        return owner;
    }
    // A script function of the game pawn, as content would name one.
    void OnStep(UObject& aOwner, FNativeFrame& aStack)
    {
        FScriptNotifyParams params;
        // Each read takes the next parameter off the frame, so the statements must stay in the
        // order of the script function's parameters: integer, name, integer, then the two flags.
        // Folded into the arguments of one call, their order would be left to the compiler.
        params.ParamA = aStack.Read<std::int32_t>();
        params.Name = aStack.Read<FName>();
        params.ParamB = aStack.Read<std::int32_t>();
        params.bParamD = aStack.Read<bool>();
        params.bParamE = aStack.Read<bool>();
        NotifyCalls().push_back(params);
        NotifyOwner() = &aOwner;
    }

    // The struct's name is also the string it is registered under and the string the notify is
    // given; the three must agree for the notify to raise it. Both overrides pass *this as the
    // concrete type, so the event is handled as this class and not as its base.
    struct Event_Test_AnimNotified final : DRX::SubjectEvent<void>
    {
        void emit(DRX::EventSignal& aHub, bool aOwned) override { DRX::queueAs(*this, aHub, aOwned); }
        void emitImmediate(DRX::EventSignal& aHub) override { DRX::deliverAs(*this, aHub); }
    };

    // The defaults are values the test does not expect, so a property that was not delivered shows
    // up: Halt starts at -1, neither false nor true, and Entity at 0 against the pawn's 41.
    struct FNotified
    {
        int Count = 0;
        std::string Sequence;
        std::int32_t Halt = -1;
        std::int32_t Entity = 0;
    };

    // The last parameter is the pointer given to Connect, which is how a free function reaches the
    // test's local record. Count goes up before the properties are read, so a delivery with
    // missing properties can be told from no delivery.
    void OnNotified(const Event_Test_AnimNotified* aEvent, void*, FNotified* aSeen)
    {
        ++aSeen->Count;
        aEvent->getProperty("SequenceName", aSeen->Sequence);
        aEvent->getProperty("HaltAnimTree", aSeen->Halt);
        aSeen->Entity = GameEntitySubject(aEvent->mSubject).entityId();
    }
}

// The notifies act through the player's SkelComponent and its owner. The test keeps one player and
// swaps that component: first a mesh that qualifies, then one that fails a single condition, and
// the recorded effects must stay as they were.
TEST_F(AnimNodesTest, TheNotifiesRaiseTheirEventsCallsAndJumpsOnlyForAGamePawn)
{
    UseTree(ThreePlayers);
    auto* player = Node<UAnimNodeSequence>(L"A");
    // The arguments are a priority, whether it overrides the sequence's own, whether the request
    // is forced, and the name. The player needs an animation here because the event carries its
    // name as SequenceName.
    player->SetAnimWithPriority(0, false, true, L"p0");
    // The notify knows its event by name alone, so the type has to be in the registry before
    // Notify runs.
    EventTypeRegistry::Register<Event_Test_AnimNotified>("Event_Test_AnimNotified", EventTypeRegistry::GetInstance());
    FNotified seen;
    // The manager is a singleton and is handed the address of a local, so the matching Disconnect
    // below, with the same function and pointer, has to run before seen goes out of scope.
    ARVEventManager::GetInstance().Connect(&OnNotified, &seen);
    auto* event = ConstructObject<UARVAnimNotify_Event>();
    event->EventName = L"Event_Test_AnimNotified";
    event->Flags = UARVAnimNotify_Event::HaltAnimTree;
    mPawn->EntityID = 41;
    event->Notify(player);
    // Delivers what Notify queued and leaves the queue empty, which lets the QueuedCount check
    // further down speak for the second Notify alone.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(seen.Count, 1);
    EXPECT_EQ(seen.Sequence, "p0");
    EXPECT_EQ(seen.Halt, 1);
    EXPECT_EQ(seen.Entity, 41);
    // On a mesh whose owner is not the game pawn: nothing.
    auto* other = mWorld->SpawnActor<APawn>();
    // A plain APawn has a mesh and a world just as the game pawn does, so the owner's class is
    // what makes the difference.
    player->SkelComponent = other->Mesh;
    event->Notify(player);
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u);
    player->SkelComponent = mPawn->Mesh;
    ARVEventManager::GetInstance().Disconnect(&OnNotified, &seen);

    // A script notify without its own name passes the node's.
    auto* script = ConstructObject<UARVAnimNotify_Script>();
    // The function is found through a key built from the owner's class and this name: int,
    // AARVGamePawn, exec and OnStep run together, as spelled in the table below. A change to one
    // spelling has to be made in the other.
    script->NotifyFunction = FName(L"OnStep");
    script->ScriptParamA = 7;
    std::vector<FScriptNotifyParams>& calls = NotifyCalls();
    calls.clear();
    static constexpr FNativeEntry OwnerNatives[] = {{L"intAARVGamePawnexecOnStep", &OnStep}, {L"", nullptr}};
    appRegisterNatives(OwnerNatives);
    script->Notify(player);
    ASSERT_EQ(calls.size(), 1u) << "the owner's native of that name, through the engine's table";
    EXPECT_EQ(calls[0].ParamA, 7);
    EXPECT_EQ(calls[0].Name, player->GetFName());
    EXPECT_EQ(NotifyOwner(), mPawn);
    // An owner outside any world (no level has begun play): nothing.
    auto* loose = ConstructObject<AARVGamePawn>();
    // The owner now has the right class but was constructed and not spawned, so it belongs to no
    // world. The call count stays at 1 from the earlier notify because the list is not cleared in
    // between.
    auto* looseMesh = ConstructObject<USkeletalMeshComponent>();
    looseMesh->Owner = loose;
    player->SkelComponent = looseMesh;
    script->Notify(player);
    EXPECT_EQ(calls.size(), 1u);
    // The pawn's own mesh goes back first, so that the missing controller is the one condition the
    // jump notify fails on.
    player->SkelComponent = mPawn->Mesh;

    // The jump notify needs the pawn's controller: without one, nothing.
    auto* jump = ConstructObject<UARVAnimNotify_JumpEvent>();
    mPawn->Controller = nullptr;
    jump->Notify(player);
    // Having no controller is an ordinary state: the notify has to return quietly, without
    // tripping one of the engine checks this recorder collects.
    EXPECT_TRUE(EntityTest::CheckRecorder::Checks().empty());
}

// One tree holds the three blends side by side under the root, so a single Tick updates them
// together. The pawn's Physics, Velocity and Rotation are the only inputs, and state left by one
// section carries into the next.
TEST_F(AnimNodesTest, TheMovementBlendsFollowPhysicsFallsAndTurnsOnTheSpot)
{
    UseTree("Node Root Engine.AnimTree\n  Child A Physics\n  Child B Falling\n  Child C Motion\n"
            "Node Physics ARVGame.ARVAnim_BlendByPhysics\n  PhysicsChild 0 -1 0 0 0 0 0 0 0 0 0 0\n  FallDelay 0.25\n"
            "  Child Ground G\n  Child Air A\n"
            "Node G Engine.AnimNodeSequence\nNode A Engine.AnimNodeSequence\n"
            "Node Falling ARVGame.ARVAnim_BlendByFalling\n  ApexDelay 0.2\n"
            "  Child Up U\n  Child Down D\n  Child PreLand P\n  Child Land L\n"
            "Node U Engine.AnimNodeSequence\n  AnimSeqName p0\nNode D Engine.AnimNodeSequence\n"
            "Node P Engine.AnimNodeSequence\nNode L Engine.AnimNodeSequence\n"
            "Node Motion ARVGame.ARVAnim_BlendByMotion\n  Child Still S\n  Child Moving M\n"
            "Node S Engine.AnimNodeSequence\nNode M Engine.AnimNodeSequence\n");
    auto* physics = Node<UARVAnim_BlendByPhysics>(L"Physics");
    // A table entry of -1: child 1 after the delay; leaving the mode first cancels.
    mPawn->Physics = PHYS_Walking;
    // The first tick in the mode starts the 0.25 s delay and the next leaves 0.15 s of it, so
    // child 0 is still active when the mode changes.
    Tick(0.1f);
    EXPECT_EQ(physics->ActiveChildIndex, 0);
    Tick(0.1f);
    mPawn->Physics = PHYS_None;
    // These two ticks add up to 0.3 s, more than the 0.15 s that were left. A delay that kept
    // running after the pawn left the mode would have switched to child 1 here.
    Tick(0.1f);
    Tick(0.2f);
    EXPECT_EQ(physics->ActiveChildIndex, 0);
    mPawn->Physics = PHYS_Walking;
    // The delay starts over in full: 0.25 s at the first tick, 0.15 s after the second, 0.05 s
    // after the third, and the fourth uses up the rest and switches.
    Tick(0.1f);
    Tick(0.1f);
    Tick(0.1f);
    EXPECT_EQ(physics->ActiveChildIndex, 0) << "0.05 s of the delay left";
    Tick(0.1f);
    EXPECT_EQ(physics->ActiveChildIndex, 1);

    // A jump: up while rising, down once the fall has lasted the apex delay,
    // land on touching down; weightless: none, the active child kept.
    auto* falling = Node<UARVAnim_BlendByFalling>(L"Falling");
    // The falling blend is the root's second child. Its weight is set by hand because the last
    // step of the jump depends on the node losing it.
    Tree()->Children[1].Weight = 1.0f;
    mPawn->Physics = PHYS_Falling;
    mPawn->Velocity = FVector(0, 0, 300);
    Tick(0.1f);
    EXPECT_EQ(falling->FallState, UARVAnim_BlendByFalling::FBT_Up);
    EXPECT_TRUE(Node<UAnimNodeSequence>(L"U")->bPlaying) << "the state's players start again";
    mPawn->Velocity = FVector(0, 0, -10);
    // With ticks of 0.1 s against an ApexDelay of 0.2 s, two downward ticks still count as rising
    // and the third brings the change to down. This keeps a brief dip at the top of a jump from
    // flipping the state.
    Tick(0.1f);
    Tick(0.1f);
    EXPECT_EQ(falling->FallState, UARVAnim_BlendByFalling::FBT_Up);
    Tick(0.1f);
    EXPECT_EQ(falling->FallState, UARVAnim_BlendByFalling::FBT_Down);
    mPawn->Physics = PHYS_Walking;
    Tick(0.1f);
    EXPECT_EQ(falling->FallState, UARVAnim_BlendByFalling::FBT_Land);
    // Landing has no timer in this test: the state lasts until the node has no weight. The active
    // child stays at land, so a pose that is fading out does not jump to another animation.
    Tree()->Children[1].Weight = 0.0f;
    Tick(0.1f);
    EXPECT_EQ(falling->FallState, UARVAnim_BlendByFalling::FBT_None);
    EXPECT_EQ(falling->ActiveChildIndex, UARVAnim_BlendByFalling::FBT_Land);

    // Turning on the spot counts as moving for that tick.
    auto* motion = Node<UARVAnim_BlendByMotion>(L"Motion");
    mPawn->Velocity = FVector();
    // The pawn stands still with an unchanged yaw, which gives the node a yaw to compare the next
    // tick's with.
    Tick(0.1f);
    EXPECT_EQ(motion->ActiveChildIndex, 0);
    mPawn->Rotation.Yaw += 100;
    Tick(0.1f);
    EXPECT_EQ(motion->ActiveChildIndex, 1);
    // The yaw is the same as a tick ago, so the difference is zero again and the node falls back
    // to the still child. It is the change that counts and not the heading.
    Tick(0.1f);
    EXPECT_EQ(motion->ActiveChildIndex, 0);
}

// The controller's children are the base, the primary and the secondary, in that order. Moving,
// the base keeps half and the named animations divide the other half; standing, they take the
// whole.
TEST_F(AnimNodesTest, TheControllerSharesTheWeightWhileMovingAndTheListsBlendTimesFallBack)
{
    UseTree("Node Root Engine.AnimTree\n  Child A Controller\n  Child B List 0\n"
            "Node Controller ARVGame.ARVAnimController\n  Child Base Base\n  Child Primary P1\n  Child Secondary P2\n"
            "Node Base Engine.AnimNodeSequence\nNode P1 Engine.AnimNodeSequence\nNode P2 Engine.AnimNodeSequence\n"
            "Node List ARVGame.ARVAnim_BlendList\n  DefaultBlendTime 0.4\n  BlendTimes 0.1 0\n"
            "  Child A Seq\n  Child B Blend\n"
            "Node Seq Engine.AnimNodeSequence\n  AnimSeqName p0\n  Rate 2\n"
            "Node Blend Engine.AnimNodeBlend\n");
    auto* controller = Node<UARVAnimController>(L"Controller");
    // Reads the live child weights on each call, so it has to follow a Tick to show the effect of
    // a change.
    const auto weights = [&] {
        return std::vector<float>{controller->Children[0].Weight, controller->Children[1].Weight,
                                  controller->Children[2].Weight};
    };
    mPawn->Velocity = FVector(300, 0, 0);
    // The return value is the player that took the animation, here the Primary child. Moving with
    // one named animation gives 0.5 to the base and 0.5 to the primary.
    ASSERT_EQ(controller->PlayNamedAnim(L"p0", true, false), Node<UAnimNodeSequence>(L"P1"));
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{0.5f, 0.5f, 0.0f}));
    controller->PlaySecondNamedAnim(L"p2", true, false);
    // The half that is not the base's is now split evenly: 0.5 / 2 = 0.25 each.
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{0.5f, 0.25f, 0.25f}));
    mPawn->Velocity = FVector();
    controller->ClearAnim();
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{0.0f, 0.0f, 1.0f})) << "the secondary takes the primary's share";
    controller->ClearSecondAnim();
    // A named animation that ends without the keep flag hands the weight back.
    controller->PlayNamedAnim(L"p0", false, false);
    // 1.5 s runs past the end of the one-second p0. The plain Tick after it gives the controller
    // an update with the player already ended before the weights are read.
    Tick(1.5f);
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    controller->PlayNamedAnim(L"p0", false, true);
    Tick(1.5f);
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{0.0f, 1.0f, 0.0f})) << "kept: it holds its last pose";
    // Playing the base node itself as the named animation returns the full weight to the base,
    // although the kept p0 was still holding the primary.
    controller->PlayAnimNode(Node<UAnimNodeSequence>(L"Base"), false, false);
    Tick();
    EXPECT_EQ(weights(), (std::vector<float>{1.0f, 0.0f, 0.0f}));

    auto* list = Node<UARVAnim_BlendList>(L"List");
    EXPECT_FLOAT_EQ(list->GetBlendTime(0), 0.1f);
    EXPECT_FLOAT_EQ(list->GetBlendTime(1), 0.4f) << "an entry of 0";
    EXPECT_FLOAT_EQ(list->GetBlendTime(5), 0.4f) << "beyond the entries";
    // The duration is the sequence's length over the player's rate: 1.0 / 2 = 0.5. A child that is
    // not a sequence player, or an index past the two children, gives 0.
    EXPECT_FLOAT_EQ(list->GetAnimDuration(0), 0.5f) << "a one-second animation at rate 2";
    EXPECT_EQ(list->GetAnimDuration(1), 0.0f) << "a blend";
    EXPECT_EQ(list->GetAnimDuration(7), 0.0f);
    // In a list of two children a slider at 0.75 selects child 1, and the text shows the raw value
    // followed by that child's name.
    list->HandleSliderMove(0, 0, 0.75f);
    EXPECT_EQ(list->ActiveChildIndex, 1);
    EXPECT_EQ(list->GetSliderDrawValue(0), L"0.75 B");
}

// No Tick runs in this test. The poses are asked for directly through GetBoneAtoms, so play
// positions and weights are exactly the ones set by hand.
TEST_F(AnimNodesTest, TheBoneNodesLeaveThePoseAloneWhereTheyHaveNothingToDo)
{
    // The fixture's own sequences have no tracks and could not show a changed pose. This set
    // brings walk and run, and it is added before the tree is built so that the names resolve when
    // the tree is initialised.
    mPawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
    // Each node over the same walk; the walk alone beside them to compare.
    UseTree("Node Root Engine.AnimTree\n  Child Plain Plain\n  Child A Additive 0\n  Child B Ik 0\n  Child C Attach 0\n"
            "  Child D PerBone 0\n"
            "Node Plain Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node Additive ARVGame.ARVAnim_AdditiveBlendPerBone\n  ReferenceAnimName walk\n"
            "  BranchStartBoneName Spine\n  Child Base W1\n  Child Add W2\n"
            "Node W1 Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node W2 Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node Ik ARVGame.ARVAnim_UpperBodyIK\n  BonePairs Hand_R:Hand_R Nowhere:Hand_L\n  Child Input W3\n"
            "Node W3 Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node Attach ARVGame.ARVAnim_Attachment\n  AttachSocketName WeaponHand_R\n  TargetSocketName Grip\n"
            "  AttachBoneName Hand_L\n  SecondBoneName LowerArm_L\n  Child Input W4\n"
            "Node W4 Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node PerBone ARVGame.ARVAnim_BlendPerBone\n  BoneWeights NoSuchBone:1\n  Child A W5\n  Child B Other\n"
            "Node W5 Engine.AnimNodeSequence\n  AnimSeqName walk\n"
            "Node Other Engine.AnimNodeSequence\n  AnimSeqName run\n");
    // The additive child stays at the walk's first frame, its reference.
    for (const wchar_t* name : {L"Plain", L"W1", L"W3", L"W4", L"W5"})
        Node<UAnimNodeSequence>(name)->SetPosition(0.3f, false);
    const USkeletalMesh& mesh = *mPawn->Mesh->SkeletalMesh;
    std::vector<FBoneAtom> plain;
    Node<UAnimNode>(L"Plain")->GetBoneAtoms(mesh, plain);
    const auto expectPlain = [&](const wchar_t* aNode) {
        SCOPED_TRACE(appToUTF8(aNode));
        std::vector<FBoneAtom> atoms;
        Node<UAnimNode>(aNode)->GetBoneAtoms(mesh, atoms);
        // The sizes must match before the loop indexes both lists. A fatal failure here leaves the
        // lambda alone, and the test goes on with the next node.
        ASSERT_EQ(atoms.size(), plain.size());
        for (std::size_t bone = 0; bone < atoms.size(); ++bone)
        {
            EXPECT_NEAR((atoms[bone].Position - plain[bone].Position).Size(), 0.0f, 1e-3f) << bone;
            // A quaternion and its negative are the same rotation, so the absolute value of the
            // dot product is compared with 1 and not the components one by one.
            const float dot = atoms[bone].Orientation.X * plain[bone].Orientation.X +
                              atoms[bone].Orientation.Y * plain[bone].Orientation.Y +
                              atoms[bone].Orientation.Z * plain[bone].Orientation.Z +
                              atoms[bone].Orientation.W * plain[bone].Orientation.W;
            EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-3f) << bone;
        }
    };
    auto* additive = Node<UARVAnim_AdditiveBlendPerBone>(L"Additive");
    additive->Children[0].Weight = 1.0f;
    expectPlain(L"Additive"); // the additive child weightless
    // Both the child weights and Child2Weight are written, because no update runs that would
    // derive one from the other.
    additive->Children[0].Weight = 0.5f;
    additive->Children[1].Weight = 0.5f;
    additive->Child2Weight = 0.5f;
    expectPlain(L"Additive"); // the additive pose is its reference: nothing added
    {
        // Away from its reference the additive child does add, below the spine only.
        Node<UAnimNodeSequence>(L"W2")->SetPosition(0.3f, false);
        std::vector<FBoneAtom> added;
        additive->GetBoneAtoms(mesh, added);
        // The branch starts at the spine, so the arm lies inside it and the thigh outside. One
        // bone from either side shows that the addition is made and that it stays within the
        // branch.
        const std::size_t arm = static_cast<std::size_t>(mesh.MatchRefBone(L"UpperArm_R"));
        const std::size_t thigh = static_cast<std::size_t>(mesh.MatchRefBone(L"Thigh_R"));
        const auto same = [](const FQuat& aA, const FQuat& aB) {
            // The dot product is the cosine of half the angle between the rotations, so 0.99999
            // lets through a difference of about half a degree.
            return std::fabs(aA.X * aB.X + aA.Y * aB.Y + aA.Z * aB.Z + aA.W * aB.W) > 0.99999f;
        };
        EXPECT_FALSE(same(added[arm].Orientation, plain[arm].Orientation));
        EXPECT_TRUE(same(added[thigh].Orientation, plain[thigh].Orientation));
        Node<UAnimNodeSequence>(L"W2")->SetPosition(0.0f, false);
    }
    expectPlain(L"Ik");       // a bone onto itself; a pair that does not resolve
    expectPlain(L"Attach");   // nothing attached at the socket
    auto* perBone = Node<UARVAnim_BlendPerBone>(L"PerBone");
    // Full weight for the second child, which plays run. The pose stays the walk only because the
    // per-bone weights hold it back.
    perBone->Child2Weight = 1.0f;
    expectPlain(L"PerBone"); // no branch and a weight for a bone that is not there
    // One zero is expected for each bone of the skeleton. A list that was left empty would hold no
    // zeros and fail, so this also shows that the weights were filled in.
    EXPECT_EQ(std::count(perBone->Child2PerBoneWeight.begin(), perBone->Child2PerBoneWeight.end(), 0.0f),
              static_cast<std::ptrdiff_t>(mesh.RefSkeleton.size()));
}

// Regression: the script natives of the nodes were in no native table, so nothing in the program could reach them.
TEST_F(AnimNodesTest, TheNodesScriptNativesAreInTheEnginesTableUnderTheirClassNames)
{
    // The natives are called through the table as script would call them, and no Tick follows. The
    // weights and flags checked below are therefore set by the calls themselves.
    UseTree("Node Root Engine.AnimTree\n  Child A Controller\n  Child B Physics\n"
            "Node Controller ARVGame.ARVAnimController\n  Child Base Base\n  Child Primary One\n  Child Secondary Two\n"
            "Node Base Engine.AnimNodeSequence\nNode One Engine.AnimNodeSequence\nNode Two Engine.AnimNodeSequence\n"
            "Node Physics ARVGame.ARVAnim_BlendByPhysics\n  DefaultBlendTime 0.4\n  Child Ground G\n  Child Air A\n"
            "Node G Engine.AnimNodeSequence\n  AnimSeqName p2\nNode A Engine.AnimNodeSequence\n"
            "Control Kick ARVGame.ARVSkelControlWeaponRecoil\nBone Hand_R Kick\n");
    auto* controller = Node<UARVAnimController>(L"Controller");
    // The frame carries the arguments in the order of the C++ method's parameters, and after the
    // call it holds the result.
    FNativeFrame play({FName(L"p3"), true, false});
    ASSERT_TRUE(appCallNative(*controller, L"PlayNamedAnim", play));
    // std::get throws when the result holds another type, so this checks the kind of result as
    // well as the node.
    EXPECT_EQ(std::get<UObject*>(play.Result()), Node<UAnimNodeSequence>(L"One"));
    EXPECT_EQ(Node<UAnimNodeSequence>(L"One")->AnimSeqName, FName(L"p3"));
    EXPECT_TRUE(controller->bPlayingNamed);
    FNativeFrame second({FName(L"p4"), false, true});
    ASSERT_TRUE(appCallNative(*controller, L"PlaySecondNamedAnim", second));
    EXPECT_FLOAT_EQ(controller->SecondaryWeight, 0.5f);
    // Neither clearing function takes an argument or has its result read, so one empty frame
    // serves both calls.
    FNativeFrame none;
    ASSERT_TRUE(appCallNative(*controller, L"ClearAnim", none));
    ASSERT_TRUE(appCallNative(*controller, L"ClearSecondAnim", none));
    EXPECT_FLOAT_EQ(controller->BaseWeight, 1.0f);
    FNativeFrame node({static_cast<UObject*>(Node<UAnimNodeSequence>(L"Base")), false, false});
    ASSERT_TRUE(appCallNative(*controller, L"PlayAnimNode", node));
    EXPECT_EQ(std::get<UObject*>(node.Result()), Node<UAnimNodeSequence>(L"Base"));

    // The blend list's natives serve the lists derived from it.
    auto* physics = Node<UARVAnim_BlendByPhysics>(L"Physics");
    // The node's text gives no BlendTimes, so entry 1 falls back to DefaultBlendTime, 0.4.
    FNativeFrame blendTime({1});
    ASSERT_TRUE(appCallNative(*physics, L"GetBlendTime", blendTime));
    EXPECT_FLOAT_EQ(std::get<float>(blendTime.Result()), 0.4f);
    FNativeFrame duration({0});
    ASSERT_TRUE(appCallNative(*physics, L"GetAnimDuration", duration));
    EXPECT_FLOAT_EQ(std::get<float>(duration.Result()), 1.0f);

    // The cast is unchecked and relies on the tree text above naming Kick as a weapon recoil
    // control.
    auto* recoil = static_cast<UARVSkelControlWeaponRecoil*>(Tree()->FindSkelControl(L"Kick"));
    FNativeFrame fire({0.5f, 3, false});
    ASSERT_TRUE(appCallNative(*recoil, L"FireWeapon", fire));
    EXPECT_TRUE(recoil->bRecoiling);

    FNativeFrame unknown;
    // FireWeapon has just worked on the recoil control, so the name is in the table. The lookup
    // goes by the object's class, and a function of another class is reported as not found.
    EXPECT_FALSE(appCallNative(*controller, L"FireWeapon", unknown)) << "not a function of the controller";
    EXPECT_EQ(appFindNative(L"intUARVAnimControllerexecplaynamedanim"), nullptr) << "names match exactly";
}

// Regression: every bone was added in its local space, so a bone whose parents swing in the additive pose got nothing of the swing.
TEST_F(AnimNodesTest, TheAdditiveNodeAddsAComponentSpaceBonesRotationWithItsParentsSwing)
{
    mPawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
    UseTree("Node Root Engine.AnimTree\n  Child A Additive\n"
            "Node Additive ARVGame.ARVAnim_AdditiveBlendPerBone\n  ReferenceAnimName walk\n  BoneWeights Hand_R:1\n"
            "  Child Base Still\n  Child Add Walking\n"
            "Node Still Engine.AnimNodeSequence\n  AnimSeqName idle\n"
            "Node Walking Engine.AnimNodeSequence\n  AnimSeqName walk\n");
    // With the base at 0 and the additive child at 1, the walk's difference from its first frame
    // is added in full, to Hand_R alone.
    auto* additive = Node<UARVAnim_AdditiveBlendPerBone>(L"Additive");
    additive->Children[0].Weight = 0.0f;
    additive->Children[1].Weight = 1.0f;
    Node<UAnimNodeSequence>(L"Walking")->SetPosition(0.3f, false);
    const USkeletalMesh& mesh = *mPawn->Mesh->SkeletalMesh;
    const std::size_t hand = static_cast<std::size_t>(mesh.MatchRefBone(L"Hand_R"));
    // Gives the hand's rotation in component space. The atoms are relative to their parents, so
    // they are composed down the skeleton first; this brings the parents' swing into the hand's
    // rotation.
    const auto spaceOf = [&](UAnimNode& aNode) {
        std::vector<FBoneAtom> atoms;
        aNode.GetBoneAtoms(mesh, atoms);
        std::vector<FMatrix> space;
        appComposeSpaceBases(mesh.RefSkeleton, atoms, space);
        return FQuat(space[hand]).Normalized();
    };
    const FQuat base = spaceOf(*Node<UAnimNode>(L"Still"));
    const FQuat walked = spaceOf(*Node<UAnimNode>(L"Walking"));
    // The reference rotation is read from the same player by moving it to the first frame. It must
    // go back to 0.3 afterwards, because the additive node takes its pose from this player too.
    Node<UAnimNodeSequence>(L"Walking")->SetPosition(0.0f, false);
    const FQuat reference = spaceOf(*Node<UAnimNode>(L"Walking"));
    Node<UAnimNodeSequence>(L"Walking")->SetPosition(0.3f, false);
    const auto same = [](const FQuat& aA, const FQuat& aB) {
        return std::fabs(aA.X * aB.X + aA.Y * aB.Y + aA.Z * aB.Z + aA.W * aB.W) > 0.9999f;
    };
    // If the two frames agreed, there would be no swing to add and the checks below would pass
    // without showing anything.
    ASSERT_FALSE(same(walked, reference)) << "the arm swings between the two frames";
    // The hand has no track of its own: locally there is nothing to add.
    additive->bForceLocalSpaceBlend = true;
    EXPECT_TRUE(same(spaceOf(*additive), base));
    additive->bForceLocalSpaceBlend = false;
    // The swing is the rotation from the reference to the walked pose, applied after the base.
    // With a base equal to the reference this gives reference * reference inverse * walked, which
    // is walked itself.
    const FQuat expected = (base * (reference.Inverse() * walked).Normalized()).Normalized();
    ASSERT_FALSE(same(expected, base));
    EXPECT_TRUE(same(spaceOf(*additive), expected));
}
