// LocalRings: the local server's side of ring travel and minigames for the
// played character, from the world file's <Rings> section:
//
//   <Rings>
//     <World> 800 </World>                     the rings of the start world
//     <Known> 800 801 </Known>                 the addresses the player knows
//     <Hidden> 802 </Hidden>                   dialable, never listed
//     <Keypad> 2010 2013 </Keypad>             the beings whose use opens the keypad
//     <Gate> <Id> 801 </Id> <Area> Ringside </Area> <Map> Maps/Ringside </Map>
//            <WorldId> 2 </WorldId> <Location> 5 0 5 </Location>
//            <Ring> 0 0 0 </Ring> <Region> 9801 </Region> </Gate>
//                                               where a passage to that address takes the
//                                               player, where its ring stands (its cooked
//                                               record's position) and the id of the region
//                                               around it that the client reports entering
//     <Passage> <Effect> 300 </Effect> <Seconds> 20 </Seconds> </Passage>
//                                               the effect that holds a passage open, and how long
//     <Minigame> <Being> 2011 </Being> <Name> CrystalGame </Name> </Minigame>
//     <Helper> <Id> 9 </Id> <Name> Bea </Name> </Helper>
//   </Rings>
//
// What it plays:
//   on entering the world  setupArcwayInfo with the start world's rings, and
//                          each ring's region (addClientHintedGenericRegion,
//                          the gate flag, 5 m around the ring)
//   interact               with the keypad being: onDisplayRKP; with the
//                          minigame being: onStartMinigameDialog, then the
//                          helpers (addOrUpdateMinigameHelper)
//   onDialGate             from a ring of the player's world to a known or
//                          hidden address with a gate: a passage opens, the
//                          passage effect on the player (onTimerUpdate, then
//                          onEffectUserData with "SourceAddressId" and
//                          "TargetAddressId"); the client dials the ring open
//                          and closes it when the effect ends. One passage is
//                          open at a time; a target of -1 (the client closed
//                          the ring) ends it
//   triggerClientHintedGenericRegion
//                          entering the region of the ring an open passage
//                          leaves from: the facing away from the target's
//                          ring (arcwayRotationOverride), the map order of
//                          the target's map (onClientMapLoad), setupArcwayInfo with the target
//                          as the world's ring, its region, onArcwayPassage;
//                          entering a ring's region otherwise:
//                          arcwayTriggerFailed (the client may have stopped
//                          the player at a ring it thought open)
//   startMinigame          onStartMinigame with the game's URL
//   endCurrentMinigame     while a game is being played: onEndMinigame
//   minigameCallRequest    a listed helper: minigameCallResult 0 (accepted)
//                          five seconds ahead; anyone else: code 5
// State is per session. Runs on the server's thread.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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
        DRX::Vector3 location; // where the player arrives
        DRX::Vector3 ring;
        std::int32_t region = 0; // 0: none
    };
    // An open passage from a ring of the player's world.
    struct Passage
    {
        std::int32_t source = 0;
        std::int32_t target = 0;
        std::int32_t instance = 0; // the passage effect's instance
        double endsAt = 0.0;
        bool crossed = false;
    };
    // Passage effect instances, above those of combat.
    static constexpr std::int32_t FirstPassageInstance = 1000000;
    struct State
    {
        bool started = false;
        // The rings of the world the player is in.
        std::vector<std::int32_t> world;
        bool considering = false;
        bool playing = false;
        // The rings whose region the client was given.
        std::vector<std::int32_t> regionsSent;
        std::optional<Passage> passage;
        std::int32_t nextInstance = FirstPassageInstance;
    };

    using Send = std::function<void(std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // Reads the section; false with a reason naming the element.
    bool load(const DataSection& aSection, std::string& aError);
    bool empty() const { return mKnown.empty() && mWorld.empty() && mMinigameBeing == 0; }
    const std::vector<std::int32_t>& keypads() const { return mKeypads; }
    const std::map<std::int32_t, Gate>& gates() const { return mGates; }

    void start(State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // The client is ready on a new map: its character came back with the
    // map's features, which know nothing of this world's rings yet.
    void restart(State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // True when aMethod is one of ring travel's or the minigames' and was played.
    bool answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const;

private:
    void sendAddresses(const State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // The regions of the world's rings the client was not given yet.
    void sendRegions(State& aState, std::int32_t aPlayer, const Send& aSend) const;
    void dial(State& aState, std::int32_t aPlayer, std::int32_t aTarget, std::int32_t aSource, double aServerTime,
              const Send& aSend) const;
    // Ends the open passage: its effect ends now.
    void endPassage(State& aState, std::int32_t aPlayer, double aServerTime, const Send& aSend) const;
    void enterRegion(State& aState, std::int32_t aPlayer, std::int32_t aRegion, double aServerTime,
                     const Send& aSend) const;

    std::vector<std::int32_t> mWorld;
    std::vector<std::int32_t> mKnown;
    std::vector<std::int32_t> mHidden;
    // The beings whose use opens the keypad, one on each map with a ring.
    std::vector<std::int32_t> mKeypads;
    std::map<std::int32_t, Gate> mGates;
    std::int32_t mPassageEffect = 300;
    float mPassageSeconds = 20.0f;
    std::int32_t mMinigameBeing = 0;
    std::string mMinigameName;
    std::vector<std::pair<std::int32_t, std::string>> mHelpers;
};
