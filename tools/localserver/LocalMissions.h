// LocalMissions: the local server's side of missions, dialogs and crafting
// for the played character, from the world file's <Missions> section:
//
//   <Missions>
//     <Mission>
//       <Id> 301 </Id> <Giver> 2012 </Giver> <Topic> 701 </Topic>
//       <Offer> 401 </Offer> <Progress> 402 </Progress>    dialogs (category 5)
//       <TurnIn> 403 </TurnIn> <Done> 404 </Done>
//       <Accept> 1 </Accept> <Claim> 3 </Claim>            their buttons
//       <Speak> <Step> 3011 </Step> <Objective> 30111 </Objective> </Speak>
//       <Defeat> <Step> 3012 </Step> <Objective> 30121 </Objective>
//                <Being> 2001 </Being> <Return> 30122 </Return> </Defeat>
//       <Reward> <XP> 100 </XP> <Quorite> 50 </Quorite>
//                <Group> <Choices> 1 </Choices> <Item> 1003 </Item> <Item> 1001 </Item> </Group> </Reward>
//     </Mission>
//     <Blueprint> <Id> 901 </Id> <Product> 1001 </Product> <Quantity> 1 </Quantity>
//                 <Component> <Type> 1002 </Type> <Quantity> 2 </Quantity> </Component> </Blueprint>
//     <Workbench> 2012 </Workbench>        the entity that allows crafting
//   </Missions>
//
// A mission goes: not taken, accepted (the speak step done, the defeat
// step open), the being defeated (its objective done), turned in (the
// reward offered), rewarded (the mission complete). What it plays:
//   on entering the world  the known blueprints (onUpdateKnownCrafts), the
//                          crafting options (the workbench allows crafting),
//                          the experience towards the next level and what it
//                          takes (onExpUpdate, onMaxExpUpdate)
//   interact               with a giver: the greeting with the mission's topic
//                          (the game server checks the reach first, and
//                          ends the talk when the player walks away)
//   initialResponse        the topic of a mission of the giver greeted:
//                          the dialog of its stage
//   dialogButtonChoice     the open dialog's accept button: the mission, its
//                          steps and objectives; its claim button: the last
//                          objective and step, then the reward offer
//   a kill (onKill)        of the defeat being: its objective
//   chosenRewards          one pick per group that offers a choice (all
//                          items of the others): the items into the
//                          backpack, the quorite, the experience (a level
//                          reached: onLevelUpdate, and what the next takes),
//                          then the mission complete
//   craft                  a known blueprint whose components the listed
//                          items cover: they are used up, the product given
//                          (the game server checks the workbench's reach
//                          first; a product the backpack cannot take is
//                          refused with its error code)
// A request the rules refuse gets no answer. State is per session. Runs on
// the server's thread.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"
#include "tools/localserver/LocalItems.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MethodDescription;

class LocalMissions
{
public:
    // Bounds of one world's section: a test world has a handful of each.
    static constexpr std::size_t MaxEntries = 32;

    struct RewardGroup
    {
        std::uint32_t choices = 0;
        std::vector<std::int32_t> items; // item types
    };
    struct Mission
    {
        std::int32_t id = 0;
        std::int32_t giver = 0;
        std::int32_t topic = 0;
        std::int32_t offer = 0;
        std::int32_t progress = 0;
        std::int32_t turnIn = 0;
        std::int32_t done = 0;
        std::int32_t accept = 0;
        std::int32_t claim = 0;
        std::int32_t speakStep = 0;
        std::int32_t speakObjective = 0;
        std::int32_t defeatStep = 0;
        std::int32_t defeatObjective = 0;
        std::int32_t defeatBeing = 0;
        std::int32_t returnObjective = 0;
        std::int32_t xp = 0;
        std::int32_t quorite = 0;
        std::vector<RewardGroup> rewards;
    };
    struct Blueprint
    {
        std::int32_t product = 0;
        std::int32_t quantity = 1;
        std::map<std::int32_t, std::int32_t> components; // type, quantity
    };

    enum class Stage
    {
        NotTaken,
        Accepted,
        Defeated,
        Rewarding,
        Complete,
    };
    struct State
    {
        bool started = false;
        std::map<std::int32_t, Stage> stages; // by mission id
        // The mission whose topic or dialog the player has open (0: none),
        // and the dialog shown.
        std::int32_t talking = 0;
        std::int32_t dialog = 0;
        // The giver whose greeting the player has open (0: none).
        std::int32_t greeted = 0;
        // The character's level (0 until it is in the world) and its
        // experience towards the next.
        std::int32_t level = 0;
        std::int32_t experience = 0;
    };

    // Experience a level takes: this many times the level it leads from.
    static constexpr std::int32_t ExperiencePerLevel = 100;
    // A character's level stays below this (the character list keeps it in 8 bits).
    static constexpr std::int32_t MaxLevel = 127;

    using Send = LocalItems::Send;

    // Reads the section; false with a reason naming the element.
    bool load(const DataSection& aSection, std::string& aError);
    bool empty() const { return mMissions.empty() && mBlueprints.empty(); }

    // What a character keeps of aState for its next play: each mission's
    // stage (a reward offered and not chosen is offered again at the turn-in);
    // talks start again.
    static State Kept(const State& aState);
    // The kept missions' log, as their stages left it: sent with the
    // character's data, before the client tells news of missions.
    void sendLog(const State& aState, std::int32_t aPlayer, const Send& aSend) const;
    // aLevel: the played character's level, unless aState kept one.
    void start(State& aState, std::int32_t aPlayer, std::int32_t aLevel, const Send& aSend) const;
    // Adds aExperience: each level it completes is reached and told.
    static void gainExperience(State& aState, std::int32_t aPlayer, std::int32_t aExperience, const Send& aSend);
    // The entity that allows crafting; 0: none.
    std::int32_t workbench() const { return mWorkbench; }
    // True when aMethod is one of the missions' or crafting's and was played.
    bool answer(State& aState, LocalItems::State& aItems, const LocalItems& aItemRules, std::int32_t aPlayer,
                const MethodDescription& aMethod, const DataType::PropertyTree& aRequest, const Send& aSend) const;
    // The talk with the giver ends (the client has no word for it).
    static void endTalk(State& aState) { aState.greeted = aState.talking = aState.dialog = 0; }
    // Where each mission under way sends the player next, by mission id: the
    // being to defeat while it stands, then the giver to turn it in to.
    std::map<std::int32_t, std::int32_t> places(const State& aState) const;
    // Combat's word that aBeing died at the player's hand.
    void onKill(State& aState, std::int32_t aPlayer, std::int32_t aBeing, const Send& aSend) const;

private:
    Stage stageOf(const State& aState, const Mission& aMission) const;
    void showDialog(State& aState, std::int32_t aPlayer, const Mission& aMission, const Send& aSend) const;
    void pressButton(State& aState, std::int32_t aPlayer, std::int32_t aButton, const Send& aSend) const;
    void reward(State& aState, LocalItems::State& aItems, const LocalItems& aItemRules, std::int32_t aPlayer,
                const DataType::PropertyTree& aRequest, const Send& aSend) const;
    void craft(LocalItems::State& aItems, const LocalItems& aItemRules, std::int32_t aPlayer,
               const DataType::PropertyTree& aRequest, const Send& aSend) const;
    void sendOffer(std::int32_t aPlayer, const Mission& aMission, const Send& aSend) const;
    const Mission* byId(std::int32_t aMissionId) const;

    std::vector<Mission> mMissions;
    std::map<std::int32_t, Blueprint> mBlueprints;
    std::int32_t mWorkbench = 0;
};
