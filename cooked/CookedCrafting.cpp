/*
 * Fills the crafting elements from their cooked records. Each load names its record type and tag,
 * and its callback copies the parsed fields into the element's members; the reader's result is
 * returned unchanged. Lists are appended to and flags are only switched on, so load expects a
 * freshly created element.
 */
#include "cooked/CookedCrafting.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

namespace ARV
{
    bool RacialParadigm::load(std::istream& aStream)
    {
        return Detail::ReadCookedRecord<CookedData__RacialParadigmType>(aStream, "COOKED_RACIAL_PARADIGM", [&](const auto& aRecord) {
            mId = aRecord.ID;
            mName = Detail::CookedText(aRecord.Name);
        });
    }

    bool AppliedScience::load(std::istream& aStream)
    {
        return Detail::ReadCookedRecord<CookedData__AppliedScienceType>(aStream, "COOKED_APPLIED_SCIENCE", [&](const auto& aRecord) {
            mId = aRecord.ID;
            mName = Detail::CookedText(aRecord.Name);
        });
    }

    bool Discipline::load(std::istream& aStream)
    {
        return Detail::ReadCookedRecord<CookedData__DisciplineType>(aStream, "COOKED_DISCIPLINE", [&](const auto& aRecord) {
            mId = aRecord.ID;
            mName = Detail::CookedText(aRecord.Name);
            mIcon = Detail::CookedText(aRecord.Icon);
            mAppliedScienceId = aRecord.AppliedScienceID;
            mRacialParadigmId = aRecord.RacialParadigmID;
            mRacialParadigmLevel = aRecord.RacialParadigmLevel;
            mTechCompetency = aRecord.TechCompetency;
            mRow = aRecord.Row;
            mColumn = aRecord.Column;
            // Appends the ids in record order; loading into an element that already has ids would
            // add them behind the old ones.
            mRequiredDisciplines.insert(mRequiredDisciplines.end(), aRecord.RequiredDisciplineIDs.begin(),
                                        aRecord.RequiredDisciplineIDs.end());
        });
    }

    bool Blueprint::load(std::istream& aStream)
    {
        return Detail::ReadCookedRecord<CookedData__BlueprintType>(aStream, "COOKED_BLUPRINT", [&](const auto& aRecord) {
            mId = aRecord.ID;
            mProductId = aRecord.ProductID;
            mQuantity = aRecord.Quantity;
            mDisciplineId = aRecord.DisciplineID;
            // Each true field adds its own bit, so a blueprint with both ends up with 0x2 | 0x4 =
            // 0x6, and one with neither keeps 0.
            if (aRecord.IsAlloy)
                mBlueprintFlags |= FlagAlloy;
            if (aRecord.RequiresElementaryComponents)
                mBlueprintFlags |= FlagRequiresElementaryComponents;
            for (const CookedData__BlueprintComponentListType* set : aRecord.BlueprintComponentSets)
            {
                // Built for each set, including a null one, which yields an empty map. This keeps
                // the index in mComponentSets equal to the set's index in the record.
                std::map<std::int32_t, std::int32_t> components;
                if (set != nullptr)
                {
                    for (const CookedData__BlueprintComponentType* component : set->BlueprintComponentList)
                    {
                        // emplace does not overwrite: item 5 with quantity 2 followed by item 5
                        // with quantity 3 leaves 2. The map also orders components by item id, not
                        // by record order.
                        if (component != nullptr)
                            components.emplace(component->ItemID, component->Quantity);
                    }
                }
                mComponentSets.push_back(std::move(components));
            }
        });
    }
}
