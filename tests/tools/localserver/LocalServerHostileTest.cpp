// The local server against a hostile client: requests no honest window
// sends, through the wire, each refused with its error code (or, for mail,
// its result code) and nothing else done: the sold item moved out of the
// buyback bag for free, moves into bags the item may not go into, trades
// and training with nothing open, at a distance and after walking away,
// quantities of 0, -1 and 2^31, mail to a full box, moves faster than the
// character runs, ground aims out of range or at no finite spot, the use of
// an item without one, crafting away from the workbench, a crouch addressed
// to a being, and names past their bound.
#include "LocalServerHeard.h"

#include "tools/localserver/LocalRefusals.h"

#include <limits>
#include <optional>
#include <vector>

using namespace EndToEnd;
using Code = LocalRefusals::Code;

namespace
{
    // The sample world (content/LocalServer/world.xml).
    constexpr std::int32_t Overseer = 2003; // the vendor, at (0, 30)
    constexpr std::int32_t Trainer = 2004;  // at (18, 34)
    constexpr std::int32_t Drone = 2001;    // at (11, 20)
    constexpr std::int32_t Giver = 2012;    // at (-3, 6)
    constexpr std::int32_t Int32Wrap = std::numeric_limits<std::int32_t>::min(); // 2^31 on the wire

    DataType::PropertyList List(const std::vector<std::int32_t>& aValues)
    {
        DataType::PropertyList list;
        for (const std::int32_t value : aValues)
            list.addProperty(value);
        return list;
    }

    class LocalServerHostile : public LocalServerHeard
    {
    protected:
        void SetUp() override
        {
            LocalServerHeard::SetUp();
            mServer.emplace(KEY, TICKET);
            ASSERT_TRUE(mServer->started());
            ASSERT_NO_FATAL_FAILURE(playReady(*mServer));
            ASSERT_TRUE(waitFor("onCashChanged", 1));
            const auto start = Records(callsOf("onUpdateItem")[0], "ItemUpdates");
            ASSERT_EQ(start.size(), 2u);
            mRation = Int(start[0], "id");
            mVest = Int(start[1], "id");
        }
        void TearDown() override
        {
            if (mServer)
            {
                EXPECT_EQ(mServer->stop(), 0);
            }
            LocalServerHeard::TearDown();
        }

        // What the server sent but the ticks' map markers.
        std::size_t answers() const { return mHeard.size() - callsOf("onMapInfo").size(); }

        // aMethod sent with aArguments: the code of the one answer it must
        // get, an error code; -1 when it got none, or anything besides.
        int refusal(const std::string& aMethod, const DataType::PropertyTree& aArguments)
        {
            const std::size_t before = answers();
            const std::size_t refusals = errorCodes().size();
            callCell(0, "ARVPlayer", aMethod, aArguments);
            if (!runUntil([&] { return errorCodes().size() > refusals; }, 5.0))
                return -1;
            // Anything the request still set off would be on the wire before its refusal.
            return answers() == before + 1 ? errorCodes().back() : -1;
        }
        int interact(std::int32_t aBeing)
        {
            DataType::PropertyTree request;
            request.setProperty("OverrideTarget", aBeing);
            return refusal("interact", request);
        }
        void open(std::int32_t aBeing, const char* aAnswer)
        {
            const std::size_t before = callsOf(aAnswer).size();
            DataType::PropertyTree request;
            request.setProperty("OverrideTarget", aBeing);
            callCell(0, "ARVPlayer", "interact", request);
            ASSERT_TRUE(waitFor(aAnswer, before + 1)) << aBeing;
        }
        static DataType::PropertyTree Move(std::int32_t aItem, std::int32_t aBag, std::int32_t aSlot,
                                           std::int32_t aQuantity = -1)
        {
            DataType::PropertyTree move;
            move.setProperty("aItemId", aItem);
            move.setProperty("aTargetBag", aBag);
            move.setProperty("aTargetSlot", aSlot);
            move.setProperty("aQuantity", aQuantity);
            return move;
        }
        static DataType::PropertyTree Trade(const char* aList, std::initializer_list<std::int32_t> aIds,
                                            std::initializer_list<std::int32_t> aQuantities)
        {
            DataType::PropertyTree trade;
            trade.setProperty(aList, Ids(aIds));
            trade.setProperty("Quantities", Ids(aQuantities));
            return trade;
        }
        static DataType::PropertyTree Mail(std::initializer_list<const char*> aTo, std::int32_t aCash, std::int32_t aItem,
                                           std::int32_t aQuantity, bool aCod = false, std::int32_t aFlags = 0)
        {
            DataType::PropertyList to;
            for (const char* name : aTo)
                to.addProperty(std::string(name));
            DataType::PropertyTree mail;
            mail.setProperty("RecipientFlags", aFlags);
            mail.setProperty("Recipients", to);
            mail.setProperty("Subject", std::string("Hello"));
            mail.setProperty("Body", std::string("A body."));
            mail.setProperty("Cash", aCash);
            mail.setProperty("bCOD", static_cast<unsigned char>(aCod ? 1 : 0));
            mail.setProperty("ItemId", aItem);
            mail.setProperty("ItemQuantity", aQuantity);
            return mail;
        }
        // The mail's result code, and its failed recipients joined by commas.
        std::pair<int, std::string> send(const DataType::PropertyTree& aMail)
        {
            const std::size_t before = callsOf("sendMailResult").size();
            callCell(0, "ARVPlayer", "sendMailMessage", aMail);
            if (!waitFor("sendMailResult", before + 1))
                return {-1, ""};
            const DataType::PropertyTree result = callsOf("sendMailResult").back();
            unsigned char code = 0;
            result.getProperty("ResultCode", code);
            DataType::PropertyList failed;
            result.getProperty("FailedRecipients", failed);
            std::string names;
            for (const auto& element : failed)
            {
                std::string name;
                element.getProperty(name);
                names += (names.empty() ? "" : ",") + name;
            }
            return {code, names};
        }
        std::int32_t cash() const { return Int(callsOf("onCashChanged").back(), "cash"); }

        std::optional<LocalServerProcess> mServer;
        std::int32_t mRation = 0; // 5 Field Rations in 1/1
        std::int32_t mVest = 0;   // the Combat Vest in 1/2
    };
}

TEST_F(LocalServerHostile, ASoldItemStaysTheVendorsUntilItIsBoughtBack)
{
    stepTo(0.0f, 28.0f);
    open(Overseer, "onStoreOpen");
    callCell(0, "ARVPlayer", "sellItems", Trade("ItemIds", {mRation}, {5}));
    ASSERT_TRUE(waitFor("onStoreUpdate", 1));
    ASSERT_EQ(lastPlace(), std::to_string(mRation) + "@16/1");
    ASSERT_EQ(cash(), 255);

    // Out of the buyback bag for free, used, removed, mailed, sold again:
    // refused, and the sale stands.
    DataType::PropertyTree use;
    use.setProperty("aItemID", mRation);
    DataType::PropertyTree remove;
    remove.setProperty("itemID", mRation);
    remove.setProperty("quantity", std::int16_t{5});
    EXPECT_EQ(refusal("moveItem", Move(mRation, 1, 5)), Code::NotYourItem);
    EXPECT_EQ(refusal("useItem", use), Code::NotYourItem);
    EXPECT_EQ(refusal("removeItem", remove), Code::NotYourItem);
    EXPECT_EQ(refusal("sellItems", Trade("ItemIds", {mRation}, {5})), Code::NotYourItem);
    EXPECT_EQ(send(Mail({"Kell"}, 0, mRation, 5)).first, 2) << "the attachment is not the player's";
    EXPECT_EQ(lastPlace(), std::to_string(mRation) + "@16/1");
    EXPECT_EQ(cash(), 255);

    // A buyback of the vest (never sold), of the ration twice in one go:
    // refused; then the ration comes back for what it fetched.
    EXPECT_EQ(refusal("buybackItems", Trade("ItemIds", {mVest}, {1})), Code::NotOffered);
    EXPECT_EQ(refusal("buybackItems", Trade("ItemIds", {mRation, mRation}, {5, 5})), Code::NotYourItem);
    callCell(0, "ARVPlayer", "buybackItems", Trade("ItemIds", {mRation}, {5}));
    ASSERT_TRUE(waitFor("onStoreUpdate", 2));
    EXPECT_EQ(lastPlace(), std::to_string(mRation) + "@1/1");
    EXPECT_EQ(cash(), 250);
}

// The sell list offered the worn vest, and selling it took it off the character.
TEST_F(LocalServerHostile, WhatIsWornIsNeitherOfferedNorSold)
{
    callCell(0, "ARVPlayer", "moveItem", Move(mVest, 7, 1));
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    ASSERT_EQ(lastPlace(), std::to_string(mVest) + "@7/1");
    stepTo(0.0f, 28.0f);
    open(Overseer, "onStoreOpen");
    const auto prices = Records(callsOf("onStoreOpen").back(), "SellPrices");
    ASSERT_EQ(prices.size(), 1u) << "the ration in the backpack only";
    EXPECT_EQ(Int(prices[0], "itemId"), mRation);
    EXPECT_EQ(refusal("sellItems", Trade("ItemIds", {mVest}, {1})), Code::NotOffered);
    EXPECT_EQ(lastPlace(), std::to_string(mVest) + "@7/1");
    EXPECT_EQ(cash(), 250);
}

TEST_F(LocalServerHostile, MovesIntoBagsTheItemMayNotGoIntoAreRefused)
{
    struct Case
    {
        const char* what;
        std::int32_t bag;
        std::int32_t slot;
        std::int32_t quantity;
        Code code;
    };
    const Case rations[] = {
        {"the chest slot", 7, 1, -1, Code::CannotGoThere},
        {"the buyback bag", 16, 1, -1, Code::CannotGoThere},
        {"a bag the player has none of", 3, 1, -1, Code::CannotGoThere},
        {"slot 0", 1, 0, -1, Code::CannotGoThere},
        {"past the backpack's 12 slots", 1, 13, -1, Code::CannotGoThere},
        {"none of the stack", 1, 5, 0, Code::BadQuantity},
        {"more than the stack", 1, 5, 6, Code::BadQuantity},
        {"2^31 of the stack", 1, 5, Int32Wrap, Code::BadQuantity},
    };
    for (const Case& each : rations)
    {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(refusal("moveItem", Move(mRation, each.bag, each.slot, each.quantity)), each.code);
    }
    EXPECT_EQ(refusal("moveItem", Move(mVest, 16, 1)), Code::CannotGoThere) << "the vest into the buyback bag";
    EXPECT_EQ(refusal("moveItem", Move(4242, 1, 5)), Code::NotYourItem);

    // Worn, the vest cannot swap with the ration: that would put the ration
    // into the chest slot; and the ration cannot take the vest's place there.
    callCell(0, "ARVPlayer", "moveItem", Move(mVest, 7, 1));
    ASSERT_TRUE(waitFor("onUpdateItem", 2));
    ASSERT_EQ(lastPlace(), std::to_string(mVest) + "@7/1");
    EXPECT_EQ(refusal("moveItem", Move(mVest, 1, 1)), Code::CannotGoThere);
    EXPECT_EQ(refusal("moveItem", Move(mRation, 7, 1)), Code::CannotGoThere);
    // A whole stack by its size moves.
    callCell(0, "ARVPlayer", "moveItem", Move(mRation, 1, 4, 5));
    ASSERT_TRUE(waitFor("onUpdateItem", 3));
    EXPECT_EQ(lastPlace(), std::to_string(mRation) + "@1/4");
}

TEST_F(LocalServerHostile, TradesAndTrainingNeedWhatInteractOpenedWithinReach)
{
    // From the start (5, 5): nothing is open, and everything is far.
    EXPECT_EQ(refusal("purchaseItems", Trade("ItemIndices", {0}, {1})), Code::NoStoreOpen);
    EXPECT_EQ(refusal("sellItems", Trade("ItemIds", {mRation}, {5})), Code::NoStoreOpen);
    DataType::PropertyTree train;
    train.setProperty("AbilityID", std::int32_t{101});
    EXPECT_EQ(refusal("trainAbility", train), Code::NoTrainerOpen);
    DataType::PropertyTree loot;
    loot.setProperty("Index", std::int32_t{0});
    EXPECT_EQ(refusal("lootItem", loot), Code::NoLootOpen);
    for (const std::int32_t being : {Overseer, Trainer, Giver})
    {
        SCOPED_TRACE(being);
        EXPECT_EQ(interact(being), Code::TooFar);
    }
    DataType::PropertyTree topic;
    topic.setProperty("DialogSetMapID", std::int32_t{701});
    const std::size_t dialogs = callsOf("onDialogDisplay").size();
    callCell(0, "ARVPlayer", "initialResponse", topic);
    EXPECT_FALSE(runUntil([&] { return callsOf("onDialogDisplay").size() > dialogs; }, 0.5)) << "no giver greeted";

    // Opened within reach, then walked away from: it closes, the client is
    // told, and a trade or training after it is refused.
    stepTo(0.0f, 27.0f);
    open(Overseer, "onStoreOpen");
    stepTo(0.0f, 20.0f);
    ASSERT_TRUE(waitFor("onStoreClose", 1));
    EXPECT_EQ(errorCodes().back(), Code::WalkedAway);
    EXPECT_EQ(refusal("purchaseItems", Trade("ItemIndices", {0}, {1})), Code::NoStoreOpen);
    EXPECT_EQ(cash(), 250);

    stepTo(18.0f, 31.0f);
    open(Trainer, "onTrainerOpen");
    const std::size_t refusals = errorCodes().size();
    stepTo(18.0f, 20.0f);
    ASSERT_TRUE(runUntil([&] { return errorCodes().size() > refusals; }));
    EXPECT_EQ(errorCodes().back(), Code::WalkedAway);
    EXPECT_EQ(refusal("trainAbility", train), Code::NoTrainerOpen);
    EXPECT_EQ(callsOf("onKnownAbilitiesUpdate").size(), 1u) << "nothing learned";

    // Trained within reach it costs its 10 quorite.
    stepTo(18.0f, 31.0f);
    open(Trainer, "onTrainerOpen");
    callCell(0, "ARVPlayer", "trainAbility", train);
    ASSERT_TRUE(waitFor("onKnownAbilitiesUpdate", 2));
    EXPECT_EQ(cash(), 240);
    EXPECT_EQ(refusal("trainAbility", train), Code::NotOffered) << "known already";

    // Power Strike reaches 5 m, not the drone 13 m away; Stun Bolt reaches
    // 30 m, not the drone from far away (where the trainer closes).
    DataType::PropertyTree strike;
    strike.setProperty("AbilityID", std::int32_t{101});
    strike.setProperty("TargetID", Drone);
    EXPECT_EQ(refusal("useAbility", strike), Code::OutOfRange);
    const std::size_t before = errorCodes().size();
    stepTo(60.0f, 60.0f);
    ASSERT_TRUE(runUntil([&] { return errorCodes().size() > before; }));
    EXPECT_EQ(errorCodes().back(), Code::WalkedAway);
    strike.setProperty("AbilityID", std::int32_t{100});
    EXPECT_EQ(refusal("useAbility", strike), Code::OutOfRange);
}

TEST_F(LocalServerHostile, PurchasesTakeOnlyQuantitiesTheGoodsAndTheCashAllow)
{
    stepTo(0.0f, 28.0f);
    open(Overseer, "onStoreOpen");
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> indices;
        std::vector<std::int32_t> quantities;
        Code code;
    };
    // Goods 0: Field Ration for 10; goods 1: Combat Vest for 120; cash 250.
    const Case purchases[] = {
        {"none", {0}, {0}, Code::BadQuantity},
        {"-1", {0}, {-1}, Code::BadQuantity},
        {"2^31", {0}, {Int32Wrap}, Code::BadQuantity},
        {"2^31 - 1", {0}, {std::numeric_limits<std::int32_t>::max()}, Code::BadQuantity},
        {"no quantities", {0, 1}, {1}, Code::BadQuantity},
        {"goods the store lacks", {2}, {1}, Code::NotOffered},
        {"a negative index", {-1}, {1}, Code::NotOffered},
        {"a little more than the cash", {1, 0}, {2, 2}, Code::NotEnoughCash},
        {"the cash for each, not for all", {0, 1, 1}, {2, 1, 1}, Code::NotEnoughCash},
    };
    for (const Case& each : purchases)
    {
        SCOPED_TRACE(each.what);
        DataType::PropertyTree purchase;
        purchase.setProperty("ItemIndices", List(each.indices));
        purchase.setProperty("Quantities", List(each.quantities));
        EXPECT_EQ(refusal("purchaseItems", purchase), each.code);
    }
    EXPECT_EQ(cash(), 250);
    // Removals of 0, -1 and more than the stack, a sale of part of it.
    for (const std::int16_t quantity : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{6}})
    {
        SCOPED_TRACE(quantity);
        DataType::PropertyTree remove;
        remove.setProperty("itemID", mRation);
        remove.setProperty("quantity", quantity);
        EXPECT_EQ(refusal("removeItem", remove), Code::BadQuantity);
    }
    EXPECT_EQ(refusal("sellItems", Trade("ItemIds", {mRation}, {2})), Code::BadQuantity);

    // Honoured: three rations for 30, joining the five held.
    callCell(0, "ARVPlayer", "purchaseItems", Trade("ItemIndices", {0}, {3}));
    ASSERT_TRUE(runUntil([&] { return cash() == 220; }));
    const auto bought = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(Int(bought[0], "dbid"), 1001);
    EXPECT_EQ(Int(bought[0], "id"), mRation) << "the same stack";
    EXPECT_EQ(Int(bought[0], "stackSize"), 8);
}

TEST_F(LocalServerHostile, MailIsRefusedWithItsResultCodeAndAFullBoxFailsItsRecipient)
{
    struct Case
    {
        const char* what;
        DataType::PropertyTree mail;
        int code;
    };
    const Case refused[] = {
        {"no recipient", Mail({}, 0, 0, 0), 1},
        {"an empty name", Mail({""}, 0, 0, 0), 1},
        {"a name past 16 characters", Mail({"Kellkellkellkellk"}, 0, 0, 0), 1},
        {"an attachment of none", Mail({"Kell"}, 0, mRation, 0), 2},
        {"an attachment of -1", Mail({"Kell"}, 0, mRation, -1), 2},
        {"an attachment of 2^31", Mail({"Kell"}, 0, mRation, Int32Wrap), 2},
        {"an attachment of more than the stack", Mail({"Kell"}, 0, mRation, 6), 2},
        {"an item to two", Mail({"Kell", "Bea"}, 0, mRation, 1), 3},
        {"more cash than held", Mail({"Kell"}, 251, 0, 0), 4},
        {"negative cash", Mail({"Kell"}, -1, 0, 0), 4},
        {"cash on delivery without an item", Mail({"Kell"}, 20, 0, 0, true), 2},
        {"cash on delivery without a price", Mail({"Kell"}, 0, mRation, 1, true), 8},
        {"the vault without an item", Mail({}, 0, 0, 0, false, 4), 5},
        {"the vault with cash", Mail({}, 5, mRation, 1, false, 4), 6},
        {"the vault and another", Mail({"Kell"}, 0, mRation, 1, false, 4), 3},
    };
    for (const Case& each : refused)
    {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(send(each.mail).first, each.code);
    }
    EXPECT_TRUE(callsOf("onRemoveItem").empty());
    EXPECT_EQ(cash(), 250);

    // Honoured: two rations of five mailed, cash on delivery costs the
    // sender nothing, one ration into the vault.
    EXPECT_EQ(send(Mail({"Kell"}, 100, mRation, 2, true)), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(Int(Records(callsOf("onUpdateItem").back(), "ItemUpdates")[0], "stackSize"), 3);
    EXPECT_EQ(cash(), 250);
    EXPECT_EQ(send(Mail({}, 0, mRation, 1, false, 4)).first, 7);
    EXPECT_EQ(Int(Records(callsOf("onUpdateItem").back(), "ItemUpdates")[0], "stackSize"), 2);

    // The box holds 64: the welcome and one reply so far; 62 more fill it.
    for (int i = 0; i < 62; ++i)
    {
        ASSERT_EQ(send(Mail({"Kell"}, 0, 0, 0)).first, 0) << i;
        ASSERT_EQ(Records(callsOf("onMailHeaderInfo").back(), "MessageHeaders").size(), 1u) << "only the reply: " << i;
    }
    const std::size_t infos = callsOf("onMailHeaderInfo").size();
    DataType::PropertyTree box;
    box.setProperty("bArchive", static_cast<unsigned char>(0));
    callCell(0, "ARVPlayer", "requestMailHeaders", box);
    ASSERT_TRUE(waitFor("onMailHeaderInfo", infos + 1));
    EXPECT_EQ(Records(callsOf("onMailHeaderInfo").back(), "MessageHeaders").size(), 64u) << "the whole box on request";
    EXPECT_EQ(send(Mail({"Kell"}, 10, mRation, 1)), (std::pair<int, std::string>{1, "Kell"})) << "a full box";
    EXPECT_EQ(cash(), 250) << "nothing taken";
    EXPECT_EQ(Int(Records(callsOf("onUpdateItem").back(), "ItemUpdates")[0], "stackSize"), 2);
}

TEST_F(LocalServerHostile, MovesFasterThanTheCharacterRunsArePutBackAndReachMeasuresFromTheServersPlace)
{
    // The place the server put the character back at: the map order's.
    const auto putBack = [&](std::size_t aOrders) {
        if (!waitFor("onClientMapLoad", aOrders + 1))
            return std::string("none");
        DRX::Vector3 at;
        std::string map;
        callsOf("onClientMapLoad").back().getProperty("Location", at);
        callsOf("onClientMapLoad").back().getProperty("mapPath", map);
        return map + " " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.z));
    };
    // From the start (5, 5) beside the vendor and beside the trainer in one
    // step each: put back, and what they would open is too far.
    std::size_t orders = callsOf("onClientMapLoad").size();
    moveTo(0.0f, 28.0f);
    EXPECT_EQ(putBack(orders), "Maps/Sample 5,5");
    EXPECT_EQ(interact(Overseer), Code::TooFar);
    orders = callsOf("onClientMapLoad").size();
    moveTo(18.0f, 31.0f);
    EXPECT_EQ(putBack(orders), "Maps/Sample 5,5");
    EXPECT_EQ(interact(Trainer), Code::TooFar);

    // Walked to the vendor, the store opens; one step beside the giver
    // from there is put back, and the giver is too far.
    stepTo(0.0f, 28.0f);
    open(Overseer, "onStoreOpen");
    orders = callsOf("onClientMapLoad").size();
    moveTo(-1.0f, 6.0f);
    EXPECT_EQ(putBack(orders), "Maps/Sample 0,28");
    EXPECT_EQ(interact(Giver), Code::TooFar);
    EXPECT_TRUE(callsOf("onStoreClose").empty()) << "the character never left the vendor";
}

TEST_F(LocalServerHostile, AbilitiesAimedAtTheGroundReachOnlyFiniteSpotsInTheirRange)
{
    // Stun Bolt (100) reaches 30 m; the character stands at (5, 5).
    const auto aim = [](float aX, float aY, float aZ) {
        DataType::PropertyTree request;
        request.setProperty("AbilityID", std::int32_t{100});
        request.setProperty("LocationX", aX);
        request.setProperty("LocationY", aY);
        request.setProperty("LocationZ", aZ);
        return request;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        DataType::PropertyTree request;
    };
    const Case refused[] = {
        {"40 m away", aim(5.0f, 0.0f, 45.0f)},
        {"across the map", aim(-900.0f, 0.0f, 900.0f)},
        {"NaN", aim(nan, 0.0f, 6.0f)},
        {"a NaN height", aim(6.0f, nan, 6.0f)},
        {"infinity", aim(6.0f, 0.0f, inf)},
        {"minus infinity", aim(-inf, 0.0f, 6.0f)},
    };
    for (const Case& each : refused)
    {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(refusal("useAbilityOnGroundTarget", each.request), Code::OutOfRange);
    }
    EXPECT_TRUE(callsOf("onTimerUpdate").empty()) << "nothing cooled down";
    // Within its range it lands: it cools down.
    const std::size_t refusals = errorCodes().size();
    callCell(0, "ARVPlayer", "useAbilityOnGroundTarget", aim(5.0f, 0.0f, 30.0f));
    ASSERT_TRUE(waitFor("onTimerUpdate", 1));
    EXPECT_EQ(errorCodes().size(), refusals);
}

TEST_F(LocalServerHostile, AnItemWithoutAUseIsNotUsedUpAndCrouchingIsTheCallersOwn)
{
    DataType::PropertyTree use;
    use.setProperty("aItemID", mVest);
    EXPECT_EQ(refusal("useItem", use), Code::NoUse);
    EXPECT_TRUE(callsOf("onRemoveItem").empty()) << "the vest is still held";

    // Crafting is an interaction with the workbench (the giver, 8 m away).
    DataType::PropertyTree craft;
    craft.setProperty("aCraftId", std::int32_t{901});
    craft.setProperty("aItems", Ids({mRation}));
    EXPECT_EQ(refusal("craft", craft), Code::TooFar);

    // A crouch addressed to the drone does nothing; the player's own
    // crouch then crouches (the flag was not flipped by the other).
    callCell(Drone, "ARVMob", "toggleCrouch", {});
    EXPECT_FALSE(runUntil([&] { return !callsOf("onStateFieldUpdate").empty(); }, 0.5)) << "the drone was not crouched";
    callCell(0, "ARVPlayer", "toggleCrouch", {});
    ASSERT_TRUE(waitFor("onStateFieldUpdate", 1));
    EXPECT_EQ(heardCallsOf("onStateFieldUpdate").back().receiver, PlayerId);
    EXPECT_EQ(Int(callsOf("onStateFieldUpdate").back(), "bStateField"), 4);
}

TEST_F(LocalServerHostile, ChatChannelNamesAreBounded)
{
    // The answer to a join: the channel joined, or the server's line that refuses it.
    const auto join = [&](const std::string& aName) {
        const std::size_t joined = callsOf("onChatJoined").size();
        const std::size_t lines = callsOf("onPlayerCommunication").size();
        DataType::PropertyTree request;
        request.setProperty("aChannelName", aName);
        request.setProperty("aChannelPassword", std::string());
        callBase("chatJoin", request, "ARVPlayer");
        if (!runUntil([&] { return callsOf("onChatJoined").size() > joined || callsOf("onPlayerCommunication").size() > lines; }))
            return std::string("none");
        if (callsOf("onChatJoined").size() > joined)
            return std::string("joined");
        std::string text;
        callsOf("onPlayerCommunication").back().getProperty("Text", text);
        return text;
    };
    EXPECT_EQ(join(std::string(1 << 20, 'c')), "You cannot join that channel.") << "a megabyte";
    EXPECT_EQ(join(std::string(33, 'c')), "You cannot join that channel.");
    EXPECT_EQ(join(std::string(32, 'c')), "joined");
}
