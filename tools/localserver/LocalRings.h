// LocalRings: the local server's side of ring travel and minigames for the
// played character, from the world file's <Rings> section:
//
//   <Rings>
//     <World> 800 </World>                     the rings of the start world
//     <Known> 800 801 </Known>                 the addresses the player knows
//     <Hidden> 802 </Hidden>                   dialable, never listed
//     <Keypad> 2010 </Keypad>                  the being whose use opens the keypad
//     <Gate> <Id> 801 </Id> <Area> Ringside </Area> <Map> Maps/Ringside </Map>
//            <WorldId> 2 </WorldId> <Location> 5 0 5 </Location> </Gate>
//                                               where a dial of that address takes the player
//     <Minigame> <Being> 2011 </Being> <Name> CrystalGame </Name> </Minigame>
//     <Helper> <Id> 9 </Id> <Name> Bea </Name> </Helper>
//   </Rings>
//
// What it plays:
//   on entering the world  setupArcwayInfo with the start world's rings
//   interact               with the keypad being: onDisplayRKP; with the
//                          minigame being: onStartMinigameDialog, then the
//                          helpers (addOrUpdateMinigameHelper)
//   onDialGate             a known or hidden address with a gate: the map
//                          order of the gate's map (onClientMapLoad), then
//                          setupArcwayInfo with the target as the world's ring
//   startMinigame          onStartMinigame with the game's URL
//   minigameCallRequest    a listed helper: minigameCallResult 0 (accepted)
//                          five seconds ahead; anyone else: code 5
// State is per session. Runs on the server's thread.
#pragma once

#include "platform/server/DataSection.h"
#include "platform/server/DataType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MethodDescription;

class LocalRings
{
public:
    static constexpr std::size_t MaxEntries = 64;

    struct Gate
    {
        std::string area;
        std::string map;
        std::int32_t worldId = 0;
        std::string location = "0 0 0";
    };
    struct State
    {
        bool started = false;
        // The rings of the world the player is in.
        std::vector<std::int32_t> world;
        bool considering = false;
    };

    using Send = std::function<void(std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // Reads the section; false with a reason naming the element.
    bool load(const DataSection& aSection, std::string& aError);
    bool empty() const { return mKnown.empty() && mWorld.empty() && mMinigameBeing == 0; }

    void start(State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // True when aMethod is one of ring travel's or the minigames' and was played.
    bool answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const;

private:
    void sendAddresses(const State& aState, std::int32_t aPlayer, const Send& aSend) const;

    std::vector<std::int32_t> mWorld;
    std::vector<std::int32_t> mKnown;
    std::vector<std::int32_t> mHidden;
    std::int32_t mKeypadBeing = 0;
    std::map<std::int32_t, Gate> mGates;
    std::int32_t mMinigameBeing = 0;
    std::string mMinigameName;
    std::vector<std::pair<std::int32_t, std::string>> mHelpers;
};
