/*
 * Drives event sequences sent by a server from the network message to the running script, against
 * a test host that stands for the world and a clock set by hand. Sending a message files a waiting
 * record and asks the host for the cooked element; the arrival of that element turns the record
 * into a running play, a deferred one or nothing. The tests read the manager's pending, deferred
 * and total counts between these two halves. Manager, event hub, clock and installed host are
 * process-wide, so what a test queues or swaps is drained or put back before the next one. The
 * later tests run a script of the sample map and call natives on a hand-built animation tree.
 */
#include "SequenceTestSupport.h"

#include "common/DRXString.h"
#include "cooked/CookedKismetEvents.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ConnectionEvents.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "tests/TestTempPath.h"
#include "platform/engine/UnNatives.h"
#include "player/ARVAnimController.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/ARVAnimClasses.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "world/SeqAnimActions.h"
#include "world/SeqEvents.h"

#include <filesystem>
#include <memory>
#include <sstream>

namespace
{
    // The fixture does not reset this between tests, so a test that depends on age sets both ends
    // itself, as the pruning test does with 1000 and 2000.
    std::int64_t GNow = 100000;
    // A plain function because the clock hook is a bare function pointer. Time stands still until
    // a test writes GNow, which makes the age of a waiting record exact.
    std::int64_t ManualClock()
    {
        return GNow;
    }
}

class ServerPlayTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        // The hook is static and outlives the test, so its old value is kept for TearDown.
        mPreviousClock = KismetEventRecord::Clock;
        KismetEventRecord::Clock = &ManualClock;
        // The result is dropped: the call makes sure the manager exists before a test emits its
        // first message.
        SequenceManager::GetInstance();
        // An ability script: its begin event records its outputs, "Line" is
        // a string the server may set.
        USequence* script = NewScript();
        auto* begin = Add<USeqEvent_ActionBegin>(script);
        // Three outputs cover the view types 0, 1 and 2 that the tests send. A play through output
        // 1 shows up as a 1 in USeqAct_TestRecorder::Fired().
        RecordOutputs(script, begin, 3);
        auto* line = Add<USeqVar_String>(script);
        line->VarName = L"Line";
        mHost.mSequences[L"Pkg.Ability"] = script;
        // The local player is entity 1 at the origin, so the x of another entity is also its
        // distance from the player. Tests that swap in their own host set another local player
        // there.
        mHost.mLocalPlayer = 1;
        mHost.mEntities[1] = {SpawnEntity(1), FVector()};
    }
    void TearDown() override
    {
        // Events still queued are delivered now, while the manual clock and this test's objects
        // are in place, so none of them reaches the next test.
        ARVEventManager::GetInstance().BroadCastEvents();
        KismetEventRecord::Clock = mPreviousClock;
        SequenceTest::TearDown();
    }

    // Emits immediately, so the handlers have run when this returns and the counts can be read at
    // once. With aLine null the message has no NameValuePairs at all, and the cooked value of
    // "Line" stays in force.
    void Send(std::int32_t aSource, std::int32_t aTarget, std::int32_t aSeqId, char aViewType = 0,
              const char* aLine = nullptr)
    {
        Event_NetIn_onSequence event;
        event.setProperty("SourceID", aSource);
        event.setProperty("TargetID", aTarget);
        event.setProperty("KismetEventSetSeqID", aSeqId);
        event.setProperty("ViewType", aViewType);
        event.setProperty("PrimaryTarget", static_cast<char>(1));
        event.setProperty("ImpactTime", std::int32_t{250});
        if (aLine != nullptr)
        {
            // The pairs travel as a list of small trees, each with a "name" and a "value". Here
            // the list has one entry, aimed at the script's "Line" variable.
            DRX::TypedPropertyTree pair;
            pair.setProperty("name", std::string("Line"));
            pair.setProperty("value", std::string(aLine));
            DRX::TypedPropertyList list;
            list.addProperty(pair);
            event.setProperty("NameValuePairs", list);
        }
        ARVEventManager::GetInstance().EmitImmediate(&event);
    }

    // Builds the cooked half of a play by hand. aKind is the event id that decides the treatment:
    // in the culling test 1000 is culled by distance and 5001, a death, is not. "Line" is given
    // the value "cooked" so that a test can tell it from a value sent by the server. The sequence
    // id is not stored here; Ready passes it as the key.
    DRX::RefCountedObj<CookedKismetEventSequenceData> Element(std::int32_t aKind)
    {
        DRX::RefCountedObj<CookedKismetEventSequenceData> element(new CookedKismetEventSequenceData());
        element->mEventId = aKind;
        element->mScriptName = L"Pkg.Ability";
        element->mParameters = {{L"Line", L"cooked"}};
        return element;
    }

    // Plays the cache's part: announces aElement under the id that Send gave as
    // KismetEventSetSeqID. The emit is immediate, so the records waiting for that id are settled
    // on return.
    void Ready(std::int32_t aId, const DRX::RefCountedObj<CookedKismetEventSequenceData>& aElement)
    {
        Event_Cache_ElementReady<std::int32_t, CookedKismetEventSequenceData> ready;
        ready.mCategory = CookedKismetEventSequenceData::CategoryId;
        ready.mKey = aId;
        ready.mElement = aElement;
        ARVEventManager::GetInstance().EmitImmediate(&ready);
    }

    SequenceManager& Manager() { return SequenceManager::GetInstance(); }
    std::int64_t (*mPreviousClock)() = nullptr;
};

TEST_F(ServerPlayTest, PlayOfAKnownSourceRunsWhenItsElementIsReadyWithTheServersValues)
{
    APawn* source = SpawnEntity(20);
    APawn* target = SpawnEntity(21);
    mHost.mEntities[20] = {source, FVector(100.0f, 0.0f, 0.0f)};
    mHost.mEntities[21] = {target, FVector(200.0f, 0.0f, 0.0f)};
    // Entity 99 is not known to the host, so nothing is filed. The single 5 in mRequests further
    // down shows that this message did not ask for an element either.
    Send(99, 21, 5);
    EXPECT_EQ(Manager().pendingCount(), 0u);
    Send(20, 21, 5, 1, "server");
    EXPECT_EQ(Manager().pendingCount(), 1u);
    EXPECT_EQ(mHost.mRequests, std::vector<std::int32_t>{5});
    // Filing a record does not start anything: the play counts in totalCount once its element is
    // there.
    EXPECT_EQ(Manager().totalCount(), 0u);

    Ready(5, Element(1000));
    EXPECT_EQ(Manager().pendingCount(), 0u);
    ASSERT_EQ(Manager().totalCount(), 1u);
    // The script's outputs fire in the level's tick and not in Ready, so the recorder is read
    // after it.
    TickLevelSequences(0.1f);
    // View type 1 selects output 1.
    EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
    // The pair is source first, then target, in the order of the arguments of Send.
    EXPECT_EQ(mHost.mTargetCalls.front(), (std::pair<std::int32_t, std::int32_t>{20, 21}));
}

TEST_F(ServerPlayTest, CullingSparesDeathsAndViewTypesAndDefersActorlessSources)
{
    // Entity 30 lies 5000 from the player, five times this limit, so distance alone would cull
    // both of its messages.
    mHost.mOptions[L"kismetCullDistance"] = 1000.0f;
    mHost.mEntities[30] = {SpawnEntity(30), FVector(5000.0f, 0.0f, 0.0f)};
    Send(30, 0, 7);
    Ready(7, Element(1000));
    EXPECT_EQ(Manager().totalCount(), 0u) << "far and not exempt: culled";
    Send(30, 0, 8);
    Ready(8, Element(5001));
    EXPECT_EQ(Manager().totalCount(), 1u) << "a death is never culled";

    // Without an actor: a death waits for the appearance, anything else is dropped.
    mHost.mEntities[31] = {nullptr, FVector()};
    Send(31, 0, 9);
    Ready(9, Element(1000));
    EXPECT_EQ(Manager().deferredCount(), 0u);
    // Two records wait for the same id 10, and the one Ready below settles both. View type 2 is
    // deferred even with the ordinary kind 1000, as the message with id 12 confirms further down,
    // so the one deferred record is the first and the view type 1 message is dropped.
    Send(31, 0, 10, 2);
    Send(31, 0, 10, 1);
    Ready(10, Element(1000));
    EXPECT_EQ(Manager().deferredCount(), 1u);
    // The actor has to be in the host before the completion event: the handler starts the deferred
    // play at once, which takes the total from 1 to 2.
    mHost.mEntities[31].mActor = SpawnEntity(31);
    Event_AppearanceJob_Completed completed;
    ARVEventManager::GetInstance().EmitImmediate(&completed, GameEntitySubject::FromEntityId(31));
    EXPECT_EQ(Manager().deferredCount(), 0u);
    EXPECT_EQ(Manager().totalCount(), 2u);

    // With an actor present, view type 2 is not deferred. The count of 1 after id 12 belongs to id
    // 12 alone, sent once the actor is gone again.
    Send(31, 0, 11, 2);
    Ready(11, Element(1000));
    mHost.mEntities[31].mActor = nullptr;
    Send(31, 0, 12, 2);
    Ready(12, Element(1000));
    ASSERT_EQ(Manager().deferredCount(), 1u);
    Event_Entity_Destroyed destroyed;
    // The subject names the entity, and its destruction discards the play that was waiting for its
    // appearance.
    ARVEventManager::GetInstance().EmitImmediate(&destroyed, GameEntitySubject::FromEntityId(31));
    EXPECT_EQ(Manager().deferredCount(), 0u);
}

TEST_F(ServerPlayTest, WaitingRecordsArePrunedOnlyFromSixOnAndOnlyWhenOlderThanThirtySeconds)
{
    mHost.mEntities[40] = {SpawnEntity(40), FVector()};
    // Ids 100 to 104 are filed at 1000, so they have an age of 1000 at the later reading of 2000,
    // far past the limit.
    GNow = 1000;
    for (std::int32_t id = 100; id < 105; ++id)
        Send(40, 0, id);
    GNow = 2000;
    // No record waits for id 999. The event merely gives the manager an occasion to prune, and
    // with five waiting it must not.
    Ready(999, Element(1000));
    EXPECT_EQ(Manager().pendingCount(), 5u) << "five wait however old";
    Send(40, 0, 200);
    Send(40, 0, 201);
    // Seven records wait before this call. The one for 201 leaves because its element came, the
    // five filed at 1000 are too old, and the one for 200, filed at 2000, remains.
    Ready(201, Element(1000));
    EXPECT_EQ(Manager().pendingCount(), 1u) << "six wait: the five old ones go";
}

TEST_F(ServerPlayTest, ElementReadyQueuedAtTheRequestPlaysAtTheNextBroadcast)
{
    mHost.mEntities[50] = {SpawnEntity(50), FVector()};
    // Answers a request by queueing the ready event instead of emitting it, so the answer cannot
    // arrive while the manager is still handling the message that caused the request.
    struct QueueingHost : TestSequenceHost
    {
        void requestEventSequence(std::int32_t aId) override
        {
            // Allocated on the heap because the event has to outlive this call: it waits in the
            // queue until the next broadcast.
            auto* ready = new Event_Cache_ElementReady<std::int32_t, CookedKismetEventSequenceData>();
            ready->mCategory = CookedKismetEventSequenceData::CategoryId;
            ready->mKey = aId;
            ready->mElement = mElement;
            ARVEventManager::GetInstance().Emit(ready);
        }
        DRX::RefCountedObj<CookedKismetEventSequenceData> mElement;
    };
    QueueingHost host;
    // The new host starts empty, so it takes over the script and the entities that the fixture and
    // this test put into mHost.
    host.mSequences = mHost.mSequences;
    host.mEntities = mHost.mEntities;
    host.mLocalPlayer = 50;
    host.mElement = Element(1000);
    SetSequenceWorldHost(&host);
    Send(50, 0, 3, 0, "server");
    EXPECT_EQ(Manager().totalCount(), 0u) << "not inside the handler";
    ARVEventManager::GetInstance().BroadCastEvents();
    ASSERT_EQ(Manager().totalCount(), 1u);
    const auto strings = CreateGameSequence(mLevel)->FindSeqObjects<USeqVar_String>();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0]->StrValue, L"server") << "the server's pair wins over the cooked one";
    // The installed host is a local of this test, so the fixture's own is put back before it goes
    // out of scope.
    SetSequenceWorldHost(&mHost);
}

TEST_F(ServerPlayTest, CookedElementFromATemporaryArchivePlaysAtTheNextBroadcast)
{
    namespace fs = std::filesystem;
    const fs::path cache = ArvTest::TempPath("arv-world-cooked");
    // Emptied before use as well as after, so files left by a run that stopped early cannot answer
    // in place of the element sent below.
    fs::remove_all(cache);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    LibCategoryRegistry::Initialize(DRX::widen(cache.string()), &hub);
    CreateCookedCategories({});
    auto* version = new Event_NetIn_onVersionInfo;
    version->setProperty("CategoryId", std::int32_t{1});
    // Announces category 1 at version 1 with no updates to wait for. This is broadcast before the
    // element's data is queued, so the category knows its version when the data arrives.
    version->setProperty("RequiredUpdates", std::int32_t{0});
    version->setProperty("Version", std::int32_t{1});
    version->emit(hub, true);
    hub.BroadCastEvents();
    // The server's element: category 1, key 5, then the record.
    const std::string record = R"(<COOKED_KISMET_EVENT_SEQUENCE KismetEventSetSeqID="5" EventID="1000" KismetScriptName="Pkg.Ability"><KismetScriptNVPs Name="Line" Value="cooked"/></COOKED_KISMET_EVENT_SEQUENCE>)";
    auto* data = new Event_Net_ProxyData;
    data->mProxyDataId = 0;
    data->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    // The payload starts with two raw 32-bit integers in native byte order, category then key,
    // eight bytes in all. The record's text follows directly, with no length or separator.
    const std::int32_t header[2] = {1, 5};
    data->mData->write(reinterpret_cast<const char*>(header), sizeof(header));
    *data->mData << record;
    hub.Emit(data);
    hub.BroadCastEvents();
    // A second round gives events queued by the handlers of the first one their turn before the
    // element is looked up.
    hub.BroadCastEvents();
    ASSERT_TRUE(LibCategoryRegistry::getElement<CookedKismetEventSequenceData>(5));

    // Forwards the request to the real registry. The element is already there, yet the answer
    // still comes through the event queue: the total is 0 after Send and 1 after the next
    // broadcast.
    struct CookedHost : TestSequenceHost
    {
        void requestEventSequence(std::int32_t aId) override
        {
            LibCategoryRegistry::requestElement<CookedKismetEventSequenceData>(aId);
        }
    };
    CookedHost host;
    host.mSequences = mHost.mSequences;
    host.mEntities = mHost.mEntities;
    host.mEntities[60] = {SpawnEntity(60), FVector()};
    host.mLocalPlayer = 60;
    SetSequenceWorldHost(&host);
    // No line is passed, so the value from the cooked record must reach the script's variable
    // unchanged.
    Send(60, 0, 5, 0);
    EXPECT_EQ(Manager().totalCount(), 0u);
    hub.BroadCastEvents();
    EXPECT_EQ(Manager().totalCount(), 1u);
    const auto strings = CreateGameSequence(mLevel)->FindSeqObjects<USeqVar_String>();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0]->StrValue, L"cooked");
    SetSequenceWorldHost(&mHost);
    // The registry is a singleton set up on this directory, so it is emptied before the directory
    // is deleted.
    LibCategoryRegistry::GetInstance().clear();
    fs::remove_all(cache);
}

// The sample world's level script that the local server's region plays
// (cooked event sequence 510 of content/LocalServer/cooked): the drone that
// is its source plays its attack once.
TEST_F(ServerPlayTest, TheSampleMapsDroneGreetingPlaysTheSourcesAttack)
{
    RegisterSequenceClasses();
    const std::string previousBase = appBaseDir();
    appInitPaths(ARV_CONTENT_DIR, appUserDir());
    std::string error;
    // The result is kept and asserted further down, after the paths are put back. A failing ASSERT
    // leaves the test at once and would otherwise leave the content directory set for the tests
    // that follow.
    const bool loaded = LoadMapIntoWorld(*mWorld, L"Maps/Sample", error);
    RegisterARVAnimClasses();
    auto* drone = mLevel->SpawnActor<AARVGamePawn>();
    drone->EntityID = 2001;
    drone->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), drone);
    drone->Mesh->Owner = drone;
    drone->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    // Dressed with the body set's tree, as a composited appearance does.
    std::wstring setError;
    drone->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", setError), {});
    CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*drone, nullptr, drone->Mesh->SkeletalMesh);
    appInitPaths(previousBase, appUserDir());
    ASSERT_TRUE(loaded) << error;
    ASSERT_NE(drone->Mesh->SkeletalMesh, nullptr);
    ASSERT_NE(drone->Mesh->Animations, nullptr);
    mHost.mEntities[1] = {SpawnEntity(1), FVector()};
    mHost.mEntities[2001] = {drone, FVector()};

    DRX::RefCountedObj<CookedKismetEventSequenceData> greeting(new CookedKismetEventSequenceData());
    greeting->mEventId = 5000;
    // Names a sequence inside the loaded level instead of one in the host's table, so the script
    // comes from the map itself.
    greeting->mScriptName = L"PersistentLevel.DroneGreeting";
    Send(2001, 0, 510);
    Ready(510, greeting);
    TickLevelSequences(0.05f);
    TickLevelSequences(0.05f);
    auto* player = static_cast<UAnimNodeSequence*>(drone->Mesh->Animations->FindAnimNode(FName(L"Scripted")));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->AnimSeqName, FName(L"attack"));
    EXPECT_TRUE(player->bPlaying);
    // The scripted list is blended in over the body's own animation.
    auto* blend = static_cast<UAnimNodeBlend*>(drone->Mesh->Animations->FindAnimNode(FName(L"ScriptBlend")));
    ASSERT_NE(blend, nullptr);
    // This is the weight the blend is heading for, not the one reached so far, so the check need
    // not wait for the blend to finish.
    EXPECT_EQ(blend->Child2WeightTarget, 1.0f);
    const auto actions = GetGameSequence(mLevel)->FindSeqObjects<USeqAct_PlayOneShot>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(actions[0]->bActive);
    // Played out, the action ends through its finished output.
    for (int i = 0; i < 100 && actions[0]->bActive; ++i)
    {
        drone->Mesh->UpdateSkelPose(0.05f);
        TickLevelSequences(0.05f);
    }
    EXPECT_FALSE(actions[0]->bActive);
    // The action also becomes inactive when it fails, so the flag is what tells a finished
    // animation from a refused one.
    EXPECT_EQ(actions[0]->Flags & USeqAct_PlayOneShot::FlagFailed, 0u);
    EXPECT_EQ(blend->Child2WeightTarget, 0.0f);
    // Then it waves: the named animation on the tree's controller, called
    // through the controller's script native.
    TickLevelSequences(0.05f);
    auto* controller = static_cast<UARVAnimController*>(drone->Mesh->Animations->FindAnimNode(FName(L"Controller")));
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->bPlayingNamed);
    // Child 1 is the controller's primary slot, the order that the next test builds by hand: base,
    // primary, secondary.
    const auto* primary = static_cast<const UAnimNodeSequence*>(controller->Children[1].Anim);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->AnimSeqName, FName(L"wave"));
    EXPECT_TRUE(primary->bPlaying);
}

// The level script's call of a native: on the target, or on a node of its tree.
TEST_F(ServerPlayTest, ACallNativeActionCallsTheTargetsNativeOrFiresNotFound)
{
    auto* pawn = mWorld->SpawnActor<AARVGamePawn>();
    ASSERT_NE(pawn->Mesh, nullptr);
    UAnimTree* tree = ConstructObject<UAnimTree>(UAnimTree::StaticClass(), pawn->Mesh);
    auto* controller = ConstructObject<UARVAnimController>(UARVAnimController::StaticClass(), tree);
    controller->NodeName = FName(L"Controller");
    auto* primary = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), controller);
    // The base slot has full weight and no node of its own. A named animation lands in the primary
    // slot, the one slot given a sequence player.
    controller->Children = {{FName(L"Base"), nullptr, 1.0f}, {FName(L"Primary"), primary, 0.0f}, {FName(L"Secondary"), nullptr, 0.0f}};
    tree->Children = {{FName(L"Child"), controller, 1.0f}};
    pawn->Mesh->Animations = tree;
    pawn->Mesh->InitAnimTree();
    std::vector<FNativeValue> parsed;
    // Arguments are split at commas and typed by their look: wave becomes a name, False a bool, 3
    // an integer and 0.5 a float.
    EXPECT_TRUE(USeqAct_CallNative::ParseArguments(L"wave,False,3,0.5", parsed));
    EXPECT_EQ(parsed, (std::vector<FNativeValue>{FName(L"wave"), false, 3, 0.5f}));
    EXPECT_FALSE(USeqAct_CallNative::ParseArguments(L"../x", parsed));
    // A sound event path for an actor's "PlaySound": names between slashes.
    EXPECT_TRUE(USeqAct_CallNative::ParseArguments(L"Game/UI/Click,False", parsed));
    EXPECT_EQ(parsed, (std::vector<FNativeValue>{FName(L"Game/UI/Click"), false}));
    // Slashes are allowed just between names. Refused here are a ".." part, an empty part, a slash
    // at the start, a slash at the end and a backslash.
    for (const wchar_t* refused : {L"Game/../x", L"Game//x", L"/x", L"x/", L"Game\\x"})
        EXPECT_FALSE(USeqAct_CallNative::ParseArguments(refused, parsed)) << appToUTF8(refused);
    struct Case
    {
        const wchar_t* function;
        const wchar_t* node;
        std::int32_t output;
    };
    // The third value is the output expected to fire: 0 when the native was called, 1 when it was
    // not found. With the node "None" the call goes to the pawn itself, which has no
    // PlayNamedAnim, so that case expects 1 just like an unknown function or an unknown node.
    for (const Case& entry : {Case{L"PlayNamedAnim", L"Controller", 0}, Case{L"PlayNamedAnim", L"None", 1},
                              Case{L"NoSuchNative", L"Controller", 1}, Case{L"PlayNamedAnim", L"NoSuchNode", 1}})
    {
        SCOPED_TRACE(appToUTF8(entry.function) + " " + appToUTF8(entry.node));
        auto* call = ConstructObject<USeqAct_CallNative>(USeqAct_CallNative::StaticClass(), mLevel);
        call->FunctionName = FName(entry.function);
        call->NodeName = FName(entry.node);
        call->Arguments = L"p0,True,False";
        call->OutputLinks.resize(2);
        auto* target = ConstructObject<USeqVar_Object>(USeqVar_Object::StaticClass(), call);
        target->ObjValue = pawn;
        call->VariableLinks.push_back({L"Target", {target}});
        // Cleared for each case, since the first one sets it and would make the later ones look
        // successful.
        controller->bPlayingNamed = false;
        call->Activated(0);
        EXPECT_EQ(controller->bPlayingNamed, entry.output == 0);
    }
    // Still the name from the first case, the one call that reached the controller.
    EXPECT_EQ(primary->AnimSeqName, FName(L"p0"));
}

// A message without its source or its cooked sequence was filed as a play of
// entity 0 or of sequence 0.
TEST_F(ServerPlayTest, AMessageMissingARequiredPropertyIsLoggedAndDropped)
{
    // Entity 0 exists on purpose. If a missing SourceID were read as 0, the message would find a
    // valid source and request an element, and the check of mRequests after the loop would catch
    // it.
    mHost.mEntities[0] = {SpawnEntity(0), FVector()};
    for (const std::string missing : {"SourceID", "KismetEventSetSeqID"})
    {
        SCOPED_TRACE(missing);
        Event_NetIn_onSequence event;
        if (missing != "SourceID")
            event.setProperty("SourceID", std::int32_t{1});
        if (missing != "KismetEventSetSeqID")
            event.setProperty("KismetEventSetSeqID", std::int32_t{5});
        // The capture spans just the emit, so the text searched below is what this one message
        // logged.
        testing::internal::CaptureStderr();
        ARVEventManager::GetInstance().EmitImmediate(&event);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("A sequence message without " + missing + "; dropped"), std::string::npos) << log;
    }
    EXPECT_TRUE(mHost.mRequests.empty());

    // A name/value pair without its name is skipped; the message plays.
    Event_NetIn_onSequence event;
    event.setProperty("SourceID", std::int32_t{1});
    event.setProperty("KismetEventSetSeqID", std::int32_t{5});
    DRX::TypedPropertyTree nameless;
    nameless.setProperty("value", std::string("orphan"));
    DRX::TypedPropertyList list;
    list.addProperty(nameless);
    event.setProperty("NameValuePairs", list);
    testing::internal::CaptureStderr();
    // The record is built directly from the event here so that its pairs can be inspected. The
    // same event is then emitted to show that the manager goes on to request element 5.
    const KismetEventRecord record(event);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("without its name; skipped"), std::string::npos);
    EXPECT_TRUE(record.mNameValues.empty());
    ARVEventManager::GetInstance().EmitImmediate(&event);
    EXPECT_EQ(mHost.mRequests, std::vector<std::int32_t>{5});
}
