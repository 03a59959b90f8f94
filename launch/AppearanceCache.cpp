/*
 * Keeps raw mesh pointers in one map under a shared mutex: lookups share the lock, while
 * inserting, clearing and purging take it exclusively. The callback registered during static
 * initialisation reaches the cache through GInstance, which stays null until instance() first
 * builds it.
 */
#include "launch/AppearanceCache.h"

#include "events/ARVEventManager.h"
#include "platform/engine/UnObject.h"

#include <atomic>
#include <mutex>

namespace
{
    std::atomic<AppearanceCache*> GInstance{nullptr};

    // Before the entry runs: the collector's slot 2 belongs to the cache. This
    // unit is linked wherever the cache is used, and an unused cache holds
    // nothing to purge.
    const bool GPurgeRegistered = [] {
        appRegisterPostGarbageCollectionCallback(2, &AppearanceCache::purgeCollected);
        return true;
    }();
}

AppearanceCache& AppearanceCache::instance()
{
    static AppearanceCache* const cache = [] {
        auto* created = new AppearanceCache;
        GInstance.store(created);
        return created;
    }();
    return *cache;
}

AppearanceCache::AppearanceCache()
{
    (void)GPurgeRegistered;
    ARVEventManager::GetInstance().Connect(this, &AppearanceCache::onMapUnloaded);
}

UObject* AppearanceCache::find(const std::string& aHash) const
{
    if (GIsEditor && !GIsPlayInEditorWorld)
        return nullptr;
    std::shared_lock lock(mLock);
    const auto found = mEntries.find(aHash);
    return found != mEntries.end() ? found->second : nullptr;
}

void AppearanceCache::add(const std::string& aHash, UObject* aMesh)
{
    std::unique_lock lock(mLock);
    mEntries.emplace(aHash, aMesh);
}

void AppearanceCache::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    std::unique_lock lock(mLock);
    mEntries.clear();
}

void AppearanceCache::purgeCollected()
{
    // Reading GInstance instead of calling instance() keeps a collection from building the cache,
    // and with it the event connection, just to purge an empty map.
    AppearanceCache* cache = GInstance.load();
    if (cache == nullptr)
        return;
    std::unique_lock lock(cache->mLock);
    // The flag is read through the stored pointer, so this has to run while the marked objects
    // still exist. Null entries are tested first and stay.
    std::erase_if(cache->mEntries,
                  [](const auto& aEntry) { return aEntry.second != nullptr && aEntry.second->HasAnyFlags(RF_Unreachable); });
}
