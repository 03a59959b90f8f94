// Detail::ServerSource: keeps one server category (1-20) in step with the
// server and turns what the server sends into stored elements and cache
// events.
//
// The exchange, once per connection: Event_Net_Connected arms the start
// trigger (once, however often the connection is reported); the first
// Event_Entity_ProxyPlayerBaseCreated afterwards queues
// Event_NetOut_versionInfoRequest {"CategoryId", "Version"} and disarms it.
// Event_NetIn_onVersionInfo of this category drops what it names
// ("InvalidateAll" or "InvalidKeys"), takes "Version" and "RequiredUpdates"
// (the elements the server pushes now) and publishes the elements that came
// before it. Each pushed element is proxy data of kind 0: int32 category,
// int32 key (little-endian), then the record. Event_NetIn_onCookedDataError
// {"categoryID", "elementKey"} reports an element the server cannot give.
// Event_Net_Disconnected makes the category out of step again and drops the
// pending elements (never stored).
//
// Published elements are stored (archive and memory) and announced with an
// owned Event_Cache_ElementReady at the next broadcast; an element whose
// archive write fails is announced with Event_Cache_ElementError, so nobody
// waits for it for ever. Each commit rewrites the whole archive, so the
// archive changes of an exchange are committed together, and the elements
// announced after it: at the end of the answer (its removals, the version
// and the elements that came before it), when the server has pushed what it
// announced (a single requested element therefore commits at once), every
// StagedLimit elements of a long push, and at a disconnection. At most
// PendingLimit elements are held before the answer; later ones are refused
// with an error event. Requests for missing elements made while the server
// is still pushing (GetRequiredUpdates() != 0) are remembered and sent once
// the count reaches zero.
//
// Subscriptions live from construction to destruction; every handler runs
// inside the hub's broadcast on the main thread.
#pragma once

#include "common/DRXLog.h"
#include "cooked/ZipStorage.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/ConnectionEvents.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"

#include <climits>
#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Detail
{
    // Queued owned on the program's hub, delivered at the next broadcast.
    void QueueVersionInfoRequest(std::int32_t aCategoryId, std::int32_t aVersion);
    void QueueElementDataRequest(std::int32_t aCategoryId, std::int32_t aKey);
    // Four bytes, little-endian; false (aValue unchanged) when they are not there.
    bool ReadInt32LE(std::istream& aStream, std::int32_t& aValue);

    template <int N, class Key, class Element, class Ref, class Storage, class ReadyEvent, class ErrorEvent>
    class ServerSource : public Storage
    {
    public:
        static constexpr std::int32_t NotYetTold = INT_MAX;
        // A long push commits in steps: what a crash can lose, and what the
        // staged announcements hold, stays bounded.
        static constexpr std::size_t StagedLimit = 2500;
        // The server answers the version request before it pushes; elements
        // ahead of the answer are a few requested ones, never a whole cache.
        static constexpr std::size_t PendingLimit = 4096;

        explicit ServerSource(const std::wstring& aArchiveName) : Storage(aArchiveName)
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &ServerSource::onNetConnected);
            hub.Connect(this, &ServerSource::onNetDisconnected);
            hub.Connect(this, &ServerSource::onVersionInfo);
            hub.Connect(this, &ServerSource::onProxyData);
            hub.Connect(this, &ServerSource::onCookedDataError);
        }

        ~ServerSource()
        {
            // Staged changes are written by the archive's close; nobody is
            // left to hear of them.
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &ServerSource::onNetConnected);
            if (mTriggerArmed)
                hub.Disconnect(this, &ServerSource::onProxyPlayerBaseCreated);
            hub.Disconnect(this, &ServerSource::onNetDisconnected);
            hub.Disconnect(this, &ServerSource::onVersionInfo);
            hub.Disconnect(this, &ServerSource::onProxyData);
            hub.Disconnect(this, &ServerSource::onCookedDataError);
        }

        ServerSource(const ServerSource&) = delete;
        ServerSource& operator=(const ServerSource&) = delete;

        std::int32_t GetRequiredUpdates() const { return mRequiredUpdates; }
        bool IsVersionKnown() const { return mVersionKnown; }
        std::size_t GetPendingCount() const { return mPendingElements.size(); }
        std::size_t GetDeferredRequestCount() const { return mDeferredRequests.size(); }
        std::size_t GetStagedCount() const { return mStaged.size(); }

        // An element request for a key nobody holds: sent now when the server
        // has pushed everything it announced, else once it has.
        void RequestFromServer(std::int32_t aKey)
        {
            if (mRequiredUpdates == 0)
                QueueElementDataRequest(N, aKey);
            else
                mDeferredRequests.insert(aKey);
        }

        void onNetConnected(Event_Net_Connected*, void*)
        {
            if (mTriggerArmed)
                return;
            ARVEventManager::GetInstance().Connect(this, &ServerSource::onProxyPlayerBaseCreated);
            mTriggerArmed = true;
        }

        void onProxyPlayerBaseCreated(Event_Entity_ProxyPlayerBaseCreated*, void*)
        {
            QueueVersionInfoRequest(N, this->isVersionValid() ? this->getVersion() : 0);
            ARVEventManager::GetInstance().Disconnect(this, &ServerSource::onProxyPlayerBaseCreated);
            mTriggerArmed = false;
        }

        void onNetDisconnected(Event_Net_Disconnected*, void*)
        {
            commitStaged();
            mVersionKnown = false;
            mRequiredUpdates = NotYetTold;
            std::vector<std::pair<std::int32_t, Ref>> dropped;
            dropped.swap(mPendingElements);
        }

        void onVersionInfo(Event_NetIn_onVersionInfo* aEvent, void*)
        {
            std::int32_t category = 0;
            if (!aEvent->getProperty("CategoryId", category) || category != N)
                return;
            std::int32_t required = 0;
            aEvent->getProperty("RequiredUpdates", required);
            mRequiredUpdates = required < 0 ? 0 : required;
            this->BeginBatch();
            char invalidateAll = 0;
            if (aEvent->getProperty("InvalidateAll", invalidateAll) && invalidateAll != 0)
            {
                this->RemoveAllElements();
            }
            else
            {
                // The receiver stores lists through a typed view of the event.
                DRX::TypedPropertyList keys;
                DRX::makeTypedPropertyTree(*aEvent).getProperty("InvalidKeys", keys);
                for (const auto& item : keys)
                {
                    std::int32_t key = 0;
                    if (item.getProperty(key))
                        this->RemoveElement(key);
                }
            }
            std::int32_t version = 0;
            if (aEvent->getProperty("Version", version))
                this->mVersion = version;
            this->mVersionValid = 1;
            this->WriteMetaData();
            std::vector<std::pair<std::int32_t, Ref>> pending;
            pending.swap(mPendingElements);
            for (const auto& [key, element] : pending)
                publishElement(key, element);
            commitStaged();
            mVersionKnown = true;
            flushDeferredRequests();
        }

        void onProxyData(Event_Net_ProxyData* aEvent, void*)
        {
            if (aEvent->mProxyDataId != 0 || aEvent->mData == nullptr)
                return;
            std::istream& stream = *aEvent->mData;
            const std::istream::pos_type start = stream.tellg();
            std::int32_t category = -1;
            if (!ReadInt32LE(stream, category) || category != N)
            {
                stream.clear();
                stream.seekg(start);
                return;
            }
            if (mRequiredUpdates != 0)
                --mRequiredUpdates;
            std::int32_t key = 0;
            if (!ReadInt32LE(stream, key))
            {
                aEvent->mData.reset();
                flushDeferredRequests();
                return;
            }
            Ref element(new Element);
            std::unique_ptr<std::istream> source(std::move(aEvent->mData));
            if (CookedElementBase::loadFromStream(std::move(source), *element))
            {
                if (mVersionKnown)
                    publishElement(key, element);
                else if (mPendingElements.size() < PendingLimit)
                    mPendingElements.emplace_back(key, element);
                else
                {
                    DRX_LOG_WARN(DRX::Log::arvCommon(), "Cooked element " << key << " of category " << N
                                                                           << " refused: " << PendingLimit
                                                                           << " elements already wait for the version answer");
                    queueError(key);
                }
            }
            if (mRequiredUpdates == 0)
                commitStaged();
            flushDeferredRequests();
        }

        void onCookedDataError(Event_NetIn_onCookedDataError* aEvent, void*)
        {
            std::int32_t category = 0;
            std::int32_t key = 0;
            aEvent->getProperty("categoryID", category);
            aEvent->getProperty("elementKey", key);
            if (category != N)
                return;
            if (mRequiredUpdates != 0)
                --mRequiredUpdates;
            mDeferredRequests.erase(key);
            queueError(key);
            if (mRequiredUpdates == 0)
                commitStaged();
            flushDeferredRequests();
        }

        // Stores the element in the exchange's batch; it is announced once
        // the batch is committed.
        void publishElement(std::int32_t aKey, const Ref& aElement)
        {
            mDeferredRequests.erase(aKey);
            this->BeginBatch();
            if (this->StoreElement(aElement, aKey))
                mStaged.emplace_back(aKey, aElement);
            else
                queueError(aKey); // logged; nobody is left waiting
            if (mStaged.size() >= StagedLimit)
                commitStaged();
        }

        // Commits the batch and announces what it held: ready when the
        // archive was written, an error for each element when it was not.
        void commitStaged()
        {
            if (!this->isBatchOpen())
                return;
            const bool written = this->CommitBatch();
            std::vector<std::pair<std::int32_t, Ref>> staged;
            staged.swap(mStaged);
            for (const auto& [key, element] : staged)
            {
                if (!written)
                {
                    queueError(key);
                    continue;
                }
                auto ready = std::make_unique<ReadyEvent>();
                ready->mCategory = N;
                ready->mKey = key;
                ready->mElement = element;
                ARVEventManager::GetInstance().Emit(ready.get());
                ready.release();
            }
        }

    private:
        void queueError(std::int32_t aKey)
        {
            auto error = std::make_unique<ErrorEvent>();
            error->mCategory = N;
            error->mKey = aKey;
            ARVEventManager::GetInstance().Emit(error.get());
            error.release();
        }

        // Once the server has pushed what it announced: the remembered
        // requests, or a ready event for an element that is held by now.
        void flushDeferredRequests()
        {
            if (mRequiredUpdates != 0 || mDeferredRequests.empty())
                return;
            std::set<std::int32_t> keys;
            keys.swap(mDeferredRequests);
            for (const std::int32_t key : keys)
            {
                if (Ref element = this->GetElement(key); element.get() != nullptr)
                {
                    auto ready = std::make_unique<ReadyEvent>();
                    ready->mCategory = N;
                    ready->mKey = key;
                    ready->mElement = element;
                    ARVEventManager::GetInstance().Emit(ready.get());
                    ready.release();
                }
                else
                {
                    QueueElementDataRequest(N, key);
                }
            }
        }

        std::vector<std::pair<std::int32_t, Ref>> mPendingElements;
        // Stored in the open batch, announced at its commit.
        std::vector<std::pair<std::int32_t, Ref>> mStaged;
        std::int32_t mRequiredUpdates = NotYetTold;
        bool mVersionKnown = false;
        // Whether onProxyPlayerBaseCreated is connected.
        bool mTriggerArmed = false;
        // Keys asked for while the server was still pushing, in key order.
        std::set<std::int32_t> mDeferredRequests;
    };
}
