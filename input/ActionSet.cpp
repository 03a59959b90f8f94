/*
 * Fills numbered slots with counted actions, carries out what they show and do through the host,
 * and moves them to and from the character's file. Placing an action builds it, which connects it
 * to the hub and links its slot's cooldown, then queues an update that carries only the slot
 * number, so a listener reads the slot itself. A player's cell creation triggers a load and starts
 * a watch on that entity; its destruction ends the watch, saves and empties the bar, in that
 * order. Hub and host are held by reference throughout and must outlive the bar and its actions.
 */
#include "input/ActionSet.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/EventSignal.h"
#include "events/GameEntitySubject.h"
#include "events/UIInventoryEvents.h"
#include "events/UIUnitEvents.h"
#include "input/SoapFiles.h"
#include "platform/engine/UnLog.h"

#include "ARVActionsBinding.h"

#include <set>
#include <vector>

namespace
{
    // Asked again for each load and save, so the function must still name the same character's
    // folder when the player entity is destroyed.
    ActionSet::SaveFolder GSaveFolder = nullptr;
    ActionSetHost GNoHost;
    // Read only when a bar is built with the default constructor; a bar then keeps a reference to
    // that host, and a later change does not reach it.
    ActionSetHost* GDefaultHost = nullptr;

    const char* const ActionsFile = "Actions.xml";
    // Kinds of the cooldown nodes an action's slot is linked with.
    constexpr std::int32_t AbilityCooldownKind = 2;
    constexpr std::int32_t ItemCooldownKind = 4;

    class AbilityAction final : public Action
    {
    public:
        AbilityAction(std::int32_t aSlot, std::int32_t aAbilityId, DRX::EventSignal& aHub, ActionSetHost& aHost)
            : Action(aSlot, aHub, aHost), mAbilityId(aAbilityId)
        {
            mHub.Connect(this, &AbilityAction::onAbilityUpdate);
            // The link is made for this slot, which is how Action::getCooldown can later ask the
            // host by slot number alone.
            mHost.linkCooldown(mSlot, AbilityCooldownKind, mAbilityId);
        }
        ~AbilityAction() override { mHub.Disconnect(this, &AbilityAction::onAbilityUpdate); }

        std::int32_t getType() const override { return AbilityKind; }
        std::int32_t getInvokedId() const override { return mAbilityId; }
        std::wstring getName() const override { return texts(0); }
        std::wstring getDescription() const override { return texts(1); }
        std::wstring getIcon() const override { return texts(2); }
        // Abilities have no count; -1 keeps them apart from an item action whose count has dropped
        // to 0.
        std::int32_t getQuantity() const override { return -1; }
        void use(bool aOnSelf) override { mHost.useAbility(mAbilityId, aOnSelf); }
        // The copy is built through the constructor, so it gets its own hub connection and a
        // cooldown link for its own slot.
        Action* clone(std::int32_t aSlot) const override { return new AbilityAction(aSlot, mAbilityId, mHub, mHost); }

        void onAbilityUpdate(const Event_UI_AbilityUpdate* aEvent, void*)
        {
            if (aEvent->mAbilityId == mAbilityId)
                announce();
        }

    private:
        std::wstring texts(int aWhich) const
        {
            // The host gives the three texts together, so each getter fetches them all and picks
            // one: 0 name, 1 description, 2 icon. They are read afresh on each call, and an
            // ability the host does not know gives an empty string.
            std::wstring text[3];
            if (!mHost.getAbilityTexts(mAbilityId, text[0], text[1], text[2]))
                return {};
            return text[aWhich];
        }

        std::int32_t mAbilityId;
    };

    class ItemAction final : public Action, private ActionSetHost::ItemRecordWatcher
    {
    public:
        ItemAction(std::int32_t aSlot, std::int32_t aItemTypeId, DRX::EventSignal& aHub, ActionSetHost& aHost)
            : Action(aSlot, aHub, aHost), mItemTypeId(aItemTypeId)
        {
            // Asked for when missing; the slot is announced once it arrives.
            mRecord = mHost.takeItemRecord(mItemTypeId);
            // Watching is needed only while the record is missing; with a cached record the host
            // never has to call back.
            if (!mRecord)
                watch(true);
            mHub.Connect(this, &ItemAction::onInventorySlot);
            mHost.linkCooldown(mSlot, ItemCooldownKind, mItemTypeId);
        }
        ~ItemAction() override
        {
            mHub.Disconnect(this, &ItemAction::onInventorySlot);
            // The host holds a reference to this watcher, so it must be withdrawn before the
            // object goes. This does nothing when the record was there from the start or has
            // arrived since.
            watch(false);
        }

        std::int32_t getType() const override { return ItemKind; }
        std::int32_t getInvokedId() const override { return mItemTypeId; }
        std::wstring getName() const override { return texts(0); }
        std::wstring getDescription() const override { return texts(1); }
        std::wstring getIcon() const override { return texts(2); }
        std::int32_t getQuantity() const override { return mHost.countItems(mItemTypeId); }
        void use(bool) override { mHost.useItem(mItemTypeId); }
        Action* clone(std::int32_t aSlot) const override { return new ItemAction(aSlot, mItemTypeId, mHub, mHost); }

        void onInventorySlot(const Event_UI_InventoryUpdateSlot* aEvent, void*)
        {
            std::int32_t typeId = 0;
            // A slot now holding another type is ignored. When the host finds no item there, the
            // update is still sent, because the event's container and slot do not tell which type
            // left, and this action's count may have changed.
            if (mHost.getItemTypeInSlot(aEvent->mContainerId, aEvent->mSlotId, typeId) && typeId != mItemTypeId)
                return;
            announce();
        }

    private:
        void onItemRecordReady(std::int32_t aItemTypeId, const DRX::RefCountedObj<DRX::CountedBase>& aRecord) override
        {
            // The watcher hears of each arriving record, so those of other types and empty ones
            // are passed over and the watch goes on.
            if (aItemTypeId != mItemTypeId || !aRecord)
                return;
            mRecord = aRecord;
            // This unregisters from inside the host's own callback, so a host that walks a list of
            // watchers must allow removal during the walk.
            watch(false);
            announce();
        }

        void watch(bool aWatch)
        {
            // Keeps registrations paired: the host hears only of real changes, so it never gets a
            // second start or a stop without a start.
            if (mWatching == aWatch)
                return;
            mWatching = aWatch;
            mHost.watchItemRecords(*this, aWatch);
        }

        std::wstring texts(int aWhich) const
        {
            std::wstring text[3];
            if (!mHost.getItemTexts(mItemTypeId, text[0], text[1], text[2]))
                return {};
            return text[aWhich];
        }

        std::int32_t mItemTypeId;
        // Held while the action lives, so the cache keeps the record.
        DRX::RefCountedObj<DRX::CountedBase> mRecord;
        bool mWatching = false;
    };

    void queueUpdate(DRX::EventSignal& aHub, std::int32_t aSlot)
    {
        // The queued event passes to the hub. The unique_ptr gives it up only after Emit returns,
        // so an exception thrown before that still frees it.
        auto update = std::make_unique<Event_UI_ActionUpdate>();
        update->mSlot = aSlot;
        aHub.Emit(update.get(), true);
        update.release();
    }
}

// The base host's answers stand for a player with nothing: no records, no texts, a count of 0 and
// uses without effect. Bars without a default host run on these, and a derived host may override
// just what it supports.
DRX::RefCountedObj<DRX::CountedBase> ActionSetHost::takeItemRecord(std::int32_t)
{
    return {};
}
void ActionSetHost::watchItemRecords(ItemRecordWatcher&, bool) {}
bool ActionSetHost::getAbilityTexts(std::int32_t, std::wstring&, std::wstring&, std::wstring&) const
{
    return false;
}
bool ActionSetHost::getItemTexts(std::int32_t, std::wstring&, std::wstring&, std::wstring&) const
{
    return false;
}
std::int32_t ActionSetHost::countItems(std::int32_t) const
{
    return 0;
}
bool ActionSetHost::getItemTypeInSlot(std::int32_t, std::int32_t, std::int32_t&) const
{
    return false;
}
ActionCooldown ActionSetHost::getCooldown(std::int32_t) const
{
    return {};
}
void ActionSetHost::linkCooldown(std::int32_t, std::int32_t, std::int32_t) {}
void ActionSetHost::useAbility(std::int32_t, bool) {}
void ActionSetHost::useItem(std::int32_t) {}

Action::Action(std::int32_t aSlot, DRX::EventSignal& aHub, ActionSetHost& aHost) : mSlot(aSlot), mHub(aHub), mHost(aHost)
{
}

Action::~Action() = default;

ActionCooldown Action::getCooldown() const
{
    return mHost.getCooldown(mSlot);
}

void Action::fillInfo(ARVActions::action__ActionType& aRecord) const
{
    aRecord.actionType = getType();
    aRecord.invokedId = getInvokedId();
}

void Action::announce() const
{
    queueUpdate(mHub, mSlot);
}

void ActionSet::setSaveFolder(SaveFolder aFolder)
{
    GSaveFolder = aFolder;
}

void ActionSet::setDefaultHost(ActionSetHost* aHost)
{
    GDefaultHost = aHost;
}

// The choice between the set host and the empty one is made here, once, for the bar's whole life.
ActionSet::ActionSet()
    : ActionSet(ARVEventManager::GetInstance(), GDefaultHost != nullptr ? *GDefaultHost : GNoHost)
{
}

ActionSet::ActionSet(DRX::EventSignal& aHub, ActionSetHost& aHost) : mHub(aHub), mHost(aHost)
{
    mHub.Connect(this, &ActionSet::onProxyPlayerCellCreated);
}

ActionSet::~ActionSet()
{
    mHub.Disconnect(this, &ActionSet::onProxyPlayerCellCreated);
    // The player subscription exists only while mWatchingPlayer is set, and mPlayerId names its
    // subject only then.
    if (mWatchingPlayer)
        mHub.Disconnect(GameEntitySubject::FromEntityId(mPlayerId), this, &ActionSet::onPlayerDestroyed);
    // Moved out first: an action's destructor must not see a half-empty bar.
    std::array<DRX::RefCountedObj<Action>, SlotCount> slots = std::move(mSlots);
}

std::int32_t ActionSet::firstFreeSlot() const
{
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
        if (!mSlots[slot])
            return slot;
    return -1;
}

// The pointer is not counted for the caller; it stays good only until the slot is set, cleared or
// the bar goes, unless the caller takes a reference.
Action* ActionSet::getAction(std::int32_t aSlot) const
{
    return validSlot(aSlot) ? mSlots[aSlot].get() : nullptr;
}

// Callers must have checked the slot. The new action is already built, and its cooldown linked,
// before the old one is released; this order works because an action's destructor leaves the
// cooldown link alone.
void ActionSet::place(std::int32_t aSlot, Action* aAction)
{
    mSlots[aSlot] = DRX::RefCountedObj<Action>(aAction);
    queueUpdate(mHub, aSlot);
}

void ActionSet::setAbilityAction(std::int32_t aSlot, std::int32_t aAbilityId)
{
    if (validSlot(aSlot))
        place(aSlot, new AbilityAction(aSlot, aAbilityId, mHub, mHost));
}

void ActionSet::setItemAction(std::int32_t aSlot, std::int32_t aItemTypeId)
{
    if (validSlot(aSlot))
        place(aSlot, new ItemAction(aSlot, aItemTypeId, mHub, mHost));
}

void ActionSet::copyAction(std::int32_t aDestination, std::int32_t aSource)
{
    if (!validSlot(aDestination) || !validSlot(aSource) || !mSlots[aSource])
        return;
    // The clone is made before place releases the destination's old action, so copying a slot onto
    // itself also works.
    place(aDestination, mSlots[aSource]->clone(aDestination));
}

void ActionSet::clearAction(std::int32_t aSlot)
{
    if (!validSlot(aSlot))
        return;
    mSlots[aSlot] = DRX::RefCountedObj<Action>();
    // Sent even when the slot was already empty.
    queueUpdate(mHub, aSlot);
}

void ActionSet::clearAll()
{
    for (DRX::RefCountedObj<Action>& slot : mSlots)
        slot = DRX::RefCountedObj<Action>();
}

void ActionSet::setMacroAction(std::int32_t, std::int32_t) {}

std::wstring ActionSet::getActionsPath() const
{
    const std::wstring folder = GSaveFolder != nullptr ? GSaveFolder() : std::wstring();
    // An empty result means no character folder is known; load and save then return false without
    // touching a file.
    return folder.empty() ? std::wstring() : DRX::joinPath(folder, DRX::widen(std::string(ActionsFile)));
}

bool ActionSet::load()
{
    const std::wstring path = getActionsPath();
    if (path.empty())
        return false;
    const std::string source = DRX::narrow(path);
    SoapFileReader reader(source, ARVActions_namespaces);
    if (reader.isRefused())
        debugf("Warning", "Action bar: %s %s; the file is not used", source.c_str(), reader.problem().c_str());
    // A file that is not open but was not refused ends here without a warning, as for a character
    // that has no saved bar yet.
    if (!reader.isOpen())
        return false;
    ARVActions::action__ActionListType list;
    list.soap_default(reader.soap());
    if (!reader.read([&](struct soap* aSoap) { return list.soap_get(aSoap, "ActionListType", nullptr) != nullptr; }))
    {
        debugf("Warning", "Action bar: %s; the file is not used", reader.problem().c_str());
        return false;
    }
    // The reader does not insist on the three values of an entry; an entry
    // without one makes the whole file unusable.
    std::vector<std::set<std::string_view>> children;
    // Tags ahead of the first "actions", such as the root, are dropped; later ones go to the
    // latest entry. For the tags actions, actionId, actionType, invokedId, actions, actionId there
    // are two sets, and the second lacks two names, so entry 1 refuses the file.
    for (const auto& [name, offset] : reader.document()->startTags())
    {
        if (name == "actions")
            children.emplace_back();
        else if (!children.empty())
            children.back().insert(name);
    }
    // This check finishes before the first slot is set, so a refused file leaves the bar as it
    // was.
    for (std::size_t entry = 0; entry < children.size(); ++entry)
    {
        if (children[entry].count("actionId") == 0 || children[entry].count("actionType") == 0 ||
            children[entry].count("invokedId") == 0)
        {
            debugf("Warning", "Action bar: %s:%zu: an entry lacks actionId, actionType or invokedId; the file is not used",
                   source.c_str(), reader.lineOfElement("actions", entry));
            return false;
        }
    }
    for (std::size_t index = 0; index < list.actions.size(); ++index)
    {
        const ARVActions::action__ActionType* entry = list.actions[index];
        if (entry == nullptr)
            continue;
        const bool known = entry->actionType == Action::AbilityKind || entry->actionType == Action::ItemKind;
        // Unlike a missing value, a bad slot or kind costs only that entry: slot 200 is skipped
        // with a warning, while slot 199 is still used.
        if (!validSlot(entry->actionId) || !known)
        {
            debugf("Warning", "Action bar: %s:%zu: slot %d of kind %d cannot be used; skipped", source.c_str(),
                   reader.lineOfElement("actions", index), entry->actionId, entry->actionType);
            continue;
        }
        // The setters replace what the slot holds, so of two entries for one slot the later wins,
        // and slots the file does not name keep their action.
        if (entry->actionType == Action::AbilityKind)
            setAbilityAction(entry->actionId, entry->invokedId);
        else
            setItemAction(entry->actionId, entry->invokedId);
    }
    return true;
}

bool ActionSet::save() const
{
    const std::wstring path = getActionsPath();
    if (path.empty())
        return false;
    SoapFileWriter writer;
    ARVActions::action__ActionListType list;
    list.soap_default(writer.soap());
    // Sized in full beforehand because the list stores pointers to the elements; growing the
    // vector would move them and leave those pointers dangling.
    std::vector<ARVActions::action__ActionType> entries(SlotCount);
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
    {
        // Empty slots get no entry, so a slot the player cleared stays out of the file.
        if (!mSlots[slot])
            continue;
        ARVActions::action__ActionType& entry = entries[slot];
        // The defaults must be set first, since they would overwrite the slot, kind and id filled
        // in below.
        entry.soap_default(writer.soap());
        entry.actionId = slot;
        mSlots[slot]->fillInfo(entry);
        list.actions.push_back(&entry);
    }
    std::string error;
    const std::string target = DRX::narrow(path);
    if (!writer.write(target, [&](struct soap* aSoap) { return list.soap_put(aSoap, "ActionListType", nullptr) == SOAP_OK; },
                      ARVActions_namespaces, error))
    {
        debugf("Warning", "Action bar: %s not saved: %s", target.c_str(), error.c_str());
        return false;
    }
    return true;
}

void ActionSet::onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void*)
{
    // The same player again: its bar is loaded and its save still pending;
    // loading again would put the file's slots over the player's changes.
    if (mWatchingPlayer && mPlayerId == aEvent->mEntityId)
        return;
    if (mWatchingPlayer)
        mHub.Disconnect(GameEntitySubject::FromEntityId(mPlayerId), this, &ActionSet::onPlayerDestroyed);
    // The result does not matter here: a character without a file must be watched too, or its
    // first bar would never be saved.
    load();
    mPlayerId = aEvent->mEntityId;
    mHub.Connect(GameEntitySubject::FromEntityId(mPlayerId), this, &ActionSet::onPlayerDestroyed);
    mWatchingPlayer = true;
}

void ActionSet::onPlayerDestroyed(const Event_Entity_Destroyed*, void*)
{
    // Only the first destruction counts; a repeated one would save the emptied bar over the good
    // file.
    if (!mWatchingPlayer)
        return;
    mHub.Disconnect(GameEntitySubject::FromEntityId(mPlayerId), this, &ActionSet::onPlayerDestroyed);
    mWatchingPlayer = false;
    mPlayerId = 0;
    // Saving must come before clearing, as save writes whatever the slots hold at that moment.
    // With the watch already ended, the next cell creation loads the bar again, even for the same
    // player.
    save();
    clearAll();
}
