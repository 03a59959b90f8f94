/*
 * Holds the network event tables to fixed expectations: the event list with its directions, the
 * start-up registration order, the argument rows and the subscription rows. Some checks walk a
 * table and compare it with itself or with another table through FindNetEvent, FindNetArgument and
 * CountNetSubscribers. Others compare with names, types and counts written out here, so a
 * deliberate change to a table needs the matching change to these lists. The mapping from C++
 * types to value types is checked while compiling.
 */
#include "common/DRXPropertyTree.h"
#include "net/events/NetEventSubscriptions.h"
#include "net/events/NetEventVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using enum NetValueType;

static_assert(NetValueTypeOf<int> == Int32 && NetValueTypeOf<std::int32_t> == Int32);
// char, signed char and unsigned char are three distinct types in C++, so plain char needs a
// mapping of its own.
static_assert(NetValueTypeOf<char> == Int8 && NetValueTypeOf<unsigned char> == UInt8);
static_assert(NetValueTypeOf<long long> == Int64 && NetValueTypeOf<unsigned long long> == UInt64);
static_assert(NetValueTypeOf<std::string> == String && NetValueTypeOf<const char*> == String);
static_assert(NetValueTypeOf<DRX::Vector3> == Vector3 && NetValueTypeOf<DRX::UntypedPropertyList> == List);
static_assert(NetValueTypeOf<DRX::TypedPropertyTree> == Tree);
// A type without a counterpart gives None rather than a compile error.
static_assert(NetValueTypeOf<bool> == None && NetValueTypeOf<std::wstring> == None);

namespace
{
    // Accepts a letter followed by letters and digits; an empty name, a leading digit or an
    // underscore is refused, so aFlags passes and a_Flags does not.
    bool isIdentifier(std::string_view aName)
    {
        // std::isalnum is undefined for negative values other than EOF, which a plain char may
        // hold, hence the cast.
        const auto alnum = [](char aChar) { return std::isalnum(static_cast<unsigned char>(aChar)) != 0; };
        return !aName.empty() && std::isalpha(static_cast<unsigned char>(aName.front()))
            && std::all_of(aName.begin(), aName.end(), alnum);
    }

    // mParent is already the full path of the holder, so Rewards/ItemGroups/Items and ItemId give
    // Rewards/ItemGroups/Items/ItemId. The path, not the bare name, tells the rows of an event
    // apart.
    std::string pathOf(const NetArgument& aArgument)
    {
        return aArgument.mParent.empty() ? std::string(aArgument.mName)
                                         : std::string(aArgument.mParent) + "/" + std::string(aArgument.mName);
    }

    // Takes a plain function pointer, so a lambda passed here must not capture. The set sorts the
    // names, so callers can list the expected ones in any order.
    std::set<std::string_view> namesWhere(bool (*aTest)(const NetEventInfo&))
    {
        std::set<std::string_view> names;
        for (const NetEventInfo& info : NetEvents())
        {
            if (aTest(info))
                names.insert(info.mName);
        }
        return names;
    }
}

TEST(NetEventTable, ClassesHaveTheirDirectionAndBase)
{
    ASSERT_EQ(NetEvents().size(), 348u);
    std::set<std::string_view> names;
    std::size_t outgoing = 0;
    for (const NetEventInfo& info : NetEvents())
    {
        SCOPED_TRACE(std::string(info.mName));
        EXPECT_TRUE(names.insert(info.mName).second) << "declared twice";
        const bool out = info.mName.starts_with("Event_NetOut_");
        EXPECT_TRUE(out || info.mName.starts_with("Event_NetIn_"));
        EXPECT_EQ(info.mDirection, out ? NetDirection::Outgoing : NetDirection::Incoming);
        outgoing += out ? 1 : 0;
        // Compares addresses, not contents: the lookup must return this very row of the table, so
        // it also fails if another row answers to the name first.
        EXPECT_EQ(FindNetEvent(info.mName), &info);
    }
    // Of the 348 classes this leaves 136 incoming.
    EXPECT_EQ(outgoing, 212u);
    EXPECT_EQ(namesWhere([](const NetEventInfo& aInfo) { return aInfo.mLoginResult; }),
              (std::set<std::string_view>{"Event_NetIn_AccountLoginSuccess", "Event_NetIn_ServerSelectSuccess",
                                          "Event_NetIn_LoginFailure"}));
    EXPECT_EQ(FindNetEvent("Event_NetOut_useability"), nullptr);
}

TEST(NetEventTable, RegistrationFollowsTheStartUpOrder)
{
    const auto order = NetEventRegistrationOrder();
    // The 348 declared classes less the 14 unregistered ones listed at the end of this test.
    ASSERT_EQ(order.size(), 334u);
    // Runs of one direction in start-up order: incoming, outgoing, ...
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        SCOPED_TRACE(std::string(order[i]));
        const NetEventInfo* info = FindNetEvent(order[i]);
        ASSERT_NE(info, nullptr);
        // Numbers count from 1 while i counts from 0, so the event at order[130] carries 131. An
        // event holds a single number, so a second appearance in the order cannot match.
        EXPECT_EQ(info->mRegistration, i + 1) << "registered twice or out of place";
        // A run starts at the first entry and wherever the direction changes. The first entry
        // always opens one, so back() below has an element.
        if (i == 0 || info->mDirection != FindNetEvent(order[i - 1])->mDirection)
            runs.push_back(0);
        ++runs.back();
    }
    EXPECT_EQ(FindNetEvent(order.front())->mDirection, NetDirection::Incoming);
    // The runs alternate from incoming, so their lengths fix the direction of every position: the
    // first 130 are incoming, the next 174 outgoing up to 304, then 4 incoming up to 308, and so
    // on to 334.
    EXPECT_EQ(runs, (std::vector<std::size_t>{130, 174, 4, 19, 1, 1, 1, 4}));

    // The keys are registration numbers, each the first or last of a run; 305, for example, is 130
    // + 174 + 1. They catch events swapped at these edges, which the run lengths alone would not
    // show.
    const std::map<std::size_t, std::string_view> boundaries = {
        {1, "Event_NetIn_onVersionInfo"},        {130, "Event_NetIn_onThreatenedMobsUpdate"},
        {131, "Event_NetOut_PvpToggle"},         {304, "Event_NetOut_PetAbilityToggle"},
        {305, "Event_NetIn_onShowCommandWaypoints"}, {309, "Event_NetOut_DebugInteract"},
        {327, "Event_NetOut_DuelForfeit"},       {328, "Event_NetIn_onSpaceQueueReady"},
        {329, "Event_NetOut_onSpaceQueueReadyResponse"}, {330, "Event_NetIn_onSpaceQueued"},
        {331, "Event_NetOut_onSpaceQueuedResponse"},     {334, "Event_NetOut_ExitErrorAIState"}};
    for (const auto& [number, name] : boundaries)
        EXPECT_EQ(order[number - 1], name) << "registration " << number;

    EXPECT_EQ(namesWhere([](const NetEventInfo& aInfo) { return aInfo.mRegistration == 0; }),
              (std::set<std::string_view>{
                  "Event_NetOut_Petition", "Event_NetOut_SendGMShout", "Event_NetOut_XRayEyes",
                  "Event_NetOut_Invisible", "Event_NetOut_Physics", "Event_NetOut_GiveArcwayAddress",
                  "Event_NetOut_RemoveArcwayAddress", "Event_NetOut_WorldInstanceReset", "Event_NetOut_Unstuck",
                  "Event_NetOut_Craft", "Event_NetOut_Research", "Event_NetOut_ReverseEngineer", "Event_NetOut_Alloy",
                  "Event_NetOut_SpendAppliedSciencePoint"}));
}

TEST(NetEventVocabulary, EveryClassIsDescribedByRowsOfOneKind)
{
    std::size_t listed = 0;
    for (std::size_t i = 0; i < NetEvents().size(); ++i)
    {
        const NetEventInfo& info = NetEvents()[i];
        SCOPED_TRACE(std::string(info.mName));
        EXPECT_EQ(info.mCoverage == NetArgCoverage::Listed, !info.mArguments.empty()) << "no rows, or both kinds";
        // An event without argument rows needs exactly one row in kNetNoArgs and an event with
        // them needs none, so a new event that nobody described fails here.
        const auto noArgRows = std::count_if(std::begin(Detail::kNetNoArgs), std::end(Detail::kNetNoArgs),
                                             [i](const Detail::NetNoArgs& aRow) {
                                                 // The enumerator doubles as the index into
                                                 // NetEvents(), so both must keep the same order.
                                                 return static_cast<std::size_t>(aRow.mEvent) == i;
                                             });
        EXPECT_EQ(noArgRows, info.mArguments.empty() ? 1 : 0);
        listed += info.mArguments.empty() ? 0 : 1;
    }
    std::size_t runs = 0;
    // Counts stretches of neighbouring rows with the same event. Rows in the order Kill, Kill,
    // Craft, Kill would give 3 runs for two events and so exceed listed.
    for (std::size_t i = 0; i < NetArguments().size(); ++i)
        runs += (i == 0 || NetArguments()[i].mEvent != NetArguments()[i - 1].mEvent) ? 1 : 0;
    EXPECT_EQ(runs, listed) << "an event's argument rows are split";
    // Sums the rows reached through their events. A row that belongs to no declared event is in
    // the total of NetArguments() but in no event's share, so the two numbers part.
    std::size_t arguments = 0;
    for (const NetEventInfo& info : NetEvents())
        arguments += info.mArguments.size();
    EXPECT_EQ(arguments, NetArguments().size()) << "a row names an event that is not declared";

    // Created by name only, so they must be registered.
    const auto byDeclaration =
        namesWhere([](const NetEventInfo& aInfo) { return aInfo.mCoverage == NetArgCoverage::ByDeclaration; });
    EXPECT_EQ(byDeclaration, (std::set<std::string_view>{
                                 "Event_NetOut_PvpToggle", "Event_NetOut_ChangeWeaponState",
                                 "Event_NetOut_ListAbilities", "Event_NetOut_GiveFaction", "Event_NetOut_SetFaction",
                                 "Event_NetOut_SetTechSkill", "Event_NetOut_GiveBlueprint", "Event_NetOut_GiveGearset",
                                 "Event_NetOut_GiveInventory"}));
    for (std::string_view name : byDeclaration)
        EXPECT_NE(FindNetEvent(name)->mRegistration, 0) << name;
}

TEST(NetEventVocabulary, ArgumentRowsAreWellFormed)
{
    for (const NetEventInfo& info : NetEvents())
    {
        // Filled in row order, so looking up a holder finds only rows that came before the field;
        // a holder listed after its fields fails.
        std::map<std::string, const NetArgument*> paths;
        for (const NetArgument& argument : info.mArguments)
        {
            SCOPED_TRACE(std::string(info.mName) + " " + pathOf(argument));
            EXPECT_EQ(argument.mEvent, info.mName);
            EXPECT_TRUE(isIdentifier(argument.mName));
            EXPECT_TRUE(paths.emplace(pathOf(argument), &argument).second) << "named twice";
            if (!argument.mParent.empty())
            {
                const auto holder = paths.find(std::string(argument.mParent));
                ASSERT_NE(holder, paths.end()) << "a field before or without its holder";
                const NetArgument& h = *holder->second;
                // A list holds fields through its elements, so it qualifies only when the element
                // type is Tree.
                EXPECT_TRUE(h.mType == Tree || (h.mType == List && h.mElement == Tree)) << "fields of a non-tree";
            }
            EXPECT_NE(argument.mType, None);
            EXPECT_NE(argument.mType, Unspecified);
            // Works both ways: a list must state its element type, and nothing else may have one.
            EXPECT_EQ(argument.mElement == None, argument.mType != List);
            EXPECT_NE(argument.mElement, List) << "lists of lists are not in the vocabulary";
            if (info.mDirection == NetDirection::Outgoing)
            {
                EXPECT_FALSE(argument.mRequired) << "the sender writes a missing argument as its default";
            }
        }
    }
}

TEST(NetEventVocabulary, EachEventKeepsItsOwnSpellingAndType)
{
    // mParent is the holder's path, empty for an argument at the top level of the event.
    struct Present
    {
        const char* mEvent;
        const char* mParent;
        const char* mName;
        NetValueType mType;
        bool mRequired;
    };
    // Several rows differ from another just by case or type: DesignID and DesignId, TargetId as
    // Int64 and TargetID as Int32, aCoverWeight as Float in one event and String in the other.
    // Making them uniform would break lookups by exact name or change the type expected.
    const Present present[] = {
        {"Event_NetOut_MissionAbandon", "", "DesignID", String, false},
        {"Event_NetOut_GiveItem", "", "DesignId", String, false},
        {"Event_NetOut_GiveAmmo", "", "DesignID", String, false},
        {"Event_NetOut_Kill", "", "TargetId", Int64, false},
        {"Event_NetOut_Despawn", "", "TargetID", Int32, false},
        {"Event_NetOut_ChangeCoverWeight", "", "aCoverWeight", Float, false},
        {"Event_NetOut_ChangeCoverStanceWeight", "", "aCoverWeight", String, false},
        {"Event_NetOut_PetAbilityToggle", "", "aToggle", Int8, false},
        {"Event_NetOut_RKP", "", "aGateAddress", Int8, false},
        {"Event_NetOut_RequestReload", "", "aReloadType", UInt8, false},
        {"Event_NetOut_SetFlag", "", "aForceVal", UInt8, false},
        {"Event_NetOut_RemoveItem", "", "quantity", Int16, false},
        {"Event_NetOut_PerfStats", "", "ApperanceJobs", Int32, false},
        {"Event_NetOut_CreateCharacter", "VisualChoiceList", "ChoiceId", Int32, false},
        {"Event_NetOut_ChosenRewards", "RewardChoices/GroupChoices", "Choices", List, false},
        {"Event_NetIn_onVersionInfo", "", "CategoryId", Int32, false},
        {"Event_NetIn_onCookedDataError", "", "categoryID", Int32, false},
        {"Event_NetIn_setupWorldParameters", "", "backwardRunSpeed", Float, true},
        {"Event_NetIn_setupWorldParameters", "", "backwardsWalkSpeed", Float, true},
        {"Event_NetIn_setupWorldParameters", "", "jumpSpeed", Float, true},
        {"Event_NetIn_onEntityMove", "", "roll", Float, true},
        {"Event_NetIn_EntityFlags", "", "aFlags", UInt64, true},
        {"Event_NetIn_onPlayerCommunication", "", "SpeakerFlags", UInt8, true},
        {"Event_NetIn_onErrorCode", "", "ErrorCodeID", UInt16, true},
        {"Event_NetIn_MinigameCallDisplay", "", "NPCTitle", String, false},
        {"Event_NetIn_onEffectResults", "", "ClientEffectResultList", List, true},
        {"Event_NetIn_LootDisplay", "ItemList", "quantity", Int16, true},
        {"Event_NetIn_MapInfo", "", "Delete", UInt8, true},
        {"Event_NetIn_MissionRewards", "Rewards/ItemGroups/Items", "ItemId", UInt32, false},
        {"Event_NetIn_onStoreOpen", "Items/costList", "typeId", Int32, false},
        {"Event_NetIn_AccountLoginSuccess", "ShardList", "Fullness", Int32, false},
    };
    for (const Present& p : present)
    {
        SCOPED_TRACE(std::string(p.mEvent) + " " + p.mParent + "/" + p.mName);
        const NetArgument* argument = FindNetArgument(p.mEvent, p.mName, p.mParent);
        ASSERT_NE(argument, nullptr);
        EXPECT_EQ(argument->mType, p.mType);
        EXPECT_EQ(argument->mRequired, p.mRequired);
    }

    // Some names are right for one event and wrong for another, as DesignID is for MissionAbandon
    // but not for GiveItem. In LootDisplay quantity sits below ItemList, so a lookup without a
    // parent must not find it. An unknown event gives null as well.
    const std::pair<const char*, const char*> absent[] = {
        {"Event_NetOut_GiveItem", "DesignID"},      {"Event_NetOut_MissionAbandon", "DesignId"},
        {"Event_NetIn_onCookedDataError", "CategoryId"}, {"Event_NetOut_PerfStats", "AppearanceJobs"},
        {"Event_NetIn_LootDisplay", "quantity"},    {"Event_NetOut_ListAbilities", "AbilityID"},
        {"Event_NetIn_onVaultOpen", "EntityId"},    {"Event_NetOut_NoSuchEvent", "Key"}};
    for (const auto& [event, name] : absent)
        EXPECT_EQ(FindNetArgument(event, name), nullptr) << event << " " << name;
}

TEST(NetEventVocabulary, RequiredPropertiesFollowEachReadersRule)
{
    // Subscribers whose reads are all required, and those whose reads never are.
    const std::map<std::string_view, bool> allRequired = {
        {"Communicator", true}, {"TeamData", true},    {"Lootables", true},      {"MapManager", true},
        {"MinigameInfo", false}, {"Inventory", false}, {"Vendor", false},        {"MailManager", false},
        {"ARV::Crafting", false}, {"MissionSet", false}, {"DialogController", false}, {"GateTravel", false},
        {"RegionManager", false}};
    std::set<std::string_view> seen;
    for (const NetSubscription& subscription : NetSubscriptions())
    {
        const auto rule = allRequired.find(subscription.mSubscriber);
        if (rule == allRequired.end())
            continue;
        seen.insert(rule->first);
        // The flag belongs to the event's argument, not to the subscription, so an event with
        // arguments cannot have subscribers of both rules.
        for (const NetArgument& argument : FindNetEvent(subscription.mEvent)->mArguments)
            EXPECT_EQ(argument.mRequired, rule->second) << subscription.mEvent << " " << pathOf(argument);
    }
    // Fails if a name in the map occurs in no subscription; without this a renamed subscriber
    // would drop out of the check unnoticed.
    EXPECT_EQ(seen.size(), allRequired.size());
}

TEST(NetEventSubscriptions, EachIncomingTypeHasItsStatedSubscribers)
{
    // These notifications are not in NetEvents(), so they are accepted by name instead of by a
    // lookup of their direction.
    const std::set<std::string_view> plain = {"Event_Net_Connected", "Event_Net_Disconnected", "Event_Net_ProxyData",
                                              "Event_Net_GetProtocolDigest"};
    const std::set<std::string_view> entityClasses = {"GameEntity", "GameBeing", "GamePlayer", "GameMob", "EffectSet"};
    for (const NetSubscription& subscription : NetSubscriptions())
    {
        SCOPED_TRACE(std::string(subscription.mSubscriber) + " " + std::string(subscription.mEvent));
        const NetEventInfo* info = FindNetEvent(subscription.mEvent);
        EXPECT_TRUE(plain.contains(subscription.mEvent) || (info && info->mDirection == NetDirection::Incoming));
        // Works both ways: the classes named above must subscribe by entity, and any other
        // subscriber must not.
        EXPECT_EQ(subscription.mSubject == NetSubscriptionSubject::Entity,
                  entityClasses.contains(subscription.mSubscriber));
        EXPECT_EQ(subscription.mCallback == NetCallbackKind::Free,
                  subscription.mEvent == "Event_NetIn_onErrorCode");
    }

    // Departures from the default of one subscriber per incoming event; the 0 records that
    // onCrouchToggled is heard by nobody. Event_Net_Disconnected is not in NetEvents(), so the
    // loop does not reach it and the last line checks its count.
    const std::map<std::string_view, std::size_t> several = {
        {"Event_NetIn_TimerUpdate", 6}, {"Event_NetIn_onEffectResults", 3}, {"Event_Net_Disconnected", 2},
        {"Event_NetIn_onStoreClose", 2}, {"Event_NetIn_onCrouchToggled", 0}};
    for (const NetEventInfo& info : NetEvents())
    {
        if (info.mDirection != NetDirection::Incoming)
            continue;
        const auto stated = several.find(info.mName);
        EXPECT_EQ(CountNetSubscribers(info.mName), stated == several.end() ? 1 : stated->second) << info.mName;
    }
    EXPECT_EQ(CountNetSubscribers("Event_Net_Disconnected"), 2u);
}
