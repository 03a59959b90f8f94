// Test helpers of the cooked data: a temporary cache folder with the
// registry's settings pointing at it, a recorder of the hub's cache and
// outgoing events, and builders of the server's messages.
#pragma once

#include "tests/common/LogCapture.h"

#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace CookedTest
{
    // A text record as the server cooks it.
    std::string TextRecord(const std::wstring& aText, std::int32_t aMonikerId = 1);

    // Proxy data of kind aKind: int32 category, int32 key, then aRecord.
    Event_Net_ProxyData* MakeProxyData(std::int32_t aCategory, std::int32_t aKey, const std::string& aRecord,
                                       std::int32_t aKind = 0);

    // An Event_NetIn_onVersionInfo; aInvalidKeys is put only when not empty.
    Event_NetIn_onVersionInfo* MakeVersionInfo(std::int32_t aCategory, std::int32_t aRequired,
                                               std::optional<std::int32_t> aVersion, bool aInvalidateAll = false,
                                               const std::vector<std::int32_t>& aInvalidKeys = {});

    // An error line that begins with aPrefix (a description may follow).
    inline bool Logged(ScopedLogCapture& aCapture, const std::string& aPrefix)
    {
        for (const CapturedLogEvent& event : aCapture.appender().events())
        {
            if (event.level == "ERROR" && event.message.compare(0, aPrefix.size(), aPrefix) == 0)
                return true;
        }
        return false;
    }

    // Queues owned events on the hub.
    template <class E>
    void Queue(E* aEvent)
    {
        ARVEventManager::GetInstance().Emit(aEvent);
    }
    void QueueNet(DRX::GenericEvent* aEvent);
    void Broadcast();

    // What the sources and the registry send and announce.
    struct SentRequest
    {
        std::string kind; // "version" or "element"
        std::int32_t category = 0;
        std::int32_t value = 0; // the version or the key
        bool operator==(const SentRequest&) const = default;
    };
    struct Announcement
    {
        std::string kind; // "ready" or "error"
        std::int32_t category = 0;
        std::int32_t key = 0;
        std::wstring text; // the text of a ready text element
        bool operator==(const Announcement&) const = default;
    };
    std::ostream& operator<<(std::ostream& aOut, const SentRequest& aRequest);
    std::ostream& operator<<(std::ostream& aOut, const Announcement& aAnnouncement);

    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        void onVersionRequest(Event_NetOut_versionInfoRequest* aEvent, void*);
        void onElementRequest(Event_NetOut_elementDataRequest* aEvent, void*);
        void onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*);
        void onTextError(Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void*);

        std::vector<SentRequest> mSent;
        std::vector<Announcement> mAnnounced;
    };

    // Creates the category of element class T (replacing one there).
    template <class T>
    void InsertCategory()
    {
        using Category = typename CookedCategoryOf<T>::Type;
        LibCategoryRegistry::GetInstance().insert(std::make_unique<Category>(std::wstring(CookedCategoryOf<T>::ArchiveName)));
    }

    // A fresh cache folder per test, the registry initialised on it and
    // cleared afterwards, the hub drained.
    class CookedFixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // The text category alone (10), or every category.
        CookedCategoryOf<CookedTextType>::Type& makeTextCategory();
        std::filesystem::path archivePath(const std::string& aName) const { return mFolder / aName; }

        std::filesystem::path mFolder;
    };
}
