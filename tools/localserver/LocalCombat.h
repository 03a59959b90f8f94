// LocalCombat: the local server's side of combat for the played character,
// from the world file's <Combat> section:
//
//   <Combat>
//     <Known> 100 </Known>                      abilities the character starts with
//     <Ability> <Id> 100 </Id> <Damage> 20 </Damage> <Cooldown> 3 </Cooldown>
//               <Effect> 200 </Effect> <EffectSeconds> 6 </EffectSeconds>
//               <Range> 30 </Range> <TrainingCost> 10 </TrainingCost>
//               <Script> 520 </Script> </Ability>  range in metres (none: any
//                                               distance), the cash a trainer asks
//                                               for it, its impact's level script
//     <Fighter> <Being> 2001 </Being> <Ability> 102 </Ability> <Damage> 4 </Damage>
//               <Every> 2 </Every> </Fighter>    a being that strikes back once hit
//     <Trainer> <Being> 2004 </Being> <Tree> 101 103 </Tree> </Trainer>
//     <Regeneration> <Health> 2 </Health> <Every> 3 </Every> </Regeneration>
//                                               the player's health coming back
//   </Combat>
//
// What it plays:
//   on entering the world  onKnownAbilitiesUpdate with the known abilities
//   useAbility             a known ability off cooldown on a living being
//                          in sight (State::reach) and in range: the
//                          cooldown timer (type 2), the effect's timer on
//                          the player (type 5), onEffectResults (health, stat
//                          7, down by the damage) and the being's new health;
//                          at 0 the being dies and is noted lootable
//                          and, with a Script, onSequence (the cooked event
//                          sequence, the player on the being it hit)
//   useAbilityOnGroundTarget  a known ability off cooldown aimed at a finite
//                          spot within its range (State::reachToSpot):
//                          its cooldown and effect timers (it hits nobody),
//                          and its Script played by the player at the spot
//                          (the name/value pair "Location")
//   interact               with a trainer: its trees, then which it offers
//                          (the game server checks the reach first, and
//                          closes the trainer when the player walks away)
//   trainAbility           with the trainer open: an offered ability the
//                          player does not know joins the known ones once
//                          its training cost is paid (State::pay)
//   the tick               every fighter that was hit strikes the player
//                          every so many seconds until it dies; a living
//                          player below full health regains the
//                          regeneration's health every so many seconds
//                          (its new health only)
//   heal                   what heals the player (a used ration): a living
//                          player's health goes up, to its maximum at most,
//                          with onEffectResults and the new health as a hit
// A use or training the rules refuse is answered with its error code
// (LocalRefusals.h), but one that is only cooling down gets no answer (the
// client knows its cooldowns). Server time is the tick's
// (ticks / update frequency), as the client's clock reads it. State is per
// session. Runs on the server's thread.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class MethodDescription;
struct LocalEntity;

class LocalCombat
{
public:
    // Bounds of one world's section: a test world has a handful of each.
    static constexpr std::size_t MaxRules = 64;
    static constexpr std::size_t MaxTreeIds = 64;
    // The health stat and the timer types the client reads.
    static constexpr std::int32_t HealthStat = 7;
    static constexpr char AbilityTimer = 2;
    static constexpr char EffectTimer = 5;
    static constexpr char ItemTimer = 4;
    // Metres a distance may exceed a range by: the player's position
    // reaches the server a move late.
    static constexpr float PositionSlack = 1.0f;

    struct AbilityRule
    {
        std::int32_t damage = 0;
        float cooldown = 0.0f; // seconds
        std::int32_t effect = 0; // 0: none
        float effectSeconds = 0.0f;
        std::int32_t script = 0; // cooked event sequence of its impact; 0: none
        float range = 0.0f; // metres; 0: any distance
        std::int32_t trainingCost = 0;
    };
    struct Fighter
    {
        std::int32_t ability = 0;
        std::int32_t damage = 0;
        float every = 2.0f; // seconds between strikes
    };

    struct State
    {
        bool started = false;
        std::set<std::int32_t> known;
        std::map<std::int32_t, double> readyAt;
        // Health of the beings (current, max) and of the player.
        std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> health;
        std::pair<std::int32_t, std::int32_t> playerHealth{200, 200};
        std::set<std::int32_t> lootable;
        // The fighters that were hit, and when each strikes next.
        std::map<std::int32_t, double> nextStrike;
        std::int32_t nextInstance = 1;
        // The trainer the player last opened (0: none).
        std::int32_t trainer = 0;
        // Who hears that a being died at the player's hand (the missions).
        std::function<void(std::int32_t aBeing)> onKill;
        // Server time of the player's next regeneration.
        double nextRegeneration = 0.0;
        // Metres from the player to a being, none when the player cannot
        // see it (another map); unset: every being is seen, at any distance.
        std::function<std::optional<float>(std::int32_t aBeing)> reach;
        // Metres along the ground from the player to the spot (aX, aZ);
        // unset: every spot is within reach.
        std::function<float(float aX, float aZ)> reachToSpot;
        // Takes a cost from the player's cash; false when it does not pay.
        // Unset: training costs nothing.
        std::function<bool(std::int32_t aCost)> pay;
    };

    // Sends client method aMethod of entity aEntity.
    using Send = std::function<void(std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // The player's timer aType of aId (aSecondary: the effect instance),
    // ending aSeconds after aNow.
    // onSequence of aRule's impact script, when it has one: the player
    // plays it on aTarget (0: none), with aLocation ("X=.. Y=.. Z=..",
    // server space; empty: none) as the pair "Location".
    static void SendImpactScript(State& aState, std::int32_t aPlayer, const AbilityRule& aRule, std::int32_t aTarget,
                                 const std::string& aLocation, const Send& aSend);
    // A cell call only the living may make, from a dead player: refused
    // with its code, true. False otherwise (the dead may talk, mail, leave
    // groups, call for aid and respawn).
    static bool refuseDead(const State& aState, std::int32_t aPlayer, const MethodDescription& aMethod, const Send& aSend);
    static void SendTimer(const Send& aSend, std::int32_t aPlayer, char aType, std::int32_t aId,
                          std::int32_t aSecondary, double aNow, float aSeconds);

    // Reads the section; false with a reason naming the element.
    bool load(const DataSection& aSection, std::string& aError);
    bool empty() const { return mAbilities.empty() && mKnown.empty() && mTrainers.empty(); }

    // What a character keeps of aState for its next play: the abilities it
    // knows; fights, cooldowns and open windows start again with the world.
    static State Kept(const State& aState);
    // The first tick of a session in the world: the known abilities, and
    // the beings' health as the world gives it.
    void start(State& aState, std::int32_t aPlayer, const std::vector<LocalEntity>& aBeings, const Send& aSend) const;
    // True when aMethod is combat's and was played.
    bool answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const;
    void tick(State& aState, std::int32_t aPlayer, double aServerTime, const Send& aSend) const;
    void heal(State& aState, std::int32_t aPlayer, std::int32_t aHealth, const Send& aSend) const;
    // The open trainer closes (the client has no word for it).
    static void closeTrainer(State& aState) { aState.trainer = 0; }

private:
    // The rule of aAbility when the player knows it and it is off cooldown;
    // null otherwise (refused when unknown, logged when cooling down).
    const AbilityRule* ready(const State& aState, std::int32_t aPlayer, std::int32_t aAbility, double aServerTime,
                             const Send& aSend) const;
    // The use's cooldown and effect timers go out; the cooldown starts.
    void startTimers(State& aState, std::int32_t aPlayer, std::int32_t aAbility, const AbilityRule& aRule,
                     double aServerTime, const Send& aSend) const;
    // aTarget loses aDamage health; the result and its new health go out.
    void hit(State& aState, std::int32_t aPlayer, std::int32_t aSource, std::int32_t aTarget, std::int32_t aAbility,
             std::int32_t aDamage, const Send& aSend) const;

    std::vector<std::int32_t> mKnown;
    std::map<std::int32_t, AbilityRule> mAbilities;
    std::map<std::int32_t, Fighter> mFighters;
    std::map<std::int32_t, std::vector<std::vector<std::int32_t>>> mTrainers;
    // Health regained, and the seconds between (0 health: none).
    std::int32_t mRegenerationHealth = 0;
    float mRegenerationEvery = 1.0f;
};
