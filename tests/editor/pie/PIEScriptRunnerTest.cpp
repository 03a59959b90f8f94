/*
 * Drives the scripter from script text to fired events. A runner compiles a file into steps, each
 * with an event kind, a delay and a sequence reference, and then start, tick, pause and step
 * decide when they fire; the recording world keeps what was loaded and fired. The later tests go
 * through the manager, which holds two runners and reacts to events on the shared hub. The manager
 * outlives each test, so those tests end play to clear its slots and then put the engine's world
 * back.
 */
#include "PIEScriptTestSupport.h"

#include "events/CommandEvents.h"
#include "editor/pie/ARVPIEScriptManager.h"
#include "editor/pie/EnginePIEScriptWorld.h"
#include "editor/pie/PIEScriptRunner.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/SystemEvents.h"
#include "common/DRXString.h"
#include "input/BindableActionManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"

namespace
{
    // Builds one step on one line. The inner text goes in as raw XML, so callers pass whole child
    // elements such as the one made by Delay.
    std::string Kismet(const std::string& aSequence, const std::string& aEvent, const std::string& aSource,
                       const std::string& aInner = "")
    {
        return "<Kismet Sequence=\"" + aSequence + "\" Event=\"" + aEvent + "\" Source=\"" + aSource + "\">" + aInner +
               "</Kismet>\n";
    }
    std::string Block(const std::string& aKismets) { return "<KismetBlock>\n" + aKismets + "</KismetBlock>\n"; }
    std::string Delay(const char* aSeconds) { return std::string("<TimeDelta>") + aSeconds + "</TimeDelta>"; }
}

TEST_F(PIEScriptTest, CompileTurnsTextsIntoKindsDelaysAndImpactTimes)
{
    PIEScriptRunner runner(mWorld);
    runner.compileFile(Script(Block(Kismet("Pkg.Hit", "EFFECT_HIT_CRIT", "Player") +
                                    Kismet("Pkg.Slow", "DIALOG_SCREEN8_CLOSE", "Dummy1", Delay("abc")) +
                                    Kismet("Pkg.Fast", "DESIGNER_5", "Dummy2", Delay("2.5s")) +
                                    Kismet("Pkg.Imp", "ABILITY_END", "Dummy1", "<ImpactTime>250.9</ImpactTime>") +
                                    Kismet("Pkg.Neg", "ABILITY_END", "Dummy1", "<ImpactTime>-40</ImpactTime>") +
                                    Kismet("Pkg.Big", "ABILITY_END", "Dummy1", "<ImpactTime>1e30</ImpactTime>"))));
    ASSERT_EQ(runner.steps().size(), 6u);
    // An event name becomes its number, and the delay is read from the start of its text: "2.5s"
    // gives 2.5 and "abc" gives 0. A step with no TimeDelta waits 1 second, as the first and the
    // last three show.
    const std::pair<std::int32_t, float> expected[] = {{2003, 1.0f}, {7207, 0.0f}, {6004, 2.5f},
                                                       {1001, 1.0f}, {1001, 1.0f}, {1001, 1.0f}};
    for (std::size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(runner.steps()[i].mKind, expected[i].first);
        EXPECT_FLOAT_EQ(runner.steps()[i].mDelay, expected[i].second);
    }
    // The references are keyed by copy name, so Pkg.Imp is found under PIE_Imp. Impact times lose
    // their fraction, 250.9 becoming 250, and are held to the range from 0 to the largest 32-bit
    // integer, which is where -40 and 1e30 end up.
    EXPECT_EQ(mWorld.mRefs.at(L"PIE_Imp")->getImpactTime(), 250);
    EXPECT_EQ(mWorld.mRefs.at(L"PIE_Neg")->getImpactTime(), 0);
    EXPECT_EQ(mWorld.mRefs.at(L"PIE_Big")->getImpactTime(), std::numeric_limits<std::int32_t>::max());
    const std::string log = Log();
    EXPECT_NE(log.find(" --- Beginning PIE Script compile..."), std::string::npos);
    EXPECT_NE(log.find(" --- PIE Script compile complete: 6 kismet sequences."), std::string::npos) << log;
}

TEST_F(PIEScriptTest, ACompileFailureDropsTheStepsBeforeItAndKeepsThoseAfter)
{
    struct Case
    {
        const char* mName;
        std::string mFailing;
        const char* mMessage;
        // With an unknown event the failing step remains as well, which gives 2; in the other
        // cases only the step after the failure is left.
        std::size_t mSteps; // the failing element's own step kept or not
    };
    // Nobody and Ghost are not among the fixture's actors, and the recording world refuses to load
    // a path that begins with "Missing".
    const Case cases[] = {
        {"source", Kismet("Pkg.X", "DESIGNER_1", "Nobody"), "Source entity 'Nobody' does not exist in level", 1},
        {"sequence", Kismet("Missing.X", "DESIGNER_1", "Dummy1"), "Cannot find sequence 'Missing.X'", 1},
        {"event", Kismet("Pkg.X", "effect_init", "Dummy1"), "Event name 'effect_init' not known", 2},
        {"primary", Kismet("Pkg.X", "DESIGNER_1", "Dummy1", "<Targets><Primary Name=\"Ghost\"/></Targets>"),
         "Primary target entity Ghost not found in level", 1},
        {"secondary",
         Kismet("Pkg.X", "DESIGNER_1", "Dummy1",
                "<Targets><Primary Name=\"Dummy2\"/><Secondary Name=\"Ghost\"/></Targets>"),
         "Secondary target entity Ghost not found in level", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        PIEScriptRunner runner(mWorld);
        // Two good steps come before the failing one and one after it. Pkg.A and Pkg.B are gone in
        // every case, so the survivors show that compiling goes on past the failure.
        runner.compileFile(Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1") + Kismet("Pkg.B", "DESIGNER_2", "Dummy2") +
                                        c.mFailing + Kismet("Pkg.Last", "DESIGNER_3", "Player"))));
        ASSERT_EQ(runner.steps().size(), c.mSteps);
        // 6002 is DESIGNER_3, the event of the step written after the failure.
        EXPECT_EQ(runner.steps().back().mKind, 6002);
        // The step kept from the failed event lookup has kind -1, so its place in the list is held
        // without a known event.
        if (c.mSteps == 2)
        {
            EXPECT_EQ(runner.steps().front().mKind, -1);
        }
        const std::string log = Log();
        EXPECT_NE(log.find(c.mMessage), std::string::npos) << log;
        EXPECT_NE(log.rfind(" --- PIE Script compile complete: " + std::to_string(c.mSteps) + " kismet sequences."),
                  std::string::npos);
    }
}

TEST_F(PIEScriptTest, CompileNamesThePlayCopyAndFillsTargetsAndImpactVariables)
{
    // Everything up to the first point is replaced by "PIE_", and later points stay. A path
    // without a point leaves just the prefix.
    EXPECT_EQ(PIEScriptRunner::copyName(L"Pkg.Inner.Seq"), L"PIE_Inner.Seq");
    EXPECT_EQ(PIEScriptRunner::copyName(L"NoPoint"), L"PIE_");
    PIEScriptRunner runner(mWorld);
    runner.compileFile(Script(Block(Kismet("NoPoint", "DESIGNER_1", "Dummy1",
                                           "<Targets><Primary Name=\"Dummy2\"/><Secondary Name=\"Player\"/></Targets>"
                                           "<ImpactTime>1500</ImpactTime>"))));
    ASSERT_EQ(runner.steps().size(), 1u);
    // The bare prefix is still a usable copy name: the sequence is loaded once under it and the
    // step is kept.
    EXPECT_EQ(mWorld.mLoads, std::vector<std::wstring>{L"PIE_"});
    EXPECT_EQ(runner.steps()[0].mSequence->getImpactTime(), 1500);
}

TEST_F(PIEScriptTest, TickFiresEveryDueStepInOneFrameAndStopsAtTheEnd)
{
    PIEScriptRunner runner(mWorld);
    runner.compileFile(Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1", Delay("0.5")) +
                                    Kismet("Pkg.B", "DESIGNER_2", "Dummy1", Delay("2")))));
    runner.tick(3.0f);
    EXPECT_TRUE(mWorld.mFired.empty()) << "nothing plays before Start";
    runner.start();
    // A step's delay counts from the step before it, and what is left of the frame carries over.
    // Of 3.0 seconds A uses 0.5, leaving 2.5; B uses 2, leaving 0.5, which is the elapsed time
    // checked below.
    runner.tick(3.0f);
    EXPECT_EQ(mWorld.mFired, (std::vector<std::pair<std::wstring, std::int32_t>>{{L"PIE_A", 6000}, {L"PIE_B", 6001}}));
    EXPECT_FLOAT_EQ(runner.elapsed(), 0.5f);
    // Firing the last step stops the run and sets the index back to the first, so the next start
    // plays the script again.
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.nextIndex(), 0u);
    EXPECT_NE(Log().find(" --- PIE Script: (3.000000) Firing sequence..."), std::string::npos);

    // Starting again clears the 0.5 left on the timer. Otherwise the 0.4 tick would bring it to
    // 0.9 and fire A at once.
    runner.start();
    runner.tick(0.4f);
    EXPECT_EQ(mWorld.mFired.size(), 2u);
    // 0.4 and 0.1 add up to A's delay of 0.5: a step is due when the timer reaches its delay, not
    // just when it passes it. B still has 2 seconds to wait, so the run goes on.
    runner.tick(0.1f);
    EXPECT_EQ(mWorld.mFired.size(), 3u);
    EXPECT_TRUE(runner.isRunning());
}

TEST_F(PIEScriptTest, StepFiresOneStepPausedWrapsAndLeavesTheTimer)
{
    PIEScriptRunner runner(mWorld);
    runner.step();
    EXPECT_FALSE(runner.isRunning()) << "an empty slot does nothing";
    runner.compileFile(Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1", Delay("5")) +
                                    Kismet("Pkg.B", "DESIGNER_2", "Dummy1", Delay("5")))));
    runner.start();
    runner.tick(1.0f);
    runner.togglePause();
    EXPECT_TRUE(runner.isPaused());
    // Stepping ignores the delay: A fires after 1 second although it asks for 5, and the slot
    // remains both running and paused.
    runner.step();
    EXPECT_EQ(mWorld.mFired.size(), 1u);
    EXPECT_TRUE(runner.isPaused());
    EXPECT_TRUE(runner.isRunning());
    // Had the paused slot counted these 10 seconds, the timer would stand at 11, enough for a
    // further step to fire.
    runner.tick(10.0f);
    EXPECT_EQ(mWorld.mFired.size(), 1u) << "a paused slot's timer stays";
    // The first of these fires B, the last step; the second wraps round to A.
    runner.step();
    runner.step();
    EXPECT_EQ(mWorld.mFired, (std::vector<std::pair<std::wstring, std::int32_t>>{
                                 {L"PIE_A", 6000}, {L"PIE_B", 6001}, {L"PIE_A", 6000}}));
    // The timer still shows the single second ticked before the pause, so neither the three steps
    // nor the paused tick touched it.
    EXPECT_FLOAT_EQ(runner.elapsed(), 1.0f);
    const std::string log = Log();
    EXPECT_NE(log.find(" --- PIE Script: Paused"), std::string::npos);
    EXPECT_NE(log.find(" --- PIE Script: Step 2/2"), std::string::npos);
}

TEST_F(PIEScriptTest, ManagerPlaysTheActiveSlotFromTheHubAndEndOfPlayClearsBoth)
{
    ARVPIEScriptManager& manager = ARVPIEScriptManager::GetInstance();
    // The test's world dies with the fixture while the manager lives on, so the engine's world
    // must be set again before the test ends.
    manager.setWorld(mWorld);
    // The two scripts need different file names, since a shared default name would make the second
    // overwrite the first; the slot's path is checked later too.
    manager.slot(0).compileFile(Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1", Delay("0.5"))), "one.xml"));
    manager.slot(1).compileFile(Script(Block(Kismet("Pkg.B", "DESIGNER_2", "Dummy1", Delay("0.5"))), "two.xml"));
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    Event_Editor_PIEScriptStart start;
    hub.EmitImmediate(&start);
    Event_Sys_FrameStart frame;
    // One second is past the 0.5 delay in both slots, so the lone PIE_A shows that the frame
    // reached the active slot and not the other.
    frame.mDeltaTime = 1.0f;
    hub.EmitImmediate(&frame);
    EXPECT_EQ(mWorld.mFired, (std::vector<std::pair<std::wstring, std::int32_t>>{{L"PIE_A", 6000}}));
    const Event_Editor_EndPIE end{};
    hub.EmitImmediate(&end);
    EXPECT_TRUE(manager.slot(0).steps().empty());
    EXPECT_TRUE(manager.slot(1).steps().empty());
    // Ending play drops the compiled steps but keeps the path of the file they came from.
    EXPECT_EQ(manager.slot(1).path(), (mFolder / "two.xml").string());
    manager.setWorld(EnginePIEScriptWorld::GetInstance());
}

TEST_F(PIEScriptTest, SelectingASlotCompilesItsIniScriptOnlyInTheEditor)
{
    appInitConfig(L"");
    ARVPIEScriptManager& manager = ARVPIEScriptManager::GetInstance();
    manager.setWorld(mWorld);
    // The space and the accented letter test the trip through the ini: the path is widened for
    // storage and must come back as the same UTF-8 bytes.
    const std::string path = Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1")), "slot two é.xml");
    // Keys count from 1 and slots from 0, so ScriptFile2 belongs to slot 1.
    GConfig->SetString(L"UnrealEd.PIEScript", L"ScriptFile2", DRX::widen(path), GEditorIni);
    // GIsEditor is global, so its value is saved here and put back before the test ends.
    const bool wasEditor = GIsEditor;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();

    GIsEditor = false;
    Event_Editor_SetPIEScript2Active second;
    hub.EmitImmediate(&second);
    EXPECT_EQ(manager.activeIndex(), 1);
    EXPECT_TRUE(manager.slot(1).steps().empty()) << "outside the editor only the active slot changes";

    GIsEditor = true;
    // Slot 1 is already active at this point, and selecting it again still compiles its script.
    hub.EmitImmediate(&second);
    EXPECT_EQ(manager.slot(1).path(), path) << "the ini's text is the UTF-8 path";
    EXPECT_EQ(manager.slot(1).steps().size(), 1u);
    Event_Editor_SetPIEScript1Active first;
    hub.EmitImmediate(&first);
    EXPECT_EQ(manager.activeIndex(), 0);
    EXPECT_EQ(manager.slot(1).steps().size(), 1u) << "a slot without its key keeps its steps";

    GIsEditor = wasEditor;
    const Event_Editor_EndPIE end{};
    hub.EmitImmediate(&end);
    manager.setWorld(EnginePIEScriptWorld::GetInstance());
}

TEST_F(PIEScriptTest, TheEditorsPlayKeysDriveTheScripter)
{
    // Actions name their events by type name, so the command events are registered before the
    // actions file is loaded with the registry.
    registerCommandEventTypes();
    BindableActionManager actions(ARVEventManager::GetInstance(), EventTypeRegistry::GetInstance());
    ASSERT_TRUE(actions.loadActions(std::string(ARV_CONTENT_DIR) + "/XML/BindableActions_PIE.xml"));
    const std::pair<const wchar_t*, const char*> expected[] = {
        {L"PIEScript1Active", "Event_Editor_SetPIEScript1Active"},
        {L"PIEScript2Active", "Event_Editor_SetPIEScript2Active"},
        {L"PIEScriptStart", "Event_Editor_PIEScriptStart"},
        {L"PIEScriptTogglePause", "Event_Editor_PIEScriptTogglePause"},
        {L"PIEScriptStep", "Event_Editor_PIEScriptStep"},
    };
    for (const auto& [name, event] : expected)
    {
        SCOPED_TRACE(event);
        const auto action = actions.findAction(name);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->getEventName(), event);
    }
    ARVPIEScriptManager& manager = ARVPIEScriptManager::GetInstance();
    manager.setWorld(mWorld);
    manager.slot(0).compileFile(Script(Block(Kismet("Pkg.A", "DESIGNER_1", "Dummy1"))));
    // The group is enabled before the key is pressed, so that the press below can reach the hub.
    actions.setGroupEnabled(L"editor", true);
    // One press goes from the action through the hub to the manager's active slot and fires A. No
    // start or frame is needed, because stepping does not wait for the timer.
    actions.findAction(L"PIEScriptStep")->press();
    EXPECT_EQ(mWorld.mFired, (std::vector<std::pair<std::wstring, std::int32_t>>{{L"PIE_A", 6000}}));
    const Event_Editor_EndPIE end{};
    ARVEventManager::GetInstance().EmitImmediate(&end);
    manager.setWorld(EnginePIEScriptWorld::GetInstance());
}
