/*
 * Checks an action bar of 200 slots through direct edits, the announcements these queue on an
 * event hub, and an Actions.xml in a folder the fixture provides. The fixture owns the hub, the
 * host and a temporary folder, and each test builds its ActionSet on them. Player events sent
 * through the hub drive the file: a cell creation loads it, a destruction saves and then empties
 * the bar. Other tests write the file by hand and call load() directly.
 */
#include "input/ActionSet.h"

#include "events/EntityEvents.h"
#include "events/EventSignal.h"
#include "events/GameEntitySubject.h"
#include "events/UIUnitEvents.h"
#include "tests/HostileFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // setSaveFolder() gets a plain function, which can't carry the fixture's path, so the path
    // goes through this global.
    std::wstring GFolder;
    std::wstring folder() { return GFolder; }

    struct Updates
    {
        std::vector<std::int32_t> mSlots;
        void onUpdate(const Event_UI_ActionUpdate* aEvent, void*) { mSlots.push_back(aEvent->mSlot); }
    };

    class ActionBar : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Process id and test name keep tests in parallel processes from sharing an
            // Actions.xml. Leftovers under the same name are removed first, since a cell creation
            // would load a stale file.
            mFolder = fs::temp_directory_path() / ("arv-actions-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(mFolder);
            fs::create_directories(mFolder);
            GFolder = mFolder.wstring();
            ActionSet::setSaveFolder(&folder);
            mHub.Connect(&mUpdates, &Updates::onUpdate);
        }
        void TearDown() override
        {
            mHub.Disconnect(&mUpdates, &Updates::onUpdate);
            ActionSet::setSaveFolder(nullptr);
            fs::remove_all(mFolder);
        }
        // Edits only queue their announcements; the broadcast delivers them. The list is emptied
        // first, so the result holds what this broadcast brought, in order of delivery.
        std::vector<std::int32_t> updates()
        {
            mUpdates.mSlots.clear();
            mHub.BroadCastEvents();
            return mUpdates.mSlots;
        }
        void cellCreated(std::int32_t aPlayer)
        {
            Event_Entity_ProxyPlayerCellCreated created;
            created.mEntityId = aPlayer;
            mHub.EmitImmediate(&created);
        }
        void destroyed(std::int32_t aPlayer)
        {
            Event_Entity_Destroyed gone;
            mHub.EmitImmediate(&gone, GameEntitySubject::FromEntityId(aPlayer));
        }
        std::string file() const
        {
            std::ifstream in(mFolder / "Actions.xml");
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }

        DRX::EventSignal mHub;
        ActionSetHost mHost;
        Updates mUpdates;
        fs::path mFolder;
    };
}

TEST_F(ActionBar, SlotsAndAnnouncements)
{
    ActionSet bar(mHub, mHost);
    EXPECT_EQ(bar.firstFreeSlot(), 0);
    bar.setAbilityAction(200, 5);
    bar.setAbilityAction(-1, 5);
    EXPECT_TRUE(updates().empty()) << "slots outside 0-199 are ignored";
    bar.setAbilityAction(199, 5);
    bar.setItemAction(3, 77);
    // The copy keeps kind and invoked id but takes on its new slot: item 77 of slot 3 becomes an
    // item 77 that reports slot 7.
    bar.copyAction(7, 3);
    bar.clearAction(10);
    EXPECT_EQ(updates(), (std::vector<std::int32_t>{199, 3, 7, 10})) << "clearing an empty slot announces too";
    ASSERT_NE(bar.getAction(7), nullptr);
    EXPECT_EQ(bar.getAction(7)->getSlot(), 7);
    EXPECT_EQ(bar.getAction(7)->getType(), Action::ItemKind);
    EXPECT_EQ(bar.getAction(7)->getInvokedId(), 77);
    EXPECT_EQ(bar.getAction(3)->getSlot(), 3) << "the source keeps its action";
    EXPECT_EQ(bar.getAction(199)->getQuantity(), -1);
    EXPECT_EQ(bar.getAction(3)->getQuantity(), 0);
    EXPECT_EQ(bar.getAction(200), nullptr);
    for (std::int32_t slot = 0; slot < ActionSet::SlotCount; ++slot)
        bar.setAbilityAction(slot, 1);
    EXPECT_EQ(bar.firstFreeSlot(), -1);
}

TEST_F(ActionBar, FileRoundTripAndOneSavePerCharacterSession)
{
    {
        // The inner block ends this bar before another is made on the same hub, so the second one
        // can know the actions from the file alone.
        ActionSet bar(mHub, mHost);
        cellCreated(42);
        bar.setAbilityAction(0, 11);
        bar.setItemAction(5, 22);
        bar.setAbilityAction(199, 33);
        // Regression: a second cell creation of the same player loaded the
        // file over the changes, and its later save replaced them.
        cellCreated(42);
        EXPECT_NE(bar.getAction(5), nullptr);
        destroyed(42);
        EXPECT_EQ(bar.getAction(0), nullptr) << "logging off empties the bar";
        destroyed(42); // no second save of the emptied bar
    }
    const std::string saved = file();
    EXPECT_NE(saved.find("<actionId>199</actionId>"), std::string::npos) << saved;
    // Slots are written in ascending order. A missing slot 0 would give npos, the largest value,
    // and fail here.
    EXPECT_LT(saved.find("<actionId>0</actionId>"), saved.find("<actionId>5</actionId>"));

    ActionSet bar(mHub, mHost);
    // Another entity id but the same folder: the file is found by folder, so player 43 gets what
    // 42 saved.
    cellCreated(43);
    ASSERT_NE(bar.getAction(5), nullptr);
    EXPECT_EQ(bar.getAction(5)->getType(), Action::ItemKind);
    EXPECT_EQ(bar.getAction(5)->getInvokedId(), 22);
    EXPECT_EQ(bar.getAction(199)->getInvokedId(), 33);
}

TEST_F(ActionBar, EntriesInAnyOrderAndBrokenFilesIgnoredWhole)
{
    auto write = [&](const std::string& aEntries) {
        std::ofstream(mFolder / "Actions.xml") << "<ActionListType>\n" << aEntries << "</ActionListType>\n";
    };
    // The first entry means slot 2 with invoked id 9: the actionId 1 nested in extra doesn't
    // count, and the elements may come in any order. Two entries claim slot 5. Slot 250 is out of
    // range, yet the load still succeeds.
    write("<actions><invokedId>9</invokedId><extra><actionId>1</actionId></extra><actionType>1</actionType>"
          "<actionId>2</actionId></actions>\n<actions><actionId>5</actionId><actionType>1</actionType>"
          "<invokedId>1</invokedId></actions>\n<actions><actionId>5</actionId><actionType>2</actionType>"
          "<invokedId>6</invokedId></actions>\n<actions><actionId>250</actionId><actionType>1</actionType>"
          "<invokedId>6</invokedId></actions>\n");
    ActionSet bar(mHub, mHost);
    EXPECT_TRUE(bar.load());
    ASSERT_NE(bar.getAction(2), nullptr);
    EXPECT_EQ(bar.getAction(2)->getInvokedId(), 9);
    EXPECT_EQ(bar.getAction(5)->getType(), Action::ItemKind) << "the later entry wins";

    ActionSet other(mHub, mHost);
    // An entry without invokedId makes the whole load fail, unlike one with a slot out of range.
    write("<actions><actionId>1</actionId><actionType>1</actionType></actions>\n");
    EXPECT_FALSE(other.load());
    write("<actions><actionId>x</actionId>");
    EXPECT_FALSE(other.load());
    EXPECT_EQ(other.firstFreeSlot(), 0) << "nothing of a broken file is used";
}

// Fault pinned down: a FIFO in place of the action bar blocked the program,
// and /dev/zero there filled its memory.
TEST_F(ActionBar, AFileThatIsNoRegularFileIsRefused)
{
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        ASSERT_TRUE(ArvTest::MakeHostileFile(mFolder / "Actions.xml", kind));
        ActionSet bar(mHub, mHost);
        EXPECT_FALSE(bar.load());
        EXPECT_EQ(bar.firstFreeSlot(), 0);
    }
}
