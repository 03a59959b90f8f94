// ARV::Crafting: the local player's crafting state and requests. The
// server reports the known blueprints (crafting and alloying), the
// expertise per discipline, the level per racial paradigm and which of the
// four activities the tools or machines in use allow now. A request is
// checked against the cooked item and blueprint records; a failed check
// only warns the player (local feedback) and the request still goes to the
// server, which decides. An item the player does not hold, or a blueprint
// the client has no record of or the character does not know, raises
// DRX::Exception and sends nothing.
//
// The player's items come through a finder by item id and a list, which the
// inventory serves (ServeFromInventory). Made by the local player's feature set (the start-up installs the
// factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedCrafting.h"
#include "cooked/DBInvItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Inventory;
class InventoryItem;
class Event_NetIn_onUpdateCraftingOptions;
class Event_NetIn_onUpdateKnownCrafts;
class Event_NetIn_onUpdateRacialParadigmLevel;
class Event_NetIn_onUpdateDiscipline;
template <class K, class T>
struct Event_Cache_ElementReady;

namespace ARV
{
    class Crafting
    {
    public:
        static constexpr std::int32_t TypeCrafting = 1;
        static constexpr std::int32_t TypeResearch = 2;
        static constexpr std::int32_t TypeReverseEngineering = 4;
        static constexpr std::int32_t TypeAlloying = 8;

        // One item the player holds.
        struct HeldItem
        {
            std::int32_t mItemId = 0;
            std::int32_t mStackSize = 0;
            // The cooked type id the inventory stored for the item.
            std::int32_t mTypeId = 0;
            // Null when the type's record is not held.
            DRX::RefCountedObj<DBInvItem> mType;
        };
        struct Hooks
        {
            // The held item of an item id; none when the player has no such item.
            std::function<std::optional<HeldItem>(std::int32_t aItemId)> mFindItem;
            // Every held item, in inventory order.
            std::function<std::vector<HeldItem>()> mListItems;
            std::function<void(const std::wstring& aText)> mWriteFeedback;
        };
        // The program's item hooks: the items of the inventory aInventory
        // gives at each call (none while it gives null).
        static void ServeFromInventory(Hooks& aHooks, std::function<const Inventory*()> aInventory);
        // Items and entities that allow an activity; two zeros: none does.
        struct Option
        {
            std::int32_t mItems = 0;
            std::int32_t mEntities = 0;
        };

        Crafting(DRX::EventSignal& aHub, Hooks aHooks);
        ~Crafting();
        Crafting(const Crafting&) = delete;
        Crafting& operator=(const Crafting&) = delete;

        // Types 1 and 8: the known blueprints in arrival order; 2 and 4: an
        // empty list; any other type throws.
        const std::vector<std::int32_t>& getKnownBlueprints(std::int32_t aType) const;
        // Throws for a type other than 1, 2, 4 or 8.
        Option isCraftTypeAllowed(std::int32_t aType) const;
        std::int32_t getDisciplineExpertise(std::int32_t aDisciplineId) const;
        std::int32_t getRacialParadigmLevel(std::int32_t aParadigmId) const;

        // The held item of an item id; none when the player has no such item.
        std::optional<HeldItem> findHeldItem(std::int32_t aItemId) const;
        // Every held item, in inventory order.
        std::vector<HeldItem> getHeldItems() const;

        void requestSpendSciencePoint(std::int32_t aDisciplineId) const;
        // aSetIndex is 0-based; an alloying blueprint takes the current-tier
        // component first in aItems and the elementary components in aLowerTier.
        void requestCraft(std::int32_t aBlueprintId, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems,
                          const std::vector<std::int32_t>& aLowerTier) const;
        void requestResearch(std::int32_t aItemId, const std::vector<std::int32_t>& aKickers) const;
        void requestReverseEngineer(std::int32_t aItemId) const;

        void onUpdateCraftingOptions(Event_NetIn_onUpdateCraftingOptions* aEvent, void* aSubject);
        void onUpdateKnownCrafts(Event_NetIn_onUpdateKnownCrafts* aEvent, void* aSubject);
        void onUpdateRacialParadigmLevel(Event_NetIn_onUpdateRacialParadigmLevel* aEvent, void* aSubject);
        void onUpdateDiscipline(Event_NetIn_onUpdateDiscipline* aEvent, void* aSubject);
        void onBlueprintReady(Event_Cache_ElementReady<std::int32_t, Blueprint>* aEvent, void* aSubject);

    private:
        HeldItem findItem(std::int32_t aItemId) const;
        void warn(const wchar_t* aText) const;
        const Option& option(std::int32_t aType, const char* aOperation) const;
        void warnUnlessAllowed(std::int32_t aType, const wchar_t* aText) const;
        std::vector<std::int32_t> checkComponents(const Blueprint& aBlueprint, std::size_t aSetIndex,
                                                  const std::vector<std::int32_t>& aItems) const;
        void craft(const Blueprint& aBlueprint, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems) const;
        void alloy(const Blueprint& aBlueprint, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems,
                   const std::vector<std::int32_t>& aLowerTier) const;

        DRX::EventSignal& mHub;
        Hooks mHooks;
        std::vector<std::int32_t> mCraftingBlueprints;
        std::vector<std::int32_t> mAlloyingBlueprints;
        std::map<std::int32_t, std::int32_t> mExpertise;
        std::map<std::int32_t, std::int32_t> mParadigmLevels;
        Option mCrafting;
        Option mAlloying;
        Option mResearch;
        Option mReverseEngineering;
        std::set<std::int32_t> mPendingBlueprints;
    };
}
