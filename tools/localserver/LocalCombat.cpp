/*
 * Runs fights, ability use, training and regeneration by rules read from a data section. load
 * fills the rule tables, which the const methods then only read; everything that changes in play
 * lives in the caller's State. start must come first for a session, as it records the beings'
 * health and the known abilities that answer checks. answer handles the player's requests and may
 * set a being to strike back, and tick carries out those strikes and the regeneration. Damage and
 * healing go through hit, while regeneration writes the health itself.
 */
#include "tools/localserver/LocalCombat.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "tools/localserver/LocalIdList.h"
#include "tools/localserver/LocalRefusals.h"
#include "tools/localserver/LocalSections.h"
#include "tools/localserver/LocalWorld.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr combat = log4cxx::Logger::getLogger("drx.localserver");
        return combat;
    }

    using LocalSections::readNumber;
    using LocalSections::readSeconds;
    using LocalSections::refuse;
    using LocalRefusals::Code;

    // aInstance names what the refusal is about, which differs by caller: an ability id, a
    // target's id, or 0 when neither applies.
    void Refuse(const LocalCombat::Send& aSend, std::int32_t aPlayer, std::int32_t aInstance, Code aCode,
                const char* aWhy)
    {
        LocalRefusals::Refuse(aSend, aPlayer, LocalRefusals::System::Combat, aInstance, aCode, aWhy);
    }

    // Ids separated by spaces; false for anything else.
    bool readIds(const DataSection& aSection, std::vector<std::int32_t>& aOut, std::string& aError)
    {
        return LocalReadIdList(aSection, aOut, LocalCombat::MaxTreeIds, "ability id", aError);
    }

    // Carries absolute values, unlike the Delta in hit's effect result, so the client can set its
    // bar from this message alone.
    DataType::PropertyTree StatsOf(std::int32_t aCurrent, std::int32_t aMax)
    {
        DataType::PropertyTree stat;
        stat.setProperty("StatId", LocalCombat::HealthStat);
        stat.setProperty("Current", aCurrent);
        stat.setProperty("Max", aMax);
        stat.setProperty("Min", std::int32_t(0));
        DataType::PropertyList stats;
        stats.addProperty(stat);
        DataType::PropertyTree arguments;
        arguments.setProperty("Stats", stats);
        return arguments;
    }

    // Sends the whole set each time, not just the newly learned ability.
    void SendKnown(const LocalCombat::State& aState, std::int32_t aPlayer, const LocalCombat::Send& aSend)
    {
        DataType::PropertyList ids;
        for (const std::int32_t id : aState.known)
            ids.addProperty(id);
        DataType::PropertyTree arguments;
        arguments.setProperty("AbilityData", ids);
        aSend(aPlayer, "onKnownAbilitiesUpdate", arguments);
    }

    // The being's health as the world's onStatUpdate call gives it.
    bool WorldHealth(const LocalEntity& aBeing, std::pair<std::int32_t, std::int32_t>& aHealth)
    {
        // The first matching health stat wins. Without one the result is false and start records
        // no health, so useAbility later refuses that being as not alive.
        for (const LocalCall& call : aBeing.calls)
        {
            if (call.method == nullptr || call.method->name() != "onStatUpdate")
                continue;
            DataType::PropertyList stats;
            call.arguments.getProperty("Stats", stats);
            for (const auto& element : stats)
            {
                DataType::PropertyTree stat;
                std::int32_t id = 0;
                if (!element.getProperty(stat) || !stat.getProperty("StatId", id) || id != LocalCombat::HealthStat)
                    continue;
                stat.getProperty("Current", aHealth.first);
                stat.getProperty("Max", aHealth.second);
                return true;
            }
        }
        return false;
    }
}

// Covers both kinds of use: with a target, aLocation is empty and no pair is sent; on the ground,
// aTarget is 0 and the spot travels as the "Location" pair. A rule with script 0 sends nothing and
// uses up no instance number.
void LocalCombat::SendImpactScript(State& aState, std::int32_t aPlayer, const AbilityRule& aRule, std::int32_t aTarget,
                                   const std::string& aLocation, const Send& aSend)
{
    if (aRule.script == 0)
        return;
    DataType::PropertyList pairs;
    if (!aLocation.empty())
    {
        DataType::PropertyTree pair;
        pair.setProperty("name", std::string("Location"));
        pair.setProperty("value", aLocation);
        pairs.addProperty(pair);
    }
    DataType::PropertyTree play;
    play.setProperty("SourceID", aPlayer);
    play.setProperty("TargetID", aTarget);
    play.setProperty("KismetEventSetSeqID", aRule.script);
    play.setProperty("PrimaryTarget", static_cast<char>(aTarget != 0 ? 1 : 0));
    play.setProperty("ImpactTime", std::int32_t(0));
    // Shares its counter with the effect timers in startTimers, so a script and an effect of one
    // session get different numbers.
    play.setProperty("InstanceId", aState.nextInstance++);
    play.setProperty("ViewType", char(0));
    play.setProperty("NameValuePairs", pairs);
    DRX_LOG_INFO(logger(), "the impact script " << aRule.script << " plays on " << (aTarget != 0 ? aTarget : aPlayer));
    aSend(aPlayer, "onSequence", play);
}

// The client gets both the moment of completion and the length: a 5 second timer started at 100 is
// sent as complete at 105 with a total of 5.
void LocalCombat::SendTimer(const Send& aSend, std::int32_t aPlayer, char aType, std::int32_t aId,
                            std::int32_t aSecondary, double aNow, float aSeconds)
{
    DataType::PropertyTree timer;
    timer.setProperty("Type", aType);
    timer.setProperty("SourceID", aPlayer);
    timer.setProperty("ID", aId);
    timer.setProperty("SecondaryId", aSecondary);
    // The sum is made in double and narrowed only for the message; readyAt keeps the double for
    // the server's own check.
    timer.setProperty("BigWorldTimeComplete", static_cast<float>(aNow + aSeconds));
    timer.setProperty("TotalTime", aSeconds);
    aSend(aPlayer, "onTimerUpdate", timer);
}

// Stops at the first bad element, with the reason in aError. Elements read before it stay in the
// tables.
bool LocalCombat::load(const DataSection& aSection, std::string& aError)
{
    for (const DataSectionPtr& child : aSection)
    {
        const std::string& name = child->sectionName();
        // Checked before reading, and an element adds at most one entry, so the three tables
        // together never exceed MaxRules.
        if (mAbilities.size() + mFighters.size() + mTrainers.size() >= MaxRules)
            return refuse(*child, "more than " + std::to_string(MaxRules) + " rules", aError);
        std::int32_t id = 0;
        if (name == "Known")
        {
            if (!readIds(*child, mKnown, aError))
                return false;
        }
        else if (name == "Ability")
        {
            AbilityRule rule;
            if (!readNumber(*child, "Id", 1, 0x7FFFFFFF, id, aError) ||
                !readNumber(*child, "Damage", 0, 100000, rule.damage, aError) ||
                !readSeconds(*child, "Cooldown", 0.0f, rule.cooldown, aError) ||
                !readSeconds(*child, "EffectSeconds", 0.0f, rule.effectSeconds, aError))
                return false;
            // Zero is not accepted for Effect or Script when written out, because startTimers and
            // SendImpactScript take 0 to mean that there is none.
            if (child->openSection("Effect") && !readNumber(*child, "Effect", 1, 0x7FFFFFFF, rule.effect, aError))
                return false;
            if (child->openSection("Script") && !readNumber(*child, "Script", 1, 0x7FFFFFFF, rule.script, aError))
                return false;
            if (child->openSection("TrainingCost") &&
                !readNumber(*child, "TrainingCost", 0, 1000000, rule.trainingCost, aError))
                return false;
            if (const DataSectionPtr range = child->openSection("Range"))
            {
                // Metres: within the widest map.
                rule.range = range->asFloat(-1.0f);
                // Written as a negated condition so that NaN, which fails both comparisons, is
                // refused as well. Zero is refused too, since answer skips the distance check for
                // a range that is not above 0.
                if (!(rule.range > 0.0f && rule.range <= 10000.0f))
                    return refuse(*range, "expected a range from 0 to 10000 metres", aError);
            }
            // A later Ability with the same Id replaces the earlier one whole; nothing is merged.
            mAbilities[id] = rule;
        }
        else if (name == "Fighter")
        {
            Fighter fighter;
            if (!readNumber(*child, "Being", 1, 0x7FFFFFFF, id, aError) ||
                !readNumber(*child, "Ability", 1, 0x7FFFFFFF, fighter.ability, aError) ||
                !readNumber(*child, "Damage", 0, 100000, fighter.damage, aError) ||
                !readSeconds(*child, "Every", 2.0f, fighter.every, aError))
                return false;
            // hit sends two calls per strike, so half a second holds one fighter to about four
            // calls a second. Exactly 0.5 is accepted.
            if (fighter.every < 0.5f)
                return refuse(*child, "strikes less than half a second apart", aError);
            mFighters[id] = fighter;
        }
        else if (name == "Trainer")
        {
            if (!readNumber(*child, "Being", 1, 0x7FFFFFFF, id, aError))
                return false;
            // Unlike abilities and fighters, a second Trainer for the same Being adds its trees to
            // those already read.
            auto& trees = mTrainers[id];
            for (const DataSectionPtr& tree : *child)
            {
                if (tree->sectionName() != "Tree")
                    continue;
                // Each Tree gets a list of its own, because interact sends the grouping on to the
                // client.
                if (!readIds(*tree, trees.emplace_back(), aError))
                    return false;
            }
        }
        else if (name == "Regeneration")
        {
            if (!readNumber(*child, "Health", 1, 100000, mRegenerationHealth, aError) ||
                !readSeconds(*child, "Every", 1.0f, mRegenerationEvery, aError))
                return false;
            // Each regeneration is a message: a faster one floods the client.
            if (mRegenerationEvery < 0.5f)
                return refuse(*child, "regenerates less than half a second apart", aError);
        }
        else
        {
            return refuse(*child, "unknown element", aError);
        }
    }
    return true;
}

// Carries over what outlasts a fight: the learned abilities and the instance counter, so that
// numbers already sent are not used again. Health, cooldowns, strikes, the open trainer and the
// callbacks fall back to their defaults, so the caller has to set the callbacks and call start
// again.
LocalCombat::State LocalCombat::Kept(const State& aState)
{
    State kept;
    kept.known = aState.known;
    kept.nextInstance = aState.nextInstance;
    return kept;
}

void LocalCombat::start(State& aState, std::int32_t aPlayer, const std::vector<LocalEntity>& aBeings,
                        const Send& aSend) const
{
    aState.started = true;
    // Adds to the set instead of replacing it, so abilities trained earlier and brought along by
    // Kept are not lost.
    aState.known.insert(mKnown.begin(), mKnown.end());
    for (const LocalEntity& being : aBeings)
    {
        std::pair<std::int32_t, std::int32_t> health{0, 0};
        if (WorldHealth(being, health))
            aState.health[static_cast<std::int32_t>(being.id)] = health;
    }
    SendKnown(aState, aPlayer, aSend);
}

// Applies damage, or healing when aDamage is negative, to the player or a being and tells the
// client. Expects a target with recorded health, since looking up an unknown being would create an
// entry at 0 of 0.
void LocalCombat::hit(State& aState, std::int32_t aPlayer, std::int32_t aSource, std::int32_t aTarget,
                      std::int32_t aAbility, std::int32_t aDamage, const Send& aSend) const
{
    std::pair<std::int32_t, std::int32_t>& health = aTarget == aPlayer ? aState.playerHealth : aState.health[aTarget];
    const std::int32_t before = health.first;
    // A negative damage heals, up to the maximum.
    health.first = std::clamp(health.first - aDamage, 0, std::max(health.first, health.second));
    DataType::PropertyTree stat;
    stat.setProperty("StatID", static_cast<char>(HealthStat));
    // The change that really took place, not the requested one: 30 damage on 20 health gives -20,
    // and healing 30 at 90 of 100 gives 10.
    stat.setProperty("Delta", health.first - before);
    stat.setProperty("DamageCode", char(0));
    stat.setProperty("StatResultCode", char(0));
    DataType::PropertyList stats;
    stats.addProperty(stat);
    DataType::PropertyTree result;
    result.setProperty("SourceID", aSource);
    result.setProperty("TargetID", aTarget);
    result.setProperty("AbilityID", aAbility);
    result.setProperty("EffectID", std::int32_t(0));
    result.setProperty("ResultCode", static_cast<unsigned char>(0));
    result.setProperty("ClientEffectResultList", stats);
    // Both calls are addressed to the target, not the player, so a being's health changes on that
    // being. The effect goes first, then the resulting total.
    aSend(aTarget, "onEffectResults", result);
    aSend(aTarget, "onStatUpdate", StatsOf(health.first, health.second));
}

// Returns the rule if the ability may be used now, else null. On null the request is finished, as
// any refusal has already been sent, so callers just stop. The pointer leads into mAbilities and
// holds as long as that table is unchanged.
const LocalCombat::AbilityRule* LocalCombat::ready(const State& aState, std::int32_t aPlayer, std::int32_t aAbility,
                                                   double aServerTime, const Send& aSend) const
{
    const auto rule = mAbilities.find(aAbility);
    // Both are needed: a rule that exists but is not learned and a learned id without a rule get
    // the same refusal.
    if (rule == mAbilities.end() || aState.known.count(aAbility) == 0)
    {
        Refuse(aSend, aPlayer, aAbility, Code::UnknownAbility, "an ability the player does not know");
        return nullptr;
    }
    // The end moment itself counts as ready: with 5 seconds from 100, a use at 104.9 is dropped
    // and one at 105 goes through.
    if (const auto at = aState.readyAt.find(aAbility); at != aState.readyAt.end() && aServerTime < at->second)
    {
        DRX_LOG_INFO(logger(), "ability " << aAbility << " is cooling down; no answer");
        return nullptr;
    }
    return &rule->second;
}

// Called only after all checks have passed, so a refused use costs no cooldown.
void LocalCombat::startTimers(State& aState, std::int32_t aPlayer, std::int32_t aAbility, const AbilityRule& aRule,
                              double aServerTime, const Send& aSend) const
{
    // Written even for a cooldown of 0; the stored time is then the present one, which ready
    // already accepts.
    aState.readyAt[aAbility] = aServerTime + aRule.cooldown;
    if (aRule.cooldown > 0.0f)
        SendTimer(aSend, aPlayer, AbilityTimer, aAbility, 0, aServerTime, aRule.cooldown);
    // The instance number goes out as the SecondaryId, which tells apart two runs of the same
    // effect.
    if (aRule.effect != 0 && aRule.effectSeconds > 0.0f)
        SendTimer(aSend, aPlayer, EffectTimer, aRule.effect, aState.nextInstance++, aServerTime, aRule.effectSeconds);
}

// Returns true when the request was refused and must go no further. answer does not look at the
// player's health itself, so this has to run before it to stop a dead player's abilities. Methods
// of components other than CELL pass, as do the names listed here.
bool LocalCombat::refuseDead(const State& aState, std::int32_t aPlayer, const MethodDescription& aMethod, const Send& aSend)
{
    static const std::set<std::string> ForTheDead = {
        "who", "squadLeave", "squadInviteResponse", "commandLeave", "commandInviteResponse", "teamLeave",
        "teamInviteResponse", "requestMailHeaders", "sendMailMessage", "requestMailBody", "archiveMailMessage",
        "deleteMailMessage", "returnMailMessage", "takeCashFromMailMessage", "takeItemFromMailMessage",
        "payCODForMailMessage", "respawn", "callForAid", "updateSystemOptions", "listItems",
        "triggerClientHintedGenericRegion", "broadcastMinimapPing", "duelForfeit"};
    if (aMethod.component() != MethodDescription::CELL || aState.playerHealth.first > 0 ||
        ForTheDead.count(aMethod.name()) != 0)
        return false;
    Refuse(aSend, aPlayer, 0, Code::PlayerDead, "an action of a dead character");
    return true;
}

// True means the request is dealt with, even if by a refusal or by silence; false leaves it to the
// caller. Refusals come before any change to cooldowns, health or known abilities.
bool LocalCombat::answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                         const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const
{
    const std::string& name = aMethod.name();
    if (name == "useAbilityOnGroundTarget")
    {
        // Aimed at a spot: it lands on nobody here (beings have no place in
        // the rules), but it cools down and leaves its effect like any use.
        std::int32_t ability = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        aRequest.getProperty("AbilityID", ability);
        aRequest.getProperty("LocationX", x);
        aRequest.getProperty("LocationY", y);
        aRequest.getProperty("LocationZ", z);
        const AbilityRule* rule = ready(aState, aPlayer, ability, aServerTime, aSend);
        // Has to precede the range check: a comparison with NaN is false, so a NaN distance would
        // count as within range.
        if (rule != nullptr && (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)))
        {
            Refuse(aSend, aPlayer, ability, Code::OutOfRange, "an ability aimed at no finite spot");
            rule = nullptr;
        }
        // Measured on x and z only, so height does not count. Without a range in the rule or a
        // reachToSpot callback there is no limit.
        if (rule != nullptr && rule->range > 0.0f && aState.reachToSpot && aState.reachToSpot(x, z) > rule->range + PositionSlack)
        {
            Refuse(aSend, aPlayer, ability, Code::OutOfRange, "an ability aimed at a spot beyond its range");
            rule = nullptr;
        }
        if (rule != nullptr)
        {
            DRX_LOG_INFO(logger(), "ability " << ability << " lands at " << x << " " << y << " " << z);
            startTimers(aState, aPlayer, ability, *rule, aServerTime, aSend);
            std::ostringstream at;
            // Gives text such as "X=12.5 Y=0 Z=-3".
            at << "X=" << x << " Y=" << y << " Z=" << z;
            SendImpactScript(aState, aPlayer, *rule, 0, at.str(), aSend);
        }
        return true;
    }
    if (name == "useAbility")
    {
        std::int32_t ability = 0;
        std::int32_t target = 0;
        aRequest.getProperty("AbilityID", ability);
        aRequest.getProperty("TargetID", target);
        const AbilityRule* rule = ready(aState, aPlayer, ability, aServerTime, aSend);
        if (rule == nullptr)
            return true;
        const auto health = aState.health.find(target);
        // Beings already at 0 are refused too, so a corpse is not killed again and onKill does not
        // run for it twice.
        if (health == aState.health.end() || health->second.first <= 0)
        {
            Refuse(aSend, aPlayer, target, Code::TargetNotAlive, "an ability on no living being");
            return true;
        }
        // Three outcomes: with no callback the distance counts as 0 and any range passes, an empty
        // result means out of sight, and a number is checked against the range.
        const std::optional<float> distance = aState.reach ? aState.reach(target) : std::optional<float>(0.0f);
        if (!distance)
        {
            Refuse(aSend, aPlayer, target, Code::TargetOutOfSight, "an ability on a being out of sight");
            return true;
        }
        if (rule->range > 0.0f && *distance > rule->range + PositionSlack)
        {
            Refuse(aSend, aPlayer, target, Code::OutOfRange, "an ability on a being beyond its range");
            return true;
        }
        startTimers(aState, aPlayer, ability, *rule, aServerTime, aSend);
        hit(aState, aPlayer, aPlayer, target, ability, rule->damage, aSend);
        SendImpactScript(aState, aPlayer, *rule, target, {}, aSend);
        // hit has changed the same entry this iterator points to, so this is the health after the
        // blow. hit never goes below 0, which makes the equality enough.
        if (health->second.first == 0)
        {
            aState.lootable.insert(target);
            // Without this, tick would go on striking for the dead being.
            aState.nextStrike.erase(target);
            DRX_LOG_INFO(logger(), "being " << target << " died and can be looted");
            if (aState.onKill)
                aState.onKill(target);
        }
        else if (const auto fighter = mFighters.find(target);
                 fighter != mFighters.end() && aState.nextStrike.count(target) == 0)
        {
            aState.nextStrike[target] = aServerTime + fighter->second.every;
        }
        return true;
    }
    if (name == "interact")
    {
        std::int32_t target = 0;
        aRequest.getProperty("OverrideTarget", target);
        const auto trainer = mTrainers.find(target);
        // A target that is no trainer is left to other handlers of interact.
        if (trainer == mTrainers.end())
            return false;
        // Remembered because trainAbility names only the ability, not who teaches it.
        aState.trainer = target;
        DataType::PropertyList trees;
        DataType::PropertyList offers;
        for (const std::vector<std::int32_t>& tree : trainer->second)
        {
            DataType::PropertyList ids;
            for (const std::int32_t id : tree)
            {
                ids.addProperty(id);
                DataType::PropertyTree offer;
                offer.setProperty("abilityID", id);
                // Known abilities stay listed but not trainable. For trees {5, 7} and {9} with 5
                // known, the offers are one flat list with 5 at 0, and 7 and 9 at 1, while
                // AbilityLists keeps the two groups.
                offer.setProperty("trainable", static_cast<unsigned char>(aState.known.count(id) == 0 ? 1 : 0));
                offers.addProperty(offer);
            }
            trees.addProperty(ids);
        }
        DataType::PropertyTree info;
        info.setProperty("AbilityLists", trees);
        aSend(aPlayer, "onAbilityTreeInfo", info);
        DataType::PropertyTree open;
        open.setProperty("Abilities", offers);
        aSend(aPlayer, "onTrainerOpen", open);
        return true;
    }
    if (name == "trainAbility")
    {
        std::int32_t ability = 0;
        aRequest.getProperty("AbilityID", ability);
        const auto trainer = mTrainers.find(aState.trainer);
        const bool offered =
            trainer != mTrainers.end() && std::any_of(trainer->second.begin(), trainer->second.end(), [&](const auto& aTree) {
                return std::find(aTree.begin(), aTree.end(), ability) != aTree.end();
            });
        // Tested before the offer, which is also false without a trainer, so the player is told
        // the more exact reason.
        if (aState.trainer == 0 || trainer == mTrainers.end())
        {
            Refuse(aSend, aPlayer, ability, Code::NoTrainerOpen, "training with no trainer open");
            return true;
        }
        if (!offered || aState.known.count(ability) != 0)
        {
            Refuse(aSend, aPlayer, ability, Code::NotOffered, "training an ability this trainer does not offer");
            return true;
        }
        const auto rule = mAbilities.find(ability);
        // An ability without a rule of its own is taught at no cost.
        const std::int32_t cost = rule != mAbilities.end() ? rule->second.trainingCost : 0;
        // pay comes after all the other checks, so a training refused for another reason never
        // reaches it. It is not called for a cost of 0, and without the callback no payment is
        // asked.
        if (cost > 0 && aState.pay && !aState.pay(cost))
        {
            Refuse(aSend, aPlayer, ability, Code::NotEnoughCash, "training the cash does not pay for");
            return true;
        }
        aState.known.insert(ability);
        SendKnown(aState, aPlayer, aSend);
        return true;
    }
    return false;
}

// Meant to be called repeatedly. Strikes come first, so the regeneration below sees the health
// they leave.
void LocalCombat::tick(State& aState, std::int32_t aPlayer, double aServerTime, const Send& aSend) const
{
    for (auto& [being, next] : aState.nextStrike)
    {
        // Tested anew for each being: once a strike kills the player, the rest of the loop does
        // nothing.
        if (aServerTime < next || aState.playerHealth.first <= 0)
            continue;
        // at() throws for a being without a rule, but useAbility adds only beings it has found in
        // mFighters. hit leaves nextStrike alone, so the loop may call it.
        const Fighter& fighter = mFighters.at(being);
        // Counted from now, not from the missed moment, so a late tick yields one strike and no
        // burst to catch up.
        next = aServerTime + fighter.every;
        hit(aState, aPlayer, being, aPlayer, fighter.ability, fighter.damage, aSend);
    }
    auto& [current, most] = aState.playerHealth;
    if (mRegenerationHealth <= 0 || current <= 0 || current >= most)
    {
        // While the player is dead or at full health the wait keeps restarting, so the first gain
        // comes a full interval after the last such tick: with 5 seconds and a last full tick at
        // 20, at 25.
        aState.nextRegeneration = aServerTime + mRegenerationEvery;
        return;
    }
    if (aServerTime < aState.nextRegeneration)
        return;
    aState.nextRegeneration = aServerTime + mRegenerationEvery;
    // Capped at the maximum: 98 of 100 with a gain of 5 becomes 100.
    current = std::min(most, current + mRegenerationHealth);
    aSend(aPlayer, "onStatUpdate", StatsOf(current, most));
}

// Does nothing for a dead player, so healing cannot revive, and sends nothing at full health.
void LocalCombat::heal(State& aState, std::int32_t aPlayer, std::int32_t aHealth, const Send& aSend) const
{
    const auto& [current, most] = aState.playerHealth;
    if (aHealth <= 0 || current <= 0 || current >= most)
        return;
    // Healing is negative damage to hit. The player is both source and target, and ability 0
    // stands for none.
    hit(aState, aPlayer, aPlayer, aPlayer, 0, -aHealth, aSend);
}
