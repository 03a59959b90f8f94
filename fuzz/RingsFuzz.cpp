// Arbitrary minigame URLs and gate address lists: the URL split and the game
// name check, then the input's bytes as address ids for the set-up and the
// address updates of ring travel, and as a dialled glyph sequence.
#include "common/DRXPropertyList.h"
#include "events/ARVEventManager.h"
#include "events/WorldEvents.h"
#include "gameplay/GateTravel.h"
#include "gameplay/MinigameInfo.h"
#include "net/events/NetworkEvents.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    // Answers for a player who stands at the origin with no travel data, in a world where each
    // prefab exists and the keypad movie does not open. The clock is the only thing that changes.
    class Host final : public GateTravelHost
    {
    public:
        float getServerTime() const override { return mNow; }
        std::optional<DRX::Vector3> getPlayerPosition() const override { return DRX::Vector3{0, 0, 0}; }
        std::vector<TravelData> getPlayerTravelData() const override { return {}; }
        bool hasPrefab(const std::wstring&) const override { return true; }
        void activatePrefab(const std::wstring&, std::int32_t) override {}
        void stopPlayerMovement() override {}
        void reapplyPlayerMovement() override {}
        GFxMovieView* openKeypadMovie() override { return nullptr; }
        float mNow = 1.0f;
    };

    // Moves both arguments past what it read. With fewer than four bytes left the missing ones
    // stay zero, and with none left the result is 0.
    std::int32_t ReadId(const std::uint8_t*& aData, std::size_t& aSize)
    {
        std::int32_t id = 0;
        const std::size_t take = aSize < sizeof id ? aSize : sizeof id;
        std::memcpy(&id, aData, take);
        aData += take;
        aSize -= take;
        return id;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    const MinigameInfo::GameUrl url = MinigameInfo::SplitUrl(text);
    if (MinigameInfo::IsSafeGameName(url.mGameName) &&
        (url.mGameName.find('/') != std::string::npos || url.mGameName.find('.') != std::string::npos))
        __builtin_trap();
    (void)MinigameInfo::DisplayName(url.mGameName);

    Host host;
    GateTravel gate(host);
    DRX::TypedPropertyList lists[3];
    std::size_t list = 0;
    // A zero id is not stored but closes the current list: 7, 0, 9 puts 7 in the first list and 9
    // in the second. The third zero ends the loop, so list stays a valid index inside it.
    while (aSize > 0 && list < 3)
    {
        const std::int32_t id = ReadId(aData, aSize);
        if (id == 0)
            ++list;
        else
            lists[list].addProperty(id);
    }
    Event_NetIn_setupArcwayInfo setup;
    setup.setProperty("worldArcwayList", lists[0]);
    setup.setProperty("knownArcwayList", lists[1]);
    setup.setProperty("hiddenArcwayList", lists[2]);
    gate.onSetupArcwayInfo(&setup, nullptr);
    // Each update takes six bytes, two flags and a whole id, so ReadId never pads an id here.
    while (aSize >= 2 + sizeof(std::int32_t))
    {
        Event_NetIn_updateArcwayAddress update;
        update.setProperty("hasAddress", static_cast<char>(aData[0] & 1));
        update.setProperty("hidden", static_cast<char>(aData[1] & 1));
        aData += 2;
        aSize -= 2;
        update.setProperty("addressId", ReadId(aData, aSize));
        gate.onUpdateArcwayAddress(&update, nullptr);
    }
    // The glyphs come from the bytes the updates left over; those without a byte keep the value
    // the event was made with.
    Event_World_DialArcwayAddress dial;
    for (std::size_t glyph = 0; glyph < 7 && glyph < aSize; ++glyph)
        dial.mGlyphs[glyph] = aData[glyph];
    gate.onDialArcwayAddress(&dial, nullptr);
    // Moves the clock from 1.0 towards 4.0 in steps of 0.3, so that time-dependent travel states
    // can advance.
    for (host.mNow = 1.0f; host.mNow < 4.0f; host.mNow += 0.3f)
        gate.onFrameStart(nullptr, nullptr);
    gate.checkCrossing();
    gate.clear();
    // The gate is still alive while the hub delivers what is pending.
    ARVEventManager::GetInstance().BroadCastEvents();
    return 0;
}
