// The item features' message costs against reading the same records into
// plain vectors: 1,000 item updates of a known inventory applied and their
// slot events delivered in one broadcast, and a store opening with 500 goods
// (each asking for its record, the shown list rebuilt after each as the
// store's rules say) with its events delivered.
#include "bench/BenchSummary.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"
#include "gameplay/Inventory.h"
#include "gameplay/Vendor.h"
#include "net/events/NetworkEvents.h"

#include <filesystem>
#include <vector>

namespace
{
    // ItemRecords numbers its items and slots from 1 to this count, and InventoryUpdates gives its
    // bag the same number of slots, so a full set of records fits the bag exactly.
    constexpr std::int32_t Items = 1000;
    constexpr std::int32_t Goods = 500;

    // The static local runs the set-up once per process, on the first call. The benchmark library
    // may enter a benchmark function several times, and InventoryUpdates and StoreOpening both
    // call this, so later calls must find the work done. They call it before their timed loops.
    void Registry()
    {
        static const bool initialised = [] {
            const auto folder = std::filesystem::temp_directory_path() / "arv-bench-inventory";
            LibCategoryRegistry::Initialize(folder.wstring(), &ARVEventManager::GetInstance());
            return true;
        }();
        (void)initialised;
    }

    // The records form a permutation of the slots, so no two items share one. With shift 0, id 1
    // goes to slot 2 and id 1000 to (1000 + 0) % 1000 + 1 = 1. With shift 1, id 1 goes to slot 3,
    // id 999 to slot 1 and id 1000 to slot 2. Two lists with shifts 0 and 1 therefore differ in
    // the slot of every item.
    DRX::TypedPropertyList ItemRecords(std::int32_t aSlotShift)
    {
        DRX::TypedPropertyList list;
        for (std::int32_t id = 1; id <= Items; ++id)
        {
            DRX::TypedPropertyTree record;
            record.setProperty("id", id);
            // The 1,000 items share 50 type numbers, 1000 to 1049, so 20 items have each type; ids
            // 50 and 100 both get 1000.
            record.setProperty("dbid", 1000 + id % 50);
            record.setProperty("stackSize", std::int32_t(1));
            record.setProperty("slotID", (id + aSlotShift) % Items + 1);
            record.setProperty("containerID", std::int32_t(1));
            list.addProperty(record);
        }
        return list;
    }

    // Goods have distinct item ids, 2000 to 2499, so no two of them name the same item. The cost
    // is a list inside the record, which makes a reader unpack a second level: good 3 asks for 13
    // of cost type 1.
    DRX::TypedPropertyList GoodsRecords()
    {
        DRX::TypedPropertyList list;
        for (std::int32_t index = 0; index < Goods; ++index)
        {
            DRX::TypedPropertyTree cost;
            cost.setProperty("type", std::int32_t(1));
            cost.setProperty("quantity", std::int32_t(10 + index));
            DRX::TypedPropertyList costs;
            costs.addProperty(cost);
            DRX::TypedPropertyTree record;
            record.setProperty("index", index);
            record.setProperty("itemId", 2000 + index);
            record.setProperty("quantity", std::int32_t(1));
            record.setProperty("costList", costs);
            list.addProperty(record);
        }
        return list;
    }

    // PlainGoods reuses this struct for goods: there id holds the index, type the item id, stack
    // the quantity and slot the cost, while container stays unused.
    struct PlainItem
    {
        std::int32_t id, type, stack, slot, container;
    };

    // Set-up brings the inventory to a known state first, with the bag announced before the items
    // that name it as their container. The loop then times applying a message together with
    // delivering its events.
    void InventoryUpdates(benchmark::State& aState)
    {
        Registry();
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        Inventory inventory(hub);
        Event_NetIn_onContainerInfo bags;
        DRX::TypedPropertyTree bag;
        bag.setProperty("BagId", std::int32_t(1));
        bag.setProperty("NumberOfSlots", Items);
        DRX::TypedPropertyList bagList;
        bagList.addProperty(bag);
        bags.setProperty("BagInfo", bagList);
        inventory.onContainerInfo(&bags, nullptr);
        Event_NetIn_onUpdateItem first;
        first.setProperty("ItemUpdates", ItemRecords(0));
        inventory.onUpdateItem(&first, nullptr);
        // The events of the set-up are delivered here, outside the timing, so that they do not
        // count towards the first measured broadcast.
        hub.BroadCastEvents();
        hub.BroadCastEvents();
        // Both messages are built beforehand, which keeps the cost of making 1,000 records out of
        // the timed loop.
        Event_NetIn_onUpdateItem moves[2];
        moves[0].setProperty("ItemUpdates", ItemRecords(1));
        moves[1].setProperty("ItemUpdates", ItemRecords(0));
        int turn = 0;
        for (auto _ : aState)
        {
            // The index flips between 1 and 0, so successive messages carry different slot shifts.
            // Sending one message over and over would stop moving the items after the first pass.
            inventory.onUpdateItem(&moves[turn ^= 1], nullptr);
            hub.BroadCastEvents();
        }
        aState.SetItemsProcessed(aState.iterations() * Items);
    }

    // The baseline unpacks the same five properties from the same kind of records. What
    // InventoryUpdates takes beyond this is the cost of the inventory and its events.
    void PlainItems(benchmark::State& aState)
    {
        const DRX::TypedPropertyList records = ItemRecords(1);
        for (auto _ : aState)
        {
            std::vector<PlainItem> items;
            // One allocation per pass, made up front, so growing the vector does not blur the
            // comparison.
            items.reserve(Items);
            for (const auto& element : records)
            {
                DRX::TypedPropertyTree record;
                element.getProperty(record);
                PlainItem& item = items.emplace_back();
                record.getProperty("id", item.id);
                record.getProperty("dbid", item.type);
                record.getProperty("stackSize", item.stack);
                record.getProperty("slotID", item.slot);
                record.getProperty("containerID", item.container);
            }
            benchmark::DoNotOptimize(items.data());
        }
        aState.SetItemsProcessed(aState.iterations() * Items);
    }

    // The same message for entity 7 is handled in each pass by the same vendor, with no closing
    // message in between. The vendor is declared after the inventory it points to and is therefore
    // destroyed before it.
    void StoreOpening(benchmark::State& aState)
    {
        Registry();
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        Inventory inventory(hub);
        Vendor vendor(hub, &inventory);
        Event_NetIn_onStoreOpen open;
        open.setProperty("EntityId", std::int32_t(7));
        open.setProperty("Items", GoodsRecords());
        for (auto _ : aState)
        {
            vendor.onStoreOpen(&open, nullptr);
            hub.BroadCastEvents();
        }
        aState.SetItemsProcessed(aState.iterations() * Goods);
    }

    void PlainGoods(benchmark::State& aState)
    {
        const DRX::TypedPropertyList records = GoodsRecords();
        for (auto _ : aState)
        {
            std::vector<PlainItem> goods;
            goods.reserve(Goods);
            for (const auto& element : records)
            {
                DRX::TypedPropertyTree record;
                element.getProperty(record);
                PlainItem& good = goods.emplace_back();
                record.getProperty("index", good.id);
                record.getProperty("itemId", good.type);
                record.getProperty("quantity", good.stack);
                DRX::TypedPropertyList costs;
                record.getProperty("costList", costs);
                for (const auto& cost : costs)
                {
                    DRX::TypedPropertyTree entry;
                    cost.getProperty(entry);
                    // A later cost entry would overwrite an earlier one; GoodsRecords gives one
                    // entry per good, so slot ends up as 10 + index.
                    entry.getProperty("quantity", good.slot);
                }
            }
            benchmark::DoNotOptimize(goods.data());
        }
        aState.SetItemsProcessed(aState.iterations() * Goods);
    }
}

BENCHMARK(InventoryUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreOpening)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainGoods)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // The two middle names must match the registered function names above, so renaming a
        // benchmark means changing them here too.
        aReport.compare("1,000 item updates in one broadcast", "InventoryUpdates", "PlainItems", "inventory",
                        "plain vector");
        aReport.compare("a store opening with 500 goods", "StoreOpening", "PlainGoods", "vendor", "plain vector");
    });
}
