// The game's slash-command handlers, fed typed lines through the program's
// command files: the outgoing event each queues (property names, types and
// values), the feedback lines, refusals that send nothing, help and the
// listing, and the object-lifetime statistics.
#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "commands/GameCommandForwards.h"
#include "commands/ObjectLifetime.h"
#include "events/CommandEvents.h"
#include "common/DRXDurationStats.h"
#include "common/DRXString.h"
#include "common/ErrorHistory.h"
#include "events/ARVEventManager.h"
#include "net/events/NetEventVocabulary.h"
#include "net/events/NetworkEvents.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/ARVDebugActors.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace
{
    // One event as the recorder caught it. The properties are put into a tree of their own because
    // a queued event is freed after its broadcast, before the test looks at it.
    struct Sent
    {
        std::string mName;
        DRX::TypedPropertyTree mProperties;
    };

    // Stands between the command handlers and the program. Leaving and crashing are noted instead
    // of done, so a test can type /exit and go on. Requests to the local player become one line of
    // text each through call, which lets a test compare the request and its arguments at once.
    class RecordingHost final : public ARVGameCommands::Host
    {
    public:
        void writeLocalFeedback(const std::wstring& aText) override { mFeedback.push_back(aText); }
        std::int32_t playerTargetId() const override { return mTarget; }
        void removeSpecWayPointMarkers() override { ++mMarkerRemovals; }
        void writeLogLine(const std::string& aLine) override { mLog.push_back(aLine); }
        void requestExit() override { ++mExits; }
        void resetPlayerTurnInPlace() override { ++mTurnResets; }
        void crash(const char* aMessage, bool) override { mCrashes.emplace_back(aMessage); }
        void goTo(const std::wstring& aTarget) override { call("goTo " + DRX::narrow(aTarget)); }
        void gotoLocation(const std::wstring& aWorld, float aX, float aY, float aZ) override
        {
            // std::to_string writes a float with six decimals, so 2.5 appears as "2.500000" in the
            // expected calls.
            call("gotoLocation " + DRX::narrow(aWorld) + " " + std::to_string(aX) + " " + std::to_string(aY) + " " +
                 std::to_string(aZ));
        }
        void summon(const std::wstring& aTarget) override { call("summon " + DRX::narrow(aTarget)); }
        void printStats(const std::wstring& aStat) override { call("printStats " + DRX::narrow(aStat)); }
        void dialRKP(std::int32_t aDestination) override { call("dialRKP " + std::to_string(aDestination)); }
        void lootItem(std::int32_t aItem) override { call("lootItem " + std::to_string(aItem)); }
        void trainAbility(std::int32_t aAbility) override { call("trainAbility " + std::to_string(aAbility)); }
        void testLOS(std::int32_t aSource, std::int32_t aTarget) override
        {
            call("testLOS " + std::to_string(aSource) + " " + std::to_string(aTarget));
        }
        void toggleCombatLOS() override { call("toggleCombatLOS"); }
        void interact(std::int32_t aEntity) override { call("interact " + std::to_string(aEntity)); }
        bool isPerformanceDebugOn() const override { return mPerformanceDebug; }
        // Stores the switch so that isPerformanceDebugOn reports it back, which lets a test see
        // the change on the host itself as well as in the feedback.
        bool setPerformanceDebug(bool aOn) override
        {
            mPerformanceDebug = aOn;
            return true;
        }
        void call(std::string aCall) { mCalls.push_back(std::move(aCall)); }

        std::vector<std::string> mCalls;
        bool mPerformanceDebug = false;
        std::vector<std::wstring> mFeedback;
        // The player's target. It is the value a command takes when the line names no target, as
        // /mobdata sends 77 and "/mobdata 1 5" sends 5. Zero means that nothing is targeted.
        std::int32_t mTarget = 77;
        std::vector<std::string> mLog;
        std::vector<std::string> mCrashes;
        int mMarkerRemovals = 0;
        int mExits = 0;
        int mTurnResets = 0;
    };

    // One expected outgoing property: its type and value.
    struct Expected
    {
        const char* mName;
        NetValueType mType;
        // Numbers are written as double whatever type goes out. That loses nothing for the 8 to 32
        // bit integers and for float, and the 64-bit values expected here are as small as -1 and
        // 77.
        std::variant<double, std::string> mValue;
    };

    // Runs a typed line through the whole path without the program's singletons: the manager
    // parses it and queues a command event on mHub, mCommands hears that and queues an outgoing
    // event or calls mHost, and record puts the outgoing event into mSent.
    class GameCommands : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Both vocabularies go into one registry: command events are made by name from typed
            // lines, and the network events stand beside them.
            registerCommandEventTypes(mRegistry);
            RegisterNetworkEventTypes(mRegistry);
            for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
            {
                std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
                ASSERT_TRUE(mManager.loadCommandList(input, file)) << mManager.lastLoadError();
            }
// Including the list with this macro as a Connect and the other two empty makes one connection for
// each outgoing event, so an event added to the list is recorded without a change here.
#define NET_EVENT_OUT(Name) mHub.Connect(&GameCommands::record<Name>, this);
#define NET_EVENT_IN(Name)
#define NET_EVENT_LOGIN(Name)
#include "net/events/NetEventTypes.def"
            // This one is an incoming event, left out by the empty macro, but /timeofday raises it
            // locally and the test has to see it.
            mHub.Connect(&GameCommands::record<Event_NetIn_onTimeofDay>, this);
        }

        void TearDown() override
        {
// The same list, now expanded to Disconnect, so it must name exactly what SetUp connected.
#define NET_EVENT_OUT(Name) mHub.Disconnect(&GameCommands::record<Name>, this);
#define NET_EVENT_IN(Name)
#define NET_EVENT_LOGIN(Name)
#include "net/events/NetEventTypes.def"
            mHub.Disconnect(&GameCommands::record<Event_NetIn_onTimeofDay>, this);
            // Empties the queue after the recorders are gone, so events left over from a test no
            // longer reach it.
            mHub.BroadCastEvents();
        }

        // A handler takes its event by exact class, so each event type gets its own instance of
        // this template. The fixture handed to Connect comes back as the last argument, which is
        // how a static function reaches mSent.
        template <class E>
        static void record(const E* aEvent, void*, GameCommands* aTest)
        {
            aTest->mSent.push_back({aEvent->getTypeName(), DRX::makeTypedPropertyTree(*aEvent)});
        }

        // Types the line, then lets the command event and what it queued be delivered.
        void type(const std::wstring& aLine)
        {
            // Events and feedback therefore speak of the last line alone. Calls, log lines,
            // crashes and the counters pile up over a test, and a test that needs them fresh
            // clears them itself.
            mSent.clear();
            mHost.mFeedback.clear();
            // A failed assertion here leaves this helper, not the test that called it; the checks
            // after the call still run.
            ASSERT_TRUE(mManager.processCommandLine(aLine)) << DRX::narrow(aLine);
            // An event emitted during a broadcast waits for the next one. The first call runs the
            // command's handler, and the second delivers to record what that handler queued.
            mHub.BroadCastEvents();
            mHub.BroadCastEvents();
        }

        static void expectProperty(const DRX::TypedPropertyTree& aTree, const Expected& aExpected)
        {
            SCOPED_TRACE(aExpected.mName);
            // Read as a number only where the expectation holds one; for text the 0 is a filler
            // that the String case does not look at.
            const double number = std::holds_alternative<double>(aExpected.mValue) ? std::get<double>(aExpected.mValue) : 0;
            // The argument is passed for its type: getProperty finds a property only under the
            // type it was stored with. A value of 1 stored as an int therefore fails where UInt8
            // is expected, although the number agrees.
            auto expectNumber = [&](auto aValue) {
                ASSERT_TRUE(aTree.getProperty(aExpected.mName, aValue)) << "absent, or stored as another type";
                EXPECT_EQ(static_cast<double>(aValue), number);
            };
            switch (aExpected.mType)
            {
            case NetValueType::UInt8: expectNumber(static_cast<unsigned char>(0)); break;
            // Int8 is read as plain char, a different C++ type from the unsigned char of UInt8.
            // The expected -1 of /petabilitytoggle relies on char being signed on the platform.
            case NetValueType::Int8: expectNumber(char{}); break;
            case NetValueType::Int16: expectNumber(std::int16_t{}); break;
            case NetValueType::Int32: expectNumber(std::int32_t{}); break;
            case NetValueType::UInt32: expectNumber(std::uint32_t{}); break;
            case NetValueType::Int64: expectNumber(std::int64_t{}); break;
            case NetValueType::Float: expectNumber(float{}); break;
            case NetValueType::String:
            {
                std::string text;
                ASSERT_TRUE(aTree.getProperty(aExpected.mName, text)) << "absent, or stored as another type";
                EXPECT_EQ(text, std::get<std::string>(aExpected.mValue));
                break;
            }
            // An outgoing type without a case above fails the test instead of passing unchecked,
            // so a new one needs its own case.
            default: FAIL() << "no such outgoing type in the commands";
            }
        }

        DRX::EventSignal mHub;
        EventTypeRegistry mRegistry;
        DRX::TextCommandManager mManager{mHub, mRegistry};
        RecordingHost mHost;
        // Takes references to the hub, the manager and the host, so those members are declared
        // before it and outlive it.
        ARVGameCommands mCommands{mHub, mManager, mHost};
        std::vector<Sent> mSent;
    };

    using NT = NetValueType;
}

TEST_F(GameCommands, EachForwardedCommandSendsItsServerArgumentsWithTheirExactTypes)
{
    struct Case
    {
        // Lines are wide text while strings go out as UTF-8: the ë of "Zoë" is expected as the two
        // bytes C3 AB.
        const wchar_t* mLine;
        const char* mEvent;
        // Names just the properties of interest. Others the event carries are not looked at.
        std::vector<Expected> mProperties;
    };
    // Many rows pin what a left-out parameter becomes. "/destroyitem 5" sends a quantity of 1,
    // while "/giveammo shells" sends 0. "/setflag door" sends 2, which is neither the 0 of off nor
    // the 1 of on. "/kill" sends a target of -1 rather than the player's own target, which
    // "/giveminigamecontact c1" does send as 77.
    const std::vector<Case> cases = {
        {L"/duel Zoë", "Event_NetOut_DuelChallenge", {{"aPlayerName", NT::String, std::string("Zo\xC3\xAB")}, {"aSquadDuel", NT::Int8, 0.0}}},
        {L"/duel Bob off", "Event_NetOut_DuelChallenge", {{"aSquadDuel", NT::Int8, 0.0}}},
        {L"/duel Bob yes", "Event_NetOut_DuelChallenge", {{"aSquadDuel", NT::Int8, 1.0}}},
        {L"/queueready", "Event_NetOut_onSpaceQueueReadyResponse", {{"aAccept", NT::Int8, 1.0}}},
        {L"/queued 0", "Event_NetOut_onSpaceQueuedResponse", {{"aAccept", NT::Int8, 0.0}}},
        {L"/petabilitytoggle 1 2 -1", "Event_NetOut_PetAbilityToggle",
         {{"aEntityId", NT::Int32, 1.0}, {"aAbilityId", NT::Int32, 2.0}, {"aToggle", NT::Int8, -1.0}}},
        {L"/destroyitem 5", "Event_NetOut_RemoveItem", {{"itemID", NT::Int32, 5.0}, {"quantity", NT::Int16, 1.0}}},
        {L"/destroyitem 5 -32768", "Event_NetOut_RemoveItem", {{"quantity", NT::Int16, -32768.0}}},
        {L"/unfriend Bob", "Event_NetOut_ChatFriend",
         {{"aPlayerName", NT::String, std::string("Bob")}, {"aPlayerNick", NT::String, std::string()}, {"aFlag", NT::UInt8, 0.0}}},
        {L"/friend Bob Bobby", "Event_NetOut_ChatFriend", {{"aPlayerNick", NT::String, std::string("Bobby")}, {"aFlag", NT::UInt8, 1.0}}},
        {L"/changeammo 3", "Event_NetOut_RequestAmmoChange", {{"ItemId", NT::Int32, 0.0}, {"AmmoType", NT::Int32, 3.0}}},
        {L"/useability 12", "Event_NetOut_UseAbility", {{"AbilityID", NT::Int32, 12.0}, {"TargetID", NT::Int32, 0.0}}},
        {L"/walk", "Event_NetOut_SetMovementType", {{"aMovementType", NT::UInt8, 0.0}}},
        {L"/run", "Event_NetOut_SetMovementType", {{"aMovementType", NT::UInt8, 1.0}}},
        {L"/who", "Event_NetOut_Who", {{"Options", NT::String, std::string()}}},
        {L"/who Av", "Event_NetOut_Who", {{"Options", NT::String, std::string("Av")}}},
        {L"/repairitem 4", "Event_NetOut_RepairItem", {{"itemId", NT::Int32, 4.0}, {"repairRatio", NT::Float, 1.0}}},
        {L"/iteminfo 9", "Event_NetOut_GetItemInfo", {{"aItemId", NT::Int32, 9.0}}},
        {L"/givexp -50", "Event_NetOut_GiveXp", {{"XpAmount", NT::Int32, -50.0}}},
        {L"/sethealth 0", "Event_NetOut_SetHealth", {{"Amount", NT::Int32, 0.0}, {"TargetId", NT::Int64, -1.0}}},
        {L"/sethealthmax 10", "Event_NetOut_SetHealthMax", {{"TargetId", NT::Int64, -1.0}}},
        {L"/giveitem sword", "Event_NetOut_GiveItem", {{"DesignId", NT::String, std::string("sword")}, {"Quantity", NT::Int32, 1.0}}},
        {L"/giveitem sword 0", "Event_NetOut_GiveItem", {{"Quantity", NT::Int32, 0.0}}},
        {L"/giveammo shells", "Event_NetOut_GiveAmmo", {{"DesignID", NT::String, std::string("shells")}, {"Quantity", NT::Int32, 0.0}}},
        {L"/setflag door", "Event_NetOut_SetFlag", {{"aFlag", NT::String, std::string("door")}, {"aForceVal", NT::UInt8, 2.0}}},
        {L"/setflag door off", "Event_NetOut_SetFlag", {{"aForceVal", NT::UInt8, 0.0}}},
        {L"/setflag door on", "Event_NetOut_SetFlag", {{"aForceVal", NT::UInt8, 1.0}}},
        {L"/godmode", "Event_NetOut_SetGodMode", {{"bTurnOn", NT::UInt8, 1.0}}},
        {L"/setspeed", "Event_NetOut_SetSpeed", {{"Multiplier", NT::Float, 1.0}}},
        {L"/kill", "Event_NetOut_Kill", {{"TargetId", NT::Int64, -1.0}}},
        {L"/spawn drone 1.5", "Event_NetOut_Spawn",
         {{"DesignId", NT::String, std::string("drone")}, {"XOffset", NT::Float, 1.5}, {"ZOffset", NT::Float, 0.0}}},
        {L"/missioncomplete m1", "Event_NetOut_MissionComplete", {{"DesignID", NT::String, std::string("m1")}, {"StepToAdvanceTo", NT::UInt8, 1.0}}},
        {L"/missionadvance m1", "Event_NetOut_MissionAdvance", {{"StepToAdvanceTo", NT::Int32, -1.0}}},
        {L"/missionreset m1", "Event_NetOut_MissionReset", {{"StepToAdvanceTo", NT::Int32, 0.0}}},
        {L"/missionassign m1 on", "Event_NetOut_MissionAssign", {{"DisplayPopup", NT::UInt8, 1.0}}},
        {L"/mobdata", "Event_NetOut_MobData", {{"aSpaceID", NT::Int32, 0.0}, {"aTargetID", NT::Int32, 77.0}}},
        {L"/mobdata 1 5", "Event_NetOut_MobData", {{"aSpaceID", NT::Int32, 1.0}, {"aTargetID", NT::Int32, 5.0}}},
        {L"/giveminigamecontact c1", "Event_NetOut_GiveMinigameContact",
         {{"ContactId", NT::String, std::string("c1")}, {"TargetId", NT::Int64, 77.0}}},
        {L"/minigamecomplete interrupted", "Event_NetOut_MinigameComplete", {{"ResultCode", NT::Int32, 3.0}}},
        {L"/minigamecomplete", "Event_NetOut_MinigameComplete", {{"ResultCode", NT::Int32, 1.0}}},
        {L"/showregion", "Event_NetOut_ShowPointSet", {{"Type", NT::String, std::string("Region")}}},
        {L"/showcommandwaypoints on", "Event_NetOut_ShowPointSet", {{"Type", NT::String, std::string("WayPoint")}}},
        {L"/timeofday 12.5 3 258", "Event_NetIn_onTimeofDay",
         {{"Time", NT::Float, 12.5}, {"Wind", NT::Float, 3.0}, {"Weather", NT::Int8, 2.0}}},
        {L"/changecoverstanceweight crouch 1.5 2 3 4 5 6", "Event_NetOut_ChangeCoverStanceWeight",
         {{"aStanceName", NT::String, std::string("crouch")}, {"aDistanceWeight", NT::String, std::string("1.5")},
          {"aCoverWeight", NT::String, std::string("6")}}},
        {L"/regeneratecoverlinks 0.5 4 15", "Event_NetOut_RegenerateCoverLinks",
         {{"aNormalLimit", NT::Float, 0.5}, {"aMaxLinks", NT::UInt32, 4.0}, {"aMaxDistance", NT::Float, 15.0}}},
        {L"/debugminigameinstance 1 2 3", "Event_NetOut_debugMinigameInstance",
         {{"InstanceId", NT::Int32, 1.0}, {"Seed", NT::Int32, 2.0}, {"TechComp", NT::Int32, 3.0}}},
        {L"/gmshout hello all", "Event_NetOut_SendGMShout", {{"isGlobal", NT::UInt8, 1.0}, {"Text", NT::String, std::string("hello all")}}},
        {L"/gmchat", "Event_NetOut_SendGMShout", {{"isGlobal", NT::UInt8, 0.0}, {"Text", NT::String, std::string()}}},
        {L"/reload 255", "Event_NetOut_RequestReload", {{"aReloadType", NT::UInt8, 255.0}}},
        {L"/setspeed 1e30", "Event_NetOut_SetSpeed", {{"Multiplier", NT::Float, static_cast<double>(1e30f)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(c.mLine));
        type(c.mLine);
        // An assertion, because the lines below read the first element. A second event from one
        // line would fail here too.
        ASSERT_EQ(mSent.size(), 1u);
        EXPECT_EQ(mSent[0].mName, c.mEvent);
        for (const Expected& property : c.mProperties)
            expectProperty(mSent[0].mProperties, property);
        // A forwarded command says nothing to the player; feedback is for refusals and local
        // switches.
        EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>());
    }
}

TEST_F(GameCommands, ARefusedValueIsToldAndSendsNothing)
{
    // The limits differ by command. Zero health is a valid request and is sent, as the table of
    // forwarded commands shows, while a maximum of zero is refused. The range rows lie just
    // outside or well beyond the outgoing type: 258 is over the 255 of a UInt8, 40000 over the
    // 32767 of an Int16, and -1 does not fit an unsigned type.
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> cases = {
        {L"/givexp 0", L"Amount of XP to give must not be 0."},
        {L"/setlevel 0", L"Level to be set to must be greater than 0."},
        {L"/givequorite 0", L"Amount to be given (or taken away) cannot be 0."},
        {L"/giveitem sword -1", L"Quantity must be positive, or zero (for a full stack), not negative."},
        {L"/giveammo shells -2", L"Quantity must be positive, or zero (for a full stack), not negative."},
        {L"/sethealth -1", L"Amount of health must be greater than or equal to 0."},
        {L"/sethealthmax 0", L"Amount of health must be greater than 0."},
        {L"/setfocus -1", L"Amount of focus must be greater than or equal to 0."},
        {L"/setfocusmax -1", L"Amount of focus must be greater than or equal to 0."},
        {L"/minigamecomplete Win",
         L"Error: Invalid minigame result.  Valid results are Success, Failure, Interrupted, and Defeated."},
        // Regression: a number the outgoing type cannot hold was cut to its
        // low bits (or, for a float, converted with undefined behaviour).
        {L"/reload 258", L"Invalid value for reloadType: out of range."},
        {L"/reload -1", L"Invalid value for reloadType: out of range."},
        {L"/destroyitem 5 40000", L"Invalid value for Quantity: out of range."},
        {L"/regeneratecoverlinks 0.5 -1 15", L"Invalid value for maxLinks: out of range."},
        {L"/dumpobjects 1e30", L"Invalid value for lifetime: out of range."},
        {L"/dumpobjects 5000000", L"Invalid value for lifetime: out of range."},
    };
    for (const auto& [line, message] : cases)
    {
        SCOPED_TRACE(DRX::narrow(line));
        type(line);
        EXPECT_TRUE(mSent.empty());
        EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{message});
    }

    // Without "off" the same command sends a request to the server; with it the work is done on
    // the client through the host.
    type(L"/showregion off");
    EXPECT_TRUE(mSent.empty()) << "off only clears the markers";
    EXPECT_EQ(mHost.mMarkerRemovals, 1);
}

TEST_F(GameCommands, EveryForwardingRowSetsOnlyArgumentsTheServerMethodDeclares)
{
    // Checks the forwarding table as data, with no line typed. A misspelt argument name or a wrong
    // type would still compile and be sent, so each row is held against the network vocabulary:
    // the event must exist, the argument must be declared for it, and the types must agree.
    for (const GameCommandForward::Row& row : GameCommandForward::Rows())
    {
        SCOPED_TRACE(row.mCommand);
        ASSERT_NE(FindNetEvent(row.mOutgoing), nullptr);
        EXPECT_TRUE(mRegistry.IsRegistered(row.mCommand));
        for (const GameCommandForward::Arg& arg : row.mArgs)
        {
            const NetArgument* declared = FindNetArgument(row.mOutgoing, arg.mOut);
            ASSERT_NE(declared, nullptr) << arg.mOut;
            EXPECT_EQ(declared->mType, arg.mType) << arg.mOut;
        }
    }
}

TEST_F(GameCommands, AMissingRequiredParameterIsRecordedAndTheRequestStillGoesOut)
{
    // The history is shared by the whole process, so it is emptied first to make the count of one
    // below meaningful.
    ErrorHistory::GetInstance().Clear();
    // Built by hand because a typed line that lacks a required parameter is stopped by the manager
    // and would not get as far as the handler. The second parameter of emit queues the event, and
    // the hub frees it after delivery.
    auto* event = new Event_SlashCmd_SetRingTransporterDestination;
    event->setProperty("destinationId", 4);
    event->emit(mHub, true);
    mHub.BroadCastEvents();
    mHub.BroadCastEvents();

    const auto errors = ErrorHistory::GetInstance().snapshot();
    ASSERT_EQ(errors.size(), 1u);
    // The entry holds the text of the failed expression, spaces included, so rewording that call
    // in the handler changes what is expected here.
    EXPECT_EQ(errors[0].expression, L"aEvent->getProperty<int>( \"regionId\", regionId )");
    EXPECT_EQ(errors[0].file, L"ARVTextCommandManager");
    ASSERT_EQ(mSent.size(), 1u);
    // The missing region goes out as 0 while the destination that was set is kept.
    expectProperty(mSent[0].mProperties, {"aRegionId", NT::Int32, 0.0});
    expectProperty(mSent[0].mProperties, {"aDestinationId", NT::Int32, 4.0});
}

TEST_F(GameCommands, SwitchesAnswerWithOneLineAndTheRotationRequestAlwaysGoesOut)
{
    // The rows depend on their order: each finds the switch as the row before left it, so
    // /showposition is first enabled and then already enabled. Every switch turned on in the table
    // is off again at its end.
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> lines = {
        {L"/showposition", L"Position display enabled."},
        {L"/showposition", L"Position display is already enabled."},
        {L"/showposition off", L"Position display disabled."},
        {L"/showposition off", L"Position display is already disabled."},
        {L"/showfps", L"FPS display enabled."},
        {L"/showfps 0", L"FPS display disabled."},
        {L"/debugperformance", L"Performance debugging enabled."},
        {L"/debugperformance off", L"Performance debugging disabled."},
        {L"/showlog", L"Unreal log window is not available in this build."},
    };
    for (const auto& [line, answer] : lines)
    {
        SCOPED_TRACE(DRX::narrow(line));
        type(line);
        EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{answer});
        EXPECT_TRUE(mSent.empty());
    }

    // Regression: the switches flipped private flags that nothing read.
    type(L"/showposition");
    type(L"/showfps");
    // The queries are static, so the code that draws can ask without holding the object that
    // handles the commands.
    EXPECT_TRUE(ARVGameCommands::isPositionDisplayOn());
    EXPECT_TRUE(ARVGameCommands::isFrameTimeDisplayOn());
    type(L"/showposition off");
    type(L"/showfps off");
    EXPECT_FALSE(ARVGameCommands::isPositionDisplayOn());
    EXPECT_FALSE(ARVGameCommands::isFrameTimeDisplayOn());
    // Performance debugging is the local player's own switch.
    type(L"/debugperformance");
    EXPECT_TRUE(mHost.mPerformanceDebug);
    type(L"/debugperformance off");
    EXPECT_FALSE(mHost.mPerformanceDebug);

    type(L"/showrotation");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Rotation display enabled."});
    EXPECT_TRUE(ARVGameCommands::isRotationDisplayOn());
    // Unlike the other switches, this one also tells the server.
    ASSERT_EQ(mSent.size(), 1u);
    EXPECT_EQ(mSent[0].mName, "Event_NetOut_ShowRotation");
    type(L"/showrotation");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Rotation display is already enabled."});
    // The count is of this line alone, since type empties mSent first. So the request went out
    // again although the switch did not change.
    EXPECT_EQ(mSent.size(), 1u);
    type(L"/showrotation off");
    EXPECT_FALSE(ARVGameCommands::isRotationDisplayOn());
}

// Fault pinned down: /help listed 192 bare names, the game masters' commands among them.
TEST_F(GameCommands, HelpListsThePlayersCommandsWithTheirDescriptionsOrDescribesOneCommand)
{
    // The word filters by the start of the command's name. Matches come in name order, with a
    // closing line that counts them.
    type(L"/help sq");
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"/squad - Says something to your squad.",
                                                          L"/squadinvite - Invites a player to your squad.",
                                                          L"/squadkick - Removes a player from your squad.",
                                                          L"/squadleave - Leaves your squad.",
                                                          L"/squadpromote - Makes a player the squad leader.",
                                                          L"5 commands found."}));
    // The slash may be given or left out, and case does not matter.
    type(L"/help /SHOWF");
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"/showfps - Shows the frame time on screen.",
                                                          L"1 commands found."}))
        << "/showflag is a game master's";
    type(L"/help missionc");
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"No matches.", L"0 commands found."})) << "all game masters'";
    type(L"/help /nothing");
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"No matches.", L"0 commands found."}));

    // A word that is a whole command name, again in any case, gives that command's own page
    // instead of a list. Optional parameters stand in square brackets in its usage line.
    type(L"/help DumpObjects");
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{
                                   L"Help for /dumpobjects",
                                   L"Usage: /dumpobjects lifetime [verbose] [ignoreRootSet]",
                                   L"Description: Writes the objects older than an age to the log.",
                                   L"Parameters:",
                                   L"    lifetime - Age in seconds.",
                                   L"    verbose - on to list each object.",
                                   L"    ignoreRootSet - off to include rooted objects.",
                               }));
    type(L"/help /kill");
    EXPECT_EQ(mHost.mFeedback.back(), L"Parameters: None");

    type(L"/help");
    // Counted from the loaded files rather than written as a number, so adding a command to the
    // content does not break the test. Commands with bit 0x001 in their access are the ones /help
    // leaves out.
    std::size_t players = 0;
    for (const auto& [name, command] : mManager.getCommands())
        players += (command->mAccess & 0x001) == 0 ? 1 : 0;
    // Both kinds must be present. If no command were hidden, or all were, the count below would
    // agree without showing that any filtering took place.
    ASSERT_GT(players, 0u);
    ASSERT_LT(players, mManager.getCommands().size());
    // One line for each command and one for the count.
    EXPECT_EQ(mHost.mFeedback.size(), players + 1);
    EXPECT_EQ(mHost.mFeedback.back(), std::to_wstring(players) + L" commands found.");
    EXPECT_NE(std::find(mHost.mFeedback.begin(), mHost.mFeedback.end(), L"/say - Says something to those nearby."),
              mHost.mFeedback.end());
    // Looks for a line that starts with the name, as the description behind it is of no interest;
    // reaching the end means the command was not listed.
    EXPECT_EQ(std::find_if(mHost.mFeedback.begin(), mHost.mFeedback.end(),
                           [](const std::wstring& aLine) { return aLine.rfind(L"/missioncomplete", 0) == 0; }),
              mHost.mFeedback.end());

    type(L"/helpfull");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Help output to log file."});
    // The full listing goes to the log and leaves nothing out: its size is that of the whole
    // command table, hidden commands included.
    ASSERT_EQ(mHost.mLog.size(), mManager.getCommands().size());
    EXPECT_EQ(mHost.mLog[0], ", ,x,Yes,No,/abandonmission MissionId,\"Abandons a mission of your journal.\"");
    bool listedWho = false;
    for (const std::string& line : mHost.mLog)
        listedWho = listedWho || line == ", ,x,Yes,No,/who [FilterString],\"Lists the players online.\"";
    EXPECT_TRUE(listedWho) << "a command without access letters is listed with No";
    EXPECT_EQ(mHost.mTurnResets, 1) << "the listing resets the player's turning in place";
}

TEST_F(GameCommands, LeavingAndCrashingRunWhenTypedInFull)
{
    type(L"/exit");
    EXPECT_EQ(mHost.mExits, 1);
    // Both lines are typed before the check because the host's crash list is not cleared between
    // them. Each message names its own command, so swapped handlers would show.
    type(L"/forceclientcrash");
    type(L"/forcerenderthreadcrash");
    EXPECT_EQ(mHost.mCrashes, (std::vector<std::string>{"This is an intentional crash from /forceclientcrash",
                                                        "This is an intentional crash from /forcerenderthreadcrash"}));
}

TEST_F(GameCommands, EachRequestOfTheLocalPlayerIsMade)
{
    // Regression: these commands were declared but no handler called the
    // local player's requests.
    const std::vector<std::pair<const wchar_t*, std::string>> cases = {
        {L"/goto Bob", "goTo Bob"},
        {L"/gotolocation Castle 1 2.5 -3", "gotoLocation Castle 1.000000 2.500000 -3.000000"},
        {L"/gotolocation Castle", "gotoLocation Castle 0.000000 0.000000 0.000000"},
        {L"/summon 12", "summon 12"},
        {L"/printstats", "printStats All"},
        {L"/printstats Health", "printStats Health"},
        {L"/rkp 300", "dialRKP 300"},
        {L"/lootitem 2", "lootItem 2"},
        {L"/trainability 7", "trainAbility 7"},
        {L"/testlos 1 2", "testLOS 1 2"},
        {L"/togglecombatlos", "toggleCombatLOS"},
        {L"/interact", "interact 77"},
    };
    // Left-out parameters are filled in before the call: "/gotolocation Castle" asks for 0, 0, 0,
    // "/printstats" asks for All, and "/interact" takes the player's target, 77.
    for (const auto& [line, call] : cases)
    {
        SCOPED_TRACE(DRX::narrow(line));
        mHost.mCalls.clear();
        type(line);
        EXPECT_EQ(mHost.mCalls, std::vector<std::string>{call});
        EXPECT_TRUE(mSent.empty()) << "the player's requests send, not the handler";
    }

    // Regression: /interact with nothing targeted sent an interaction with
    // no one and said nothing.
    mHost.mTarget = 0;
    mHost.mCalls.clear();
    mHost.mFeedback.clear();
    type(L"/interact");
    EXPECT_TRUE(mHost.mCalls.empty());
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"You have no target to interact with."});

    // The rest of the test bypasses the manager: a TestLOS event without any property reaches the
    // handler, which records both missing parameters and still makes the call with zeros.
    ErrorHistory::GetInstance().Clear();
    mHost.mCalls.clear();
    (new Event_SlashCmd_TestLOS)->emit(mHub, true);
    // One broadcast is enough, as the handler calls the host directly and queues nothing that is
    // checked here.
    mHub.BroadCastEvents();
    EXPECT_EQ(mHost.mCalls, std::vector<std::string>{"testLOS 0 0"});
    const auto errors = ErrorHistory::GetInstance().snapshot();
    std::vector<std::wstring> expressions;
    for (const auto& error : errors)
        expressions.push_back(error.expression);
    // Sorted so that the test does not depend on which of the two parameters the handler reads
    // first.
    std::sort(expressions.begin(), expressions.end());
    EXPECT_EQ(expressions, (std::vector<std::wstring>{L"aEvent->getProperty<int>( \"sourceID\", sourceEntityID )",
                                                      L"aEvent->getProperty<int>( \"targetID\", targetEntityID )"}));
}

TEST_F(GameCommands, TheTimeOfDayIsNotAvailableWhileNothingShowsIt)
{
    // Regression: the local time of day went to an event nobody hears.
    mHub.Disconnect(&GameCommands::record<Event_NetIn_onTimeofDay>, this);
    // With the recorder disconnected the event has no listener left. The handler answers the
    // player instead of emitting it.
    type(L"/timeofday 12");
    EXPECT_TRUE(mSent.empty());
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"/timeofday is not available in this build."});
    // Restores the connection that SetUp made, which TearDown is going to remove.
    mHub.Connect(&GameCommands::record<Event_NetIn_onTimeofDay>, this);
}

namespace
{
    // The program's manager and hub with a recording host; the command files
    // as the program reads them.
    class ProgramCommandLine : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            registerCommandEventTypes();
            RegisterNetworkEventTypes(EventTypeRegistry::GetInstance());
            ARVTextCommandMgr& program = ARVTextCommandMgr::GetInstance();
            // The manager is a singleton, and a second load would enter every name into its
            // completion list again. /kill serves as the sign that the files are already in.
            if (program.findCommand(L"/kill") != nullptr)
                return;
            for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
            {
                std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
                ASSERT_TRUE(program.loadCommandList(input, file)) << program.lastLoadError();
            }
        }
        void SetUp() override
        {
            // The sink has no captures, so it finds the running test's list through this static
            // pointer. The pointer is set before the sink is installed.
            GTold = &mTold;
            ARVTextCommandMgr::setFeedbackSink([](const std::wstring& aText) { GTold->push_back(aText); });
        }
        void TearDown() override
        {
            // The sink goes first, so that nothing said during the two broadcasts is written for a
            // finished test. The hub is shared by the program: the first broadcast can queue
            // further events, and the second clears those before the next test.
            ARVTextCommandMgr::setFeedbackSink(nullptr);
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        static inline std::vector<std::wstring>* GTold = nullptr;
        ARVTextCommandMgr& mProgram = ARVTextCommandMgr::GetInstance();
        RecordingHost mHost;
        // Listens on the program's hub for as long as the test lasts. It takes the manager and the
        // host by reference and so follows them in the declaration order.
        ARVGameCommands mCommands{ARVEventManager::GetInstance(), mProgram, mHost};
        // What the manager itself tells the player, such as a refused line. What the handlers say
        // goes to mHost.mFeedback, so a test can tell the two sources apart.
        std::vector<std::wstring> mTold;
    };
}

TEST_F(ProgramCommandLine, ACommandThatChangesStateRunsOnlyWhenTypedInFull)
{
    // Regression: completion ran destructive commands from a prefix.
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> prefixes = {
        {L"/k", L"/kill"},
        {L"/log", L"/logoff"},
        {L"/re", L"/respawn"},
        {L"/rese", L"/resetabilities"},
        {L"/respe", L"/respec"},
        {L"/desp", L"/despawn"},
        {L"/teaml", L"/teamleave"},
        {L"/forceclient", L"/forceclientcrash"},
        {L"/ex", L"/exit"},
    };
    for (const auto& [prefix, command] : prefixes)
    {
        SCOPED_TRACE(DRX::narrow(prefix));
        mTold.clear();
        // Completion returns the full name and runs nothing; the refusal comes from
        // processTextCommand, given the very same prefix.
        EXPECT_EQ(mProgram.processTextCompletion(prefix), command) << "completion still offers it";
        EXPECT_FALSE(mProgram.processTextCommand(prefix));
        // The refusal has to come before anything is queued, since a queued event would run at the
        // next broadcast.
        EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u);
        EXPECT_EQ(mTold, std::vector<std::wstring>{L"Type " + std::wstring(command) + L" in full to run it."});
    }
    EXPECT_EQ(mHost.mExits, 0);
    EXPECT_TRUE(mHost.mCrashes.empty());

    // Returning true means the command was queued. Its handler runs at the broadcast below, which
    // is why the exit count is still 0 until then.
    EXPECT_TRUE(mProgram.processTextCommand(L"/kill")) << "in full it is queued";
    EXPECT_TRUE(mProgram.processTextCommand(L"/exit"));
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mHost.mExits, 1);
    // A command that takes a parameter still completes and runs.
    mTold.clear();
    // "/showpos" completes to /showposition, which has a parameter to switch it on or off, and so
    // runs from a prefix.
    EXPECT_TRUE(mProgram.processTextCommand(L"/showpos"));
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Position display enabled."});
    // Puts the switch back for later tests. The line is just queued here; the broadcasts in
    // TearDown deliver it while mCommands is still connected.
    EXPECT_TRUE(mProgram.processTextCommand(L"/showposition off"));
}

TEST_F(ProgramCommandLine, ADeclaredCommandNobodyHearsSaysItIsNotAvailable)
{
    // Regression: /location and /tell were declared, queued and lost.
    // (/location has its handler now.)
    for (const wchar_t* line : {L"/tell Ann hello"})
    {
        SCOPED_TRACE(DRX::narrow(line));
        mTold.clear();
        // Cuts the line at its first space, so "/tell Ann hello" gives "/tell", the part the
        // answer repeats.
        const std::wstring name = std::wstring(line).substr(0, std::wstring(line).find(L' '));
        EXPECT_FALSE(mProgram.processTextCommand(line));
        EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u);
        EXPECT_EQ(mTold, std::vector<std::wstring>{name + L" is not available in this build."});
    }
}

TEST_F(ProgramCommandLine, ShowRegionOffDestroysTheWayPointMarkersOfTheLevel)
{
    // Regression: the program's host left the way-point markers standing.
    class WorldHost final : public ARVGameCommands::Host
    {
    public:
        // Feedback is silenced and nothing else is overridden, so the removal of the markers is
        // the host's own default behaviour, which is what this test is about.
        void writeLocalFeedback(const std::wstring&) override {}
    } host;
    UWorld* world = ConstructObject<UWorld>();
    ASSERT_NE(world, nullptr);
    // Rooting keeps the world from being collected, and GWorld makes it the current world, which
    // the command needs because its line names none.
    world->AddToRoot();
    GWorld = world;
    ULevel* level = ULevel::GetPersistentLevel(world);
    ASSERT_NE(level, nullptr);
    AActor* first = level->SpawnActor<AARVSpecWayPoints>();
    AActor* second = level->SpawnActor<AARVSpecWayPoints>();
    AActor* region = level->SpawnActor<AARVSpecRegion>();
    ASSERT_TRUE(first != nullptr && second != nullptr && region != nullptr);
    {
        // A second set of handlers beside the fixture's. Both hear the event: the fixture's host
        // counts a removal, and this one destroys the actors. The block ends its life before the
        // world is taken down.
        ARVGameCommands commands(ARVEventManager::GetInstance(), mProgram, host);
        EXPECT_TRUE(mProgram.processTextCommand(L"/showregion off"));
        ARVEventManager::GetInstance().BroadCastEvents();
    }
    // A destroyed actor is marked first and freed by a later collection, so the pointers can still
    // be read here.
    EXPECT_TRUE(first->IsPendingKill());
    EXPECT_TRUE(second->IsPendingKill());
    EXPECT_FALSE(region->IsPendingKill()) << "a path's region is no marker";
    // Cleared before StaticExit destroys the objects, so that the global does not point at a world
    // that is gone.
    GWorld = nullptr;
    UObject::StaticExit();
}

TEST_F(ProgramCommandLine, TheProgramsHostReachesTheLocalPlayer)
{
    // Regression: the program's handlers never reached the local player.
    GameLocalPlayer::Install();
    // Called for its effect, with the result dropped: the player asked for next has to exist once
    // the entity manager does.
    GameEntityManager::GetInstance();
    GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    ASSERT_NE(player, nullptr);
    struct Loot
    {
        std::vector<std::int32_t> mItems;
        void onLoot(const Event_NetOut_LootItem* aEvent, void*)
        {
            // Starts at -1, so an event that lacks the property shows up as -1 and not as a
            // plausible index.
            std::int32_t item = -1;
            aEvent->getProperty("aItemIndex", item);
            mItems.push_back(item);
        }
    } loot;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(&loot, &Loot::onLoot);
    {
        ARVGameCommands::Host host;
        ARVGameCommands commands(hub, mProgram, host);
        EXPECT_TRUE(mProgram.processTextCommand(L"/lootitem 2"));
        EXPECT_TRUE(mProgram.processTextCommand(L"/debugperformance"));
        // The first broadcast runs the two handlers, and the second delivers what was queued
        // meanwhile, the loot request among it.
        hub.BroadCastEvents();
        hub.BroadCastEvents();
        EXPECT_EQ(loot.mItems, std::vector<std::int32_t>{2});
        EXPECT_TRUE(player->getPerfDebugText());
        EXPECT_TRUE(mProgram.processTextCommand(L"/debugperformance off"));
        // A single broadcast will do here, because the player's switch is set by the handler
        // itself and no further event is involved.
        hub.BroadCastEvents();
        EXPECT_FALSE(player->getPerfDebugText());
    }
    hub.Disconnect(&loot, &Loot::onLoot);
    // The handlers ended with the block above, before the player they call is destroyed. The
    // broadcast afterwards empties the queue, and clearing the maker leaves later tests without
    // this player.
    GameEntityManager::shutdown();
    hub.BroadCastEvents();
    GameEntityManager::setLocalPlayerMaker(nullptr);
}

TEST(ObjectLifetime, LifetimesCountWithinOneDayAndFeedTheClassStatistics)
{
    using DRX::DateTime;
    // The arguments are a day and the milliseconds within it. A day has 86400000, so the first
    // time is one second before midnight and the second is one second after, 2000 apart.
    EXPECT_EQ(ObjectLifetime::lifetimeWithinDay(DateTime(10, 86399000), DateTime(11, 1000)), 2000u);
    // Twenty-five hours really pass here; the whole day drops out and one hour, 3600000, is left.
    EXPECT_EQ(ObjectLifetime::lifetimeWithinDay(DateTime(10, 0), DateTime(11, 3600000)), 3600000u)
        << "whole days are not counted";

    UObject* first = UObject::StaticConstructObject(UObject::StaticClass(), UObject::GetTransientOuter());
    UObject* second = UObject::StaticConstructObject(UObject::StaticClass(), UObject::GetTransientOuter());
    // The call returns a reference into the table of start times, so assigning to it gives the
    // object a known start.
    DRX::getObjectStartTime(first) = DateTime(10, 1000);
    DRX::getObjectStartTime(second) = DateTime(10, 1000);
    // A copy, because the statistics belong to the class and may already count other objects. The
    // checks below compare against it instead of against zero.
    const DRX::DurationStats before = DRX::getClassLifetimeStats(UObject::StaticClass());
    // The first object lived 6000 - 1000 = 5000 and the second 3000 - 1000 = 2000, which adds 7000
    // to the total. A purge also forgets the start time, so the second purge of the same object
    // counts for nothing.
    ObjectLifetime::onObjectPurged(first, DateTime(10, 6000));
    ObjectLifetime::onObjectPurged(second, DateTime(10, 3000));
    ObjectLifetime::onObjectPurged(second, DateTime(10, 9000)); // forgotten already: nothing
    const DRX::DurationStats& after = DRX::getClassLifetimeStats(UObject::StaticClass());
    EXPECT_EQ(after.count, before.count + 2);
    EXPECT_EQ(after.total, before.total + 7000);
    // The minimum and maximum are known just when these two lifetimes are the first ones; earlier
    // objects could have set either.
    if (before.count == 0)
    {
        EXPECT_EQ(after.minimum, 2000u);
        EXPECT_EQ(after.maximum, 5000u);
    }
    EXPECT_EQ(DRX::findObjectStartTime(first), DRX::ObjectStartTimes().end());
}

TEST(ObjectLifetime, TheReportSelectsByAgeAndRootSet)
{
    UObject* rooted = UObject::StaticConstructObject(UObject::StaticClass(), UObject::GetTransientOuter());
    rooted->AddToRoot();
    DRX::DateTime now;
    now.now();
    // Starting now gives the object an age of about zero, which the limit of 0 still selects.
    DRX::getObjectStartTime(rooted) = now;
    // The second argument decides about rooted objects: with false the object is listed, and with
    // true, as in the loop further down, it is left out.
    const auto all = ObjectLifetime::report(0, false, true);
    bool listed = false;
    for (const std::string& line : all)
        listed = listed || line.find(DRX::narrow(rooted->GetPathName())) != std::string::npos;
    EXPECT_TRUE(listed);
    // The space behind the path matters: without it, an object whose name merely begins with this
    // one's would be mistaken for it.
    for (const std::string& line : ObjectLifetime::report(0, true, true))
        EXPECT_EQ(line.find(DRX::narrow(rooted->GetPathName()) + " "), std::string::npos) << line;
    // Undoes both marks the test left, the root flag and the start time, as the table of start
    // times is shared by the process.
    rooted->RemoveFromRoot();
    DRX::ObjectStartTimes().erase(DRX::findObjectStartTime(rooted));
}

namespace
{
    // Plays the world's side of the client's own commands and writes down each call. mHasPawn is
    // the answer setMovementMode gives, so a test can act out a player without a pawn.
    struct RecordingWorld final : ARVGameCommands::WorldActions
    {
        bool mHasPawn = true;
        std::vector<std::string> mCalls;
        bool setMovementMode(bool aFly, bool aOn) override
        {
            mCalls.push_back(std::string(aFly ? "fly " : "ghost ") + (aOn ? "on" : "off"));
            return mHasPawn;
        }
        std::vector<std::int32_t> regenerateCoverLinks(float aNormalLimit, std::int32_t aMaxLinks, float aMaxDistance) override
        {
            mCalls.push_back("links " + std::to_string(aNormalLimit) + " " + std::to_string(aMaxLinks) + " " +
                             std::to_string(aMaxDistance));
            // Two chunk ids picked to show the output format: one needs leading zeros and the
            // other fills all eight hex digits.
            return {0x1a, 0x7fff0003};
        }
        void showCover(bool aOn) override { mCalls.push_back(aOn ? "cover on" : "cover off"); }
        void debugFlash(const std::wstring& aWindow, const std::wstring& aMovie) override
        {
            mCalls.push_back("flash " + DRX::narrow(aWindow) + " " + DRX::narrow(aMovie));
        }
        void showDialog(std::int32_t aDialogId) override { mCalls.push_back("dialog " + std::to_string(aDialogId)); }
    };
}

TEST_F(GameCommands, TheClientsOwnCommandsChangeTheWorldAndTellTheServerAsTheyShould)
{
    // Regression: ghost, fly, the client's cover links, the cover display,
    // the Flash test window and the dialog test were declared and unhandled.
    RecordingWorld world;
    // Set through a static function with the address of a local object, so it has to be taken back
    // before the test ends; the last step does so and uses the empty state for a check of its own.
    ARVGameCommands::setWorldActions(&world);
    struct Case
    {
        const wchar_t* mLine;
        std::vector<std::string> mCalls;
        std::vector<std::wstring> mFeedback;
        int mPhysics; // "bTurnOn" sent, -1 for nothing sent
    };
    const Case cases[] = {
        {L"/ghost", {"ghost on"}, {L"Ghost enabled."}, 0},
        {L"/ghost off", {"ghost off"}, {L"Ghost disabled."}, 1},
        {L"/fly", {"fly on"}, {L"Fly enabled."}, 0},
        {L"/fly off", {"fly off"}, {L"Fly disabled."}, 1},
        {L"/showcover off", {"cover off"}, {}, -1},
        {L"/debugflash Minigame Minigame.arvmovie", {"flash Minigame Minigame.arvmovie"}, {}, -1},
        {L"/debugflash Minigame", {"flash Minigame "}, {}, -1},
        {L"/showdialog 42", {"dialog 42"}, {}, -1},
        {L"/showdialog", {"dialog 0"}, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(c.mLine));
        world.mCalls.clear();
        type(c.mLine);
        EXPECT_EQ(world.mCalls, c.mCalls);
        EXPECT_EQ(mHost.mFeedback, c.mFeedback);
        // These commands stay on the client, so the server must hear nothing of them.
        if (c.mPhysics < 0)
        {
            EXPECT_TRUE(mSent.empty());
            continue;
        }
        ASSERT_EQ(mSent.size(), 1u);
        EXPECT_EQ(mSent[0].mName, "Event_NetOut_Physics");
        // The value is the reverse of the switch: turning ghost or fly on turns the server's
        // physics off and sends 0, and turning it off sends 1.
        expectProperty(mSent[0].mProperties, {"bTurnOn", NT::UInt8, static_cast<double>(c.mPhysics)});
    }

    // Without a pawn nothing changes and nothing goes out.
    world.mHasPawn = false;
    // The false from setMovementMode stops the command there: the player is told, and the server's
    // physics stay as they were.
    type(L"/ghost");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Currently unable to set ghost mode."});
    EXPECT_TRUE(mSent.empty());
    type(L"/fly");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"Currently unable to set fly mode."});
    EXPECT_TRUE(mSent.empty());

    // The server's links and then the client's, one line per rebuilt chunk.
    world.mCalls.clear();
    // This command does two things from one line: the request for the server is sent, and the same
    // three numbers go to the client's world.
    type(L"/regeneratecoverlinks 0.5 6 12.5");
    ASSERT_EQ(mSent.size(), 1u);
    EXPECT_EQ(mSent[0].mName, "Event_NetOut_RegenerateCoverLinks");
    EXPECT_EQ(world.mCalls, std::vector<std::string>{"links 0.500000 6 12.500000"});
    // Each id is printed as eight hex digits with leading zeros, so 0x1a becomes 0000001a.
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"Client regenerated cover links for chunk 0000001a",
                                                          L"Client regenerated cover links for chunk 7fff0003"}));

    // Without the world's side they say so rather than vanish.
    ARVGameCommands::setWorldActions(nullptr);
    type(L"/ghost");
    EXPECT_EQ(mHost.mFeedback, std::vector<std::wstring>{L"/ghost is not available in this build."});
    EXPECT_TRUE(mSent.empty());
}

TEST_F(GameCommands, LocationWritesFiveLinesOfThePawnAndNothingWithoutOne)
{
    // The reader fills in the frame and returns whether there is a pawn. It supplies both
    // positions itself, so the test checks how they are printed and not how one follows from the
    // other.
    ARVGameCommands::setPawnReader([](ARVDebugOverlay::Frame& aFrame) {
        aFrame.mMapName = L"Sample";
        aFrame.mPawnLocation = FVector(25000.0f, -1.0f, 120.5f);
        aFrame.mServerPosition = FVector(250.0f, 1.25f, -0.01f);
        aFrame.mPawnRotation = FRotator(16384, 32768, -16384);
        return true;
    });
    type(L"/location");
    // X 25000 lies in cell 2 and Y -1 in cell -1, giving 0002 and ffff behind the map name. The
    // rotator takes pitch, yaw and roll, while the lines print the yaw first: 32768 is half a
    // turn, or 3.142 in radians.
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{
                                   L"Current Map Name: Sample-0002ffff",
                                   L"BigWorld Position: 250.000, 1.250, -0.010",
                                   L"BigWorld Yaw, Pitch, Roll: 3.142, -1.571, 1.571",
                                   L"Unreal Position: 25000.0, -1.0, 120.5",
                                   L"Unreal Yaw, Pitch, Roll: 32768.0, 16384.0, -16384.0",
                               }));
    // A reader that finds no pawn makes the command end silently, with no line and no refusal.
    ARVGameCommands::setPawnReader([](ARVDebugOverlay::Frame&) { return false; });
    type(L"/location");
    EXPECT_TRUE(mHost.mFeedback.empty());
    // The reader is static state, so it is removed for the tests that follow.
    ARVGameCommands::setPawnReader(nullptr);
}
