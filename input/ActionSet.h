// ActionSet: the local player's action bar, 200 numbered slots (0-199), each
// empty or holding an Action: an ability action (kind 1) or an item action
// (kind 2). The interface reads, uses, sets, copies and clears slots; every
// change of a slot is announced with Event_UI_ActionUpdate (queued).
//
// The bar is kept per character in "Actions.xml": it loads when the player's
// cell entity appears (Event_Entity_ProxyPlayerCellCreated) and saves, once,
// when that player entity is destroyed, then empties; the file is replaced
// through a temporary file. A further cell creation of the same player does
// not load over the slots again, so the one save keeps the player's changes.
// What an action shows and does comes from the player's abilities,
// inventory and cooldowns through the host (ActionSetHost); the default
// host knows none of them. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"

#include <array>
#include <cstdint>
#include <string>

namespace ARVActions
{
    class action__ActionType;
}
namespace DRX
{
    class EventSignal;
}
struct Event_Entity_ProxyPlayerCellCreated;
struct Event_Entity_Destroyed;
struct Event_UI_AbilityUpdate;
struct Event_UI_InventoryUpdateSlot;

struct ActionCooldown
{
    float mRemaining = 0.0f; // seconds
    float mTotal = 0.0f;     // seconds
};

// What the bar needs of the local player's features.
class ActionSetHost
{
public:
    // An item action whose record is not cached yet: told of each item
    // record that arrives until it stops watching.
    class ItemRecordWatcher
    {
    public:
        virtual void onItemRecordReady(std::int32_t aItemTypeId, const DRX::RefCountedObj<DRX::CountedBase>& aRecord) = 0;

    protected:
        ~ItemRecordWatcher() = default;
    };

    virtual ~ActionSetHost() = default;
    // The item type's cooked record, counted; empty while it is not cached,
    // and then asked for.
    virtual DRX::RefCountedObj<DRX::CountedBase> takeItemRecord(std::int32_t aItemTypeId);
    // Starts or stops telling aWatcher of arriving item records.
    virtual void watchItemRecords(ItemRecordWatcher& aWatcher, bool aWatch);
    // Name, description and icon of an ability the player has; false when
    // it has none of that id.
    virtual bool getAbilityTexts(std::int32_t aAbilityId, std::wstring& aName, std::wstring& aDescription,
                                 std::wstring& aIcon) const;
    // The same of an item type whose record is cached.
    virtual bool getItemTexts(std::int32_t aItemTypeId, std::wstring& aName, std::wstring& aDescription,
                              std::wstring& aIcon) const;
    // The total quantity of the item type in the inventory.
    virtual std::int32_t countItems(std::int32_t aItemTypeId) const;
    // The item type of the inventory item in a bag slot; false when empty.
    virtual bool getItemTypeInSlot(std::int32_t aContainerId, std::int32_t aSlotId, std::int32_t& aTypeId) const;
    virtual ActionCooldown getCooldown(std::int32_t aSlot) const;
    // Links the slot's cooldown node (kind 0) with (aKind, aId).
    virtual void linkCooldown(std::int32_t aSlot, std::int32_t aKind, std::int32_t aId);
    virtual void useAbility(std::int32_t aAbilityId, bool aOnSelf);
    // Activates the first inventory item of the type, when there is one.
    virtual void useItem(std::int32_t aItemTypeId);
};

class Action : public DRX::CountedBaseTempl<std::int32_t>
{
public:
    static constexpr std::int32_t AbilityKind = 1;
    static constexpr std::int32_t ItemKind = 2;

    ~Action() override;
    virtual std::int32_t getType() const = 0;
    virtual std::int32_t getInvokedId() const = 0;
    virtual std::wstring getName() const = 0;
    virtual std::wstring getDescription() const = 0;
    virtual std::wstring getIcon() const = 0;
    virtual std::int32_t getQuantity() const = 0;
    virtual ActionCooldown getCooldown() const;
    virtual void use(bool aOnSelf) = 0;
    // The record's kind and id (the caller sets the slot).
    virtual void fillInfo(ARVActions::action__ActionType& aRecord) const;
    virtual Action* clone(std::int32_t aSlot) const = 0;

    std::int32_t getSlot() const { return mSlot; }

protected:
    Action(std::int32_t aSlot, DRX::EventSignal& aHub, ActionSetHost& aHost);
    void announce() const;

    std::int32_t mSlot;
    DRX::EventSignal& mHub;
    ActionSetHost& mHost;
};

class ActionSet
{
public:
    static constexpr std::int32_t SlotCount = 200;

    // The character's save folder; empty while none is known.
    using SaveFolder = std::wstring (*)();
    static void setSaveFolder(SaveFolder aFolder);
    // The host of every bar made afterwards; null: the one that knows nothing.
    static void setDefaultHost(ActionSetHost* aHost);

    // On the process hub with the default host.
    ActionSet();
    // Both stay the caller's and outlive the bar.
    ActionSet(DRX::EventSignal& aHub, ActionSetHost& aHost);
    // Releases every slot without saving.
    ~ActionSet();
    ActionSet(const ActionSet&) = delete;
    ActionSet& operator=(const ActionSet&) = delete;

    // The lowest empty slot; -1 when all are taken.
    std::int32_t firstFreeSlot() const;
    // Null for an empty slot or one outside 0-199.
    Action* getAction(std::int32_t aSlot) const;
    void setAbilityAction(std::int32_t aSlot, std::int32_t aAbilityId);
    void setItemAction(std::int32_t aSlot, std::int32_t aItemTypeId);
    // The source's action, cloned for the destination; nothing when the
    // source is empty.
    void copyAction(std::int32_t aDestination, std::int32_t aSource);
    void clearAction(std::int32_t aSlot);
    void clearAll();
    // The bar keeps no macro actions.
    void setMacroAction(std::int32_t aSlot, std::int32_t aMacroId);

    // "Actions.xml" of the character, read over the slots (false when there
    // is none or it cannot be read: the slots stay), and written.
    bool load();
    bool save() const;
    std::wstring getActionsPath() const;

    void onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void* aSubject);
    void onPlayerDestroyed(const Event_Entity_Destroyed* aEvent, void* aSubject);

private:
    void place(std::int32_t aSlot, Action* aAction);
    static bool validSlot(std::int32_t aSlot) { return aSlot >= 0 && aSlot < SlotCount; }

    DRX::EventSignal& mHub;
    ActionSetHost& mHost;
    std::int32_t mPlayerId = 0;
    bool mWatchingPlayer = false;
    std::array<DRX::RefCountedObj<Action>, SlotCount> mSlots;
};
