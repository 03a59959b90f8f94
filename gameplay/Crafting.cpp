/*
 * Keeps the character's crafting state from server messages and turns crafting actions into queued
 * server requests. Known blueprints arrive in two steps: onUpdateKnownCrafts marks the ids pending
 * and asks for their records, then onBlueprintReady files each record under crafting or alloying.
 * requestCraft consults those lists, so a blueprint is usable only after both steps. Requests look
 * up items through the hooks; an item that is not held or a blueprint that is not known throws,
 * while other shortfalls only write a feedback line and the request still goes out.
 */
#include "gameplay/Crafting.h"

#include "common/DRXException.h"
#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UICraftingEvents.h"
#include "gameplay/Inventory.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <memory>

namespace
{
    // Far above any character's blueprints, low enough that a broken
    // message cannot flood the cooked-data requests.
    constexpr std::size_t MaxKnownCraftsPerUpdate = 1024;

    // getKnownBlueprints returns a reference, so the types without a list need an object that
    // outlives the call.
    const std::vector<std::int32_t>& EmptyList()
    {
        static const std::vector<std::int32_t> empty;
        return empty;
    }

    template <class Tree>
    std::int32_t ReadLong(const Tree& aTree, std::string_view aName)
    {
        std::int32_t value = 0;
        aTree.getProperty(aName, value, 0);
        return value;
    }

    // The last value of list aName of aTree; 0 for an empty or missing list.
    std::int32_t LastOf(const DRX::TypedPropertyTree& aTree, std::string_view aName)
    {
        DRX::TypedPropertyList list;
        std::int32_t last = 0;
        if (aTree.getProperty(aName, list))
            for (const auto& element : list)
            {
                std::int32_t value = 0;
                // An element that does not read as a number is skipped, so the last readable one
                // counts: a list of 4 and 9 gives 9.
                if (element.getProperty(value))
                    last = value;
            }
        return last;
    }

    DRX::TypedPropertyList ListOf(const std::vector<std::int32_t>& aIds)
    {
        DRX::TypedPropertyList list;
        for (const std::int32_t id : aIds)
            list.addProperty(id);
        return list;
    }

    bool Contains(const std::vector<std::int32_t>& aList, std::int32_t aId)
    {
        return std::find(aList.begin(), aList.end(), aId) != aList.end();
    }

    // False as well when the item's type record is not loaded. Callers rely on a true result
    // meaning that mType may be dereferenced.
    bool HasFlag(const ARV::Crafting::HeldItem& aItem, std::uint32_t aFlag)
    {
        return aItem.mType.get() != nullptr && (aItem.mType->mItemFlags & aFlag) != 0;
    }

    // aOperation puts the asking method's name in the message, and setArgument supplies the value
    // for %Type%. Being noreturn, it lets the switches below end in their default case without a
    // return.
    [[noreturn]] void ThrowUnknownType(const char* aOperation, std::int32_t aType)
    {
        std::string message = std::string("Crafting::") + aOperation + "(): Unknown crafting type %Type% specified";
        DRX::Exception error(message.c_str());
        error.setArgument("Type", aType);
        throw error;
    }
}

namespace ARV
{
    Crafting::Crafting(DRX::EventSignal& aHub, Hooks aHooks) : mHub(aHub), mHooks(std::move(aHooks))
    {
        mHub.Connect(this, &ARV::Crafting::onUpdateCraftingOptions);
        mHub.Connect(this, &ARV::Crafting::onUpdateKnownCrafts);
        mHub.Connect(this, &ARV::Crafting::onUpdateRacialParadigmLevel);
        mHub.Connect(this, &ARV::Crafting::onUpdateDiscipline);
        mHub.Connect(this, &ARV::Crafting::onBlueprintReady);
    }

    Crafting::~Crafting()
    {
        mHub.Disconnect(this, &ARV::Crafting::onUpdateCraftingOptions);
        mHub.Disconnect(this, &ARV::Crafting::onUpdateKnownCrafts);
        mHub.Disconnect(this, &ARV::Crafting::onUpdateRacialParadigmLevel);
        mHub.Disconnect(this, &ARV::Crafting::onUpdateDiscipline);
        mHub.Disconnect(this, &ARV::Crafting::onBlueprintReady);
    }

    // Crafting and alloying return the live lists, which onBlueprintReady appends to, so a caller
    // should not keep iterators across events. Research and reverse engineering are valid types
    // without blueprints, while any other type throws.
    const std::vector<std::int32_t>& Crafting::getKnownBlueprints(std::int32_t aType) const
    {
        switch (aType)
        {
        case TypeCrafting:
            return mCraftingBlueprints;
        case TypeAlloying:
            return mAlloyingBlueprints;
        case TypeResearch:
        case TypeReverseEngineering:
            return EmptyList();
        default:
            ThrowUnknownType("getKnownBlueprints", aType);
        }
    }

    const Crafting::Option& Crafting::option(std::int32_t aType, const char* aOperation) const
    {
        switch (aType)
        {
        case TypeCrafting:
            return mCrafting;
        case TypeAlloying:
            return mAlloying;
        case TypeResearch:
            return mResearch;
        case TypeReverseEngineering:
            return mReverseEngineering;
        default:
            ThrowUnknownType(aOperation, aType);
        }
    }

    Crafting::Option Crafting::isCraftTypeAllowed(std::int32_t aType) const
    {
        return option(aType, "isCraftTypeAllowed");
    }

    std::int32_t Crafting::getDisciplineExpertise(std::int32_t aDisciplineId) const
    {
        const auto found = mExpertise.find(aDisciplineId);
        return found != mExpertise.end() ? found->second : 0;
    }

    std::int32_t Crafting::getRacialParadigmLevel(std::int32_t aParadigmId) const
    {
        const auto found = mParadigmLevels.find(aParadigmId);
        return found != mParadigmLevels.end() ? found->second : 0;
    }

    void Crafting::warn(const wchar_t* aText) const
    {
        if (mHooks.mWriteFeedback)
            mHooks.mWriteFeedback(aText);
    }

    // One nonzero field is enough: with mItems 0 and mEntities 12 nothing is said. This only
    // writes feedback; the caller goes on and queues its request either way.
    void Crafting::warnUnlessAllowed(std::int32_t aType, const wchar_t* aText) const
    {
        const Option& allowed = option(aType, "isCraftTypeAllowed");
        if (allowed.mItems == 0 && allowed.mEntities == 0)
            warn(aText);
    }

    // Without the hook nothing counts as held, so findItem throws for every id.
    std::optional<Crafting::HeldItem> Crafting::findHeldItem(std::int32_t aItemId) const
    {
        return mHooks.mFindItem ? mHooks.mFindItem(aItemId) : std::nullopt;
    }

    std::vector<Crafting::HeldItem> Crafting::getHeldItems() const
    {
        return mHooks.mListItems ? mHooks.mListItems() : std::vector<HeldItem>();
    }

    // Both hooks call aInventory on each use instead of keeping its result, so an inventory
    // created, replaced or gone later is picked up. Items are copied into HeldItem values, so
    // callers hold no pointer to an InventoryItem.
    void Crafting::ServeFromInventory(Hooks& aHooks, std::function<const Inventory*()> aInventory)
    {
        const auto held = [](const InventoryItem& aItem) {
            return HeldItem{aItem.mItemId, aItem.mStackSize, aItem.getTypeId(), aItem.getTypeRecord()};
        };
        aHooks.mFindItem = [aInventory, held](std::int32_t aItemId) -> std::optional<HeldItem> {
            const Inventory* inventory = aInventory();
            const InventoryItem* item = inventory != nullptr ? inventory->findItem(aItemId) : nullptr;
            return item != nullptr ? std::optional(held(*item)) : std::nullopt;
        };
        aHooks.mListItems = [aInventory, held] {
            std::vector<HeldItem> items;
            if (const Inventory* inventory = aInventory())
                for (std::int32_t i = 0; i < inventory->getItemCount(); ++i)
                    if (const InventoryItem* item = inventory->getItemAt(i))
                        items.push_back(held(*item));
            return items;
        };
    }

    // The throwing form of findHeldItem. The requests use it before they queue anything, so a
    // single id that is not held abandons the whole request.
    Crafting::HeldItem Crafting::findItem(std::int32_t aItemId) const
    {
        std::optional<HeldItem> item = findHeldItem(aItemId);
        if (!item)
        {
            DRX::Exception error("No inventory item with id: %ItemID%");
            error.setArgument("ItemID", aItemId);
            throw error;
        }
        return *item;
    }

    void Crafting::requestSpendSciencePoint(std::int32_t aDisciplineId) const
    {
        auto spend = std::make_unique<Event_NetOut_SpendAppliedSciencePoint>();
        spend->setProperty("aDisciplineSeqId", aDisciplineId);
        QueueEvent(std::move(spend));
    }

    // Picks alloy or craft by the blueprint's flag and requires the id in the matching list. Since
    // onBlueprintReady fills those lists, a loaded record alone is not enough: the server must
    // have named the blueprint as known too. Failures throw before a crafting request is queued,
    // and aLowerTier is used only for alloys.
    void Crafting::requestCraft(std::int32_t aBlueprintId, std::size_t aSetIndex,
                                const std::vector<std::int32_t>& aItems,
                                const std::vector<std::int32_t>& aLowerTier) const
    {
        // Only what the client holds: a missing record is asked for, and the
        // request can be made again once it has arrived.
        const DRX::RefCountedObj<Blueprint> blueprint = LibCategoryRegistry::getElement<Blueprint>(aBlueprintId);
        if (blueprint.get() == nullptr)
        {
            LibCategoryRegistry::requestElement<Blueprint>(aBlueprintId);
            DRX::Exception error("No blueprint with id: %aBlueprintID%");
            error.setArgument("aBlueprintID", aBlueprintId);
            throw error;
        }
        const bool isAlloy = (blueprint->mBlueprintFlags & Blueprint::FlagAlloy) != 0;
        if (isAlloy && Contains(mAlloyingBlueprints, aBlueprintId))
            alloy(*blueprint, aSetIndex, aItems, aLowerTier);
        else if (!isAlloy && Contains(mCraftingBlueprints, aBlueprintId))
            craft(*blueprint, aSetIndex, aItems);
        else
        {
            DRX::Exception error("The character does not know blueprint with id: %BlueprintID%");
            error.setArgument("BlueprintID", aBlueprintId);
            throw error;
        }
    }

    // Counts whole stacks against the chosen set and returns the ids that contributed. For a set
    // needing 5 of type 100 and three stacks of 3, the first leaves 2, the second brings it to -1
    // and removes the entry, and the third finds no entry, draws a warning and is left out.
    std::vector<std::int32_t> Crafting::checkComponents(const Blueprint& aBlueprint, std::size_t aSetIndex,
                                                        const std::vector<std::int32_t>& aItems) const
    {
        // A set the blueprint does not have requires nothing.
        std::map<std::int32_t, std::int32_t> remaining;
        // Without a set, the map stays empty, so each item handed in draws the warning and the
        // result is empty.
        if (aSetIndex < aBlueprint.mComponentSets.size())
            remaining = aBlueprint.mComponentSets[aSetIndex];
        std::vector<std::int32_t> used;
        for (const std::int32_t itemId : aItems)
        {
            const HeldItem item = findItem(itemId);
            // mTypeId is the fallback while the type record is not loaded, so such an item can
            // still be matched.
            const std::int32_t typeId = item.mType.get() != nullptr ? item.mType->mId : item.mTypeId;
            const auto required = remaining.find(typeId);
            if (required == remaining.end())
            {
                warn(L"This item is either not required for this blueprint, or a sufficient quantity has already been "
                     L"provided");
                continue;
            }
            required->second -= item.mStackSize;
            if (required->second < 1)
                remaining.erase(required);
            used.push_back(itemId);
        }
        if (!remaining.empty())
            warn(L"Not all required components have been provided");
        return used;
    }

    // The warnings do not stop the request. It carries only the items checkComponents accepted;
    // aSetIndex serves the check alone and is not sent.
    void Crafting::craft(const Blueprint& aBlueprint, std::size_t aSetIndex,
                         const std::vector<std::int32_t>& aItems) const
    {
        const std::vector<std::int32_t> used = checkComponents(aBlueprint, aSetIndex, aItems);
        if ((aBlueprint.mBlueprintFlags & Blueprint::FlagRequiresElementaryComponents) != 0)
            warn(L"Crafting blueprints are not expected to require elementary components");
        warnUnlessAllowed(TypeCrafting, L"No currently active tool or machine allows you to craft from blueprints right now");
        auto request = std::make_unique<Event_NetOut_Craft>();
        request->setProperty("aCraftId", aBlueprint.mId);
        request->setProperty("aItems", ListOf(used));
        QueueEvent(std::move(request));
    }

    void Crafting::alloy(const Blueprint& aBlueprint, std::size_t aSetIndex, const std::vector<std::int32_t>& aItems,
                         const std::vector<std::int32_t>& aLowerTier) const
    {
        // Called for its warnings and for the exception on an id that is not held; the request
        // names a single component, so the returned list is not needed.
        checkComponents(aBlueprint, aSetIndex, aItems);
        const std::int32_t currentId = aItems.empty() ? 0 : aItems.front();
        std::int32_t requiredTier = -1;
        if (currentId == 0)
            warn(L"Alloying requires a component");
        else
        {
            const HeldItem current = findItem(currentId);
            // One tier below the component: a tier 3 component asks for tier 2 elementary
            // components. Without a type record the value is -1.
            requiredTier = current.mType.get() != nullptr ? current.mType->mTier - 1 : -1;
        }
        // The elementary components needed per quality.
        std::map<std::int32_t, std::int32_t> needed = {{2000, 10}, {3000, 5}, {4000, 2}, {5000, 1}};
        std::vector<std::int32_t> lowerTier;
        for (const std::int32_t itemId : aLowerTier)
        {
            const HeldItem item = findItem(itemId);
            if (!HasFlag(item, DBInvItem::FlagElementaryComponent))
                warn(L"This item may not be used as an elementary component");
            else if (item.mType->mTier != requiredTier)
                warn(L"Elementary components must be one tier lower than the component");
            // Stacks of 6 and 4 at quality 2000 bring its 10 down to 0, which meets it. Any other
            // quality, or 0 for a type that is not loaded, gets an entry of its own that starts at
            // 0 and goes negative.
            needed[item.mType.get() != nullptr ? item.mType->mQualityId : 0] -= item.mStackSize;
            lowerTier.push_back(itemId);
        }
        // Because of those extra entries, only the four listed qualities may count as met.
        const auto met = std::count_if(needed.begin(), needed.end(), [](const auto& aEntry) {
            return (aEntry.first == 2000 || aEntry.first == 3000 || aEntry.first == 4000 || aEntry.first == 5000) &&
                   aEntry.second <= 0;
        });
        // Exactly one quality is expected: 10 of quality 2000 along with 5 of quality 3000 makes
        // met 2 and draws the second warning.
        if (met == 0)
            warn(L"The quantity of elementary components per item quality was not met");
        else if (met > 1)
            warn(L"Multiple categories of elementary components were met");
        warnUnlessAllowed(TypeAlloying, L"No currently active tool or machine allows you to alloy right now");
        auto request = std::make_unique<Event_NetOut_Alloy>();
        request->setProperty("aCraftId", aBlueprint.mId);
        request->setProperty("aCurrentTierItemId", currentId);
        request->setProperty("aLowerTierItems", ListOf(lowerTier));
        QueueEvent(std::move(request));
    }

    void Crafting::requestResearch(std::int32_t aItemId, const std::vector<std::int32_t>& aKickers) const
    {
        const HeldItem item = findItem(aItemId);
        if (!HasFlag(item, DBInvItem::FlagResearchable))
            warn(L"This item is not researchable");
        // One research takes each kicker item once: the check compares the
        // kickers' item ids (an applied-science id is another kind of id).
        std::set<std::int32_t> kickers;
        for (const std::int32_t kickerId : aKickers)
        {
            const HeldItem kicker = findItem(kickerId);
            if (!HasFlag(kicker, DBInvItem::FlagKicker))
                warn(L"This item is not a kicker");
            else if (!kickers.insert(kicker.mItemId).second)
                warn(L"This applied science cannot have another kicker added");
        }
        warnUnlessAllowed(TypeResearch, L"No currently active tool or machine allows you to research right now");
        auto request = std::make_unique<Event_NetOut_Research>();
        request->setProperty("aItemId", aItemId);
        // The list goes out as given, including repeats and items that drew a warning.
        request->setProperty("aKickers", ListOf(aKickers));
        QueueEvent(std::move(request));
    }

    // Follows requestResearch without the kickers: findItem throws if the item is not held, while
    // a missing flag or tool only warns.
    void Crafting::requestReverseEngineer(std::int32_t aItemId) const
    {
        const HeldItem item = findItem(aItemId);
        if (!HasFlag(item, DBInvItem::FlagReverseEngineerable))
            warn(L"This item is not reverse engineerable");
        warnUnlessAllowed(TypeReverseEngineering,
                          L"No currently active tool or machine allows you to reverse engineer right now");
        auto request = std::make_unique<Event_NetOut_ReverseEngineer>();
        request->setProperty("aItemId", aItemId);
        QueueEvent(std::move(request));
    }

    // Each update replaces all four options. A type left out of aOptions ends up with zeros, which
    // warnUnlessAllowed reads as not allowed.
    void Crafting::onUpdateCraftingOptions(Event_NetIn_onUpdateCraftingOptions* aEvent, void*)
    {
        DRX::TypedPropertyTree options;
        aEvent->getProperty("aOptions", options);
        const std::pair<const char*, Option*> entries[] = {{"crafting", &mCrafting},
                                                           {"alloying", &mAlloying},
                                                           {"research", &mResearch},
                                                           {"reverseEngineering", &mReverseEngineering}};
        for (const auto& [name, target] : entries)
        {
            DRX::TypedPropertyTree entry;
            options.getProperty(name, entry);
            target->mItems = LastOf(entry, "items");
            target->mEntities = LastOf(entry, "entities");
        }
        QueueOwned(std::make_unique<Event_UI_CraftingAllowedUpdate>());
    }

    // Only starts the loading; the ids join the lists in onBlueprintReady. Nothing is removed, so
    // a later message with fewer ids does not forget blueprints.
    void Crafting::onUpdateKnownCrafts(Event_NetIn_onUpdateKnownCrafts* aEvent, void*)
    {
        DRX::TypedPropertyList crafts;
        aEvent->getProperty("aCraftList", crafts);
        std::size_t count = 0;
        for (const auto& element : crafts)
        {
            std::int32_t id = 0;
            // The count rises only for readable ids, since an unreadable one ends the test first.
            // The 1024th id is still taken and the 1025th is dropped.
            if (!element.getProperty(id) || ++count > MaxKnownCraftsPerUpdate)
                continue;
            // Marked before the request, so the ready event finds the id pending however soon it
            // comes.
            mPendingBlueprints.insert(id);
            LibCategoryRegistry::requestElement<Blueprint>(id);
        }
    }

    // The level is stored under the paradigm id before the UI event is queued, so a listener
    // calling getRacialParadigmLevel gets the new value.
    void Crafting::onUpdateRacialParadigmLevel(Event_NetIn_onUpdateRacialParadigmLevel* aEvent, void*)
    {
        auto update = std::make_unique<Event_UI_ParadigmLevelUpdate>();
        update->mParadigmId = ReadLong(*aEvent, "aRacialParadigmId");
        update->mLevel = DRX::readInt8(*aEvent, "aLevel");
        mParadigmLevels[update->mParadigmId] = update->mLevel;
        QueueOwned(std::move(update));
    }

    void Crafting::onUpdateDiscipline(Event_NetIn_onUpdateDiscipline* aEvent, void*)
    {
        auto update = std::make_unique<Event_UI_DisciplineExpertiseUpdate>();
        update->mDisciplineId = ReadLong(*aEvent, "aDisciplineSeqId");
        update->mExpertise = ReadLong(*aEvent, "aExpertise");
        mExpertise[update->mDisciplineId] = update->mExpertise;
        QueueOwned(std::move(update));
    }

    // The null test comes before the erase, so an event without a record leaves the id pending and
    // a later one can still add it.
    void Crafting::onBlueprintReady(Event_Cache_ElementReady<std::int32_t, Blueprint>* aEvent, void*)
    {
        // Only blueprints the server named as known join the lists, each once;
        // a record loaded for another reason (or announced twice) adds nothing.
        if (aEvent->mElement.get() == nullptr || mPendingBlueprints.erase(aEvent->mKey) == 0)
            return;
        const Blueprint& blueprint = *aEvent->mElement;
        std::vector<std::int32_t>& known =
            (blueprint.mBlueprintFlags & Blueprint::FlagAlloy) != 0 ? mAlloyingBlueprints : mCraftingBlueprints;
        // A later known-crafts message can mark an id pending again, so this keeps a second ready
        // event from listing it twice.
        if (!Contains(known, aEvent->mKey))
            known.push_back(aEvent->mKey);
        LibCategoryRegistry::requestElement<DBInvItem>(blueprint.mProductId);
        // Every set is walked because the one used is chosen later, through aSetIndex.
        for (const auto& set : blueprint.mComponentSets)
            for (const auto& [typeId, quantity] : set)
                LibCategoryRegistry::requestElement<DBInvItem>(typeId);
        auto update = std::make_unique<Event_UI_BlueprintUpdate>();
        update->mBlueprintId = aEvent->mKey;
        QueueOwned(std::move(update));
    }
}
