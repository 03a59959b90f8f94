// The item features on the process hub with the cooked data: the inventory
// with equipped, full and unknown containers, its requests and equipment
// rules, the loot list, the vendor's lists and maths, and way-mail.
#include "tests/cooked/CookedTestSupport.h"
#include "tests/gameplay/ProgramCommands.h"

#include "commands/TextCommandManager.h"
#include "events/CommandEvents.h"
#include "common/DRXLog.h"
#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "common/DRXString.h"
#include "cooked/CookedTexts.h"
#include "entities/ServerClock.h"
#include "events/UIChatEvents.h"
#include "events/UIInventoryEvents.h"
#include "events/UIMailEvents.h"
#include "events/UIModuleEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/Inventory.h"
#include "gameplay/ItemCommands.h"
#include "gameplay/Lootables.h"
#include "gameplay/MailManager.h"
#include "gameplay/Vendor.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace CookedTest;
using Lines = std::vector<std::string>;

namespace
{
    using Fields = std::vector<std::pair<std::string, std::int32_t>>;

    // Builds a property tree from name and value pairs. Each value goes in as a 32-bit integer, so
    // a property of another type, such as a 16-bit quantity, a float age or a text, has to be set
    // on the returned tree by the caller.
    DRX::TypedPropertyTree Tree(const Fields& aFields)
    {
        DRX::TypedPropertyTree tree;
        for (const auto& [name, value] : aFields)
            tree.setProperty(name.c_str(), value);
        return tree;
    }

    DRX::TypedPropertyList TreeList(const std::vector<DRX::TypedPropertyTree>& aTrees)
    {
        DRX::TypedPropertyList list;
        for (const auto& tree : aTrees)
            list.addProperty(tree);
        return list;
    }

    DRX::TypedPropertyList IdList(const std::vector<std::int32_t>& aIds)
    {
        DRX::TypedPropertyList list;
        for (const std::int32_t id : aIds)
            list.addProperty(id);
        return list;
    }

    // Writes a list property as text so that a whole request can be compared as one line: ids 200
    // and 201 become "[200,201,]" and a text element is put in single quotes. An empty list gives
    // "[]", while a property that could not be read gives "-", so the two cases stay apart. An
    // element that is neither a 32-bit integer nor a text adds nothing.
    std::string Ids(const DRX::GenericEvent& aEvent, const char* aName)
    {
        DRX::TypedPropertyList list;
        std::string text;
        if (!aEvent.getProperty(aName, list))
            return "-";
        for (const auto& element : list)
        {
            std::int32_t value = 0;
            std::string name;
            if (element.getProperty(value))
                text += std::to_string(value) + ",";
            else if (element.getProperty(name))
                text += "'" + name + "',";
        }
        return "[" + text + "]";
    }

    // Reads a 32-bit integer property of any event type. The result of getProperty is ignored, so
    // a 0 in a recorded line can mean a sent zero as well as a property that was not read as this
    // type. A 16-bit property is therefore read by hand where it is recorded.
    template <class E>
    std::int32_t Int(const E& aEvent, const char* aName)
    {
        std::int32_t value = 0;
        aEvent.getProperty(aName, value);
        return value;
    }

    // One subscription that writes each event of E as a line.
    template <class E>
    class Tap
    {
    public:
        using Format = std::function<std::string(E&)>;
        // Connects this very object, by address, to the event manager. The object must therefore
        // stay where it is until its destructor disconnects it, which is why copying is deleted.
        // The line buffer is held by reference and must outlive the tap.
        Tap(Lines& aLines, Format aFormat) : mLines(aLines), mFormat(std::move(aFormat))
        {
            ARVEventManager::GetInstance().Connect(this, &Tap::on);
        }
        ~Tap() { ARVEventManager::GetInstance().Disconnect(this, &Tap::on); }
        Tap(const Tap&) = delete;
        Tap& operator=(const Tap&) = delete;
        void on(E* aEvent, void*) { mLines.push_back(mFormat(*aEvent)); }

    private:
        Lines& mLines;
        Format mFormat;
    };

    std::string Place(const char* aWhat, std::int32_t aContainer, std::int32_t aSlot)
    {
        return std::string(aWhat) + " " + std::to_string(aContainer) + "/" + std::to_string(aSlot);
    }

    // A clock that moves when a test changes mNow. The mail manager gets it, so the wait between
    // two header requests can be crossed by adding seconds instead of sleeping.
    class ManualClock final : public ServerClock
    {
    public:
        float getServerTime() const override { return mNow; }
        float mNow = 100.0f;
    };

    // Registers the cooked category that belongs to T, under its archive name. The cache helpers
    // look this category up with findCategoryOf and use the result without a check, so it has to
    // be inserted before they run.
    template <class T>
    void InsertCategory()
    {
        using Category = typename CookedCategoryOf<T>::Type;
        LibCategoryRegistry::GetInstance().insert(std::make_unique<Category>(std::wstring(CookedCategoryOf<T>::ArchiveName)));
    }

    // Runs the inventory, vendor and mail manager together on the event manager. A test queues
    // what the server or the player would send, broadcasts, and compares the lines that its taps
    // wrote. Calls into the features are made directly; what they ask of the server or tell the
    // interface comes back as further events.
    class ItemFeatures : public CookedFixture
    {
    protected:
        // The order matters: the categories come before anything that may ask for a record, and
        // the inventory before the vendor and the mail manager, which are both built with a
        // pointer to it. setPeers then closes the circle by giving the inventory its pointers to
        // those two.
        void SetUp() override
        {
            CookedFixture::SetUp();
            InsertCategory<DBInvItem>();
            InsertCategory<DBInvContainer>();
            makeTextCategory();
            Communicator::GetInstance();
            mInventory = std::make_unique<Inventory>(ARVEventManager::GetInstance());
            mVendor = std::make_unique<Vendor>(ARVEventManager::GetInstance(), mInventory.get());
            mMail = std::make_unique<MailManager>(ARVEventManager::GetInstance(), mClock, mInventory.get());
            mInventory->setPeers(mVendor.get(), mMail.get(), nullptr);
        }
        void TearDown() override
        {
            // The taps go first, so that nothing is recorded while the features are torn down. The
            // mail manager and the vendor were given the inventory's raw pointer and are destroyed
            // before it.
            mTaps.clear();
            mMail.reset();
            mVendor.reset();
            mInventory.reset();
            CookedFixture::TearDown();
        }

        // Subscribes for the rest of the test; there is no way to drop a single tap before
        // TearDown. Lines from different taps land in one buffer in the order of delivery, so an
        // expected list checks the order of events as well as their content.
        template <class E>
        void tap(typename Tap<E>::Format aFormat)
        {
            // Taps of different event types share one vector as shared_ptr<void>. The control
            // block made by make_shared still knows the real type, so clearing the vector runs the
            // right destructor and disconnects each tap.
            mTaps.push_back(std::make_shared<Tap<E>>(mLines, std::move(aFormat)));
        }
        // Records the slot events for the interface and the inventory's requests to the server.
        // Places read container/slot and quantities follow an x, so "move 100 to 7/1 x-1" asks for
        // item 100 to go to slot 1 of container 7 with quantity -1, which stands for the whole
        // stack.
        void tapInventory()
        {
            tap<Event_UI_InventoryUpdateSlot>([](auto& e) { return Place("slot", e.mContainerId, e.mSlotId); });
            tap<Event_UI_InventoryHideSlot>([](auto& e) { return Place("hide", e.mContainerId, e.mSlotId); });
            tap<Event_NetOut_MoveItem>([](auto& e) {
                return "move " + std::to_string(Int(e, "aItemId")) + " to " + std::to_string(Int(e, "aTargetBag")) +
                       "/" + std::to_string(Int(e, "aTargetSlot")) + " x" + std::to_string(Int(e, "aQuantity"));
            });
            tap<Event_NetOut_UseItem>([](auto& e) { return "use " + std::to_string(Int(e, "aItemID")); });
            tap<Event_NetOut_RequestActiveSlotChange>([](auto& e) {
                return "active " + std::to_string(Int(e, "BagId")) + "/" + std::to_string(Int(e, "SlotId"));
            });
            tap<Event_NetOut_RemoveItem>([](auto& e) {
                // This quantity travels in 16 bits, unlike the one of a move, so it is read into a
                // variable of that type and not through Int.
                std::int16_t quantity = 0;
                e.getProperty("quantity", quantity);
                return "remove " + std::to_string(Int(e, "itemID")) + " x" + std::to_string(quantity);
            });
            tap<Event_NetOut_RequestAmmoChange>([](auto& e) { return "ammo " + std::to_string(Int(e, "AmmoType")); });
        }
        // The incoming events of the next broadcast and what they queued.
        Lines take()
        {
            Broadcast();
            Broadcast();
            // Hands the lines over and leaves the buffer empty, so each call returns what was
            // recorded since the last one. A bare take() in a test throws away the lines of its
            // preparation.
            return std::exchange(mLines, {});
        }

        // An item type in the cache: it is announced when asked for.
        static void cacheItemType(std::int32_t aId, const std::wstring& aName, std::vector<std::int32_t> aContainers,
                                  std::vector<std::int32_t> aMonikers = {}, bool aUsable = false)
        {
            DRX::RefCountedObj<DBInvItem> type(new DBInvItem);
            type->mId = aId;
            type->mName = aName;
            type->mContainers = std::move(aContainers);
            type->mMonikers = std::move(aMonikers);
            // One item event is enough to make a type usable. It is what lets the context use of
            // the Medkit end in "use 102", while the gloves, which have none, are taken off
            // instead.
            if (aUsable)
                type->mItemEvents.push_back({5, 0});
            LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(aId, type);
        }
        // Caches a container record named after its id, "Bag 8" for 8. The record tells whether
        // the container counts as equipment; its number of slots comes separately, from the
        // container info event.
        static void cacheBag(std::int32_t aId, bool aEquipped)
        {
            DRX::RefCountedObj<DBInvContainer> bag(new DBInvContainer);
            bag->mId = aId;
            bag->mName = L"Bag " + std::to_wstring(aId);
            bag->mEquipped = aEquipped;
            LibCategoryRegistry::findCategoryOf<DBInvContainer>()->InsertElement(aId, bag);
        }

        static void bags(const std::vector<std::pair<std::int32_t, std::int32_t>>& aBags)
        {
            std::vector<DRX::TypedPropertyTree> trees;
            for (const auto& [id, slots] : aBags)
                trees.push_back(Tree({{"BagId", id}, {"NumberOfSlots", slots}}));
            auto* info = new Event_NetIn_onContainerInfo;
            info->setProperty("BagInfo", TreeList(trees));
            // Queue does not deliver anything: the inventory learns of these containers in the
            // next broadcast. Events queued one after the other reach it in that order, so bags
            // queued before items are known when the items arrive.
            Queue(info);
        }
        // {id, dbid, container, slot, stack}
        static void items(const std::vector<std::array<std::int32_t, 5>>& aItems, std::vector<std::int32_t> aAmmo = {})
        {
            std::vector<DRX::TypedPropertyTree> trees;
            for (const auto& item : aItems)
            {
                DRX::TypedPropertyTree tree = Tree({{"id", item[0]}, {"dbid", item[1]}, {"containerID", item[2]},
                                                    {"slotID", item[3]}, {"stackSize", item[4]}});
                // The same ammunition list is given to each item of the call, since the tests need
                // it for a single item at most.
                tree.setProperty("ammoTypes", IdList(aAmmo));
                trees.push_back(tree);
            }
            auto* update = new Event_NetIn_onUpdateItem;
            update->setProperty("ItemUpdates", TreeList(trees));
            Queue(update);
        }
        static void cash(std::int32_t aCash)
        {
            auto* changed = new Event_NetIn_CashChanged;
            changed->setProperty("cash", aCash);
            Queue(changed);
        }

        // Main (1, five slots), Chest (7, equipped, one free slot), Hands
        // (8, equipped, full, active slot 1); container 20 is never named.
        void standardInventory()
        {
            cacheBag(1, false);
            cacheBag(7, true);
            cacheBag(8, true);
            // Vest fits Chest alone, Gloves fit Hands and Main, Medkit fits Main. Vest and Gloves
            // share moniker 3, which the filter test relies on. Type 503 is left out of the cache
            // on purpose of the cases below: its item keeps the name "Unknown".
            cacheItemType(500, L"Vest", {7}, {3});
            cacheItemType(501, L"Gloves", {8, 1}, {3});
            cacheItemType(502, L"Medkit", {1}, {}, true);
            bags({{1, 5}, {7, 1}, {8, 1}});
            // Main now holds the vest in slot 1, the medkits in 2 and the spare gloves in 3, so
            // its first free slot is 4. The worn gloves fill Hands, and Chest is free. Many
            // expected lines rest on these places, so a change here shifts them.
            items({{100, 500, 1, 1, 1}, {101, 501, 8, 1, 1}, {102, 502, 1, 2, 5}, {103, 503, 20, 1, 2}, {104, 501, 1, 3, 1}},
                  {11, 12});
            cash(100);
            // One broadcast is not enough: the first delivers the queued updates, and the cached
            // records that they ask for are announced in a later one. Until then the items are
            // called "Unknown" and their allowed containers are not known.
            for (int i = 0; i < 3; ++i)
                Broadcast();
        }

        // Declared before the mail manager that is given it, so it is destroyed after it. The same
        // holds for the line buffer and the taps, which write into it.
        ManualClock mClock;
        std::unique_ptr<Inventory> mInventory;
        std::unique_ptr<Vendor> mVendor;
        std::unique_ptr<MailManager> mMail;
        Lines mLines;
        std::vector<std::shared_ptr<void>> mTaps;
    };
}

TEST_F(ItemFeatures, AnItemOfAContainerNotYetKnownWaitsOutsideEverySlotMapUntilItIsMovedAgain)
{
    tapInventory();
    // Item 7 of type 900 is put at 4/2 while container 4 has not been announced. The interface is
    // told of the slot all the same, and the item can be found by id, but no slot lookup returns
    // it.
    items({{7, 900, 4, 2, 1}});
    EXPECT_EQ(take(), Lines{"slot 4/2"});
    ASSERT_NE(mInventory->findItem(7), nullptr);
    EXPECT_EQ(mInventory->getItemInSlot(4, 2), nullptr);
    EXPECT_TRUE(mInventory->isSlotEmpty(4, 2));
    EXPECT_EQ(mInventory->findItem(7)->getName(), L"Unknown") << "type 900 is not cached and never arrives";

    bags({{4, 3}});
    take();
    EXPECT_EQ(mInventory->getItemInSlot(4, 2), nullptr) << "a new container is not filled from the item list";
    // Slot 1 and not 3 is expected. The item list places something at 4/2, but the new container
    // starts empty, and the search for a free slot begins at 1.
    EXPECT_EQ(mInventory->firstFreeSlot(4), 1);

    // The same update again, now that container 4 exists, is what enters the item in the slot map.
    // Nothing about the item itself has changed.
    items({{7, 900, 4, 2, 1}});
    EXPECT_EQ(take(), (Lines{"slot 4/2", "slot 4/2"})) << "an update in place raises the same slot twice";
    EXPECT_EQ(mInventory->getItemInSlot(4, 2), mInventory->findItem(7));

    items({{7, 900, 4, 3, 1}});
    EXPECT_EQ(take(), (Lines{"slot 4/2", "slot 4/3"})) << "a move raises the old place first";
    EXPECT_TRUE(mInventory->isSlotEmpty(4, 2));
    EXPECT_EQ(mInventory->firstFreeSlot(4), 1);
    // Slots count from 1, so 0 can stand for no free slot. It is also the answer for container 99,
    // which was never announced.
    EXPECT_EQ(mInventory->firstFreeSlot(99), 0);
}

TEST_F(ItemFeatures, TypeRecordsArriveAfterTheUpdateAndTwoItemsOfOneSlotKeepTheLater)
{
    cacheItemType(500, L"Vest", {7});
    bags({{1, 2}});
    // Both items claim slot 1/1. The slot map can hold one of them and keeps item 2, which comes
    // later in the update, while the item list keeps both.
    items({{1, 500, 1, 1, 2}, {2, 500, 1, 1, 3}});
    Broadcast();
    EXPECT_EQ(mInventory->findItem(1)->getName(), L"Unknown") << "the cached record comes in the next broadcast";
    Broadcast();
    EXPECT_EQ(mInventory->findItem(1)->getName(), L"Vest");
    // The type key is back at 0 once the record has arrived, as it also is for a vendor's currency
    // record in the last vendor test.
    EXPECT_EQ(mInventory->findItem(2)->getTypeKey(), 0);
    EXPECT_EQ(mInventory->getItemInSlot(1, 1)->mItemId, 2);
    EXPECT_EQ(mInventory->getItemCount(), 2);
    // The count goes over the item list and not the slot map: 2 of item 1 and 3 of item 2 make 5,
    // although item 1 has lost its slot.
    EXPECT_EQ(mInventory->countItems(500), 5);
    EXPECT_EQ(mInventory->findItemIndex(500, 1), 1);
    EXPECT_EQ(mInventory->findItemByName(L"Vest")->mItemId, 1);
    EXPECT_EQ(mInventory->findItemByName(L""), nullptr);
}

TEST_F(ItemFeatures, TheFilterHoldsItemsWithTheMonikerOutsideEquipmentAndMovesAChangedOneToTheEnd)
{
    standardInventory();
    // The filter is set after the items and their records are in, and is filled from them at once:
    // the vest 100, then the gloves 104. From here on the inventory has to keep the list up to
    // date by itself.
    mInventory->setFilterMoniker(3);
    ASSERT_EQ(mInventory->getFilteredItemCount(), 2) << "the vest in Main and the spare gloves; worn gloves are out";
    EXPECT_EQ(mInventory->getFilteredItemAt(0)->mItemId, 100);
    // Looks a filtered item up by its place: 1/3 holds the gloves 104, second in the list, hence
    // index 1. The worn gloves at 8/1 carry the moniker but are not in the list, hence -1.
    EXPECT_EQ(mInventory->findFilteredItemIndex(1, 3), 1);
    EXPECT_EQ(mInventory->findFilteredItemIndex(8, 1), -1);

    // The vest's way through the list: 100 and 104 at first, 104 alone while the vest lies in
    // Chest, then 104 and 100 once it is back. An index kept from before such an update can
    // therefore point at another item or past the end.
    items({{100, 500, 7, 1, 1}});
    Broadcast();
    ASSERT_EQ(mInventory->getFilteredItemCount(), 1) << "equipped, the vest leaves the list";
    items({{100, 500, 1, 4, 1}});
    Broadcast();
    ASSERT_EQ(mInventory->getFilteredItemCount(), 2);
    EXPECT_EQ(mInventory->getFilteredItemAt(1)->mItemId, 100) << "back in Main, at the end";

    auto* removal = new Event_NetIn_onRemoveItem;
    // Id 555 belongs to no item. It must neither stop the removal of 100 nor change anything else,
    // so the filter goes from two items to one.
    removal->setProperty("ItemIdList", IdList({100, 555}));
    Queue(removal);
    Broadcast();
    EXPECT_EQ(mInventory->getFilteredItemCount(), 1);
    EXPECT_EQ(mInventory->findItem(100), nullptr);
    mInventory->clearFilterMoniker();
    EXPECT_EQ(mInventory->getFilteredItemCount(), 0);
}

TEST_F(ItemFeatures, EquipUnequipAndContextUseChooseTheirRequestFromTheAllowedContainers)
{
    standardInventory();
    tapInventory();
    struct Case
    {
        const char* mWhat;
        std::function<void(Inventory&)> mCall;
        Lines mExpected;
    };
    // The choice depends on what a type allows and what is free. The vest may go to Chest, whose
    // slot 1 is free, so it is sent to 7/1. The gloves 104 may go to Hands, which is full, so they
    // are sent to its active slot 1, where the worn pair lies. Unequipping looks for room in Main,
    // where slot 4 is the first free one.
    const std::vector<Case> cases = {
        {"equip into a free equipped slot", [](Inventory& i) { i.equipItem(i.findItem(100)); }, {"move 100 to 7/1 x-1"}},
        {"equip with every equipped container full: the active slot",
         [](Inventory& i) { i.equipItem(i.findItem(104)); }, {"move 104 to 8/1 x-1"}},
        {"equip what is worn: nothing", [](Inventory& i) { i.equipItem(i.findItem(101)); }, {}},
        {"unequip into the first free slot of Main", [](Inventory& i) { i.unequipItem(i.findItem(101)); },
         {"move 101 to 1/4 x-1"}},
        {"unequip what is not worn: nothing", [](Inventory& i) { i.unequipItem(i.findItem(100)); }, {}},
        {"context use of a worn item in the active slot, not usable: unequip",
         [](Inventory& i) { i.contextSensitiveUseItem(8, 1); }, {"move 101 to 1/4 x-1"}},
        {"context use of a usable item with no equipped container: use",
         [](Inventory& i) { i.contextSensitiveUseItem(1, 2); }, {"use 102"}},
        {"context use of an item of an unknown container: nothing to do",
         [](Inventory& i) { i.contextSensitiveUseItem(i.findItem(103)); }, {}},
        {"delete the whole stack: its size in 16 bits", [](Inventory& i) { i.deleteItem(1, 2, -1); }, {"remove 102 x5"}},
        {"delete from an empty slot: nothing", [](Inventory& i) { i.deleteItem(1, 5, -1); }, {}},
        {"move the whole stack hides the slot", [](Inventory& i) { i.moveItem(1, 2, 1, 5, 5); },
         {"move 102 to 1/5 x5", "hide 1/2"}},
        {"move with -1 does not", [](Inventory& i) { i.moveItem(1, 2, 1, 5, -1); }, {"move 102 to 1/5 x-1"}},
        {"ammunition the item accepts", [](Inventory& i) { i.requestAmmoChange(1, 2, 12); }, {"ammo 12"}},
        {"ammunition it does not", [](Inventory& i) { i.requestAmmoChange(1, 2, 13); }, {}},
        {"active slot of an unknown container is still asked",
         [](Inventory& i) { i.requestActiveSlotChange(30, 2); }, {"active 30/2"}},
    };
    // The cases share one inventory, yet do not disturb each other: a request leaves the item
    // where it is until the server sends an update. That is why the medkits can be moved out of
    // 1/2 twice, and the worn gloves can be sent to 1/4 in two cases.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        c.mCall(*mInventory);
        EXPECT_EQ(take(), c.mExpected);
    }
    // A worn item outside the active slot only changes the active slot.
    auto* active = new Event_NetIn_onActiveSlotUpdate;
    active->setProperty("BagId", std::int32_t(8));
    active->setProperty("SlotId", std::int32_t(2));
    Queue(active);
    take();
    // The same call as in the table, with another result. There slot 1 of Hands was active and the
    // gloves were sent to Main; now slot 2 is active, so the first use asks for slot 1 to become
    // active and leaves the gloves on.
    mInventory->contextSensitiveUseItem(8, 1);
    EXPECT_EQ(take(), Lines{"active 8/1"});
}

TEST_F(ItemFeatures, UiStartReplaysContainersItemsAndCash)
{
    tapInventory();
    tap<Event_UI_InventoryUpdateContainerSize>([](auto& e) { return "size " + std::to_string(e.mContainerId); });
    tap<Event_UI_InventoryUpdateContainerActiveSlot>([](auto& e) { return "active " + std::to_string(e.mContainerId); });
    tap<Event_UI_InventoryUpdateCash>([](auto& e) { return "cash " + std::to_string(e.mCash); });
    Queue(new Event_UI_Initialized);
    // With no containers and no items, the cash is still reported, so the interface gets a defined
    // 0 to show.
    EXPECT_EQ(take(), Lines{"cash 0"});
    bags({{1, 2}});
    items({{5, 9, 1, 2, 1}});
    take();
    Queue(new Event_UI_Initialized);
    // The order is part of the expectation: a container's size and active slot come before the
    // slots inside it, and the cash comes last. Type 9 has no cached record, which does not keep
    // the slot from being replayed.
    EXPECT_EQ(take(), (Lines{"size 1", "active 1", "slot 1/2", "cash 0"}));
}

TEST_F(ItemFeatures, ALootListIsShownOnceItsRecordsAreInAndClosedWindowsStayClosed)
{
    Lootables loot(ARVEventManager::GetInstance());
    tap<Event_UI_LootDisplay>([](auto& e) { return std::string("loot ") + (e.mInitial ? "initial" : "update"); });
    tap<Event_NetOut_LootItem>([](auto& e) { return "take " + std::to_string(Int(e, "Index")); });
    // Queues a loot list for one entity. The server's indices start at 10 and so differ from the
    // positions 0, 1, 2 of the shown list, which makes a mix-up of the two visible. An item id of
    // 0 asks for no record.
    auto display = [](std::int32_t aEntity, char aInitial, const std::vector<std::int32_t>& aItemIds) {
        std::vector<DRX::TypedPropertyTree> trees;
        std::int32_t index = 10;
        for (const std::int32_t id : aItemIds)
        {
            DRX::TypedPropertyTree tree = Tree({{"itemID", id}, {"index", index++}, {"typeID", 1}});
            // The quantity of a loot entry is a 16-bit property, so it cannot go through Tree.
            tree.setProperty("quantity", std::int16_t(2));
            trees.push_back(tree);
        }
        auto* event = new Event_NetIn_LootDisplay;
        event->setProperty("EntityID", aEntity);
        event->setProperty("Initial", aInitial);
        event->setProperty("ItemList", TreeList(trees));
        Queue(event);
    };
    display(40, 1, {0, 0});
    EXPECT_EQ(take(), Lines{"loot initial"}) << "nothing to wait for";
    cacheItemType(600, L"Scrap", {1});
    display(40, 1, {600, 600, 0});
    // With the two broadcasts inside take this makes three, enough for the list to arrive, for its
    // requests to be answered and for the display events that follow to be delivered.
    Broadcast();
    EXPECT_EQ(take(), (Lines{"loot initial", "loot initial"}))
        << "each entry's request announces the cached record once, and each arrival the complete list";
    EXPECT_EQ(loot.getItem(1).mItem->mName, L"Scrap");

    // The list on show belongs to entity 40. An update that is not initial and names entity 41
    // must not replace it, which the count of 3 further down confirms.
    display(41, 0, {});
    EXPECT_EQ(take(), Lines{}) << "an update of another entity";
    // Position 1 is sent as the server's index 11. Asking twice sends twice, as nothing is marked
    // as taken. Position 3 lies past the three entries 0 to 2 and sends nothing.
    loot.lootSlot(1);
    loot.lootSlot(1);
    loot.lootSlot(3);
    EXPECT_EQ(take(), (Lines{"take 11", "take 11"}));
    // A request does not remove the entry; the list stays as it is until the server sends another.
    EXPECT_EQ(loot.getCount(), 3);

    loot.closeLoot();
    display(40, 0, {0});
    EXPECT_EQ(take(), Lines{}) << "closed";
    EXPECT_TRUE(loot.isClosed(40));
    // After closeLoot an update for entity 40 is ignored, but an initial display opens the loot
    // again, even with an empty list, and clears the closed mark.
    display(40, 1, {});
    EXPECT_EQ(take(), Lines{"loot initial"});
    EXPECT_FALSE(loot.isClosed(40));
}

namespace
{
    // One good as the server would offer it. mIndex is the vendor's own number, which a purchase
    // sends back; it need not match the position in the shown list.
    struct Good
    {
        std::int32_t mIndex;
        std::int32_t mItemId;
        std::int32_t mCash;
        std::vector<std::pair<std::int32_t, std::int32_t>> mCurrencies; // type id, amount
    };

    // Queues a store with its goods and three price lists. The price lists reuse Fields with the
    // item id written as text, so {"102", 6} prices item 102 at 6; the text must be a number, or
    // stoi throws.
    void OpenStore(const std::vector<Good>& aGoods, const Fields& aSell = {}, const Fields& aBuyback = {},
                   const Fields& aRepair = {})
    {
        std::vector<DRX::TypedPropertyTree> goods;
        for (const Good& good : aGoods)
        {
            DRX::TypedPropertyTree tree = Tree({{"index", good.mIndex}, {"itemId", good.mItemId}, {"quantity", 1}});
            std::vector<DRX::TypedPropertyTree> costs;
            // A cash price of 0 is sent as no cash cost at all. Currency costs are sent as given,
            // even with an amount of 0, because one of the vendor tests needs just such an entry.
            if (good.mCash != 0)
                costs.push_back(Tree({{"type", 1}, {"quantity", good.mCash}}));
            for (const auto& [type, amount] : good.mCurrencies)
                costs.push_back(Tree({{"type", 2}, {"quantity", amount}, {"typeId", type}}));
            tree.setProperty("costList", TreeList(costs));
            goods.push_back(tree);
        }
        auto prices = [](const Fields& aPrices) {
            std::vector<DRX::TypedPropertyTree> trees;
            for (const auto& [itemId, cost] : aPrices)
                trees.push_back(Tree({{"itemId", std::stoi(itemId)}, {"cost", cost}}));
            return TreeList(trees);
        };
        auto* open = new Event_NetIn_onStoreOpen;
        open->setProperty("EntityId", std::int32_t(77));
        open->setProperty("Items", TreeList(goods));
        open->setProperty("SellPrices", prices(aSell));
        open->setProperty("BuybackPrices", prices(aBuyback));
        open->setProperty("RepairPrices", prices(aRepair));
        Queue(open);
    }
}

TEST_F(ItemFeatures, TheMostAVendorLetsTheWindowSelectFollowsCashCurrenciesAndTheMode)
{
    standardInventory();
    cacheItemType(700, L"Coin", {1});
    items({{300, 700, 1, 5, 10}});
    cacheItemType(800, L"Blaster", {1});
    // The purse is 100 cash and 10 coins. The shown positions are 0 to 3, but the vendor's indices
    // are 1, 2, 7 and 8, so code that confuses the two reads another entry or none.
    OpenStore({{1, 800, 30, {}}, {2, 800, 0, {}}, {7, 800, 0, {{700, 2}}}, {8, 800, 5, {{700, 0}}}},
              {}, {}, {{"100", 10}});
    // The first broadcast opens the store; the second brings the cached records that it asked for.
    Broadcast();
    Broadcast();
    ASSERT_EQ(mVendor->getMode(), Vendor::ModeBuy);
    struct Case
    {
        std::int32_t mPosition;
        std::int32_t mQuantity;
        std::int32_t mFlags;
    };
    // Worked out for each row: 100 cash at 30 each pays for 3 and cash is the limit; a free good
    // stops at 99 with no limit named; 10 coins at 2 each pay for 5, limited by the first
    // currency.
    for (const Case& c : {Case{0, 3, Vendor::LimitCash}, Case{1, 99, 0}, Case{2, 5, Vendor::LimitItem1}})
    {
        SCOPED_TRACE(c.mPosition);
        const Vendor::MaxQuantity max = mVendor->getMaxQuantity(c.mPosition);
        EXPECT_EQ(max.mQuantity, c.mQuantity);
        EXPECT_EQ(max.mFlags, c.mFlags);
    }
    // Mend: goods that cost 0 of a currency that another entry uses are not
    // divided by that 0.
    mVendor->setSelectedQuantity(2, 1);
    const Vendor::MaxQuantity free = mVendor->getMaxQuantity(3);
    EXPECT_EQ(free.mQuantity, 20) << "the cash limit: 100 / 5";
    EXPECT_EQ(free.mFlags, Vendor::LimitCash);

    // Mend: what remains of a currency is found by its entry's vendor index
    // (7, at shown position 2), not at the position equal to it.
    const Vendor::CurrencyReport remaining = mVendor->getCurrencyRemaining();
    EXPECT_EQ(remaining.mPlaces[0].mIndex, 7);
    EXPECT_EQ(remaining.mPlaces[0].mWhich, 1);
    // One of the goods at position 2 is selected and costs 2 coins, so 8 of the 10 remain and 2
    // are reported as used. The cash is untouched at 100.
    EXPECT_EQ(remaining.mPlaces[0].mAmount, 8);
    EXPECT_EQ(remaining.mCashTotal, 100);
    EXPECT_EQ(mVendor->getCurrencyUsed().mPlaces[0].mAmount, 2);

    mVendor->setMode(Vendor::ModeRepair);
    ASSERT_EQ(mVendor->getShownCount(), 1);
    // The repair costs 10 and the purse holds 100, so cash alone would allow 10. The mode's own
    // limit of one wins.
    EXPECT_EQ(mVendor->getMaxQuantity(0).mQuantity, 1) << "a repair is one at a time";
}

// A script's selection was stored as given: quantity times price overflowed 32 bits, and the maximum cast an out-of-range float to an integer.
TEST_F(ItemFeatures, AbsurdSelectionsAreClampedToWhatTheEntryAllowsAndSummedIn64Bits)
{
    standardInventory();
    cacheItemType(700, L"Coin", {1});
    items({{300, 700, 1, 5, 10}, {301, 700, 1, 6, 4}});
    cacheItemType(800, L"Blaster", {1});
    // A price that still fits in 32 bits, the largest value being 2147483647, while twice the
    // price does not. Any sum or product made in 32 bits therefore goes wrong from a quantity of 2
    // on.
    constexpr std::int32_t Dear = 2000000000;
    OpenStore({{1, 800, Dear, {{700, Dear}}}, {2, 800, 30, {}}}, {{"300", Dear}, {"301", 1}}, {}, {{"300", 10}});
    Broadcast();
    Broadcast();
    ASSERT_EQ(mVendor->getMode(), Vendor::ModeBuy);
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::int32_t mMode;
        std::int32_t mQuantity;
        std::int32_t mSelected;
    };
    // The selection is clamped by mode: 0 to 99 when buying, the stack of 10 when selling, one
    // when repairing. The purse plays no part in it, since 99 of goods that cannot be afforded may
    // be selected; the maximum and the budget check report that instead.
    for (const Case& c : {Case{Vendor::ModeBuy, Most, 99}, Case{Vendor::ModeBuy, -5, 0},
                          Case{Vendor::ModeBuy, std::numeric_limits<std::int32_t>::min(), 0},
                          Case{Vendor::ModeSell, Most, 10}, Case{Vendor::ModeRepair, 1000, 1}})
    {
        SCOPED_TRACE(std::to_string(c.mMode) + " " + std::to_string(c.mQuantity));
        mVendor->setMode(c.mMode);
        mVendor->setSelectedQuantity(0, c.mQuantity);
        EXPECT_EQ(mVendor->getShownItem(0)->getSelectedQuantity(), c.mSelected);
        const Vendor::MaxQuantity max = mVendor->getMaxQuantity(0);
        EXPECT_GE(max.mQuantity, 0);
        EXPECT_LE(max.mQuantity, 99);
    }
    // 99 of the dear goods: cash and coins past 32 bits, and nothing more affordable.
    mVendor->setMode(Vendor::ModeBuy);
    mVendor->setSelectedQuantity(0, Most);
    // The LL suffix makes the expected product 64 bits wide as well: 99 times 2000000000 is
    // 198000000000.
    EXPECT_EQ(mVendor->computeSelectionCost().mCash, 99LL * Dear);
    EXPECT_EQ(mVendor->getCurrencyUsed().mPlaces[0].mAmount, 99LL * Dear);
    // What remains may go below zero and is not cut off there. The two stacks hold 10 and 4 coins,
    // so the result is 14 minus 198000000000.
    EXPECT_EQ(mVendor->getCurrencyRemaining().mPlaces[0].mAmount, 14 - 99LL * Dear) << "two stacks of coins, 14";
    EXPECT_EQ(mVendor->getMaxQuantity(0).mQuantity, 0);
    EXPECT_EQ(mVendor->getMaxQuantity(1).mQuantity, 0) << "the purse is spent on the first";
    EXPECT_TRUE(mVendor->isOverBudget());
    // The sale of the whole stack at the dear price.
    mVendor->setMode(Vendor::ModeSell);
    mVendor->setSelectedQuantity(0, Most);
    // When selling, the price is added to the cash: 100 plus 10 times 2000000000 gives
    // 20000000100, again past 32 bits.
    EXPECT_EQ(mVendor->getCurrencyRemaining().mCashTotal, 100 + 10LL * Dear);
}

TEST_F(ItemFeatures, SelectAllKeepsWhatTheCashPaysForAndASoldItemMovesToTheBuybackList)
{
    standardInventory();
    cash(100);
    // Container 16 holds what the vendor would sell back. Its three items are ordinary inventory
    // items, which the buyback prices of the store then name by id.
    bags({{16, 5}});
    items({{200, 502, 16, 1, 1}, {201, 502, 16, 2, 1}, {202, 502, 16, 3, 1}});
    OpenStore({}, {{"102", 6}}, {{"200", 40}, {"201", 40}, {"202", 40}});
    Broadcast();
    mVendor->setMode(Vendor::ModeBuyback);
    ASSERT_EQ(mVendor->getShownCount(), 3);
    // Entries are taken in shown order while the cash lasts: 40, then 80, and the third would make
    // 120 of the 100 held. Because the rest is left at 0, the selection is within budget.
    mVendor->selectAll();
    EXPECT_EQ(mVendor->getShownItem(0)->getSelectedQuantity(), 1);
    EXPECT_EQ(mVendor->getShownItem(1)->getSelectedQuantity(), 1);
    EXPECT_EQ(mVendor->getShownItem(2)->getSelectedQuantity(), 0) << "120 is more than the 100 held";
    EXPECT_FALSE(mVendor->isOverBudget());

    tap<Event_NetOut_BuybackItems>([](auto& e) { return "buyback " + Ids(e, "ItemIds") + Ids(e, "Quantities"); });
    tap<Event_NetOut_SellItems>([](auto& e) { return "sell " + Ids(e, "ItemIds") + Ids(e, "Quantities"); });
    mVendor->buybackSelected();
    // A quantity of -1 sells the whole stack, and the request carries the real size, 5. Item 999
    // does not exist, so its call sends nothing.
    mVendor->sellIndividual(102, -1);
    mVendor->sellIndividual(999, -1);
    EXPECT_EQ(take(), (Lines{"buyback [200,201,][1,1,]", "sell [102,][5,]"}));

    // The server moved the medkits into the buyback container and says so
    // with their price.
    ASSERT_EQ(mVendor->getSellItems().size(), 1u);
    // The store update names the item and a price but no container, so the move to 16/4 is queued
    // first. When the price arrives the inventory already has the medkits in the buyback
    // container, and the entry changes lists.
    items({{102, 502, 16, 4, 5}});
    auto* update = new Event_NetIn_onStoreUpdate;
    update->setProperty("ItemCostUpdates", TreeList({Tree({{"itemId", 102}, {"sellPrice", 6}})}));
    Queue(update);
    Broadcast();
    EXPECT_TRUE(mVendor->getSellItems().empty());
    ASSERT_EQ(mVendor->getBuybackItems().size(), 4u);
    EXPECT_EQ(mVendor->getBuybackItems().back()->getRequestId(), 102);
    EXPECT_EQ(mVendor->getBuybackItems().back()->getCashPrice(), 6);
    // The two items asked for above are still listed, as the server has not answered that request:
    // three old entries and the medkits make 4.
    EXPECT_EQ(mVendor->getShownCount(), 4) << "shown at once in buyback mode";

    auto* removal = new Event_NetIn_onRemoveItem;
    removal->setProperty("ItemIdList", IdList({102}));
    Queue(removal);
    Broadcast();
    EXPECT_EQ(mVendor->getShownCount(), 3) << "the inventory's removal drops the entry";
}

TEST_F(ItemFeatures, ASixthCurrencyOfTheSelectionIsNamedInTheLog)
{
    std::vector<Good> goods;
    // Six goods, each costing 1 of its own currency, 901 to 906. A report has places for five of
    // them, so 905 is the last one shown, at place 4. No quantity is selected here, and the
    // currencies take up places all the same.
    for (std::int32_t i = 0; i < 6; ++i)
        goods.push_back({i + 1, 800, 0, {{901 + i, 1}}});
    OpenStore(goods);
    Broadcast();
    // The capture starts after the store is open, so a warning found in it comes from the report
    // and not from the opening.
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getWarn());
    const Vendor::CurrencyReport used = mVendor->getCurrencyUsed();
    EXPECT_EQ(used.mPlaces[4].mTypeId, 905);
    bool named = false;
    for (const CapturedLogEvent& event : capture.appender().events())
        named |= event.message.find("906") != std::string::npos;
    EXPECT_TRUE(named);
}

namespace
{
    // Queues one page of mail headers for the inbox or the archive. The sent time is an age in
    // seconds, as the expiry shows: 7200 leaves 718 of 720 hours. aReset tells the receiver to
    // drop messages which the page does not name.
    void Headers(bool aReset, bool aArchive, const std::vector<std::tuple<std::int32_t, std::string, std::int32_t, float>>& aHeaders)
    {
        std::vector<DRX::TypedPropertyTree> trees;
        for (const auto& [id, from, flags, sent] : aHeaders)
        {
            DRX::TypedPropertyTree tree = Tree({{"id", id}, {"flags", flags}});
            tree.setProperty("fromText", from);
            tree.setProperty("sentTime", sent);
            tree.setProperty("readTime", -1.0f);
            trees.push_back(tree);
        }
        auto* info = new Event_NetIn_onMailHeaderInfo;
        info->setProperty("ResetCategory", static_cast<unsigned char>(aReset));
        info->setProperty("bArchive", static_cast<unsigned char>(aArchive));
        info->setProperty("MessageHeaders", TreeList(trees));
        Queue(info);
    }
}

TEST_F(ItemFeatures, TheMailChecksRunInOrderBeforeAnythingIsSent)
{
    standardInventory();
    tap<Event_UI_CommMessageReceived>([](auto& e) { return "line " + DRX::narrow(e.mText); });
    tap<Event_UI_MailReactivateNewMessage>([](auto&) { return std::string("reactivate"); });
    tap<Event_NetOut_SendMailMessage>([](auto& e) {
        return "send flags " + std::to_string(Int(e, "RecipientFlags")) + " to " + Ids(e, "Recipients") + " item " +
               std::to_string(Int(e, "ItemId")) + " x" + std::to_string(Int(e, "ItemQuantity"));
    });
    struct Case
    {
        const wchar_t* mRecipients;
        std::int32_t mCash;
        bool mCod;
        bool mAttach;
        std::string mExpected;
    };
    // Each row fails at one check. The cash must lie between 0 and the 100 held. Names are split
    // at semicolons and blank ones dropped, so "a; ;b" counts two recipients. " Vault " is trimmed
    // and matched in any case. "vault;bob" with an item is told about the vault and not about the
    // number of recipients, which fixes the order of those two checks.
    const std::vector<Case> cases = {
        {L"bob", -1, false, false, "Invalid cash amount specified."},
        {L"bob", 101, false, false, "Invalid cash amount specified."},
        {L"bob", 0, true, true, "You must specify an amount of cash greater than zero for messages with COD attachments."},
        {L"bob", 5, true, false, "You must attach an item to COD messages."},
        {L"a; ;b", 5, false, false, "You cannot send cash to more than one recipient."},
        {L"a;b", 0, false, true, "You cannot send an item to more than one recipient."},
        {L"vault;bob", 0, false, true, "You cannot send a message to both your vault and other people."},
        {L" Vault ", 5, false, false, "You cannot send quorite to an alias."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(c.mRecipients));
        // A refused message keeps its attachment, so each case sets or clears its own; otherwise
        // one case would decide the next.
        if (c.mAttach)
            mMail->setItemAttachment(1, 2, 3);
        else
            mMail->clearAttachment();
        mMail->sendMessage(c.mRecipients, L"s", L"b", c.mCash, c.mCod);
        EXPECT_EQ(take(), (Lines{"reactivate", "line " + c.mExpected}));
    }
    mMail->setItemAttachment(1, 2, 9);
    EXPECT_EQ(mMail->getAttachmentQuantity(), 5) << "no more than the stack";
    mMail->sendMessage(L"vault", L"s", L"b", 0, false);
    // Two things show in the second line. A text of nothing but separators gives an empty
    // recipient list and is still sent, with flags 0 where the vault gave 4. And sending does not
    // clear the attachment, so the medkits are named again.
    mMail->sendMessage(L";;", L"s", L"b", 0, false);
    EXPECT_EQ(take(), (Lines{"send flags 4 to [] item 102 x5", "send flags 0 to [] item 102 x5"}));

    // The attached item goes: the attachment with it.
    tap<Event_UI_UpdateNewMessageItemAttachment>([](auto&) { return std::string("attachment"); });
    // The removal reaches the inventory and must be passed on to the mail manager, which would
    // otherwise hold on to an item that no longer exists. The interface is told so that it can
    // empty the attachment slot.
    auto* removal = new Event_NetIn_onRemoveItem;
    removal->setProperty("ItemIdList", IdList({102}));
    Queue(removal);
    Broadcast();
    EXPECT_EQ(mMail->getAttachmentItem(), nullptr);
    EXPECT_EQ(take(), Lines{"attachment"});
}

TEST_F(ItemFeatures, AMailHeaderWhoseAgeIsNoNumberCountsAsJustSent)
{
    // A NaN age was converted to a whole number (undefined) and overflowed the expiry.
    mMail->openInbox();
    // A message expires after 720 hours. The age of 3600 seconds takes one hour off, which gives
    // 719, while the age that is no number takes nothing off.
    Headers(false, false, {{5, "eve", 0, std::nanf("")}, {6, "fay", 0, 3600.0f}});
    take();
    ASSERT_NE(mMail->findMessage(5), nullptr);
    EXPECT_EQ(mMail->findMessage(5)->mExpiresHours, 720);
    EXPECT_EQ(mMail->findMessage(6)->mExpiresHours, 719);
}

TEST_F(ItemFeatures, MailFoldersMergeHeadersKeepLoadedBodiesAndHoldEachMessageOnce)
{
    tap<Event_NetOut_RequestMailHeaders>([](auto& e) {
        unsigned char archive = 0;
        e.getProperty("bArchive", archive);
        return "request " + std::to_string(archive);
    });
    tap<Event_NetOut_ArchiveMailMessage>([](auto& e) { return "archive " + std::to_string(Int(e, "MailId")); });
    tap<Event_UI_CommMessageReceived>([](auto& e) { return "line " + DRX::narrow(e.mText); });
    // The clock stands at 100. Inbox and archive are both requested, so the wait is kept per
    // folder. At 104 the inbox is too fresh to be asked for again; at 106 it is requested, so the
    // refused opening at 104 did not start the wait anew.
    mMail->openInbox();
    mMail->openArchive();
    mClock.mNow += 4.0f;
    mMail->openInbox();
    mClock.mNow += 2.0f;
    mMail->openInbox();
    EXPECT_EQ(take(), (Lines{"request 0", "request 1", "request 0"}));

    Headers(false, false, {{1, "ann", 0, 7200.0f}, {2, "ben", 0, 0.0f}, {3, "cat", 0, 0.0f}});
    take();
    ASSERT_EQ(mMail->getHeaderAt(0)->mId, 3) << "newest first";
    EXPECT_EQ(mMail->findMessage(1)->mExpiresHours, 718);
    auto* body = new Event_NetIn_onMailRead;
    body->setProperty("MailId", std::int32_t(1));
    body->setProperty("BodyText", std::string("hello"));
    Queue(body);
    take();

    // A reset page for the inbox: message 2 is missing from it and goes, 1 and 3 stay. For message
    // 1 the page brings no sender and no body, and both must survive from the old record, or an
    // opened message would have to be loaded again.
    Headers(true, false, {{1, "", 0, 7300.0f}, {3, "cat", 0, 0.0f}});
    take();
    ASSERT_NE(mMail->findMessage(1), nullptr);
    EXPECT_TRUE(mMail->findMessage(1)->mBodyLoaded);
    EXPECT_EQ(mMail->findMessage(1)->mBodyText, "hello");
    EXPECT_EQ(mMail->findMessage(1)->mFromText, "ann") << "the old record fills in the empty sender";
    EXPECT_EQ(mMail->findMessage(2), nullptr) << "not named again after the reset";

    // The page itself is for the inbox, but the header carries the archived flag, and the flag
    // decides. Message 3 moves to the archive and leaves the inbox, where message 1 remains.
    Headers(false, false, {{3, "cat", MailMessage::FlagArchived, 0.0f}});
    take();
    ASSERT_EQ(mMail->getInbox().size(), 1u);
    ASSERT_EQ(mMail->getArchive().size(), 1u);
    EXPECT_EQ(mMail->getArchive().front()->mId, 3);
    // Message 3 already lies in the archive, so the player gets a line and no request goes out.
    // Message 1 is still in the inbox and is requested.
    mMail->archiveMessage(3);
    mMail->archiveMessage(1);
    EXPECT_EQ(take(), (Lines{"line This message is already archived.", "archive 1"}));
}

TEST_F(ItemFeatures, TheSendResultBecomesOneLineAndClosesOrReactivatesTheMessage)
{
    tap<Event_UI_CommMessageReceived>([](auto& e) { return "line " + DRX::narrow(e.mText); });
    tap<Event_UI_MailReactivateNewMessage>([](auto&) { return std::string("reactivate"); });
    tap<Event_UI_MailCloseNewMessage>([](auto&) { return std::string("close"); });
    // Queues the server's answer to a sent mail. Code 0 closes the message window, even when some
    // recipients failed, and their names are joined with commas into the one line. Codes 1 and 42
    // reactivate the window so that the text is not lost; 42 has no text of its own and gets the
    // general one.
    auto result = [](unsigned char aCode, std::vector<std::string> aFailed) {
        auto* event = new Event_NetIn_onSendMailResult;
        event->setProperty("ResultCode", aCode);
        DRX::TypedPropertyList failed;
        for (const auto& name : aFailed)
            failed.addProperty(name);
        event->setProperty("FailedRecipients", failed);
        Queue(event);
    };
    result(1, {});
    EXPECT_EQ(take(), (Lines{"line No valid recipients specified.  Way-mail message was not sent.", "reactivate"}));
    result(0, {"ann", "ben"});
    EXPECT_EQ(take(), (Lines{"line Way-mail message sent.  Your message could not be delivered to the following "
                             "recipients: ann, ben",
                             "close"}));
    result(42, {});
    EXPECT_EQ(take(), (Lines{"line Unknown mail error.  Way-mail message was not sent.", "reactivate"}));
}

TEST_F(ItemFeatures, VendorEntriesAnswerForTheirItemAndCurrenciesWithDefaultsUntilTheRecordsArrive)
{
    // A vendor entry built by hand, with no records attached: type 800, vendor index 7, quantity
    // 2, and currency 700 as its first cost. Type ids are known from the start; name, icon and
    // stack size fall back to defaults. A kind beyond the known ones gives a null record.
    VendorBuyItem goods(30, 800, 7, 2, true, 700, 3, 0, 0);
    EXPECT_EQ(goods.getName(VendorInvItem::KindItem), L"Unknown");
    EXPECT_EQ(goods.getIcon(VendorInvItem::KindItem), L"set:CoreWidgets image:IconMissing");
    EXPECT_EQ(goods.getTypeId(VendorInvItem::KindItem), 800);
    EXPECT_EQ(goods.getTypeId(VendorInvItem::KindCost2), 0) << "no second currency";
    EXPECT_EQ(goods.getItemRecord(3), nullptr);
    EXPECT_EQ(goods.getRequestId(), 7);
    EXPECT_EQ(goods.getSellSize(), 2);
    EXPECT_EQ(goods.getMaxStackSize(VendorInvItem::KindItem), 1);

    DRX::RefCountedObj<DBInvItem> coin(new DBInvItem);
    coin->mId = 700;
    coin->mName = L"Coin";
    coin->mMonikers = {5};
    // Only the first currency receives its record. Its name, type id and monikers are now answered
    // from it, while the goods themselves still know no moniker.
    goods.setCost1Record(coin);
    EXPECT_EQ(goods.getCost1TypeKey(), 0);
    EXPECT_EQ(goods.getTypeId(VendorInvItem::KindCost1), 700) << "now from the record";
    EXPECT_EQ(goods.getName(VendorInvItem::KindCost1), L"Coin");
    EXPECT_TRUE(goods.hasMoniker(VendorInvItem::KindCost1, 5));
    EXPECT_FALSE(goods.hasMoniker(VendorInvItem::KindItem, 5));

    standardInventory();
    VendorInvItem own(12, mInventory->findItem(100));
    EXPECT_EQ(own.getName(VendorInvItem::KindItem), L"Vest");
    EXPECT_EQ(own.getName(VendorInvItem::KindCost1), L"Unknown") << "an own item has no currencies";
    EXPECT_EQ(own.getTypeId(VendorInvItem::KindCost1), 0);
    EXPECT_TRUE(own.hasMoniker(VendorInvItem::KindItem, 3));
    // For the player's own item the request id is the item id, 100, where a good for sale answered
    // with the vendor's index, 7. Selling and buying can therefore build their requests through
    // the same call.
    EXPECT_EQ(own.getRequestId(), 100);
    EXPECT_EQ(own.getSellSize(), 1);
}

namespace
{
    // One typed item command: its event with the parameters the command
    // files give it (texts wide, numbers as int).
    struct Typed
    {
        using Texts = std::vector<std::pair<const char*, std::wstring>>;
        using Numbers = std::vector<std::pair<const char*, int>>;
        // Both lists may be left out. What is left out is not set on the event at all, which is
        // how the cases stand for a parameter that the player did not type.
        Typed(Texts aTexts = {}, Numbers aNumbers = {}) : mTexts(std::move(aTexts)), mNumbers(std::move(aNumbers)) {}
        Texts mTexts;
        Numbers mNumbers;
    };

    // Returns a function that makes and queues a fresh event on each call. The parameters are
    // captured by value, so a table can hold the commands and run them long after the arguments
    // are gone.
    template <class E>
    std::function<void()> Command(Typed aTyped)
    {
        return [aTyped] {
            auto* event = new E;
            for (const auto& [name, text] : aTyped.mTexts)
                event->setProperty(name, text);
            for (const auto& [name, number] : aTyped.mNumbers)
                event->setProperty(name, number);
            Queue(event);
        };
    }
}

TEST_F(ItemFeatures, ItemCommandsFindTheItemByItsExactNameAndTellWhatTheyCouldNotFind)
{
    standardInventory();
    cacheItemType(800, L"Blaster", {1});
    OpenStore({{4, 800, 10, {}}});
    Broadcast();
    Broadcast();
    tapInventory();
    tap<Event_NetOut_GMRemoveItem>([](auto& e) {
        std::int16_t quantity = 0;
        e.getProperty("quantity", quantity);
        return "gm remove " + std::to_string(Int(e, "itemID")) + " x" + std::to_string(quantity);
    });
    tap<Event_NetOut_PurchaseItems>([](auto& e) { return "buy " + Ids(e, "ItemIndices") + " x" + Ids(e, "Quantities"); });
    tap<Event_UI_CommMessageReceived>([](auto& e) { return "line " + DRX::narrow(e.mText); });
    // Made after the store and its records are in, and given the same inventory and vendor as the
    // fixture, so a typed command goes through the same rules as a click.
    ItemCommands commands(ARVEventManager::GetInstance(), mInventory.get(), mVendor.get());
    take();

    struct Case
    {
        const char* mWhat;
        std::function<void()> mType;
        Lines mExpected;
    };
    // Item names must match with their case, bag names need not. "General" means container 1,
    // although its record is called "Bag 1", and "7th" is read as bag 7. "Gloves" finds the worn
    // pair first, so equipping by that name fails although a spare pair lies in Main. A slot or
    // quantity not typed goes out as -1, except that a deletion sends the real stack and a
    // purchase sends 1.
    const std::vector<Case> cases = {
        {"equip by name", Command<Event_SlashCmd_EquipItem>({{{"ItemName", L"Vest"}}}), {"move 100 to 7/1 x-1"}},
        {"names are matched with their case", Command<Event_SlashCmd_EquipItem>({{{"ItemName", L"vest"}}}),
         {"line You have no item named \"vest\"."}},
        {"the first of two items so named: the worn gloves",
         Command<Event_SlashCmd_UnequipItem>({{{"ItemName", L"Gloves"}}}), {"move 101 to 1/4 x-1"}},
        {"equip what is worn", Command<Event_SlashCmd_EquipItem>({{{"ItemName", L"Gloves"}}}),
         {"line Cannot equip \"Gloves\": it is worn already, or no equipment slot takes it."}},
        {"take off what is not worn", Command<Event_SlashCmd_UnequipItem>({{{"ItemName", L"Vest"}}}),
         {"line Cannot take off \"Vest\": it is not worn, or no bag has room for it."}},
        {"use", Command<Event_SlashCmd_UseItem>({{{"ItemName", L"Medkit"}}}), {"use 102"}},
        {"an item whose record has not arrived is called Unknown",
         Command<Event_SlashCmd_UseItem>({{{"ItemName", L"Unknown"}}}), {"use 103"}},
        {"an empty name finds nothing", Command<Event_SlashCmd_UseItem>({}), {"line You have no item named \"\"."}},
        {"delete the whole stack when no quantity is typed",
         Command<Event_SlashCmd_DeleteItem>({{{"ItemName", L"Medkit"}}}), {"remove 102 x5"}},
        {"delete some", Command<Event_SlashCmd_DeleteItem>({{{"ItemName", L"Medkit"}}, {{"Quantity", 2}}}),
         {"remove 102 x2"}},
        {"the game master's delete", Command<Event_SlashCmd_GMDeleteItem>({{{"ItemName", L"Medkit"}}, {{"Quantity", 1}}}),
         {"gm remove 102 x1"}},
        {"move into General, whatever its name, the whole stack",
         Command<Event_SlashCmd_MoveItem>(
             {{{"ItemName", L"Medkit"}, {"TargetContainer", L"general"}}, {{"SlotId", 5}, {"Quantity", 5}}}),
         {"move 102 to 1/5 x5", "hide 1/2"}},
        {"move into a bag named by its number",
         Command<Event_SlashCmd_MoveItem>({{{"ItemName", L"Vest"}, {"TargetContainer", L"7th"}}}),
         {"move 100 to 7/-1 x-1"}},
        {"move into a bag named by its name in another case",
         Command<Event_SlashCmd_MoveItem>({{{"ItemName", L"Vest"}, {"TargetContainer", L"BAG 8"}}}),
         {"move 100 to 8/-1 x-1"}},
        {"a bag that names no container",
         Command<Event_SlashCmd_MoveItem>({{{"ItemName", L"Vest"}, {"TargetContainer", L"Vault"}}}),
         {"line Error: Unknown target bag."}},
        {"a bag number beyond any id",
         Command<Event_SlashCmd_MoveItem>({{{"ItemName", L"Vest"}, {"TargetContainer", L"99999999999"}}}),
         {"line Error: Unknown target bag."}},
        {"a known bag and an unknown item",
         Command<Event_SlashCmd_MoveItem>({{{"ItemName", L"Nothing"}, {"TargetContainer", L"1"}}}),
         {"line You have no item named \"Nothing\"."}},
        {"the bandolier slot", Command<Event_SlashCmd_ActivateBandolierSlot>({{}, {{"SlotNum", 2}}}), {"active 3/2"}},
        {"buy a good by its name, one when no quantity is typed",
         Command<Event_SlashCmd_PurchaseItem>({{{"ItemName", L"Blaster"}}}), {"buy [4,] x[1,]"}},
        {"a good the vendor does not offer", Command<Event_SlashCmd_PurchaseItem>({{{"ItemName", L"Vest"}}}),
         {"line The vendor offers nothing named \"Vest\"."}},
    };
    // As with direct calls, a request does not move the item, so the order of the cases does not
    // affect their results.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        c.mType();
        EXPECT_EQ(take(), c.mExpected);
    }
    // Closing must drop the goods as well as the window: the same purchase that sent "buy [4,]
    // x[1,]" above now gets a line saying that there is no trade.
    Queue(new Event_NetIn_onStoreClose);
    take();
    Command<Event_SlashCmd_PurchaseItem>({{{"ItemName", L"Blaster"}}})();
    EXPECT_EQ(take(), Lines{"line You are not trading with a vendor."}) << "the closed store's goods are not bought";
}

TEST_F(ItemFeatures, TypedItemCommandsReachTheirItemThroughTheProgramsCommandFiles)
{
    standardInventory();
    cacheItemType(505, L"Field Ration", {1});
    // The rations take slot 4 of Main, so the first free slot is now 5. That is why unequipping
    // the gloves asks for 1/5 here and for 1/4 in the other tests.
    items({{106, 505, 1, 4, 3}});
    cacheItemType(800, L"Blaster", {1});
    OpenStore({{4, 800, 10, {}}});
    Broadcast();
    Broadcast();
    tapInventory();
    tap<Event_NetOut_GMRemoveItem>([](auto& e) { return "gm remove " + std::to_string(Int(e, "itemID")); });
    tap<Event_NetOut_PurchaseItems>([](auto& e) { return "buy " + Ids(e, "ItemIndices") + " x" + Ids(e, "Quantities"); });
    ItemCommands commands(ARVEventManager::GetInstance(), mInventory.get(), mVendor.get());
    GameplayTest::ProgramCommands program;
    // A fatal assertion inside load returns from load alone. This wrapper ends the test as well,
    // so the command lines are not run against a manager without its commands.
    ASSERT_NO_FATAL_FAILURE(program.load());
    DRX::TextCommandManager& manager = program.mManager;
    take();

    // A name with a space needs quotes when more parameters follow it, as in the deletion and the
    // move of the rations. Moving 3 of 3 counts as the whole stack and hides 1/4. Moving the vest
    // to bag 8 is sent although its type allows bag 7 alone: a typed move is not checked against
    // the type.
    const struct
    {
        const wchar_t* mLine;
        Lines mExpected;
    } cases[] = {
        {L"/equip Vest", {"move 100 to 7/1 x-1"}},
        {L"/unequip Gloves", {"move 101 to 1/5 x-1"}},
        {L"/useitem Field Ration", {"use 106"}}, // the last parameter takes the rest of the line
        {L"/deleteitem \"Field Ration\" 2", {"remove 106 x2"}},
        {L"/deleteitem Medkit", {"remove 102 x5"}},
        {L"/gmdeleteitem Medkit", {"gm remove 102"}},
        {L"/moveitem \"Field Ration\" General 5 3", {"move 106 to 1/5 x3", "hide 1/4"}},
        {L"/moveitem Vest 8", {"move 100 to 8/-1 x-1"}},
        {L"/buy Blaster 2", {"buy [4,] x[2,]"}},
        {L"/bandolier 2", {"active 3/2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(c.mLine));
        ASSERT_TRUE(manager.processCommandLine(c.mLine));
        EXPECT_EQ(take(), c.mExpected);
    }
}
