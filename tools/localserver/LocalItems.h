// LocalItems: the local server's side of the played character's items,
// from the world file's <Items> section:
//
//   <Items>
//     <Cash> 500 </Cash>
//     <Bag> <Id> 1 </Id> <Slots> 12 </Slots> </Bag>          containers
//     <Item> <Type> 1001 </Type> <Bag> 1 </Bag> <Slot> 1 </Slot> <Stack> 5 </Stack> </Item>
//     <Use> <Type> 1001 </Type> <Cooldown> 10 </Cooldown> <Heal> 40 </Heal> </Use>
//                                          an item type's cooldown and the
//                                          health each use gives back
//     <Vendor> <Being> 2005 </Being>
//              <Goods> <Type> 1001 </Type> <Price> 10 </Price> </Goods> </Vendor>
//     <Loot> <Being> 2001 </Being> <Type> 1002 </Type> <Quantity> 3 </Quantity> </Loot>
//     <Mail> <From> Kell </From> <Subject> Welcome </Subject> <Body> ... </Body> </Mail>
//     <Wear> <Type> 1003 </Type> <Bag> 7 </Bag> <Component> Characters.Gear.CombatVest </Component> </Wear>
//     <Fits> <Type> 1003 </Type> <Bags> 1 7 </Bags> </Fits>     the bags a type may go into
//   </Items>
// A type without a Fits rule goes into the backpack (bag 1) alone; nothing
// goes into the buyback bag (16) but by a sale.
//
// What it plays:
//   on entering the world   the bags, the starting items, the cash
//   moveItem                the whole stack (quantity -1 or the stack size)
//                           into a slot of a bag the type fits, or a swap
//                           with the item there when that one fits the
//                           moved one's bag; the updates of both
//   useItem, removeItem     a use (of a type with a <Use> rule: others
//                           have none) takes one of the stack, a removal the
//                           quantity (1 to the stack); the updates or
//                           removals follow; a
//                           type with a cooldown is refused while it cools
//                           down, and each use starts it (timer type 4, the
//                           item type's id), for every item of the type;
//                           a use of a type that heals heals (State::onHeal)
//   interact                with a vendor: its store opens, with its goods
//                           and the prices of the player's items (sell at
//                           half, buy back the sold); with a corpse of
//                           combat: its loot list opens (the game server
//                           checks the reach first, and closes both when
//                           the player walks away: closeStore, closeLoot)
//   purchaseItems           with the store open: each goods its quantity
//                           (1 to MaxPurchase), onto the stacks of its type
//                           and into free slots at its stack size, when the
//                           backpack takes all of it and the cash pays for it
//   sellItems               with the store open: each whole stack moves to
//                           the buyback bag (16) for cash
//   buybackItems            with the store open: back into a free slot for
//                           the same price
//   lootItem                with the loot open: the entry into a free
//                           slot, then the new list
//   requestMailHeaders, requestMailBody, sendMailMessage,
//   takeItemFromMailMessage, deleteMailMessage
//                           mail kept for the run: a sent message leaves
//                           its cash (unless it is cash on delivery) and
//                           the attached quantity with the server and is
//                           answered by a reply from each recipient, whose
//                           header alone goes out (the
//                           local server has no other player to deliver
//                           to: a recipient's box is the player's own, and
//                           a full one fails that recipient); a message to
//                           the vault (recipient flag 4) puts its item there
//   what is worn            an item of a <Wear> type in its bag adds the
//                           body component to the look the player entered
//                           with (its BeingAppearance call); when a move,
//                           removal or sale changes what is worn, the
//                           look goes out again as BeingAppearance
// A request the rules refuse is answered with its error code
// (LocalRefusals.h) and changes nothing; a refused mail has its result
// code instead. Items in the buyback bag are the vendor's until bought
// back: nothing but a buyback uses, moves, removes or mails them. State is
// per session. Runs on the server's thread.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class MethodDescription;
struct LocalCall;

class LocalItems
{
public:
    // Bounds of one world's section: a test world has a handful of each.
    static constexpr std::size_t MaxRules = 128;
    static constexpr std::int32_t BuybackBag = 16;
    // What is for sale comes from the backpack: what is worn is not offered.
    static constexpr std::int32_t Backpack = 1;
    static constexpr std::int32_t MaxSlots = 64;
    static constexpr std::size_t MaxMails = 64;
    // The client takes at most 64 components in one look.
    static constexpr std::size_t MaxWorn = 32;
    // The most of one goods a purchase buys: the vendor window's largest
    // quantity.
    static constexpr std::int32_t MaxPurchase = 99;
    // The vault holds what mail sent there (nothing shows it).
    static constexpr std::size_t MaxVault = 64;
    static constexpr std::int32_t VaultFlag = 4;

    struct Item
    {
        std::int32_t id = 0;
        std::int32_t type = 0;
        std::int32_t bag = 0;
        std::int32_t slot = 0;
        std::int32_t stack = 1;
    };
    struct Mail
    {
        std::int32_t id = 0;
        std::string from;
        std::string subject;
        std::string body;
        std::string to;
        std::int32_t cash = 0;
        Item attachment; // type 0: none
        bool read = false;
    };
    struct Goods
    {
        std::int32_t type = 0;
        std::int32_t price = 0;
    };
    struct LootEntry
    {
        std::int32_t type = 0;
        std::int16_t quantity = 1;
    };

    struct State
    {
        bool started = false;
        // Kept from an earlier play (Kept): start sends it instead of the world's.
        bool resumed = false;
        std::int32_t cash = 0;
        std::map<std::int32_t, std::int32_t> bags; // id, slots
        std::map<std::int32_t, Item> items;        // by item id
        std::int32_t nextItem = 5000;
        std::map<std::int32_t, std::int32_t> buybackPrice; // item id, price
        std::map<std::int32_t, std::vector<LootEntry>> loot; // corpse, what is left
        std::int32_t openLoot = 0;
        std::int32_t vendor = 0;
        std::vector<Mail> mails;
        std::int32_t nextMail = 1;
        std::map<std::int32_t, double> readyAt; // item type, server time its cooldown ends
        // The entered BeingAppearance arguments; empty: no look to change.
        DataType::PropertyTree look;
        bool hasLook = false;
        std::vector<std::string> worn; // the components last sent
        // The most of a type one slot holds (the cooked item's); unset: each
        // gift is a stack of its own.
        std::function<std::int32_t(std::int32_t aType)> maxStack;
        // Who gives the player back health a used item heals (combat).
        std::function<void(std::int32_t aType, std::int32_t aHealth)> onHeal;
        std::vector<Item> vault;
    };

    using Send = std::function<void(std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // Reads the section; false with a reason naming the element.
    bool load(const DataSection& aSection, std::string& aError);
    bool empty() const { return mBags.empty(); }

    // What a character keeps of aState for its next play: cash, bags, items
    // (what is worn too), mail and the vault; the corpses' loot, cooldowns,
    // open windows and the look entered start again with the world.
    static State Kept(const State& aState);
    // The first tick of a session in the world: the world's bags, items,
    // cash and mail, or those kept; then the look with what is worn (set
    // look and hasLook first).
    void start(State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // What other features of the server hand out or use up: aStack of
    // aType onto the backpack's stacks of that type, up to State::maxStack
    // each, the rest into free slots (false, and nothing given, when it does
    // not fit), and
    // aQuantity off the stack of an item (gone at 0; nothing for an item
    // the player does not hold); each with its update to the client.
    bool give(State& aState, std::int32_t aPlayer, std::int32_t aType, std::int32_t aStack, const Send& aSend) const;
    static void take(State& aState, std::int32_t aPlayer, std::int32_t aItemId, std::int32_t aQuantity,
                     const Send& aSend);
    static void addCash(State& aState, std::int32_t aPlayer, std::int32_t aAmount, const Send& aSend);
    // The backpack's free slots.
    std::int32_t freeSlots(const State& aState) const;
    // Whether the backpack takes all of aGifts (type, quantity) at once.
    bool hasRoom(const State& aState, const std::vector<std::pair<std::int32_t, std::int32_t>>& aGifts) const;
    // Whether an item of aType may go into aBag.
    bool fits(std::int32_t aType, std::int32_t aBag) const;
    // The open store or loot list closes: the store with onStoreClose (the
    // client has no word for a loot list that closed). Nothing when none is open.
    static void closeStore(State& aState, std::int32_t aPlayer, const Send& aSend);
    static void closeLoot(State& aState) { aState.openLoot = 0; }

    // The look the player entered with: the arguments of the BeingAppearance
    // call among aPlayerCalls (none: what is worn changes no look).
    void takeLook(State& aState, const std::vector<LocalCall>& aPlayerCalls) const;
    // True when aMethod is the items' and was played. aLootable: the beings
    // that died in combat; aServerTime: seconds, as the tick gives it.
    bool answer(State& aState, std::int32_t aPlayer, const std::string& aPlayerName, const MethodDescription& aMethod,
                const DataType::PropertyTree& aRequest, const std::set<std::int32_t>& aLootable, double aServerTime,
                const Send& aSend) const;
    // The components aState's worn items add to the look, in the wear table's order.
    std::vector<std::string> wornComponents(const State& aState) const;

private:
    std::int32_t freeSlot(const State& aState, std::int32_t aBag) const;
    void openStore(const State& aState, std::int32_t aPlayer, const Send& aSend) const;
    void sendLoot(const State& aState, std::int32_t aPlayer, bool aInitial, const Send& aSend) const;
    // The box's headers (all: the client's folder is replaced), or those of
    // aChanged only (they join what the client holds).
    void sendHeaders(const State& aState, std::int32_t aPlayer, const Send& aSend,
                     const std::vector<std::int32_t>* aChanged = nullptr) const;
    // The answers that check most: true, as they are played or refused.
    bool moveItem(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest, const Send& aSend) const;
    bool purchase(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest, const Send& aSend) const;
    bool sellOrBuyback(State& aState, std::int32_t aPlayer, bool aSell, const DataType::PropertyTree& aRequest,
                       const Send& aSend) const;
    bool sendMail(State& aState, std::int32_t aPlayer, const DataType::PropertyTree& aRequest, const Send& aSend) const;
    // The look again when what is worn changed.
    void sendLook(State& aState, std::int32_t aPlayer, const Send& aSend) const;

    std::int32_t mCash = 0;
    std::map<std::int32_t, std::int32_t> mBags;
    std::vector<Item> mItems;
    std::map<std::int32_t, std::vector<Goods>> mVendors;
    std::map<std::int32_t, std::vector<LootEntry>> mLoot;
    std::map<std::int32_t, std::int32_t> mHeals; // item type, health a use gives back
    std::vector<Mail> mMails;
    std::map<std::int32_t, float> mCooldowns; // item type, seconds
    struct Wear
    {
        std::int32_t type = 0;
        std::int32_t bag = 0;
        std::string component;
    };
    std::vector<Wear> mWears;
    std::map<std::int32_t, std::vector<std::int32_t>> mFits; // item type, bags
};
