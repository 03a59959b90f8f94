/*
 * Builds small level scripts in a test world, feeds them through sinks, network messages, an
 * entity's event set and the sequence manager, and checks which outputs ran. Firing an event only
 * counts the trigger; the recorder actions behind its outputs are read after TickLevelSequences
 * has run. The sinks, the sequence host, the content root and the base directory are shared by the
 * whole process, so a test that replaces one puts it back or clears it before it ends.
 */
#include "SequenceTestSupport.h"

#include "cooked/CookedKismetEvents.h"
#include "entities/ARVHomeless.h"
#include "entities/GameEntity.h"
#include "entities/LevelScriptEvents.h"
#include "events/ARVEventManager.h"
#include "events/UILoginEvents.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSequencePackage.h"
#include "net/events/NetworkEvents.h"
#include "world/LevelScripting.h"
#include "world/SeqEvents.h"

#include "tests/TestTempPath.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

// Adds nothing to SequenceTest. The name gives these tests a suite of their own, while mWorld,
// mLevel and mHost come from the base.
class LevelScriptingTest : public SequenceTest
{
};

TEST_F(LevelScriptingTest, ConsoleEventFiresTheMapsEventsOfThatNameIgnoringCase)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* praxis = Add<USeqEvent_Console>(gameSequence);
    praxis->ConsoleEventName = FName(L"gotoPraxis");
    auto* other = Add<USeqEvent_Console>(gameSequence);
    other->ConsoleEventName = FName(L"gotoARU");
    RecordOutputs(gameSequence, praxis, 1);
    // The call below reaches FireConsoleEvents through this sink. It is cleared straight after, so
    // no later test fires into it.
    LevelScriptEvents::setConsoleEventSink(&FireConsoleEvents);
    LevelScriptEvents::fireConsoleEvent("GOTOPRAXIS");
    LevelScriptEvents::setConsoleEventSink(nullptr);
    EXPECT_EQ(praxis->TriggerCount, 1);
    EXPECT_EQ(other->TriggerCount, 0);
    TickLevelSequences(0.1f);
    // A recorder reports the index of the output it hangs on. The event has one output, so a
    // single firing leaves just 0.
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{0});
}

TEST_F(LevelScriptingTest, ServerTimeOfDayIsStoredAndReachesTheMapsTimeOfDayEvents)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* event = Add<USeqEvent_TimeofDay>(gameSequence);
    auto* time = Add<USeqVar_Float>(gameSequence);
    // The link called "Time" ties the float variable to the event. That is how the message's 18.25
    // ends up in FloatValue, where scripts can read it.
    event->VariableLinks = {{L"Time", {time}}};
    RecordOutputs(gameSequence, event, 5);
    LevelScriptEvents::setTimeOfDaySink(&NotifyTimeOfDay);
    ARVHomeless homeless;
    Event_NetIn_onTimeofDay message;
    message.setProperty("Time", 18.25f);
    message.setProperty("Wind", 0.5f);
    // Without "Weather" the message is dropped.
    homeless.onTimeofDay(&message, nullptr);
    EXPECT_EQ(event->TriggerCount, 0);
    // Completes the same message: Time and Wind are still on it from before, so the one missing
    // property decides between dropped and handled.
    message.setProperty("Weather", static_cast<char>(2));
    homeless.onTimeofDay(&message, nullptr);
    LevelScriptEvents::setTimeOfDaySink(nullptr);
    EXPECT_FLOAT_EQ(GetWorldTimeOfDay().Time, 18.25f);
    EXPECT_FLOAT_EQ(GetWorldTimeOfDay().Wind, 0.5f);
    EXPECT_EQ(GetWorldTimeOfDay().Weather, 2);
    EXPECT_FLOAT_EQ(time->FloatValue, 18.25f);
    TickLevelSequences(0.1f);
    auto fired = USeqAct_TestRecorder::Fired();
    // Several outputs fire at once and their order is not part of the check, so the indices are
    // sorted. Of the five outputs, 0, 2 and 3 fire for time 18.25 and weather 2.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<std::int32_t>{0, 2, 3}));
}

TEST_F(LevelScriptingTest, ProgramHostRefusesObjectsThatAreNotOfThisMap)
{
    SequenceWorldEngineHost host;
    APawn* pawn = SpawnEntity(3);
    EXPECT_EQ(host.loadObject(pawn->GetName()), pawn);
    // A streaming level's actors are the map's too.
    auto* streaming = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), mWorld);
    // The level is made in memory and attached by hand, through LoadedLevel and the
    // StreamingLevels entry, so no map file is needed. The lookup below spells the actor's name in
    // lower case and must still find it.
    streaming->LoadedLevel = ULevel::CreateLevel(mWorld, FName(L"StreamingLevel_1"));
    mWorld->StreamingLevels.push_back(streaming);
    AActor* far = streaming->LoadedLevel->SpawnActor<AActor>(FName(L"FarGate"));
    EXPECT_EQ(host.loadObject(L"fargate"), far);
    // Capture starts before the first refused lookup, because the log lines are the only sign of
    // why null came back. One capture covers both the direct calls and the one made through the
    // manager.
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.loadObject(L"Engine.SomethingElse"), nullptr);
    EXPECT_EQ(host.loadSequence(L"Content.Missing"), nullptr);
    // The manager asks whichever host is installed, so the local one stands in for this single
    // call. The fixture's host must return before the test ends, or the manager would keep a
    // pointer to a dead local.
    SetSequenceWorldHost(&host);
    EXPECT_FALSE(SequenceManager::GetInstance().acquireSequence(L"Elsewhere.Script", pawn));
    SetSequenceWorldHost(&mHost);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Object Engine.SomethingElse named by a level script is not an object of this map; skipped"),
              std::string::npos) << log;
    EXPECT_NE(log.find("Sequence Elsewhere.Script is neither a script of content's packages nor a script of this map; nothing plays"),
              std::string::npos) << log;
}

TEST_F(LevelScriptingTest, BeingsEventSetEntryPlaysOnItsPawnWithTheBeingsSelector)
{
    USequence* script = NewScript();
    auto* health = Add<USeqEvent_EntityDeath>(script);
    RecordOutputs(script, health, 2);
    // The entry below finds its script by this name, so the key here and mScriptName have to
    // match.
    mHost.mSequences[L"Pkg.Low"] = script;
    DRX::RefCountedObj<CookedKismetEventSetData> set(new CookedKismetEventSetData());
    DRX::RefCountedObj<CookedKismetEventSequenceData> entry(new CookedKismetEventSequenceData());
    entry->mEventId = 5001;
    entry->mScriptName = L"Pkg.Low";
    set->mSequences.push_back(entry);

    GameEntity entity;
    Event_NetIn_onKismetEventSetUpdate update;
    update.setProperty("kismetEventSetId", std::int32_t{600});
    // The update names set 600 for the entity, and the ready call then hands over the data under
    // that id. Event 5001 is looked up among the entries of that set.
    entity.onKismetEventSetUpdate(&update, GameEntitySubject());
    entity.onKismetEventSetReady(6, 600, DRX::RefCountedObj<DRX::CountedBase>(set.get()));
    // Without a pawn nothing plays.
    PlayEntityEvent(entity, 5001);
    // A count of 0 shows that no sequence was even acquired, not merely that no output fired.
    EXPECT_EQ(SequenceManager::GetInstance().totalCount(), 0u);
    entity.setPawn(SpawnEntity(12));
    PlayEntityEvent(entity, 5001);
    EXPECT_EQ(SequenceManager::GetInstance().totalCount(), 1u);
    TickLevelSequences(0.1f);
    // Selector 4: output 1.
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
    entity.setPawn(nullptr);
}

TEST_F(LevelScriptingTest, TheEntryMapsGotoLoginShowsTheLogOnScreen)
{
    RegisterSequenceClasses();
    std::vector<std::string> shown;
    struct Listener
    {
        std::vector<std::string>* mShown;
        void on(const Event_UI_LoginFailed* aEvent, void*) { mShown->push_back(aEvent->mErrorText); }
    } listener{&shown};
    ARVEventManager::GetInstance().Connect(&listener, &Listener::on);
    const std::string previousBase = appBaseDir();
    appInitPaths(ARV_CONTENT_DIR, appUserDir());
    std::string error;
    const bool loaded = LoadMapIntoWorld(*mWorld, L"Maps/Entry", error);
    // The base directory points at the content tree only for the load. It is restored before the
    // assertion, since a failed ASSERT leaves the test at once and would skip a later restore.
    appInitPaths(previousBase, appUserDir());
    ASSERT_TRUE(loaded) << error;
    ASSERT_NE(GetGameSequence(mLevel), nullptr);
    // Twice: signed off, signed in, signed off again.
    for (int i = 0; i < 2; ++i)
    {
        // The result is the number of events fired. It must be 1 on both rounds, so the first
        // firing does not use the event up.
        EXPECT_EQ(FireConsoleEvents("gotoLogin"), 1);
        TickLevelSequences(0.1f);
        // The login message waits in the hub's queue after the tick. Without this call the
        // listener would hear nothing.
        ARVEventManager::GetInstance().BroadCastEvents();
    }
    ARVEventManager::GetInstance().Disconnect(&listener, &Listener::on);
    EXPECT_EQ(shown, (std::vector<std::string>{"Signed off. Sign in to play again.", "Signed off. Sign in to play again."}));
}

// Content had no scripts outside maps: the program host found only scripts already in memory, so no private copy was ever made, pooled or cleaned.
TEST_F(LevelScriptingTest, TheProgramHostPlaysPrivateCopiesOfAPackagesScriptAndPoolsAndCleansThem)
{
    const std::filesystem::path root = ArvTest::TempPath("level-script-package");
    std::filesystem::create_directories(root / "Scripts");
    // The path Scripts.Abilities.Strike used below reads as the file Scripts/Abilities.useq under
    // the content root, then the object Strike in it. The stream is a temporary, so the file is
    // closed and complete when this statement ends.
    std::ofstream(root / "Scripts" / "Abilities.useq") << "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                                                          "  Begin Object Class=Engine.Sequence Name=Strike\n"
                                                          "    Begin Object Class=Engine.SeqEvent_ActionBegin Name=Begin\n"
                                                          "      Output=\"Out\"\n"
                                                          "    End Object\n"
                                                          "  End Object\nEnd Sequence\n";
    FObjectPath::SetContentRoot(root);
    // The script's text names its classes, such as Engine.SeqEvent_ActionBegin, so they have to be
    // registered before it is loaded.
    RegisterSequenceClasses();
    SequenceWorldEngineHost host;
    SetSequenceWorldHost(&host);
    SequenceManager& manager = SequenceManager::GetInstance();
    // The manager is a singleton whose counters carry on from earlier tests, so the checks compare
    // with this snapshot instead of with fixed numbers.
    const SequenceManager::Counts before = manager.counts();
    APawn* pawn = SpawnEntity(3);
    ActionSequenceHandle first = manager.acquireSequence(L"Scripts.Abilities.Strike", pawn);
    ASSERT_TRUE(first);
    USequence* copy = first->getSequence();
    EXPECT_NE(copy, appLoadSequence(L"Scripts.Abilities.Strike")) << "a copy plays, not the package's template";
    EXPECT_EQ(copy->ParentSequence, GetGameSequence(mLevel));
    EXPECT_EQ(manager.counts().made, before.made + 1);

    // Its end makes it idle; the next play takes it again.
    manager.releaseSequence(first.get());
    ActionSequenceHandle again = manager.acquireSequence(L"Scripts.Abilities.Strike", pawn);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(manager.counts().reused, before.reused + 1);

    // Idle long enough and with the pool full, a clean-up pass deletes it.
    manager.releaseSequence(again.get());
    // Lets go of both handles, so the test holds no reference to the sequence when the clean-up
    // deletes it.
    first = again = ActionSequenceHandle();
    TickLevelSequences(31.0f); // past the default clean-up age of 30 s
    SetSequenceWorldHost(&mHost);
    mHost.mOptions[L"kismetMaxAvailableSequences"] = 1.0f;
    mHost.mOptions[L"kismetCleanupAge"] = 30.0f;
    mHost.mSequences.clear();
    // Even an acquire that finds nothing runs the clean-up pass. The one idle sequence reaches the
    // limit of 1 and has been idle for 31 s, past the age of 30, so it is deleted.
    EXPECT_FALSE(manager.acquireSequence(L"Nothing.Here", pawn));
    EXPECT_EQ(manager.counts().cleaned, before.cleaned + 1);
    EXPECT_EQ(manager.idleCount(), 0u);
    FObjectPath::SetContentRoot({});
}
