// What a played character meets in the sample world against
// arv-localserver: abilities and the trainer, chat and /who, the other
// clients' characters, the time of day and a scripted region.
#include "LocalServerSession.h"
#include "UdpRelay.h"

#include <tuple>

using namespace EndToEnd;

// Chat lines and /who answered as the world's Ava whoever was played.
TEST_F(LocalServerSession, AbilitiesHitCoolDownAndAreAnsweredAndTheTrainerTeaches)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playNova(server));
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 1));
    const auto known = [&] { return knownAbilities(); };
    EXPECT_EQ(known(), std::vector<std::int32_t>{100});

    auto use = [&](std::int32_t aAbility, std::int32_t aTarget) {
        DataType::PropertyTree request;
        request.setProperty("AbilityID", aAbility);
        request.setProperty("TargetID", aTarget);
        callCell(0, "ARVPlayer", "useAbility", request);
    };
    auto health = [&](EntityID aId) {
        std::int32_t current = -1;
        for (const HeardCall& call : heardCallsOf("onStatUpdate"))
        {
            DataType::PropertyList stats;
            call.arguments.getProperty("Stats", stats);
            DataType::PropertyTree stat;
            if (call.receiver == aId && stats.begin() != stats.end() && stats.begin()->getProperty(stat))
                stat.getProperty("Current", current);
        }
        return current;
    };

    // A shot at the Training Drone: its cooldown and effect timers, the
    // result, and the drone's health down by 20.
    use(100, 2001);
    ASSERT_TRUE(waitFor("onEffectResults", 1));
    ASSERT_TRUE(runUntil([&] { return health(2001) == 60; }));
    std::vector<std::pair<int, std::int32_t>> timers;
    for (const HeardCall& call : heardCallsOf("onTimerUpdate"))
    {
        char type = 0;
        std::int32_t id = 0;
        call.arguments.getProperty("Type", type);
        call.arguments.getProperty("ID", id);
        timers.emplace_back(type, id);
    }
    EXPECT_EQ(timers, (std::vector<std::pair<int, std::int32_t>>{{2, 100}, {5, 201}}));
    DataType::PropertyList results;
    callsOf("onEffectResults")[0].getProperty("ClientEffectResultList", results);
    DataType::PropertyTree result;
    ASSERT_TRUE(results.begin() != results.end() && results.begin()->getProperty(result));
    std::int32_t delta = 0;
    result.getProperty("Delta", delta);
    EXPECT_EQ(delta, -20);

    // Cooling down (also at a being without health): no answer; an ability
    // the player does not know: refused. The drone strikes back within its
    // 2 seconds.
    use(100, 2001);
    use(101, 2001);
    use(100, 2004);
    ASSERT_TRUE(waitFor("onEffectResults", 2));
    std::int32_t source = 0;
    callsOf("onEffectResults")[1].getProperty("SourceID", source);
    EXPECT_EQ(source, 2001);
    EXPECT_EQ(health(PlayerId), 196);
    EXPECT_EQ(health(2001), 60) << "the refused uses took nothing";
    ASSERT_TRUE(runUntil([&] { return !errorCodes().empty(); }));
    EXPECT_EQ(errorCodes(), std::vector<int>{18}) << "an unknown ability";

    // The trainer (at 18, 34) offers its tree; what the player knows is not
    // trainable, and a trained ability joins the known ones.
    stepTo(18.0f, 32.0f);
    DataType::PropertyTree interact;
    interact.setProperty("OverrideTarget", std::int32_t{2004});
    callCell(0, "ARVPlayer", "interact", interact);
    ASSERT_TRUE(waitFor("onTrainerOpen", 1));
    ASSERT_EQ(callsOf("onAbilityTreeInfo").size(), 1u);
    DataType::PropertyList offers;
    callsOf("onTrainerOpen")[0].getProperty("Abilities", offers);
    std::vector<std::pair<std::int32_t, int>> offered;
    for (auto at = offers.begin(); at != offers.end(); ++at)
    {
        DataType::PropertyTree offer;
        at->getProperty(offer);
        std::int32_t id = 0;
        unsigned char trainable = 0;
        offer.getProperty("abilityID", id);
        offer.getProperty("trainable", trainable);
        offered.emplace_back(id, trainable);
    }
    EXPECT_EQ(offered, (std::vector<std::pair<std::int32_t, int>>{{100, 0}, {101, 1}, {104, 1}}));
    DataType::PropertyTree train;
    train.setProperty("AbilityID", std::int32_t{101});
    callCell(0, "ARVPlayer", "trainAbility", train);
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 2));
    EXPECT_EQ(known(), (std::vector<std::int32_t>{100, 101}));

    // Aimed at the ground: unknown, nothing; trained, it cools down.
    DataType::PropertyTree ground;
    ground.setProperty("AbilityID", std::int32_t{104});
    ground.setProperty("LocationX", 18.0f);
    ground.setProperty("LocationY", 0.0f);
    ground.setProperty("LocationZ", 30.0f);
    callCell(0, "ARVPlayer", "useAbilityOnGroundTarget", ground);
    train.setProperty("AbilityID", std::int32_t{104});
    callCell(0, "ARVPlayer", "trainAbility", train);
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 3));
    callCell(0, "ARVPlayer", "useAbilityOnGroundTarget", ground);
    callCell(0, "ARVPlayer", "useAbilityOnGroundTarget", ground);
    auto groundTimers = [&] {
        std::size_t count = 0;
        for (const HeardCall& call : heardCallsOf("onTimerUpdate"))
        {
            std::int32_t id = 0;
            call.arguments.getProperty("ID", id);
            count += id == 104 ? 1 : 0;
        }
        return count;
    };
    ASSERT_TRUE(runUntil([&] { return groundTimers() == 1; }));
    // An answer to a later call: the uses before it were all played.
    callCell(0, "ARVPlayer", "interact", interact);
    ASSERT_TRUE(waitFor("onTrainerOpen", 2));
    EXPECT_EQ(groundTimers(), 1u) << "the untrained use and the one while cooling down got no answer";

    // Each use that landed played its impact script: the player on the
    // drone it hit (Stun Bolt's, one for the one shot that landed), and at
    // the spot the field came down (Shock Field's, with the spot).
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string>> plays;
    for (const HeardCall& call : heardCallsOf("onSequence"))
    {
        std::int32_t player = 0, target = 0, sequence = 0;
        call.arguments.getProperty("SourceID", player);
        call.arguments.getProperty("TargetID", target);
        call.arguments.getProperty("KismetEventSetSeqID", sequence);
        DataType::PropertyList pairs;
        call.arguments.getProperty("NameValuePairs", pairs);
        std::string spot;
        for (auto at = pairs.begin(); at != pairs.end(); ++at)
        {
            DataType::PropertyTree pair;
            std::string name;
            if (at->getProperty(pair) && pair.getProperty("name", name) && name == "Location")
                pair.getProperty("value", spot);
        }
        plays.emplace_back(player, target, sequence, spot);
    }
    EXPECT_EQ(plays, (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string>>{
                         {PlayerId, 2001, 520, ""}, {PlayerId, 0, 522, "X=18 Y=0 Z=30"}}));
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerSession, ChatAndWhoAnswerAsThePlayedCharacter)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playNova(server));
    DataType::PropertyTree line;
    line.setProperty("Language", std::uint8_t{2});
    line.setProperty("Channel", std::uint8_t{2}); // a yell comes back (a say or emote goes to those around)
    line.setProperty("Target", std::string());
    line.setProperty("Text", std::string("hello"));
    callBase("sendPlayerCommunication", line, "ARVPlayer");
    ASSERT_TRUE(waitFor("onPlayerCommunication", 1));
    DataType::PropertyTree who;
    who.setProperty("Options", std::string());
    callCell(0, "ARVPlayer", "who", who);
    ASSERT_TRUE(waitFor("onPlayerCommunication", 2));
    std::string speaker, said, online;
    callsOf("onPlayerCommunication")[0].getProperty("Speaker", speaker);
    callsOf("onPlayerCommunication")[0].getProperty("Text", said);
    callsOf("onPlayerCommunication")[1].getProperty("Text", online);
    EXPECT_EQ(speaker, "Nova");
    EXPECT_EQ(said, "hello");
    EXPECT_EQ(online, "1 player online: Nova");
    EXPECT_EQ(server.stop(), 0);
}

namespace
{
    // A second client's view: who enters, moves (with the place) and leaves.
    class ViewRecorder final : public ServerMessageHandler
    {
    public:
        void onBasePlayerCreate(EntityID, EntityTypeID, BinaryIStream& aData) override { aData.finish(); }
        void onCellPlayerCreate(EntityID aId, SpaceID, EntityID, const Position3D&, float, float, float,
                                BinaryIStream& aData) override
        {
            mOwnId = aId;
            aData.finish();
        }
        void onEntityControl(EntityID, bool) override {}
        void onEntityEnter(EntityID aId, SpaceID, EntityID) override { mLines.push_back("enter " + std::to_string(aId)); }
        void onEntityLeave(EntityID aId, const CacheStamps&) override { mLines.push_back("leave " + std::to_string(aId)); }
        void onEntityInvisible(EntityID) override {}
        void onEntityCreate(EntityID, EntityTypeID, SpaceID, EntityID, BinaryIStream& aData) override { aData.finish(); }
        void onEntityProperties(EntityID, BinaryIStream& aData) override { aData.finish(); }
        void onEntityProperty(EntityID, std::int32_t, BinaryIStream& aData) override { aData.finish(); }
        void onEntityMethod(EntityID, std::int32_t, BinaryIStream& aData) override { aData.finish(); }
        void onEntityMove(EntityID aId, SpaceID, EntityID, const Position3D& aPosition, const DRX::Vector3&, float, float,
                          float, std::uint8_t, bool) override
        {
            mLines.push_back("move " + std::to_string(aId) + " " + std::to_string(static_cast<int>(aPosition.x)) + "," +
                             std::to_string(static_cast<int>(aPosition.z)));
        }
        void onSpaceData(SpaceID, SpaceEntryID, std::uint16_t, const std::string&) override {}
        void onSpaceGone(SpaceID) override {}
        void onVoiceData(const Mercury::Address&, BinaryIStream& aData) override { aData.finish(); }
        void onProxyData(std::uint16_t, BinaryIStream& aData) override { aData.finish(); }
        void onRestoreClient(EntityID, SpaceID, EntityID, const Position3D&, const DRX::Vector3&,
                             BinaryIStream& aData) override
        {
            aData.finish();
        }

        bool has(const std::string& aLine) const { return std::find(mLines.begin(), mLines.end(), aLine) != mLines.end(); }

        EntityID mOwnId = 0;
        std::vector<std::string> mLines;
    };
}

TEST_F(LocalServerSession, ClientsInTheWorldSeeEachOthersCharactersWalk)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playAva(server));
    callBase("onClientReady", {}, "ARVPlayer");
    ASSERT_TRUE(runUntil([&] { return heard("create 2003"); }));

    // A second client on the same ticket plays a character of its own (one
    // character is played by one client at a time).
    ServerConnection second("127.0.0.1");
    second.digest(mDefinitions.digest());
    const LoginHandlerPtr login = second.logOnBegin(server.address().toString(), "second", "password", "");
    ASSERT_TRUE(runUntil([&] {
        second.nub().processGameThreadMessages();
        return login->done();
    }));
    ViewRecorder view;
    ASSERT_EQ(second.logOnComplete(login, &view), LogOnStatus::LOGGED_ON);
    const auto pumpSecond = [&](const std::function<bool()>& aDone) {
        return runUntil([&] {
            second.processInput();
            return aDone();
        });
    };
    second.enableEntities();
    second.send();
    DataType::PropertyTree create;
    create.setProperty("Name", std::string("Nova"));
    create.setProperty("ExtraName", std::string());
    writeCall(*account().baseMethods().find("createCharacter"),
              second.startProxyMessage(account().baseMethods().find("createCharacter")->messageId()), create);
    DataType::PropertyTree play;
    play.setProperty("PlayerId", std::int32_t{8});
    writeCall(*account().baseMethods().find("playCharacter"),
              second.startProxyMessage(account().baseMethods().find("playCharacter")->messageId()), play);
    second.send();
    ASSERT_TRUE(pumpSecond([&] { return view.mOwnId != 0; }));
    EXPECT_NE(view.mOwnId, PlayerId) << "each session plays under an id of its own";
    const MethodDescription& ready = *type("ARVPlayer").baseMethods().find("onClientReady");
    writeCall(ready, second.startProxyMessage(ready.messageId()), {});
    second.send();
    ASSERT_TRUE(pumpSecond([&] { return view.has("enter " + std::to_string(PlayerId)); }));
    ASSERT_TRUE(runUntil([&] { return heard("enter " + std::to_string(view.mOwnId)); })) << "and the first sees the second";

    // The first client walks: the second sees its character where it went.
    connection().addMove(PlayerId, 1, 0, Position3D{3.0f, 0.0f, 4.0f}, DRX::Vector3{1.0f, 0.0f, 0.0f}, 0.5f, 0.0f, 0.0f,
                         1, Position3D{3.0f, 0.0f, 4.0f}, false);
    connection().send();
    ASSERT_TRUE(pumpSecond([&] { return view.has("move " + std::to_string(PlayerId) + " 3,4"); }));

    // A move of an entity the client does not steer is dropped.
    connection().addMove(2001, 1, 0, Position3D{9.0f, 0.0f, 9.0f}, DRX::Vector3{}, 0.0f, 0.0f, 0.0f, 1,
                         Position3D{9.0f, 0.0f, 9.0f}, false);
    connection().send();

    second.disconnect(true);
    ASSERT_TRUE(runUntil([&] { return heard("leave " + std::to_string(view.mOwnId)); }));
    EXPECT_FALSE(view.has("move 2001 9,9"));
    EXPECT_EQ(server.stop(), 0);
}

// A second client could play the character a first client was playing.
TEST_F(LocalServerSession, ACharacterBeingPlayedIsRefusedToASecondClient)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    {
        // The first client plays Ava through a relay, then falls silent
        // without logging off: the server still has it in the world.
        UdpRelay relay(server.address());
        UBWNetDriver::Connect(DRX::widen(relay.address().toString()), L"tester", L"password");
        ASSERT_TRUE(waitFor("onCharacterList", 1));
        playCharacter(7);
        ASSERT_TRUE(waitFor("onClientMapLoad", 1));
        connection().disconnect(false);
        ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    }
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(waitFor("onCharacterList", 2));
    playCharacter(7);
    ASSERT_TRUE(waitFor("onCharacterLoadFailed", 1)) << "Ava is in the world already";
    EXPECT_EQ(callsOf("onClientMapLoad").size(), 1u);
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerSession, TheTimeOfDayComesWithThePlayAndAScriptedRegionPlaysItsSequenceAndChatLine)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    connectAndCreateNova(server);
    playCharacter(8);
    ASSERT_TRUE(waitFor("onTimeofDay", 1));
    float time = 0.0f;
    callsOf("onTimeofDay")[0].getProperty("Time", time);
    EXPECT_FLOAT_EQ(time, 14.5f);

    const auto region = [&](std::int32_t aId, std::uint8_t aEntering) {
        DataType::PropertyTree call;
        call.setProperty("id", aId);
        call.setProperty("bEntering", aEntering);
        callCell(0, "ARVPlayer", "triggerClientHintedGenericRegion", call);
    };
    // Leaving the scripted region, and entering one without a script, play nothing.
    region(101, 0);
    region(9, 1);
    region(101, 1);
    ASSERT_TRUE(waitFor("onSequence", 1));
    ASSERT_TRUE(waitFor("onPlayerCommunication", 1));
    EXPECT_EQ(callsOf("onSequence").size(), 1u);
    std::int32_t source = 0, sequence = 0;
    callsOf("onSequence")[0].getProperty("SourceID", source);
    callsOf("onSequence")[0].getProperty("KismetEventSetSeqID", sequence);
    EXPECT_EQ(source, 2001);
    EXPECT_EQ(sequence, 510);
    std::string speaker, said;
    callsOf("onPlayerCommunication")[0].getProperty("Speaker", speaker);
    callsOf("onPlayerCommunication")[0].getProperty("Text", said);
    EXPECT_EQ(speaker, "Training Drone");
    EXPECT_EQ(said, "Welcome to the training ground.");

    // Regression: every walk back into the camp played the greeting again.
    // Once a visit; the next play is a new visit.
    region(101, 0);
    region(101, 1);
    callCell(0, "ARVPlayer", "requestSpectateList", {});
    ASSERT_TRUE(waitFor("onSpectateList", 1)) << "an answer after the second entry";
    EXPECT_EQ(callsOf("onSequence").size(), 1u);
    EXPECT_EQ(callsOf("onPlayerCommunication").size(), 1u);
    const std::size_t loads = callsOf("onClientMapLoad").size();
    logOffPlayer(0);
    ASSERT_TRUE(waitFor("onCharacterList", 3));
    playCharacter(8);
    ASSERT_TRUE(waitFor("onClientMapLoad", loads + 1));
    region(101, 1);
    ASSERT_TRUE(waitFor("onSequence", 2));
    EXPECT_EQ(server.stop(), 0);
}
