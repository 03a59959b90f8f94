// The game's animation nodes on the sample body: priorities on sequence
// players, turning in place, aiming, the movement and directional blends,
// the stance rows, the choosers, the recoil curve, the sequence list, and
// the tree the pawn plays.
#include "AnimNodesFixture.h"

using namespace AnimNodesTesting;

// Each case puts the player into a known state by force and then makes one request. The name left
// on the player tells whether the request won.
TEST_F(AnimNodesTest, SetAnimKeepsAPlayingAnimationAgainstALowerRequestUnlessForced)
{
    UseTree(ThreePlayers);
    auto* player = Node<UAnimNodeSequence>(L"B");
    struct Case
    {
        const char* what;
        const wchar_t* playing;
        bool plays;
        const wchar_t* requested;
        bool force;
        bool editor;
        bool accepted;
    };
    const Case cases[] = {
        {"lower while playing", L"p4", true, L"p2", false, false, false},
        {"equal replaces", L"p4", true, L"p4", false, false, true},
        {"higher replaces", L"p4", true, L"p7", false, false, true},
        {"a stopped player takes any", L"p4", false, L"p2", false, false, true},
        {"forced", L"p4", true, L"p2", true, false, true},
        {"the editor without a game forces", L"p4", true, L"p2", false, true, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Forced, because the case before may have left something higher playing: the p7 of the
        // third case would refuse the p4 that the fourth starts from.
        player->SetAnimWithPriority(0, false, true, test.playing);
        player->PlayAnim(true);
        if (!test.plays)
            player->StopAnim();
        // Set for the request alone. Left on, it would also force the set-up of the cases that
        // follow.
        GIsEditor = test.editor;
        // Two ways to force are covered: the explicit flag of SetAnimWithPriority, and SetAnim,
        // which has no such flag and consults the editor state.
        if (test.force)
            player->SetAnimWithPriority(0, false, true, test.requested);
        else
            player->SetAnim(test.requested);
        GIsEditor = false;
        EXPECT_EQ(player->AnimSeqName, FName(test.accepted ? test.requested : test.playing));
        // The name and the resolved sequence have to change together; a refused request must leave
        // both alone.
        EXPECT_EQ(player->AnimSeq->SequenceName, player->AnimSeqName);
    }
    // Play in the editor is a game: not forced.
    player->SetAnimWithPriority(0, false, true, L"p4");
    player->PlayAnim(true);
    GIsEditor = true;
    GIsPlayInEditorWorld = true;
    // Here 2 is refused against 4, so GIsEditor forces a request only while GIsPlayInEditorWorld
    // is off. Both flags stay set for the rest of the test and TearDown clears them.
    player->SetAnim(L"p2");
    EXPECT_EQ(player->AnimSeqName, FName(L"p4"));

    // The sentinels: a playing player without an animation stands at one
    // above the lowest value.
    player->SetAnim(NAME_None);
    // Clearing the animation is not held back by the priority of the one that is playing.
    EXPECT_EQ(player->AnimSeq, nullptr);
    player->bPlaying = true;
    // The empty player counts as -2147483647. A request one below that is lower and refused; the
    // next, at exactly that value, is equal, and equal replaces.
    player->SetAnimWithPriority(-2147483647 - 1, true, false, L"p0");
    EXPECT_EQ(player->AnimSeq, nullptr) << "the lowest value loses";
    player->SetAnimWithPriority(-2147483647, true, false, L"p0");
    EXPECT_EQ(player->AnimSeqName, FName(L"p0"));
    // With the override on, the given priority is reported and not p0's own, which is 0.
    EXPECT_EQ(player->GetAnimPriority(), -2147483647);
    // A name that does not resolve leaves the override as it was.
    player->SetAnim(L"missing");
    EXPECT_EQ(player->AnimSeq, nullptr);
    EXPECT_TRUE(player->bOverrideAnimPriority);
    // The forced re-set of initialisation clears it again.
    player->AnimSeqName = FName(L"p3");
    // The name was written directly, so initialising has to resolve it. The priority is then p3's
    // own 3 and no longer the override.
    mPawn->Mesh->InitAnimTree();
    EXPECT_FALSE(player->bOverrideAnimPriority);
    EXPECT_EQ(player->GetAnimPriority(), 3);
}

// The competition takes place during Tick, so all three players are set and started before it and
// their bPlaying flags are read after it.
TEST_F(AnimNodesTest, ThePlayerOfLowerPriorityIsStoppedInTheCompetition)
{
    UseTree(ThreePlayers);
    auto* a = Node<UAnimNodeSequence>(L"A");
    auto* b = Node<UAnimNodeSequence>(L"B");
    auto* c = Node<UAnimNodeSequence>(L"C");
    // The two names in A's text have been resolved to players by the time the tree is initialised.
    EXPECT_EQ(a->CompetingNodes.size(), 2u);
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        const wchar_t* c;
        bool aPlays, bPlays, cPlays;
    };
    const Case cases[] = {
        {L"p5", L"p3", L"p0", true, false, false}, // both lower: stopped
        {L"p5", L"p7", L"p0", false, true, false}, // A gives way, and still stops the lower C
        {L"p5", L"p5", L"p5", true, true, true},   // equal: everyone goes on
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.b));
        // The sets are forced because a case inherits what the last one left: B still plays p7
        // after the second case and would refuse the p5 of the third.
        for (auto [player, name] : {std::pair{a, test.a}, std::pair{b, test.b}, std::pair{c, test.c}})
        {
            player->SetAnimWithPriority(0, false, true, name);
            player->PlayAnim(true);
        }
        Tick();
        EXPECT_EQ(a->bPlaying, test.aPlays);
        EXPECT_EQ(b->bPlaying, test.bPlays);
        EXPECT_EQ(c->bPlaying, test.cPlays);
    }
}

TEST_F(AnimNodesTest, TheTurnWrapsAtSixteenBitsAndPicksTheLargestQualifyingTurn)
{
    UseTree("Node Root Engine.AnimTree\n  Child Body Turn\n"
            "Node Turn ARVGame.ARVAnim_TurnInPlace\n"
            "  Turns 4000:Small 8000:Big 8000:BigToo -8000:Left\n  TurnTolerance 500\n  TurnBlendTime 0\n"
            "  Child Base Idle\n  Child Turning Player\n"
            "Node Idle Engine.AnimNodeSequence\n"
            "Node Player ARVGame.ARVAnim_TurnInPlace_Player\n"
            "  TurnAnims Small:p0 Big:p2 BigToo:p3 Left:p4\n");
    auto* turn = Node<UARVAnim_TurnInPlace>(L"Turn");
    ASSERT_EQ(turn->Pawn, mPawn);
    // The first tick only takes this yaw as the starting point. The second then counts 10 - 65530
    // = -65520, which wraps by 65536 to 16.
    mPawn->Rotation.Yaw = 65530;
    Tick();
    mPawn->Rotation.Yaw = 10;
    Tick();
    EXPECT_EQ(turn->YawOffset, 16) << "across the wrap, not -65520";

    // +200 per tick: no turn until the offset passes 4000 - 500.
    turn->ResetTurn();
    // The offset starts from 0 after the reset. 17 steps of 200 make 3400 and 18 make 3600, the
    // first above 3500; the limit of 100 ticks ends the loop if no turn starts.
    std::int32_t ticks = 0;
    while (!turn->bTurning && ticks < 100)
    {
        mPawn->Rotation.Yaw += 200;
        Tick(0.1f);
        ++ticks;
    }
    ASSERT_TRUE(turn->bTurning);
    EXPECT_EQ(turn->CurrentTurn, 0);
    EXPECT_GT(turn->YawOffset, 3500);
    // The chosen turn reaches the player by name: entry 0 is Small, and the player's table gives
    // p0 for it.
    EXPECT_EQ(Node<UARVAnim_TurnInPlace_Player>(L"Player")->AnimSeqName, FName(L"p0"));

    struct Pick
    {
        std::int32_t offset;
        std::int32_t turn;
    };
    // A turn qualifies when the offset comes within 500 of it. 9000 qualifies for 4000 and both
    // 8000s, and the larger wins; -8192 is past -7500 and picks Left; -5000 falls short of that
    // and picks none.
    const Pick picks[] = {{9000, 1}, {-9000, 3}, {-8192, 3}, {-5000, -1}, {0, -1}, {3600, 0}};
    // The turn started by the loop is put aside, so that the picks depend on the offsets written
    // below.
    turn->bTurning = false;
    turn->YawRate = 0.0f;
    for (const Pick& pick : picks)
    {
        SCOPED_TRACE(pick.offset);
        turn->YawOffset = pick.offset;
        // Equal magnitudes in one direction: the earlier entry; a negative
        // offset never picks a positive turn.
        EXPECT_EQ(turn->PickTurn(), pick.turn);
    }

    // Reset while turning: child 2 weightless in the same frame.
    turn->bTurning = true;
    // A weight between the ends, so that the zeros below can only come from the reset. No tick
    // runs before they are read.
    turn->Child2Weight = 0.7f;
    turn->ResetTurn();
    EXPECT_EQ(turn->Child2Weight, 0.0f);
    EXPECT_EQ(turn->Children[1].Weight, 0.0f);
    EXPECT_EQ(turn->YawOffset, 0);
}

TEST_F(AnimNodesTest, TheAimIsComputedOncePerTickAndScaledByTheMaximumAngle)
{
    UseTree("Node Root Engine.AnimTree\n  Child Body Aim\n"
            "Node Aim ARVGame.ARVAnim_AimOffset\n  MaxAimAngle 90\n  AimSpeed 10\n  Child Input Idle\n"
            "Node Idle Engine.AnimNodeSequence\n");
    auto* target = mWorld->SpawnActor<AARVGamePawn>();
    mPawn->TargetPawn = target;
    struct Case
    {
        const char* what;
        FVector at;
        float x, y;
        bool inRange;
    };
    // Both components of a point 100 units away at 45 degrees, about 70.7 each.
    const float diagonal = 100.0f * std::sqrt(0.5f);
    // The aim is the angle over MaxAimAngle, here 90: 45 degrees gives 0.5, while 180 would give
    // 2, so it is held at 1 and reported out of range. A target as far up as it is ahead is 45
    // degrees of pitch, again 0.5.
    const Case cases[] = {
        {"ahead", {100.0f, 0.0f, 0.0f}, 0.0f, 0.0f, true},
        {"45 degrees toward increasing yaw", {diagonal, diagonal, 0.0f}, 0.5f, 0.0f, true},
        {"behind", {-100.0f, 0.0f, 0.0f}, 1.0f, 0.0f, false},
        {"ahead and as high", {100.0f, 0.0f, 100.0f}, 0.0f, 0.5f, true},
    };
    auto* aim = Node<UARVAnim_AimOffset>(L"Aim");
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        target->Location = test.at;
        Tick(0.2f);
        // Only the size of the horizontal aim is compared, so the table does not fix which side is
        // positive.
        EXPECT_NEAR(std::fabs(mPawn->CachedAimX), test.x, 1e-4f);
        EXPECT_NEAR(mPawn->CachedAimY, test.y, 1e-4f);
        EXPECT_EQ(mPawn->bAimTargetInRange, test.inRange);
        // Rate 10 over 0.2 s: straight to the target.
        EXPECT_NEAR(aim->AimX, mPawn->CachedAimX, 1e-4f);
    }
    // A second node in the same tick gets the first one's values.
    target->Location = {100.0f, 0.0f, 0.0f};
    Tick();
    float x = 0.0f;
    float y = 0.0f;
    // Moved after the tick, so a fresh computation would find the target 90 degrees to the side.
    // The 0 below shows that the values stored on the pawn for this tick were handed out, even
    // with another maximum angle.
    target->Location = {0.0f, 100.0f, 0.0f};
    ComputePawnAim(nullptr, *mPawn, 30.0f, false, x, y);
    EXPECT_EQ(x, 0.0f);
    // With the debug display: the cone, the facing and the line to the target.
    aim->bDrawAimDebug = true;
    Tick();
    const UARVAimDebugComponent* display = UARVAimDebugComponent::Of(*mPawn);
    ASSERT_EQ(display->Lines.size(), 4u);
    EXPECT_EQ(display->Lines[3].End, target->Location);
    std::vector<FWorldLine> drawn;
    display->GetDynamicLines(drawn);
    EXPECT_EQ(drawn.size(), 4u);
    // The pawn watching itself falls back to its target.
    mPawn->WatchedPawn = mPawn;
    // There is no watched target in this state, yet a location is still found through TargetPawn.
    // The two questions have different answers, and a caller must ask the one it means.
    EXPECT_FALSE(HasAimTarget(*mPawn));
    FVector location;
    ASSERT_TRUE(GetAimTargetLocation(*mPawn, location));
    EXPECT_EQ(location, target->Location);
}

TEST_F(AnimNodesTest, TheSpeedAndDirectionBlendsPickTheirChildrenAtTheEdges)
{
    UseTree("Node Root Engine.AnimTree\n  Child Body Speed\n  Child Dir Direction 0\n"
            "Node Speed ARVGame.ARVAnim_BlendBySpeed2D\n  Constraints 0 10 350\n  BlendUpTime 0\n  BlendDownTime 0\n"
            "  Child Idle I\n  Child Walk W\n  Child Run R\n"
            "Node I Engine.AnimNodeSequence\nNode W Engine.AnimNodeSequence\nNode R Engine.AnimNodeSequence\n"
            "Node Direction ARVGame.ARVAnim_BlendByDirection\n  bSwapSidesBackward true\n  SideSnapAngle 10\n"
            "  Child F F\n  Child B B\n  Child S1 S1\n  Child S2 S2\n"
            "Node F Engine.AnimNodeSequence\nNode B Engine.AnimNodeSequence\n"
            "Node S1 Engine.AnimNodeSequence\nNode S2 Engine.AnimNodeSequence\n");
    // The direction blend starts with weight 0 in the tree text; it needs weight to be updated
    // along with the speed blend.
    Tree()->Children[1].Weight = 1.0f;
    auto* speed = Node<UARVAnim_BlendBySpeed2D>(L"Speed");
    // A constraint belongs to the child it opens: 9.99 is still child 0 and 10 is child 1, 349 is
    // child 1 and 350 is child 2. Only the horizontal speed counts, so -900 of fall is standing
    // still, and 300 by 300 is about 424, child 2.
    const struct
    {
        FVector velocity;
        std::int32_t child;
    } speeds[] = {{{0, 0, 0}, 0},     {{9.99f, 0, 0}, 0}, {{10, 0, 0}, 1},   {{0, 349, 0}, 1},
                  {{350, 0, 0}, 2},   {{0, 0, -900}, 0}, {{300, 300, 0}, 2}};
    for (const auto& test : speeds)
    {
        SCOPED_TRACE(test.velocity.X + test.velocity.Y + test.velocity.Z);
        mPawn->Velocity = test.velocity;
        Tick();
        EXPECT_EQ(speed->ActiveChildIndex, test.child);
    }

    auto* direction = Node<UARVAnim_BlendByDirection>(L"Direction");
    const float diagonal = std::sqrt(0.5f) * 200.0f;
    // The weights are in the order F, B, S1, S2. 135 degrees lies halfway between sideways and
    // backward, hence 0.5 and 0.5. Moving toward -Y alone uses S1; with a backward part
    // bSwapSidesBackward makes it S2.
    const struct
    {
        const char* what;
        FVector velocity;
        float weights[4];
    } directions[] = {
        {"still", {0, 0, 0}, {1, 0, 0, 0}},
        {"forward", {200, 0, 0}, {1, 0, 0, 0}},
        {"toward the positive side", {0, -200, 0}, {0, 0, 1, 0}},
        {"at 135 degrees, sides exchanged", {-diagonal, -diagonal, 0}, {0, 0.5f, 0, 0.5f}},
    };
    for (const auto& test : directions)
    {
        SCOPED_TRACE(test.what);
        // Relevant again: the weights jump to their targets.
        direction->bWeightsInitialised = false;
        // SideSnapAngle makes the result depend on the direction settled on before, so that is
        // cleared and each case starts alike.
        direction->SettledDirection = 0.0f;
        mPawn->Velocity = test.velocity;
        Tick();
        for (std::size_t child = 0; child < 4; ++child)
            EXPECT_NEAR(direction->Children[child].Weight, test.weights[child], 1e-4f) << child;
    }
}

TEST_F(AnimNodesTest, AStanceRowWithZerosMatchesAnyValueOfThoseSelectors)
{
    UseTree("Node Root Engine.AnimTree\n  Child Body Stance\n"
            "Node Stance ARVGame.ARVAnim_TransitionByStance\n"
            "  StanceTransitions 1:1:1:2:2:2:p0 0:0:1:0:0:3:missing:p2 0:0:0:0:0:0:p4\n");
    auto* stance = Node<UARVAnim_TransitionByStance>(L"Stance");
    // A row's text holds three selectors to come from, three to go to, and one or two animations.
    // Rows are tried in order and the first match wins, so the last row, all zeros, catches
    // whatever the others leave.
    const struct
    {
        std::array<std::uint8_t, 4> from, to;
        std::int32_t row;
    } rows[] = {
        {{1, 1, 1, 0}, {2, 2, 2, 0}, 0},
        {{2, 1, 1, 0}, {1, 2, 3, 0}, 1},
        {{0, 0, 1, 0}, {0, 0, 3, 0}, 1},
        {{1, 2, 2, 0}, {2, 1, 1, 0}, 2},
    };
    for (const auto& test : rows)
        EXPECT_EQ(stance->FindRow(test.from, test.to), test.row);
    // A row whose first animation does not resolve plays its second.
    stance->LastStance = {2, 2, 1, 0};
    // Together with the last stance set above, the weapon selector goes from 1 to 3, which is row
    // 1.
    mPawn->WeaponStanceSelector = 3;
    // The node re-evaluates its stance on this notification, so no Tick is needed before the
    // checks. Row 1 names missing first, which no set has, and so p2 plays.
    mPawn->Mesh->NotifyAnimSetsChanged();
    EXPECT_EQ(stance->CurrentRow, 1);
    EXPECT_EQ(stance->AnimSeqName, FName(L"p2"));
    EXPECT_TRUE(stance->bPlaying);
}

TEST_F(AnimNodesTest, TheChoosersFollowPriorityAndPlayingPlayers)
{
    UseTree("Node Root Engine.AnimTree\n  Child A Chooser\n  Child B Mask 0\n  Child C Upper 0\n"
            "Node Chooser ARVGame.ARVAnim_PriorityChooser\n  Child A A\n  Child B B\n  Child C C\n"
            "Node A Engine.AnimNodeSequence\nNode B Engine.AnimNodeSequence\nNode C Engine.AnimNodeSequence\n"
            "Node Mask ARVGame.ARVAnim_MaskChooser\n  MaskNames UPPER\n  MaskBlendTime 0\n"
            "  Child Base Low\n  Child Over High\n"
            "Node Low Engine.AnimNodeSequence\nNode High Engine.AnimNodeSequence\n"
            "Node Upper Engine.AnimNodeBlend\n");
    auto* chooser = Node<UARVAnim_PriorityChooser>(L"Chooser");
    // The last argument is the position the animation starts at. A smaller position stands for an
    // animation started more recently, which is how the test sets the players' ages without
    // ticking.
    auto play = [this](const wchar_t* aNode, const wchar_t* aAnim, float aTime) {
        auto* player = Node<UAnimNodeSequence>(aNode);
        player->SetAnimWithPriority(0, false, true, aAnim);
        player->PlayAnim(true, 0.0f, aTime);
    };
    play(L"A", L"p3", 0.5f);
    // Both play priority 3, A at 0.5 s and B at 0.2 s, so B counts as the later one.
    play(L"B", L"p3", 0.2f);
    Tick();
    EXPECT_EQ(chooser->ActiveChildIndex, 1) << "equal priorities: the one started later";
    play(L"C", L"p5", 0.9f);
    Tick();
    EXPECT_EQ(chooser->ActiveChildIndex, 2) << "higher takes over a playing one";
    Node<UAnimNodeSequence>(L"C")->StopAnim();
    // With B and C both stopped, A is the one player still running, so the choice does not rest on
    // priority.
    Node<UAnimNodeSequence>(L"B")->StopAnim();
    Tick();
    EXPECT_EQ(chooser->ActiveChildIndex, 0) << "the stopped active child gives way";

    auto* mask = Node<UARVAnim_MaskChooser>(L"Mask");
    ASSERT_EQ(mask->MaskNodes.size(), 1u) << "mask names compare without case";
    // The mask follows the chooser's active child: while High plays, the named blend is driven to
    // 1, and when it stops, to DefaultMask.
    play(L"High", L"p0", 0.0f);
    Tick();
    EXPECT_EQ(mask->ActiveChildIndex, 1);
    EXPECT_EQ(mask->MaskNodes[0]->Child2WeightTarget, 1.0f);
    Node<UAnimNodeSequence>(L"High")->StopAnim();
    mask->DefaultMask = 0.5f;
    Tick();
    EXPECT_EQ(mask->ActiveChildIndex, 0);
    EXPECT_EQ(mask->MaskNodes[0]->Child2WeightTarget, 0.5f);
}

TEST_F(AnimNodesTest, APriorityControlFindsItsPlayersAgainInARebuiltTree)
{
    // Regression: the control kept the players of the tree it first ticked with, after a new appearance rebuilt it.
    const std::string tree = std::string(ThreePlayers) +
                             "Control Kick ARVGame.ARVSkelControlWeaponRecoil\n  PriorityNodeNames B\n  Priority 5\n"
                             "Bone Hand_R Kick\n";
    UseTree(tree);
    auto* kick = static_cast<UARVSkelControlWeaponRecoil*>(Tree()->FindSkelControl(L"Kick"));
    Tick();
    ASSERT_EQ(kick->PriorityNodes.size(), 1u);
    // Kept for comparison only; it is not dereferenced once the second tree has been built.
    UAnimNodeSequence* old = kick->PriorityNodes[0];
    UseTree(tree);
    // The control belongs to the tree, so it is looked up again in the new one just as the players
    // are.
    auto* again = static_cast<UARVSkelControlWeaponRecoil*>(Tree()->FindSkelControl(L"Kick"));
    Tick();
    ASSERT_EQ(again->PriorityNodes.size(), 1u);
    EXPECT_NE(again->PriorityNodes[0], old);
    EXPECT_EQ(again->PriorityNodes[0], Node<UAnimNodeSequence>(L"B"));
    // The same tree re-initialised around a new player of that name: the
    // control follows it rather than pointing at the one that went.
    auto* b = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), mPawn->Mesh);
    // The control finds its players by name when the tree is initialised, so the name is set and
    // the player hung in the tree before InitAnimTree. B is the root's second child.
    b->NodeName = FName(L"B");
    Tree()->Children[1].Anim = b;
    mPawn->Mesh->InitAnimTree();
    Tick();
    EXPECT_EQ(again->PriorityNodes, std::vector<UAnimNodeSequence*>{b});

    // Competing: priority 5 stops a player of 3 and gives way to one of 7.
    b->SetAnimWithPriority(0, false, true, L"p3");
    b->PlayAnim(true);
    again->FireWeapon(1.0f, 0, false);
    // A very short step, so that the recoil is still running for the next comparison and does not
    // simply reach its end.
    Tick(0.01f);
    EXPECT_FALSE(b->bPlaying);
    b->SetAnimWithPriority(0, false, true, L"p7");
    b->PlayAnim(true);
    Tick(0.01f);
    // Giving way is immediate: the recoil ends and its strength drops to 0 in the same tick, with
    // no fade.
    EXPECT_FALSE(again->bRecoiling);
    EXPECT_EQ(again->ControlStrength, 0.0f);
}

// The first part evaluates the curve by itself, with a time and a total length; the second runs
// the control on a mesh and looks at the hand bone.
TEST_F(AnimNodesTest, TheRecoilCurveFadesInAndOutAtItsEnds)
{
    FRecoilCurve curve;
    curve.Offset = {0.0f, 0.0f, -5.0f};
    curve.BlendInTime = 0.1f;
    curve.BlendOutTime = 0.2f;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 1.0f).Z, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.05f, 1.0f).Z, -2.5f) << "smoothstep(0.5) is 0.5";
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f).Z, -5.0f);
    // The fade out covers the last 0.2 s of the one second. At 0.9 half of it is left, which gives
    // half the offset, -2.5, as halfway through the fade in.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f, 1.0f).Z, -2.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, 1.0f).Z, 0.0f);

    UseTree("Node Root Engine.AnimTree\nControl Kick ARVGame.ARVSkelControlWeaponRecoil\n"
            "  TranslationCurve 0 0 0 0 0 0 0 0 0 0 0 -5 0 0\n  AimAngle 0\nBone Hand_R Kick\n");
    auto* kick = static_cast<UARVSkelControlWeaponRecoil*>(Tree()->FindSkelControl(L"Kick"));
    const std::int32_t hand = mPawn->Mesh->MatchRefBone(L"Hand_R");
    // A tick of no length composes the pose without moving time on, which gives the hand's place
    // before the shot to measure from.
    Tick(0.0f);
    const FVector rest = mPawn->Mesh->SpaceBases[static_cast<std::size_t>(hand)].GetOrigin();
    kick->FireWeapon(1.0f, 0, false);
    Tick(0.1f);
    EXPECT_NEAR((mPawn->Mesh->SpaceBases[static_cast<std::size_t>(hand)].GetOrigin() - rest).Z, 5.0f, 0.01f);
    // Paused animations do not advance the recoil.
    mPawn->Mesh->bPauseAnims = true;
    const float time = kick->RecoilTime;
    // Half a second would move a running recoil on; with the mesh's animations paused its time has
    // to stay exactly the same.
    Tick(0.5f);
    EXPECT_EQ(kick->RecoilTime, time);
    mPawn->Mesh->bPauseAnims = false;
    // Firing again restarts the curve.
    kick->FireWeapon(1.0f, 0, false);
    // The firing itself resets the time, before a tick has run.
    EXPECT_EQ(kick->RecoilTime, 0.0f);
}

TEST_F(AnimNodesTest, TheSequenceListHoldsAndLoopsAsItsEntriesSay)
{
    UseTree("Node Root Engine.AnimTree\n  Child List List\n"
            "Node List ARVGame.ARVAnim_SequenceListPlayer\n  Sequences p0:0 p2:2\n");
    auto* list = Node<UARVAnim_SequenceListPlayer>(L"List");
    struct Case
    {
        const char* sequences;
        std::vector<const wchar_t*> played;
    };
    // The number after a name says what follows it: 0 goes on to the next entry, while 1 and 2
    // both stay on theirs. In the third case p4 is therefore not reached.
    const Case cases[] = {
        {"p0:0 p2:2", {L"p0", L"p2", L"p2", L"p2"}},
        {"p0:1 p2:0", {L"p0", L"p0", L"p0", L"p0"}},
        {"p0:0 p2:1 p4:0", {L"p0", L"p2", L"p2", L"p2"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.sequences);
        // The list is rewritten through the node's described properties, so one node in one tree
        // serves the three cases. Parse takes separate words, which is why the text is split
        // first.
        FAnimPropertyList properties;
        list->DescribeProperties(properties);
        std::string error;
        std::vector<std::string> tokens;
        std::istringstream words(test.sequences);
        for (std::string word; words >> word;)
            tokens.push_back(word);
        ASSERT_TRUE(properties.Find("Sequences")->Parse(tokens, error)) << error;
        // Stopped first, because PlayAnim leaves the node alone while an animation of higher
        // priority is playing on it.
        list->StopAnim();
        list->PlayAnim();
        for (const wchar_t* name : test.played)
        {
            EXPECT_EQ(list->AnimSeqName, FName(name));
            // The two ticks make 1.2 s, which outlasts a one-second entry, so a list that moves on
            // has done so by the next check.
            Tick(0.6f);
            Tick(0.6f);
        }
    }
    // A higher animation playing on the node: starting the list does nothing.
    list->SetAnimWithPriority(0, false, true, L"p7");
    // The qualified call goes past the list's own PlayAnim to the base player's, so p7 plays as a
    // single animation on the node.
    list->UAnimNodeSequence::PlayAnim(true);
    list->PlayAnim();
    EXPECT_EQ(list->AnimSeqName, FName(L"p7"));
    // Started with priority 10, the first entry has it until the next.
    list->StopAnim();
    list->PlayListWithPriority(10);
    EXPECT_EQ(list->GetAnimPriority(), 10);
    // The priority of 10 belongs to the first entry. After 1.2 s the list left by the third case
    // has gone on to p2, whose own priority is 2.
    Tick(0.6f);
    Tick(0.6f);
    EXPECT_EQ(list->GetAnimPriority(), 2);
}

TEST_F(AnimNodesTest, TheLimbControlPutsTheJointTargetBeyondTheMiddleJoint)
{
    UseTree("Node Root Engine.AnimTree\nControl Arm ARVGame.ARVSkelControlLimb\nBone Hand_L Arm\n");
    auto* limb = static_cast<UARVSkelControlLimb*>(Tree()->FindSkelControl(L"Arm"));
    // No strength and no blend time, so the next tick shows the arm where the animation puts it,
    // untouched by the control.
    limb->SetSkelControlStrength(0.0f, 0.0f);
    Tick(0.0f);
    const std::int32_t hand = mPawn->Mesh->MatchRefBone(L"Hand_L");
    const std::int32_t elbow = mPawn->Mesh->MatchRefBone(L"LowerArm_L");
    const FVector handAt = mPawn->Mesh->SpaceBases[static_cast<std::size_t>(hand)].GetOrigin();
    const FVector elbowAt = mPawn->Mesh->SpaceBases[static_cast<std::size_t>(elbow)].GetOrigin();
    std::vector<FMatrix> out;
    // The effector is placed where the hand already is, so the joint target is the only thing in
    // question. The call below is made directly and does not depend on the strength of 0.
    limb->EffectorLocation = handAt;
    limb->CalculateNewBoneTransforms(hand, mPawn->Mesh, out);
    // The target lies on the line from the hand through the elbow, 100 units past the elbow, so
    // the arm keeps bending the way it already does.
    const FVector expected = elbowAt + (elbowAt - handAt).SafeNormal() * 100.0f;
    EXPECT_NEAR((limb->JointTargetLocation - expected).Size(), 0.0f, 0.01f);
    ASSERT_EQ(out.size(), 3u);
}

// Regression: every recomposition made the pawn's tree anew from a file beside the mesh, resetting its turn and its named animations.
TEST_F(AnimNodesTest, ThePawnPlaysItsBodySetsTreeAndANewMeshOfTheSameSetKeepsItsState)
{
    std::wstring error;
    UBodySet* male = appLoadBodySet(L"Characters.HumanMale.HumanMale", error);
    ASSERT_NE(male, nullptr) << appToUTF8(error.c_str());
    EXPECT_EQ(male->AnimTreeName, L"Characters.HumanMale.Body");
    // The body set goes on first, as it brings the tree, and the appearance then puts the mesh on
    // the pawn. Calling this twice with one body set is the recomposition under test.
    const auto dress = [&](UBodySet& aBodySet, USkeletalMesh* aMesh) {
        mPawn->SetBodySet(&aBodySet, {});
        CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*mPawn, nullptr, aMesh);
    };
    dress(*male, appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    ASSERT_NE(mPawn->Mesh->Animations, nullptr);
    // The mesh plays an instance and remembers the template it was made from. That template is
    // what tells one body set's tree from another's.
    EXPECT_EQ(mPawn->Mesh->AnimTreeTemplate, male->AnimTree);
    EXPECT_TRUE(EntityTest::CheckRecorder::Checks().empty());
    auto* speed = static_cast<UAnimNodeBlendList*>(mPawn->Mesh->Animations->FindAnimNode(L"Speed"));
    ASSERT_NE(speed, nullptr);
    Tick(0.3f);
    EXPECT_EQ(speed->ActiveChildIndex, 0);
    const std::int32_t foot = mPawn->Mesh->MatchRefBone(L"Foot_L");
    const FVector standing = mPawn->Mesh->SpaceBases[static_cast<std::size_t>(foot)].GetOrigin();
    mPawn->Velocity = {600.0f, 0.0f, 0.0f};
    // Ten ticks of 0.05 s give the blend half a second to bring the run in. The foot's distance
    // from its standing place shows that the pose changed and not just the index.
    for (int frame = 0; frame < 10; ++frame)
        Tick(0.05f);
    EXPECT_EQ(speed->ActiveChildIndex, 2);
    EXPECT_GT((mPawn->Mesh->SpaceBases[static_cast<std::size_t>(foot)].GetOrigin() - standing).Size(), 5.0f);

    // A named animation plays on the controller and the turn is under way.
    auto* controller = static_cast<UARVAnimController*>(mPawn->Mesh->Animations->FindAnimNode(L"Controller"));
    auto* turn = static_cast<UARVAnim_TurnInPlace*>(mPawn->Mesh->Animations->FindAnimNode(L"Turn"));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(turn, nullptr);
    ASSERT_NE(controller->PlayNamedAnim(L"attack", true, false), nullptr);
    // A mark on the tree's state. No tick runs before it is read back, so it has to be exactly
    // 5000 unless the tree was made anew.
    turn->YawOffset = 5000;

    // Recomposed (a new mesh, the same body set): the same tree, as it was.
    UAnimNode* first = mPawn->Mesh->Animations;
    dress(*male, appLoadSkeletalMesh(L"Characters.HumanMale.HeadA"));
    // The controller and turn pointers are read after this point and are good only because the
    // tree is the same one.
    EXPECT_EQ(mPawn->Mesh->Animations, first);
    EXPECT_TRUE(controller->bPlayingNamed);
    EXPECT_FLOAT_EQ(controller->PrimaryWeight, 1.0f);
    EXPECT_EQ(turn->YawOffset, 5000);
    // Another body set's tree replaces it.
    UBodySet* female = appLoadBodySet(L"Characters.HumanFemale.HumanFemale", error);
    ASSERT_NE(female, nullptr);
    dress(*female, appLoadSkeletalMesh(L"Characters.HumanFemale.Body"));
    // After this change the controller and turn pointers belong to the replaced tree, so the
    // remaining checks go through the mesh.
    EXPECT_NE(mPawn->Mesh->Animations, first);
    EXPECT_EQ(mPawn->Mesh->AnimTreeTemplate, female->AnimTree);
}
