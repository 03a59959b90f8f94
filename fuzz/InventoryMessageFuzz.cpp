// Arbitrary argument bytes of the player's inventory, store-update and
// mail-header messages, read as the incoming dispatch reads them (the
// sample entity definitions' argument types into the event's tree) and
// handed to the local player's inventory, vendor and mail manager, whose
// queued events are then delivered. The input is split at its first byte:
// that many bytes (modulo the size) go to the inventory update, the rest to
// the store update and the mail headers, and the whole input to the
// removal. Nothing may crash, loop or grow beyond the bounded lists.
#include "cooked/LibCategoryRegistry.h"
#include "entities/ServerClock.h"
#include "events/ARVEventManager.h"
#include "gameplay/Inventory.h"
#include "gameplay/MailManager.h"
#include "gameplay/Vendor.h"
#include "net/EntityDescriptionMap.h"
#include "net/events/NetworkEvents.h"
#include "platform/server/MemoryIStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
    const EntityDescription* gPlayer = nullptr;

    class FixedClock final : public ServerClock
    {
    public:
        float getServerTime() const override { return 100.0f; }
    };

    // The event of aMethod read from the bytes, as the dispatch lays it out.
    template <class E>
    std::unique_ptr<E> Read(const char* aMethod, const std::uint8_t* aData, std::size_t aSize)
    {
        const MethodDescription* method = gPlayer->clientMethods().find(aMethod);
        if (method == nullptr)
        {
            std::fprintf(stderr, "ARVPlayer has no client method %s\n", aMethod);
            std::abort();
        }
        auto event = std::make_unique<E>();
        MemoryIStream stream(aData, static_cast<int>(aSize));
        DataType::PropertySlots arguments = event->template layOut<DRX::PropertyTypeList>(method->argumentLayout());
        const auto& types = method->argumentTypes();
        for (std::size_t i = 0; i < types.size() && i < method->argumentLayout().size(); ++i)
            types[i]->readPropertyAt(arguments, i, stream);
        return event;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const BWResource resource(ARV_CONTENT_DIR "/Res");
    static EntityDescriptionMap definitions;
    std::string error;
    const DataSectionPtr entities = resource.openSection(EntityDescriptionMap::EntitiesFile, error);
    if (!entities || !definitions.parse(entities, resource, error))
    {
        std::fprintf(stderr, "The sample entity definitions do not load: %s\n", error.c_str());
        std::abort();
    }
    for (std::int32_t index = 0; index < definitions.size(); ++index)
        if (definitions.description(index)->name() == "ARVPlayer")
            gPlayer = definitions.description(index);
    if (gPlayer == nullptr)
    {
        std::fprintf(stderr, "The sample entity definitions have no ARVPlayer\n");
        std::abort();
    }
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / "arv-fuzz-inventory";
    LibCategoryRegistry::Initialize(cache.wstring(), &ARVEventManager::GetInstance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // Messages are far below this; it keeps the stream's int length exact.
    if (aSize > (1u << 20))
        return 0;
    static FixedClock clock;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    Inventory inventory(hub);
    Vendor vendor(hub, &inventory);
    MailManager mail(hub, clock, &inventory);
    inventory.setPeers(&vendor, &mail, nullptr);

    const std::size_t split = aSize == 0 ? 0 : aData[0] % aSize;
    auto update = Read<Event_NetIn_onUpdateItem>("onUpdateItem", aData, split);
    inventory.onUpdateItem(update.get(), nullptr);
    auto store = Read<Event_NetIn_onStoreUpdate>("onStoreUpdate", aData + split, aSize - split);
    vendor.onStoreUpdate(store.get(), nullptr);
    auto headers = Read<Event_NetIn_onMailHeaderInfo>("onMailHeaderInfo", aData + split, aSize - split);
    mail.onMailHeaderInfo(headers.get(), nullptr);
    auto removal = Read<Event_NetIn_onRemoveItem>("onRemoveItem", aData, aSize);
    inventory.onRemoveItem(removal.get(), nullptr);
    hub.BroadCastEvents();
    hub.BroadCastEvents();
    return 0;
}
