// ActionBarHost: what the action bar reads and does through the local
// player's features: an ability action's texts and use come from the
// player's known abilities, an item action's texts from the cached item
// record, and a slot's cooldown from its node (kind 0) in the cooldown
// manager, linked to the ability or item it holds; item counts, the item in
// a bag slot and item use come from the player's inventory. An item action
// whose record is not cached asks for it and hears of its arrival here. Installed as the
// bar's default host at start-up. Game thread only.
#pragma once

#include "input/ActionSet.h"

#include <vector>

template <class K, class T>
struct Event_Cache_ElementReady;
class DBInvItem;

class ActionBarHost final : public ActionSetHost
{
public:
    // Listens for arriving item records on the process hub.
    ActionBarHost();
    ~ActionBarHost() override;
    ActionBarHost(const ActionBarHost&) = delete;
    ActionBarHost& operator=(const ActionBarHost&) = delete;

    DRX::RefCountedObj<DRX::CountedBase> takeItemRecord(std::int32_t aItemTypeId) override;
    void watchItemRecords(ItemRecordWatcher& aWatcher, bool aWatch) override;
    void onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);
    bool getAbilityTexts(std::int32_t aAbilityId, std::wstring& aName, std::wstring& aDescription,
                         std::wstring& aIcon) const override;
    bool getItemTexts(std::int32_t aItemTypeId, std::wstring& aName, std::wstring& aDescription,
                      std::wstring& aIcon) const override;
    ActionCooldown getCooldown(std::int32_t aSlot) const override;
    void linkCooldown(std::int32_t aSlot, std::int32_t aKind, std::int32_t aId) override;
    // On the player's target, or on the player's own being when aOnSelf.
    void useAbility(std::int32_t aAbilityId, bool aOnSelf) override;
    std::int32_t countItems(std::int32_t aItemTypeId) const override;
    bool getItemTypeInSlot(std::int32_t aContainerId, std::int32_t aSlotId, std::int32_t& aTypeId) const override;
    // The context use of the first item of the type, in the inventory's order.
    void useItem(std::int32_t aItemTypeId) override;

private:
    std::vector<ItemRecordWatcher*> mWatchers;
};
