// The sample world's mission and crafting against arv-localserver, through
// the client's net driver: the known blueprint at the start, Sergeant
// Brandt's greeting and offer, the accepted mission's steps, the Training
// Drone shot dead, the turn-in and its reward chosen into the backpack, and
// a ration made from the drone's loot; and bad <Missions> sections refused.
#include "LocalServerHeard.h"

#include "tools/localserver/LocalWorld.h"

#include <iterator>

using namespace EndToEnd;

namespace
{
    // The being the player talks to. The same id returns as EntityId in the greeting and in the
    // dialog, which ties both to this giver.
    constexpr std::int32_t Giver = 2012;
    constexpr std::int32_t Mission = 301;

    // The chosenRewards request picking aIndexes of group aGroup.
    DataType::PropertyTree Choice(std::uint32_t aGroup, std::initializer_list<std::uint32_t> aIndexes)
    {
        // The request is built from the inside out: indexes, then the group holding them, then the
        // list of groups, then the mission's request. Nothing is checked here, so a test can send
        // an empty pick, an index outside the group or the same index twice and see what the
        // server makes of it.
        DataType::PropertyList indexes;
        for (const std::uint32_t index : aIndexes)
            indexes.addProperty(index);
        DataType::PropertyTree group;
        group.setProperty("GroupId", aGroup);
        group.setProperty("Choices", indexes);
        DataType::PropertyList groups;
        groups.addProperty(group);
        DataType::PropertyTree choices;
        choices.setProperty("GroupChoices", groups);
        DataType::PropertyTree chosen;
        chosen.setProperty("aMissionId", Mission);
        chosen.setProperty("RewardChoices", choices);
        return chosen;
    }

    // Wraps the player's cell calls for one client in a live session. The senders return without
    // waiting for an answer, so a test must wait for the calls it expects; only dialogOfGiver
    // waits by itself.
    class LocalServerMissions : public LocalServerHeard
    {
    protected:
        void talk(std::int32_t aTarget)
        {
            DataType::PropertyTree interact;
            interact.setProperty("OverrideTarget", aTarget);
            callCell(0, "ARVPlayer", "interact", interact);
        }
        void chooseTopic(std::int32_t aTopic)
        {
            DataType::PropertyTree response;
            response.setProperty("DialogSetMapID", aTopic);
            response.setProperty("SelectedDialog", std::int32_t{0});
            callCell(0, "ARVPlayer", "initialResponse", response);
        }
        // The request carries the button alone and no dialog id. What the button does therefore
        // depends on the dialog the server holds open for the player at that moment.
        void press(std::int32_t aButton)
        {
            DataType::PropertyTree button;
            button.setProperty("ButtonId", aButton);
            callCell(0, "ARVPlayer", "dialogButtonChoice", button);
        }
        // Talks to the giver and picks the mission's topic: the dialog shown.
        std::int32_t dialogOfGiver()
        {
            // Counted before the talk, because the calls heard add up over the whole test. With
            // two dialogs already shown, only a third one ends the wait below, and an earlier
            // dialog can't be taken for the new one.
            const std::size_t shown = callsOf("onDialogDisplay").size();
            talk(Giver);
            EXPECT_TRUE(waitFor("onInitialInteraction", callsOf("onInitialInteraction").size() + 1));
            chooseTopic(701);
            EXPECT_TRUE(waitFor("onDialogDisplay", shown + 1));
            return Int(callsOf("onDialogDisplay").back(), "DialogID");
        }
        void choose(std::uint32_t aGroup, std::initializer_list<std::uint32_t> aIndexes)
        {
            callCell(0, "ARVPlayer", "chosenRewards", Choice(aGroup, aIndexes));
        }
        // "id=status" of every status update of aMethod, in order.
        std::vector<std::string> statuses(const char* aMethod, const char* aIdName) const
        {
            // The list covers the calls since the start of the session, not just the latest, so
            // tests can pick a later update by its index. Mission 301 with status 0 becomes
            // "301=0".
            std::vector<std::string> lines;
            for (const DataType::PropertyTree& call : callsOf(aMethod))
            {
                // Stays at -1 when the call carries no Status, which then shows as "=-1" in the
                // line. std::to_string prints the char as a number, not as a character.
                char status = -1;
                call.getProperty("Status", status);
                lines.push_back(std::to_string(Int(call, aIdName)) + "=" + std::to_string(status));
            }
            return lines;
        }
        // The item updates of the last onUpdateItem: "type x stack @bag".
        std::string lastItem() const
        {
            // Only the last record of the last call is read, so a test must wait for the update it
            // means first. Here dbid is the item's type, while id names the single item in the
            // backpack.
            const auto item = Records(callsOf("onUpdateItem").back(), "ItemUpdates").back();
            return std::to_string(Int(item, "dbid")) + "x" + std::to_string(Int(item, "stackSize")) + "@" +
                   std::to_string(Int(item, "containerID"));
        }
    };
}

TEST_F(LocalServerMissions, TheMissionIsAcceptedTheDroneDefeatedAndTheChosenRewardGiven)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    // A fatal failure inside a helper only returns from that helper. The macro also ends this
    // test, so nothing below runs without a session.
    ASSERT_NO_FATAL_FAILURE(playReady(server));
    ASSERT_TRUE(waitFor("onCashChanged", 1));

    // The start: the blueprint is known, the workbench allows crafting.
    ASSERT_TRUE(waitFor("onUpdateCraftingOptions", 1));
    // Checked without a wait of its own: the known blueprints must have arrived by the time the
    // crafting options have.
    ASSERT_EQ(callsOf("onUpdateKnownCrafts").size(), 1u);
    DataType::PropertyList crafts;
    callsOf("onUpdateKnownCrafts")[0].getProperty("aCraftList", crafts);
    ASSERT_EQ(std::distance(crafts.begin(), crafts.end()), 1);
    DataType::PropertyTree options;
    callsOf("onUpdateCraftingOptions")[0].getProperty("aOptions", options);
    DataType::PropertyTree crafting;
    options.getProperty("crafting", crafting);
    DataType::PropertyList machines;
    crafting.getProperty("entities", machines);
    ASSERT_EQ(std::distance(machines.begin(), machines.end()), 1);

    // The greeting names the mission's topic; the topic opens the offer.
    // (The giver stands at (-3, 6), the drone at (11, 20).)
    stepTo(-1.0f, 6.0f);
    // The player now stands two units from the giver, at (-1, 6) against (-3, 6).
    talk(Giver);
    ASSERT_TRUE(waitFor("onInitialInteraction", 1));
    EXPECT_EQ(Int(callsOf("onInitialInteraction")[0], "EntityId"), Giver);
    const auto topics = Records(callsOf("onInitialInteraction")[0], "Choices");
    // Fatal, because the next line reads the first topic.
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(Int(topics[0], "dialogSetMapID"), 701);
    chooseTopic(701);
    // The dialog is read below without its own wait, so it has to arrive before the offer does.
    ASSERT_TRUE(waitFor("onMissionOfferDisplay", 1));
    EXPECT_EQ(Int(callsOf("onDialogDisplay")[0], "DialogID"), 401);
    EXPECT_EQ(Int(callsOf("onDialogDisplay")[0], "EntityId"), Giver);
    EXPECT_EQ(Int(callsOf("onMissionOfferDisplay")[0], "aMissionId"), Mission);

    // A claim before the drone is down, or a button of another dialog, does nothing.
    press(3);
    // The same button accepts the mission further down. Here it does nothing, because the press
    // before it has already ended the talk.
    press(1);
    // Shows that something does not happen: runUntil gives false when the condition stays unmet
    // for the whole half second.
    EXPECT_FALSE(runUntil([&] { return !callsOf("onMissionUpdate").empty(); }, 0.5)) << "the talk was closed";

    // Accepted: the speak step done, the defeat step and its objectives open.
    EXPECT_EQ(dialogOfGiver(), 401);
    press(1);
    // The objectives are the last of the updates an acceptance sends, so once three are here the
    // mission and step updates can be read without waiting.
    ASSERT_TRUE(waitFor("onObjectiveUpdate", 3));
    EXPECT_EQ(statuses("onMissionUpdate", "MissionID"), std::vector<std::string>{"301=0"});
    // Status 1 means done and 0 means open. Talking to the giver completed step 3011 with its
    // objective 30111; step 3012 opens with two objectives, 30121 for the kill and 30122 for the
    // return.
    EXPECT_EQ(statuses("onStepUpdate", "StepID"), (std::vector<std::string>{"3011=1", "3012=0"}));
    EXPECT_EQ(statuses("onObjectiveUpdate", "ObjectiveID"), (std::vector<std::string>{"30111=1", "30121=0", "30122=0"}));
    EXPECT_EQ(dialogOfGiver(), 402) << "the drone still stands";
    press(4);
    // Regression: the talk the button closed stayed open here, and walking
    // away then said "You walked away; it is closed."
    stepTo(-1.0f, 20.0f);
    // The request serves as a marker. It is sent after the walk, so once its answer is here an
    // error caused by walking away would have been heard too, and the empty error list below means
    // something.
    callCell(0, "ARVPlayer", "requestMailHeaders", {});
    ASSERT_TRUE(waitFor("onMailHeaderInfo", 1)) << "an answer after the walk";
    EXPECT_TRUE(errorCodes().empty());
    stepTo(-1.0f, 6.0f);

    // The drone shot dead (80 health, 20 a shot, 3 s apart): its objective.
    DataType::PropertyTree shot;
    // The ability used for each shot; the target 2001 is the drone.
    shot.setProperty("AbilityID", std::int32_t{100});
    shot.setProperty("TargetID", std::int32_t{2001});
    // Acceptance already brought three objective updates, so the fourth is the kill. Four hits of
    // 20 use up the 80 health; the limit of six leaves two to spare and ends the loop if the
    // objective never closes.
    for (int i = 0; i < 6 && callsOf("onObjectiveUpdate").size() < 4; ++i)
    {
        callCell(0, "ARVPlayer", "useAbility", shot);
        // Waits a little longer than the 3 seconds between shots, so the next one does not come
        // too early, but returns at once when the drone's objective closes.
        runUntil([&] { return callsOf("onObjectiveUpdate").size() >= 4; }, 3.2);
    }
    ASSERT_EQ(statuses("onObjectiveUpdate", "ObjectiveID").size(), 4u);
    EXPECT_EQ(statuses("onObjectiveUpdate", "ObjectiveID")[3], "30121=1");

    // Turned in: the return objective and the step done, the reward offered.
    EXPECT_EQ(dialogOfGiver(), 403);
    press(3);
    // The reward display comes last in the turn-in, so the return objective, fifth in the list at
    // index 4, and the closed step are already there to read.
    ASSERT_TRUE(waitFor("onMissionRewardsDisplay", 1));
    EXPECT_EQ(statuses("onObjectiveUpdate", "ObjectiveID")[4], "30122=1");
    EXPECT_EQ(statuses("onStepUpdate", "StepID").back(), "3012=1");
    const DataType::PropertyTree offer = callsOf("onMissionRewardsDisplay")[0];
    DataType::PropertyTree rewards;
    offer.getProperty("Rewards", rewards);
    // Starts at 0 so that a missing or differently typed property fails the comparison instead of
    // leaving a chance value.
    std::uint32_t quorite = 0;
    rewards.getProperty("Quorite", quorite);
    EXPECT_EQ(quorite, 50u);
    const auto groups = Records(rewards, "ItemGroups");
    ASSERT_EQ(groups.size(), 1u);
    const auto items = Records(groups[0], "Items");
    ASSERT_EQ(items.size(), 2u);
    std::uint32_t ration = 0;
    items[1].getProperty("ItemId", ration);
    EXPECT_EQ(ration, 1001u);

    // A pick outside the group, or none, is refused; the second item is given.
    const std::size_t updates = callsOf("onUpdateItem").size();
    choose(1, {7});
    choose(1, {});
    EXPECT_FALSE(runUntil([&] { return callsOf("onUpdateItem").size() > updates; }, 0.5));
    std::uint32_t second = 0;
    // The index is taken from the offer itself, so the pick does not assume how the server numbers
    // the items.
    items[1].getProperty("Index", second);
    // The same index named twice must count as one pick: five rations held become 6, not 7.
    choose(1, {second, second});
    // The first mission update was the acceptance, so the second is the completion. It is sent
    // after the item and the cash, which is why both can be checked below without another wait.
    ASSERT_TRUE(waitFor("onMissionUpdate", 2));
    EXPECT_EQ(statuses("onMissionUpdate", "MissionID").back(), "301=1");
    ASSERT_GT(callsOf("onUpdateItem").size(), updates);
    EXPECT_EQ(lastItem(), "1001x6@1") << "onto the five rations held";
    EXPECT_EQ(Int(callsOf("onCashChanged").back(), "cash"), 300);
    EXPECT_EQ(dialogOfGiver(), 404) << "done";
    // The mission is complete now, so repeating a valid pick must not bring a third mission
    // update.
    choose(1, {second});
    EXPECT_FALSE(runUntil([&] { return callsOf("onMissionUpdate").size() > 2; }, 0.5)) << "rewarded once";

    // The drone's loot (three cobalt samples) makes a ration; one sample stays.
    stepTo(11.0f, 18.0f);
    // Talking to the dead drone opens its loot. The player stands two units from it, at (11, 18)
    // against (11, 20).
    talk(2001);
    ASSERT_TRUE(waitFor("onLootDisplay", 1));
    DataType::PropertyTree take;
    take.setProperty("Index", std::int32_t{0});
    take.setProperty("aItemIndex", std::int32_t{0});
    callCell(0, "ARVPlayer", "lootItem", take);
    // The display comes again after the item is taken, and the backpack update must have arrived
    // by then, since the next line reads it.
    ASSERT_TRUE(waitFor("onLootDisplay", 2));
    const auto samples = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
    ASSERT_EQ(Int(samples[0], "dbid"), 1002);
    DataType::PropertyList used;
    // Crafting names the items to use by their id in the backpack, not by type. Type 1002 was only
    // checked to be sure that this is the sample stack.
    used.addProperty(Int(samples[0], "id"));
    DataType::PropertyTree craft;
    craft.setProperty("aCraftId", std::int32_t{901});
    craft.setProperty("aItems", used);
    // At the workbench (the giver): crafting needs its reach.
    stepTo(-1.0f, 6.0f);
    const std::size_t before = callsOf("onUpdateItem").size();
    callCell(0, "ARVPlayer", "craft", craft);
    // Two updates are expected: first the sample stack going from three to one, then the ration
    // stack going from six to seven.
    ASSERT_TRUE(waitFor("onUpdateItem", before + 2));
    EXPECT_EQ(Int(Records(callsOf("onUpdateItem")[before], "ItemUpdates")[0], "stackSize"), 1) << "two of three samples used";
    EXPECT_EQ(lastItem(), "1001x7@1");
    // The last sample is not enough for another.
    callCell(0, "ARVPlayer", "craft", craft);
    // The same request again: the stack still exists, but its one sample is short of the two the
    // blueprint takes.
    EXPECT_FALSE(runUntil([&] { return callsOf("onUpdateItem").size() > before + 2; }, 0.5));
    // A status of 0 means the server ended by itself on SIGTERM; had it needed killing, stop would
    // return -1.
    EXPECT_EQ(server.stop(), 0);
}

TEST(LocalMissionsSection, BadMissionsAreRefusedWithTheirPlace)
{
    // A small section that loads. Each variant below removes or changes one part of it, so a
    // refusal can only come from that part.
    const std::string good = R"(<Mission> <Id> 1 </Id> <Giver> 2 </Giver> <Topic> 3 </Topic> <Offer> 4 </Offer>
      <Progress> 5 </Progress> <TurnIn> 6 </TurnIn> <Done> 7 </Done> <Accept> 1 </Accept> <Claim> 2 </Claim>
      <Speak> <Step> 1 </Step> <Objective> 1 </Objective> </Speak>
      <Defeat> <Step> 2 </Step> <Objective> 2 </Objective> <Being> 9 </Being> <Return> 3 </Return> </Defeat>
      <Reward> <XP> 0 </XP> <Quorite> 0 </Quorite> <Group> <Choices> 1 </Choices> <Item> 5 </Item> </Group> </Reward>
    </Mission>)";
    struct Case
    {
        std::string section;
        const char* error; // empty: loads
    };
    // aFrom must appear in the text exactly as written, spaces included. When it isn't found,
    // std::string::replace throws std::out_of_range, so a stale case fails loudly instead of
    // testing the unchanged section.
    const auto replaced = [&](const std::string& aFrom, const std::string& aTo) {
        std::string text = good;
        text.replace(text.find(aFrom), aFrom.size(), aTo);
        return text;
    };
    // The expected text is a part of the message, looked for anywhere in it. It includes the path
    // of the element at fault, which a world's author needs to find the mistake.
    const Case cases[] = {
        {good, ""},
        {replaced("<Giver> 2 </Giver>", ""), "Missions/Mission: no Giver"},
        {replaced("<Offer> 4 </Offer>", "<Offer> none </Offer>"), "Missions/Mission/Offer: expected a whole number"},
        {replaced("<Speak> <Step> 1 </Step> <Objective> 1 </Objective> </Speak>", ""), "Missions/Mission: expected Speak, Defeat and Reward"},
        {replaced("<Item> 5 </Item>", "<Item> -5 </Item>"), "Missions/Mission/Reward/Group/Item: expected an item type above 0"},
        {"<Blueprint> <Id> 9 </Id> <Product> 1 </Product> <Quantity> 1 </Quantity> </Blueprint>",
         "Missions/Blueprint: a blueprint without components"},
        {"<Workbench> x </Workbench>", "Missions/Workbench: expected a being id"},
        {"<Quest/>", "Missions/Quest: unknown element Quest"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.section);
        std::string error;
        LocalMissions missions;
        const std::string text = "<LocalWorld><Missions>" + each.section + "</Missions></LocalWorld>";
        const DataSectionPtr world = DataSection::parseXml(text, "world.xml", error);
        // The XML itself must parse in every case, so that a refusal comes from loading the
        // missions and not from the parser.
        ASSERT_TRUE(world) << error;
        const bool loaded = missions.load(*world->openSection("Missions"), error);
        EXPECT_EQ(loaded, std::string(each.error).empty());
        EXPECT_NE(error.find(each.error), std::string::npos) << error;
    }
}

namespace
{
    // The sample world's missions and items, played without a server: what
    // each call sends, by method.
    class LocalMissionsRules : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string error;
            ASSERT_TRUE(mWorld.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml",
                                    std::string(ARV_CONTENT_DIR) + "/Res", error))
                << error;
            // Items and missions each send the player their starting state. That is dropped at the
            // end, so a test sees only the calls its own actions cause.
            mWorld.items().start(mItems, PlayerId, mSend);
            mWorld.missions().start(mState, PlayerId, 1, mSend);
            mSent.clear();
        }
        // Finds the player's cell method by name, lets the missions answer it and hands over the
        // calls sent, emptying the record for the next step. A refused request must still be
        // answered as one of theirs, so a refusal shows as an empty list and not as a failed play.
        std::vector<std::string> play(const char* aMethod, const DataType::PropertyTree& aRequest = {})
        {
            const MethodDescription* method = mWorld.session()->player.description->cellMethods().find(aMethod);
            EXPECT_NE(method, nullptr) << aMethod;
            const bool played =
                method != nullptr && mWorld.missions().answer(mState, mItems, mWorld.items(), PlayerId, *method, aRequest, mSend);
            EXPECT_TRUE(played) << aMethod;
            return std::exchange(mSent, {});
        }
        // Each play empties the record, so the calls of the greeting and of the dialog are dropped
        // and only those caused by the button come back.
        std::vector<std::string> talkAndPress(std::int32_t aButton)
        {
            DataType::PropertyTree giver;
            giver.setProperty("OverrideTarget", std::int32_t{2012});
            play("interact", giver);
            DataType::PropertyTree topic;
            topic.setProperty("DialogSetMapID", std::int32_t{701});
            play("initialResponse", topic);
            DataType::PropertyTree button;
            button.setProperty("ButtonId", aButton);
            return play("dialogButtonChoice", button);
        }
        // Reports the kill straight to the missions, with no fight, so that it can come at any
        // point of the mission and for any being.
        std::vector<std::string> kill(std::int32_t aBeing)
        {
            mWorld.missions().onKill(mState, PlayerId, aBeing, mSend);
            return std::exchange(mSent, {});
        }
        std::vector<std::string> choose(std::uint32_t aIndex) { return play("chosenRewards", Choice(1, {aIndex})); }

        LocalWorld mWorld;
        LocalItems::State mItems;
        LocalMissions::State mState;
        std::vector<std::string> mSent;
        // Keeps method names in the order sent and leaves out the arguments. Tests that care about
        // values look at the state or record with a sender of their own.
        LocalMissions::Send mSend = [this](std::int32_t, const char* aMethod, const DataType::PropertyTree&) {
            mSent.emplace_back(aMethod);
        };
    };
}

TEST_F(LocalMissionsRules, OnlyTheAcceptedMissionsBeingCountsAndTheRewardWaitsForRoomAndComesOnce)
{
    using Calls = std::vector<std::string>;
    EXPECT_EQ(kill(2001), Calls{}) << "not accepted yet";
    EXPECT_EQ(talkAndPress(3), Calls{}) << "no claim on the offer";
    EXPECT_EQ(talkAndPress(2), Calls{}) << "declined";
    EXPECT_EQ(talkAndPress(1).size(), 6u) << "accepted: mission, two steps, three objectives";
    EXPECT_EQ(kill(2002), Calls{}) << "another being";
    EXPECT_EQ(talkAndPress(3), Calls{}) << "the drone still stands";
    // Only the kill objective closes; the step stays open until the player returns to the giver.
    EXPECT_EQ(kill(2001), Calls{"onObjectiveUpdate"});
    EXPECT_EQ(kill(2001), Calls{}) << "counted once";
    EXPECT_EQ(choose(1), Calls{}) << "not turned in";
    EXPECT_EQ(talkAndPress(3), (Calls{"onObjectiveUpdate", "onStepUpdate", "onMissionRewardsDisplay"}));

    // A full backpack (12 slots, 2 taken) keeps the reward until there is room.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(mWorld.items().give(mItems, PlayerId, 1002, 1, mSend));
    mSent.clear();
    // Refused without any call, and the reward is not lost: the same pick works below once a slot
    // is free.
    EXPECT_EQ(choose(1), Calls{});
    // The last entry has the highest id, a single sample given above. Taking its one piece empties
    // the slot.
    LocalItems::take(mItems, PlayerId, std::prev(mItems.items.end())->first, 1, mSend);
    mSent.clear();
    // The mission's 100 experience takes the level 1 character to level 2.
    EXPECT_EQ(choose(1), (Calls{"onUpdateItem", "onCashChanged", "onLevelUpdate", "onMaxExpUpdate", "onExpUpdate",
                                "onMissionUpdate"}));
    EXPECT_EQ(mState.level, 2);
    EXPECT_EQ(mState.experience, 0);
    // Neither the item nor the experience may come a second time, although there was room for it a
    // moment ago.
    EXPECT_EQ(choose(1), Calls{}) << "rewarded once";
    EXPECT_EQ(talkAndPress(4), Calls{}) << "the thanks dialog's goodbye";
}

TEST_F(LocalMissionsRules, ACraftNeedsAKnownBlueprintAndItsComponentsEachItemCountedOnce)
{
    using Calls = std::vector<std::string>;
    ASSERT_TRUE(mWorld.items().give(mItems, PlayerId, 1002, 1, mSend));
    // Items are ordered by id, so the last entry is the one just given.
    const std::int32_t sample = std::prev(mItems.items.end())->first;
    mSent.clear();
    const auto craft = [&](std::int32_t aBlueprint, std::initializer_list<std::int32_t> aItems) {
        DataType::PropertyList items;
        for (const std::int32_t id : aItems)
            items.addProperty(id);
        DataType::PropertyTree request;
        request.setProperty("aCraftId", aBlueprint);
        request.setProperty("aItems", items);
        return play("craft", request);
    };
    EXPECT_EQ(craft(900, {sample}), Calls{}) << "not a known blueprint";
    EXPECT_EQ(craft(901, {sample, sample}), Calls{}) << "one sample named twice is still one";
    ASSERT_TRUE(mWorld.items().give(mItems, PlayerId, 1002, 1, mSend));
    const std::int32_t second = std::prev(mItems.items.end())->first;
    mSent.clear();
    // Both stacks held one sample, so using them up removes both items, and only then is the
    // ration told. A larger stack is updated instead, as when three samples become one.
    EXPECT_EQ(craft(901, {sample, second}), (Calls{"onRemoveItem", "onRemoveItem", "onUpdateItem"}));
    EXPECT_EQ(mItems.items.count(sample) + mItems.items.count(second), 0u);
}

TEST_F(LocalMissionsRules, ACraftWhoseProductFindsNoRoomIsRefusedAndUsesNothingUp)
{
    // Three samples in one stack, the rest of the backpack full: the two
    // the blueprint uses leave no slot for the ration it makes.
    ASSERT_TRUE(mWorld.items().give(mItems, PlayerId, 1002, 3, mSend));
    const std::int32_t samples = std::prev(mItems.items.end())->first;
    // Two slots are taken from the start and one by the samples, so nine more items make twelve,
    // the whole backpack.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(mWorld.items().give(mItems, PlayerId, 1003, 1, mSend));
    ASSERT_EQ(mWorld.items().freeSlots(mItems), 0);
    mSent.clear();
    DataType::PropertyList items;
    items.addProperty(samples);
    DataType::PropertyTree request;
    request.setProperty("aCraftId", std::int32_t{901});
    request.setProperty("aItems", items);
    EXPECT_EQ(play("craft", request), std::vector<std::string>{"onErrorCode"});
    // The room is settled before anything is used up: a refused craft leaves all three samples and
    // sends only the error.
    EXPECT_EQ(mItems.items.at(samples).stack, 3);
    EXPECT_EQ(mItems.items.size(), 12u);
}

// Experience gained reached the client nowhere: no value, no level.
TEST_F(LocalMissionsRules, ExperienceFillsTheLevelAndEachLevelCompletedIsReachedAndTold)
{
    using Calls = std::vector<std::string>;
    // Level 1 takes 100 experience and level 2 takes 200. From level 1 with 50, a gain of 250
    // makes 300: 100 completes level 1, 200 completes level 2, and level 3 starts at 0. Two levels
    // at once are still told with one set of calls. At the top level the experience just adds up.
    const struct
    {
        const char* name;
        std::int32_t level, experience, gained;
        std::int32_t levelAfter, experienceAfter;
        Calls calls;
    } cases[] = {
        {"short of the level", 5, 0, 100, 5, 100, {"onExpUpdate"}},
        {"exactly a level", 1, 0, 100, 2, 0, {"onLevelUpdate", "onMaxExpUpdate", "onExpUpdate"}},
        {"two levels at once", 1, 50, 250, 3, 0, {"onLevelUpdate", "onMaxExpUpdate", "onExpUpdate"}},
        {"at the top level", LocalMissions::MaxLevel, 0, 1000000, LocalMissions::MaxLevel, 1000000, {"onExpUpdate"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalMissions::State state;
        state.level = c.level;
        state.experience = c.experience;
        LocalMissions::gainExperience(state, PlayerId, c.gained, mSend);
        EXPECT_EQ(std::exchange(mSent, {}), c.calls);
        EXPECT_EQ(state.level, c.levelAfter);
        EXPECT_EQ(state.experience, c.experienceAfter);
    }

    // Kept for the next play, whose start tells the level over the list's.
    LocalMissions::State played;
    played.level = 3;
    played.experience = 40;
    LocalMissions::State next = LocalMissions::Kept(played);
    EXPECT_EQ(next.level, 3);
    EXPECT_EQ(next.experience, 40);
    std::vector<std::pair<std::string, std::int32_t>> values;
    // Each of the three calls carries its number under a property name of its own. The value stays
    // -1 when that property is missing, so it can't pass for a real one.
    const LocalMissions::Send record = [&values](std::int32_t, const char* aMethod, const DataType::PropertyTree& aArguments) {
        const std::string method = aMethod;
        std::int32_t value = -1;
        aArguments.getProperty(method == "onLevelUpdate" ? "Level" : method == "onMaxExpUpdate" ? "MaxExp" : "Exp", value);
        values.emplace_back(method, value);
    };
    // The level handed in is 1 while the kept state says 3; the kept one must win. Any calls
    // beyond the first three are left unchecked.
    mWorld.missions().start(next, PlayerId, 1, record);
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values[0], (std::pair<std::string, std::int32_t>{"onLevelUpdate", 3}));
    // Level 3 needs 300 experience, and the 40 already gained counts towards it.
    EXPECT_EQ(values[1], (std::pair<std::string, std::int32_t>{"onMaxExpUpdate", 300}));
    EXPECT_EQ(values[2], (std::pair<std::string, std::int32_t>{"onExpUpdate", 40}));
}
