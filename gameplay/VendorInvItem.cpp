/*
 * Answers what the vendor lists ask about an entry by way of the cooked record of the item meant.
 * The shared getters go through the virtual getItemRecord, so an override decides which kinds have
 * a record, and each getter falls back to a fixed default when there is none. A sell-side entry
 * reads its record from the inventory item it points to. A purchase entry starts with bare type
 * ids and is given its records later through the setters; until then getTypeId answers from the
 * ids.
 */
#include "gameplay/VendorInvItem.h"

#include "cooked/DBInvItem.h"
#include "gameplay/Inventory.h"

VendorInvItem::~VendorInvItem() = default;

// Identifies the entry by its inventory item's id, with 0 when there is no item; VendorBuyItem
// overrides this with its vendor index.
std::int32_t VendorInvItem::getRequestId() const { return mItem != nullptr ? mItem->mItemId : 0; }

const DBInvItem* VendorInvItem::getItemRecord(std::int32_t aKind) const
{
    // There are no currency items here, so kinds 1 and 2 give null even when an item is present.
    return aKind == KindItem && mItem != nullptr ? mItem->getType() : nullptr;
}

std::int32_t VendorInvItem::getTypeId(std::int32_t aKind) const
{
    return aKind == KindItem && mItem != nullptr ? mItem->getTypeId() : 0;
}

const std::wstring& VendorInvItem::getName(std::int32_t aKind) const
{
    // The returned reference points into the record, so it must not be kept once the record may be
    // replaced or released.
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mName : ItemTexts::Unknown();
}
const std::wstring& VendorInvItem::getDescription(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mDescription : ItemTexts::Unknown();
}
const std::wstring& VendorInvItem::getIcon(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mIconLocation : ItemTexts::MissingIcon();
}
std::int32_t VendorInvItem::getMaxStackSize(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    // Without a record the item counts as unstackable, hence 1 where the other numeric getters
    // give 0.
    return record != nullptr ? record->mMaxStackSize : 1;
}
bool VendorInvItem::isSellable(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr && (record->mItemFlags & DBInvItem::FlagSellable) != 0;
}
bool VendorInvItem::isDeletable(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr && (record->mItemFlags & DBInvItem::FlagDeletable) != 0;
}
bool VendorInvItem::isUnique(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr && (record->mItemFlags & DBInvItem::FlagUnique) != 0;
}
// The record may be null here and in the container and moniker getters below; the helpers receive
// it unchecked.
bool VendorInvItem::isUsableType(std::int32_t aKind) const { return isUsableItemType(getItemRecord(aKind)); }
std::int32_t VendorInvItem::getQuality(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mQualityId : 0;
}
std::int32_t VendorInvItem::getTechComp(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mTechComp : 0;
}
std::int32_t VendorInvItem::getClassId(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mClassId : 0;
}
std::int32_t VendorInvItem::getCategoryId(std::int32_t aKind) const
{
    const DBInvItem* record = getItemRecord(aKind);
    return record != nullptr ? record->mCategoryId : 0;
}
std::int32_t VendorInvItem::getAllowedContainer(std::int32_t aKind, std::int32_t aIndex) const
{
    return itemTypeAllowedContainer(getItemRecord(aKind), aIndex);
}
std::int32_t VendorInvItem::getAllowedContainerCount(std::int32_t aKind) const
{
    return itemTypeAllowedContainerCount(getItemRecord(aKind));
}
bool VendorInvItem::hasMoniker(std::int32_t aKind, std::int32_t aMonikerId) const
{
    return itemTypeHasMoniker(getItemRecord(aKind), aMonikerId);
}

// The base gets no inventory item, so getItem gives null and the item's type is known only by its
// key until setItemRecord is called.
VendorBuyItem::VendorBuyItem(std::int32_t aCashPrice, std::int32_t aItemTypeId, std::int32_t aVendorIndex,
                             std::int32_t aSellSize, bool aUsable, std::int32_t aCost1TypeId, std::int32_t aCost1Amount,
                             std::int32_t aCost2TypeId, std::int32_t aCost2Amount)
    : VendorInvItem(aCashPrice, nullptr), mItemTypeKey(aItemTypeId), mCost1TypeKey(aCost1TypeId),
      mCost2TypeKey(aCost2TypeId), mVendorIndex(aVendorIndex), mSellSize(aSellSize), mUsable(aUsable),
      mCost1Amount(aCost1Amount), mCost2Amount(aCost2Amount)
{
}

VendorBuyItem::~VendorBuyItem() = default;

const DBInvItem* VendorBuyItem::getItemRecord(std::int32_t aKind) const
{
    switch (aKind)
    {
    case KindItem: return mItemRecord.get();
    case KindCost1: return mCost1Record.get();
    case KindCost2: return mCost2Record.get();
    default: return nullptr;
    }
}

std::int32_t VendorBuyItem::getTypeId(std::int32_t aKind) const
{
    // The record comes first because the setters zero the key. An entry made with item type 1200
    // answers 1200 from the key; once its record is set, the key is 0 and the answer is the
    // record's mId.
    if (const DBInvItem* record = getItemRecord(aKind))
        return record->mId;
    switch (aKind)
    {
    case KindItem: return mItemTypeKey;
    case KindCost1: return mCost1TypeKey;
    case KindCost2: return mCost2TypeKey;
    default: return 0;
    }
}

void VendorBuyItem::setItemRecord(const DRX::RefCountedObj<DBInvItem>& aRecord)
{
    // The record's id is not compared with the key, so the caller must match them. Zeroing the key
    // marks the type as resolved; an empty reference would leave neither, and getTypeId would then
    // give 0.
    mItemRecord = aRecord;
    mItemTypeKey = 0;
}
void VendorBuyItem::setCost1Record(const DRX::RefCountedObj<DBInvItem>& aRecord)
{
    mCost1Record = aRecord;
    mCost1TypeKey = 0;
}
void VendorBuyItem::setCost2Record(const DRX::RefCountedObj<DBInvItem>& aRecord)
{
    mCost2Record = aRecord;
    mCost2TypeKey = 0;
}
