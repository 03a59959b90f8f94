/*
 * Holds one reward offer from the moment the server sends it until the player's picks go back.
 * Reading the offer fills the groups and requests each item's record; the ready events then fill
 * in the records one by one, and the event that fills the last gap tells the interface and ends
 * the listening. The interface marks items directly in the groups, and requestRewards later turns
 * those marks into the outgoing message. The hub connection is tracked by a flag, so it is dropped
 * once, either on completion or on destruction.
 */
#include "gameplay/MissionRewards.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIMissionEvents.h"
#include "net/events/NetworkEvents.h"

#include <memory>

namespace
{
    // Far above any offer, low enough that a broken message cannot flood
    // the cooked-data requests.
    constexpr std::size_t MaxGroups = 32;
    // Together with the group limit this caps one offer at 32 * 64 = 2048 record requests.
    constexpr std::size_t MaxItemsPerGroup = 64;

    // A property that is absent reads as 0, which for NumChoices means a group without a choice.
    template <class Tree>
    std::uint32_t ReadUnsigned(const Tree& aTree, std::string_view aName)
    {
        std::uint32_t value = 0;
        aTree.getProperty(aName, value, 0u);
        return value;
    }

    // The trees of list aName of aTree, in order; a missing list is empty.
    template <class Tree>
    std::vector<DRX::TypedPropertyTree> ReadTrees(const Tree& aTree, std::string_view aName, std::size_t aLimit)
    {
        std::vector<DRX::TypedPropertyTree> trees;
        DRX::TypedPropertyList list;
        if (!aTree.getProperty(aName, list))
            return trees;
        // The limit counts kept trees, not elements. With a limit of 2, the elements tree, number,
        // tree, tree give the first and third; the rest is dropped.
        for (const auto& element : list)
        {
            DRX::TypedPropertyTree tree;
            if (trees.size() < aLimit && element.getProperty(tree))
                trees.push_back(tree);
        }
        return trees;
    }
}

MissionRewards::MissionRewards(DRX::EventSignal& aHub) : mHub(aHub)
{
}

MissionRewards::~MissionRewards()
{
    disconnect();
}

void MissionRewards::disconnect()
{
    // The flag makes a second call harmless: the destructor also runs this after onItemReady has
    // already disconnected.
    if (mConnected)
        mHub.Disconnect(this, &MissionRewards::onItemReady);
    mConnected = false;
}

void MissionRewards::read(Event_NetIn_MissionRewards& aEvent)
{
    // Connecting comes before the requests below, so the handler is in place before any record of
    // this offer can be reported.
    if (!mConnected)
        mHub.Connect(this, &MissionRewards::onItemReady);
    mConnected = true;
    aEvent.getProperty("aMissionId", mMissionId, 0);
    DRX::TypedPropertyTree rewards;
    aEvent.getProperty("Rewards", rewards);
    mXP = ReadUnsigned(rewards, "XP");
    mCoin = ReadUnsigned(rewards, "Quorite");
    for (const DRX::TypedPropertyTree& groupTree : ReadTrees(rewards, "ItemGroups", MaxGroups))
    {
        Group& group = mGroups.emplace_back();
        group.mGroupId = ReadUnsigned(groupTree, "GroupId");
        group.mNumChoices = ReadUnsigned(groupTree, "NumChoices");
        for (const DRX::TypedPropertyTree& itemTree : ReadTrees(groupTree, "Items", MaxItemsPerGroup))
        {
            Item& item = group.mItems.emplace_back();
            item.mIndex = ReadUnsigned(itemTree, "Index");
            item.mItemId = ReadUnsigned(itemTree, "ItemId");
            // An item id that occurs twice is requested twice; one ready event is enough to fill
            // both entries.
            LibCategoryRegistry::requestElement<DBInvItem>(static_cast<std::int32_t>(item.mItemId));
        }
    }
}

bool MissionRewards::isComplete() const
{
    bool any = false;
    for (const Group& group : mGroups)
        for (const Item& item : group.mItems)
        {
            if (item.mElement.get() == nullptr)
                return false;
            any = true;
        }
    return any;
}

void MissionRewards::onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvItem::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    // Ready events also come for items outside this offer, so both values are needed. For items
    // 10, 11, 10 the event for 11 fills one entry but leaves others missing; the event for 10 then
    // fills two with none missing, and only then is the interface told.
    std::size_t filled = 0;
    bool missing = false;
    for (Group& group : mGroups)
        for (Item& item : group.mItems)
        {
            if (item.mElement.get() != nullptr)
                continue;
            if (static_cast<std::int32_t>(item.mItemId) == aEvent->mKey)
            {
                item.mElement = aEvent->mElement;
                ++filled;
            }
            else
                missing = true;
        }
    if (filled == 0 || missing)
        return;
    QueueOwned(std::make_unique<Event_UI_MissionRewards>());
    disconnect();
}

void MissionRewards::requestRewards() const
{
    auto chosen = std::make_unique<Event_NetOut_ChosenRewards>();
    chosen->setProperty("aMissionId", mMissionId);
    DRX::TypedPropertyList groupChoices;
    for (const Group& group : mGroups)
    {
        // Groups without a real choice are left out of the message: 0 picks, or 2 picks from 2
        // items. A group with 1 pick from 3 items is sent.
        if (group.mNumChoices == 0 || group.mNumChoices >= group.mItems.size())
            continue;
        DRX::TypedPropertyList choices;
        std::uint32_t picked = 0;
        for (const Item& item : group.mItems)
        {
            if (!item.mSelected)
                continue;
            // Extra marks are cut off in list order: with one pick allowed and the first and third
            // items marked, only the first one's index is sent.
            if (picked == group.mNumChoices)
                break;
            choices.addProperty(item.mIndex);
            ++picked;
        }
        // A group with a choice but no marked item is still sent, with an empty list of choices.
        DRX::TypedPropertyTree tree;
        tree.setProperty("GroupId", group.mGroupId);
        tree.setProperty("Choices", choices);
        groupChoices.addProperty(tree);
    }
    DRX::TypedPropertyTree rewardChoices;
    rewardChoices.setProperty("GroupChoices", groupChoices);
    chosen->setProperty("RewardChoices", rewardChoices);
    QueueEvent(std::move(chosen));
}
