/*
 * Builds records and server messages, captures what the hub delivers, and gives each test its own
 * cache folder. A test usually queues an event, calls Broadcast to have the hub deliver it, and
 * then compares the lists that Recorder filled. The hub and the category registry are shared by
 * the whole process, so SetUp and TearDown have to leave both without anything from the test
 * before. Categories may be created only after SetUp has pointed the registry at the folder.
 */
#include "tests/cooked/CookedTestSupport.h"

#include "common/DRXString.h"
#include "cooked/InteractionData.h"

#include <ostream>
#include <sstream>

#include <unistd.h>

namespace CookedTest
{
    // The text is inserted without XML escaping, so it must not contain quotes, ampersands or
    // angle brackets.
    std::string TextRecord(const std::wstring& aText, std::int32_t aMonikerId)
    {
        return "<COOKED_TEXT MonikerID=\"" + std::to_string(aMonikerId) +
               "\" MonikerName=\"m\" Language=\"1\" Flags=\"0\" Text=\"" + DRX::narrow(aText) + "\"/>";
    }

    Event_Net_ProxyData* MakeProxyData(std::int32_t aCategory, std::int32_t aKey, const std::string& aRecord,
                                       std::int32_t aKind)
    {
        auto* event = new Event_Net_ProxyData;
        event->mProxyDataId = aKind;
        // The stream is opened for both directions because the header and record are written here
        // and read by whoever handles the event.
        event->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        for (const std::int32_t value : {aCategory, aKey})
        {
            // Each number is written as four bytes, lowest first, whatever the machine's byte
            // order. Category 10 becomes 0A 00 00 00 and key -4 becomes FC FF FF FF; going through
            // unsigned keeps the shifts free of sign extension.
            const auto bits = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                event->mData->put(static_cast<char>((bits >> (8 * i)) & 0xFFu));
        }
        event->mData->write(aRecord.data(), static_cast<std::streamsize>(aRecord.size()));
        return event;
    }

    Event_NetIn_onVersionInfo* MakeVersionInfo(std::int32_t aCategory, std::int32_t aRequired,
                                               std::optional<std::int32_t> aVersion, bool aInvalidateAll,
                                               const std::vector<std::int32_t>& aInvalidKeys)
    {
        auto* event = new Event_NetIn_onVersionInfo;
        // The tree works on the event itself, so the properties set through it are what the
        // returned event carries.
        DRX::TypedPropertyTree arguments = DRX::makeTypedPropertyTree(*event);
        arguments.setProperty("CategoryId", aCategory);
        arguments.setProperty("RequiredUpdates", aRequired);
        // The flag is passed as a char of 1 or 0, not as a bool.
        arguments.setProperty("InvalidateAll", static_cast<char>(aInvalidateAll ? 1 : 0));
        if (!aInvalidKeys.empty())
        {
            DRX::TypedPropertyList keys;
            for (const std::int32_t key : aInvalidKeys)
                keys.addProperty(key);
            arguments.setProperty("InvalidKeys", keys);
        }
        // Without a version the property is left out altogether, which differs from sending
        // version 0.
        if (aVersion)
            arguments.setProperty("Version", *aVersion);
        return event;
    }

    void QueueNet(DRX::GenericEvent* aEvent)
    {
        aEvent->emit(ARVEventManager::GetInstance(), true);
    }

    void Broadcast()
    {
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // GoogleTest finds this operator through the type's namespace and prints a failed comparison
    // as "element(10, 3)" and not as raw bytes.
    std::ostream& operator<<(std::ostream& aOut, const SentRequest& aRequest)
    {
        return aOut << aRequest.kind << "(" << aRequest.category << ", " << aRequest.value << ")";
    }

    std::ostream& operator<<(std::ostream& aOut, const Announcement& aAnnouncement)
    {
        return aOut << aAnnouncement.kind << "(" << aAnnouncement.category << ", " << aAnnouncement.key << ", \""
                    << DRX::narrow(aAnnouncement.text) << "\")";
    }

    // The hub is given this object's address, so each connection made here needs its counterpart
    // in the destructor.
    Recorder::Recorder()
    {
        auto& hub = ARVEventManager::GetInstance();
        hub.Connect(this, &Recorder::onVersionRequest);
        hub.Connect(this, &Recorder::onElementRequest);
        hub.Connect(this, &Recorder::onTextReady);
        hub.Connect(this, &Recorder::onTextError);
    }

    // A handler left connected would be called on a destroyed object at the next broadcast.
    Recorder::~Recorder()
    {
        auto& hub = ARVEventManager::GetInstance();
        hub.Disconnect(this, &Recorder::onVersionRequest);
        hub.Disconnect(this, &Recorder::onElementRequest);
        hub.Disconnect(this, &Recorder::onTextReady);
        hub.Disconnect(this, &Recorder::onTextError);
    }

    void Recorder::onVersionRequest(Event_NetOut_versionInfoRequest* aEvent, void*)
    {
        SentRequest request{"version"};
        aEvent->getProperty("CategoryId", request.category);
        aEvent->getProperty("Version", request.value);
        mSent.push_back(request);
    }

    void Recorder::onElementRequest(Event_NetOut_elementDataRequest* aEvent, void*)
    {
        SentRequest request{"element"};
        aEvent->getProperty("CategoryId", request.category);
        aEvent->getProperty("Key", request.value);
        mSent.push_back(request);
    }

    void Recorder::onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
    {
        // A ready event without an element is recorded as "(none)", which keeps it apart from an
        // element whose text is empty.
        mAnnounced.push_back({"ready", aEvent->mCategory, aEvent->mKey,
                              aEvent->mElement.get() != nullptr ? aEvent->mElement->mText : L"(none)"});
    }

    void Recorder::onTextError(Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void*)
    {
        mAnnounced.push_back({"error", aEvent->mCategory, aEvent->mKey, {}});
    }

    void CookedFixture::SetUp()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep test processes that run side by side out
        // of each other's folders. An id can be reused, hence the removal of any leftover folder
        // below.
        mFolder = std::filesystem::temp_directory_path() /
                  ("arv-cooked-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(mFolder);
        // The interaction maps live for the process and load once: each test
        // starts without the interactions an earlier test's categories held.
        ARV::InteractionData::forgetAll();
        LibCategoryRegistry::Initialize(DRX::widen(mFolder.string()), &ARVEventManager::GetInstance());
    }

    // The order matters: pending events are delivered while the categories still exist, then the
    // categories go, and the second broadcast delivers whatever their removal queued. Nothing is
    // then left for the next test.
    void CookedFixture::TearDown()
    {
        Broadcast();
        LibCategoryRegistry::GetInstance().clear();
        Broadcast();
        ARV::InteractionData::forgetAll();
        std::error_code ignored;
        // Owner rights are added back first, since a folder that a test made read-only couldn't be
        // emptied. The error-code overloads keep a failed cleanup from throwing.
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(mFolder, ignored);
    }

    CookedCategoryOf<CookedTextType>::Type& CookedFixture::makeTextCategory()
    {
        using Category = CookedCategoryOf<CookedTextType>::Type;
        auto category = std::make_unique<Category>(std::wstring(CookedCategoryOf<CookedTextType>::ArchiveName));
        // The reference is taken before the move, which leaves the local pointer null. It stays
        // usable until the registry is cleared or the category is replaced.
        Category& result = *category;
        LibCategoryRegistry::GetInstance().insert(std::move(category));
        return result;
    }
}
