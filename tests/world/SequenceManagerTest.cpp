/*
 * Drives the singleton sequence manager with scripts built in memory and checks what it plays,
 * shares, times out and frees. A test builds a template, registers it with the test host under a
 * name, acquires it for an owner, activates an event by kind and ticks the level, after which the
 * recorder's static list shows which outputs ran. Assertions read the objects inside the acquired
 * reference's sequence, since a package script is played from a copy and not from the template.
 * The manager, the recorder list, the world and several engine globals are shared between tests,
 * so a test that changes a global puts it back. Options and scripts have to be in the host before
 * the acquire that depends on them.
 */
#include "SequenceTestSupport.h"

#include "tests/ReferenceCheck.h"

#include "cooked/CookedKismetEvents.h"
#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "world/EventActivationTable.h"
#include "world/SeqEvents.h"

#include <algorithm>


class SequenceManagerTest : public SequenceTest
{
protected:
    // One instance serves the whole process. The exact idle and total counts below hold because
    // the fixture's tear-down resets it between tests.
    SequenceManager& Manager() { return SequenceManager::GetInstance(); }

    // A script "Pkg.<aName>" of one ActionBegin event that records output 0.
    void DefineScript(const std::wstring& aName)
    {
        USequence* script = NewScript();
        auto* begin = Add<USeqEvent_ActionBegin>(script);
        RecordOutputs(script, begin, 1);
        // The key is the name exactly as passed, so callers give the full "Pkg.A"; nothing is put
        // in front of it here.
        mHost.mSequences[aName] = script;
    }
};

// An activation has two numbers: the kind chooses which events are hit, and the selector chooses
// which of their outputs fires.
TEST_F(SequenceManagerTest, ActivationTableFiresOnlyTheMatchingIndexAndNothingForUnknownKinds)
{
    // The three row counts below mean something only with a filled table, so a failure here ends
    // the test.
    ASSERT_TRUE(EventActivationTableFilled());
    EXPECT_EQ(GetEventActivationTable().count(5002), 0u);
    EXPECT_EQ(GetEventActivationTable().count(7117), 1u);
    EXPECT_EQ(GetEventActivationTable().count(7118), 0u);

    USequence* script = NewScript();
    // The screen with index 5 is added first and is therefore screens[0] below; the one with index
    // 4 is screens[1].
    auto* screen5 = Add<USeqEvent_DialogScreenOpen>(script);
    screen5->Index = 5;
    auto* screen4 = Add<USeqEvent_DialogScreenOpen>(script);
    screen4->Index = 4;
    auto* death = Add<USeqEvent_EntityDeath>(script);
    // Each event gets its own recorder, but all recorders write to one list, so a wrong event that
    // fires shows up there too.
    RecordOutputs(script, screen5, 3);
    RecordOutputs(script, screen4, 3);
    RecordOutputs(script, death, 3);
    mHost.mSequences[L"Pkg.Dialog"] = script;

    APawn* owner = SpawnEntity(10);
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Dialog", owner);
    ASSERT_TRUE(handle);
    // Trigger counts rise on this copy. The template pointers above are of no use for checking
    // them.
    USequence* copy = handle->getSequence();
    auto screens = copy->FindSeqObjects<USeqEvent_DialogScreenOpen>();
    ASSERT_EQ(screens.size(), 2u);

    // Kind 7105 hits the screen with index 5. The selector is 4 on purpose: if it were compared
    // with the index, the other screen would trigger instead.
    Manager().activateEvent(*handle.get(), 7105, 4);
    EXPECT_EQ(screens[0]->TriggerCount, 1);
    EXPECT_EQ(screens[1]->TriggerCount, 0);
    // The trigger counts are checked straight after the activation, but the linked recorder is
    // checked only once a tick has run the script's ops.
    TickLevelSequences(0.1f);
    // Selector 4 fires output 1.
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});

    // 5002 has no row in the table, as checked above, and -1 is a negative kind. Neither may reach
    // any of the three events.
    for (std::int32_t kind : {5002, -1})
    {
        SCOPED_TRACE(kind);
        USeqAct_TestRecorder::Fired().clear();
        Manager().activateEvent(*handle.get(), kind, 0);
        TickLevelSequences(0.1f);
        EXPECT_TRUE(USeqAct_TestRecorder::Fired().empty());
    }
}

TEST_F(SequenceManagerTest, ActivatorClearsTheMaximumTriggerCountAndLeavesDisabledEventsAlone)
{
    USequence* script = NewScript();
    auto* death = Add<USeqEvent_EntityDeath>(script);
    // With a limit of 1 the second of the two rounds below would be refused. The expected count of
    // 2 shows that the activation lifts the limit.
    death->MaxTriggerCount = 1;
    auto* disabled = Add<USeqEvent_EntityDeath>(script);
    disabled->bEnabled = false;
    disabled->MaxTriggerCount = 1;
    // 77 is a marker: if the activation wrote its kind into the disabled event, the marker would
    // be gone.
    disabled->FiredKind = 77;
    // Only the enabled event is wired to a recorder; the disabled one is judged by its fields
    // alone.
    RecordOutputs(script, death, 1);
    mHost.mSequences[L"Pkg.Death"] = script;

    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Death", SpawnEntity(3));
    ASSERT_TRUE(handle);
    for (int round = 0; round < 2; ++round)
        Manager().activateEvent(*handle.get(), 5001, 3);
    auto events = handle->getSequence()->FindSeqObjects<USeqEvent_EntityDeath>();
    EXPECT_EQ(events[0]->TriggerCount, 2);
    EXPECT_EQ(events[1]->TriggerCount, 0);
    EXPECT_EQ(events[1]->FiredKind, 77);
    EXPECT_EQ(events[1]->MaxTriggerCount, 1);
    TickLevelSequences(0.1f);
    // Both activations were made before this single tick, and both impulses arrive, so output 0 is
    // listed twice and not merged into one.
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(SequenceManagerTest, IndexedEventsRefuseTestsAndOtherKinds)
{
    USequence* script = NewScript();
    auto* ring = Add<USeqEvent_Arcway>(script);
    ring->Index = 5;
    auto* farRing = Add<USeqEvent_Arcway>(script);
    farRing->Index = 20;
    mHost.mSequences[L"Pkg.Ring"] = script;
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Ring", SpawnEntity(4));
    ASSERT_TRUE(handle);
    auto rings = handle->getSequence()->FindSeqObjects<USeqEvent_Arcway>();
    // Fourteen different kinds are sent, and exactly one of them may trigger the ring with index
    // 5. Index 20 is matched by none, so its count stays 0.
    for (std::int32_t kind = 6100; kind <= 6113; ++kind)
        Manager().activateEvent(*handle.get(), kind, 0);
    EXPECT_EQ(rings[0]->TriggerCount, 1);
    EXPECT_EQ(rings[1]->TriggerCount, 0);
    // The kind is set by hand because the direct call below does not go through the manager. The
    // last argument asks for a test only, which this event refuses.
    rings[0]->FiredKind = 6105;
    EXPECT_FALSE(rings[0]->CheckActivate(handle->getBoundActor(), handle->getBoundActor(), true));
}

TEST_F(SequenceManagerTest, TimeOfDayOutputsFollowTheWeather)
{
    struct Case
    {
        std::uint8_t mWeather;
        std::vector<std::int32_t> mOutputs;
    };
    // Output 0 fires in every case. For 0 to 3 the low bit picks output 1 when set and 2 when
    // clear, and the next bit picks 3 or 4 in the same way: weather 1 gives 0, 1, 4 and weather 2
    // gives 0, 2, 3. A weather of 7 fires output 0 alone.
    for (const Case& c : {Case{0, {0, 2, 4}}, Case{1, {0, 1, 4}}, Case{2, {0, 2, 3}}, Case{3, {0, 1, 3}}, Case{7, {0}}})
    {
        SCOPED_TRACE(static_cast<int>(c.mWeather));
        USequence* gameSequence = CreateGameSequence(mLevel);
        auto* event = Add<USeqEvent_TimeofDay>(gameSequence);
        event->MaxTriggerCount = 0;
        auto* time = Add<USeqVar_Float>(gameSequence);
        auto* wind = Add<USeqVar_Float>(gameSequence);
        // The links are named, and the values checked below show that the first number of the
        // notification lands in "Time" and the second in "Wind".
        event->VariableLinks = {{L"Time", {time}}, {L"Wind", {wind}}};
        RecordOutputs(gameSequence, event, 5);
        USeqAct_TestRecorder::Fired().clear();
        event->notifyTimeofDay({12.5f, 3.0f, c.mWeather});
        TickLevelSequences(0.1f);
        auto fired = USeqAct_TestRecorder::Fired();
        // Sorted because the test is about which outputs fire, not about the order in which they
        // arrive.
        std::sort(fired.begin(), fired.end());
        EXPECT_EQ(fired, c.mOutputs);
        EXPECT_FLOAT_EQ(time->FloatValue, 12.5f);
        EXPECT_FLOAT_EQ(wind->FloatValue, 3.0f);
        // Takes this case's event out of the game sequence before the next case adds its own.
        gameSequence->RemoveObject(event);
    }
}

TEST_F(SequenceManagerTest, ServerTypeConditionFiresItsOutputEvenWhenDisabled)
{
    USequence* gameSequence = CreateGameSequence(mLevel);
    auto* condition = Add<USeqCond_GetServerType>(gameSequence);
    RecordOutputs(gameSequence, condition, 3);
    // Output 1 is disabled but still has to fire for mode 1, and the flag has to be set still at
    // the end: the condition gets past it without clearing it.
    condition->OutputLinks[1].bDisabled = true;
    for (std::uint8_t mode : {0, 1, 3})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        USeqAct_TestRecorder::Fired().clear();
        GetWorldNetMode() = mode;
        gameSequence->QueueImpulse(condition, 0);
        TickLevelSequences(0.1f);
        // A second tick lets a late or repeated impulse show itself; the list may still hold no
        // more than one entry.
        TickLevelSequences(0.1f);
        // Modes 0 and 1 fire the output of the same number. Mode 3 has no output among the three,
        // so nothing is recorded.
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), mode < 3 ? std::vector<std::int32_t>{mode} : std::vector<std::int32_t>{});
    }
    EXPECT_TRUE(condition->OutputLinks[1].bDisabled);
    // The net mode is a global, so it is put back for the tests that follow.
    GetWorldNetMode() = 0;
}

TEST_F(SequenceManagerTest, AcquireTakesTheLowestIdleAddressAndHonoursTheTruncatedCap)
{
    DefineScript(L"Pkg.A");
    DefineScript(L"Pkg.B");
    // 3.9 is cut to 3. Rounded up to 4, it would let the second "Pkg.B" below through.
    mHost.mOptions[L"kismetMaxSequences"] = 3.9f;
    APawn* owner = SpawnEntity(1);
    ActionSequenceHandle first = Manager().acquireSequence(L"Pkg.A", owner);
    // The first reference is still in use, so the same name gets a second one of its own.
    ActionSequenceHandle second = Manager().acquireSequence(L"Pkg.A", owner);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first.get(), second.get());
    // Both references will be idle for the same name, and the one at the lower address must be
    // handed out first, whichever was made or released first.
    ActionSequenceRef* lower = std::min(first.get(), second.get());
    Manager().releaseSequence(first.get());
    Manager().releaseSequence(second.get());
    EXPECT_EQ(Manager().idleCount(), 2u);
    ActionSequenceHandle again = Manager().acquireSequence(L"Pkg.A", owner);
    EXPECT_EQ(again.get(), lower);
    EXPECT_EQ(Manager().idleCount(), 1u);

    ActionSequenceHandle third = Manager().acquireSequence(L"Pkg.B", owner);
    ASSERT_TRUE(third);
    // The total counts busy and idle references of all names alike: two for "Pkg.A" and one for
    // "Pkg.B".
    EXPECT_EQ(Manager().totalCount(), 3u);
    // The cap is 3: a new name gets nothing, an idle one still serves.
    EXPECT_FALSE(Manager().acquireSequence(L"Pkg.B", owner));
    EXPECT_TRUE(Manager().acquireSequence(L"Pkg.A", owner));

    mHost.mOptions[L"kismetEnabled"] = 0.0f;
    EXPECT_FALSE(Manager().acquireSequence(L"Pkg.A", owner));
}

TEST_F(SequenceManagerTest, LevelScriptIsSharedAndFoundInThePersistentLevelIgnoringCase)
{
    auto* levelScript = ConstructObject<USequence>(USequence::StaticClass(), mLevel, FName(L"Doors"));
    // The level owns the script and the level's game sequence lists it, which is how a level's own
    // script is set up throughout these tests.
    CreateGameSequence(mLevel)->AddSequenceObject(levelScript);
    const std::wstring name = L"persistentlevel.Doors";
    EXPECT_EQ(Manager().findLevelSequence(name), levelScript);
    // The script's name alone is not enough: the part before the dot has to name a level too.
    EXPECT_EQ(Manager().findLevelSequence(L"Town.Doors"), nullptr);
    ActionSequenceHandle first = Manager().acquireSequence(name, SpawnEntity(1));
    ActionSequenceHandle second = Manager().acquireSequence(name, SpawnEntity(2));
    ASSERT_TRUE(first);
    // Two owners get the same reference, where a package script in use would have given the second
    // owner a new one.
    EXPECT_EQ(first.get(), second.get());
    // The shared script keeps a clean-up key of 0 and is not marked as timed, unlike the copies
    // that are freed or time out in the tests below.
    EXPECT_FLOAT_EQ(first->getCleanupKey(), 0.0f);
    EXPECT_FALSE(levelScript->bTimed);
}

// Regression: the clean-up freed the most recently bound idle scripts first and
// compared the age with the world time itself instead of the time idle.
TEST_F(SequenceManagerTest, CleanupFreesTheLongestIdleReferencesOlderThanTheAgeAndAtMostTheLimit)
{
    DefineScript(L"Pkg.A");
    mHost.mOptions[L"kismetMaxAvailableSequences"] = 3.0f;
    mHost.mOptions[L"kismetSequencesToClean"] = 2.0f;
    // With these options more than three idle references start a clean-up, which frees at most two
    // and only those idle for over half a second.
    mHost.mOptions[L"kismetCleanupAge"] = 0.5f;
    APawn* owner = SpawnEntity(1);
    std::vector<ActionSequenceRef*> refs;
    for (int i = 0; i < 4; ++i)
    {
        // Moves the world on by a second before each acquire, so the four references are bound at
        // different times, one second apart.
        TickLevelSequences(1.0f);
        ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.A", owner);
        ASSERT_TRUE(handle);
        // The handle dies at the end of the round, but the manager goes on holding the reference,
        // so the raw pointer stays good for the release below.
        refs.push_back(handle.get());
    }
    for (ActionSequenceRef* ref : refs)
        Manager().releaseSequence(ref);
    // Idle 3, 2, 1 and 0 s: three are past the age, two may go, the oldest two.
    ActionSequenceHandle taken = Manager().acquireSequence(L"Pkg.A", owner);
    EXPECT_EQ(Manager().totalCount(), 2u);
    ASSERT_TRUE(taken);
    // Either survivor is right, because the choice between them goes by address, and addresses
    // differ from run to run.
    EXPECT_TRUE(taken.get() == refs[2] || taken.get() == refs[3]);

    // Nothing idle for longer than the age: nothing goes.
    mHost.mOptions[L"kismetCleanupAge"] = 1000.0f;
    Manager().releaseSequence(taken.get());
    Manager().acquireSequence(L"Pkg.A", owner);
    EXPECT_EQ(Manager().totalCount(), 2u);
}

TEST_F(SequenceManagerTest, CleanupNeverFreesALevelsScript)
{
    auto* levelScript = ConstructObject<USequence>(USequence::StaticClass(), mLevel, FName(L"Doors"));
    CreateGameSequence(mLevel)->AddSequenceObject(levelScript);
    mHost.mOptions[L"kismetMaxAvailableSequences"] = 1.0f;
    // An age of 0 makes a script idle for 100 seconds old enough by any measure, so only its being
    // a level's script can keep it.
    mHost.mOptions[L"kismetCleanupAge"] = 0.0f;
    ActionSequenceHandle shared = Manager().acquireSequence(L"PersistentLevel.Doors", SpawnEntity(1));
    ASSERT_TRUE(shared);
    Manager().releaseSequence(shared.get());
    TickLevelSequences(100.0f);
    DefineScript(L"Pkg.A");
    // A further acquire gives the clean-up its chance to run. The total of 2 is the kept level
    // script and this new copy.
    Manager().acquireSequence(L"Pkg.A", SpawnEntity(2));
    EXPECT_EQ(Manager().totalCount(), 2u);
}

TEST_F(SequenceManagerTest, ReferenceFillsWellKnownVariablesAndRestoresDefaults)
{
    USequence* script = NewScript();
    auto* endA = Add<USeqEvent_ActionEnd>(script);
    auto* endB = Add<USeqEvent_ActionEnd>(script);
    auto* sourceA = Add<USeqVar_Object>(script);
    auto* sourceB = Add<USeqVar_Object>(script);
    auto* targetsA = Add<USeqVar_ObjectList>(script);
    auto* targetsB = Add<USeqVar_ObjectList>(script);
    auto* impact = Add<USeqVar_Float>(script);
    auto* primary = Add<USeqVar_Object>(script);
    auto* text = Add<USeqVar_String>(script);
    text->VarName = L"Text";
    text->StrValue = L"first";
    auto* where = Add<USeqVar_Vector>(script);
    where->VarName = L"Where";
    // The lower-case "targets" is deliberate: link names are matched ignoring case.
    endA->VariableLinks = {{L"Source", {sourceA}}, {L"targets", {targetsA}}, {L"Impact Time", {impact}},
                           {L"Primary Target", {primary}}};
    endB->VariableLinks = {{L"Source", {sourceB}}, {L"Targets", {targetsB}}};
    mHost.mSequences[L"Pkg.End"] = script;

    APawn* owner = SpawnEntity(5);
    APawn* target = SpawnEntity(6);
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.End", owner);
    ASSERT_TRUE(handle);
    USequence* copy = handle->getSequence();
    // The lists follow the order in which the variables were added, so objects 0 and 1 are the
    // sources of the two end events, and both get the owner.
    auto objects = copy->FindSeqObjects<USeqVar_Object>();
    auto lists = copy->FindSeqObjects<USeqVar_ObjectList>();
    auto floats = copy->FindSeqObjects<USeqVar_Float>();
    auto strings = copy->FindSeqObjects<USeqVar_String>();
    auto vectors = copy->FindSeqObjects<USeqVar_Vector>();
    EXPECT_EQ(objects[0]->ObjValue, owner);
    EXPECT_EQ(objects[1]->ObjValue, owner);

    handle->addTarget(target, true);
    // Adding the same target again changes nothing: the list holds it once and the host hears of
    // the pair 5, 6 once. Only the first end event's list is filled.
    handle->addTarget(target, true);
    EXPECT_EQ(lists[0]->ObjList, std::vector<UObject*>{target});
    EXPECT_TRUE(lists[1]->ObjList.empty());
    EXPECT_EQ(objects[2]->ObjValue, target);
    EXPECT_EQ(mHost.mTargetCalls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 6}}));

    // Milliseconds become seconds, so 1500 gives 1.5, and a negative time is held at 0.
    for (auto [ms, seconds] : {std::pair{-20, 0.0f}, std::pair{1500, 1.5f}})
    {
        handle->setImpactTime(ms);
        EXPECT_FLOAT_EQ(floats[0]->FloatValue, seconds);
    }

    // The first entry for a name wins, ignoring case, so "text" loses to "Text".
    handle->setVariables({{L"Where", L"X=1 Y=2 Z=3"}, {L"Text", L"second"}, {L"text", L"ignored"}});
    // The text's axes are turned and scaled by 100: Z=3 becomes X 300, X=1 becomes Y 100 and Y=2
    // becomes Z 200.
    EXPECT_EQ(vectors[0]->VectValue, FVector(300.0f, 100.0f, 200.0f));
    EXPECT_EQ(strings[0]->StrValue, L"second");
    // The parser alone neither turns nor scales. "AX=1" does not count as X, and an axis that is
    // not given stays 0.
    EXPECT_EQ(ActionSequenceRef::parseVectorText(L"AX=1 Y=2"), FVector(0.0f, 2.0f, 0.0f));

    // Binding again, even to the same owner, puts the variables back to the script's defaults and
    // forgets the targets of the previous use.
    handle->bind(owner);
    EXPECT_EQ(strings[0]->StrValue, L"first");
    EXPECT_TRUE(lists[0]->ObjList.empty());
    EXPECT_EQ(objects[2]->ObjValue, nullptr);
}

TEST_F(SequenceManagerTest, ScopeKeyIsTheCrcOfInstanceEntityAndThousand)
{
    DefineScript(L"Pkg.A");
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.A", SpawnEntity(42));
    ASSERT_TRUE(handle);
    // The key covers three 32-bit integers: the instance 7, the owner's entity 42 and 1001 / 1000,
    // which is 1.
    handle->computeScopeKey(7, 1001);
    // zlib.crc32(struct.pack('<iii', 7, 42, 1))
    EXPECT_EQ(handle->getScopeKey(), 3745986075u);
    const std::uint32_t key = handle->getScopeKey();
    // 1999 / 1000 is 1 as well, so every value from 1000 to 1999 shares one key.
    handle->computeScopeKey(7, 1999);
    EXPECT_EQ(handle->getScopeKey(), key);
}

TEST_F(SequenceManagerTest, VariableStoreKeepsTheFirstWriteIgnoringCaseUntilTheScopeExpires)
{
    SequenceManager& manager = Manager();
    manager.setIntVariable(9, L"Count", 3);
    // The second write differs only in case, so it meets the stored 3 and is dropped. Scope 10
    // below is separate and takes its own value.
    manager.setIntVariable(9, L"count", 7);
    std::int32_t value = 0;
    EXPECT_TRUE(manager.getIntVariable(9, L"COUNT", value));
    EXPECT_EQ(value, 3);
    manager.setIntVariable(10, L"Count", 8);
    EXPECT_TRUE(manager.getIntVariable(10, L"Count", value));
    EXPECT_EQ(value, 8);
    FVector vector(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(manager.getVectorVariable(11, L"Where", vector));
    // A failed read clears the output to zero and does not leave the caller's old value in it.
    EXPECT_EQ(vector, FVector());

    TickLevelSequences(6.0f);
    // Time alone removes nothing: after six seconds the value can still be read. The acquire that
    // follows is what drops the expired scope.
    EXPECT_TRUE(manager.getIntVariable(9, L"Count", value));
    DefineScript(L"Pkg.A");
    manager.acquireSequence(L"Pkg.A", SpawnEntity(1));
    EXPECT_FALSE(manager.getIntVariable(9, L"Count", value));
    EXPECT_EQ(value, 0);
}

TEST_F(SequenceManagerTest, EndedScriptReturnsToTheIdlePoolAndTimedScriptsEnd)
{
    DefineScript(L"Pkg.A");
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.A", SpawnEntity(1));
    ASSERT_TRUE(handle);
    Manager().activateEvent(*handle.get(), 1000, 0);
    TickLevelSequences(0.1f);
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{0});
    // The script has nothing left to run after this tick, so it goes idle by itself, with no
    // release call and with the handle still held.
    EXPECT_EQ(Manager().idleCount(), 1u);
    EXPECT_FALSE(handle->getSequence()->bEnabled);

    // A script with an op that never ends times out.
    USequence* script = NewScript();
    auto* begin = Add<USeqEvent_ActionBegin>(script);
    auto* latent = Add<USeqAct_TestEndless>(script);
    begin->OutputLinks.resize(1);
    // Wired by hand to input 0 of the endless op, so the script stays active until the time-out
    // ends it.
    begin->OutputLinks[0].Links.push_back({latent, 0});
    mHost.mSequences[L"Pkg.Long"] = script;
    mHost.mOptions[L"kismetSequenceTimeout"] = 2.0f;
    ActionSequenceHandle longer = Manager().acquireSequence(L"Pkg.Long", SpawnEntity(2));
    ASSERT_TRUE(longer);
    Manager().activateEvent(*longer.get(), 1000, 0);
    TickLevelSequences(1.0f);
    // One second is under the limit of 2, so the one idle reference is still the earlier "Pkg.A".
    EXPECT_EQ(Manager().idleCount(), 1u);
    // The running time is now 2.5 seconds, past the limit, and the second reference joins the idle
    // ones.
    TickLevelSequences(1.5f);
    EXPECT_EQ(Manager().idleCount(), 2u);
}

TEST_F(SequenceManagerTest, EventSetPlaysTheEntryOfTheKindWithItsParameters)
{
    USequence* script = NewScript();
    Add<USeqEvent_EntityDeath>(script);
    auto* text = Add<USeqVar_String>(script);
    text->VarName = L"Line";
    mHost.mSequences[L"Pkg.Death"] = script;
    DRX::RefCountedObj<CookedKismetEventSetData> set(new CookedKismetEventSetData());
    DRX::RefCountedObj<CookedKismetEventSequenceData> entry(new CookedKismetEventSequenceData());
    entry->mEventId = 5001;
    entry->mScriptName = L"Pkg.Death";
    entry->mParameters = {{L"Line", L"farewell"}};
    set->mSequences.push_back(entry);
    APawn* owner = SpawnEntity(1);
    // The set has an entry for 5001 only, so 5000 plays nothing. Without an owner even the
    // matching kind gives an empty handle.
    EXPECT_FALSE(Manager().playEventSequence(set, 5000, owner));
    EXPECT_FALSE(Manager().playEventSequence(set, 5001, nullptr));
    ActionSequenceHandle handle = Manager().playEventSequence(set, 5001, owner);
    ASSERT_TRUE(handle);
    // The entry's parameter has reached the variable of the same name in the played copy.
    EXPECT_EQ(handle->getSequence()->FindSeqObjects<USeqVar_String>()[0]->StrValue, L"farewell");
}

TEST_F(SequenceManagerTest, ALevelScriptOfAStreamingLevelIsFoundByItsPackageAndUnderThePlayInEditorPrefix)
{
    const auto addStreaming = [&](const wchar_t* aPackage, const wchar_t* aLevel) {
        auto* streaming = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), mWorld);
        streaming->PackageName = aPackage;
        // The level's own name is unlike its package's, so the lookups below can succeed only
        // through the package name.
        streaming->LoadedLevel = ULevel::CreateLevel(mWorld, FName(aLevel));
        mWorld->StreamingLevels.push_back(streaming);
        auto* script = ConstructObject<USequence>(USequence::StaticClass(), streaming->LoadedLevel, FName(L"Doors"));
        CreateGameSequence(streaming->LoadedLevel)->AddSequenceObject(script);
        return script;
    };
    USequence* town = addStreaming(L"Maps/Town", L"StreamingLevel_1");
    USequence* pieTown = addStreaming(L"UEDPIE_Town", L"StreamingLevel_2");
    EXPECT_EQ(Manager().findLevelSequence(L"Town.Doors"), town);
    // The whole package path works as well as its last part, and case is ignored in both.
    EXPECT_EQ(Manager().findLevelSequence(L"maps/town.Doors"), town);
    EXPECT_EQ(Manager().findLevelSequence(L"Town.Windows"), nullptr);
    GIsPlayInEditorWorld = true;
    // With the play-in-editor flag set, the same name leads to the level with the prefixed
    // package, although the plain one comes first in the list.
    EXPECT_EQ(Manager().findLevelSequence(L"Town.Doors"), pieTown);
    GIsPlayInEditorWorld = false;
    // An entry whose level is not loaded names nothing.
    mWorld->StreamingLevels.front()->LoadedLevel = nullptr;
    EXPECT_EQ(Manager().findLevelSequence(L"Town.Doors"), nullptr);
}

namespace
{
    std::vector<std::string> GFailedChecks;
    // Stands in for the engine's check handler and keeps only the failed expression, so the test
    // can go on and report it at the end.
    void RecordCheck(const char* aExpression, const char*, int) { GFailedChecks.push_back(aExpression); }
}

// Pools followed the name's spelling: two spellings of one level script made two references on it, and the reset tripped the parent check on the second.
TEST_F(SequenceManagerTest, TwoSpellingsOfOneScriptShareItsPoolAndTheResetDeletesItOnce)
{
    const FFailAssertHandler previous = GFailAssertHandler;
    GFailAssertHandler = &RecordCheck;
    GFailedChecks.clear();
    auto* levelScript = ConstructObject<USequence>(USequence::StaticClass(), mLevel, FName(L"Doors"));
    CreateGameSequence(mLevel)->AddSequenceObject(levelScript);
    ActionSequenceHandle first = Manager().acquireSequence(L"PersistentLevel.Doors", SpawnEntity(1));
    ActionSequenceHandle second = Manager().acquireSequence(L"persistentlevel.DOORS", SpawnEntity(2));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(Manager().totalCount(), 1u);

    // A package's script named two ways: the idle copy serves the other spelling.
    DefineScript(L"Pkg.Strike");
    // The host is given the same template under both spellings, so it can answer whichever one the
    // manager asks for.
    mHost.mSequences[L"pkg.strike"] = mHost.mSequences[L"Pkg.Strike"];
    ActionSequenceHandle copy = Manager().acquireSequence(L"Pkg.Strike", SpawnEntity(3));
    ASSERT_TRUE(copy);
    // The plain pointer is kept to compare identities after the release, when the other spelling
    // has to get the very same reference.
    ActionSequenceRef* made = copy.get();
    Manager().releaseSequence(made);
    EXPECT_EQ(Manager().acquireSequence(L"pkg.strike", SpawnEntity(4)).get(), made);
    EXPECT_EQ(Manager().totalCount(), 2u);

    // The handles let go before the reset, so none of them outlives the reference it points to.
    first = second = copy = ActionSequenceHandle();
    Manager().reset();
    // The message is built only when the expectation fails, which is when the list has a first
    // element to show.
    EXPECT_TRUE(GFailedChecks.empty()) << GFailedChecks.front();
    EXPECT_EQ(levelScript->ParentSequence, nullptr);
    GFailAssertHandler = previous;
}

// The references' scripts and actors were never reported to the collector: the manager's and the references' addReferencedObjects had no caller.
TEST_F(SequenceManagerTest, TheCollectorHookReportsThePlayedCopiesAndTheirActors)
{
    DefineScript(L"Pkg.Held");
    APawn* owner = SpawnEntity(4);
    APawn* target = SpawnEntity(5);
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Held", owner);
    ASSERT_TRUE(handle);
    handle->addTarget(target, true);
    std::vector<UObject*> collected;
    {
        FArchiveObjectReferenceCollector collector(&collected);
        Event_Core_SerializeHook hook;
        hook.mArchive = &collector;
        // The event is emitted at once, so the listeners have filled the list before the hook and
        // the collector on the stack go out of scope.
        ARVEventManager::GetInstance().EmitImmediate(&hook);
    }
    for (UObject* expected : std::initializer_list<UObject*>{handle->getSequence(), owner, target})
        EXPECT_NE(std::find(collected.begin(), collected.end(), expected), collected.end()) << appToUTF8(expected->GetName());
}

// The hook reported its objects through the collector's mark into a list of its own: marked reached but never
// scanned, the pawns it held lost their components in the middle of a session.
TEST_F(SequenceManagerTest, TheHookLeavesTheCollectorsMarkToTheCollector)
{
    DefineScript(L"Pkg.Marked");
    APawn* owner = SpawnEntity(6);
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.Marked", owner);
    ASSERT_TRUE(handle);
    // As at the start of a collection's mark.
    const std::initializer_list<UObject*> held{handle->getSequence(), owner};
    // Marks the objects as not yet reached, so that any clearing of the flag by the hook can be
    // seen afterwards.
    for (UObject* object : held)
        object->SetFlags(RF_Unreachable);
    std::vector<UObject*> collected;
    {
        FArchiveObjectReferenceCollector collector(&collected);
        Event_Core_SerializeHook hook;
        hook.mArchive = &collector;
        ARVEventManager::GetInstance().EmitImmediate(&hook);
    }
    for (UObject* object : held)
    {
        EXPECT_NE(std::find(collected.begin(), collected.end(), object), collected.end()) << appToUTF8(object->GetName());
        EXPECT_TRUE(object->HasAnyFlags(RF_Unreachable)) << appToUTF8(object->GetName()) << ": left for the collector to scan";
        // Takes off the mark this test set by hand, so that it does not stay on objects the
        // tear-down still handles.
        object->ClearFlags(RF_Unreachable);
    }
}

// The manager's and a reference's reports bypassed the collector's mark: what only they held was freed while held.
TEST_F(SequenceManagerTest, WhatTheManagerAndAReferenceReportIsKept)
{
    DefineScript(L"Pkg.A");
    ActionSequenceHandle handle = Manager().acquireSequence(L"Pkg.A", SpawnEntity(1));
    ASSERT_TRUE(handle);
    // A target that left the level and a stored object: only the reference
    // and the variable store hold them.
    APawn* leaving = SpawnEntity(2);
    handle->addTarget(leaving, false);
    mLevel->DestroyActor(leaving);
    Manager().setObjectVariable(9, L"Thing", ConstructObject<USeqVar_Object>());
    // The reporter passes on what the manager and the reference list between them. The lambda
    // captures the handle by reference, so it may run only while this test's locals are alive.
    UTestReferenceReporter::Make([&](std::vector<UObject*>& aObjects) {
        Manager().addReferencedObjects(aObjects);
        handle->addReferencedObjects(aObjects);
    });
    EXPECT_EQ(BadReferences(), "");
}
