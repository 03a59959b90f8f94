// The sample interface's item windows in the game state, headless, over the
// real inventory, loot list, vendor and mail manager and the program's item
// host: equipping from the inventory window, taking loot, buying and selling
// at the vendor, and reading and sending way-mail with an attachment.
#include "tests/cooked/CookedTestSupport.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "tests/entities/EventRecorder.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "common/DRXString.h"
#include "entities/ServerClock.h"
#include "events/UIChatEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/Inventory.h"
#include "gameplay/Lootables.h"
#include "gameplay/MailManager.h"
#include "gameplay/Vendor.h"
#include "launch/ARVChatScriptHost.h"
#include "launch/ARVItemScriptHost.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptChatApi.h"
#include "ui/script/ScriptItemApi.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CookedTest;

namespace
{
    // Looks the window up by name on each call, so no pointer is kept across tests. Text
    // dereferences the result without a check, so it must be given the name of a window that
    // exists.
    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    std::string Lua(const std::string& aSource) { return ARVUIManager::GetInstance().executeString(aSource); }
    std::string Text(const char* aWindow) { return std::string(Window(aWindow)->getText().c_str()); }
    // What a Lua expression gives, as text ("error: ..." when it fails).
    std::string Value(const std::string& aExpression)
    {
        // The interface prints a returned value in a fixed frame, so the expression is turned into
        // a string first and the frame is then cut away. For example, "1 + 1" comes back as
        // [-1]"2" <string> and a line break, and Value gives "2".
        const std::string result = Lua("return tostring(" + aExpression + ")");
        const std::string prefix = "[-1]\"";
        const std::string suffix = "\" <string>\n";
        // Only the opening of the frame is compared. The closing part is assumed from the length,
        // and the length test also keeps the subtraction in the substr below from wrapping round
        // on a short result.
        if (result.size() < prefix.size() + suffix.size() || result.compare(0, prefix.size(), prefix) != 0)
            return "error: " + result;
        return result.substr(prefix.size(), result.size() - prefix.size() - suffix.size());
    }

    // Runs several passes because a handler may queue further events while it handles one, such as
    // a server event that leads to a window update. A chain of follow-ups that needs more than
    // four passes would need a higher count here.
    void Deliver()
    {
        for (int i = 0; i < 4; ++i)
            ARVEventManager::GetInstance().BroadCastEvents();
    }

    // Gives the texts of a list's rows from top to bottom. A window that is not a Listbox gives an
    // empty vector, the same as a list without rows.
    std::vector<std::string> Rows(const char* aList)
    {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Window(aList));
        std::vector<std::string> rows;
        for (std::size_t i = 0; list != nullptr && i < list->getItemCount(); ++i)
            rows.push_back(list->getListboxItemFromIndex(i)->getText().c_str());
        return rows;
    }

    // Chooses one row by its position from 0, dropping any earlier choice first so that just this
    // row is selected. The ASSERT leaves only this helper, so a test goes on after a failed
    // lookup, with the failure recorded.
    void Select(const char* aList, std::size_t aRow)
    {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Window(aList));
        ASSERT_NE(list, nullptr);
        list->clearAllSelections();
        list->setItemSelectState(aRow, true);
    }

    // Stores each value as a 32-bit integer. A field of another type, such as the 16-bit loot
    // quantity or the mail's texts, has to be set on the returned tree by the caller.
    DRX::TypedPropertyTree Tree(const std::vector<std::pair<const char*, std::int32_t>>& aFields)
    {
        DRX::TypedPropertyTree tree;
        for (const auto& [name, value] : aFields)
            tree.setProperty(name, value);
        return tree;
    }

    DRX::TypedPropertyList List(const std::vector<DRX::TypedPropertyTree>& aTrees)
    {
        DRX::TypedPropertyList list;
        for (const auto& tree : aTrees)
            list.addProperty(tree);
        return list;
    }

    // Writes each integer followed by a space, so a list holding just 100 becomes "100 ". That is
    // where the inner and trailing spaces in expectations like "sell 100 x 3 " come from. Elements
    // that cannot be read as a 32-bit integer are left out.
    std::string IntList(const DRX::GenericEvent& aEvent, const char* aName)
    {
        DRX::TypedPropertyList list;
        aEvent.getProperty(aName, list);
        std::string text;
        for (const auto& element : list)
        {
            std::int32_t value = 0;
            if (element.getProperty(value))
                text += std::to_string(value) + " ";
        }
        return text;
    }

    // Puts an empty category for the record type into the registry, which takes ownership of it.
    // This has to happen before cacheItem or cacheBag, since both look the category up and use the
    // result at once.
    template <class T>
    void InsertCategory()
    {
        using Category = typename CookedCategoryOf<T>::Type;
        LibCategoryRegistry::GetInstance().insert(std::make_unique<Category>(std::wstring(CookedCategoryOf<T>::ArchiveName)));
    }

    // Holds the server time still at 100 seconds, so nothing the mail manager derives from it can
    // vary between runs.
    class Clock final : public ServerClock
    {
    public:
        float getServerTime() const override { return 100.0f; }
    };

    // The interface is started once for the suite, while the inventory, vendor, loot list and mail
    // manager are built anew for each test. Window visibility and script state therefore carry
    // over from one test to the next, but items, cash and messages do not. The tests play the
    // server by queuing incoming events, drive the windows through their Lua functions, and check
    // the outgoing requests, which the handlers below write into mSent as short texts.
    class ItemWindowTest : public CookedFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            // Game events and command handlers are registered before the interface starts, so that
            // both are in place when its scripts load.
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_item_window", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }

        void SetUp() override
        {
            CookedFixture::SetUp();
            // A failure here ends SetUp and skips the test body, but TearDown still runs.
            ASSERT_NE(Window("Items"), nullptr) << "the module loaded";
            InsertCategory<DBInvItem>();
            InsertCategory<DBInvContainer>();
            Communicator::GetInstance();
            auto& hub = ARVEventManager::GetInstance();
            // The inventory comes first because the vendor and the mail manager are constructed
            // with a pointer to it.
            mInventory = std::make_unique<Inventory>(hub);
            mVendor = std::make_unique<Vendor>(hub, mInventory.get());
            mLoot = std::make_unique<Lootables>(hub);
            mMail = std::make_unique<MailManager>(hub, mClock, mInventory.get());
            // The dependency runs both ways: the inventory needs the vendor and the mail manager
            // too, and can only be given them once they exist.
            mInventory->setPeers(mVendor.get(), mMail.get(), nullptr);
            // The script host receives plain pointers to the four objects and does not own them,
            // so it has to be removed before they are destroyed, as TearDown does.
            ARVItemScriptHost::install({mInventory.get(), mVendor.get(), mLoot.get(), mMail.get()});
            // Each handler's parameter type names the outgoing event it records, so a request
            // reaches mSent only if its handler is connected here. A new handler needs a matching
            // Disconnect in TearDown.
            hub.Connect(this, &ItemWindowTest::onMove);
            hub.Connect(this, &ItemWindowTest::onLoot);
            hub.Connect(this, &ItemWindowTest::onPurchase);
            hub.Connect(this, &ItemWindowTest::onSell);
            hub.Connect(this, &ItemWindowTest::onBody);
            hub.Connect(this, &ItemWindowTest::onSend);
            cacheItem(1001, L"Field Ration", {1});
            cacheItem(1002, L"Cobalt Sample", {1});
            // The vest is the one item here that fits two containers: 7, which is worn, and 1, the
            // main bag. That is what lets the equip test move it from one to the other.
            cacheItem(1003, L"Combat Vest", {7, 1});
            cacheBag(1, false);
            cacheBag(7, true);
            // The bag sizes come from the server and not from the cached records: four slots in
            // bag 1 and a single slot in bag 7.
            auto* bags = new Event_NetIn_onContainerInfo;
            bags->setProperty("BagInfo", List({Tree({{"BagId", 1}, {"NumberOfSlots", 4}}),
                                               Tree({{"BagId", 7}, {"NumberOfSlots", 1}})}));
            Queue(bags);
            // Item 100 is a Combat Vest in bag 1, slot 1. Tests that call updateItem with id 100
            // again change this same item and do not add a second one.
            updateItem(100, 1003, 1, 1);
            auto* cash = new Event_NetIn_CashChanged;
            cash->setProperty("cash", std::int32_t(250));
            Queue(cash);
            // Delivered before the test body runs, so each test starts with the vest and 250 cash
            // already in place.
            Deliver();
        }
        void TearDown() override
        {
            // Events still queued are handled while their receivers exist, so none is left over to
            // reach the next test's objects.
            Deliver();
            auto& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &ItemWindowTest::onSend);
            hub.Disconnect(this, &ItemWindowTest::onBody);
            hub.Disconnect(this, &ItemWindowTest::onSell);
            hub.Disconnect(this, &ItemWindowTest::onPurchase);
            hub.Disconnect(this, &ItemWindowTest::onLoot);
            hub.Disconnect(this, &ItemWindowTest::onMove);
            // Taken out before the resets below, because the host would otherwise be left with
            // pointers to destroyed objects.
            ARVScriptItemHost::install(nullptr);
            // The reverse of the order of construction: the mail manager and the vendor hold
            // pointers to the inventory, so it goes last.
            mMail.reset();
            mLoot.reset();
            mVendor.reset();
            mInventory.reset();
            CookedFixture::TearDown();
        }

        // Adds a type record to the cache, which is what gives an item its name and the containers
        // it fits. An item whose type was never cached can still be held, and then shows the
        // default name "Unknown".
        static void cacheItem(std::int32_t aId, const std::wstring& aName, std::vector<std::int32_t> aContainers)
        {
            DRX::RefCountedObj<DBInvItem> type(new DBInvItem);
            type->mId = aId;
            type->mName = aName;
            type->mContainers = std::move(aContainers);
            LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(aId, type);
        }
        static void cacheBag(std::int32_t aId, bool aEquipped)
        {
            DRX::RefCountedObj<DBInvContainer> bag(new DBInvContainer);
            bag->mId = aId;
            bag->mEquipped = aEquipped;
            LibCategoryRegistry::findCategoryOf<DBInvContainer>()->InsertElement(aId, bag);
        }
        // Plays the server's word on where an item is and how many it stands for. An item is known
        // by aId, so a repeated id moves or restacks it: 100 in bag 1 and then 100 in bag 7 leaves
        // one vest, in bag 7.
        static void updateItem(std::int32_t aId, std::int32_t aType, std::int32_t aBag, std::int32_t aSlot,
                               std::int32_t aStack = 1)
        {
            auto* update = new Event_NetIn_onUpdateItem;
            update->setProperty("ItemUpdates", List({Tree({{"id", aId}, {"dbid", aType}, {"containerID", aBag},
                                                           {"slotID", aSlot}, {"stackSize", aStack}})}));
            Queue(update);
        }

        // The overseer's store: a Field Ration for 10, and a sell price
        // when aSellPrice has fields.
        static void openStore(const std::vector<std::pair<const char*, std::int32_t>>& aSellPrice)
        {
            // The goods are keyed by type id and position in the store, while sell prices are
            // keyed by the id of the held item. The price is a nested list, so it cannot go
            // through Tree and is added separately.
            DRX::TypedPropertyTree goods = Tree({{"index", 0}, {"itemId", 1001}, {"quantity", 1}});
            goods.setProperty("costList", List({Tree({{"type", 1}, {"quantity", 10}})}));
            auto* open = new Event_NetIn_onStoreOpen;
            open->setProperty("EntityId", std::int32_t(2003));
            open->setProperty("Items", List({goods}));
            // Without sell prices the property is left off the event altogether, instead of being
            // sent as an empty list.
            if (!aSellPrice.empty())
                open->setProperty("SellPrices", List({Tree(aSellPrice)}));
            Queue(open);
        }

        // Message 9 from Kell, not read yet, and then its body.
        static void announceMail()
        {
            DRX::TypedPropertyTree header = Tree({{"id", 9}, {"flags", 0}});
            header.setProperty("fromText", std::string("Kell"));
            header.setProperty("subjectText", std::string("Welcome"));
            // A negative read time stands for a message not read yet, which the window marks with
            // "* " before the sender.
            header.setProperty("readTime", -1.0f);
            auto* info = new Event_NetIn_onMailHeaderInfo;
            info->setProperty("MessageHeaders", List({header}));
            Queue(info);
        }
        // The body carries only the id, the recipient and the text. Sender and subject come from
        // the header, so announceMail has to be queued as well for the window to show "From Kell
        // to Nova: Welcome".
        static void sendMailBody()
        {
            auto* body = new Event_NetIn_onMailRead;
            body->setProperty("MailId", std::int32_t(9));
            body->setProperty("ToText", std::string("Nova"));
            body->setProperty("BodyText", std::string("See the quartermaster."));
            Queue(body);
        }

    public:
        void onMove(Event_NetOut_MoveItem* aEvent, void*)
        {
            std::int32_t bag = 0, slot = 0;
            aEvent->getProperty("aTargetBag", bag);
            aEvent->getProperty("aTargetSlot", slot);
            mSent.push_back("move to " + std::to_string(bag) + "/" + std::to_string(slot));
        }
        void onLoot(Event_NetOut_LootItem* aEvent, void*)
        {
            std::int32_t index = 0;
            aEvent->getProperty("Index", index);
            mSent.push_back("loot " + std::to_string(index));
        }
        void onPurchase(Event_NetOut_PurchaseItems* aEvent, void*)
        {
            mSent.push_back("buy " + IntList(*aEvent, "ItemIndices") + "x " + IntList(*aEvent, "Quantities"));
        }
        void onSell(Event_NetOut_SellItems* aEvent, void*)
        {
            mSent.push_back("sell " + IntList(*aEvent, "ItemIds") + "x " + IntList(*aEvent, "Quantities"));
        }
        void onBody(Event_NetOut_RequestMailBody* aEvent, void*)
        {
            std::int32_t id = 0;
            aEvent->getProperty("MailId", id);
            mSent.push_back("body " + std::to_string(id));
        }
        void onSend(Event_NetOut_SendMailMessage* aEvent, void*)
        {
            // An item id of 0 means that nothing is attached, and the quantity is then left out of
            // the text: "mail Hello with 0", against "mail Three with 100 x3".
            std::int32_t item = 0;
            std::int32_t quantity = 0;
            std::string subject;
            aEvent->getProperty("ItemId", item);
            aEvent->getProperty("ItemQuantity", quantity);
            aEvent->getProperty("Subject", subject);
            mSent.push_back("mail " + subject + " with " + std::to_string(item) +
                            (item != 0 ? " x" + std::to_string(quantity) : std::string()));
        }

    protected:
        // Delivers first, since a request made by a script is still queued when the Lua call
        // returns. The record is emptied as it is read, so each call gives only the requests made
        // since the last one.
        std::vector<std::string> take()
        {
            Deliver();
            return std::exchange(mSent, {});
        }

        // Declared before mMail and so destroyed after it, as the mail manager is constructed with
        // this clock.
        Clock mClock;
        std::unique_ptr<Inventory> mInventory;
        std::unique_ptr<Vendor> mVendor;
        std::unique_ptr<Lootables> mLoot;
        std::unique_ptr<MailManager> mMail;
        std::vector<std::string> mSent;
    };
}

// Equipping only asks the server. The row stays where it was until the server's own update
// arrives, and the test plays that answer itself.
TEST_F(ItemWindowTest, TheInventoryWindowEquipsTheChosenItemAndShowsWhereTheServerPutIt)
{
    EXPECT_EQ(Lua("Items_OnToggleInventory(nil, false)"), "");
    ASSERT_TRUE(Window("InventoryWindow")->isVisible());
    EXPECT_EQ(Rows("InventoryWindow/List"), std::vector<std::string>{"Main 1: Combat Vest x1"});
    EXPECT_EQ(Text("InventoryWindow/Cash"), "Cash: 250");

    EXPECT_EQ(Lua("Items_Equip()"), "");
    EXPECT_EQ(Text("InventoryWindow/Status"), "Choose an item first.");
    Select("InventoryWindow/List", 0);
    EXPECT_EQ(Lua("Items_Equip()"), "");
    // The target is bag 7, slot 1, the worn container the vest's type allows. The single entry
    // also shows that the first Items_Equip, with no row chosen, sent nothing.
    EXPECT_EQ(take(), std::vector<std::string>{"move to 7/1"});

    // The server's answer: the same item id, now in bag 7, so the row changes from "Main 1" to
    // "Chest 1".
    updateItem(100, 1003, 7, 1);
    Deliver();
    EXPECT_EQ(Rows("InventoryWindow/List"), std::vector<std::string>{"Chest 1: Combat Vest x1"});
    // The same function closes an open window. Leaving it open would make the next test's toggle
    // hide it instead of showing it.
    EXPECT_EQ(Lua("Items_OnToggleInventory(nil, false)"), "");
    EXPECT_FALSE(Window("InventoryWindow")->isVisible());
}

TEST_F(ItemWindowTest, ALootWindowShowsTheCorpsesEntriesAndTakesTheChosenOne)
{
    // The entry's index is 4 although it is shown in row 0, so the request can be seen to carry
    // the server's index and not the row.
    DRX::TypedPropertyTree entry = Tree({{"itemID", 1002}, {"index", 4}, {"typeID", 1}});
    entry.setProperty("quantity", std::int16_t(3));
    auto* display = new Event_NetIn_LootDisplay;
    display->setProperty("EntityID", std::int32_t(2001));
    display->setProperty("Initial", char(1));
    display->setProperty("ItemList", List({entry}));
    Queue(display);
    Deliver();
    ASSERT_TRUE(Window("LootWindow")->isVisible());
    EXPECT_EQ(Rows("LootWindow/List"), std::vector<std::string>{"Cobalt Sample x3"});
    Select("LootWindow/List", 0);
    EXPECT_EQ(Lua("Items_TakeLoot()"), "");
    EXPECT_EQ(take(), std::vector<std::string>{"loot 4"});
    EXPECT_EQ(Lua("Items_CloseLoot()"), "");
    EXPECT_FALSE(Window("LootWindow")->isVisible());
    // Closing must also reach the loot list behind the window, not just hide the window.
    EXPECT_TRUE(mLoot->isClosed(2001));
}

// The sell list showed no counts: each entry shows how many it stands for.
TEST_F(ItemWindowTest, TheVendorWindowBuysGoodsAndSellsTheChosenItem)
{
    // Restates the vest as a stack of three, so that the sell row and the sell request have a
    // count other than 1 to show.
    updateItem(100, 1003, 1, 1, 3);
    openStore({{"itemId", 100}, {"cost", 5}});
    Deliver();
    ASSERT_TRUE(Window("VendorWindow")->isVisible());
    EXPECT_EQ(Rows("VendorWindow/List"), std::vector<std::string>{"Field Ration x1  (10)"});
    Select("VendorWindow/List", 0);
    EXPECT_EQ(Lua("Items_VendorDo()"), "");
    EXPECT_EQ(take(), std::vector<std::string>{"buy 0 x 1 "});

    // Switches the same window from buying to selling, which refills the list from the inventory
    // and changes the button's text.
    EXPECT_EQ(Lua("Items_VendorMode(1)"), "");
    Deliver();
    EXPECT_EQ(Rows("VendorWindow/List"), std::vector<std::string>{"Combat Vest x3  (5)"});
    EXPECT_EQ(Text("VendorWindow/Do"), "Sell");
    Select("VendorWindow/List", 0);
    EXPECT_EQ(Lua("Items_VendorDo()"), "");
    // Selling names the held item's id, 100, and the whole stack of three, while buying named the
    // position in the store, 0, and a quantity of 1.
    EXPECT_EQ(take(), std::vector<std::string>{"sell 100 x 3 "});
}

TEST_F(ItemWindowTest, TheWaymailWindowReadsAMessageAndSendsOneWithTheChosenItem)
{
    announceMail();
    Deliver();
    EXPECT_EQ(Lua("Items_OnToggleWaymail(nil, false)"), "");
    ASSERT_TRUE(Window("WaymailWindow")->isVisible());
    EXPECT_EQ(Rows("WaymailWindow/List"), std::vector<std::string>{"* Kell: Welcome"});
    Select("WaymailWindow/List", 0);
    EXPECT_EQ(Lua("Items_ReadMail()"), "");
    // Reading a message whose body is not here yet asks the server for it. The text appears only
    // once the body event has been delivered.
    EXPECT_EQ(take(), std::vector<std::string>{"body 9"});
    sendMailBody();
    Deliver();
    EXPECT_EQ(Text("WaymailWindow/Body"), "From Kell to Nova: Welcome\nSee the quartermaster.");

    // Fills the item list without opening the inventory window, since attaching takes its item
    // from the row selected there.
    EXPECT_EQ(Lua("Items_FillInventory()"), "");
    Select("InventoryWindow/List", 0);
    EXPECT_EQ(Lua("Items_AttachItem()"), "");
    Deliver();
    // A single item is attached at once. Only a stack needs a quantity typed in first, which the
    // next test covers.
    EXPECT_EQ(Text("WaymailWindow/Status"), "Attached: Combat Vest x1");
    Window("WaymailWindow/To")->setText("Kell");
    Window("WaymailWindow/Subject")->setText("Thanks");
    EXPECT_EQ(Lua("Items_SendMail()"), "");
    EXPECT_EQ(take(), std::vector<std::string>{"mail Thanks with 100 x1"});
}

// Mail attached a whole stack, with no quantity and no way to take it back.
TEST_F(ItemWindowTest, AStackAsksHowManyToAttachAndTheAttachmentCanBeTakenBack)
{
    updateItem(100, 1003, 1, 1, 5);
    Deliver();
    EXPECT_EQ(Lua("Items_OnToggleWaymail(nil, false) Items_FillInventory()"), "");
    Select("InventoryWindow/List", 0);
    // The attempts run in order, and only the last one attaches. An empty box brings the question
    // and a wrong entry brings the range, with 0 and 6 lying just outside the valid 1 to 5.
    const struct
    {
        const char* typed;
        const char* status;
    } attempts[] = {
        {"", "How many of the 5 Combat Vest? Type 1 to 5 in How many, then Attach item."},
        {"6", "How many must be a number from 1 to 5."},
        {"0", "How many must be a number from 1 to 5."},
        {"two", "How many must be a number from 1 to 5."},
        {"2", "Attached: Combat Vest x2"},
    };
    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE(attempt.typed);
        Window("WaymailWindow/Quantity")->setText(attempt.typed);
        EXPECT_EQ(Lua("Items_AttachItem()"), "");
        Deliver();
        EXPECT_EQ(Text("WaymailWindow/Status"), attempt.status);
    }
    EXPECT_EQ(Text("WaymailWindow/Quantity"), "") << "the box is cleared once attached";

    // Taken back: the mail goes without it.
    EXPECT_EQ(Lua("Items_DetachItem()"), "");
    Deliver();
    EXPECT_EQ(Text("WaymailWindow/Status"), "The item stays in your inventory.");
    // A second detach finds nothing attached and says so, which shows that the first one really
    // removed the item.
    EXPECT_EQ(Lua("Items_DetachItem()"), "");
    EXPECT_EQ(Text("WaymailWindow/Status"), "No item is attached.");
    Window("WaymailWindow/To")->setText("Kell");
    Window("WaymailWindow/Subject")->setText("Hello");
    EXPECT_EQ(Lua("Items_SendMail()"), "");
    EXPECT_EQ(take(), std::vector<std::string>{"mail Hello with 0"});

    // Attached again, the chosen quantity goes with the mail.
    Window("WaymailWindow/Quantity")->setText("3");
    // Row 0 is still the chosen one, so no new Select is needed after the detach.
    EXPECT_EQ(Lua("Items_AttachItem()"), "");
    Deliver();
    Window("WaymailWindow/Subject")->setText("Three");
    EXPECT_EQ(Lua("Items_SendMail()"), "");
    EXPECT_EQ(take(), std::vector<std::string>{"mail Three with 100 x3"});
}

// Regression: "Take" with no loot entry chosen, and "Take item" with no
// message read or one without an attachment, did nothing and said nothing.
TEST_F(ItemWindowTest, TakingNothingSaysWhyAndSendsNothing)
{
    ARVChatScriptHost::install(); // the loot window's line goes to the chat
    // Keeps each chat line as narrow text, in the order received, for as long as the recorder
    // lives.
    EntityTest::EventRecorder<Event_UI_CommMessageReceived, std::string> said(
        [](const Event_UI_CommMessageReceived& aLine) { return DRX::narrow(aLine.mText); });
    DRX::TypedPropertyTree entry = Tree({{"itemID", 1002}, {"index", 4}, {"typeID", 1}});
    entry.setProperty("quantity", std::int16_t(3));
    auto* display = new Event_NetIn_LootDisplay;
    display->setProperty("EntityID", std::int32_t(2001));
    display->setProperty("Initial", char(1));
    display->setProperty("ItemList", List({entry}));
    Queue(display);
    Deliver();
    ASSERT_TRUE(Window("LootWindow")->isVisible());
    EXPECT_EQ(Lua("Items_TakeLoot()"), "");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(said.mRecords, std::vector<std::string>{"Choose what to take first."});
    // The chat is only needed for the loot message, so its host is removed before the mail half of
    // the test.
    ARVScriptChatHost::install(nullptr);

    announceMail();
    Deliver();
    EXPECT_EQ(Lua("Items_OnToggleWaymail(nil, false)"), "");
    EXPECT_EQ(Lua("Items_TakeMailItem()"), "");
    EXPECT_EQ(Text("WaymailWindow/Status"), "Read a message first.");
    Select("WaymailWindow/List", 0);
    EXPECT_EQ(Lua("Items_ReadMail()"), "");
    sendMailBody();
    Deliver();
    // The message has been read now, but its header names no item, so the reason given differs
    // from the one above.
    EXPECT_EQ(Lua("Items_TakeMailItem()"), "");
    EXPECT_EQ(Text("WaymailWindow/Status"), "This message has no item to take.");
    EXPECT_EQ(take(), std::vector<std::string>{"body 9"}) << "no take request";
}

// The script functions' edge cases, as the scripts see them: monikers as
// unsigned numbers both ways, out-of-range indexes and unknown ids giving
// the defaults (and queuing nothing), the two forms of the missing icon.
TEST_F(ItemWindowTest, ScriptEdgeCasesGiveTheirDefaultsAndChangeNothing)
{
    openStore({});
    announceMail();
    updateItem(102, 4242, 1, 3); // a type the cache does not hold
    Deliver();
    // Counts vendor slot updates, so the test can tell a call that changes nothing from one that
    // queues a needless refresh.
    struct VendorUpdates
    {
        void on(const Event_UI_VendorUpdateSlot*, void*) { ++mCount; }
        int mCount = 0;
    } updates;
    ARVEventManager::GetInstance().Connect(&updates, &VendorUpdates::on);
    // The rows run in order and share state: the filters set by the first three are cleared by the
    // fourth, so the later rows see unfiltered lists. The unsigned form of a negative id is
    // 4294967296 - 393584239 = 3901383057. In the last row a missing vendor entry gives three
    // empty texts, seven zeros and a sell size of 1.
    const struct
    {
        const char* mExpression;
        const char* mValue;
    } cases[] = {
        // Monikers: a negative id comes back unsigned, and the unsigned form stores the same id.
        {"(function() setInventoryFilterMoniker(-393584239) return getInventoryFilterMoniker() end)()", "3901383057"},
        {"(function() setInventoryFilterMoniker(3901383057) return getInventoryFilterMoniker() end)()", "3901383057"},
        {"(function() setVendorFilterMoniker(-393584239) return getVendorFilterMoniker() end)()", "3901383057"},
        {"(function() clearVendorFilterMoniker() clearInventoryFilterMoniker() return getVendorItemCount() end)()", "1"},
        // Containers and the filtered list.
        {"getContainerSize(99)", "1"},
        {"getActiveSlotForContainer(99)", "0"},
        {"getIndexForFilteredInvItem(1, 4)", "0"},
        {"getFilteredContainerId(5)", "0"},
        // The missing icon: of an empty slot, and of an item whose record has not arrived.
        {"getIconForSlot(1, 4)", "IconMissing"},
        {"getIconForSlot(1, 3)", "set:CoreWidgets image:IconMissing"},
        {"getNameForSlot(1, 4) .. '|' .. getNameForSlot(1, 3)", "Unknown|Unknown"},
        // Mail: the header past the count.
        {"next(mailGetHeaderInfo(mailGetHeaderCount()))", "nil"},
        // Vendor: the neutral table of a missing entry.
        {"(function() local t = getVendorItemInfo(-1, 0) return '[' .. t.Name .. '|' .. t.Icon .. '|' .. t.Description .. ']' "
         ".. t.Cost .. t.Quantity .. t.MaxQuantity .. t.LimitFlags .. t.Quality .. t.TechComp .. t.ItemId .. '|' .. t.SellSize end)()",
         "[||]0000000|1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mExpression);
        EXPECT_EQ(Value(c.mExpression), c.mValue);
    }
    // The filter calls in the table may have queued updates of their own. They are delivered and
    // the count is reset, so that only the next calls are measured.
    Deliver();
    updates.mCount = 0;
    // A selected quantity for a position outside the shown list changes nothing and queues no update.
    EXPECT_EQ(Lua("setVendorSelectedQuantity(-1, 5) setVendorSelectedQuantity(getVendorItemCount(), 5)"), "");
    Deliver();
    EXPECT_EQ(updates.mCount, 0);
    // The store has one entry, at position 0, so -1 and 1 lie just outside on either side, and the
    // quantity selected for that entry is still 0.
    EXPECT_EQ(Value("getVendorItemInfo(0, 0).Quantity"), "0");
    // The counter is a local object, so it has to be disconnected before it goes out of scope.
    ARVEventManager::GetInstance().Disconnect(&updates, &VendorUpdates::on);
}

TEST_F(ItemWindowTest, ItemFactsByItemIdComeFromTheTypeRecordWithDefaultsWithoutOne)
{
    DRX::RefCountedObj<DBInvItem> type(new DBInvItem);
    type->mId = 1004;
    type->mName = L"Relic Core";
    type->mTier = 3;
    type->mAppliedScienceId = 12;
    // Two flags are set and the others left clear, so the table below sees both answers and a
    // mixed-up flag would show.
    type->mItemFlags = DBInvItem::FlagKicker | DBInvItem::FlagResearchable;
    type->mDisciplines = {5, 9};
    LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(1004, type);
    updateItem(101, 1004, 1, 2);
    updateItem(102, 4242, 1, 3); // a type the cache does not hold
    Deliver();

    const struct
    {
        const char* mExpression;
        const char* mRelic;   // item 101
        const char* mMissing; // 102, whose record has not arrived, and 999, not held
    } cases[] = {
        {"getItemTier(%)", "3", "0"},
        {"getItemScience(%)", "12", "0"},
        {"getItemIsKicker(%)", "true", "false"},
        {"getItemIsResearchable(%)", "true", "false"},
        {"getItemIsReverseEngineerable(%)", "false", "false"},
        {"getItemIsElementaryComponent(%)", "false", "false"},
        {"table.concat(getItemDisciplines(%), ',')", "5,9", ""},
    };
    // Puts the item id in place of the % sign, so "getItemTier(%)" becomes "getItemTier(101)".
    // Each expression needs exactly one: without it, find gives npos and replace throws, and a
    // second one would stay in the Lua source.
    auto with = [](std::string aExpression, const char* aId) { return aExpression.replace(aExpression.find('%'), 1, aId); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mExpression);
        EXPECT_EQ(Value(with(c.mExpression, "101")), c.mRelic);
        EXPECT_EQ(Value(with(c.mExpression, "102")), c.mMissing);
        // Item 102 is held but has no type record, and 999 is not held at all. The two lookups
        // stop at different points and must give the same default.
        EXPECT_EQ(Value(with(c.mExpression, "999")), c.mMissing);
    }
    // The vault showed as shut whatever the server said.
    EXPECT_EQ(Value("isVaultOpen()"), "false");
    Queue(new Event_NetIn_onVaultOpen);
    Deliver();
    EXPECT_EQ(Value("isVaultOpen()"), "true") << "opened by the server";
    Queue(new Event_NetIn_onStoreClose);
    Deliver();
    EXPECT_EQ(Value("isVaultOpen()"), "false") << "closed with the store";
}

TEST_F(ItemWindowTest, ClosingTheWaymailWindowSendsNothingAndKeepsTheMessagesForTheNextOpening)
{
    announceMail();
    // The body arrives before it is asked for, so reading the message can show it at once without
    // a request.
    sendMailBody();
    Deliver();
    EXPECT_EQ(Lua("WaymailWindow:hide()"), "") << "an earlier test may have left it open";
    EXPECT_EQ(Lua("Items_OnToggleWaymail(nil, false)"), "");
    ASSERT_TRUE(Window("WaymailWindow")->isVisible());
    Select("WaymailWindow/List", 0);
    EXPECT_EQ(Lua("Items_ReadMail()"), "");
    Deliver();
    EXPECT_EQ(Text("WaymailWindow/Body"), "From Kell to Nova: Welcome\nSee the quartermaster.");

    EXPECT_EQ(Lua("Items_OnToggleWaymail(nil, false)"), "");
    EXPECT_FALSE(Window("WaymailWindow")->isVisible());
    EXPECT_EQ(Text("WaymailWindow/Body"), "");
    // Covers the reading as well as the closing, since nothing has been taken from the record
    // since the test began.
    EXPECT_TRUE(take().empty()) << "closing asks nothing of the server";
    // Closing empties only the window's text. Header and body stay with the mail manager, where
    // the next opening finds them.
    EXPECT_EQ(Value("mailGetHeaderCount()"), "1");
    EXPECT_EQ(Value("mailGetBodyInfo(9).Body"), "See the quartermaster.");
}

TEST_F(ItemWindowTest, DraggingAMailMessageRecordsItsIdWhetherOrNotItIsKnown)
{
    announceMail();
    Deliver();
    // Joins the drag's type and the mail id into one text, so a single comparison checks both.
    const char* drag = "(function() local t, info = getDragInfo() return t .. ' ' .. tostring(info.mailId) end)()";
    EXPECT_EQ(Lua("dragMailItem(9)"), "");
    EXPECT_EQ(Value(drag), "6 9");
    // No message 77 was announced. The drag records the id as given and does not look it up first.
    EXPECT_EQ(Lua("dragMailItem(77)"), "");
    EXPECT_EQ(Value(drag), "6 77");
}

// An item in the inventory had no tooltip at all.
TEST_F(ItemWindowTest, AnInventoryRowsTooltipShowsTheItemsNameKindStatsAndDescription)
{
    DRX::RefCountedObj<DBInvItem> type(new DBInvItem);
    type->mId = 1005;
    type->mName = L"Medic Kit";
    type->mDescription = L"Closes wounds in the field.";
    type->mQualityId = 3000;
    type->mTier = 2;
    type->mTechComp = 4;
    // This item fits only the main bag, which is not worn, so its tooltip has no "Worn on" line,
    // while the vest's has one for bag 7.
    type->mContainers = {1};
    type->mItemEvents = {{5u, 0u}};
    LibCategoryRegistry::findCategoryOf<DBInvItem>()->InsertElement(1005, type);
    updateItem(103, 1005, 1, 2);
    Deliver();
    EXPECT_EQ(Lua("Items_OnToggleInventory(nil, false)"), "");
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("InventoryWindow/List"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isItemTooltipsEnabled());
    std::vector<std::string> tips;
    for (std::size_t i = 0; i < list->getItemCount(); ++i)
        tips.emplace_back(list->getListboxItemFromIndex(i)->getTooltipText().c_str());
    // The vest's record sets no quality, tier, tech component or description, and its tooltip
    // leaves those lines out instead of showing blanks or zeros.
    EXPECT_EQ(tips, (std::vector<std::string>{
                        "Combat Vest\nWorn on: Chest",
                        "Medic Kit\nCan be used\nQuality: Good\nTier 2\nTech component: 4\nCloses wounds in the field.",
                    }));
    // Closes the window again, because the interface is shared with the other tests and they open
    // it with the same toggle.
    EXPECT_EQ(Lua("Items_OnToggleInventory(nil, false)"), "");
}
