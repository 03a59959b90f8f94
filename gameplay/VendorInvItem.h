// The vendor's list entries: the player's own items priced for selling,
// buying back, repairing or recharging (VendorInvItem) and the goods on
// offer with a cash price and up to two prices in currency items
// (VendorBuyItem). The vendor's lists and the script description of an
// entry use only the virtual interface, so both kinds serve in every list.
// A kind argument selects the item meant: 0 the entry's item, 1 and 2 its
// currency items. Owned by the vendor; game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/DBInvItem.h"

#include <cstdint>
#include <string>

class InventoryItem;

class VendorInvItem
{
public:
    static constexpr std::int32_t KindItem = 0;
    static constexpr std::int32_t KindCost1 = 1;
    static constexpr std::int32_t KindCost2 = 2;

    // aItem is not owned; the vendor drops the entry before the item goes.
    VendorInvItem(std::int32_t aCashPrice, InventoryItem* aItem) : mCashPrice(aCashPrice), mItem(aItem) {}
    virtual ~VendorInvItem();
    VendorInvItem(const VendorInvItem&) = delete;
    VendorInvItem& operator=(const VendorInvItem&) = delete;

    virtual std::int32_t getRequestId() const;
    virtual std::int32_t getSellSize() const { return 1; }
    virtual bool isUsable() const { return true; }
    virtual std::int32_t getCashPrice() const { return mCashPrice; }
    virtual std::int32_t getCost1Amount() const { return 0; }
    virtual std::int32_t getCost2Amount() const { return 0; }
    virtual void setCashPrice(std::int32_t aPrice) { mCashPrice = aPrice; }
    virtual const DBInvItem* getItemRecord(std::int32_t aKind) const;
    virtual std::int32_t getTypeId(std::int32_t aKind) const;

    // The record's facts, or the defaults without it.
    const std::wstring& getName(std::int32_t aKind) const;
    const std::wstring& getDescription(std::int32_t aKind) const;
    const std::wstring& getIcon(std::int32_t aKind) const;
    std::int32_t getMaxStackSize(std::int32_t aKind) const;
    bool isSellable(std::int32_t aKind) const;
    bool isDeletable(std::int32_t aKind) const;
    bool isUnique(std::int32_t aKind) const;
    bool isUsableType(std::int32_t aKind) const;
    std::int32_t getQuality(std::int32_t aKind) const;
    std::int32_t getTechComp(std::int32_t aKind) const;
    std::int32_t getClassId(std::int32_t aKind) const;
    std::int32_t getCategoryId(std::int32_t aKind) const;
    std::int32_t getAllowedContainer(std::int32_t aKind, std::int32_t aIndex) const;
    std::int32_t getAllowedContainerCount(std::int32_t aKind) const;
    bool hasMoniker(std::int32_t aKind, std::int32_t aMonikerId) const;

    InventoryItem* getItem() const { return mItem; }
    std::int32_t getSelectedQuantity() const { return mSelectedQuantity; }
    void setSelectedQuantity(std::int32_t aQuantity) { mSelectedQuantity = aQuantity; }

private:
    std::int32_t mCashPrice;
    InventoryItem* mItem;
    std::int32_t mSelectedQuantity = 0;
};

class VendorBuyItem final : public VendorInvItem
{
public:
    VendorBuyItem(std::int32_t aCashPrice, std::int32_t aItemTypeId, std::int32_t aVendorIndex, std::int32_t aSellSize,
                  bool aUsable, std::int32_t aCost1TypeId, std::int32_t aCost1Amount, std::int32_t aCost2TypeId,
                  std::int32_t aCost2Amount);
    ~VendorBuyItem() override;

    std::int32_t getRequestId() const override { return mVendorIndex; }
    std::int32_t getSellSize() const override { return mSellSize; }
    bool isUsable() const override { return mUsable; }
    std::int32_t getCost1Amount() const override { return mCost1Amount; }
    std::int32_t getCost2Amount() const override { return mCost2Amount; }
    const DBInvItem* getItemRecord(std::int32_t aKind) const override;
    std::int32_t getTypeId(std::int32_t aKind) const override;

    void setItemRecord(const DRX::RefCountedObj<DBInvItem>& aRecord);
    void setCost1Record(const DRX::RefCountedObj<DBInvItem>& aRecord);
    void setCost2Record(const DRX::RefCountedObj<DBInvItem>& aRecord);
    std::int32_t getItemTypeKey() const { return mItemTypeKey; }
    std::int32_t getCost1TypeKey() const { return mCost1TypeKey; }
    std::int32_t getCost2TypeKey() const { return mCost2TypeKey; }

private:
    std::int32_t mItemTypeKey;
    std::int32_t mCost1TypeKey;
    std::int32_t mCost2TypeKey;
    DRX::RefCountedObj<DBInvItem> mItemRecord;
    DRX::RefCountedObj<DBInvItem> mCost1Record;
    DRX::RefCountedObj<DBInvItem> mCost2Record;
    std::int32_t mVendorIndex;
    std::int32_t mSellSize;
    bool mUsable;
    std::int32_t mCost1Amount;
    std::int32_t mCost2Amount;
};
