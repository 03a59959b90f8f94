// MissionRewards: the one reward offer of the local player's finished
// mission: an amount of quorite and experience and groups of items to pick
// from. The offer loads the item records of its items and tells the
// interface once all of them are in (Event_UI_MissionRewards); the
// interface marks the picks and sends the choice (Event_NetOut_ChosenRewards).
//
// Owned by the mission log, which replaces it with each new offer of a held
// mission. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/DBInvItem.h"

#include <cstdint>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Event_NetIn_MissionRewards;
template <class K, class T>
struct Event_Cache_ElementReady;

class MissionRewards
{
public:
    struct Item
    {
        std::uint32_t mItemId = 0;
        std::uint32_t mIndex = 0; // what the choice sends back
        DRX::RefCountedObj<DBInvItem> mElement;
        bool mSelected = false;
    };
    struct Group
    {
        std::uint32_t mGroupId = 0;
        std::uint32_t mNumChoices = 0;
        std::vector<Item> mItems;
    };

    explicit MissionRewards(DRX::EventSignal& aHub);
    ~MissionRewards();
    MissionRewards(const MissionRewards&) = delete;
    MissionRewards& operator=(const MissionRewards&) = delete;

    // Reads the offer and asks for its item records.
    void read(Event_NetIn_MissionRewards& aEvent);

    std::uint32_t getCoin() const { return mCoin; }
    std::uint32_t getXP() const { return mXP; }
    std::int32_t getMissionId() const { return mMissionId; }
    std::size_t getRewardGroupCount() const { return mGroups.size(); }
    // 0-based; the caller checks the range.
    Group& getRewardGroup(std::size_t aIndex) { return mGroups[aIndex]; }
    const Group& getRewardGroup(std::size_t aIndex) const { return mGroups[aIndex]; }
    // Every item record of the offer has arrived (false for an offer
    // without items).
    bool isComplete() const;

    // Sends the picks of every group that offers a real choice (more items
    // than picks, at least one pick), at most numChoices per group.
    void requestRewards() const;

    void onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);

private:
    void disconnect();

    DRX::EventSignal& mHub;
    bool mConnected = false;
    std::uint32_t mCoin = 0;
    std::uint32_t mXP = 0;
    std::int32_t mMissionId = 0;
    std::vector<Group> mGroups;
};
