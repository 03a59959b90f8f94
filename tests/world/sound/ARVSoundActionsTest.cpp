/*
 * Tests the sequence actions that pause categories, put effect chains into the FMOD graph and play
 * sounds. Actions are built by hand, given variables and driven through Activated and UpdateOp,
 * except in the last test, which loads a map's text and lets the level's sequence run them.
 * Results are read from the call recorder, the inputs of FMOD units and the device's components.
 * The output has to be chosen before Start, and a category can be looked up only after it.
 */
#include "AudioDeviceFixture.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/sound/ARVPlayerSoundEvents.h"
#include "world/sound/ARVSoundSeqActions.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{

// Starts no device of its own: a test picks the silent output or the wave writer, then calls
// Start. The mapping of effect kinds needs neither.
class SoundActionsTest : public AudioDeviceTest
{
protected:
    // A player controller of the world with a pawn at aX.
    APlayerController* AddPlayer(float aX)
    {
        auto* controller = mWorld->SpawnActor<APlayerController>();
        auto* pawn = mWorld->SpawnActor<APawn>(NAME_None, {aX, 0.0f, 0.0f});
        // Possessing sets the controller's Pawn, which the tests compare with the owner of a
        // played sound.
        controller->Possess(pawn);
        return controller;
    }
    // Links a new variable to the operation under the given name. An existing link of that name
    // gets one more variable, otherwise the link is made. Calling it twice with one name therefore
    // leaves two variables on the link, which the effect chain test relies on.
    template <class T>
    T* Variable(USequenceOp& aOp, const FString& aDesc)
    {
        auto* variable = ConstructObject<T>();
        for (FSeqVarLink& link : aOp.VariableLinks)
            if (link.LinkDesc == aDesc)
            {
                link.LinkedVariables.push_back(variable);
                return variable;
            }
        aOp.VariableLinks.push_back({aDesc, {variable}});
        return variable;
    }
    // The last unit of the category's group, where its sound leaves. Effects are inserted at its
    // inputs. A device must be running, as the category is looked up through it.
    FMOD::DSP* Head(const char* aCategory)
    {
        FMOD::ChannelGroup* group = nullptr;
        ARVAudioDevice::Find()->findCategory(appFromUTF8(aCategory))->getChannelGroup(&group);
        FMOD::DSP* head = nullptr;
        group->getDSPHead(&head);
        return head;
    }
    // Gives the units feeding this one, in input order. FMOD units are linked from output to
    // input, so following Inputs walks against the flow of sound.
    static std::vector<FMOD::DSP*> Inputs(FMOD::DSP* aUnit)
    {
        int count = 0;
        aUnit->getNumInputs(&count);
        std::vector<FMOD::DSP*> inputs(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            aUnit->getInput(i, &inputs[static_cast<std::size_t>(i)]);
        return inputs;
    }

};

} // namespace

TEST_F(SoundActionsTest, EffectKindsMapToDSPTypes)
{
    // The type is the kind plus one at 0 and 13, and plus two from 14 to 17, because type 15 has
    // no kind. The values just outside the range, 18 and -1, give 0.
    const std::pair<int, int> cases[] = {{0, 1}, {13, 14}, {14, 16}, {15, 17}, {16, 18}, {17, 19}, {18, 0}, {-1, 0}};
    for (const auto& [kind, type] : cases)
        EXPECT_EQ(ARVAudioDevice::dspTypeOfKind(kind), type) << kind;
}

TEST_F(SoundActionsTest, PausingTwiceChangesTheCategoriesOnceAndToggleAfterPauseResumes)
{
    AudioTest::UseNoDevice();
    Start();
    // Attached after Start, so that calls made while starting are not counted.
    FMOD::SetCallRecorder(&mRecorder);
    auto* action = ConstructObject<UARVSeqAct_PauseSound>();
    // The empty and the unknown name must be skipped without stopping the rest: music and effects
    // lie on either side of the empty one.
    action->Categories = {L"music", L"", L"effects", L"nothing"};
    action->Activated(0);
    // A second pause finds bPaused set and makes no calls, which the counts of one below confirm.
    action->Activated(0);
    EXPECT_TRUE(action->bPaused);
    EXPECT_EQ(Count("EventCategory::setPaused", "music 1"), 1);
    EXPECT_EQ(Count("EventCategory::setPaused", "effects 1"), 1);
    // Input 1 resumes and input 2 toggles. From paused, the three calls give resumed, paused,
    // resumed, so with the first pause there are four changes.
    action->Activated(1);
    action->Activated(2);
    action->Activated(2);
    EXPECT_FALSE(action->bPaused);
    EXPECT_EQ(Count("EventCategory::setPaused", "music 0"), 2);
    EXPECT_EQ(Count("EventCategory::setPaused"), 8); // four changes of two categories

    // Regression: destroyed, the action muted its categories, which nothing
    // turned up again; they are left unpaused at their volume.
    action->Activated(0);
    // The action is paused at this point, so its destruction has something to release. Clearing
    // the recorder leaves just the calls made by that.
    mRecorder = {};
    UObject::CollectGarbage(); // nothing keeps the action
    EXPECT_EQ(Count("EventCategory::setPaused", "music 0"), 1);
    EXPECT_EQ(Count("EventCategory::setVolume"), 0);
    float volume = 0.0f;
    ARVAudioDevice::Find()->findCategory(L"music")->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);
}

TEST_F(SoundActionsTest, AnEffectChainSitsBetweenTheCategoryHeadAndItsEventsUntilRemovedOnce)
{
    AudioTest::UseNoDevice();
    Start();
    FMOD::DSP* head = Head("music");
    // Before any effect the events are the head's first input. Removing a chain must bring back
    // exactly this unit.
    FMOD::DSP* events = Inputs(head).at(0);

    // lowpass -> (echo, reverb): the two successors are the leaves.
    auto* first = ConstructObject<UARVSeqAct_DSPEffect>();
    auto* echo = ConstructObject<UARVSeqAct_DSPEffect>();
    auto* reverb = ConstructObject<UARVSeqAct_DSPEffect>();
    first->Kind = 2;  // low-pass
    echo->Kind = 5;   // echo
    reverb->Kind = 12; // reverb
    // Element 0 is handed to the unit as its parameter 0, which is read back below.
    first->Parameters[0] = 800.0f;
    // One output linked to two nodes makes the chain fork. Echo and reverb have no outputs, so
    // each of them takes the events as its input.
    first->OutputLinks.push_back({L"Out", {{echo, 0}, {reverb, 0}}});
    // Bypass is read from a linked variable. Reverb gets none, so the checks below cover both
    // outcomes.
    Variable<USeqVar_Int>(*echo, L"Bypass")->IntValue = 1;

    auto* apply = ConstructObject<UARVSeqAct_ApplyDSP>();
    // Written with a capital on purpose: it has to find the same category that Head looked up as
    // music.
    Variable<USeqVar_String>(*apply, L"Category")->StrValue = L"Music";
    Variable<USeqVar_Object>(*apply, L"Effect")->ObjValue = first;

    // Never applied: removing does nothing.
    apply->Activated(1);
    EXPECT_EQ(Inputs(head), std::vector<FMOD::DSP*>{events});

    apply->Activated(0);
    ASSERT_NE(first->Dsp, nullptr);
    // Sound now runs from the events through echo and reverb side by side, then through the
    // low-pass to the head. The old direct link is gone, or the events would be heard unfiltered
    // as well.
    EXPECT_EQ(Inputs(head), std::vector<FMOD::DSP*>{first->Dsp});
    EXPECT_EQ(Inputs(first->Dsp), (std::vector<FMOD::DSP*>{echo->Dsp, reverb->Dsp}));
    EXPECT_EQ(Inputs(echo->Dsp), std::vector<FMOD::DSP*>{events});
    EXPECT_EQ(Inputs(reverb->Dsp), std::vector<FMOD::DSP*>{events});
    float cutoff = 0.0f;
    first->Dsp->getParameter(0, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 800.0f);
    // Bypass and active are separate states: a bypassed unit must still be active to pass its
    // input on.
    bool bypass = false, active = false;
    echo->Dsp->getBypass(&bypass);
    echo->Dsp->getActive(&active);
    EXPECT_TRUE(bypass);
    EXPECT_TRUE(active);
    reverb->Dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);

    FMOD::SetCallRecorder(&mRecorder);
    apply->Activated(1);
    apply->Activated(1);
    EXPECT_EQ(Inputs(head), std::vector<FMOD::DSP*>{events});
    // The leaves have to let go of the events too, not just the head of the chain; otherwise the
    // units would stay tied to the graph.
    EXPECT_TRUE(Inputs(echo->Dsp).empty());
    EXPECT_EQ(Count("DSP::addInput"), 2); // both removals put the events back; the second finds them there
    EXPECT_EQ(Inputs(head).size(), 1u);

    // Two effect nodes held: nothing is applied.
    Variable<USeqVar_Object>(*apply, L"Effect")->ObjValue = echo;
    apply->Activated(0);
    EXPECT_EQ(Inputs(head), std::vector<FMOD::DSP*>{events});
}

TEST_F(SoundActionsTest, APlayWithoutTargetsPlaysOncePerPlayerControllerAtItsPawnForTheDilatedLength)
{
    AudioTest::UseWaveWriter();
    ARVAudioDevice& device = Start();
    APlayerController* first = AddPlayer(100.0f);
    APlayerController* second = AddPlayer(-300.0f);
    // Set before the action plays, since the remaining time is worked out from the dilation when
    // it is activated.
    mWorld->GetWorldInfo()->TimeDilation = 0.5f;
    auto* action = ConstructObject<USeqAct_PlaySound>();
    action->SoundEventName = L"Test/Short";

    // No Target is linked, so the sound goes to the pawn of each player controller, in the order
    // in which they were added.
    action->Activated(USeqAct_PlaySound::InputPlay);
    ASSERT_EQ(device.components().size(), 2u);
    EXPECT_EQ(device.components()[0]->Owner, first->Pawn);
    EXPECT_EQ(device.components()[1]->Owner, second->Pawn);
    EXPECT_FLOAT_EQ(action->RemainingTime, 0.25f); // 0.5 s at dilation 0.5
    // Leaves 0.05 s of the 0.25 s, so the action keeps running; the next 0.1 s goes past the end
    // and finishes it.
    EXPECT_FALSE(action->UpdateOp(0.2f));
    EXPECT_TRUE(action->UpdateOp(0.1f));

    // A path that resolves to nothing finishes at the first update.
    auto* nothing = ConstructObject<USeqAct_PlaySound>();
    nothing->SoundEventName = L"Test/Missing";
    nothing->Activated(USeqAct_PlaySound::InputPlay);
    EXPECT_FLOAT_EQ(nothing->RemainingTime, 0.0f);
    EXPECT_TRUE(nothing->UpdateOp(0.01f));
}

TEST_F(SoundActionsTest, AStopWhileRunningStopsTheHeldComponentAndSendsTheStopAndAReplayRestartsTheTime)
{
    AudioTest::UseWaveWriter();
    ARVAudioDevice& device = Start();
    AddPlayer(0.0f);
    auto* target = mWorld->SpawnActor<AActor>(NAME_None, {500.0f, 0.0f, 0.0f});
    auto* action = ConstructObject<USeqAct_PlaySound>();
    action->SoundEventName = L"Test/Tone";
    // The two arrays run in step: entry 0 of each belongs to the first update input.
    action->UpdateNames = {L"Level"};
    action->UpdateValues = {0.25f};
    // The action writes the component it plays into this variable, and later inputs reach the
    // sound through it.
    USeqVar_Object* held = Variable<USeqVar_Object>(*action, L"AudioComponent");
    // With a target linked the component belongs to the target, not to the player's pawn.
    Variable<USeqVar_Object>(*action, L"Target")->ObjValue = target;

    action->Activated(USeqAct_PlaySound::InputPlay);
    // Set by hand, because the test drives the action itself and no sequence is there to mark it
    // as running.
    action->bActive = true;
    ASSERT_NE(held->ObjValue, nullptr);
    auto* component = static_cast<UARVAudioComponent*>(held->ObjValue);
    EXPECT_EQ(component->Owner, target);
    EXPECT_TRUE(component->isPlaying());

    // An update input reaches the held component's parameter.
    FMOD::SetCallRecorder(&mRecorder);
    action->Activated(USeqAct_PlaySound::FirstUpdate);
    action->UpdateOp(0.1f);
    EXPECT_EQ(Count("EventParameter::setValue", "Level 0.25"), 1);

    // Looping: no length, so a stop ends it, in the same frame.
    action->Activated(USeqAct_PlaySound::InputStop);
    EXPECT_TRUE(action->UpdateOp(0.01f));
    EXPECT_TRUE(action->bStopped);
    EXPECT_FALSE(component->isPlaying());
    EXPECT_TRUE(component->isPendingDestroy());
    // The component has left the device's list already, without a device update in between.
    EXPECT_TRUE(device.components().empty());

    // Played again while running: the time restarts from the length.
    action->SoundEventName = L"Test/Short";
    // Empties the variable, so the replay does not start with the stopped component in its hand.
    held->ObjValue = nullptr;
    action->Activated(USeqAct_PlaySound::InputPlay);
    // Leaves 0.1 s of the 0.5 s. If the replay kept the old time or added to it, the check below
    // would see 0.1 or 0.6.
    EXPECT_FALSE(action->UpdateOp(0.4f));
    action->Activated(USeqAct_PlaySound::InputPlay);
    EXPECT_FLOAT_EQ(action->RemainingTime, 0.5f);
    // The earlier stop must not carry over, or the replay would end as stopped.
    EXPECT_FALSE(action->bStopped);
}

// The sound actions had no map properties: a map could not name a category, an effect or an event, and its play-sound action played nothing.
TEST_F(SoundActionsTest, AMapsSoundActionsPlayWithTheCategoriesEffectsAndEventsItsTextNames)
{
    AudioTest::UseWaveWriter();
    ARVAudioDevice& device = Start();
    APlayerController* player = AddPlayer(100.0f);
    // Var entries name their link by its position among the VarLink lines, from zero: in Apply,
    // link 0 is the category and link 1 the effect. Actions may name variables that come later in
    // the text, as Apply does with Which and Chain. Chain in turn points at the effect node
    // Muffle. The empty category has to be passed over.
    const std::string text = "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                             "  Begin Object Class=Engine.ARVSeqAct_PauseSound Name=Hush\n"
                             "    Categories=\"\"\n    Categories=\"music\"\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.ARVSeqAct_DSPEffect Name=Muffle\n"
                             "    Kind=2\n    Parameters=(Index=0,Value=800)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.ARVSeqAct_ApplyDSP Name=Apply\n"
                             "    VarLink=\"Category\"\n    Var=(Link=0,Var=Which)\n"
                             "    VarLink=\"Effect\"\n    Var=(Link=1,Var=Chain)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqAct_PlaySound Name=Play\n"
                             "    SoundEventName=\"Test/Tone\"\n    KeyOffNames=\"Hold\"\n"
                             "    UpdateParameters=(Name=\"Level\",Value=0.25)\n"
                             "    VarLink=\"AudioComponent\"\n    Var=(Link=0,Var=Held)\n"
                             "  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_String Name=Which\n    StrValue=\"music\"\n  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_Object Name=Chain\n    ObjValue=Muffle\n  End Object\n"
                             "  Begin Object Class=Engine.SeqVar_Object Name=Held\n  End Object\n"
                             "End Sequence\n";
    FMapData data;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Sound.umap", data, error)) << error;
    ULevel* level = ULevel::GetPersistentLevel(mWorld);
    // Parsing only fills the map data; this step makes the objects and links them in the level's
    // sequence.
    ASSERT_TRUE(SpawnMapSequences(*level, data, "Sound.umap", error)) << error;
    USequence* script = GetGameSequence(level);
    // Searches with the sequence as the outer object, so a name finds the action that this map
    // made.
    const auto op = [script](const wchar_t* aName) {
        return static_cast<USequenceOp*>(UObject::StaticFindObject(USequenceOp::StaticClass(), script, FName(aName)));
    };
    // Taken before the impulses run, as the state that the effect chain is compared with.
    FMOD::DSP* head = Head("music");
    FMOD::DSP* events = Inputs(head).at(0);

    // Queuing runs nothing yet. The three actions are carried out by the tick below.
    script->QueueImpulse(op(L"Hush"), 0);
    script->QueueImpulse(op(L"Apply"), 0);
    script->QueueImpulse(op(L"Play"), USeqAct_PlaySound::InputPlay);
    FMOD::SetCallRecorder(&mRecorder);
    TickLevelSequences(0.05f);
    bool paused = false;
    // Pausing the category does not keep the play action from making its component, which is
    // checked further down.
    device.findCategory(L"music")->getPaused(&paused);
    EXPECT_TRUE(paused);
    const auto* muffle = static_cast<UARVSeqAct_DSPEffect*>(op(L"Muffle"));
    ASSERT_NE(muffle->Dsp, nullptr);
    EXPECT_EQ(Inputs(head), std::vector<FMOD::DSP*>{muffle->Dsp});
    EXPECT_EQ(Inputs(muffle->Dsp), std::vector<FMOD::DSP*>{events});
    float cutoff = 0.0f;
    muffle->Dsp->getParameter(0, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 800.0f);
    ASSERT_EQ(device.components().size(), 1u);
    // The map links no target, so the sound goes to the pawn of the one player.
    EXPECT_EQ(device.components()[0]->Owner, player->Pawn);
    EXPECT_EQ(device.components()[0]->SoundEventName, L"Test/Tone");

    // The held component takes the update parameter the map named.
    auto* held = static_cast<USeqVar_Object*>(UObject::StaticFindObject(USeqVar_Object::StaticClass(), script, FName(L"Held")));
    // The map's own variable received the component. Without it the update input that follows
    // would have nothing to act on.
    EXPECT_EQ(held->ObjValue, device.components()[0]);
    script->QueueImpulse(op(L"Play"), USeqAct_PlaySound::FirstUpdate);
    TickLevelSequences(0.05f);
    EXPECT_EQ(Count("EventParameter::setValue", "Level 0.25"), 1);
}
