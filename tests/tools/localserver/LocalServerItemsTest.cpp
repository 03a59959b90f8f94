// The sample world's items against arv-localserver, through the client's net
// driver: the starting bags, items and cash once the played character is
// ready, a move into the chest slot, the Drone Overseer's store, a sale into
// the buyback bag and buying it back, a drone that is alive giving no loot,
// a mail answered by its recipient, the loot of a drone shot dead, a ration's
// cooldown, and the look that the vest worn changes.
#include "LocalServerHeard.h"

#include "tools/localserver/LocalRefusals.h"
#include "tools/localserver/LocalWorld.h"

using namespace EndToEnd;

namespace
{
    using LocalServerItems = LocalServerHeard;
}

TEST_F(LocalServerItems, TheCharacterEquipsSellsBuysBackAndIsAnsweredByMail)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playReady(server));

    // The start: three bags, the ration and the vest in the backpack, the cash.
    ASSERT_TRUE(waitFor("onCashChanged", 1));
    ASSERT_EQ(callsOf("onBagInfo").size(), 1u);
    EXPECT_EQ(Records(callsOf("onBagInfo")[0], "BagInfo").size(), 3u);
    const auto start = Records(callsOf("onUpdateItem")[0], "ItemUpdates");
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(Int(start[0], "dbid"), 1001);
    EXPECT_EQ(Int(start[1], "dbid"), 1003);
    const std::int32_t ration = Int(start[0], "id");
    const std::int32_t vest = Int(start[1], "id");
    EXPECT_EQ(Int(callsOf("onCashChanged")[0], "cash"), 250);

    // Worn: the vest moves into the chest slot.
    DataType::PropertyTree move;
    move.setProperty("aTargetBag", std::int32_t{7});
    move.setProperty("aItemId", vest);
    move.setProperty("aTargetSlot", std::int32_t{1});
    move.setProperty("aQuantity", std::int32_t{-1});
    callCell(0, "ARVPlayer", "moveItem", move);
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    EXPECT_EQ(lastPlace(), std::to_string(vest) + "@7/1");

    // The overseer's store (at 0, 30): its two goods and the player's prices.
    stepTo(0.0f, 28.0f);
    DataType::PropertyTree interact;
    interact.setProperty("OverrideTarget", std::int32_t{2003});
    callCell(0, "ARVPlayer", "interact", interact);
    ASSERT_TRUE(waitFor("onStoreOpen", 1));
    EXPECT_EQ(Records(callsOf("onStoreOpen")[0], "Items").size(), 2u);
    EXPECT_EQ(Records(callsOf("onStoreOpen")[0], "SellPrices").size(), 1u) << "the ration: the vest is worn";

    // Sold into the buyback bag for cash, then bought back.
    DataType::PropertyTree sell;
    sell.setProperty("ItemIds", Ids({ration}));
    sell.setProperty("Quantities", Ids({5}));
    callCell(0, "ARVPlayer", "sellItems", sell);
    ASSERT_TRUE(waitFor("onStoreUpdate", 1));
    EXPECT_EQ(lastPlace(), std::to_string(ration) + "@16/1");
    EXPECT_EQ(Int(callsOf("onCashChanged").back(), "cash"), 255);
    EXPECT_EQ(Int(Records(callsOf("onStoreUpdate")[0], "ItemCostUpdates").at(0), "sellPrice"), 5);
    callCell(0, "ARVPlayer", "buybackItems", sell);
    ASSERT_TRUE(waitFor("onStoreUpdate", 2));
    EXPECT_EQ(lastPlace(), std::to_string(ration) + "@1/1");
    EXPECT_EQ(Int(callsOf("onCashChanged").back(), "cash"), 250);

    // A drone that is alive has no loot to show.
    stepTo(11.0f, 18.0f);
    interact.setProperty("OverrideTarget", std::int32_t{2001});
    callCell(0, "ARVPlayer", "interact", interact);

    // A mail with the ration attached: it leaves the inventory, and the
    // recipient's answer arrives in the inbox beside the welcome.
    DataType::PropertyTree mail;
    DataType::PropertyList to;
    to.addProperty(std::string("Kell"));
    mail.setProperty("RecipientFlags", std::int32_t{0});
    mail.setProperty("Recipients", to);
    mail.setProperty("Subject", std::string("Thanks"));
    mail.setProperty("Body", std::string("Got the kit."));
    mail.setProperty("Cash", std::int32_t{0});
    mail.setProperty("bCOD", static_cast<unsigned char>(0));
    mail.setProperty("ItemId", ration);
    mail.setProperty("ItemQuantity", std::int32_t{5});
    callCell(0, "ARVPlayer", "sendMailMessage", mail);
    ASSERT_TRUE(waitFor("sendMailResult", 1));
    unsigned char code = 9;
    callsOf("sendMailResult")[0].getProperty("ResultCode", code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(callsOf("onRemoveItem").size(), 1u);
    ASSERT_GE(callsOf("onMailHeaderInfo").size(), 1u);
    // Only the reply comes, joining the welcome the client holds.
    const auto headers = Records(callsOf("onMailHeaderInfo").back(), "MessageHeaders");
    ASSERT_EQ(headers.size(), 1u);
    unsigned char reset = 1;
    callsOf("onMailHeaderInfo").back().getProperty("ResetCategory", reset);
    EXPECT_EQ(reset, 0);
    std::string subject;
    headers[0].getProperty("subjectText", subject);
    EXPECT_EQ(subject, "Re: Thanks");
    EXPECT_TRUE(callsOf("onLootDisplay").empty());
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerItems, ADeadDroneLeavesItsLootAndTheTakenEntryJoinsTheBackpack)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playReady(server));
    ASSERT_TRUE(waitFor("onCashChanged", 1));

    // Shot until it dies (80 health, 20 a shot, 3 s apart), asking for its
    // loot after each shot beside it (it stands at 11, 20): only the dead
    // drone answers.
    stepTo(11.0f, 18.0f);
    DataType::PropertyTree shot;
    shot.setProperty("AbilityID", std::int32_t{100});
    shot.setProperty("TargetID", std::int32_t{2001});
    DataType::PropertyTree interact;
    interact.setProperty("OverrideTarget", std::int32_t{2001});
    for (int i = 0; i < 6 && callsOf("onLootDisplay").empty(); ++i)
    {
        callCell(0, "ARVPlayer", "useAbility", shot);
        runUntil([] { return false; }, 3.2);
        callCell(0, "ARVPlayer", "interact", interact);
        runUntil([&] { return !callsOf("onLootDisplay").empty(); }, 0.5);
    }
    ASSERT_EQ(callsOf("onLootDisplay").size(), 1u);
    const auto entries = Records(callsOf("onLootDisplay")[0], "ItemList");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Int(entries[0], "itemID"), 1002);

    DataType::PropertyTree take;
    take.setProperty("Index", std::int32_t{0});
    take.setProperty("aItemIndex", std::int32_t{0});
    callCell(0, "ARVPlayer", "lootItem", take);
    ASSERT_TRUE(waitFor("onLootDisplay", 2));
    EXPECT_TRUE(Records(callsOf("onLootDisplay")[1], "ItemList").empty());
    const auto taken = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(Int(taken[0], "dbid"), 1002);
    EXPECT_EQ(Int(taken[0], "containerID"), 1);
    EXPECT_EQ(Int(taken[0], "stackSize"), 3);

    // Regression: the emptied list, which the client closes, was still
    // open here, and walking away then said "You walked away; it is closed."
    const std::size_t refusals = errorCodes().size();
    stepTo(30.0f, 40.0f);
    callCell(0, "ARVPlayer", "requestMailHeaders", {});
    ASSERT_TRUE(waitFor("onMailHeaderInfo", 1)) << "an answer after the walk";
    EXPECT_EQ(errorCodes().size(), refusals);
    callCell(0, "ARVPlayer", "lootItem", take);
    ASSERT_TRUE(runUntil([&] { return errorCodes().size() > refusals; }));
    EXPECT_EQ(errorCodes().back(), 8) << "no loot list open";
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerItems, ARationStartsItsTypesCooldownAndIsRefusedUntilItEnds)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playReady(server));
    ASSERT_TRUE(waitFor("onCashChanged", 1));
    const auto start = Records(callsOf("onUpdateItem")[0], "ItemUpdates");
    ASSERT_EQ(start.size(), 2u);
    const std::int32_t ration = Int(start[0], "id");
    const std::int32_t vest = Int(start[1], "id");

    // Eaten: one fewer, and the type's timer of ten seconds.
    DataType::PropertyTree use;
    use.setProperty("aItemID", ration);
    callCell(0, "ARVPlayer", "useItem", use);
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    EXPECT_EQ(Int(Records(callsOf("onUpdateItem")[1], "ItemUpdates").at(0), "stackSize"), 4);
    const auto timers = callsOf("onTimerUpdate");
    ASSERT_EQ(timers.size(), 1u);
    char type = 0;
    float complete = 0.0f, total = 0.0f;
    timers[0].getProperty("Type", type);
    timers[0].getProperty("BigWorldTimeComplete", complete);
    timers[0].getProperty("TotalTime", total);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(Int(timers[0], "ID"), 1001);
    EXPECT_FLOAT_EQ(total, 10.0f);
    EXPECT_GT(complete, total);

    // At once again: refused, the stack kept. The vest has no use and is
    // refused, not used up; its refusal shows the ration's came first.
    callCell(0, "ARVPlayer", "useItem", use);
    use.setProperty("aItemID", vest);
    callCell(0, "ARVPlayer", "useItem", use);
    ASSERT_TRUE(waitFor("onErrorCode", 1));
    std::uint16_t code = 0;
    callsOf("onErrorCode").back().getProperty("ErrorCodeID", code);
    EXPECT_EQ(code, LocalRefusals::NoUse);
    EXPECT_TRUE(callsOf("onRemoveItem").empty());
    EXPECT_EQ(callsOf("onUpdateItem").size(), 2u);
    EXPECT_EQ(callsOf("onTimerUpdate").size(), 1u);
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerItems, TheVestWornInTheChestSlotJoinsTheLookAndTakenOffLeavesIt)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playReady(server));
    ASSERT_TRUE(waitFor("onCashChanged", 1));
    ASSERT_EQ(callsOf("BeingAppearance", PlayerId).size(), 1u) << "the look the player enters with";
    const auto look = [&](std::size_t aIndex) {
        const DataType::PropertyTree call = callsOf("BeingAppearance", PlayerId).at(aIndex);
        std::string text;
        call.getProperty("BodySet", text);
        DataType::PropertyList components;
        call.getProperty("ComponentList", components);
        for (const auto& element : components)
        {
            std::string component;
            element.getProperty(component);
            text += " " + component;
        }
        return text;
    };
    const std::string entered = look(0);
    EXPECT_EQ(entered, "Characters.HumanMale.HumanMale Characters.HumanMale.HeadA Characters.HumanMale.TorsoA "
                       "Characters.HumanMale.LegsA Characters.HumanMale.HandsA");
    const std::int32_t vest = Int(Records(callsOf("onUpdateItem")[0], "ItemUpdates").at(1), "id");

    DataType::PropertyTree move;
    move.setProperty("aItemId", vest);
    move.setProperty("aQuantity", std::int32_t{-1});
    for (const auto& [bag, slot] : {std::pair{7, 1}, std::pair{1, 5}, std::pair{1, 6}})
    {
        move.setProperty("aTargetBag", std::int32_t{bag});
        move.setProperty("aTargetSlot", std::int32_t{slot});
        const std::size_t updates = callsOf("onUpdateItem").size();
        callCell(0, "ARVPlayer", "moveItem", move);
        ASSERT_TRUE(waitFor("onUpdateItem", updates + 1));
    }
    // Worn, taken off; the move within the backpack changes no look.
    ASSERT_EQ(callsOf("BeingAppearance", PlayerId).size(), 3u);
    EXPECT_EQ(look(1), entered + " Characters.Gear.CombatVest");
    EXPECT_EQ(look(2), entered);
    EXPECT_EQ(server.stop(), 0);
}

// Regression: a ration did nothing for the player's health, health never came
// back, and a bought ration took a slot of its own beside the rations held.
TEST_F(LocalServerItems, ARationHealsHealthComesBackAndTheSameItemStacks)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    ASSERT_NO_FATAL_FAILURE(playReady(server));
    ASSERT_TRUE(waitFor("onCashChanged", 1));
    const std::int32_t ration = Int(Records(callsOf("onUpdateItem")[0], "ItemUpdates").at(0), "id");
    // The player's health, each time it was sent.
    const auto healths = [&] {
        std::vector<std::int32_t> values;
        for (const HeardCall& call : heardCallsOf("onStatUpdate"))
        {
            DataType::PropertyList stats;
            call.arguments.getProperty("Stats", stats);
            DataType::PropertyTree stat;
            if (call.receiver == PlayerId && stats.begin() != stats.end() && stats.begin()->getProperty(stat))
                values.push_back(Int(stat, "Current"));
        }
        return values;
    };

    // Shot once, the drone strikes back (4 every 2 seconds); the player's
    // health comes back 2 at a time in between (every 3 seconds).
    DataType::PropertyTree shot;
    shot.setProperty("AbilityID", std::int32_t{100});
    shot.setProperty("TargetID", std::int32_t{2001});
    callCell(0, "ARVPlayer", "useAbility", shot);
    const auto regained = [&] {
        const auto values = healths();
        for (std::size_t i = 1; i < values.size(); ++i)
            if (values[i] == values[i - 1] + 2)
                return true;
        return false;
    };
    ASSERT_TRUE(runUntil(regained, 10.0)) << ::testing::PrintToString(healths());

    // A ration gives 40 back: the wound of a few strikes is healed whole.
    const std::int32_t wounded = healths().back();
    ASSERT_LT(wounded, 200);
    DataType::PropertyTree use;
    use.setProperty("aItemID", ration);
    const std::size_t before = healths().size();
    callCell(0, "ARVPlayer", "useItem", use);
    ASSERT_TRUE(runUntil([&] {
        const auto values = healths();
        return std::find(values.begin() + static_cast<std::ptrdiff_t>(before), values.end(),
                         std::min(200, wounded + 40)) != values.end();
    })) << ::testing::PrintToString(healths());
    bool healedResult = false;
    for (const auto& result : callsOf("onEffectResults"))
        for (const auto& stat : Records(result, "ClientEffectResultList"))
            healedResult = healedResult || (Int(result, "TargetID") == static_cast<std::int32_t>(PlayerId) && Int(stat, "Delta") > 0);
    EXPECT_TRUE(healedResult) << "the heal shows as a result";

    // Two rations bought join the four held (one slot holds 20).
    stepTo(0.0f, 28.0f);
    DataType::PropertyTree interact;
    interact.setProperty("OverrideTarget", std::int32_t{2003});
    callCell(0, "ARVPlayer", "interact", interact);
    ASSERT_TRUE(waitFor("onStoreOpen", 1));
    DataType::PropertyTree buy;
    buy.setProperty("ItemIndices", Ids({0}));
    buy.setProperty("Quantities", Ids({2}));
    const std::size_t updates = callsOf("onUpdateItem").size();
    callCell(0, "ARVPlayer", "purchaseItems", buy);
    ASSERT_TRUE(waitFor("onUpdateItem", updates + 1));
    const auto bought = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(Int(bought[0], "id"), ration) << "the same stack";
    EXPECT_EQ(Int(bought[0], "stackSize"), 6);
    EXPECT_EQ(server.stop(), 0);
}

TEST(LocalItemsRules, APurchaseNeedsTheSlotsItsQuantitiesTakeAtTheirStackSizes)
{
    LocalWorld world;
    std::string error;
    ASSERT_TRUE(world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error))
        << error;
    std::vector<std::string> sent;
    const LocalItems::Send send = [&](std::int32_t, const char* aMethod, const DataType::PropertyTree& aArguments) {
        std::uint16_t code = 0;
        sent.push_back(aArguments.getProperty("ErrorCodeID", code) ? "error " + std::to_string(code) : aMethod);
    };
    const MethodDescription* purchase = world.session()->player.description->cellMethods().find("purchaseItems");
    ASSERT_NE(purchase, nullptr);
    const auto buy = [&](LocalItems::State& aState, std::int32_t aGoods, std::int32_t aQuantity) {
        sent.clear();
        DataType::PropertyTree request;
        DataType::PropertyList goods;
        goods.addProperty(aGoods);
        DataType::PropertyList quantities;
        quantities.addProperty(aQuantity);
        request.setProperty("ItemIndices", goods);
        request.setProperty("Quantities", quantities);
        world.items().answer(aState, PlayerId, "Tester", *purchase, request, {}, 0.0, send);
        return sent;
    };
    const std::string full = "error " + std::to_string(LocalRefusals::BagsFull);
    struct Case
    {
        const char* what;
        std::int32_t goods; // 0: the ration (stacks of 20, 5 held), 1: the vest (stacks of 1)
        std::int32_t quantity;
        std::vector<std::string> sent;
    };
    // One slot free of the backpack's 12.
    const Case cases[] = {
        {"two vests", 1, 2, {full}},
        {"one vest", 1, 1, {"onUpdateItem", "onCashChanged"}},
        {"rations for the held stack and the free slot", 0, 35, {"onUpdateItem", "onCashChanged"}},
        {"one ration more", 0, 36, {full}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        LocalItems::State state;
        world.items().start(state, PlayerId, send);
        state.maxStack = [](std::int32_t aType) { return aType == 1001 ? 20 : 1; };
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(world.items().give(state, PlayerId, 1002, 1, send));
        ASSERT_EQ(world.items().freeSlots(state), 1);
        state.cash = 1000;
        state.vendor = 2003;
        const std::size_t held = state.items.size();
        EXPECT_EQ(buy(state, each.goods, each.quantity), each.sent);
        if (each.sent.front() == full)
        {
            EXPECT_EQ(state.cash, 1000) << "nothing paid";
            EXPECT_EQ(state.items.size(), held) << "nothing given";
        }
    }
}
