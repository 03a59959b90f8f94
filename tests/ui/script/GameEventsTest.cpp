/*
 * Checks the bridge from C++ events to Lua handlers: a handler is subscribed by name on a window,
 * an event is emitted, and the arguments the Lua function received are compared as text. The Lua
 * script loaded by the fixture appends each call to a global table, which calls() reads and
 * empties, so every comparison covers only what happened since the last one. The game event tests
 * emit at once or through the queue; the later fixture adds slash commands, parsed from a small
 * command list, and bindable actions. Event manager, entity manager and registered handlers are
 * shared by the process, so the teardown order matters.
 */
#include "ScriptTestSupport.h"

#include "commands/TextCommandManager.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnObject.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace
{
    // Lua side: every handler records its window's name and its arguments,
    // each shown with its type (strings quoted, tables with sorted keys).
    const char* const Recorder = R"(
        local function show(v)
            local t = type(v)
            if t == 'table' then
                local keys = {}
                for k in pairs(v) do keys[#keys + 1] = k end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. show(v[k]) end
                return '{' .. table.concat(parts, ';') .. '}'
            elseif t == 'string' then return '"' .. v .. '"'
            elseif t == 'number' then return string.format('%g', v)
            elseif t == 'userdata' then return tolua.type(v)
            else return tostring(v) end
        end
        calls = {}
        function record(w, ...)
            local parts = {w and w:getName() or 'nil'}
            for i = 1, select('#', ...) do parts[#parts + 1] = show((select(i, ...))) end
            calls[#calls + 1] = table.concat(parts, ' ')
        end
        function fail(w, ...)
            record(w, ...)
            error('handler failed')
        end
    )";

    // Three different ids, so that an argument in the wrong place shows in the recorded text.
    constexpr std::int32_t Entity = 55;
    constexpr std::int32_t Source = 70;
    constexpr std::int32_t Target = 71;

    // unitEntity(unit): the entity the unit is bound to, 0 for none.
    int UnitEntity(lua_State* aState)
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        // luaL_checkinteger raises a Lua error for an argument that is not a number, so nothing
        // after it runs in that case.
        const auto unit = static_cast<std::int32_t>(luaL_checkinteger(aState, 1));
        // Instance() may be null; the answer is then 0, the same as for a unit bound to no entity.
        lua_pushinteger(aState, manager != nullptr ? manager->findUnitEntityID(unit) : 0);
        return 1;
    }

    // The "Events" table the interface makes from the registered names.
    void PublishEvents(VirtualMachine& aMachine)
    {
        // Lua is given the addresses of these events. A deque does not move its elements when it
        // grows at the end, and being static it outlives each test's Lua machine.
        static std::deque<UIGameEvent> events;
        lua_State* state = aMachine.mState;
        lua_newtable(state);
        for (const std::string& name : ScriptedWindow::getGameEventNames())
        {
            UIGameEvent& event = events.emplace_back();
            event.mName = name;
            lua_pushstring(state, name.c_str());
            aMachine.pushObject(&event);
            // The key and the value lie above the table, which is therefore at -3. The call pops
            // both, leaving the table on top for the next name and finally for lua_setglobal.
            lua_rawset(state, -3);
        }
        lua_setglobal(state, "Events");
        lua_register(state, "unitEntity", &UnitEntity);
    }

    // Delivers aEvent at once for aModule. The module class is the
    // interface manager's; only its address matters to the handlers.
    template <class E>
    void EmitForModule(const E& aEvent, InterfaceModule* aModule)
    {
        // The subject is passed by address along with its type and the event's type, so that
        // delivery can be matched on all of them. A null module stands for windows created without
        // one, such as the fixture's.
        ARVEventManager::GetInstance().EmitImmediate(aModule, &aEvent, typeid(InterfaceModule*), typeid(E));
    }

    template <class E>
    std::function<void()> At(E aEvent)
    {
        // The event is copied into the closure, and the address passed on is that of the copy. The
        // function can thus be called repeatedly, after the original is gone.
        return [aEvent] { ARVEventManager::GetInstance().EmitImmediate(&aEvent); };
    }

    // Gives each test a Lua machine, one scripted window and an entity manager, with nothing
    // subscribed yet. Windows are made from ScriptTest.layout with the prefix "Test_", which is
    // why the recorded names begin so.
    class GameEventsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The handlers are registered before PublishEvents, which builds the Lua "Events"
            // table from the registered names.
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            mManager = &GameEntityManager::GetInstance();
            mWindow.reset(static_cast<ScriptedWindow*>(
                createARVScriptedWindow(nullptr, &mMachine, "ScriptTest.layout", "Test_")));
            // executeString gives an empty text when the code ran and returned nothing; an error
            // would appear here as text.
            ASSERT_EQ(mMachine.executeString(Recorder), "");
            PublishEvents(mMachine);
        }
        void TearDown() override
        {
            // Handlers are dropped first, then the window, then the entity manager, so that
            // nothing is bound when the queue is emptied below. The window is null if SetUp
            // stopped early.
            if (mWindow)
                mWindow->clearHandlers();
            mWindow.reset();
            GameEntityManager::shutdown();
            // Delivers what is still queued, so that no event of this test reaches the next one.
            ARVEventManager::GetInstance().BroadCastEvents();
            UObject::StaticExit();
        }
        CEGUI::Window* root() { return mWindow->getRootWindow(); }
        CEGUI::Window* child(const char* aPath) { return root()->getChild(aPath); }
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with a failure noted.
        void run(const std::string& aSource) { ASSERT_EQ(mMachine.executeString(aSource), "") << aSource; }
        // The recorded calls, joined by " | ", and forgotten.
        std::string calls()
        {
            // Reading and emptying happen in one Lua chunk, so a second calls() gives "" unless
            // something was called in between.
            std::string text = mMachine.executeString("local s = table.concat(calls, ' | '); calls = {}; return s");
            // "[-1]\"...\" <string>\n"
            const auto open = text.find('"');
            const auto close = text.rfind('"');
            // Takes what lies between the outermost quotes, so quotes inside the recorded
            // arguments stay. For [-1]"" the two positions are 4 and 5 and the result is empty.
            // Text with fewer than two quotes, such as an error without any, is returned whole and
            // shows up in the failed comparison.
            return open == std::string::npos || close <= open ? text : text.substr(open + 1, close - open - 1);
        }
        std::int32_t unitEntity(std::int32_t aUnit) const { return mManager->findUnitEntityID(aUnit); }

        // Declared before the window, so it is destroyed after it; the window was created with a
        // pointer to this machine.
        VirtualMachine mMachine;
        GameEntityManager* mManager = nullptr;
        std::unique_ptr<ScriptedWindow> mWindow;
    };

    // One row of the table below: the event name to subscribe to, a function that emits the event,
    // and the calls() text expected from a single emission.
    struct GameEventCase
    {
        const char* mName;
        std::function<void()> mFire;
        const char* mExpected;
    };

    // Builds one case for each game event name. The rows for Entity expect two calls, for units 2
    // and 11, so the caller must bind both before firing them.
    std::vector<GameEventCase> Cases()
    {
        Event_UI_UnitCombat combat{Source, Target, 900, 3, {}};
        // Statistic 7 occurs twice. The Lua table is keyed by statistic, so the later entry
        // replaces the earlier: the expected text has value -40 with resultCode 6, and the -25 is
        // gone.
        combat.mStatResults = SharedRef<std::vector<CombatStatResult>>(new std::vector<CombatStatResult>{
            {7, 1, 4, -25}, {9, 2, 0, 5}, {7, 6, 2, -40}});
        Event_NetIn_onBeginAidWait aid;
        // This event carries named properties instead of fields, so the names must match exactly
        // those the handler reads.
        aid.setProperty("TimeToAid", std::int32_t{30});
        // The list becomes a Lua table counted from 1: respawners 101 and 102 appear under keys 1
        // and 2. One name has an umlaut, to show that the text arrives as UTF-8.
        DRX::UntypedPropertyList respawners;
        for (int i = 1; i <= 2; ++i)
        {
            DRX::BasicPropertyTree<DRX::NullType> respawner;
            respawner.setProperty("respawnerID", std::int32_t{100 + i});
            respawner.setProperty("respawnerName", DRX::String(i == 1 ? "Höhle" : "Gate"));
            respawners.addProperty(respawner);
        }
        aid.setProperty("respawners", respawners);
        // The first ring arrives as a table of its own and the rest as a list counted from 1. In
        // each, the numbers are region, display name and world: {1, 11, 21} gives RegionID 1,
        // DisplayName 11, WorldID 21.
        Event_UI_onRingTransporterList rings{{1, 11, 21, L"Brightwater ü"}, {{2, 12, 22, L"Harrowgate"}, {3, 13, 23, L"Stonereach"}}};
        static ScriptedView* const noView = nullptr;
        (void)noView;

        // The expected texts pin down where arguments differ from the event's fields. Inventory
        // slots are swapped, {4, 9} giving "9 4"; action indices gain one, 0 giving 1 and 9 giving
        // 10; TargetChanged and PetChanged pass no number at all. The duel's name list counts from
        // 0, unlike the other lists. For the key press, 0x41 arrives as 65, and the modifier value
        // 5, with bits 0 and 2 set, as true false true.
        return {
            {"ModuleLoaded", [] {
                 // Module events go to the windows of one module. The fixture's window was created
                 // with a null module, so null is the subject that reaches it.
                 EmitForModule(Event_UI_ModuleLoaded{L"Chat ☆"}, nullptr);
             }, "Test_Panel \"Chat ☆\""},
            {"ModuleUnloading", [] {
                 EmitForModule(Event_UI_ModuleUnloading{}, nullptr);
             }, "Test_Panel"},
            {"OptionsChangeApplied", At(Event_UI_Options_Change_Applied{}), "Test_Panel"},
            {"PlayerCreated", At(Event_UI_PlayerCreated{1}), "Test_Panel 1"},
            {"TargetChanged", At(Event_UI_TargetChanged{2}), "Test_Panel"},
            {"PetChanged", At(Event_UI_PetChanged{20}), "Test_Panel"},
            {"SquadChanged", At(Event_UI_SquadChanged{12}), "Test_Panel 12"},
            {"UnitEffectsUpdate", At(Event_UI_UnitEffectsUpdate{Entity}), "Test_Panel 2 | Test_Panel 11"},
            {"UnitEffectsTooltipsUpdate", At(Event_UI_UnitEffectsTooltipsUpdate{Entity}), "Test_Panel 2 | Test_Panel 11"},
            {"StatUpdated", At(Event_Entity_StatUpdate{Entity, 7, 80, 120}), "Test_Panel 2 7 80 120 | Test_Panel 11 7 80 120"},
            {"PropertyUpdated", At(Event_Entity_PropertyUpdate{Entity, 3, -4}), "Test_Panel 2 3 -4 | Test_Panel 11 3 -4"},
            {"MissionLogUpdated", At(Event_UI_MissionLogUpdate{}), "Test_Panel"},
            {"MissionTrackerUpdated", At(Event_UI_MissionTrackerUpdate{}), "Test_Panel"},
            {"MissionRewards", At(Event_UI_MissionRewards{}), "Test_Panel"},
            {"DialogDisplay", At(Event_UI_DialogDisplay{}), "Test_Panel"},
            {"GreetDisplay", At(Event_UI_GreetDisplay{}), "Test_Panel"},
            {"InteractionTimer", At(Event_UI_InteractionTimer{"Öffnen", 1.5f, 4.0f}), "Test_Panel \"Öffnen\" 1.5 4"},
            {"TriggerTutorialDialog", At(Event_UI_TriggerTutorialDialog{17}), "Test_Panel 17"},
            {"InventoryUpdateSlot", At(Event_UI_InventoryUpdateSlot{4, 9}), "Test_Panel 9 4"},
            {"InventoryHideSlot", At(Event_UI_InventoryHideSlot{5, 8}), "Test_Panel 8 5"},
            {"InventoryCooldownUpdate", At(Event_UI_InventoryCooldown{8, 5, 2.5f, 10.0f}), "Test_Panel 5 8 2.5 10"},
            {"InventoryClear", At(Event_UI_InventoryClear{}), "Test_Panel"},
            {"InventoryUpdateContainerSize", At(Event_UI_InventoryUpdateContainerSize{3}), "Test_Panel 3"},
            {"InventoryUpdateContainerActiveSlot", At(Event_UI_InventoryUpdateContainerActiveSlot{6}), "Test_Panel 6"},
            {"InventoryUpdateCash", At(Event_UI_InventoryUpdateCash{123456}), "Test_Panel 123456"},
            {"VaultVisibility", At(Event_UI_VaultVisibility{true}), "Test_Panel true"},
            {"VendorOpen", At(Event_UI_VendorOpen{}), "Test_Panel"},
            {"VendorClose", At(Event_UI_VendorClose{}), "Test_Panel"},
            {"VendorUpdateSlot", At(Event_UI_VendorUpdateSlot{0}), "Test_Panel 0"},
            {"MailCloseNewMessage", At(Event_UI_MailCloseNewMessage{}), "Test_Panel"},
            {"MailReactivateNewMessage", At(Event_UI_MailReactivateNewMessage{}), "Test_Panel"},
            {"MailUpdateMailbox", At(Event_UI_MailUpdateMailbox{}), "Test_Panel"},
            {"MailDisplayMessage", At(Event_UI_MailDisplayMessage{41}), "Test_Panel 41"},
            {"MailUpdateMessage", At(Event_UI_MailUpdateMessage{42}), "Test_Panel 42"},
            {"MailMessageRemoved", At(Event_UI_MailMessageRemoved{43}), "Test_Panel 43"},
            {"UpdateNewMessageItemAttachment", At(Event_UI_UpdateNewMessageItemAttachment{}), "Test_Panel"},
            {"ExperienceUpdate", At(Event_UI_ExperienceUpdate{}), "Test_Panel"},
            {"RKPVisibility", At(Event_UI_RKPVisibility{false}), "Test_Panel false"},
            {"MinigameVisibility", At(Event_UI_MinigameVisibility{true}), "Test_Panel true"},
            {"MinigameName", At(Event_UI_MinigameName{"Kryptografie"}), "Test_Panel \"Kryptografie\""},
            {"StartMinigameDialog", At(Event_UI_StartMinigameDialog{"Hack", "Schwer", 3, "Spielen", 12, true, false, true}),
             "Test_Panel \"Hack\" \"Schwer\" 3 \"Spielen\" 12 true false true"},
            {"StartMinigameDialogClose", At(Event_UI_StartMinigameDialogClose{}), "Test_Panel"},
            {"MinigameRegistrationPrompt", At(Event_UI_MinigameRegistrationPrompt{250}), "Test_Panel 250"},
            {"MinigameEditRegistrationPrompt", At(Event_UI_MinigameEditRegistrationPrompt{}), "Test_Panel"},
            {"MinigameRegistrationUpdate", At(Event_UI_MinigameRegistrationUpdate{}), "Test_Panel"},
            {"MinigameSpectateList", At(Event_UI_MinigameSpectateList{}), "Test_Panel"},
            {"TargetPlayingMinigameUpdate", At(Event_UI_TargetPlayingMinigameUpdate{}), "Test_Panel"},
            {"AddOrUpdateMinigameHelper", At(Event_UI_AddOrUpdateMinigameHelper{{"Jürgen", 77, "Hilfe", 12, 7, true}, true}),
             "Test_Panel true 77 \"Jürgen\" 12 \"Dm\" \"Hilfe\" true"},
            {"RemoveMinigameHelper", At(Event_UI_RemoveMinigameHelper{77}), "Test_Panel 77"},
            {"MinigameHelpRequestCreate", At(Event_UI_MinigameHelpRequestCreate{"Ana", 2, 9, "n", "G", "D", 4, "V"}),
             "Test_Panel \"Ana\" 2 9 \"n\" \"G\" \"D\" 4 \"V\""},
            {"MinigameCallDisplay", At(Event_UI_MinigameCallDisplay{"Bo", 3, 8, 50, "G", "D", "V", 5, "Dr."}),
             "Test_Panel \"Bo\" 3 8 50 \"G\" \"D\" \"V\" 5 \"Dr.\""},
            {"MinigameProgressBar", At(Event_UI_MinigameProgressBar{0.25f}), "Test_Panel 0.25"},
            {"MinigameSecondsLeft", At(Event_UI_MinigameSecondsLeft{12}), "Test_Panel 12"},
            {"MinigameContactCount", At(Event_UI_MinigameContactCount{4}), "Test_Panel 4"},
            {"MinigameCallResult", At(Event_UI_MinigameCallResult{2}), "Test_Panel 2"},
            {"MinigameCallHide", At(Event_UI_MinigameCallHide{}), "Test_Panel"},
            {"MinigameObserver", At(Event_UI_MinigameObserver{"C", "T", "I", 1, 60}), "Test_Panel \"C\" \"T\" \"I\" 1 60"},
            {"AbilityUpdate", At(Event_UI_AbilityUpdate{2, 3001}), "Test_Panel 2 3001"},
            {"AbilityCooldownUpdate", At(Event_UI_AbilityCooldown{3001, 0.5f, 8.0f}), "Test_Panel 3001 0.5 8"},
            {"AutoCycle", At(Event_UI_AutoCycle{true}), "Test_Panel true"},
            {"VirtualKeyPress", At(Event_Input_KeyPress{0x41, 5}), "Test_Panel \"CTRL + SHIFT + A\" 65 true false true"},
            {"LoginSuccess", At(Event_UI_LoginSuccess{}), "Test_Panel"},
            {"LoginFailed", At(Event_UI_LoginFailed{"Passwort falsch", 401}), "Test_Panel 401 \"Passwort falsch\""},
            {"ServerSelectSuccess", At(Event_UI_ServerSelectionMade{L"Ägypten"}), "Test_Panel \"Ägypten\""},
            {"CharacterListUpdate", At(Event_UI_CharacterListUpdate{}), "Test_Panel"},
            {"CharacterSelectionUpdate", At(Event_UI_CharacterSelectionUpdate{-1}), "Test_Panel -1"},
            {"CreationBodyUpdate", At(Event_UI_CreationBodyUpdate{1, 2, 3, 0}), "Test_Panel 1 2 3 0"},
            {"CreationVisualsUpdate", At(Event_UI_CreationVisualsUpdate{}), "Test_Panel"},
            {"CreationFailed", At(Event_UI_CharacterCreateFailed{"Name vergeben"}), "Test_Panel \"Name vergeben\""},
            {"PreRender", At(Event_UI_PreRender{reinterpret_cast<FSceneView*>(0x10)}), "Test_Panel ScriptedView"},
            {"UnitCombat", At(combat),
             "Test_Panel 900 3 {7={damageType=2;resultCode=6;value=-40};9={damageType=0;resultCode=2;value=5}}"},
            {"UnitStealth", At(Event_UI_UnitStealth{Entity, 1}), "Test_Panel 2 true | Test_Panel 11 true"},
            {"LevelChanged", At(Event_UI_LevelChanged{Entity, 14}), "Test_Panel 2 14 | Test_Panel 11 14"},
            {"MinimapUpdated", At(Event_UI_MinimapUpdated{}), "Test_Panel"},
            {"RingTransporterList", At(rings),
             "Test_Panel {DisplayName=11;DisplayNameString=\"Brightwater ü\";RegionID=1;WorldID=21} "
             "{1={DisplayName=12;DisplayNameString=\"Harrowgate\";RegionID=2;WorldID=22};"
             "2={DisplayName=13;DisplayNameString=\"Stonereach\";RegionID=3;WorldID=23}}"},
            {"CombatState", At(Event_UI_CombatState{true}), "Test_Panel true"},
            {"UnitAbilityStart", At(Event_UI_AbilityStart{2, 3002, 1.25f, 2.0f}), "Test_Panel 2 3002 1.25 2"},
            {"UnitAbilityEnd", At(Event_UI_AbilityEnd{2, 3002}), "Test_Panel 2 3002"},
            {"LootDisplay", At(Event_UI_LootDisplay{true}), "Test_Panel true"},
            {"TrainerUpdate", At(Event_UI_TrainerUpdate{}), "Test_Panel"},
            {"TrainerOpen", At(Event_UI_TrainerOpen{}), "Test_Panel"},
            {"ActionUpdated", At(Event_UI_ActionUpdate{0}), "Test_Panel 1"},
            {"ActionCooldownUpdated", At(Event_UI_ActionCooldown{9, 3.0f, 6.0f}), "Test_Panel 10 3 6"},
            {"SctTextLevelChanged", At(Event_Property_SctTextLevel{}), "Test_Panel"},
            {"TellSent", At(Event_UI_CommTellSent{L"Dorian", L"Grüße ✓"}), "Test_Panel \"Dorian\" \"Grüße ✓\""},
            {"ChannelJoined", At(Event_UI_CommChannelJoined{L"Händler", 3}), "Test_Panel \"Händler\" 3"},
            {"ChannelLeft", At(Event_UI_CommChannelLeft{L"Händler", 3}), "Test_Panel \"Händler\" 3"},
            {"MessageReceived", At(Event_UI_CommMessageReceived{L"Händler", 15, L"Kel'dan", 2, 1, L"Ja. Ωmega"}),
             "Test_Panel \"Kel'dan\" 2 15 \"Händler\" 1 \"Ja. Ωmega\""},
            {"SplashMessageReceived", At(Event_UI_SplashMessageReceived{4, L"Stufe erreicht!"}),
             "Test_Panel 4 \"Stufe erreicht!\""},
            {"GroupInvitation", At(Event_UI_GroupInvitation{1, L"Jörn", true}), "Test_Panel 1 \"Jörn\" true"},
            {"CraftingAllowedUpdate", At(Event_UI_CraftingAllowedUpdate{}), "Test_Panel"},
            {"CraftingBlueprintUpdate", At(Event_UI_BlueprintUpdate{501}), "Test_Panel 501"},
            {"DisciplineExpertiseUpdate", At(Event_UI_DisciplineExpertiseUpdate{6, 40}), "Test_Panel 6 40"},
            {"ParadigmLevelUpdate", At(Event_UI_ParadigmLevelUpdate{2, 5}), "Test_Panel 2 5"},
            {"NetworkDisconnected", At(Event_UI_NetDisconnect{}), "Test_Panel"},
            {"onDuelChallenge", At(Event_UI_onDuelChallenge{L"Varkos", {L"Guard", L"Brute"}}),
             "Test_Panel \"Varkos\" {0=\"Guard\";1=\"Brute\"}"},
            {"DuelTimerStart", At(Event_UI_DuelTimerStart{5.0f}), "Test_Panel 5"},
            {"SpaceQueued", At(Event_UI_SpaceQueued{}), "Test_Panel"},
            {"SpaceQueueReady", At(Event_UI_SpaceQueueReady{}), "Test_Panel"},
            {"SpaceDestroyed", At(Event_UI_SpaceDestroyed{}), "Test_Panel"},
            {"BeginWait", At(aid),
             "Test_Panel 30 {1={respawnerID=101;respawnerName=\"Höhle\"};2={respawnerID=102;respawnerName=\"Gate\"}}"},
            {"EndWait", At(Event_NetIn_onEndAidWait{}), "Test_Panel"},
        };
    }

    // Runs the whole table with one subscription at a time, so each recorded text can only come
    // from the event under test.
    TEST_F(GameEventsTest, EveryGameEventCallsItsHandlerWithTheEventsFields)
    {
        mManager->setUnitEntity(2, Entity);  // Target
        mManager->setUnitEntity(11, Entity); // Squad2
        // Drops anything recorded while the units were being bound.
        run("calls = {}");
        const std::vector<GameEventCase> cases = Cases();
        std::set<std::string> covered;
        for (const GameEventCase& test : cases)
        {
            SCOPED_TRACE(test.mName);
            covered.insert(test.mName);
            mWindow->subscribeGameEvent(root(), test.mName, "record");
            test.mFire();
            EXPECT_EQ(calls(), test.mExpected);
            mWindow->unsubscribeGameEvent(root(), test.mName);
            // Fired a second time after unsubscribing: silence here shows that the binding is gone
            // and cannot disturb the next case.
            test.mFire();
            EXPECT_EQ(calls(), "") << "still bound after unsubscribing";
        }
        const std::vector<std::string> names = ScriptedWindow::getGameEventNames();
        // The count catches a name registered twice, which the comparison of sets below cannot
        // see. The sets catch a name without a case or a case without a name, so a new event needs
        // a row in Cases() and a new number here.
        EXPECT_EQ(names.size(), 102u);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), covered);
    }

    // The view object kept the frame's view after the handlers returned: a pointer into a dead stack frame.
    TEST_F(GameEventsTest, AKeptViewIsClearedOnceThePreRenderHandlersReturn)
    {
        // Stores the view in a Lua global, so that it can still be used after the handler has
        // returned.
        run("function keep(w, view) Kept = view end");
        mWindow->subscribeGameEvent(root(), "PreRender", "keep");
        // The pointer 0x10 is only a mark that is not null; no view lies there, so it must not be
        // followed.
        At(Event_UI_PreRender{reinterpret_cast<FSceneView*>(0x10)})();
        // A cleared view answers with 0, 0 and false instead of following the stored pointer.
        // Results are listed from the top of the Lua stack, so the last one returned, front, comes
        // first and p.x last.
        EXPECT_EQ(mMachine.executeString("local p, front = Kept:worldToPixel(Vector3(1, 2, 3)) return p.x, p.y, front"),
                  "[-1]false <boolean>\n[-2]0 <number>\n[-3]0 <number>\n");
    }

    TEST_F(GameEventsTest, PerUnitEventsCallNothingForAnEntityWithoutUnits)
    {
        mWindow->subscribeGameEvent(root(), "StatUpdated", "record");
        const Event_Entity_StatUpdate event{Entity, 7, 1, 2};
        ARVEventManager::GetInstance().EmitImmediate(&event);
        // The entity is bound to no unit yet, so there is no unit to call the handler for,
        // although one is subscribed.
        EXPECT_EQ(calls(), "");
        // Bound as 13 and then 1, but delivered as 1 and then 13: the calls follow the unit
        // number, not the order of binding.
        mManager->setUnitEntity(13, Entity);
        mManager->setUnitEntity(1, Entity);
        ARVEventManager::GetInstance().EmitImmediate(&event);
        EXPECT_EQ(calls(), "Test_Panel 1 7 1 2 | Test_Panel 13 7 1 2");
    }

    // For a per-unit event, an error ends the remaining units of that binding only; other windows
    // still get all of theirs.
    TEST_F(GameEventsTest, AFailingPerUnitCallEndsThatDeliveryOnly)
    {
        mManager->setUnitEntity(2, Entity);
        mManager->setUnitEntity(10, Entity);
        // The Lua function "fail" records its arguments before it raises the error, so a failing
        // call is still visible in calls().
        mWindow->subscribeGameEvent(root(), "LevelChanged", "fail");
        mWindow->subscribeGameEvent(child("Test_Button"), "LevelChanged", "record");
        const Event_UI_LevelChanged event{Entity, 9};
        ARVEventManager::GetInstance().EmitImmediate(&event);
        // The panel fails at unit 2 and is not called for unit 10, while the button is called for
        // both.
        EXPECT_EQ(calls(), "Test_Panel 2 9 | Test_Button 2 9 | Test_Button 10 9");
        // The failing binding stays and is called again.
        ARVEventManager::GetInstance().EmitImmediate(&event);
        EXPECT_EQ(calls(), "Test_Panel 2 9 | Test_Button 2 9 | Test_Button 10 9");
    }

    TEST_F(GameEventsTest, UnitCombatBindsTheCombatantsForTheCallOnly)
    {
        // The handler asks for units 30 and 31 while it runs, which is the only time they are
        // bound to the two combatants.
        run("function combat(w, ability, result, hits)\n"
            "  record(w, ability, result, hits, unitEntity(30), unitEntity(31))\n"
            "end\n"
            "function combatFails(w, ...) combat(w, ...); error('boom') end");
        // The second function records the same and then fails, so both rounds expect the same
        // text; what differs is that the bindings must also be undone after an error. Subscribing
        // again replaces the function of the round before.
        for (const char* function : {"combat", "combatFails"})
        {
            SCOPED_TRACE(function);
            mWindow->subscribeGameEvent(root(), "UnitCombat", function);
            const Event_UI_UnitCombat event{Source, Target, 12, 1, {}};
            ARVEventManager::GetInstance().EmitImmediate(&event);
            // No result list: an empty table.
            EXPECT_EQ(calls(), "Test_Panel 12 1 {} 70 71");
            // Asked from C++ once delivery is over: both units must be free again, whichever way
            // the handler ended.
            EXPECT_EQ(unitEntity(30), 0);
            EXPECT_EQ(unitEntity(31), 0);
        }
    }

    TEST_F(GameEventsTest, AHandlerMayUnbindOrRebindItselfWhileItRuns)
    {
        mManager->setUnitEntity(2, Entity);
        mManager->setUnitEntity(11, Entity);
        // The functions reach their window through the global Test_Panel and change its
        // subscription to the very event being delivered. Each records a word of its own, which
        // tells which function was called.
        run("function once(w, ...) record(w, 'once', ...); Test_Panel:unsubscribe(Events.UnitStealth) end\n"
            "function first(w, ...) record(w, 'first', ...); Test_Panel:subscribe(Events.UnitStealth, 'second') end\n"
            "function second(w, ...) record(w, 'second', ...) end");
        const Event_UI_UnitStealth event{Entity, 0};

        // The units are read before the first call: the remaining ones are
        // still called, then nothing more.
        mWindow->subscribeGameEvent(root(), "UnitStealth", "once");
        ARVEventManager::GetInstance().EmitImmediate(&event);
        EXPECT_EQ(calls(), "Test_Panel \"once\" 2 false | Test_Panel \"once\" 11 false");
        // The unsubscription made during the first delivery takes effect from the next one.
        ARVEventManager::GetInstance().EmitImmediate(&event);
        EXPECT_EQ(calls(), "");

        mWindow->subscribeGameEvent(root(), "UnitStealth", "first");
        ARVEventManager::GetInstance().EmitImmediate(&event);
        // "first" subscribes "second" during its call for unit 2, yet unit 11 still gets "first":
        // a delivery ends with the function it began with.
        EXPECT_EQ(calls(), "Test_Panel \"first\" 2 false | Test_Panel \"first\" 11 false");
        ARVEventManager::GetInstance().EmitImmediate(&event);
        EXPECT_EQ(calls(), "Test_Panel \"second\" 2 false | Test_Panel \"second\" 11 false");
    }

    // Two windows from the same layout belong to different modules and differ only in name prefix,
    // so the recorded name tells which one was reached.
    TEST_F(GameEventsTest, ModuleEventsReachOnlyTheWindowsOfTheirModule)
    {
        // Two locals supply two distinct addresses to use as modules. They are declared before the
        // windows and so outlive them.
        int moduleA = 0;
        int moduleB = 0;
        auto* a = reinterpret_cast<InterfaceModule*>(&moduleA);
        auto* b = reinterpret_cast<InterfaceModule*>(&moduleB);
        std::unique_ptr<ScriptedWindow> windowA(
            static_cast<ScriptedWindow*>(createARVScriptedWindow(a, &mMachine, "ScriptTest.layout", "A_")));
        std::unique_ptr<ScriptedWindow> windowB(
            static_cast<ScriptedWindow*>(createARVScriptedWindow(b, &mMachine, "ScriptTest.layout", "B_")));
        windowA->subscribeGameEvent(windowA->getRootWindow(), "ModuleLoaded", "record");
        windowB->subscribeGameEvent(windowB->getRootWindow(), "ModuleLoaded", "record");
        // Both windows listen for this event, so only the module can keep the second one out.
        EmitForModule(Event_UI_ModuleLoaded{L"A"}, a);
        EXPECT_EQ(calls(), "A_Panel \"A\"");
        // Sent to the second module, whose window listens for loading but not for unloading: the
        // type of the event has to match as well as the module.
        EmitForModule(Event_UI_ModuleUnloading{}, b);
        EXPECT_EQ(calls(), "");
        // Handlers are removed before the windows are destroyed at the end of the test, as
        // TearDown does for the fixture's own window.
        windowA->clearHandlers();
        windowB->clearHandlers();
    }

    TEST_F(GameEventsTest, UnknownNamesAreRefusedAndErrorsDoNotStopOtherWindows)
    {
        // Event names are matched with their case: "TargetChanged" exists, "targetchanged" does
        // not, and subscribing to it throws instead of binding nothing.
        EXPECT_THROW(mWindow->subscribeGameEvent(root(), "targetchanged", "record"), CEGUI::ScriptException);
        mWindow->subscribeGameEvent(root(), "InventoryUpdateCash", "fail");
        mWindow->subscribeGameEvent(child("Test_List"), "InventoryUpdateCash", "record");
        // Emit only queues; nothing is called before BroadCastEvents. The events are made on the
        // heap and not deleted here.
        ARVEventManager::GetInstance().Emit(new Event_UI_InventoryUpdateCash{5});
        ARVEventManager::GetInstance().Emit(new Event_UI_InventoryUpdateCash{6});
        ARVEventManager::GetInstance().BroadCastEvents();
        // The panel's function fails on each event, yet the list is still called, and the second
        // event reaches both again, in the order queued.
        EXPECT_EQ(calls(), "Test_Panel 5 | Test_List 5 | Test_Panel 6 | Test_List 6");
    }

    // --- slash commands and actions ----------------------------------------------

    class CommandEventsTest : public GameEventsTest
    {
    protected:
        // Adds to the base fixture a registry of event types and a command manager that has read
        // two commands: /roll with an optional last parameter, and /bytes with one parameter of
        // each of five types.
        void SetUp() override
        {
            GameEventsTest::SetUp();
            // The event types come before the command list, whose entries refer to them by
            // EventName.
            ARVScript::registerUICommandEventTypes(mRegistry);
            mCommands = std::make_unique<DRX::TextCommandManager>(ARVEventManager::GetInstance(), mRegistry);
            std::istringstream list(R"(<?xml version="1.0" encoding="UTF-8"?>
<cmd:CommandList xmlns:cmd="http://schemas.drx.invalid/common/slash_commands">
  <Command CommandName="/roll" EventName="Event_UI_SlashCommand" Description="d" Usage="/roll n [text]" Access="g">
    <MandatoryParam ParamName="Count" PType="Integer" ParamDescription="n"/>
    <OptionalParam ParamName="Text" PType="String" ParamDescription="t"/>
  </Command>
  <Command CommandName="/bytes" EventName="Event_UI_SlashCommand" Description="d" Usage="/bytes a b c d" Access="g">
    <MandatoryParam ParamName="A" PType="Integer8" ParamDescription="a"/>
    <MandatoryParam ParamName="B" PType="UInteger8" ParamDescription="b"/>
    <MandatoryParam ParamName="C" PType="Integer16" ParamDescription="c"/>
    <MandatoryParam ParamName="D" PType="Float" ParamDescription="d"/>
    <MandatoryParam ParamName="E" PType="Boolean" ParamDescription="e"/>
  </Command>
</cmd:CommandList>)");
            // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
            // both commands being there.
            ASSERT_TRUE(mCommands->loadCommandList(list, "test commands"));
        }
        void TearDown() override
        {
            // The base goes first: its window may hold subscriptions made with pointers to
            // commands, which mCommands owns and which must last until those are cleared.
            GameEventsTest::TearDown();
            mCommands.reset();
        }
        // Returns null for an unknown name. The command stays owned by mCommands, so the pointer
        // must not be kept beyond it.
        const DRX::TextCmd* command(const std::wstring& aName)
        {
            const auto found = mCommands->getCommands().find(aName);
            return found == mCommands->getCommands().end() ? nullptr : found->second.get();
        }
        void type(const std::wstring& aLine)
        {
            // A line that parses is only queued; the broadcast that follows makes the handlers run
            // before type() returns.
            EXPECT_EQ(mCommands->processLine(aLine).mKind, DRX::TextCommandOutcome::Queued);
            ARVEventManager::GetInstance().BroadCastEvents();
        }
        // Each argument is optional: a null pointer leaves its property unset, which is different
        // from setting it to false or 0.
        void act(const std::wstring* aName, const bool* aReleased, const float* aTime)
        {
            std::unique_ptr<DRX::SubjectEvent<void>> event(mRegistry.Create("Event_UI_BindableAction"));
            ASSERT_NE(event, nullptr);
            if (aName != nullptr)
                event->setProperty("name", *aName);
            if (aReleased != nullptr)
                event->setProperty("released", *aReleased);
            if (aTime != nullptr)
                event->setProperty("time", *aTime);
            // Delivered before this returns, so the event may be freed at the end of the function
            // and calls() can be read straight after act().
            event->emitImmediate(ARVEventManager::GetInstance());
        }

        EventTypeRegistry mRegistry;
        std::unique_ptr<DRX::TextCommandManager> mCommands;
    };

    TEST_F(CommandEventsTest, CommandHandlersTakeTheirOwnCommandWithItsTypedParameters)
    {
        ASSERT_NE(command(L"/roll"), nullptr);
        ASSERT_NE(command(L"/bytes"), nullptr);
        // Two windows share /roll and a third takes /bytes, so a command reaching the wrong
        // handler would show by its window's name.
        mWindow->subscribeCommand(root(), command(L"/roll"), "record");
        mWindow->subscribeCommand(child("Test_Button"), command(L"/roll"), "record");
        mWindow->subscribeCommand(child("Test_List"), command(L"/bytes"), "record");

        // The last text parameter takes the rest of the line, spaces included: "für alle" arrives
        // as one string.
        type(L"/roll 6 für alle");
        EXPECT_EQ(calls(), "Test_Panel 6 \"für alle\" | Test_Button 6 \"für alle\"");
        // Without the optional parameter the function gets fewer arguments.
        type(L"/roll 3");
        EXPECT_EQ(calls(), "Test_Panel 3 | Test_Button 3");
        // Values chosen to show the types: 200 does not fit a signed byte, -300 does not fit eight
        // bits, and "off" is read as the Boolean false.
        type(L"/bytes -5 200 -300 1.5 off");
        EXPECT_EQ(calls(), "Test_List -5 200 -300 1.5 false");

        // A failing function stays bound.
        mWindow->subscribeCommand(root(), command(L"/roll"), "fail");
        // The panel was just subscribed again with "fail". That replaced its old function and
        // moved it behind the button, so the button is now called first; the second line shows
        // that the error did not unbind it.
        type(L"/roll 1");
        type(L"/roll 2");
        EXPECT_EQ(calls(), "Test_Button 1 | Test_Panel 1 | Test_Button 2 | Test_Panel 2");
        mWindow->unsubscribeCommand(root(), command(L"/roll"));
        // Only the panel was unsubscribed, so the button, bound to the same command, still
        // answers.
        type(L"/roll 4");
        EXPECT_EQ(calls(), "Test_Button 4");
    }

    TEST_F(CommandEventsTest, ActionHandlersTakeTheirOwnActionByExactName)
    {
        mWindow->subscribeAction(root(), L"ToggleMap", "record");
        const std::wstring name = L"ToggleMap";
        const std::wstring otherCase = L"togglemap";
        const bool released = true;
        const float time = 0.75f;
        act(&name, &released, &time);
        EXPECT_EQ(calls(), "Test_Panel true 0.75");
        // Neither a name in other case nor an event without a name may reach the handler; both are
        // sent before the single check for silence.
        act(&otherCase, &released, &time);
        act(nullptr, &released, &time);
        EXPECT_EQ(calls(), "");
        // With both properties unset the handler still gets two arguments, false and 0, unlike a
        // slash command, which passes fewer.
        act(&name, nullptr, nullptr);
        EXPECT_EQ(calls(), "Test_Panel false 0");
        // Replaces "record" on the same action, so each act() below gives one call, not two; the
        // second one shows that a failing function stays bound here too.
        mWindow->subscribeAction(root(), L"ToggleMap", "fail");
        act(&name, nullptr, nullptr);
        act(&name, nullptr, nullptr);
        EXPECT_EQ(calls(), "Test_Panel false 0 | Test_Panel false 0");
    }
}
