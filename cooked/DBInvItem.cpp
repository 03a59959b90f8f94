/*
 * Fills item and container elements from their cooked records. Each load passes ReadCookedRecord
 * the record type, an element name and a callback that copies the fields into the element, so its
 * text and lists are its own afterwards. The item's yes/no fields are folded into one bit mask,
 * and optional children are read only when present.
 */
#include "cooked/DBInvItem.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

bool DBInvItem::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ItemType>(aStream, "COOKED_ITEM", [&](const auto& aRecord) {
        mId = aRecord.ID;
        // A null text pointer must not reach the wstring assignment; the member then keeps what it
        // had, which is empty on a new element.
        if (aRecord.Name != nullptr)
            mName = aRecord.Name;
        if (aRecord.Description != nullptr)
            mDescription = aRecord.Description;
        if (aRecord.IconLocation != nullptr)
            mIconLocation = aRecord.IconLocation;
        // A read item always has both sets (required children).
        const CookedData__ItemInventorySetType& inventory = *aRecord.InventorySet;
        mMaxStackSize = inventory.MaxStackSize;
        // Bits are only added to mItemFlags, starting from its initial 0: an item that is just
        // sellable and unique ends with 0x80 | 0x4 = 0x84.
        if (inventory.IsSellable)
            mItemFlags |= FlagSellable;
        if (inventory.IsDeletable)
            mItemFlags |= FlagDeletable;
        if (aRecord.RequirementsSet->IsUnique)
            mItemFlags |= FlagUnique;
        mQualityId = aRecord.QualityID;
        mTier = aRecord.Tier;
        mAppliedScienceId = aRecord.AppliedScienceID;
        mTechComp = aRecord.TechComp;
        mClassId = aRecord.ClassID;
        mCategoryId = aRecord.CategoryID;
        if (aRecord.IsReverseEngineerable)
            mItemFlags |= FlagReverseEngineerable;
        if (aRecord.IsResearchable)
            mItemFlags |= FlagResearchable;
        if (aRecord.IsKicker)
            mItemFlags |= FlagKicker;
        // Needs mQualityId set above: a record marked elementary gets no bit at quality 1999 but
        // does at 2000.
        if (mQualityId >= ElementaryComponentMinQuality && aRecord.IsElementaryComponent)
            mItemFlags |= FlagElementaryComponent;
        for (const CookedData__DisciplineListType* entry : aRecord.DisciplineList)
        {
            if (entry != nullptr)
                mDisciplines.push_back(entry->DisciplineID);
        }
        for (const CookedData__ItemEventSetType* entry : aRecord.ItemEventSet)
        {
            if (entry != nullptr)
                mItemEvents.emplace_back(entry->EventID, entry->AbilityID);
        }
        mContainers.insert(mContainers.end(), aRecord.ContainerSet.begin(), aRecord.ContainerSet.end());
        for (const CookedData__MonikerType* entry : aRecord.Moniker)
        {
            if (entry != nullptr)
                mMonikers.push_back(static_cast<std::int32_t>(entry->MonikerID));
        }
        // Without the child the optional stays empty, which differs from a range of 0 to 0.
        if (aRecord.MeleeRanges != nullptr)
            mMeleeRange = Range(aRecord.MeleeRanges->MinRange, aRecord.MeleeRanges->MaxRange);
        if (aRecord.RangeRanges != nullptr)
            mRangedRange = Range(aRecord.RangeRanges->MinRange, aRecord.RangeRanges->MaxRange);
    });
}

bool DBInvContainer::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ContainerType>(aStream, "COOKED_CONTAINER", [&](const auto& aRecord) {
        mId = aRecord.ID;
        if (aRecord.Name != nullptr)
            mName = aRecord.Name;
        mEquipped = aRecord.IsEquipped;
    });
}
