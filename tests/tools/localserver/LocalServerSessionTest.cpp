// The sample world's play session against arv-localserver, message by
// message through the client's net driver: the character list after the
// log-on, creating a character (refused names, then a new one), playing it
// (the account goes, the player comes on the base and in its space, the map
// load order), the beings on ready, cell calls, logging off to the
// character screens and then out.
#include "LocalServerSession.h"

#include <cmath>
#include <iterator>
#include <set>

using namespace EndToEnd;

TEST_F(LocalServerSession, CharacterScreensPlayTheWorldAndLogOffToTheCharactersAndOut)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");

    // The account, then its list: one playable character.
    ASSERT_TRUE(waitFor("onCharacterList", 1)) << ::testing::PrintToString(mManager.mCalls);
    EXPECT_LT(indexOf("basePlayer 1000 0"), indexOf("method 1000"));
    EXPECT_EQ(latestNames(), std::vector<std::string>{"Ava"});
    {
        DataType::PropertyList list;
        callsOf("onCharacterList")[0].getProperty("CharacterList", list);
        DataType::PropertyTree ava;
        list.begin()->getProperty(ava);
        std::int32_t id = 0;
        char playable = 0, level = 0;
        std::string extraName;
        ava.getProperty("playerId", id);
        ava.getProperty("playable", playable);
        ava.getProperty("level", level);
        ava.getProperty("extraName", extraName);
        EXPECT_EQ(id, 7);
        EXPECT_EQ(playable, 1);
        EXPECT_EQ(level, 5);
        EXPECT_EQ(extraName, "Stone");
    }

    // An empty name, a taken one (letter case aside) and one past 16
    // characters fail; a new one joins the list.
    for (const std::string& name : {std::string(), std::string("aVA"), std::string("Seventeen-letters"),
                                   std::string(1 << 20, 'n')})
    {
        SCOPED_TRACE(name.substr(0, 20));
        const std::size_t failures = callsOf("onCharacterCreateFailed").size();
        createCharacter(name);
        ASSERT_TRUE(waitFor("onCharacterCreateFailed", failures + 1));
        std::int32_t error = 0;
        callsOf("onCharacterCreateFailed").back().getProperty("ErrorID", error);
        EXPECT_EQ(error, 1);
    }
    EXPECT_EQ(callsOf("onCharacterList").size(), 1u);
    createCharacter("Nova");
    ASSERT_TRUE(waitFor("onCharacterList", 2));
    EXPECT_EQ(latestNames(), (std::vector<std::string>{"Ava", "Nova"}));

    // No character 99: the load fails and nothing else happens.
    playCharacter(99);
    ASSERT_TRUE(waitFor("onCharacterLoadFailed", 1));
    EXPECT_EQ(indexOf("reset"), -1);

    // Playing the new one (8): the account goes, the player comes on the
    // base and in space 1 at (5, 0, 5), named after the character, and is
    // sent to the map "Maps/Sample".
    mManager.mCalls.clear();
    playCharacter(8);
    ASSERT_TRUE(waitFor("onClientMapLoad", 1)) << ::testing::PrintToString(mManager.mCalls);
    const std::ptrdiff_t reset = indexOf("reset 0 0");
    const std::ptrdiff_t base = indexOf("basePlayer 1001 6");
    const std::ptrdiff_t cell = indexOf("cellPlayer 1001 1 0 (5.000000,0.000000,5.000000)");
    EXPECT_TRUE(reset >= 0 && reset < base && base < cell) << ::testing::PrintToString(mManager.mCalls);
    std::string beingName, mapPath;
    std::int32_t worldId = 0;
    DRX::Vector3 location;
    callsOf("onBeingNameUpdate").back().getProperty("BeingName", beingName);
    EXPECT_EQ(heardCallsOf("onBeingNameUpdate").back().receiver, PlayerId);
    EXPECT_EQ(beingName, "Nova") << "the played character's name";
    const DataType::PropertyTree mapLoad = callsOf("onClientMapLoad")[0];
    mapLoad.getProperty("mapPath", mapPath);
    mapLoad.getProperty("WorldID", worldId);
    mapLoad.getProperty("Location", location);
    EXPECT_EQ(mapPath, "Maps/Sample");
    EXPECT_EQ(worldId, 1);
    EXPECT_FLOAT_EQ(location.x, 5.0f);
    // The world's parameters come with the map: the beings' speeds.
    ASSERT_EQ(callsOf("setupWorldParameters").size(), 1u);
    float runSpeed = 0.0f;
    callsOf("setupWorldParameters")[0].getProperty("runSpeed", runSpeed);
    EXPECT_FLOAT_EQ(runSpeed, 6.0f);

    // Ready: three beings enter with their names and levels, once however often it is said.
    callBase("onClientReady", {}, "ARVPlayer");
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(runUntil([&] { return heard("create 2003") && callsOf("onLevelUpdate").size() >= 3; }));
    for (const char* line : {"enter 2001 1 0", "enter 2002 1 0", "enter 2003 1 0"})
        EXPECT_EQ(count(line), 1u) << line;
    // The sentry walks its path: a move with each tick, at new places.
    const auto pathMoves = [&] {
        std::set<std::string> moves;
        for (const std::string& call : mManager.mCalls)
            if (call.rfind("move 2002 ", 0) == 0)
                moves.insert(call);
        return moves.size();
    };
    ASSERT_TRUE(runUntil([&] { return pathMoves() >= 3; }));
    std::vector<std::pair<EntityID, std::string>> names;
    for (const HeardCall& call : heardCallsOf("onBeingNameUpdate"))
    {
        std::string name;
        call.arguments.getProperty("BeingName", name);
        names.emplace_back(call.receiver, name);
    }
    EXPECT_EQ(names, (std::vector<std::pair<EntityID, std::string>>{
                         {PlayerId, "Nova"}, {2001, "Training Drone"}, {2002, "Sentry Drone"}, {2003, "Drone Overseer"},
                         {2004, "Trainer Kell"}, {2005, "Practice Dummy"}, {2010, "Ring Keypad"},
                         {2011, "Crystal Console"}, {2012, "Sergeant Brandt"}}));

    // The player and each being come with their health (stat 7): current and max.
    ASSERT_TRUE(waitFor("onStatUpdate", 5));
    std::vector<std::vector<std::int32_t>> health;
    for (const HeardCall& call : heardCallsOf("onStatUpdate"))
    {
        DataType::PropertyList stats;
        call.arguments.getProperty("Stats", stats);
        for (auto at = stats.begin(); at != stats.end(); ++at)
        {
            DataType::PropertyTree stat;
            at->getProperty(stat);
            std::int32_t id = 0, current = 0, max = 0;
            stat.getProperty("StatId", id);
            stat.getProperty("Current", current);
            stat.getProperty("Max", max);
            health.push_back({static_cast<std::int32_t>(call.receiver), id, current, max});
        }
    }
    EXPECT_EQ(health, (std::vector<std::vector<std::int32_t>>{
                          {PlayerId, 7, 200, 200}, {2001, 7, 80, 100}, {2002, 7, 150, 150}, {2003, 7, 240, 300},
                          {2005, 7, 500, 500}}));

    // Cell calls: the player's list request is answered; targets (the
    // player's own and a being's) are taken without an answer, an
    // interaction with a being out of reach is refused; a cell call to an
    // entity the client does not see is dropped and the session goes on.
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 1)) << "the first tick in the world";
    // The walking beings' map markers come with the ticks, not as answers.
    const std::size_t heardBefore = mHeard.size() - callsOf("onMapInfo").size();
    DataType::PropertyTree target;
    target.setProperty("aTargetID", std::int32_t{2002});
    callCell(0, "ARVPlayer", "setTargetID", target);
    callCell(2001, "ARVMob", "setTargetID", target);
    callCell(4242, "ARVMob", "setTargetID", target);
    DataType::PropertyTree interact;
    interact.setProperty("OverrideTarget", std::int32_t{2001});
    callCell(0, "ARVPlayer", "interact", interact);
    callCell(0, "ARVPlayer", "requestSpectateList", {});
    ASSERT_TRUE(waitFor("onSpectateList", 1));
    EXPECT_EQ(heardCallsOf("onSpectateList")[0].receiver, PlayerId);
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(mHeard.size() - callsOf("onMapInfo").size(), heardBefore + 2) << "the other calls have no answer";
    ASSERT_EQ(callsOf("onErrorCode").size(), 1u) << "the drone stands 16 m away";
    // Crouching toggles the player's state field's crouching bit.
    callCell(0, "ARVPlayer", "toggleCrouch", {});
    callCell(0, "ARVPlayer", "toggleCrouch", {});
    ASSERT_TRUE(waitFor("onStateFieldUpdate", 2));
    std::vector<std::int32_t> states;
    for (const auto& call : heardCallsOf("onStateFieldUpdate"))
    {
        std::int32_t state = -1;
        call.arguments.getProperty("bStateField", state);
        states.push_back(state);
        EXPECT_EQ(call.receiver, PlayerId);
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{4, 0}));
    EXPECT_TRUE(connection().online());

    // Logging off with Disconnect 0: the beings leave, the player goes, the
    // account comes back with the list that has the created character.
    mManager.mCalls.clear();
    logOffPlayer(0);
    ASSERT_TRUE(waitFor("onCharacterList", 3)) << ::testing::PrintToString(mManager.mCalls);
    for (const char* line : {"leave 2001", "leave 2002", "leave 2003"})
        EXPECT_EQ(count(line), 1u) << line;
    EXPECT_LT(indexOf("leave 2003"), indexOf("reset 0 0"));
    EXPECT_LT(indexOf("reset 0 0"), indexOf("basePlayer 1000 0"));
    EXPECT_EQ(latestNames(), (std::vector<std::string>{"Ava", "Nova"}));

    // Playing again works as the first time: what the first entry was sent
    // (the abilities, the bag, the beings' map markers) comes again; a
    // play after the log-off once got none of it. Disconnect 1 ends the session.
    const std::size_t knownBefore = callsOf("onKnownAbilitiesUpdate").size();
    const std::size_t bagsBefore = callsOf("onBagInfo").size();
    const std::size_t markersBefore = callsOf("onMapInfo").size();
    playCharacter(7);
    ASSERT_TRUE(waitFor("onClientMapLoad", 2));
    callBase("onClientReady", {}, "ARVPlayer");
    EXPECT_TRUE(waitFor("onKnownAbilitiesUpdate", knownBefore + 1));
    EXPECT_TRUE(waitFor("onBagInfo", bagsBefore + 1));
    EXPECT_TRUE(waitFor("onMapInfo", markersBefore + 1));
    logOffPlayer(1);
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    EXPECT_EQ(mDisconnected, std::vector<bool>{false}) << "the server ended it";
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerSession, EachSessionStartsFromTheWorldsCharacters)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    connectAndCreateNova(server);
    connection().disconnect(true);
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));

    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(waitFor("onCharacterList", 3));
    EXPECT_EQ(latestNames(), std::vector<std::string>{"Ava"});
    // The account's own log-off ends the session.
    callBase("logOff", {});
    ASSERT_TRUE(runUntil([&] { return mDisconnected.size() == 2; }));
    EXPECT_EQ(mDisconnected, (std::vector<bool>{true, false}));
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerSession, AnAnswerTakesAnArgumentFromTheRequest)
{
    // The sample world's session, with the player's target confirmed.
    std::ifstream sample(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml");
    std::string world((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string answer = R"(<Answer> <Entity> ARVPlayer </Entity> <WhenCell> setTargetID </WhenCell>
      <Call> <Method> onTargetUpdate </Method> <Arg> <Name> TargetId </Name> <From> aTargetID </From> </Arg> </Call>
    </Answer> </LocalWorld>)";
    world.replace(world.rfind("</LocalWorld>"), std::string("</LocalWorld>").size(), answer);
    LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(world).string()});
    ASSERT_TRUE(server.started());
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(waitFor("onCharacterList", 1));
    playCharacter(7);
    ASSERT_TRUE(waitFor("onClientMapLoad", 1));

    DataType::PropertyTree target;
    target.setProperty("aTargetID", std::int32_t{2002});
    callCell(0, "ARVPlayer", "setTargetID", target);
    ASSERT_TRUE(waitFor("onTargetUpdate", 1));
    std::int32_t targetId = 0;
    callsOf("onTargetUpdate")[0].getProperty("TargetId", targetId);
    EXPECT_EQ(heardCallsOf("onTargetUpdate")[0].receiver, PlayerId);
    EXPECT_EQ(targetId, 2002);
    EXPECT_EQ(server.stop(), 0);
}

// The player frame showed no level: the played character's level (INT8 in the list) never reached its being (INT32).
TEST_F(LocalServerSession, ThePlayedCharacterEntersWithItsLevel)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playAva(server));
    ASSERT_TRUE(waitFor("onLevelUpdate", 1));
    const std::vector<HeardCall> levels = heardCallsOf("onLevelUpdate");
    EXPECT_EQ(levels[0].receiver, PlayerId);
    std::int32_t level = 0;
    EXPECT_TRUE(levels[0].arguments.getProperty("Level", level));
    EXPECT_EQ(level, 5) << "Ava's level";
    EXPECT_EQ(server.stop(), 0);
}

// The server had no delete answer: the client waited for ever with "Deleting...".
TEST_F(LocalServerSession, DeletingACharacterAnswersWithTheListWithoutIt)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    connectAndCreateNova(server);
    const auto deleteCharacter = [&](std::int32_t aId) {
        DataType::PropertyTree request;
        request.setProperty("PlayerId", aId);
        callBase("deleteCharacter", request);
    };
    deleteCharacter(7);
    ASSERT_TRUE(waitFor("onCharacterList", 3));
    EXPECT_EQ(latestNames(), std::vector<std::string>{"Nova"});
    deleteCharacter(99);
    ASSERT_TRUE(waitFor("onCharacterList", 4)) << "an unknown one still gets an answer";
    EXPECT_EQ(latestNames(), std::vector<std::string>{"Nova"});
    playCharacter(7);
    ASSERT_TRUE(waitFor("onCharacterLoadFailed", 1)) << "a deleted character cannot be played";
    EXPECT_EQ(server.stop(), 0);
}

// Regression: each play started from the world again, so a log-off lost the
// abilities trained, the vest worn, the cash spent and the mission accepted.
TEST_F(LocalServerSession, ACharacterKeepsItsProgressAcrossALogOffAndNoOtherCharacterGetsIt)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    connectAndCreateNova(server);
    const auto playReady = [&](std::int32_t aId) {
        const std::size_t loads = callsOf("onClientMapLoad").size();
        playCharacter(aId);
        ASSERT_TRUE(waitFor("onClientMapLoad", loads + 1));
        const std::size_t cash = callsOf("onCashChanged").size();
        callBase("onClientReady", {}, "ARVPlayer");
        ASSERT_TRUE(waitFor("onCashChanged", cash + 1));
    };
    const auto logOff = [&] {
        const std::size_t lists = callsOf("onCharacterList").size();
        logOffPlayer(0);
        ASSERT_TRUE(waitFor("onCharacterList", lists + 1));
    };
    const auto known = [&] { return knownAbilities(); };
    const auto cash = [&] { return Int(callsOf("onCashChanged").back(), "cash"); };
    const auto worn = [&] {
        DataType::PropertyList components;
        callsOf("BeingAppearance", PlayerId).back().getProperty("ComponentList", components);
        for (const auto& element : components)
        {
            std::string component;
            if (element.getProperty(component) && component == "Characters.Gear.CombatVest")
                return true;
        }
        return false;
    };
    const auto interact = [&](std::int32_t aBeing) {
        DataType::PropertyTree request;
        request.setProperty("OverrideTarget", aBeing);
        callCell(0, "ARVPlayer", "interact", request);
    };
    const auto dialogOfGiver = [&] {
        stepTo(-1.0f, 6.0f);
        const std::size_t shown = callsOf("onDialogDisplay").size();
        interact(2012);
        DataType::PropertyTree topic;
        topic.setProperty("DialogSetMapID", std::int32_t{701});
        topic.setProperty("SelectedDialog", std::int32_t{0});
        callCell(0, "ARVPlayer", "initialResponse", topic);
        EXPECT_TRUE(waitFor("onDialogDisplay", shown + 1));
        return Int(callsOf("onDialogDisplay").back(), "DialogID");
    };

    ASSERT_NO_FATAL_FAILURE(playReady(8));
    const std::int32_t vest = putOnTheVest();
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    stepTo(18.0f, 32.0f);
    interact(2004);
    ASSERT_TRUE(waitFor("onTrainerOpen", 1));
    DataType::PropertyTree train;
    train.setProperty("AbilityID", std::int32_t{101});
    callCell(0, "ARVPlayer", "trainAbility", train);
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 2));
    EXPECT_EQ(dialogOfGiver(), 401) << "the offer";
    DataType::PropertyTree accept;
    accept.setProperty("ButtonId", std::int32_t{1});
    callCell(0, "ARVPlayer", "dialogButtonChoice", accept);
    ASSERT_TRUE(waitFor("onMissionUpdate", 1));
    ASSERT_NO_FATAL_FAILURE(logOff());

    // Nova again: what it learned, wears, paid and accepted, the mission's
    // log with the character's data (before the client tells news).
    const std::size_t heardBefore = mHeard.size();
    ASSERT_NO_FATAL_FAILURE(playReady(8));
    ASSERT_TRUE(runUntil([&] { return worn(); })) << "the vest worn shows on the character";
    EXPECT_EQ(known(), (std::vector<std::int32_t>{100, 101}));
    EXPECT_EQ(cash(), 240) << "the training's 10 quorite stay paid";
    const auto vestNow = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
    EXPECT_TRUE(std::any_of(vestNow.begin(), vestNow.end(), [&](const DataType::PropertyTree& aItem) {
        return Int(aItem, "id") == vest && Int(aItem, "containerID") == 7;
    })) << "the vest is still in the chest slot";
    std::vector<std::string> order;
    for (std::size_t i = heardBefore; i < mHeard.size(); ++i)
        if (mHeard[i].method == "onMissionUpdate" || mHeard[i].method == "onPlayerDataLoaded")
            order.push_back(mHeard[i].method);
    EXPECT_EQ(order, (std::vector<std::string>{"onMissionUpdate", "onPlayerDataLoaded"}));
    EXPECT_EQ(dialogOfGiver(), 402) << "the mission is still accepted";
    ASSERT_NO_FATAL_FAILURE(logOff());

    // Ava starts from the world's.
    ASSERT_NO_FATAL_FAILURE(playReady(7));
    EXPECT_EQ(known(), std::vector<std::int32_t>{100});
    EXPECT_EQ(cash(), 250);
    EXPECT_FALSE(worn());
    EXPECT_EQ(dialogOfGiver(), 401);
    EXPECT_EQ(server.stop(), 0);
}

// A created character lost the alignment and archetype of the body chosen for it.
TEST_F(LocalServerSession, ACreatedCharacterKeepsTheBodyOfItsDefinition)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    // cooked/7/1.xml: alignment 2, archetype 2, gender 1
    ASSERT_NO_FATAL_FAILURE(connectAndCreateNovaOf(server, 4, {}));
    DataType::PropertyList list;
    callsOf("onCharacterList").back().getProperty("CharacterList", list);
    DataType::PropertyTree nova;
    for (auto at = list.begin(); at != list.end(); ++at)
        at->getProperty(nova);
    char value = 0; // the fields are INT8
    nova.getProperty("alignment", value);
    EXPECT_EQ(value, 2);
    nova.getProperty("archetype", value);
    EXPECT_EQ(value, 2);
    nova.getProperty("gender", value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(server.stop(), 0);
}

// Regression: every character entered with the world's body (the male one in
// the first head, torso, legs and hands), whatever look it was made with.
TEST_F(LocalServerSession, APlayedCharacterEntersWithTheLookItWasMadeWith)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    // cooked/7/1.xml: the female body; torso B, and a choice the legs lack.
    ASSERT_NO_FATAL_FAILURE(connectAndCreateNovaOf(server, 2, {{2, 22}, {3, 99}}));

    const auto lookOf = [&](std::int32_t aCharacter) {
        const std::size_t before = callsOf("BeingAppearance").size();
        playCharacter(aCharacter);
        EXPECT_TRUE(waitFor("BeingAppearance", before + 1));
        std::string look;
        callsOf("BeingAppearance").back().getProperty("BodySet", look);
        DataType::PropertyList components;
        callsOf("BeingAppearance").back().getProperty("ComponentList", components);
        for (const auto& element : components)
        {
            std::string component;
            element.getProperty(component);
            look += " " + component.substr(component.rfind('.') + 1);
        }
        logOffPlayer(0);
        EXPECT_TRUE(waitFor("onCharacterList", callsOf("onCharacterList").size() + 1));
        return look;
    };
    EXPECT_EQ(lookOf(8), "Characters.HumanFemale.HumanFemale HeadA TorsoB LegsA HandsA");
    EXPECT_EQ(lookOf(7), "Characters.HumanMale.HumanMale HeadA TorsoA LegsA HandsA") << "the world's own character";
    EXPECT_EQ(lookOf(8), "Characters.HumanFemale.HumanFemale HeadA TorsoB LegsA HandsA") << "played again";
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerSession, ADialOpensTheRingWalkingThroughItTravelsAndTheConsoleOffersAMinigameWithHelp)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playNova(server));
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(waitFor("setupArcwayInfo", 1));
    auto ids = [&](std::size_t aCall, const char* aList) {
        DataType::PropertyList list;
        callsOf("setupArcwayInfo")[aCall].getProperty(aList, list);
        std::vector<std::int32_t> out;
        for (auto at = list.begin(); at != list.end(); ++at)
            at->getProperty(out.emplace_back());
        return out;
    };
    EXPECT_EQ(ids(0, "worldArcwayList"), std::vector<std::int32_t>{800});
    EXPECT_EQ(ids(0, "knownArcwayList"), (std::vector<std::int32_t>{800, 801}));
    // The ring's region: gate-flagged, 5 m around the ring.
    auto regionOf = [&](std::size_t aCall) {
        const DataType::PropertyTree region = callsOf("addClientHintedGenericRegion")[aCall];
        std::int32_t id = 0, flags = 0;
        float radius = 0.0f;
        region.getProperty("regionId", id);
        region.getProperty("flags", flags);
        region.getProperty("radius", radius);
        return std::to_string(id) + " flags " + std::to_string(flags) + " radius " + std::to_string(int(radius));
    };
    ASSERT_TRUE(waitFor("addClientHintedGenericRegion", 2));
    EXPECT_EQ(regionOf(1), "9800 flags 2 radius 5") << "after the world's camp region";

    DataType::PropertyTree keypad;
    keypad.setProperty("OverrideTarget", std::int32_t{2010});
    callCell(0, "ARVPlayer", "interact", keypad);
    ASSERT_TRUE(waitFor("onDisplayRKP", 1));

    auto dial = [&](std::int32_t aTarget, std::int32_t aSource) {
        DataType::PropertyTree request;
        request.setProperty("TargetAddressId", aTarget);
        request.setProperty("SourceAddressId", aSource);
        callCell(0, "ARVPlayer", "onDialGate", request);
    };
    auto enter = [&](std::int32_t aRegion) {
        DataType::PropertyTree request;
        request.setProperty("id", aRegion);
        request.setProperty("bEntering", std::uint8_t{1});
        request.setProperty("position", DRX::Vector3{0.0f, 0.0f, 0.0f});
        callCell(0, "ARVPlayer", "triggerClientHintedGenericRegion", request);
    };
    auto mapOf = [&](std::size_t aCall) {
        std::string map;
        callsOf("onClientMapLoad")[aCall].getProperty("mapPath", map);
        return map;
    };
    // The passage effect's user data, as "source>target".
    auto passageOf = [&](std::size_t aCall) {
        DataType::PropertyList names, values;
        callsOf("onEffectUserData")[aCall].getProperty("UserDataNames", names);
        callsOf("onEffectUserData")[aCall].getProperty("UserDataValues", values);
        std::string text;
        auto value = values.begin();
        for (auto name = names.begin(); name != names.end() && value != values.end(); ++name, ++value)
        {
            std::string key, data;
            name->getProperty(key);
            value->getProperty(data);
            text += key + "=" + data + " ";
        }
        return text;
    };
    dial(4242, 800); // leads nowhere: no answer
    dial(801, 800);
    ASSERT_TRUE(waitFor("onEffectUserData", 1));
    EXPECT_EQ(passageOf(0), "SourceAddressId=800 TargetAddressId=801 ");
    std::int32_t instance = 0, timerInstance = -1, effect = 0;
    float total = 0.0f;
    callsOf("onEffectUserData")[0].getProperty("InstanceId", instance);
    const DataType::PropertyTree timer = callsOf("onTimerUpdate").back();
    timer.getProperty("SecondaryId", timerInstance);
    timer.getProperty("ID", effect);
    timer.getProperty("TotalTime", total);
    EXPECT_EQ(timerInstance, instance) << "the effect the user data belongs to";
    EXPECT_EQ(effect, 300);
    EXPECT_EQ(total, 20.0f);
    dial(801, 800); // a second dial while the ring stands open: no answer
    enter(101);     // the camp region is no ring's
    enter(9800);
    ASSERT_TRUE(waitFor("onClientMapLoad", 2));
    EXPECT_EQ(mapOf(1), "Maps/Ringside");
    EXPECT_EQ(callsOf("onEffectUserData").size(), 1u);
    ASSERT_TRUE(waitFor("setupArcwayInfo", 2));
    EXPECT_EQ(ids(1, "worldArcwayList"), std::vector<std::int32_t>{801});
    ASSERT_TRUE(waitFor("onArcwayPassage", 1));
    std::int32_t arrival = 0;
    callsOf("onArcwayPassage")[0].getProperty("addressId", arrival);
    EXPECT_EQ(arrival, 801);
    ASSERT_TRUE(waitFor("addClientHintedGenericRegion", 3));
    EXPECT_EQ(regionOf(2), "9801 flags 2 radius 5");

    // Walking into the ring before dialling: it is closed, and the client
    // is told so.
    enter(9801);
    ASSERT_TRUE(waitFor("arcwayTriggerFailed", 1));
    // The character, out of the world with the old map, was never brought back on the new one (the client's loading screen stayed).
    const auto playerEnters = [&] {
        return std::count_if(mManager.mCalls.begin(), mManager.mCalls.end(), [](const std::string& aCall) {
            return aCall.rfind("enter " + std::to_string(PlayerId) + " ", 0) == 0;
        });
    };
    const auto entersBefore = playerEnters();
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(runUntil([&] { return playerEnters() > entersBefore; }));
    // The character's features came back with it knowing no ring: the ready
    // brings Ringside's region again (walking back into the ring did nothing).
    ASSERT_TRUE(waitFor("addClientHintedGenericRegion", 4));
    EXPECT_EQ(regionOf(3), "9801 flags 2 radius 5");
    // Ringside's own keypad comes into view with its map, and opens the
    // keypad; the sample map's, a target kept from there, is out of reach.
    ASSERT_TRUE(runUntil([&] { return heard("create 2013"); }));
    EXPECT_EQ(std::count_if(mManager.mCalls.begin(), mManager.mCalls.end(),
                            [](const std::string& aCall) { return aCall.rfind("create 2001 ", 0) == 0; }),
              1)
        << "the sample map's beings entered once";
    const std::size_t refusals = callsOf("onErrorCode").size();
    callCell(0, "ARVPlayer", "interact", keypad);
    ASSERT_TRUE(waitFor("onErrorCode", refusals + 1));
    EXPECT_EQ(callsOf("onDisplayRKP").size(), 1u);
    keypad.setProperty("OverrideTarget", std::int32_t{2013});
    callCell(0, "ARVPlayer", "interact", keypad);
    ASSERT_TRUE(waitFor("onDisplayRKP", 2));
    dial(800, 801);
    ASSERT_TRUE(waitFor("onEffectUserData", 2));
    EXPECT_EQ(passageOf(1), "SourceAddressId=801 TargetAddressId=800 ");
    enter(9801);
    ASSERT_TRUE(waitFor("onClientMapLoad", 3));
    EXPECT_EQ(mapOf(2), "Maps/Sample");
    // Each crossing first gives the facing away from the arrival ring:
    // Ringside's ring stands straight behind its arrival point, the sample
    // map's ring 3 m across and 6 m back from it (-3 0 -6 to 5 0 5).
    std::vector<std::string> order;
    for (const HeardCall& call : mHeard)
        if (call.method == "arcwayRotationOverride" || call.method == "onClientMapLoad")
            order.push_back(call.method);
    EXPECT_EQ(order, (std::vector<std::string>{"onClientMapLoad", "arcwayRotationOverride", "onClientMapLoad",
                                               "arcwayRotationOverride", "onClientMapLoad"}));
    const auto facings = callsOf("arcwayRotationOverride");
    ASSERT_EQ(facings.size(), 2u);
    float yaw = -1.0f;
    facings[0].getProperty("yaw", yaw);
    EXPECT_EQ(yaw, 0.0f);
    facings[1].getProperty("yaw", yaw);
    EXPECT_NEAR(yaw, std::atan2(8.0f, 11.0f), 1e-5f);
    EXPECT_EQ(callsOf("addClientHintedGenericRegion").size(), 5u) << "each map's ring region comes with the travel";

    // Closing the ring (the destroy event's dial to -1) ends the passage:
    // its effect ends at once, and walking in no longer travels.
    dial(801, 800);
    ASSERT_TRUE(waitFor("onEffectUserData", 3));
    const std::size_t timers = callsOf("onTimerUpdate").size();
    dial(-1, 800);
    ASSERT_TRUE(waitFor("onTimerUpdate", timers + 1));
    callsOf("onTimerUpdate").back().getProperty("TotalTime", total);
    EXPECT_EQ(total, 0.0f);
    enter(9800);
    ASSERT_TRUE(waitFor("arcwayTriggerFailed", 2));
    EXPECT_EQ(callsOf("onClientMapLoad").size(), 3u);

    DataType::PropertyTree console;
    console.setProperty("OverrideTarget", std::int32_t{2011});
    callCell(0, "ARVPlayer", "interact", console);
    ASSERT_TRUE(waitFor("onStartMinigameDialog", 1));
    ASSERT_TRUE(waitFor("addOrUpdateMinigameHelper", 1));
    DataType::PropertyTree call;
    call.setProperty("RemotePlayerId", std::int32_t{9});
    call.setProperty("TipAmount", std::int32_t{5});
    callBase("minigameCallRequest", call, "ARVPlayer");
    ASSERT_TRUE(waitFor("minigameCallResult", 1));
    std::int32_t code = -1;
    callsOf("minigameCallResult")[0].getProperty("ResultCode", code);
    EXPECT_EQ(code, 0) << "Bea accepts";
    callCell(0, "ARVPlayer", "startMinigame", {});
    ASSERT_TRUE(waitFor("onStartMinigame", 1));
    std::string url;
    callsOf("onStartMinigame")[0].getProperty("URL", url);
    EXPECT_EQ(url.find("/CrystalGame/"), url.find("CrystalGame") - 1);
    // The player's end of the game ends it once; a second end has no game.
    callCell(0, "ARVPlayer", "endCurrentMinigame", {});
    ASSERT_TRUE(waitFor("onEndMinigame", 1));
    callCell(0, "ARVPlayer", "endCurrentMinigame", {});
    callCell(0, "ARVPlayer", "interact", console);
    ASSERT_TRUE(waitFor("onStartMinigameDialog", 2));
    EXPECT_EQ(callsOf("onEndMinigame").size(), 1u);
    EXPECT_EQ(server.stop(), 0);
}

// The character list showed every character in the world's default body and colours, not as it looks when played.
TEST_F(LocalServerSession, TheCharacterListsLookIsTheCharactersOwnWithWhatItWears)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    // cooked/7/1.xml: the female body with torso B.
    ASSERT_NO_FATAL_FAILURE(connectAndCreateNovaOf(server, 2, {{2, 22}}));
    const auto visualsOf = [&](std::int32_t aCharacter) {
        const std::size_t before = callsOf("onCharacterVisuals").size();
        DataType::PropertyTree request;
        request.setProperty("PlayerId", aCharacter);
        callBase("requestCharacterVisuals", request);
        EXPECT_TRUE(waitFor("onCharacterVisuals", before + 1));
        const DataType::PropertyTree visuals = callsOf("onCharacterVisuals").back();
        std::string look = std::to_string(Int(visuals, "PlayerId")) + " ";
        std::string body;
        visuals.getProperty("BodySet", body);
        look += body;
        DataType::PropertyList components;
        visuals.getProperty("Components", components);
        for (const auto& element : components)
        {
            std::string component;
            element.getProperty(component);
            look += " " + component.substr(component.rfind('.') + 1);
        }
        std::uint32_t primary = 0, skin = 0;
        visuals.getProperty("primaryTint", primary);
        visuals.getProperty("skinTint", skin);
        return look + " " + std::to_string(primary) + " " + std::to_string(skin);
    };
    // The world's tints (world.xml's onEntityTint of the played character).
    EXPECT_EQ(visualsOf(8), "8 Characters.HumanFemale.HumanFemale HeadA TorsoB LegsA HandsA 810590463 3769667839");
    EXPECT_EQ(visualsOf(7), "7 Characters.HumanMale.HumanMale HeadA TorsoA LegsA HandsA 810590463 3769667839");

    // Nova puts the vest on, and the list shows it on her, not on Ava.
    const std::size_t loads = callsOf("onClientMapLoad").size();
    playCharacter(8);
    ASSERT_TRUE(waitFor("onClientMapLoad", loads + 1));
    const std::size_t cash = callsOf("onCashChanged").size();
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(waitFor("onCashChanged", cash + 1));
    putOnTheVest();
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    const std::size_t lists = callsOf("onCharacterList").size();
    logOffPlayer(0);
    ASSERT_TRUE(waitFor("onCharacterList", lists + 1));
    EXPECT_EQ(visualsOf(8), "8 Characters.HumanFemale.HumanFemale HeadA TorsoB LegsA HandsA CombatVest 810590463 3769667839");
    EXPECT_EQ(visualsOf(7), "7 Characters.HumanMale.HumanMale HeadA TorsoA LegsA HandsA 810590463 3769667839");
    EXPECT_EQ(server.stop(), 0);
}
