/*
 * Runs crafting requests against the global event hub and checks what comes out in three ways:
 * outgoing events, feedback warnings and exceptions. The fixture plays the server and the
 * inventory: know and allowAll deliver updates, and hold fills the item map that the lookup hook
 * reads. CraftingRecorder turns each event it hears into a short text line, so one comparison
 * covers kind, content and order. Events pass through a queue, so its take drains first and then
 * empties the list; tests call it once after preparing to drop the lines which that caused.
 * Warnings come straight from the hook during the request and need no drain.
 */
#include "tests/gameplay/MissionTestSupport.h"

#include "common/DRXException.h"
#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "events/UICraftingEvents.h"
#include "gameplay/Crafting.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace MissionTest;
using ARV::Crafting;

namespace
{
    // Puts a space before each id, so ids 1 and 2 give " 1 2" and an empty list gives an empty
    // string. That is why expected lines read "craft 30: 1 2".
    std::string Ids(const DRX::TypedPropertyList& aList)
    {
        std::string text;
        for (const auto& element : aList)
        {
            std::int32_t id = 0;
            element.getProperty(id);
            text += " " + std::to_string(id);
        }
        return text;
    }

    // Connected for its whole life. The hub is global and outlives it, so each Connect in the
    // constructor needs its matching Disconnect in the destructor, or the hub would keep a
    // dangling pointer.
    class CraftingRecorder
    {
    public:
        CraftingRecorder()
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &CraftingRecorder::onCraft);
            hub.Connect(this, &CraftingRecorder::onAlloy);
            hub.Connect(this, &CraftingRecorder::onResearch);
            hub.Connect(this, &CraftingRecorder::onReverse);
            hub.Connect(this, &CraftingRecorder::onAllowed);
            hub.Connect(this, &CraftingRecorder::onBlueprint);
        }
        ~CraftingRecorder()
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &CraftingRecorder::onCraft);
            hub.Disconnect(this, &CraftingRecorder::onAlloy);
            hub.Disconnect(this, &CraftingRecorder::onResearch);
            hub.Disconnect(this, &CraftingRecorder::onReverse);
            hub.Disconnect(this, &CraftingRecorder::onAllowed);
            hub.Disconnect(this, &CraftingRecorder::onBlueprint);
        }
        // Connections are tied to the address of this object: a copy would not be connected
        // itself, yet its destructor would try to disconnect.
        CraftingRecorder(const CraftingRecorder&) = delete;
        CraftingRecorder& operator=(const CraftingRecorder&) = delete;

        void onCraft(Event_NetOut_Craft* aEvent, void*)
        {
            DRX::TypedPropertyList items;
            aEvent->getProperty("aItems", items);
            mLines.push_back("craft " + std::to_string(read(*aEvent, "aCraftId")) + ":" + Ids(items));
        }
        void onAlloy(Event_NetOut_Alloy* aEvent, void*)
        {
            DRX::TypedPropertyList items;
            aEvent->getProperty("aLowerTierItems", items);
            // The first number is the blueprint, the second the item used as the component; it is
            // 0 when the request named none, as in "alloy 31 0: 1".
            mLines.push_back("alloy " + std::to_string(read(*aEvent, "aCraftId")) + " " +
                             std::to_string(read(*aEvent, "aCurrentTierItemId")) + ":" + Ids(items));
        }
        void onResearch(Event_NetOut_Research* aEvent, void*)
        {
            DRX::TypedPropertyList kickers;
            aEvent->getProperty("aKickers", kickers);
            mLines.push_back("research " + std::to_string(read(*aEvent, "aItemId")) + ":" + Ids(kickers));
        }
        void onReverse(Event_NetOut_ReverseEngineer* aEvent, void*)
        {
            mLines.push_back("reverse " + std::to_string(read(*aEvent, "aItemId")));
        }
        void onAllowed(const Event_UI_CraftingAllowedUpdate*, void*) { mLines.push_back("allowed"); }
        void onBlueprint(const Event_UI_BlueprintUpdate* aEvent, void*)
        {
            mLines.push_back("blueprint " + std::to_string(aEvent->mBlueprintId));
        }

        // Returns only what has been recorded since the last call, so a test can check one step
        // after another.
        std::vector<std::string> take()
        {
            Drain();
            return std::exchange(mLines, {});
        }

    private:
        template <class E>
        static std::int32_t read(const E& aEvent, const char* aName)
        {
            std::int32_t value = 0;
            aEvent.getProperty(aName, value);
            return value;
        }

        std::vector<std::string> mLines;
    };

    DRX::RefCountedObj<DBInvItem> Type(std::int32_t aId, std::uint32_t aFlags, std::int32_t aTier = 0,
                                       std::int32_t aQuality = 0)
    {
        DRX::RefCountedObj<DBInvItem> type(new DBInvItem);
        type->mId = aId;
        type->mItemFlags = aFlags;
        type->mTier = aTier;
        type->mQualityId = aQuality;
        return type;
    }

    // The map leads from item type id to needed quantity: {{100, 2}, {101, 1}} asks for two of
    // type 100 and one of type 101. It becomes the blueprint's single component set; an empty map
    // still adds a set, one that requires nothing.
    DRX::RefCountedObj<ARV::Blueprint> MakeBlueprint(std::int32_t aId, std::uint32_t aFlags,
                                                     std::map<std::int32_t, std::int32_t> aComponents)
    {
        DRX::RefCountedObj<ARV::Blueprint> blueprint(new ARV::Blueprint);
        blueprint->mId = aId;
        blueprint->mProductId = 900;
        blueprint->mBlueprintFlags = aFlags;
        blueprint->mComponentSets.push_back(std::move(aComponents));
        return blueprint;
    }

    class CraftingTest : public MissionFixture
    {
    protected:
        void SetUp() override
        {
            MissionFixture::SetUp();
            // know and the request tests dereference what findCategoryOf returns for blueprints,
            // so the category has to be registered before they run.
            CookedTest::InsertCategory<ARV::Blueprint>();
            Crafting::Hooks hooks;
            // An id that is not in the map gives an empty optional; the requests turn that into
            // the exception "No inventory item with id: 7".
            hooks.mFindItem = [this](std::int32_t aId) -> std::optional<Crafting::HeldItem> {
                const auto found = mItems.find(aId);
                return found != mItems.end() ? std::optional(found->second) : std::nullopt;
            };
            // Narrows character by character, which keeps the text intact only while the warnings
            // are plain ASCII.
            hooks.mWriteFeedback = [this](const std::wstring& aText) { mWarnings.emplace_back(aText.begin(), aText.end()); };
            mCrafting = std::make_unique<Crafting>(ARVEventManager::GetInstance(), hooks);
        }
        void TearDown() override
        {
            // Goes first, while the map and the list its hooks capture are still alive. Events
            // left in the queue are then drained without a crafting object to receive them.
            mCrafting.reset();
            Drain();
            MissionFixture::TearDown();
        }

        // aType may be null: the item is then held with type id 0 and no type record, which the
        // reverse engineering test uses. Holding the same id again replaces the entry.
        void hold(std::int32_t aItemId, std::int32_t aStack, const DRX::RefCountedObj<DBInvItem>& aType)
        {
            mItems[aItemId] = {aItemId, aStack, aType.get() != nullptr ? aType->mId : 0, aType};
        }
        // The server names aBlueprint as known and its record arrives.
        void know(const DRX::RefCountedObj<ARV::Blueprint>& aBlueprint)
        {
            // A blueprint needs both halves to be usable: being named by the update, and having
            // its record in the category. Blueprint 45 gets only the second half in a later test,
            // and its request throws. The ready event is queued last and reaches its listeners at
            // the next drain.
            Event_NetIn_onUpdateKnownCrafts update;
            DRX::TypedPropertyList list;
            list.addProperty(aBlueprint->mId);
            update.setProperty("aCraftList", list);
            Deliver(update);
            LibCategoryRegistry::findCategoryOf<ARV::Blueprint>()->InsertElement(aBlueprint->mId, aBlueprint);
            QueueReady(aBlueprint->mId, aBlueprint);
        }
        void allowAll()
        {
            // One entry under "items" for each of the four types is enough to keep the "No
            // currently active tool or machine" warnings away. The research test leaves this call
            // out in order to see them.
            Event_NetIn_onUpdateCraftingOptions update;
            DRX::TypedPropertyTree options;
            for (const char* name : {"crafting", "alloying", "research", "reverseEngineering"})
            {
                DRX::TypedPropertyTree entry;
                DRX::TypedPropertyList items;
                items.addProperty(std::int32_t(1));
                entry.setProperty("items", items);
                options.setProperty(name, entry);
            }
            update.setProperty("aOptions", options);
            Deliver(update);
        }
        std::vector<std::string> warnings() { return std::exchange(mWarnings, {}); }

        CraftingRecorder mRecorder;
        std::map<std::int32_t, Crafting::HeldItem> mItems;
        std::vector<std::string> mWarnings;
        std::unique_ptr<Crafting> mCrafting;
    };

    std::string Message(const DRX::Exception& aError)
    {
        std::ostringstream text;
        aError.print(text);
        return text.str();
    }
}

TEST_F(CraftingTest, TypesOutsideTheFourThrowAndOptionsKeepTheLastValue)
{
    try
    {
        mCrafting->getKnownBlueprints(3);
        // Reached only when the call did not throw; without it the test would pass silently in
        // that case.
        ADD_FAILURE() << "type 3 is no crafting type";
    }
    catch (const DRX::Exception& error)
    {
        EXPECT_EQ(Message(error), "Crafting::getKnownBlueprints(): Unknown crafting type 3 specified");
    }
    // The valid types are the single bits 1, 2, 4 and 8. 16 is the bit after the last one, and 3
    // above is two bits at once, so being within the range is not enough.
    EXPECT_THROW(mCrafting->isCraftTypeAllowed(16), DRX::Exception);
    // Compares addresses: types 2 and 4 must share one list, not merely hold equal ones.
    EXPECT_EQ(&mCrafting->getKnownBlueprints(2), &mCrafting->getKnownBlueprints(4));

    Event_NetIn_onUpdateCraftingOptions update;
    DRX::TypedPropertyTree options;
    DRX::TypedPropertyTree crafting;
    DRX::TypedPropertyList items;
    // Two values in one list: the later one wins, so mItems becomes 9 and not 5 or 14. The empty
    // "entities" list gives 0, and type 8, which the update does not mention, stays at 0.
    items.addProperty(std::int32_t(5));
    items.addProperty(std::int32_t(9));
    crafting.setProperty("items", items);
    crafting.setProperty("entities", DRX::TypedPropertyList());
    options.setProperty("crafting", crafting);
    update.setProperty("aOptions", options);
    Deliver(update);
    EXPECT_EQ(mCrafting->isCraftTypeAllowed(1).mItems, 9);
    EXPECT_EQ(mCrafting->isCraftTypeAllowed(1).mEntities, 0);
    EXPECT_EQ(mCrafting->isCraftTypeAllowed(8).mItems, 0);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"allowed"}));
}

// A ready event appended its blueprint again, and any loaded blueprint
// became known.
TEST_F(CraftingTest, OnlyBlueprintsNamedKnownJoinTheirListOnce)
{
    know(MakeBlueprint(31, ARV::Blueprint::FlagAlloy, {}));
    // The second ready event for 31 must neither add the id again nor announce it again. 32
    // becomes ready without having been named known, so it appears in no line and the list of type
    // 1 stays empty.
    QueueReady(31, MakeBlueprint(31, ARV::Blueprint::FlagAlloy, {}));
    QueueReady(32, MakeBlueprint(32, 0, {}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"blueprint 31"}));
    EXPECT_EQ(mCrafting->getKnownBlueprints(8), (std::vector<std::int32_t>{31}));
    EXPECT_TRUE(mCrafting->getKnownBlueprints(1).empty());
}

TEST_F(CraftingTest, CraftingWarnsAboutComponentsAndStillSends)
{
    allowAll();
    know(MakeBlueprint(30, 0, {{100, 2}, {101, 1}}));
    // Drops the lines that allowAll and know caused, so the later checks see only the requests.
    mRecorder.take();
    hold(1, 2, Type(100, 0));
    hold(2, 1, Type(101, 0));
    hold(3, 1, Type(555, 0));
    // Item 3 is of type 555, which the blueprint does not ask for: it causes the warning and is
    // left out of the event. Items 1 and 2 supply two of type 100 and one of type 101, so nothing
    // is reported missing.
    mCrafting->requestCraft(30, 0, {3, 1, 2}, {});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"This item is either not required for this blueprint, or a "
                                                    "sufficient quantity has already been provided"}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"craft 30: 1 2"}));

    // The stack of two in item 1 already covers type 100, so naming it again is surplus and it is
    // sent once. Type 101 is not supplied at all, hence the second warning.
    mCrafting->requestCraft(30, 0, {1, 1}, {});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"This item is either not required for this blueprint, or a "
                                                    "sufficient quantity has already been provided",
                                                    "Not all required components have been provided"}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"craft 30: 1"}));
}

TEST_F(CraftingTest, RequestsThatCannotBeMadeThrowAndSendNothing)
{
    know(MakeBlueprint(30, 0, {{100, 1}}));
    mRecorder.take();
    struct Case
    {
        const char* mName;
        // Each row carries its own call, because the requests differ in kind and arguments; the
        // loop runs them all under the same exception check.
        std::function<void()> mRequest;
        std::string mMessage;
    };
    const Case cases[] = {
        {"an item not held", [this] { mCrafting->requestCraft(30, 0, {7}, {}); }, "No inventory item with id: 7"},
        {"no record", [this] { mCrafting->requestCraft(44, 0, {}, {}); }, "No blueprint with id: 44"},
        {"a kicker not held", [this] { mCrafting->requestResearch(7, {}); }, "No inventory item with id: 7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        try
        {
            c.mRequest();
            ADD_FAILURE() << "no exception";
        }
        catch (const DRX::Exception& error)
        {
            EXPECT_EQ(Message(error), c.mMessage);
        }
    }
    // Puts the record in place without any update naming it, so this request cannot fail for lack
    // of a record.
    LibCategoryRegistry::findCategoryOf<ARV::Blueprint>()->InsertElement(45, MakeBlueprint(45, 0, {}));
    EXPECT_THROW(mCrafting->requestCraft(45, 0, {}, {}), DRX::Exception) << "cached but not known";
    EXPECT_TRUE(mRecorder.take().empty());
    EXPECT_EQ(LibCategoryRegistry::findCategoryOf<ARV::Blueprint>()->GetDeferredRequestCount(), 2u)
        << "30 by the known-crafts update, the missing 44 by the request";
}

TEST_F(CraftingTest, AlloyingCountsTheElementaryComponentsPerQuality)
{
    allowAll();
    know(MakeBlueprint(31, ARV::Blueprint::FlagAlloy, {{200, 1}}));
    mRecorder.take();
    // The component has tier 3, so elementary components must have tier 2. Items 2 and 3 do; item
    // 4 has tier 1 and will draw the tier warning.
    hold(1, 1, Type(200, 0, 3));
    hold(2, 10, Type(300, DBInvItem::FlagElementaryComponent, 2, 2000));
    hold(3, 1, Type(301, DBInvItem::FlagElementaryComponent, 2, 5000));
    hold(4, 1, Type(302, DBInvItem::FlagElementaryComponent, 1, 3000));
    // Ten pieces of quality 2000 meet the quantity, so nothing is warned about.
    mCrafting->requestCraft(31, 0, {1}, {2});
    EXPECT_TRUE(warnings().empty());
    // Adding the single piece of quality 5000 completes a second quality as well, which shows that
    // the needed quantity depends on the quality: ten pieces for one, one for the other.
    mCrafting->requestCraft(31, 0, {1}, {2, 3});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Multiple categories of elementary components were met"}));
    mCrafting->requestCraft(31, 0, {1}, {4});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Elementary components must be one tier lower than the component",
                                                    "The quantity of elementary components per item quality was not met"}));
    // Without a component, and with item 1 offered as an elementary one although it lacks the
    // flag, all of these checks report together; one failure does not stop the next check.
    mCrafting->requestCraft(31, 0, {}, {1});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Not all required components have been provided",
                                                    "Alloying requires a component",
                                                    "This item may not be used as an elementary component",
                                                    "The quantity of elementary components per item quality was not met"}));
    // Warnings do not hold a request back. Unlike a plain craft, which leaves out unneeded items,
    // alloying sends the elementary list as given.
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"alloy 31 1: 2", "alloy 31 1: 2 3", "alloy 31 1: 4",
                                                          "alloy 31 0: 1"}));
}

TEST_F(CraftingTest, ResearchAndReverseEngineeringWarnings)
{
    hold(1, 1, Type(100, DBInvItem::FlagResearchable));
    hold(2, 1, Type(101, DBInvItem::FlagKicker));
    hold(3, 1, Type(102, 0));
    hold(4, 1, DRX::RefCountedObj<DBInvItem>());
    // The repeated kicker 2 draws the first warning and item 3, which lacks the kicker flag, the
    // second. The event still carries all three ids.
    mCrafting->requestResearch(1, {2, 2, 3});
    EXPECT_EQ(warnings(), (std::vector<std::string>{"This applied science cannot have another kicker added",
                                                    "This item is not a kicker",
                                                    "No currently active tool or machine allows you to research right now"}));
    // Item 4 has no type record, so it counts as not reverse engineerable, and the request is sent
    // all the same.
    mCrafting->requestReverseEngineer(4);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"This item is not reverse engineerable",
                                                    "No currently active tool or machine allows you to reverse engineer right now"}));
    mCrafting->requestSpendSciencePoint(6);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"research 1: 2 2 3", "reverse 4"}));
}
