/*
 * Plays missions and crafting as a small state machine per mission: the rules read by load stay
 * constant, while the caller's State holds each mission's stage, the open dialog and the level.
 * Client requests enter through answer, which greets, shows the dialog of the stage, takes the
 * button pressed and pays the reward; a kill comes in through onKill. Each transition writes the
 * new stage and tells the client through the Send callback. start has to run before experience is
 * gained, since it gives the State its level. Requests are checked in full before items change
 * hands, so a refused one leaves stages and backpack as they were.
 */
#include "tools/localserver/LocalMissions.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "tools/localserver/LocalRefusals.h"
#include "tools/localserver/LocalSections.h"

#include <algorithm>

namespace
{
    // The function-local static is created on the first call and shared by later ones, so no
    // logger is needed before the program's static setup has finished.
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr missions = log4cxx::Logger::getLogger("drx.localserver");
        return missions;
    }

    using LocalSections::readNumber;
    using LocalSections::refuse;

    // Largest value of a signed 32-bit integer. The ids read below start at 1, which leaves 0 free
    // to mean "none", as in State::talking.
    constexpr std::int32_t MaxId = 0x7FFFFFFF;
    // Statuses as the client reads them (INT8 travels as char).
    constexpr char Open = 0;
    constexpr char Done = 1;

    // Starts from 0, the value that matches no id in the range load asks for, so a lookup with it
    // ends in the caller's "not found" branch.
    std::int32_t Int(const DataType::PropertyTree& aRequest, const char* aName)
    {
        std::int32_t value = 0;
        aRequest.getProperty(aName, value);
        return value;
    }

    // Reads a list of trees sent by the client. Elements that are not trees are skipped, and at
    // most MaxEntries are kept, so the length of a request does not decide how much is stored.
    std::vector<DataType::PropertyTree> Trees(const DataType::PropertyTree& aTree, const char* aName)
    {
        DataType::PropertyList list;
        aTree.getProperty(aName, list);
        std::vector<DataType::PropertyTree> trees;
        for (const auto& element : list)
        {
            DataType::PropertyTree tree;
            if (trees.size() < LocalMissions::MaxEntries && element.getProperty(tree))
                trees.push_back(std::move(tree));
        }
        return trees;
    }

    // Same rules as Trees, for plain numbers of the type asked for: elements that do not convert
    // are dropped, and what follows the first MaxEntries good ones is ignored. An empty list gives
    // an empty vector, which the callers treat as nothing picked or nothing listed.
    template <class T>
    std::vector<T> Numbers(const DataType::PropertyTree& aTree, const char* aName)
    {
        DataType::PropertyList list;
        aTree.getProperty(aName, list);
        std::vector<T> values;
        for (const auto& element : list)
        {
            T value = 0;
            if (values.size() < LocalMissions::MaxEntries && element.getProperty(value))
                values.push_back(value);
        }
        return values;
    }

    // Shared core of the mission, step and objective updates, which differ in the name of their id
    // property. The status stays a char here, because the type handed to setProperty is part of
    // what is sent.
    DataType::PropertyTree Status(const char* aIdName, std::int32_t aId, char aStatus)
    {
        DataType::PropertyTree update;
        update.setProperty(aIdName, aId);
        update.setProperty("Status", aStatus);
        return update;
    }

    void SendStatus(const LocalMissions::Send& aSend, std::int32_t aPlayer, const char* aMethod, const char* aIdName,
                    std::int32_t aId, char aStatus)
    {
        aSend(aPlayer, aMethod, Status(aIdName, aId, aStatus));
    }

    // The server's objectives are never hidden or optional.
    void SendObjective(const LocalMissions::Send& aSend, std::int32_t aPlayer, std::int32_t aId, char aStatus)
    {
        DataType::PropertyTree update = Status("ObjectiveID", aId, aStatus);
        update.setProperty("Hidden", char{0});
        update.setProperty("Optional", char{0});
        aSend(aPlayer, "onObjectiveUpdate", update);
    }

    void SendStep(const LocalMissions::Send& aSend, std::int32_t aPlayer, std::int32_t aId, char aStatus)
    {
        SendStatus(aSend, aPlayer, "onStepUpdate", "StepID", aId, aStatus);
    }

    void SendMission(const LocalMissions::Send& aSend, std::int32_t aPlayer, std::int32_t aId, char aStatus)
    {
        SendStatus(aSend, aPlayer, "onMissionUpdate", "MissionID", aId, aStatus);
    }

    DataType::PropertyList IdList(const std::vector<std::int32_t>& aIds)
    {
        DataType::PropertyList list;
        for (const std::int32_t id : aIds)
            list.addProperty(id);
        return list;
    }

    // One crafting option: the entities that allow it. Entity 0 stands for none and gives an empty
    // list rather than a list holding 0.
    DataType::PropertyTree Permission(std::int32_t aEntity)
    {
        DataType::PropertyTree permission;
        permission.setProperty("items", IdList({}));
        permission.setProperty("entities", aEntity != 0 ? IdList({aEntity}) : IdList({}));
        return permission;
    }

    // Every element of a mission's section and where it goes.
    struct MissionField
    {
        const char* name;
        std::int32_t LocalMissions::Mission::*field;
    };
    // Driven by the loop in load: a row pairs an element name with the member it fills, so another
    // plain number directly under Mission needs a row here and no further reading code. The
    // numbers inside Speak, Defeat and Reward are read one by one instead.
    constexpr MissionField MissionFields[] = {
        {"Id", &LocalMissions::Mission::id},         {"Giver", &LocalMissions::Mission::giver},
        {"Topic", &LocalMissions::Mission::topic},   {"Offer", &LocalMissions::Mission::offer},
        {"Progress", &LocalMissions::Mission::progress}, {"TurnIn", &LocalMissions::Mission::turnIn},
        {"Done", &LocalMissions::Mission::done},     {"Accept", &LocalMissions::Mission::accept},
        {"Claim", &LocalMissions::Mission::claim},
    };

    // One value of the player's, its method named after it.
    void SendValue(const LocalMissions::Send& aSend, std::int32_t aPlayer, const char* aMethod, const char* aKey,
                   std::int32_t aValue)
    {
        DataType::PropertyTree value;
        value.setProperty(aKey, aValue);
        aSend(aPlayer, aMethod, value);
    }
}

// Goes through the children in file order and stops at the first one refused, with the reason in
// aError. Entries accepted before that one stay in the members, and a second call adds to what the
// first loaded.
bool LocalMissions::load(const DataSection& aSection, std::string& aError)
{
    for (const DataSectionPtr& child : aSection)
    {
        const std::string& name = child->sectionName();
        // Missions and blueprints share one limit, checked before the element's name is looked at:
        // after 20 missions and 12 blueprints the next element is refused, whatever its kind.
        if (mMissions.size() + mBlueprints.size() >= MaxEntries)
            return refuse(*child, "more than " + std::to_string(MaxEntries) + " entries", aError);
        if (name == "Mission")
        {
            Mission mission;
            for (const MissionField& field : MissionFields)
                if (!readNumber(*child, field.name, 1, MaxId, mission.*field.field, aError))
                    return false;
            const DataSectionPtr speak = child->openSection("Speak");
            const DataSectionPtr defeat = child->openSection("Defeat");
            const DataSectionPtr reward = child->openSection("Reward");
            if (!speak || !defeat || !reward)
                return refuse(*child, "expected Speak, Defeat and Reward", aError);
            // The chain stops at the first number that fails, so aError speaks of that one. XP and
            // Quorite may be 0, in which case reward skips that part of the payment.
            if (!readNumber(*speak, "Step", 1, MaxId, mission.speakStep, aError) ||
                !readNumber(*speak, "Objective", 1, MaxId, mission.speakObjective, aError) ||
                !readNumber(*defeat, "Step", 1, MaxId, mission.defeatStep, aError) ||
                !readNumber(*defeat, "Objective", 1, MaxId, mission.defeatObjective, aError) ||
                !readNumber(*defeat, "Being", 1, MaxId, mission.defeatBeing, aError) ||
                !readNumber(*defeat, "Return", 1, MaxId, mission.returnObjective, aError) ||
                !readNumber(*reward, "XP", 0, 1000000, mission.xp, aError) ||
                !readNumber(*reward, "Quorite", 0, 1000000, mission.quorite, aError))
                return false;
            // XP and Quorite are siblings of the groups, so other names are passed over here
            // instead of being refused as they are at the top level.
            for (const DataSectionPtr& entry : *reward)
            {
                if (entry->sectionName() != "Group")
                    continue;
                // Choices of 0, or of at least the number of items, makes reward hand out the
                // whole group; a smaller number makes the player pick. With two items, 1 is a
                // choice, while 0 and 2 both give the two.
                RewardGroup group;
                std::int32_t choices = 0;
                if (!readNumber(*entry, "Choices", 0, static_cast<std::int32_t>(MaxEntries), choices, aError))
                    return false;
                group.choices = static_cast<std::uint32_t>(choices);
                for (const DataSectionPtr& item : *entry)
                {
                    if (item->sectionName() != "Item")
                        continue;
                    // Text that is no number falls back to 0 and is caught by the same test as a
                    // type of 0 or below.
                    const std::int32_t type = item->asInt(0);
                    if (type <= 0)
                        return refuse(*item, "expected an item type above 0", aError);
                    if (group.items.size() >= MaxEntries)
                        return refuse(*item, "more than " + std::to_string(MaxEntries) + " items", aError);
                    group.items.push_back(type);
                }
                if (mission.rewards.size() >= MaxEntries)
                    return refuse(*entry, "more than " + std::to_string(MaxEntries) + " groups", aError);
                mission.rewards.push_back(std::move(group));
            }
            mMissions.push_back(std::move(mission));
        }
        else if (name == "Blueprint")
        {
            std::int32_t id = 0;
            Blueprint blueprint;
            if (!readNumber(*child, "Id", 1, MaxId, id, aError) ||
                !readNumber(*child, "Product", 1, MaxId, blueprint.product, aError) ||
                !readNumber(*child, "Quantity", 1, 10000, blueprint.quantity, aError))
                return false;
            for (const DataSectionPtr& entry : *child)
            {
                if (entry->sectionName() != "Component")
                    continue;
                std::int32_t type = 0;
                std::int32_t quantity = 0;
                if (!readNumber(*entry, "Type", 1, MaxId, type, aError) ||
                    !readNumber(*entry, "Quantity", 1, 10000, quantity, aError))
                    return false;
                if (blueprint.components.size() >= MaxEntries)
                    return refuse(*entry, "more than " + std::to_string(MaxEntries) + " components", aError);
                // Two Component entries of the same type add up: quantities 2 and 3 of one type
                // make a need of 5. craft relies on having one total per type.
                blueprint.components[type] += quantity;
            }
            // Without components craft would find nothing missing and give the product for free.
            if (blueprint.components.empty())
                return refuse(*child, "a blueprint without components", aError);
            // A blueprint id that comes twice keeps the later definition.
            mBlueprints[id] = std::move(blueprint);
        }
        else if (name == "Workbench")
        {
            mWorkbench = child->asInt(0);
            if (mWorkbench <= 0)
                return refuse(*child, "expected a being id", aError);
        }
        else
            return refuse(*child, "unknown element " + name, aError);
    }
    return true;
}

// Linear search, which the MaxEntries bound keeps short. The pointer leads into mMissions, so it
// holds only until load adds to the vector. For 0, the "no talk" value, it yields nullptr, which
// pressButton uses to notice that no dialog is open.
const LocalMissions::Mission* LocalMissions::byId(std::int32_t aMissionId) const
{
    const auto found = std::find_if(mMissions.begin(), mMissions.end(),
                                    [aMissionId](const Mission& aEach) { return aEach.id == aMissionId; });
    return found != mMissions.end() ? &*found : nullptr;
}

// A mission without an entry counts as not taken, so a fresh State needs no preparation and
// missions added to the world file later fit a kept State.
LocalMissions::Stage LocalMissions::stageOf(const State& aState, const Mission& aMission) const
{
    const auto stage = aState.stages.find(aMission.id);
    return stage != aState.stages.end() ? stage->second : Stage::NotTaken;
}

// Mission id to the being the player should go to. With giver 2012 and defeat being 2001, an
// accepted mission 301 gives 301 to 2001, and after the kill 301 to 2012. Missions not taken or
// complete have no entry, and that absence is what tells the map to drop their waypoint.
std::map<std::int32_t, std::int32_t> LocalMissions::places(const State& aState) const
{
    std::map<std::int32_t, std::int32_t> places;
    for (const Mission& mission : mMissions)
    {
        const Stage stage = stageOf(aState, mission);
        if (stage == Stage::Accepted && mission.defeatBeing != 0)
            places[mission.id] = mission.defeatBeing;
        else if (stage == Stage::Accepted || stage == Stage::Defeated || stage == Stage::Rewarding)
            places[mission.id] = mission.giver;
    }
    return places;
}

// Copies the stages, the level and the experience into a fresh State; started, greeted, talking
// and dialog thereby fall back to their defaults.
LocalMissions::State LocalMissions::Kept(const State& aState)
{
    State kept;
    kept.stages = aState.stages;
    kept.level = aState.level;
    kept.experience = aState.experience;
    // An unclaimed reward goes back one stage, so the turn-in dialog and its claim button come up
    // again and lead to the offer through pressButton. sendLog then shows the return objective as
    // open, which agrees with that.
    for (auto& [id, stage] : kept.stages)
        if (stage == Stage::Rewarding)
            stage = Stage::Defeated;
    return kept;
}

// Rebuilds the client's log from the stage alone. Accepted gives an open mission with its speak
// part done; Defeated also has the defeat objective done; Complete has everything done. Rewarding
// would be logged like Defeated, although pressButton has already reported its last objective and
// step as done, so this is meant for a State that came from Kept.
void LocalMissions::sendLog(const State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    for (const Mission& mission : mMissions)
    {
        const Stage stage = stageOf(aState, mission);
        if (stage == Stage::NotTaken)
            continue;
        const bool defeated = stage != Stage::Accepted;
        const bool complete = stage == Stage::Complete;
        SendMission(aSend, aPlayer, mission.id, complete ? Done : Open);
        SendObjective(aSend, aPlayer, mission.speakObjective, Done);
        SendStep(aSend, aPlayer, mission.speakStep, Done);
        SendStep(aSend, aPlayer, mission.defeatStep, complete ? Done : Open);
        SendObjective(aSend, aPlayer, mission.defeatObjective, defeated ? Done : Open);
        SendObjective(aSend, aPlayer, mission.returnObjective, complete ? Done : Open);
    }
}

// The sum is made in 64 bits and capped, so it cannot overflow, and a negative gain counts as 0.
// The level must already be at least 1: from 0 the first pass of the loop would cost nothing and
// still raise it.
void LocalMissions::gainExperience(State& aState, std::int32_t aPlayer, std::int32_t aExperience, const Send& aSend)
{
    // Bounded: a world's reward is at most a million, a level at most MaxLevel.
    aState.experience = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{aState.experience} + std::max(aExperience, 0), 0x7FFFFFFF));
    bool levelled = false;
    // One gain can pass several levels. From level 1 with 0 experience, 350 pays 100 for level 2
    // and 200 for level 3, and the 50 left are below the 300 that level 3 takes. At MaxLevel the
    // loop stops and experience just accumulates.
    while (aState.level < MaxLevel && aState.experience >= aState.level * ExperiencePerLevel)
    {
        aState.experience -= aState.level * ExperiencePerLevel;
        ++aState.level;
        levelled = true;
    }
    // The new level and its maximum go out before the experience, so the remainder reaches the
    // client after the scale it belongs to. Without a new level just the experience is sent.
    if (levelled)
    {
        DRX_LOG_INFO(logger(), "the character reached level " << aState.level);
        SendValue(aSend, aPlayer, "onLevelUpdate", "Level", aState.level);
        SendValue(aSend, aPlayer, "onMaxExpUpdate", "MaxExp", aState.level * ExperiencePerLevel);
    }
    SendValue(aSend, aPlayer, "onExpUpdate", "Exp", aState.experience);
}

// Sets up the session's numbers and tells them to the client. A kept level, anything but 0, wins
// over aLevel; otherwise aLevel is taken into 1 to MaxLevel, so 0 becomes 1 and 200 becomes 127.
void LocalMissions::start(State& aState, std::int32_t aPlayer, std::int32_t aLevel, const Send& aSend) const
{
    aState.started = true;
    if (aState.level == 0)
        aState.level = std::clamp(aLevel, 1, MaxLevel);
    else if (aState.level != aLevel)
    {
        // The level reached in an earlier play, over the character list's.
        SendValue(aSend, aPlayer, "onLevelUpdate", "Level", aState.level);
    }
    SendValue(aSend, aPlayer, "onMaxExpUpdate", "MaxExp", aState.level * ExperiencePerLevel);
    SendValue(aSend, aPlayer, "onExpUpdate", "Exp", aState.experience);
    // A world without blueprints sends neither the known crafts nor the crafting options, even if
    // it names a workbench.
    if (mBlueprints.empty())
        return;
    std::vector<std::int32_t> known;
    for (const auto& entry : mBlueprints)
        known.push_back(entry.first);
    DataType::PropertyTree crafts;
    crafts.setProperty("aCraftList", IdList(known));
    aSend(aPlayer, "onUpdateKnownCrafts", crafts);
    DataType::PropertyTree options;
    // The workbench opens crafting alone; the other three are sent with empty lists. With no
    // workbench in the world file mWorkbench is 0 and crafting is empty as well.
    options.setProperty("crafting", Permission(mWorkbench));
    options.setProperty("alloying", Permission(0));
    options.setProperty("research", Permission(0));
    options.setProperty("reverseEngineering", Permission(0));
    DataType::PropertyTree update;
    update.setProperty("aOptions", options);
    aSend(aPlayer, "onUpdateCraftingOptions", update);
}

// Picks the dialog by stage and records it with the mission in the State, which is what
// pressButton later checks the button against. Rewarding and Complete share the done dialog.
void LocalMissions::showDialog(State& aState, std::int32_t aPlayer, const Mission& aMission, const Send& aSend) const
{
    const Stage stage = stageOf(aState, aMission);
    const std::int32_t dialog = stage == Stage::NotTaken   ? aMission.offer
                                : stage == Stage::Accepted ? aMission.progress
                                : stage == Stage::Defeated ? aMission.turnIn
                                                           : aMission.done;
    aState.talking = aMission.id;
    aState.dialog = dialog;
    DataType::PropertyTree display;
    display.setProperty("bTutorial", static_cast<std::uint8_t>(0));
    display.setProperty("DialogID", dialog);
    display.setProperty("EntityId", aMission.giver);
    display.setProperty("MissionFlags", std::int32_t{0});
    aSend(aPlayer, "onDialogDisplay", display);
    // An untaken mission is announced as an offer on top of its dialog, under the same dialog id.
    if (stage == Stage::NotTaken)
    {
        DataType::PropertyTree offer;
        offer.setProperty("aMissionId", aMission.id);
        offer.setProperty("aDialogId", dialog);
        aSend(aPlayer, "onMissionOfferDisplay", offer);
    }
    // Turned in and not yet rewarded: the offer again (the player closed it).
    if (stage == Stage::Rewarding)
        sendOffer(aPlayer, aMission, aSend);
}

// Index counts through all groups without starting over, while GroupId starts at 1. Groups of
// three and two items get indexes 0 to 2 and 3 to 4. reward decodes the player's picks with the
// same numbering, so the two must change together.
void LocalMissions::sendOffer(std::int32_t aPlayer, const Mission& aMission, const Send& aSend) const
{
    DataType::PropertyList groups;
    std::uint32_t index = 0;
    for (std::size_t g = 0; g < aMission.rewards.size(); ++g)
    {
        DataType::PropertyList items;
        for (const std::int32_t type : aMission.rewards[g].items)
        {
            DataType::PropertyTree item;
            item.setProperty("Index", index++);
            item.setProperty("ItemId", static_cast<std::uint32_t>(type));
            items.addProperty(item);
        }
        DataType::PropertyTree group;
        group.setProperty("GroupId", static_cast<std::uint32_t>(g + 1));
        group.setProperty("NumChoices", aMission.rewards[g].choices);
        group.setProperty("Items", items);
        groups.addProperty(group);
    }
    DataType::PropertyTree rewards;
    rewards.setProperty("XP", static_cast<std::uint32_t>(aMission.xp));
    rewards.setProperty("Quorite", static_cast<std::uint32_t>(aMission.quorite));
    rewards.setProperty("ItemGroups", groups);
    DataType::PropertyTree offer;
    offer.setProperty("aMissionId", aMission.id);
    offer.setProperty("Rewards", rewards);
    aSend(aPlayer, "onMissionRewardsDisplay", offer);
}

// Moves a mission on when the dialog shown, the stage and the button all fit. The dialog matters
// because the stage can change while one is open: if the being dies while the progress dialog is
// up, the claim button's number does nothing until the turn-in dialog has been shown. Other
// buttons just close the dialog.
void LocalMissions::pressButton(State& aState, std::int32_t aPlayer, std::int32_t aButton, const Send& aSend) const
{
    const Mission* mission = byId(aState.talking);
    if (mission == nullptr)
    {
        DRX_LOG_INFO(logger(), "dialog button " << aButton << " with no dialog open; no answer");
        return;
    }
    const Stage stage = stageOf(aState, *mission);
    if (aState.dialog == mission->offer && stage == Stage::NotTaken && aButton == mission->accept)
    {
        // The stage is entered before the updates go out; from here on a kill of the defeat being
        // counts. The speak step is done at once, as accepting is the talk it asks for.
        aState.stages[mission->id] = Stage::Accepted;
        DRX_LOG_INFO(logger(), "mission " << mission->id << " accepted");
        SendMission(aSend, aPlayer, mission->id, Open);
        SendObjective(aSend, aPlayer, mission->speakObjective, Done);
        SendStep(aSend, aPlayer, mission->speakStep, Done);
        SendStep(aSend, aPlayer, mission->defeatStep, Open);
        SendObjective(aSend, aPlayer, mission->defeatObjective, Open);
        SendObjective(aSend, aPlayer, mission->returnObjective, Open);
    }
    else if (aState.dialog == mission->turnIn && stage == Stage::Defeated && aButton == mission->claim)
    {
        // Rewarding is the one stage in which reward accepts a choice, so it is set before the
        // offer is sent. The mission itself stays open until the reward is paid.
        aState.stages[mission->id] = Stage::Rewarding;
        DRX_LOG_INFO(logger(), "mission " << mission->id << " turned in; its reward offered");
        SendObjective(aSend, aPlayer, mission->returnObjective, Done);
        SendStep(aSend, aPlayer, mission->defeatStep, Done);
        sendOffer(aPlayer, *mission, aSend);
    }
    // Every button closes the dialog, and with it the talk with the giver:
    // walking away later closes nothing.
    endTalk(aState);
}

// Does not stop at the first match: one kill advances each accepted mission that names this being.
// A kill before the mission is accepted does not count, and a second one finds the stage already
// past Accepted.
void LocalMissions::onKill(State& aState, std::int32_t aPlayer, std::int32_t aBeing, const Send& aSend) const
{
    for (const Mission& mission : mMissions)
    {
        if (mission.defeatBeing != aBeing || stageOf(aState, mission) != Stage::Accepted)
            continue;
        aState.stages[mission.id] = Stage::Defeated;
        DRX_LOG_INFO(logger(), "mission " << mission.id << ": being " << aBeing << " defeated");
        SendObjective(aSend, aPlayer, mission.defeatObjective, Done);
    }
}

// Works in two halves: first the list of items is put together and checked, with a return on any
// failure, then it is paid out. A failed attempt leaves the mission in Rewarding, so the player
// can choose again, for instance after making room in the backpack.
void LocalMissions::reward(State& aState, LocalItems::State& aItems, const LocalItems& aItemRules,
                           std::int32_t aPlayer, const DataType::PropertyTree& aRequest, const Send& aSend) const
{
    const Mission* mission = byId(Int(aRequest, "aMissionId"));
    if (mission == nullptr || stageOf(aState, *mission) != Stage::Rewarding)
    {
        DRX_LOG_INFO(logger(), "reward choice for mission " << Int(aRequest, "aMissionId")
                                                            << ", which offers none; no answer");
        return;
    }
    DataType::PropertyTree choices;
    aRequest.getProperty("RewardChoices", choices);
    std::map<std::uint32_t, std::vector<std::uint32_t>> picked; // group id, offer indexes
    // If a group id is listed twice, the later picks replace the earlier ones.
    for (const DataType::PropertyTree& group : Trees(choices, "GroupChoices"))
    {
        std::uint32_t id = 0;
        group.getProperty("GroupId", id);
        picked[id] = Numbers<std::uint32_t>(group, "Choices");
    }
    // Groups that offer a real choice take the player's picks (each once,
    // at most their number of choices, at least one); the others give all.
    std::vector<std::int32_t> given;
    // Offer index of the current group's first item, following the count sendOffer made.
    std::uint32_t first = 0;
    for (std::size_t g = 0; g < mission->rewards.size(); ++g)
    {
        const RewardGroup& group = mission->rewards[g];
        const std::uint32_t count = static_cast<std::uint32_t>(group.items.size());
        if (group.choices == 0 || group.choices >= count)
        {
            given.insert(given.end(), group.items.begin(), group.items.end());
        }
        else
        {
            std::vector<std::uint32_t> taken;
            // A group the request left out is looked up as an empty list, and so ends in the
            // "picks nothing" answer below.
            for (const std::uint32_t index : picked[static_cast<std::uint32_t>(g + 1)])
            {
                // Picks outside the group's range, repeated picks and picks beyond the allowed
                // number are dropped one by one; the rest still count. With groups of three and
                // two items, group 2 starts at 3, so index 4 is its second item, items[4 - 3], and
                // index 2 is ignored.
                const bool inGroup = index >= first && index < first + count;
                if (inGroup && taken.size() < group.choices &&
                    std::find(taken.begin(), taken.end(), index) == taken.end())
                    taken.push_back(index);
            }
            if (taken.empty())
            {
                DRX_LOG_INFO(logger(), "reward choice for mission " << mission->id << " picks nothing of group "
                                                                    << g + 1 << "; no answer");
                return;
            }
            for (const std::uint32_t index : taken)
                given.push_back(group.items[index - first]);
        }
        // Advances for groups given whole too, since their items also took indexes in the offer.
        first += count;
    }
    // Asks for one free slot per item, before the first is given, so the reward is not handed out
    // in part.
    if (static_cast<std::size_t>(aItemRules.freeSlots(aItems)) < given.size())
    {
        DRX_LOG_INFO(logger(), "the reward of mission " << mission->id << " does not fit the backpack; no answer");
        return;
    }
    for (const std::int32_t type : given)
        aItemRules.give(aItems, aPlayer, type, 1, aSend);
    if (mission->quorite > 0)
        LocalItems::addCash(aItems, aPlayer, mission->quorite, aSend);
    if (mission->xp > 0)
        gainExperience(aState, aPlayer, mission->xp, aSend);
    // Complete ends the claim: the same request sent again fails the stage test at the top and
    // pays nothing.
    aState.stages[mission->id] = Stage::Complete;
    DRX_LOG_INFO(logger(), "mission " << mission->id << " rewarded with " << given.size() << " items; complete");
    SendMission(aSend, aPlayer, mission->id, Done);
}

// Covers the blueprint from the listed items, tries the exchange on a copy of the backpack, then
// carries it out on the real one. Up to that last step aItems is only read, so each early return
// costs the player nothing.
void LocalMissions::craft(LocalItems::State& aItems, const LocalItems& aItemRules, std::int32_t aPlayer,
                          const DataType::PropertyTree& aRequest, const Send& aSend) const
{
    const std::int32_t id = Int(aRequest, "aCraftId");
    const auto blueprint = mBlueprints.find(id);
    if (blueprint == mBlueprints.end())
    {
        DRX_LOG_INFO(logger(), "craft of blueprint " << id << ", which the player does not know; no answer");
        return;
    }
    // Each listed item (once) counts for its type until the type is covered.
    std::map<std::int32_t, std::int32_t> missing = blueprint->second.components;
    std::vector<std::pair<std::int32_t, std::int32_t>> used; // item id, quantity
    // Walks the items in the order listed and takes from each no more than is still needed. For a
    // need of 2, a stack of 1 followed by a stack of 5 uses 1 of each and leaves 4. An id listed
    // twice is skipped, or its stack would be counted double; unknown items and types not needed
    // are passed over.
    for (const std::int32_t itemId : Numbers<std::int32_t>(aRequest, "aItems"))
    {
        const auto item = aItems.items.find(itemId);
        const bool listed = std::any_of(used.begin(), used.end(), [itemId](const auto& aUse) { return aUse.first == itemId; });
        // What was sold is the vendor's until it is bought back.
        if (item == aItems.items.end() || listed || item->second.bag == LocalItems::BuybackBag)
            continue;
        const auto need = missing.find(item->second.type);
        if (need == missing.end() || need->second <= 0)
            continue;
        const std::int32_t quantity = std::min(need->second, item->second.stack);
        need->second -= quantity;
        used.emplace_back(itemId, quantity);
    }
    // Anything still above 0 was not covered, and nothing has been taken yet.
    if (std::any_of(missing.begin(), missing.end(), [](const auto& aNeed) { return aNeed.second > 0; }))
    {
        DRX_LOG_INFO(logger(), "craft of blueprint " << id << " without all its components; no answer");
        return;
    }
    // The product must fit where the used components leave room, at its
    // stack size, before anything is used up.
    LocalItems::State after = aItems;
    // The copy gets the same takes as the real backpack will, with a Send that does nothing, so
    // the client hears nothing of the trial. Checking room on the copy lets the product use a slot
    // that its own components free.
    for (const auto& [itemId, quantity] : used)
        LocalItems::take(after, aPlayer, itemId, quantity, [](std::int32_t, const char*, const DataType::PropertyTree&) {});
    if (!aItemRules.hasRoom(after, {{blueprint->second.product, blueprint->second.quantity}}))
    {
        LocalRefusals::Refuse(aSend, aPlayer, LocalRefusals::System::Missions, id, LocalRefusals::BagsFull,
                              "a craft whose product does not fit the backpack");
        return;
    }
    // Components go first and the product second, the order the room check assumed.
    for (const auto& [itemId, quantity] : used)
        LocalItems::take(aItems, aPlayer, itemId, quantity, aSend);
    aItemRules.give(aItems, aPlayer, blueprint->second.product, blueprint->second.quantity, aSend);
    DRX_LOG_INFO(logger(), "blueprint " << id << " crafted");
}

// Dispatches by method name. True means the request belonged here, even if the rules refused it
// and nothing was sent; false is for other methods, for an interact whose target gives no mission,
// and for a world with neither missions nor blueprints.
bool LocalMissions::answer(State& aState, LocalItems::State& aItems, const LocalItems& aItemRules,
                           std::int32_t aPlayer, const MethodDescription& aMethod,
                           const DataType::PropertyTree& aRequest, const Send& aSend) const
{
    if (empty())
        return false;
    const std::string& name = aMethod.name();
    if (name == "interact")
    {
        const std::int32_t target = Int(aRequest, "OverrideTarget");
        DataType::PropertyList topics;
        std::size_t count = 0;
        // Lists the topics of the giver's missions whatever their stage; which dialog a topic
        // leads to is decided later, in showDialog.
        for (const Mission& mission : mMissions)
        {
            if (mission.giver != target)
                continue;
            DataType::PropertyTree topic;
            topic.setProperty("dialogSetMapID", mission.topic);
            topic.setProperty("level", std::int32_t{1});
            topics.addProperty(topic);
            ++count;
        }
        if (count == 0)
            return false;
        // Remembered because the client's next message names just a topic, which initialResponse
        // matches against this giver.
        aState.greeted = target;
        DataType::PropertyTree greeting;
        greeting.setProperty("EntityId", target);
        greeting.setProperty("Choices", topics);
        aSend(aPlayer, "onInitialInteraction", greeting);
        return true;
    }
    if (name == "initialResponse")
    {
        const std::int32_t topic = Int(aRequest, "DialogSetMapID");
        // Both the topic and the greeted giver must fit, so a topic sent without a greeting, when
        // greeted is 0, or one of another giver opens nothing.
        const auto mission = std::find_if(mMissions.begin(), mMissions.end(), [&](const Mission& aEach) {
            return aEach.topic == topic && aEach.giver == aState.greeted;
        });
        if (mission == mMissions.end())
        {
            DRX_LOG_INFO(logger(), "topic " << topic << " is no mission of the giver greeted; no answer");
            return true;
        }
        showDialog(aState, aPlayer, *mission, aSend);
        return true;
    }
    if (name == "dialogButtonChoice")
    {
        pressButton(aState, aPlayer, Int(aRequest, "ButtonId"), aSend);
        return true;
    }
    if (name == "chosenRewards")
    {
        reward(aState, aItems, aItemRules, aPlayer, aRequest, aSend);
        return true;
    }
    if (name == "craft")
    {
        craft(aItems, aItemRules, aPlayer, aRequest, aSend);
        return true;
    }
    return false;
}
