/*
 * Runs a player's bags, cash, vendor trade, loot and mail by the rules of the world file. load()
 * fills the rule members, which the request handlers only read; what changes in play lives in a
 * State that each call is handed. start() fills that State and sends the client its first view,
 * and until then answer() takes no request. answer() picks a handler by method name, and the
 * handlers check a request before they change the State and send the results through aSend. Slots
 * count from 1, so slot 0 means no room, and a vendor or open loot of 0 means none.
 */
#include "tools/localserver/LocalItems.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "tools/localserver/LocalCombat.h"
#include "tools/localserver/LocalIdList.h"
#include "tools/localserver/LocalNames.h"
#include "tools/localserver/LocalRefusals.h"
#include "tools/localserver/LocalSections.h"
#include "tools/localserver/LocalWorld.h"

#include <algorithm>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr items = log4cxx::Logger::getLogger("drx.localserver");
        return items;
    }

    using LocalSections::readNumber;
    using LocalSections::refuse;
    using LocalRefusals::Code;

    // A refused request: its code to the client; played (nothing else done).
    bool Refused(const LocalItems::Send& aSend, std::int32_t aPlayer, std::int32_t aInstance, Code aCode,
                 const char* aWhy)
    {
        LocalRefusals::Refuse(aSend, aPlayer, LocalRefusals::System::Items, aInstance, aCode, aWhy);
        return true;
    }

    // The trimmed text of a child section, empty both when the child is missing and when it holds
    // only white space. load() counts on that to refuse a Mail without From and a Wear without
    // Component.
    std::string text(const DataSection& aSection, const char* aName)
    {
        const DataSectionPtr child = aSection.openSection(aName);
        std::string value = child ? child->asString() : std::string();
        const auto first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        // The length spans the first to the last visible character: for " Bob " they stand at 1
        // and 3, so 3 - 1 + 1 = 3 characters are kept.
        return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
    }

    // One item as the client is told of it. Durability, binding and ammunition are the same for
    // every item, as no rule or request here changes them.
    DataType::PropertyTree UpdateOf(const LocalItems::Item& aItem)
    {
        DataType::PropertyTree update;
        update.setProperty("id", aItem.id);
        update.setProperty("dbid", aItem.type);
        update.setProperty("stackSize", aItem.stack);
        update.setProperty("durability", std::int32_t(100));
        update.setProperty("slotID", aItem.slot);
        update.setProperty("containerID", aItem.bag);
        update.setProperty("isBound", static_cast<unsigned char>(0));
        update.setProperty("curAmmoType", std::int32_t(0));
        update.setProperty("ammoTypes", DataType::PropertyList());
        return update;
    }

    // Sends each item's full state, not a difference, so the same call serves new, moved and
    // restacked items. Call it after the State has changed, since the values are read from the
    // copies passed in.
    void SendUpdates(std::int32_t aPlayer, const std::vector<LocalItems::Item>& aItems, const LocalItems::Send& aSend)
    {
        DataType::PropertyList updates;
        for (const LocalItems::Item& item : aItems)
            updates.addProperty(UpdateOf(item));
        DataType::PropertyTree arguments;
        arguments.setProperty("ItemUpdates", updates);
        aSend(aPlayer, "onUpdateItem", arguments);
    }

    void SendRemoval(std::int32_t aPlayer, std::int32_t aItemId, const LocalItems::Send& aSend)
    {
        DataType::PropertyList ids;
        ids.addProperty(aItemId);
        DataType::PropertyTree arguments;
        arguments.setProperty("ItemIdList", ids);
        aSend(aPlayer, "onRemoveItem", arguments);
    }

    // Sends the new total, not the amount gained or spent.
    void SendCash(std::int32_t aPlayer, std::int32_t aCash, const LocalItems::Send& aSend)
    {
        DataType::PropertyTree arguments;
        arguments.setProperty("cash", aCash);
        aSend(aPlayer, "onCashChanged", arguments);
    }

    // Reads at most 64 numbers and drops the rest. An element that does not read as a number is
    // left out, so the result can be shorter than the list sent; callers with two parallel lists
    // compare their sizes before they pair them up.
    std::vector<std::int32_t> Ints(const DataType::PropertyTree& aRequest, const char* aName)
    {
        DataType::PropertyList list;
        std::vector<std::int32_t> values;
        aRequest.getProperty(aName, list);
        for (const auto& element : list)
        {
            std::int32_t value = 0;
            if (values.size() < 64 && element.getProperty(value))
                values.push_back(value);
        }
        return values;
    }

    // The value starts at 0, so the result is defined even where getProperty stores nothing;
    // sendMail() reads an item id of 0 as no attachment.
    std::int32_t Int(const DataType::PropertyTree& aRequest, const char* aName)
    {
        std::int32_t value = 0;
        aRequest.getProperty(aName, value);
        return value;
    }
}

// Reads the rules in file order and stops at the first bad one, leaving those before it in place,
// so the object is not to be used after a false return. A repeated Cash, or a Bag, Use or Fits for
// the same id, overwrites the earlier value, while Goods and Loot for the same being add up.
bool LocalItems::load(const DataSection& aSection, std::string& aError)
{
    std::size_t rules = 0;
    for (const DataSectionPtr& child : aSection)
    {
        const std::string& name = child->sectionName();
        // All kinds of rules share this one count. It goes up before the test, so exactly MaxRules
        // elements pass and the next is refused.
        if (++rules > MaxRules)
            return refuse(*child, "more than " + std::to_string(MaxRules) + " rules", aError);
        std::int32_t id = 0;
        if (name == "Cash")
        {
            // The default of -1 lies outside the accepted range, so if it is what comes back the
            // rule is refused rather than read as a purse of 0.
            mCash = child->asInt(-1);
            if (mCash < 0)
                return refuse(*child, "expected a cash amount of 0 or more", aError);
        }
        else if (name == "Bag")
        {
            std::int32_t slots = 0;
            if (!readNumber(*child, "Id", 1, 99, id, aError) || !readNumber(*child, "Slots", 1, MaxSlots, slots, aError))
                return false;
            mBags[id] = slots;
        }
        else if (name == "Item")
        {
            Item item;
            if (!readNumber(*child, "Type", 1, 0x7FFFFFFF, item.type, aError) ||
                !readNumber(*child, "Bag", 1, 99, item.bag, aError) ||
                !readNumber(*child, "Slot", 1, MaxSlots, item.slot, aError) ||
                !readNumber(*child, "Stack", 1, 10000, item.stack, aError))
                return false;
            // Only bags read so far are known, so a Bag has to stand above its items in the file.
            if (mBags.count(item.bag) == 0)
                return refuse(*child, "bag " + std::to_string(item.bag) + " is not declared before it", aError);
            // The rule's item has no id of its own yet; start() numbers each player's copy from
            // that State's counter.
            mItems.push_back(item);
        }
        else if (name == "Use")
        {
            float seconds = 0.0f;
            if (!readNumber(*child, "Type", 1, 0x7FFFFFFF, id, aError) ||
                !LocalSections::readSeconds(*child, "Cooldown", 0.0f, seconds, aError))
                return false;
            // The entry itself marks the type as usable, even with a cooldown of 0 seconds:
            // answer() refuses to use a type that is missing from this map.
            mCooldowns[id] = seconds;
            // Heal is optional. The && keeps mHeals[id] from creating an entry for a type without
            // one, which answer() would take for a heal of 0.
            if (child->openSection("Heal") && !readNumber(*child, "Heal", 1, 100000, mHeals[id], aError))
                return false;
        }
        else if (name == "Vendor")
        {
            if (!readNumber(*child, "Being", 1, 0x7FFFFFFF, id, aError))
                return false;
            // The lookup creates the entry, so a Vendor without Goods still opens a store, an
            // empty one. A second Vendor for the same being adds to the same list.
            auto& goods = mVendors[id];
            for (const DataSectionPtr& entry : *child)
            {
                // Other children are skipped, not refused, because the vendor's own Being element
                // is among them.
                if (entry->sectionName() != "Goods")
                    continue;
                Goods good;
                if (!readNumber(*entry, "Type", 1, 0x7FFFFFFF, good.type, aError) ||
                    !readNumber(*entry, "Price", 0, 1000000, good.price, aError))
                    return false;
                // The position in this list is the index the client is offered and sends back in a
                // purchase, so the order must not change once stores can be open.
                goods.push_back(good);
            }
        }
        else if (name == "Loot")
        {
            std::int32_t type = 0, quantity = 0;
            if (!readNumber(*child, "Being", 1, 0x7FFFFFFF, id, aError) ||
                !readNumber(*child, "Type", 1, 0x7FFFFFFF, type, aError) ||
                !readNumber(*child, "Quantity", 1, 1000, quantity, aError))
                return false;
            // The cast loses nothing, since the quantity was just held to 1 to 1000. Each Loot
            // rule adds one entry to its being's list.
            mLoot[id].push_back({type, static_cast<std::int16_t>(quantity)});
        }
        else if (name == "Mail")
        {
            Mail mail;
            mail.from = text(*child, "From");
            mail.subject = text(*child, "Subject");
            mail.body = text(*child, "Body");
            if (mail.from.empty())
                return refuse(*child, "a mail needs a From", aError);
            mMails.push_back(mail);
        }
        else if (name == "Fits")
        {
            std::vector<std::int32_t> bags;
            const DataSectionPtr list = child->openSection("Bags");
            if (!readNumber(*child, "Type", 1, 0x7FFFFFFF, id, aError))
                return false;
            if (!list)
                return refuse(*child, "no Bags", aError);
            if (!LocalReadIdList(*list, bags, MaxRules, "bag id", aError))
                return false;
            // moveItem() lets an item into any bag that fits() allows, so a rule naming this bag
            // would let a plain move pass for a sale, with no price recorded for it.
            if (std::find(bags.begin(), bags.end(), BuybackBag) != bags.end())
                return refuse(*list, "only a sale puts items into the buyback bag", aError);
            mFits[id] = bags;
        }
        else if (name == "Wear")
        {
            Wear wear;
            wear.component = text(*child, "Component");
            if (!readNumber(*child, "Type", 1, 0x7FFFFFFF, wear.type, aError) ||
                !readNumber(*child, "Bag", 1, 99, wear.bag, aError))
                return false;
            if (wear.component.empty())
                return refuse(*child, "a Wear needs a Component", aError);
            // Each worn item can add a component to the look that is sent, so the number of rules
            // is bounded here.
            if (mWears.size() >= MaxWorn)
                return refuse(*child, "more than " + std::to_string(MaxWorn) + " Wear rules", aError);
            mWears.push_back(wear);
        }
        else
        {
            return refuse(*child, "unknown element", aError);
        }
    }
    return true;
}

// The lowest free slot of a bag, or 0 when the bag is full or not declared. With 3 slots and items
// in 1 and 3 the answer is 2. Nothing is reserved: the caller must store its item before it asks
// again, or it gets the same slot.
std::int32_t LocalItems::freeSlot(const State& aState, std::int32_t aBag) const
{
    const auto bag = aState.bags.find(aBag);
    if (bag == aState.bags.end())
        return 0;
    for (std::int32_t slot = 1; slot <= bag->second; ++slot)
    {
        const bool taken = std::any_of(aState.items.begin(), aState.items.end(), [&](const auto& aEntry) {
            return aEntry.second.bag == aBag && aEntry.second.slot == slot;
        });
        if (!taken)
            return slot;
    }
    return 0;
}

// Free slots of the backpack, bag 1, alone; the other bags never count as room for new items.
std::int32_t LocalItems::freeSlots(const State& aState) const
{
    const auto bag = aState.bags.find(1);
    if (bag == aState.bags.end())
        return 0;
    const auto taken = std::count_if(aState.items.begin(), aState.items.end(),
                                     [](const auto& aEntry) { return aEntry.second.bag == 1; });
    // Held at 0 or more because hasRoom() casts the result to an unsigned size, where -1 would
    // turn into a huge amount of room.
    return std::max<std::int32_t>(0, bag->second - static_cast<std::int32_t>(taken));
}

// Tells whether all the gifts, pairs of type and quantity, fit the backpack together, without
// changing anything. give() and purchase() rely on it to stay all or nothing, so its count must
// match the way give() fills stacks.
bool LocalItems::hasRoom(const State& aState, const std::vector<std::pair<std::int32_t, std::int32_t>>& aGifts) const
{
    // With no stack rule give() makes one stack of each gift whatever its quantity, so one slot
    // each is what they need.
    if (!aState.maxStack)
        return aGifts.size() <= static_cast<std::size_t>(freeSlots(aState));
    // Summed by type first: two gifts of one type would otherwise both claim the same gap in a
    // stack already held.
    std::map<std::int32_t, std::int64_t> byType;
    for (const auto& [type, quantity] : aGifts)
        byType[type] += quantity;
    std::int64_t slots = 0;
    for (const auto& [type, quantity] : byType)
    {
        // At least 1, because it divides below and because give() could not finish with stacks of
        // 0.
        const std::int64_t most = std::max(1, aState.maxStack(type));
        std::int64_t left = quantity;
        // Gaps in the stacks already held take up part of the gift. A stack above the limit counts
        // as no gap rather than as a negative one, which would add to what is left.
        for (const auto& [id, item] : aState.items)
            if (item.bag == 1 && item.type == type)
                left -= std::max<std::int64_t>(0, most - item.stack);
        // Rounds up to whole stacks. With stacks of 20, a gift of 50 and a held stack of 15, the
        // gap takes 5 and 45 are left: (45 + 19) / 20 = 3 slots.
        if (left > 0)
            slots += (left + most - 1) / most;
    }
    return slots <= freeSlots(aState);
}

// A type with a Fits rule may go only into the bags listed, so the backpack has to be listed too
// if it is to go back there. A type without a rule may go only into the backpack.
bool LocalItems::fits(std::int32_t aType, std::int32_t aBag) const
{
    const auto rule = mFits.find(aType);
    if (rule == mFits.end())
        return aBag == 1;
    return std::find(rule->second.begin(), rule->second.end(), aBag) != rule->second.end();
}

// Does nothing when no store is open, so it can be called at any time without the client hearing
// of a close twice.
void LocalItems::closeStore(State& aState, std::int32_t aPlayer, const Send& aSend)
{
    if (aState.vendor == 0)
        return;
    aState.vendor = 0;
    aSend(aPlayer, "onStoreClose", {});
}

// Puts new items into the backpack, all of them or none: false means that neither the State nor
// the client has seen a change. Fits rules are not asked here, only in moves.
bool LocalItems::give(State& aState, std::int32_t aPlayer, std::int32_t aType, std::int32_t aStack,
                      const Send& aSend) const
{
    if (!aState.maxStack)
    {
        // Without a rule each gift is a stack of its own.
        const std::int32_t slot = freeSlot(aState, 1);
        if (slot == 0)
            return false;
        const Item item{aState.nextItem++, aType, 1, slot, aStack};
        aState.items[item.id] = item;
        SendUpdates(aPlayer, {item}, aSend);
        return true;
    }
    // Once this passes, the slots needed are known to be there, so freeSlot() in the loop below
    // cannot return 0.
    if (aStack < 1 || !hasRoom(aState, {{aType, aStack}}))
        return false;
    const std::int32_t most = std::max(1, aState.maxStack(aType));
    std::int32_t left = aStack;
    std::vector<Item> changed;
    // Held stacks are filled up before new ones are made, as hasRoom() counted. With stacks of 20,
    // a held stack of 15 and a gift of 50, the held one takes 5 and new stacks of 20, 20 and 5
    // follow.
    for (auto& [id, item] : aState.items)
        if (left > 0 && item.bag == 1 && item.type == aType && item.stack < most)
        {
            const std::int32_t added = std::min(left, most - item.stack);
            item.stack += added;
            left -= added;
            changed.push_back(item);
        }
    while (left > 0)
    {
        const Item item{aState.nextItem++, aType, 1, freeSlot(aState, 1), std::min(left, most)};
        // Stored before the next round, so that freeSlot() sees the slot as taken.
        aState.items[item.id] = item;
        left -= item.stack;
        changed.push_back(item);
    }
    SendUpdates(aPlayer, changed, aSend);
    return true;
}

// Takes a quantity off a stack and removes the item once nothing is left. An unknown id is
// ignored, but the quantity is not checked: the caller has to hold it to 1 up to the stack. An
// iterator or reference to the item may be dead after this call.
void LocalItems::take(State& aState, std::int32_t aPlayer, std::int32_t aItemId, std::int32_t aQuantity,
                      const Send& aSend)
{
    const auto item = aState.items.find(aItemId);
    if (item == aState.items.end())
        return;
    item->second.stack -= aQuantity;
    if (item->second.stack > 0)
        SendUpdates(aPlayer, {item->second}, aSend);
    else
    {
        // Sent before the erase, which ends the iterator the id is read through.
        SendRemoval(aPlayer, item->first, aSend);
        aState.items.erase(item);
    }
}

// No bound is checked, so the caller must know that the sum stays in range and that a negative
// amount is covered.
void LocalItems::addCash(State& aState, std::int32_t aPlayer, std::int32_t aAmount, const Send& aSend)
{
    aState.cash += aAmount;
    SendCash(aPlayer, aState.cash, aSend);
}

// The part of a State that outlasts a session. The open store and loot, the cooldowns, the look
// and the callbacks are left at their defaults, so whoever resumes from it has to set maxStack and
// onHeal again and call takeLook() before start().
LocalItems::State LocalItems::Kept(const State& aState)
{
    State kept;
    // Tells start() not to hand out the cash, items and mails of the rules a second time.
    kept.resumed = true;
    kept.cash = aState.cash;
    kept.bags = aState.bags;
    kept.items = aState.items;
    // The counter goes with the items: one that began again would give out ids still in use, and
    // give() would overwrite the item kept under such an id.
    kept.nextItem = aState.nextItem;
    kept.buybackPrice = aState.buybackPrice;
    kept.mails = aState.mails;
    kept.nextMail = aState.nextMail;
    kept.vault = aState.vault;
    return kept;
}

// Fills a new State from the rules, or takes a resumed one as it is, and then sends bags, items,
// cash and look. takeLook() has to run first, or the look of what is worn is not sent here.
void LocalItems::start(State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    aState.started = true;
    // Copied for resumed States too, as Kept() does not carry loot over. Being a copy, it can be
    // emptied by one player without touching the rules.
    aState.loot = mLoot;
    if (!aState.resumed)
    {
        aState.cash = mCash;
        aState.bags = mBags;
        // Taken by value, because the id is set on the player's copy and the rule stays as it is.
        for (Item item : mItems)
        {
            item.id = aState.nextItem++;
            aState.items[item.id] = item;
        }
        for (Mail mail : mMails)
        {
            mail.id = aState.nextMail++;
            aState.mails.push_back(mail);
        }
    }
    DataType::PropertyList bags;
    // The bags go out before the items, whose updates name their bag by id.
    for (const auto& [id, slots] : aState.bags)
    {
        DataType::PropertyTree bag;
        bag.setProperty("BagId", id);
        bag.setProperty("NumberOfSlots", slots);
        bags.addProperty(bag);
    }
    DataType::PropertyTree info;
    info.setProperty("BagInfo", bags);
    aSend(aPlayer, "onBagInfo", info);
    std::vector<Item> items;
    for (const auto& entry : aState.items)
        items.push_back(entry.second);
    SendUpdates(aPlayer, items, aSend);
    SendCash(aPlayer, aState.cash, aSend);
    // The character entered with its plain look: what it wears goes on it.
    sendLook(aState, aPlayer, aSend);
}

// Sends the whole store of aState.vendor, which the caller sets first; for a being that is no
// vendor nothing is sent. Besides the goods it prices what the player could sell and what he could
// buy back.
void LocalItems::openStore(const State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    const auto goods = mVendors.find(aState.vendor);
    if (goods == mVendors.end())
        return;
    DataType::PropertyList offers;
    std::int32_t index = 0;
    for (const Goods& good : goods->second)
    {
        DataType::PropertyTree cost;
        cost.setProperty("type", std::int32_t(1));
        cost.setProperty("quantity", good.price);
        cost.setProperty("typeId", std::int32_t(0));
        DataType::PropertyList costs;
        costs.addProperty(cost);
        DataType::PropertyTree offer;
        // Counts from 0 in the order of the rules; purchase() uses the same number as a position
        // in the vendor's list.
        offer.setProperty("index", index++);
        offer.setProperty("itemId", good.type);
        offer.setProperty("quantity", std::int32_t(1));
        offer.setProperty("usable", static_cast<unsigned char>(1));
        offer.setProperty("costList", costs);
        offers.addProperty(offer);
    }
    DataType::PropertyList sell;
    DataType::PropertyList buyback;
    // Items in any bag but these two get no price, in line with sellOrBuyback(), which refuses to
    // sell them.
    for (const auto& [id, item] : aState.items)
    {
        DataType::PropertyTree price;
        price.setProperty("itemId", id);
        if (item.bag == BuybackBag)
        {
            const auto paid = aState.buybackPrice.find(id);
            price.setProperty("cost", paid != aState.buybackPrice.end() ? paid->second : std::int32_t(5));
            buyback.addProperty(price);
        }
        else if (item.bag == Backpack)
        {
            // A flat 5 for each stack whatever its size, the same amount sellOrBuyback() pays;
            // change the two together.
            price.setProperty("cost", std::int32_t(5));
            sell.addProperty(price);
        }
    }
    DataType::PropertyTree open;
    open.setProperty("EntityId", aState.vendor);
    open.setProperty("VendorType", std::int32_t(0));
    open.setProperty("Items", offers);
    open.setProperty("SellPrices", sell);
    open.setProperty("BuybackPrices", buyback);
    open.setProperty("RepairPrices", DataType::PropertyList());
    open.setProperty("RechargePrices", DataType::PropertyList());
    aSend(aPlayer, "onStoreOpen", open);
}

// Sends what is left of the loot list that is open, an empty list if the being has none. aInitial
// tells the first showing from a refresh after an entry was taken.
void LocalItems::sendLoot(const State& aState, std::int32_t aPlayer, bool aInitial, const Send& aSend) const
{
    DataType::PropertyList entries;
    const auto left = aState.loot.find(aState.openLoot);
    std::int32_t index = 0;
    if (left != aState.loot.end())
        for (const LootEntry& entry : left->second)
        {
            DataType::PropertyTree tree;
            tree.setProperty("itemID", entry.type);
            tree.setProperty("quantity", entry.quantity);
            // Numbered afresh on each call. Taking entry 0 of three makes the old entry 1 the new
            // entry 0, which is why lootItem sends the list again after each take.
            tree.setProperty("index", index++);
            tree.setProperty("typeID", std::int32_t(1));
            entries.addProperty(tree);
        }
    DataType::PropertyTree display;
    display.setProperty("EntityID", aState.openLoot);
    display.setProperty("Initial", static_cast<char>(aInitial ? 1 : 0));
    display.setProperty("ItemList", entries);
    aSend(aPlayer, "onLootDisplay", display);
}

// Sends mail headers and their attachments, but no bodies, which go out one at a time on request.
// With aChanged null it is the whole box, otherwise only the mails whose ids are listed.
void LocalItems::sendHeaders(const State& aState, std::int32_t aPlayer, const Send& aSend,
                             const std::vector<std::int32_t>* aChanged) const
{
    DataType::PropertyList headers;
    DataType::PropertyList attachments;
    for (const Mail& mail : aState.mails)
    {
        if (aChanged != nullptr && std::find(aChanged->begin(), aChanged->end(), mail.id) == aChanged->end())
            continue;
        DataType::PropertyTree header;
        header.setProperty("id", mail.id);
        header.setProperty("fromText", mail.from);
        header.setProperty("fromId", std::int32_t(0));
        header.setProperty("subjectText", mail.subject);
        header.setProperty("subjectId", std::int32_t(0));
        header.setProperty("cash", mail.cash);
        header.setProperty("sentTime", 60.0f);
        // Only whether a mail was read is kept, not when, so a read one gets a fixed time and an
        // unread one a negative time.
        header.setProperty("readTime", mail.read ? 1.0f : -1.0f);
        header.setProperty("flags", std::int32_t(0));
        headers.addProperty(header);
        // A type of 0 means no attachment. The header is already in the list by now, so such a
        // mail still shows.
        if (mail.attachment.type == 0)
            continue;
        DataType::PropertyTree attachment;
        attachment.setProperty("id", mail.id);
        attachment.setProperty("itemId", mail.attachment.type);
        attachment.setProperty("stackSize", mail.attachment.stack);
        attachment.setProperty("durability", std::int32_t(100));
        attachment.setProperty("charges", std::int32_t(0));
        attachments.addProperty(attachment);
    }
    DataType::PropertyTree info;
    // Changes join what the client holds; only the whole box replaces it.
    info.setProperty("ResetCategory", static_cast<unsigned char>(aChanged == nullptr ? 1 : 0));
    info.setProperty("bArchive", static_cast<unsigned char>(0));
    info.setProperty("MessageHeaders", headers);
    info.setProperty("MessageAttachments", attachments);
    aSend(aPlayer, "onMailHeaderInfo", info);
}

// Keeps the look the character entered with, as the base that sendLook() adds worn components to.
// If several calls set an appearance, the last one counts.
void LocalItems::takeLook(State& aState, const std::vector<LocalCall>& aPlayerCalls) const
{
    for (const LocalCall& call : aPlayerCalls)
        if (call.method != nullptr && call.method->name() == "BeingAppearance")
        {
            aState.look = call.arguments;
            aState.hasLook = true;
        }
}

// The components of items that lie in the bag their Wear rule names. The order follows the rules
// and then the item ids, so unchanged gear gives an equal list, which sendLook() needs for its
// comparison.
std::vector<std::string> LocalItems::wornComponents(const State& aState) const
{
    std::vector<std::string> worn;
    for (const Wear& wear : mWears)
        for (const auto& [id, item] : aState.items)
            if (item.type == wear.type && item.bag == wear.bag)
                worn.push_back(wear.component);
    return worn;
}

// Sends the entered look plus the worn components, but only when those differ from the last ones
// sent. Handlers can therefore call it after any change to the items. Once the last worn item is
// gone the list is empty, and the plain look goes out again.
void LocalItems::sendLook(State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    // Returns before aState.worn is updated, so a change made while there is no look yet is still
    // noticed by a later call.
    if (!aState.hasLook)
        return;
    std::vector<std::string> worn = wornComponents(aState);
    if (worn == aState.worn)
        return;
    aState.worn = worn;
    // Fresh values: a tree or list copy would share the entered look's.
    std::string bodySet;
    aState.look.getProperty("BodySet", bodySet);
    DataType::PropertyList entered;
    aState.look.getProperty("ComponentList", entered);
    DataType::PropertyList components;
    for (const auto& element : entered)
    {
        std::string component;
        if (element.getProperty(component))
            components.addProperty(component);
    }
    for (const std::string& component : worn)
        components.addProperty(component);
    DataType::PropertyTree arguments;
    arguments.setProperty("BodySet", bodySet);
    arguments.setProperty("ComponentList", components);
    aSend(aPlayer, "BeingAppearance", arguments);
}

// Moves a stack to a slot, swapping with whatever lies there. Every check comes before the first
// change, so a refused move leaves both items in place. Two stacks of one type swap as well; they
// are not merged.
bool LocalItems::moveItem(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest,
                          const Send& aSend) const
{
    const std::int32_t id = Int(aRequest, "aItemId");
    const auto item = aState.items.find(id);
    const std::int32_t bag = Int(aRequest, "aTargetBag");
    const std::int32_t slot = Int(aRequest, "aTargetSlot");
    const std::int32_t quantity = Int(aRequest, "aQuantity");
    if (item == aState.items.end() || item->second.bag == BuybackBag)
        return Refused(aSend, aPlayer, id, Code::NotYourItem, "a move of an item the player does not hold");
    const auto target = aState.bags.find(bag);
    if (target == aState.bags.end() || slot < 1 || slot > target->second || !fits(item->second.type, bag))
        return Refused(aSend, aPlayer, id, Code::CannotGoThere, "a move into a bag or slot the item may not go into");
    // A part of a stack has nowhere to go but a slot of its own; the whole
    // stack moves (-1 is the whole stack).
    if (quantity != -1 && (quantity < 1 || quantity > item->second.stack))
        return Refused(aSend, aPlayer, id, Code::BadQuantity, "a move of more than the stack, or of nothing");
    // The moved item itself is left out of the search: dropped on its own slot it finds no other
    // item, and its place is just sent again.
    const auto other = std::find_if(aState.items.begin(), aState.items.end(), [&](const auto& aEntry) {
        return aEntry.first != id && aEntry.second.bag == bag && aEntry.second.slot == slot;
    });
    // The item in the slot swaps into the moved one's place: it must fit there.
    if (other != aState.items.end() && !fits(other->second.type, item->second.bag))
        return Refused(aSend, aPlayer, other->first, Code::CannotGoThere, "a swap that puts the other item where it may not go");
    std::vector<Item> moved;
    if (other != aState.items.end())
    {
        // The other item takes the old place before the moved one's bag and slot are overwritten
        // below.
        other->second.bag = item->second.bag;
        other->second.slot = item->second.slot;
        moved.push_back(other->second);
    }
    item->second.bag = bag;
    item->second.slot = slot;
    moved.push_back(item->second);
    SendUpdates(aPlayer, moved, aSend);
    // A move can put an item into or out of the bag where it counts as worn.
    sendLook(aState, aPlayer, aSend);
    return true;
}

// Buys from the open store. The two lists run in parallel, an index into the vendor's goods and a
// quantity; for example, 2 at a price of 30 and 3 at a price of 5 cost 60 + 15 = 75.
bool LocalItems::purchase(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest,
                          const Send& aSend) const
{
    const auto goods = mVendors.find(aState.vendor);
    if (aState.vendor == 0 || goods == mVendors.end())
        return Refused(aSend, aPlayer, 0, Code::NoStoreOpen, "a purchase with no store open");
    const std::vector<std::int32_t> indices = Ints(aRequest, "ItemIndices");
    const std::vector<std::int32_t> quantities = Ints(aRequest, "Quantities");
    if (quantities.size() != indices.size())
        return Refused(aSend, aPlayer, 0, Code::BadQuantity, "a purchase without a quantity for each goods");
    // All of it is checked before anything is bought.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] < 0 || indices[i] >= static_cast<std::int32_t>(goods->second.size()))
            return Refused(aSend, aPlayer, indices[i], Code::NotOffered, "a purchase of goods the store does not have");
        if (quantities[i] < 1 || quantities[i] > MaxPurchase)
            return Refused(aSend, aPlayer, indices[i], Code::BadQuantity, "a purchase of a quantity out of range");
        // Widened before the multiplication, since a single price may reach 1000000 and up to 64
        // lines add up.
        total += static_cast<std::int64_t>(quantities[i]) * goods->second[static_cast<std::size_t>(indices[i])].price;
    }
    // This also makes the cast of the total below exact: it is no greater than the cash, which is
    // a 32-bit number.
    if (total > aState.cash)
        return Refused(aSend, aPlayer, 0, Code::NotEnoughCash, "a purchase the cash does not pay for");
    std::vector<std::pair<std::int32_t, std::int32_t>> gifts;
    for (std::size_t i = 0; i < indices.size(); ++i)
        gifts.emplace_back(goods->second[static_cast<std::size_t>(indices[i])].type, quantities[i]);
    // The slots the quantities need at the goods' stack sizes, before any cash goes.
    if (!hasRoom(aState, gifts))
        return Refused(aSend, aPlayer, 0, Code::BagsFull, "a purchase that does not fit the backpack");
    // The results need no check, as hasRoom() has counted all the gifts together.
    for (const auto& [type, quantity] : gifts)
        give(aState, aPlayer, type, quantity, aSend);
    aState.cash -= static_cast<std::int32_t>(total);
    SendCash(aPlayer, aState.cash, aSend);
    return true;
}

// Sales and buybacks are one move in two directions: a sold item goes to the buyback bag, a bought
// back one returns to the backpack. It keeps its id throughout, which is how its buyback price is
// found again.
bool LocalItems::sellOrBuyback(State& aState, std::int32_t aPlayer, bool aSell, const DataType::PropertyTree& aRequest,
                               const Send& aSend) const
{
    if (aState.vendor == 0 || mVendors.count(aState.vendor) == 0)
        return Refused(aSend, aPlayer, 0, Code::NoStoreOpen, "a sale or buyback with no store open");
    const std::vector<std::int32_t> ids = Ints(aRequest, "ItemIds");
    const std::vector<std::int32_t> quantities = Ints(aRequest, "Quantities");
    if (quantities.size() != ids.size())
        return Refused(aSend, aPlayer, 0, Code::BadQuantity, "a sale or buyback without a quantity for each item");
    // All of it is checked before anything moves: each item once, the whole
    // stack, a slot for each, and for a buyback the cash.
    const std::int32_t bag = aSell ? BuybackBag : 1;
    std::int64_t price = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const auto item = aState.items.find(ids[i]);
        // Looks for the id among those before it: in 7, 9, 7 the last one is found at position 0
        // and refused. Passed twice, it would be paid for twice.
        if (item == aState.items.end() || std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) !=
                                              ids.begin() + static_cast<std::ptrdiff_t>(i))
            return Refused(aSend, aPlayer, ids[i], Code::NotYourItem, "a sale or buyback of an item not held, or twice");
        // One comparison covers both directions: a sale is refused when the item already lies in
        // the buyback bag, a buyback when it does not.
        if ((item->second.bag == BuybackBag) == aSell)
            return Refused(aSend, aPlayer, ids[i], aSell ? Code::NotYourItem : Code::NotOffered,
                           aSell ? "a sale of what the vendor holds" : "a buyback of what was not sold");
        if (aSell && item->second.bag != Backpack)
            return Refused(aSend, aPlayer, ids[i], Code::NotOffered, "a sale of what is worn, not in the backpack");
        if (quantities[i] != item->second.stack)
            return Refused(aSend, aPlayer, ids[i], Code::BadQuantity, "a sale or buyback of part of a stack");
        const auto paid = aState.buybackPrice.find(ids[i]);
        price += aSell ? 5 : (paid != aState.buybackPrice.end() ? paid->second : 0);
    }
    // Stacks are not merged on the way, so each id needs a slot of its own. With 10 slots and 8
    // taken, three ids are refused, as only 2 are free.
    const auto taken = std::count_if(aState.items.begin(), aState.items.end(), [bag](const auto& aEntry) {
        return aEntry.second.bag == bag;
    });
    const auto slots = aState.bags.find(bag);
    // A bag that is not declared is answered as a full one, so sales need a Bag rule for the
    // buyback bag.
    if (slots == aState.bags.end() || slots->second - taken < static_cast<std::ptrdiff_t>(ids.size()))
        return Refused(aSend, aPlayer, 0, Code::BagsFull, aSell ? "a sale the buyback bag has no room for"
                                                                : "a buyback that does not fit the backpack");
    if (!aSell && price > aState.cash)
        return Refused(aSend, aPlayer, 0, Code::NotEnoughCash, "a buyback the cash does not pay for");
    DataType::PropertyList updates;
    std::vector<Item> moved;
    for (const std::int32_t id : ids)
    {
        Item& item = aState.items.at(id);
        // The price is for the stack, not for each unit in it.
        const std::int32_t each = aSell ? 5 : aState.buybackPrice[id];
        aState.cash += aSell ? each : -each;
        // Remembered under the item's id, so that buying it back costs what the sale paid.
        aState.buybackPrice[id] = each;
        // Asked once per item, after the one before has moved, so no two get the same slot. The
        // count above ensures that one is left.
        const std::int32_t slot = freeSlot(aState, bag);
        item.bag = bag;
        item.slot = slot;
        moved.push_back(item);
        DataType::PropertyTree update;
        update.setProperty("itemId", id);
        update.setProperty("sellPrice", each);
        update.setProperty("repairPrice", std::int32_t(0));
        update.setProperty("rechargePrice", std::int32_t(0));
        updates.addProperty(update);
    }
    if (!moved.empty())
        SendUpdates(aPlayer, moved, aSend);
    sendLook(aState, aPlayer, aSend);
    SendCash(aPlayer, aState.cash, aSend);
    DataType::PropertyTree store;
    store.setProperty("ItemCostUpdates", updates);
    aSend(aPlayer, "onStoreUpdate", store);
    return true;
}

// Settles on one result code before it changes anything, then takes cash and item and delivers.
// The client gets a sendMailResult on every path, so a failed send is told by its code and not by
// a refusal.
bool LocalItems::sendMail(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest,
                          const Send& aSend) const
{
    // The result codes of the client's send result (sendMailResult).
    enum : unsigned char
    {
        Sent = 0,
        NoRecipient = 1,
        NoAttachment = 2,
        AttachmentToMany = 3,
        NoCash = 4,
        VaultWithoutItem = 5,
        VaultWithCash = 6,
        SentToVault = 7,
        Unknown = 8,
    };
    // The client sends at most 50 recipients.
    constexpr std::size_t MaxRecipients = 50;
    DataType::PropertyList list;
    aRequest.getProperty("Recipients", list);
    std::vector<std::string> recipients;
    bool tooMany = false;
    for (const auto& element : list)
    {
        std::string name;
        if (!element.getProperty(name))
            continue;
        // Stays true once set, and at most MaxRecipients names are kept: the 51st sets it and is
        // not stored.
        tooMany = tooMany || recipients.size() == MaxRecipients;
        if (!tooMany)
            recipients.push_back(name);
    }
    const bool vault = (Int(aRequest, "RecipientFlags") & VaultFlag) != 0;
    const std::int32_t cash = Int(aRequest, "Cash");
    unsigned char cod = 0;
    aRequest.getProperty("bCOD", cod);
    const std::int32_t itemId = Int(aRequest, "ItemId");
    const std::int32_t quantity = Int(aRequest, "ItemQuantity");
    // An id of 0 means no attachment and is not looked up. A nonzero id that is not found, lies in
    // the buyback bag or comes with a bad quantity leaves hasItem false, and the checks below turn
    // that into an error.
    const auto attached = itemId != 0 ? aState.items.find(itemId) : aState.items.end();
    const bool hasItem = attached != aState.items.end() && attached->second.bag != BuybackBag &&
                         quantity >= 1 && quantity <= attached->second.stack;
    const bool withCash = cash != 0;
    // No character has an empty name, or one past the bound of names.
    const bool empty = std::any_of(recipients.begin(), recipients.end(),
                                   [](const std::string& aName) { return aName.empty() || !LocalNames::Fits(aName); });
    // The first test that matches decides, so the order matters: the vault is settled before the
    // check for an empty recipient list, as a send to the vault has no names.
    unsigned char code = Sent;
    if (tooMany || empty)
        code = NoRecipient;
    else if (vault && !recipients.empty())
        code = AttachmentToMany;
    else if (vault)
        code = withCash ? VaultWithCash : !hasItem ? VaultWithoutItem : aState.vault.size() >= MaxVault ? NoRecipient : SentToVault;
    else if (recipients.empty())
        code = NoRecipient;
    else if (itemId != 0 && !hasItem)
        code = NoAttachment;
    else if (recipients.size() > 1 && (withCash || itemId != 0))
        code = AttachmentToMany;
    // Cash on delivery is the price the recipient pays for the item: it
    // needs both, and the sender pays nothing.
    else if (cod != 0 && itemId == 0)
        code = NoAttachment;
    else if (cod != 0 && cash <= 0)
        code = Unknown;
    else if (cod == 0 && (cash < 0 || cash > aState.cash))
        code = NoCash;
    // A recipient's box is the player's own here: a full one fails him.
    std::vector<std::string> delivered;
    DataType::PropertyList failed;
    if (code == Sent)
    {
        for (const std::string& name : recipients)
        {
            // Counts the names accepted so far as well, because their mails are not in the box
            // yet. With room for two and three recipients, the third goes to the failed list and
            // the code stays Sent.
            if (aState.mails.size() + delivered.size() < MaxMails)
                delivered.push_back(name);
            else
                failed.addProperty(name);
        }
        // If no one could be reached, cash and item stay with the sender.
        if (delivered.empty())
            code = NoRecipient;
    }
    if (code == Sent || code == SentToVault)
    {
        std::string subject;
        aRequest.getProperty("Subject", subject);
        // The checks above leave 0 up to the player's own cash for a plain mail, and exactly 0 for
        // the vault, so this cannot go below zero.
        if (cod == 0)
            aState.cash -= cash;
        if (hasItem)
        {
            // Copied before take(), which erases the entry that attached points to when the whole
            // stack goes.
            Item sent = attached->second;
            // Only the part sent: 5 from a stack of 20 puts 5 into the vault, and take() leaves
            // 15.
            sent.stack = quantity;
            if (code == SentToVault)
                aState.vault.push_back(sent);
            take(aState, aPlayer, itemId, quantity, aSend);
            sendLook(aState, aPlayer, aSend);
        }
        std::vector<std::int32_t> replies;
        // Each recipient reached answers at once with a mail into the player's own box, which is
        // why that box's room was checked.
        for (const std::string& name : delivered)
        {
            Mail reply;
            reply.id = aState.nextMail++;
            reply.from = name;
            reply.subject = "Re: " + subject;
            reply.body = "Thank you for your message.";
            aState.mails.push_back(reply);
            replies.push_back(reply.id);
        }
        SendCash(aPlayer, aState.cash, aSend);
        if (!replies.empty())
            sendHeaders(aState, aPlayer, aSend, &replies);
    }
    DataType::PropertyTree result;
    result.setProperty("ResultCode", code);
    result.setProperty("FailedRecipientFlags", std::int32_t(0));
    result.setProperty("FailedRecipients", failed);
    aSend(aPlayer, "sendMailResult", result);
    DRX_LOG_INFO(logger(), "mail to " << recipients.size() << " recipients" << (vault ? " and the vault" : "")
                                      << ": result " << static_cast<int>(code));
    return true;
}

// Answers one request of the client. True means it was dealt with here, which includes refusals
// and requests that are silently ignored; false means start() has not run or the request is none
// of these. aLootable holds the beings that may be looted at this moment, and aServerTime has to
// be on one clock from call to call, since cooldowns are kept as times on it.
bool LocalItems::answer(State& aState, std::int32_t aPlayer, const std::string& aPlayerName,
                        const MethodDescription& aMethod, const DataType::PropertyTree& aRequest,
                        const std::set<std::int32_t>& aLootable, double aServerTime, const Send& aSend) const
{
    if (!aState.started)
        return false;
    const std::string& name = aMethod.name();
    auto placeNew = [&](std::int32_t aType, std::int32_t aStack) { return give(aState, aPlayer, aType, aStack, aSend); };
    if (name == "moveItem")
        return moveItem(aState, aPlayer, aRequest, aSend);
    // Using and removing share one path, as both take from a stack. A use takes exactly 1, because
    // the quantity is read only for a removal.
    if (name == "useItem" || name == "removeItem")
    {
        const bool use = name == "useItem";
        const std::int32_t id = Int(aRequest, use ? "aItemID" : "itemID");
        const auto item = aState.items.find(id);
        if (item == aState.items.end() || item->second.bag == BuybackBag)
            return Refused(aSend, aPlayer, id, Code::NotYourItem, "a use or removal of an item the player does not hold");
        std::int16_t quantity = 1;
        if (!use)
            aRequest.getProperty("quantity", quantity);
        if (quantity < 1 || quantity > item->second.stack)
            return Refused(aSend, aPlayer, id, Code::BadQuantity, "a removal of more than the stack, or of nothing");
        // Only a Use rule gives an item something to do; using up one without is a loss.
        if (use && mCooldowns.count(item->second.type) == 0)
            return Refused(aSend, aPlayer, id, Code::NoUse, "a use of an item that has none");
        if (const auto cooldown = mCooldowns.find(item->second.type); use && cooldown != mCooldowns.end())
        {
            // Kept by item type, so two stacks of one type cool down together. The first use finds
            // a new entry of 0. With a cooldown of 30 used at time 100, a use at 129 gets no
            // answer and one at 130 goes through.
            double& readyAt = aState.readyAt[cooldown->first];
            if (aServerTime < readyAt)
            {
                DRX_LOG_INFO(logger(), "item type " << cooldown->first << " is cooling down; no answer");
                return true;
            }
            readyAt = aServerTime + cooldown->second;
            LocalCombat::SendTimer(aSend, aPlayer, LocalCombat::ItemTimer, cooldown->first, 0, aServerTime,
                                   cooldown->second);
        }
        // Read before take(), which may erase the item that the iterator points to.
        const std::int32_t type = item->second.type;
        take(aState, aPlayer, id, quantity, aSend);
        // The heal is handed to a callback, as health is not part of this State; without a
        // callback the item is used up all the same.
        if (const auto heal = mHeals.find(type); use && heal != mHeals.end() && aState.onHeal)
            aState.onHeal(type, heal->second);
        sendLook(aState, aPlayer, aSend);
        return true;
    }
    if (name == "interact")
    {
        const std::int32_t target = Int(aRequest, "OverrideTarget");
        // Vendors are tried first, so a being with both goods and loot opens its store.
        if (mVendors.count(target) != 0)
        {
            aState.vendor = target;
            openStore(aState, aPlayer, aSend);
            return true;
        }
        // Having a Loot rule is not enough: the caller must list the being as lootable too.
        if (aLootable.count(target) != 0 && aState.loot.count(target) != 0)
        {
            // Remembered because a lootItem request brings only an index, not the being it belongs
            // to.
            aState.openLoot = target;
            sendLoot(aState, aPlayer, true, aSend);
            return true;
        }
        // Neither a store nor loot, so false leaves the interaction to the caller.
        return false;
    }
    if (name == "lootItem")
    {
        auto left = aState.loot.find(aState.openLoot);
        const std::int32_t index = Int(aRequest, "Index");
        if (aState.openLoot == 0 || left == aState.loot.end())
            return Refused(aSend, aPlayer, index, Code::NoLootOpen, "looting with no loot list open");
        if (index < 0 || index >= static_cast<std::int32_t>(left->second.size()))
            return Refused(aSend, aPlayer, index, Code::NotOffered, "looting an entry the list does not hold");
        // The entry is erased only after the items have found a place, so a full backpack leaves
        // it in the list.
        if (!placeNew(left->second[index].type, left->second[index].quantity))
            return Refused(aSend, aPlayer, index, Code::BagsFull, "looting into a full backpack");
        left->second.erase(left->second.begin() + index);
        sendLoot(aState, aPlayer, false, aSend);
        // The client closes an emptied list: walking away later closes nothing.
        if (left->second.empty())
            closeLoot(aState);
        return true;
    }
    if (name == "purchaseItems")
        return purchase(aState, aPlayer, aRequest, aSend);
    if (name == "sellItems" || name == "buybackItems")
        return sellOrBuyback(aState, aPlayer, name == "sellItems", aRequest, aSend);
    if (name == "requestMailHeaders")
    {
        // With no list of changes the whole box is sent and replaces what the client holds.
        sendHeaders(aState, aPlayer, aSend);
        return true;
    }
    if (name == "requestMailBody")
    {
        const std::int32_t id = Int(aRequest, "MailId");
        for (Mail& mail : aState.mails)
        {
            if (mail.id != id)
                continue;
            // Only the State notes this here; the read mark reaches the client when the header is
            // next sent.
            mail.read = true;
            DataType::PropertyTree body;
            body.setProperty("MailId", id);
            body.setProperty("BodyId", std::int32_t(0));
            // A mail without a recipient text of its own is shown as addressed to the player.
            body.setProperty("ToText", mail.to.empty() ? aPlayerName : mail.to);
            body.setProperty("BodyText", mail.body);
            aSend(aPlayer, "onMailRead", body);
        }
        return true;
    }
    if (name == "sendMailMessage")
        return sendMail(aState, aPlayer, aRequest, aSend);
    if (name == "takeItemFromMailMessage" || name == "deleteMailMessage")
    {
        const std::int32_t id = Int(aRequest, "MailId");
        const auto mail = std::find_if(aState.mails.begin(), aState.mails.end(), [id](const Mail& m) { return m.id == id; });
        // An unknown id, such as one deleted a moment ago, is ignored without a message to the
        // client.
        if (mail == aState.mails.end())
            return true;
        if (name == "deleteMailMessage")
        {
            aState.mails.erase(mail);
            DataType::PropertyTree removed;
            removed.setProperty("MailId", id);
            aSend(aPlayer, "onMailHeaderRemove", removed);
            return true;
        }
        // The attachment is cleared only if give() found room for all of it; otherwise it stays in
        // the mail and can be taken later.
        if (mail->attachment.type != 0 && placeNew(mail->attachment.type, mail->attachment.stack))
        {
            mail->attachment = Item{};
            const std::vector<std::int32_t> changed{id};
            // Sends this one mail again, now without an attachment entry, and leaves the rest of
            // the client's box alone.
            sendHeaders(aState, aPlayer, aSend, &changed);
        }
        return true;
    }
    return false;
}
