/*
 * Answers the Lua interface's calls about the player's items, loot, vendor and mail by forwarding
 * them to the gameplay objects that own the data. One host object serves all of these calls, and
 * install must hand it over before scripts can reach it. A call first picks its target, an
 * installed feature or else the local player's own, and then reads a value, fills a Lua table or
 * passes a request on. When the target or the item is absent, queries give neutral values and
 * requests do nothing, so scripts need no checks of their own. The table helpers share one rule:
 * the table being filled stays on top of the Lua stack.
 */
#include "launch/ARVItemScriptHost.h"

#include "common/DRXString.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "gameplay/Inventory.h"
#include "gameplay/Lootables.h"
#include "gameplay/MailManager.h"
#include "gameplay/Vendor.h"
#include "ui/script/ScriptItemApi.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTableFields.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The Lua headers are plain C, so they need C linkage here; otherwise the linker would look for
// C++-mangled names of the Lua functions.
extern "C"
{
#include <lua.h>
}

namespace
{
    using ARVScript::SetBoolean;
    using ARVScript::SetInteger;
    using ARVScript::SetNumber;
    using ARVScript::SetString;

    // The drag record's type of an inventory item.
    constexpr std::int32_t DragItem = 3;

    // Sets a field of the table on top of the stack from text that is already narrow, as the mail
    // texts are; the wide texts of item records go through SetString instead.
    void SetText(lua_State* aState, const char* aName, const std::string& aValue)
    {
        // The length is passed along, so a text with an embedded zero byte reaches the script
        // whole.
        lua_pushlstring(aState, aValue.data(), aValue.size());
        // With the value pushed, the table is one below the top, hence -2. lua_setfield pops the
        // value, which leaves the table on top for the next field.
        lua_setfield(aState, -2, aName);
    }

    // Leaves a new empty table on top of the stack and returns its absolute index. That index
    // stays right while fields are pushed and popped above it, so callers can return it as their
    // result.
    int NewTable(lua_State* aState)
    {
        lua_newtable(aState);
        return lua_gettop(aState);
    }

    // Fills the table on top of the stack as a list (keys 1, 2, ...).
    void PushList(lua_State* aState, const std::vector<std::int32_t>& aValues)
    {
        for (std::size_t i = 0; i < aValues.size(); ++i)
        {
            // The table must be directly below the pushed value. lua_rawseti pops that value, so
            // the stack is level again after each round.
            lua_pushinteger(aState, aValues[i]);
            // Lua lists start at 1: the values {7, 9} become t[1] = 7 and t[2] = 9. An empty
            // vector leaves the table empty, so its length is 0.
            lua_rawseti(aState, -2, static_cast<int>(i + 1));
        }
    }

    // A script moniker: the low 32 bits of the number, so that the signed
    // and the unsigned form of one id name the same moniker.
    std::int32_t Moniker(double aValue)
    {
        // The step through a 64-bit integer is needed because converting a negative double
        // straight to an unsigned type is undefined. For example, -1 and 4294967295 both end as
        // the 32-bit pattern FFFFFFFF and so both give -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(aValue)));
    }
    // The way back to the script uses the unsigned form: a stored -1 is reported as 4294967295. A
    // script that set a filter with the negative form therefore reads back a different number for
    // the same moniker.
    double ScriptMoniker(std::int32_t aMoniker) { return static_cast<double>(static_cast<std::uint32_t>(aMoniker)); }

    // Writes a currency report into the table on top of the stack as flat, numbered fields. It
    // serves both the currency used and the currency remaining, so the two tables have the same
    // layout.
    void FillCurrencies(lua_State* aState, const Vendor::CurrencyReport& aReport)
    {
        SetInteger(aState, "CashTotal", aReport.mCashTotal);
        SetBoolean(aState, "UsesCash", aReport.mUsesCash);
        for (std::size_t i = 0; i < aReport.mPlaces.size(); ++i)
        {
            const Vendor::Place& place = aReport.mPlaces[i];
            // The number in the field names is the position in the report, counted from 1, and
            // skipped places keep theirs. If the second of three places has index 0, the table
            // holds ItemIndex1, ItemIndex2 = 0 and ItemIndex3, with amounts for 1 and 3.
            const std::string n = std::to_string(i + 1);
            SetInteger(aState, ("ItemIndex" + n).c_str(), place.mIndex);
            // Index 0 marks a place without an item. The script still gets the zero index, but the
            // amount and which fields stay nil, so it must test the index before it reads them.
            if (place.mIndex == 0)
                continue;
            SetInteger(aState, ("ItemAmt" + n).c_str(), place.mAmount);
            SetInteger(aState, ("ItemWhich" + n).c_str(), place.mWhich);
        }
    }

    // Fills the item fields that the mail attachments share. A null record gives the unknown text,
    // the missing icon and zeros, so the script can show an item whose record is not there without
    // checking for nil.
    void FillItemFacts(lua_State* aState, const DBInvItem* aRecord)
    {
        SetString(aState, "Name", aRecord != nullptr ? aRecord->mName : ItemTexts::Unknown());
        SetInteger(aState, "TechComp", aRecord != nullptr ? aRecord->mTechComp : 0);
        SetString(aState, "Description", aRecord != nullptr ? aRecord->mDescription : ItemTexts::Unknown());
        SetString(aState, "Icon", aRecord != nullptr ? aRecord->mIconLocation : ItemTexts::MissingIcon());
        SetInteger(aState, "Quality", aRecord != nullptr ? aRecord->mQualityId : 0);
    }

    // Fills the table on top of the stack from one message. The header list and the opened message
    // share it, so the common fields cannot drift apart between the two.
    void FillMessage(lua_State* aState, const MailMessage& aMessage, bool aBody)
    {
        SetText(aState, "From", aMessage.mFromText);
        SetText(aState, "Subject", aMessage.mSubjectText);
        SetInteger(aState, "Cash", aMessage.mCash);
        SetInteger(aState, "ItemId", aMessage.mAttachmentItemId);
        SetInteger(aState, "Id", aMessage.mId);
        SetBoolean(aState, "Selected", aMessage.mSelected);
        // The recipient and the text are added for an opened message. In a header's table these
        // two fields are nil.
        if (aBody)
        {
            SetText(aState, "To", aMessage.mToText);
            SetText(aState, "Body", aMessage.mBodyText);
        }
        // The masked flag goes out as a number: 0 when it is clear, the flag's own bit value when
        // it is set. Lua treats 0 as true, so scripts have to compare this field and COD with 0
        // and not test them directly.
        SetInteger(aState, "Archived", aMessage.mFlags & MailMessage::FlagArchived);
        SetInteger(aState, "COD", aMessage.mFlags & MailMessage::FlagCod);
        SetBoolean(aState, "HasBeenRead", aMessage.mRead);
        SetInteger(aState, "ExpiresHours", aMessage.mExpiresHours);
        // The C time structure counts weekdays from 0 for Sunday, and that count is passed on
        // unchanged, unlike the month and the year below.
        SetInteger(aState, "sentDayOfWeek", aMessage.mSentTime.tm_wday);
        // The C time structure counts months from 0 and years from 1900. A message sent in March
        // 2010 has tm_mon 2 and tm_year 110 and reaches the script as 3 and 2010.
        SetInteger(aState, "sentMonth", aMessage.mSentTime.tm_mon + 1);
        SetInteger(aState, "sentDay", aMessage.mSentTime.tm_mday);
        SetInteger(aState, "sentYear", aMessage.mSentTime.tm_year + 1900);
        SetInteger(aState, "sentHour", aMessage.mSentTime.tm_hour);
        SetInteger(aState, "sentMinute", aMessage.mSentTime.tm_min);
    }

    // Implements the script interface on top of the gameplay objects. It holds no item, vendor or
    // mail data itself, so what a script reads is what those objects hold at the time of the call.
    class ItemHost final : public ARVScriptItemHost
    {
    public:
        // Plain pointers that override the local player's objects, as given to install. The host
        // does not delete them, so whoever installs them must keep them alive while scripts can
        // call.
        ARVItemScriptHost::Features mFeatures;

        // Chooses the inventory for one call. The local player's is asked for again on each call
        // and not remembered, so a player who arrives or leaves later is taken into account; the
        // result may be null. The vendor, loot and mail getters below follow the same rule.
        Inventory* inventory() const
        {
            return mFeatures.mInventory != nullptr ? mFeatures.mInventory : Inventory::LocalPlayer();
        }
        Vendor* vendor() const { return mFeatures.mVendor != nullptr ? mFeatures.mVendor : Vendor::LocalPlayer(); }
        Lootables* loot() const { return mFeatures.mLoot != nullptr ? mFeatures.mLoot : Lootables::LocalPlayer(); }
        MailManager* mail() const { return mFeatures.mMail != nullptr ? mFeatures.mMail : MailManager::LocalPlayer(); }

        // Finds the item at a place, or null when there is no inventory or the inventory returns
        // none. The slot queries build on it, which is why they handle both cases with one check.
        const InventoryItem* Slot(int aContainer, int aSlot)
        {
            const Inventory* inventory = this->inventory();
            return inventory != nullptr ? inventory->getItemInSlot(aContainer, aSlot) : nullptr;
        }
        // The same lookup by item id, for the queries that know the item but not where it lies.
        const InventoryItem* ById(int aItemId)
        {
            const Inventory* inventory = this->inventory();
            return inventory != nullptr ? inventory->findItem(aItemId) : nullptr;
        }
        // Runs a request on the inventory, or drops it when there is none. The call happens before
        // this returns, so the lambdas passed in may capture their caller's arguments by
        // reference. OnVendor and OnMail work alike.
        template <class F>
        void OnInventory(F aCall)
        {
            if (Inventory* inventory = this->inventory())
                aCall(*inventory);
        }
        template <class F>
        void OnVendor(F aCall)
        {
            if (Vendor* vendor = this->vendor())
                aCall(*vendor);
        }
        template <class F>
        void OnMail(F aCall)
        {
            if (MailManager* mail = this->mail())
                aCall(*mail);
        }

        int getItemIDForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->mItemId : 0;
        }
        // Gives two results: the container is returned and the slot goes out through aSlot. Both
        // are 0 for an unknown id, and aSlot is written in either case, so the caller need not
        // preset it.
        int getItemSlot(int aItemId, int& aSlot) override
        {
            const InventoryItem* item = ById(aItemId);
            aSlot = item != nullptr ? item->mSlotId : 0;
            return item != nullptr ? item->mContainerId : 0;
        }
        // Without an inventory there is no item to find, so the slot counts as empty.
        bool isSlotEmpty(int aContainer, int aSlot) override { return Slot(aContainer, aSlot) == nullptr; }
        int getQuantityForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->mStackSize : 0;
        }
        std::string getIconForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            // The fallback is a narrow literal because this call returns narrow text, while the
            // icons that go into tables are wide.
            return item != nullptr ? DRX::narrow(item->getIcon()) : "IconMissing";
        }
        std::string getNameForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return DRX::narrow(item != nullptr ? item->getName() : ItemTexts::Unknown());
        }
        std::string getDescriptionForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return DRX::narrow(item != nullptr ? item->getDescription() : ItemTexts::Unknown());
        }
        int getQualityForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->getQuality() : 0;
        }
        int getTechCompForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->getTechComp() : 0;
        }
        bool isMonikerOnItemForSlot(int aContainer, int aSlot, int aMoniker) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            // The moniker comes as an integer here, so it is not folded to 32 bits as the filter
            // monikers are, which arrive as Lua numbers in a double.
            return item != nullptr && item->hasMoniker(aMoniker);
        }
        int getAllowedContainerCountForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->getAllowedContainerCount() : 0;
        }
        int getAllowedContainerForSlot(int aContainer, int aSlot, int aIndex) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->getAllowedContainer(aIndex) : 0;
        }
        bool getIsUsableForSlot(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr && item->isUsable();
        }
        // Returns the remaining time and puts the total into aTotal. An item supplies the times
        // together with the inventory's cooldown list; without an item, both come from a default
        // CooldownTimes.
        double getCooldownForSlot(int aContainer, int aSlot, double& aTotal) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            const Inventory* inventory = this->inventory();
            // The inventory is read without its own null check because an item can only have come
            // from Slot, which finds none when the inventory is null.
            const CooldownTimes times = item != nullptr ? item->getCooldown(inventory->cooldowns()) : CooldownTimes{};
            aTotal = times.mTotal;
            return times.mRemaining;
        }
        int getAmmoTypes(lua_State* aState, int aContainer, int aSlot) override
        {
            const int table = NewTable(aState);
            // The table was made first, so a missing item gives an empty list and not nil, and a
            // script can loop over the result either way.
            if (const InventoryItem* item = Slot(aContainer, aSlot))
                PushList(aState, item->mAmmoTypes);
            return table;
        }
        int getCurrentAmmoType(int aContainer, int aSlot) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            return item != nullptr ? item->mCurrentAmmoType : 0;
        }
        int getItemDef(int aItemId) override
        {
            const InventoryItem* item = ById(aItemId);
            // Returns the id of the item's type, not of the item itself; this is the kind of id
            // that getItemDefInfo takes.
            return item != nullptr ? item->getTypeId() : 0;
        }
        // The type record of an inventory item; null when the item is not
        // there or its record has not arrived.
        const DBInvItem* TypeOf(int aItemId)
        {
            const InventoryItem* item = ById(aItemId);
            return item != nullptr ? item->getType() : nullptr;
        }
        // Serves the yes-or-no questions about a type. It also answers false while the record has
        // not arrived, so a false answer can change to true later and should not be kept for good.
        bool TypeHasFlag(int aItemId, std::uint32_t aFlag)
        {
            const DBInvItem* type = TypeOf(aItemId);
            return type != nullptr && (type->mItemFlags & aFlag) != 0;
        }
        int getItemTier(int aItemId) override
        {
            const DBInvItem* type = TypeOf(aItemId);
            return type != nullptr ? type->mTier : 0;
        }
        int getItemScience(int aItemId) override
        {
            const DBInvItem* type = TypeOf(aItemId);
            return type != nullptr ? type->mAppliedScienceId : 0;
        }
        // The record's loader sets the elementary-component flag only for
        // items of Normal quality or better.
        bool getItemIsElementaryComponent(int aItemId) override
        {
            return TypeHasFlag(aItemId, DBInvItem::FlagElementaryComponent);
        }
        bool getItemIsResearchable(int aItemId) override { return TypeHasFlag(aItemId, DBInvItem::FlagResearchable); }
        bool getItemIsReverseEngineerable(int aItemId) override
        {
            return TypeHasFlag(aItemId, DBInvItem::FlagReverseEngineerable);
        }
        bool getItemIsKicker(int aItemId) override { return TypeHasFlag(aItemId, DBInvItem::FlagKicker); }
        int getItemDisciplines(lua_State* aState, int aItemId) override
        {
            const int table = NewTable(aState);
            if (const InventoryItem* item = ById(aItemId))
                PushList(aState, item->getDisciplines());
            return table;
        }
        int getItemDefInfo(lua_State* aState, int aItemTypeId) override
        {
            // Looks up a type by its id, so the player need not own such an item. The counted
            // reference holds the record until the function returns, while its fields are put into
            // the table.
            const DRX::RefCountedObj<DBInvItem> record = Inventory::getItemDefinition(aItemTypeId);
            const int table = NewTable(aState);
            // Without a record the table stays empty. A script can tell this case by the nil ID
            // field.
            if (record.get() != nullptr)
            {
                SetInteger(aState, "ID", record->mId);
                SetString(aState, "Name", record->mName);
                SetString(aState, "Description", record->mDescription);
                SetString(aState, "Icon", record->mIconLocation);
                SetInteger(aState, "Tier", record->mTier);
            }
            return table;
        }
        void moveItem(int aContainer, int aSlot, int aTargetContainer, int aTargetSlot, int aQuantity) override
        {
            OnInventory([&](Inventory& i) { i.moveItem(aContainer, aSlot, aTargetContainer, aTargetSlot, aQuantity); });
        }
        void useItem(int aContainer, int aSlot) override
        {
            OnInventory([&](Inventory& i) { i.useItem(aContainer, aSlot); });
        }
        void deleteItem(int aContainer, int aSlot) override
        {
            // The script call has no quantity, so a fixed -1 goes in its place.
            OnInventory([&](Inventory& i) { i.deleteItem(aContainer, aSlot, -1); });
        }
        void equipItem(int aContainer, int aSlot) override
        {
            // The inventory equips an item and not a place, so the slot is turned into its item
            // inside the call, on the same inventory that then equips it. Unequipping works the
            // same way.
            OnInventory([&](Inventory& i) { i.equipItem(i.getItemInSlot(aContainer, aSlot)); });
        }
        void unequipItem(int aContainer, int aSlot) override
        {
            OnInventory([&](Inventory& i) { i.unequipItem(i.getItemInSlot(aContainer, aSlot)); });
        }
        void contextSensitiveUseItem(int aContainer, int aSlot) override
        {
            OnInventory([&](Inventory& i) { i.contextSensitiveUseItem(aContainer, aSlot); });
        }
        void activateSlotForContainer(int aContainer, int aSlot) override
        {
            OnInventory([&](Inventory& i) { i.requestActiveSlotChange(aContainer, aSlot); });
        }
        void requestAmmoChange(int aContainer, int aSlot, int aAmmoType) override
        {
            OnInventory([&](Inventory& i) { i.requestAmmoChange(aContainer, aSlot, aAmmoType); });
        }
        // Starts a drag by recording it with the interface's host; the inventory is not changed.
        // The item id is recorded and not the slot, and nothing happens when the slot is empty or
        // no interface host is installed.
        void dragItem(int aContainer, int aSlot, int aQuantity) override
        {
            const InventoryItem* item = Slot(aContainer, aSlot);
            ARVScriptUIHost* ui = ARVScriptUIHost::get();
            if (item != nullptr && ui != nullptr)
                ui->setDragInfo(DragItem, item->mItemId, aQuantity);
        }
        int getActiveSlotForContainer(int aContainer) override
        {
            const Inventory* inventory = this->inventory();
            const InventoryContainer* container = inventory != nullptr ? inventory->getContainer(aContainer) : nullptr;
            return container != nullptr ? container->mActiveSlot : 0;
        }
        int getContainerSize(int aContainer) override
        {
            const Inventory* inventory = this->inventory();
            const InventoryContainer* container = inventory != nullptr ? inventory->getContainer(aContainer) : nullptr;
            // The fallback is 1 here, not 0 as in the other queries: an unknown container reports
            // one slot.
            return container != nullptr ? container->mNumberOfSlots : 1;
        }
        void setInventoryFilterMoniker(double aMoniker) override
        {
            OnInventory([&](Inventory& i) { i.setFilterMoniker(Moniker(aMoniker)); });
        }
        void clearInventoryFilterMoniker() override
        {
            OnInventory([](Inventory& i) { i.clearFilterMoniker(); });
        }
        double getInventoryFilterMoniker() override
        {
            const Inventory* inventory = this->inventory();
            // 0 is what a script gets without an inventory; otherwise the stored filter is given
            // in its unsigned form.
            return inventory != nullptr ? ScriptMoniker(inventory->getFilterMoniker()) : 0.0;
        }
        int getFilteredItemCount() override
        {
            const Inventory* inventory = this->inventory();
            return inventory != nullptr ? inventory->getFilteredItemCount() : 0;
        }
        int getFilteredContainerId(int aIndex) override
        {
            const Inventory* inventory = this->inventory();
            // Script positions start at 1 and the filtered list at 0, so position 1 reads entry 0.
            // getFilteredSlotId shifts in the same way, and the two calls together give an item's
            // place as long as the filter and the items stay unchanged between them.
            const InventoryItem* item = inventory != nullptr ? inventory->getFilteredItemAt(aIndex - 1) : nullptr;
            return item != nullptr ? item->mContainerId : 0;
        }
        int getFilteredSlotId(int aIndex) override
        {
            const Inventory* inventory = this->inventory();
            const InventoryItem* item = inventory != nullptr ? inventory->getFilteredItemAt(aIndex - 1) : nullptr;
            return item != nullptr ? item->mSlotId : 0;
        }
        int getIndexForFilteredInvItem(int aContainer, int aSlot) override
        {
            const Inventory* inventory = this->inventory();
            // The reverse of the two calls above: a list index becomes a script position, so index
            // 4 gives 5. A missing inventory counts as -1 and gives 0, which is no valid position.
            return 1 + (inventory != nullptr ? inventory->findFilteredItemIndex(aContainer, aSlot) : -1);
        }
        int getCash() override
        {
            const Inventory* inventory = this->inventory();
            return inventory != nullptr ? inventory->getCash() : 0;
        }
        bool isVaultOpen() override
        {
            const Inventory* inventory = this->inventory();
            return inventory != nullptr && inventory->isVaultOpen();
        }

        int getLootCount() override
        {
            const Lootables* loot = this->loot();
            return loot != nullptr ? loot->getCount() : 0;
        }
        int getLootInfo(lua_State* aState, int aIndex) override
        {
            const int table = NewTable(aState);
            const Lootables* loot = this->loot();
            // Valid positions run from 1 to the count. With 3 entries, 0 and 4 both give an empty
            // table, and getItem is not reached with an index outside the list.
            if (loot == nullptr || aIndex < 1 || aIndex > loot->getCount())
                return table;
            const LootItem& entry = loot->getItem(aIndex - 1);
            // The record is used only for an entry with a positive item id. It may still be null
            // then, so the fields below test the record and not the id.
            const DBInvItem* record = entry.mItemId > 0 ? entry.mItem.get() : nullptr;
            SetString(aState, "name", record != nullptr ? record->mName : std::wstring());
            SetInteger(aState, "quality", record != nullptr ? record->mQualityId : 0);
            SetInteger(aState, "quantity", entry.mQuantity);
            // The type is held back until the record is there, so name, quality, type and icon
            // appear together. The quantity is given regardless, because it comes from the entry
            // itself.
            SetInteger(aState, "type", record != nullptr ? entry.mTypeId : 0);
            SetString(aState, "icon", record != nullptr ? record->mIconLocation : std::wstring());
            return table;
        }
        void lootSlot(int aIndex) override
        {
            const Lootables* loot = this->loot();
            // The lower bound must be tested before the shift: position 0 would become -1 and, as
            // an unsigned number, 4294967295. The upper bound is not tested here.
            if (loot != nullptr && aIndex >= 1)
                loot->lootSlot(static_cast<std::uint32_t>(aIndex - 1));
        }
        void closeLoot() override
        {
            if (Lootables* loot = this->loot())
                loot->closeLoot();
        }

        void setVendorMode(int aMode) override
        {
            OnVendor([&](Vendor& v) { v.setMode(aMode); });
        }
        int getVendorItemCount() override
        {
            const Vendor* vendor = this->vendor();
            return vendor != nullptr ? vendor->getShownCount() : 0;
        }
        // Describes one shown entry of the vendor. aPart selects what is described, the item
        // itself or one of its two item costs, so a script calls this once per part to show an
        // entry with its price.
        int getVendorItemInfo(lua_State* aState, int aIndex, int aPart) override
        {
            const int table = NewTable(aState);
            const Vendor* vendor = this->vendor();
            // The position goes to the vendor as the script gave it, without the shift by one that
            // the loot and filter calls make.
            const VendorInvItem* entry = vendor != nullptr ? vendor->getShownItem(aIndex) : nullptr;
            if (entry == nullptr)
            {
                // The neutral table: the same fields, empty texts, zeros.
                for (const char* text : {"Name", "Icon"})
                    SetString(aState, text, std::wstring());
                for (const char* number : {"Cost", "Quantity", "MaxQuantity", "LimitFlags", "Quality", "TechComp"})
                    SetInteger(aState, number, 0);
                SetString(aState, "Description", std::wstring());
                SetInteger(aState, "ItemId", 0);
                // The sell size is 1 and not 0 even for a missing entry, as it is for entries that
                // stand for an inventory item.
                SetInteger(aState, "SellSize", 1);
                return table;
            }
            // An entry with no inventory item behind it is the vendor's goods; one with an item
            // stands for something that already exists as an item. This decides below which costs,
            // item id and sell size apply.
            const bool goods = entry->getItem() == nullptr;
            SetString(aState, "Name", entry->getName(aPart));
            SetString(aState, "Icon", entry->getIcon(aPart));
            // The cost depends on the part: the cash price for the item itself, and the amount of
            // the first or second cost for goods. For an entry with an inventory item, the two
            // cost parts stay at 0.
            std::int32_t cost = aPart == VendorInvItem::KindItem ? entry->getCashPrice() : 0;
            if (goods && aPart == VendorInvItem::KindCost1)
                cost = entry->getCost1Amount();
            if (goods && aPart == VendorInvItem::KindCost2)
                cost = entry->getCost2Amount();
            SetInteger(aState, "Cost", cost);
            SetInteger(aState, "Quantity", entry->getSelectedQuantity());
            const Vendor::MaxQuantity max = vendor->getMaxQuantity(aIndex);
            // The number shown is capped at 99: a limit of 250 becomes 99, and a limit of 12 stays
            // 12. LimitFlags is passed on as the vendor gave it, so it does not say that this cap
            // was applied.
            SetInteger(aState, "MaxQuantity", std::min(max.mQuantity, 99));
            SetInteger(aState, "LimitFlags", max.mFlags);
            SetInteger(aState, "Quality", entry->getQuality(aPart));
            SetInteger(aState, "TechComp", entry->getTechComp(aPart));
            SetString(aState, "Description", entry->getDescription(aPart));
            // Goods have no item id yet, so 0 is given; the test also keeps the null item from
            // being read.
            SetInteger(aState, "ItemId", goods ? 0 : entry->getItem()->mItemId);
            SetInteger(aState, "SellSize", goods ? entry->getSellSize() : 1);
            return table;
        }
        std::string getVendorName() override
        {
            // The script names a vendor that is no being with an empty text.
            const Vendor* vendor = this->vendor();
            const std::wstring name = vendor != nullptr ? vendor->getName() : std::wstring();
            // A missing vendor and one with the unknown name both end as an empty text, so the
            // script has a single case to test.
            return name == ItemTexts::Unknown() ? std::string() : DRX::narrow(name);
        }
        void setVendorSelectedQuantity(int aIndex, int aQuantity) override
        {
            OnVendor([&](Vendor& v) { v.setSelectedQuantity(aIndex, aQuantity); });
        }
        void setVendorFilterMoniker(double aMoniker) override
        {
            OnVendor([&](Vendor& v) { v.setFilterMoniker(Moniker(aMoniker)); });
        }
        void clearVendorFilterMoniker() override
        {
            OnVendor([](Vendor& v) { v.clearFilterMoniker(); });
        }
        double getVendorFilterMoniker() override
        {
            const Vendor* vendor = this->vendor();
            return vendor != nullptr ? ScriptMoniker(vendor->getFilterMoniker()) : 0.0;
        }
        int getVendorCurrencyUsed(lua_State* aState) override
        {
            const int table = NewTable(aState);
            // Without a vendor the table is empty and even CashTotal is nil, unlike a report
            // without costs, which still sets the two cash fields.
            if (const Vendor* vendor = this->vendor())
                FillCurrencies(aState, vendor->getCurrencyUsed());
            return table;
        }
        int getVendorCurrencyRemaining(lua_State* aState) override
        {
            const int table = NewTable(aState);
            if (const Vendor* vendor = this->vendor())
                FillCurrencies(aState, vendor->getCurrencyRemaining());
            return table;
        }
        void vendorBuyIndividual(int aItemIndex, int aQuantity) override
        {
            OnVendor([&](Vendor& v) { v.buyIndividual(aItemIndex, aQuantity); });
        }
        void vendorBuySelected() override
        {
            OnVendor([](Vendor& v) { v.buySelected(); });
        }
        void vendorClearSelected() override
        {
            OnVendor([](Vendor& v) { v.clearSelection(); });
        }
        void vendorSelectAll() override
        {
            OnVendor([](Vendor& v) { v.selectAll(); });
        }
        // Selling, buying back, repairing and recharging single items name them by item id,
        // whereas buyIndividual takes a position in the vendor's list.
        void vendorSellIndividual(int aItemId, int aQuantity) override
        {
            OnVendor([&](Vendor& v) { v.sellIndividual(aItemId, aQuantity); });
        }
        void vendorSellSelected() override
        {
            OnVendor([](Vendor& v) { v.sellSelected(); });
        }
        void vendorBuybackIndividual(int aItemId, int aQuantity) override
        {
            OnVendor([&](Vendor& v) { v.buybackIndividual(aItemId, aQuantity); });
        }
        void vendorBuybackSelected() override
        {
            OnVendor([](Vendor& v) { v.buybackSelected(); });
        }
        void vendorRepairIndividual(int aItemId) override
        {
            OnVendor([&](Vendor& v) { v.repairIndividual(aItemId); });
        }
        void vendorRepairSelected() override
        {
            OnVendor([](Vendor& v) { v.repairSelected(); });
        }
        void vendorRechargeIndividual(int aItemId) override
        {
            OnVendor([&](Vendor& v) { v.rechargeIndividual(aItemId); });
        }
        void vendorRechargeSelected() override
        {
            OnVendor([](Vendor& v) { v.rechargeSelected(); });
        }

        void mailOpenInbox() override
        {
            OnMail([](MailManager& m) { m.openInbox(); });
        }
        void mailOpenArchive() override
        {
            OnMail([](MailManager& m) { m.openArchive(); });
        }
        // The server keeps no open mailbox or message for the client: closing
        // is the window's own, and the headers and bodies stay for the next
        // opening. Nothing is sent.
        void mailCloseMailbox() override {}
        int mailGetHeaderCount() override
        {
            const MailManager* mail = this->mail();
            return mail != nullptr ? mail->getShownCount() : 0;
        }
        int mailGetHeaderInfo(lua_State* aState, int aIndex) override
        {
            const int table = NewTable(aState);
            const MailManager* mail = this->mail();
            // Headers are addressed by their position in the shown list, passed on unchanged. The
            // Id field in the result is what the calls on a single message need. An unknown
            // position gives an empty table.
            if (const MailMessage* message = mail != nullptr ? mail->getHeaderAt(aIndex) : nullptr)
                FillMessage(aState, *message, false);
            return table;
        }
        void mailReadMessage(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.readMessage(aMailId); });
        }
        int mailGetBodyInfo(lua_State* aState, int aMailId) override
        {
            const int table = NewTable(aState);
            const MailManager* mail = this->mail();
            // A message is found by its mail id here, so the result does not depend on which
            // headers are shown. The table is empty when the message is not known.
            if (const MailMessage* message = mail != nullptr ? mail->findMessage(aMailId) : nullptr)
                FillMessage(aState, *message, true);
            return table;
        }
        void mailCloseMessage() override {}
        void mailArchiveMessage(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.archiveMessage(aMailId); });
        }
        void mailDeleteMessage(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.deleteMessage(aMailId); });
        }
        void mailReturnMessage(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.returnMessage(aMailId); });
        }
        void mailTakeCash(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.takeCash(aMailId); });
        }
        void mailTakeItem(int aMailId, int aContainerId, int aSlotId) override
        {
            OnMail([&](MailManager& m) { m.takeItem(aMailId, aContainerId, aSlotId); });
        }
        void mailPayCOD(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.payCOD(aMailId); });
        }
        int mailGetItemAttachmentInfo(lua_State* aState, int aMailId) override
        {
            const int table = NewTable(aState);
            const MailManager* mail = this->mail();
            const MailMessage* message = mail != nullptr ? mail->findMessage(aMailId) : nullptr;
            // Both the item id and the stack size must be set for an attachment to count.
            // Otherwise Quantity = 0 is the one field in the table, so scripts should read it
            // before the others.
            if (message == nullptr || message->mAttachmentItemId == 0 || message->mStackSize == 0)
            {
                SetInteger(aState, "Quantity", 0);
                return table;
            }
            SetInteger(aState, "Quantity", message->mStackSize);
            // The attached item's record may be null; the quantity is then still right, and the
            // name and icon are the placeholders.
            FillItemFacts(aState, message->getItemElement());
            return table;
        }
        void mailAddToSelection(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.addToSelection(aMailId); });
        }
        void mailRemFromSelection(int aMailId) override
        {
            OnMail([&](MailManager& m) { m.removeFromSelection(aMailId); });
        }
        void mailSelectAll() override
        {
            OnMail([](MailManager& m) { m.selectAll(); });
        }
        void mailSelectNone() override
        {
            OnMail([](MailManager& m) { m.selectNone(); });
        }
        void mailSetItemAttachment(int aContainerId, int aSlotId, int aQuantity) override
        {
            OnMail([&](MailManager& m) { m.setItemAttachment(aContainerId, aSlotId, aQuantity); });
        }
        void mailClearAttachment() override
        {
            OnMail([](MailManager& m) { m.clearAttachment(); });
        }
        int mailGetNewMsgItemAttachmentInfo(lua_State* aState) override
        {
            const int table = NewTable(aState);
            const MailManager* mail = this->mail();
            // Quantity is set in any case, 0 without a mail manager. The item's facts follow only
            // when an item is attached to the message being written.
            SetInteger(aState, "Quantity", mail != nullptr ? mail->getAttachmentQuantity() : 0);
            if (const InventoryItem* item = mail != nullptr ? mail->getAttachmentItem() : nullptr)
                FillItemFacts(aState, item->getType());
            return table;
        }
        void mailSendMessage(const std::string& aRecipients, const std::string& aSubject, const std::string& aBody,
                             int aCash, bool aCod) override
        {
            // The texts arrive narrow from Lua and the mail manager takes them wide, so all three
            // are converted here. Recipients are passed on as one text and are not split or
            // checked at this point.
            OnMail([&](MailManager& m) {
                m.sendMessage(DRX::widen(aRecipients), DRX::widen(aSubject), DRX::widen(aBody), aCash, aCod);
            });
        }
    };
}

// Makes the host available to scripts. A later call keeps the same host and replaces its whole
// feature set, so a pointer left null goes back to the local player's object and does not keep its
// earlier value.
void ARVItemScriptHost::install(const Features& aFeatures)
{
    // The script layer is given the host's address, so the object must outlive this call; being
    // static, it lasts until the program ends.
    static ItemHost host;
    // The features are set before the host is handed over, so the first script call already finds
    // the right objects.
    host.mFeatures = aFeatures;
    ARVScriptItemHost::install(&host);
}
