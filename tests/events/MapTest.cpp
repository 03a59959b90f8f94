/*
 * Checks the map notifiers and the blip list behind a map category. The notifiers only queue
 * events on the process-wide hub, so a listener hears nothing until the hub broadcasts. The
 * category part watches reference counts to show that each list entry holds exactly one reference
 * and gives it up on removal or when the category dies.
 */
#include "events/ARVEventManager.h"
#include "events/MapCategory.h"
#include "events/MapChangeNotifiers.h"
#include "events/UITravelEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct MapListener
    {
        int mMinimap = 0;
        // The hub outlives this listener, so the destructor must take the subscription back or a
        // later broadcast would call a dead object.
        MapListener() { ARVEventManager::GetInstance().Connect(this, &MapListener::OnMinimap); }
        ~MapListener() { ARVEventManager::GetInstance().Disconnect(this, &MapListener::OnMinimap); }
        void OnMinimap(const Event_UI_MinimapUpdated*, void*) { ++mMinimap; }
    };

    struct TestBlip : DRX::CountedBase
    {
        // Shared by all blips of the process, so a test sets it to zero before it counts.
        static inline int sDestroyed = 0;
        ~TestBlip() override { ++sDestroyed; }
    };
    using Handle = DRX::RefCountedObj<TestBlip>;

    std::vector<const TestBlip*> listed(const MapCategory<TestBlip>& aCategory)
    {
        std::vector<const TestBlip*> blips;
        for (const Handle& handle : aCategory.blips())
            blips.push_back(handle.get());
        return blips;
    }
}

TEST(MapChangeNotifiers, EachCallQueuesOneOwnedEvent)
{
    MapListener listener;
    auto& hub = ARVEventManager::GetInstance();
    // Empties the hub of anything queued earlier; otherwise the exact count of four below could
    // not be relied on.
    hub.BroadCastEvents();
    notifyMinimapUpdated();
    notifyMinimapUpdated();
    notifyWorldMapUpdated();
    notifyGalaxyMapUpdated();
    EXPECT_EQ(listener.mMinimap, 0) << "nothing before the broadcast";
    EXPECT_EQ(hub.QueuedCount(), 4u);
    EXPECT_EQ(hub.BroadCastEvents(), 4) << "the two without subscribers are taken and freed too";
    EXPECT_EQ(listener.mMinimap, 2);
}

TEST(MapCategory, AddAndRemoveKeepInsertionOrderAndCounts)
{
    TestBlip::sDestroyed = 0;
    Handle a(new TestBlip);
    Handle b(new TestBlip);
    Handle stray(new TestBlip);
    {
        MapCategory<TestBlip> category;
        category.addBlip(a);
        category.addBlip(b);
        category.addBlip(a);
        EXPECT_EQ(listed(category), (std::vector<const TestBlip*>{a.get(), b.get(), a.get()}));
        // The local handle plus two entries for the same blip make three; duplicates are kept, not
        // merged.
        EXPECT_EQ(a->refCount(), 3) << "one reference per entry";

        category.removeBlip(a);
        EXPECT_EQ(listed(category), (std::vector<const TestBlip*>{b.get(), a.get()})) << "only the first entry goes";
        EXPECT_EQ(a->refCount(), 2);

        category.removeBlip(stray);
        EXPECT_EQ(listed(category), (std::vector<const TestBlip*>{b.get(), a.get()}));
        EXPECT_EQ(stray->refCount(), 1);

        // A blip whose other handles are gone stays alive while it is listed.
        TestBlip* onlyListed = new TestBlip;
        category.addBlip(Handle(onlyListed));
        EXPECT_EQ(onlyListed->refCount(), 1);
        EXPECT_EQ(TestBlip::sDestroyed, 0);
        // The count lives in the blip itself, so a second handle may be made from the raw pointer.
        // It raises the count to 2, the removal lowers it to 1, and the end of the temporary
        // destroys the blip.
        category.removeBlip(Handle(onlyListed));
        EXPECT_EQ(TestBlip::sDestroyed, 1);
    }
    EXPECT_EQ(a->refCount(), 1) << "the category's entries went with it";
    EXPECT_EQ(b->refCount(), 1);
}
