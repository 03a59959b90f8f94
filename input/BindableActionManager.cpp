/*
 * Turns key events into actions through one index from chord to a list of actions. Loading a group
 * creates its actions, puts the rebindable ones in the name map and enters them under their
 * chords; the key handlers look a chord up there and press or release what they find. Proposals,
 * conflict search, saving and restoring walk the name map, so actions that cannot be rebound take
 * no part. An action's current binds decide its lists, so a rebind takes it out of the index first
 * and puts it back after. Saved bindings apply to actions already loaded, so groups must come
 * first.
 */
#include "input/BindableActionManager.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "common/ErrorHistory.h"
#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "events/InputEvents.h"
#include "input/SoapFiles.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"
#include "schemas/gsoap/SoapDocumentFile.h"

#include "ARVBindableActionsBinding.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace
{
    // Kept outside the manager, so both can be set before GetInstance first builds it. Null until
    // set, which BindingsPathIn treats as no folder.
    BindableActionManager::SaveFolder GSaveFolder = nullptr;
    BindableActionManager::SaveFolder GPlayerFolder = nullptr;

    const char* const SavedBindingsFile = "SavedSystemBindings.xml";

    // Packs the three saved flags into the bit set a KeyBind carries: Ctrl and Shift give Control
    // | Shift. The key handlers build their lookup chord from the event's own modifier bits, so
    // both must use the same bits for a loaded chord to be found.
    std::uint8_t modifiersOf(bool aCtrl, bool aAlt, bool aShift)
    {
        return static_cast<std::uint8_t>((aCtrl ? KeyBind::Control : 0) | (aAlt ? KeyBind::Alt : 0) |
                                         (aShift ? KeyBind::Shift : 0));
    }

    // The null test comes first because a key attribute can be absent from a record. The code
    // found is dropped; callers here want the yes or no.
    bool knownKey(const wchar_t* aName)
    {
        std::uint32_t code = 0;
        return aName != nullptr && KeyNames::findCode(aName, code);
    }

    // Why an "action" record cannot be used; null when it can. A bad action
    // (a third default bind included) is skipped alone, with its line, rather
    // than ending the read: the groups after it still load.
    std::string actionProblem(const ARVBindableActions::_action__ActionGroupType_action& aAction)
    {
        // Must stay the first check: the messages below build a string from the name, which needs
        // it to be non-null.
        if (aAction.event == nullptr || aAction.name == nullptr || aAction.text == nullptr || aAction.tooltip == nullptr)
            return "an action lacks event, name, text or tooltip";
        if (aAction.defaultBind.size() > BindableAction::SlotCount)
            return "action \"" + DRX::narrow(std::wstring(aAction.name)) + "\" has more than two default binds";
        for (const auto& bind : aAction.defaultBind)
            if (!knownKey(bind.key))
                return "action \"" + DRX::narrow(std::wstring(aAction.name)) + "\" binds the unknown key \"" +
                       (bind.key != nullptr ? DRX::narrow(std::wstring(bind.key)) : std::string()) + "\"";
        // The times are checked for repeatable actions alone. The isfinite tests are needed beside
        // the comparisons, because NaN < 0.0f is false and a NaN would pass as a valid time.
        if (aAction.repeatable && (!std::isfinite(aAction.repeatRate) || !std::isfinite(aAction.repeatDelay) ||
                                   aAction.repeatRate < 0.0f || aAction.repeatDelay < 0.0f))
            return "action \"" + DRX::narrow(std::wstring(aAction.name)) + "\" has a repeat time out of range";
        // The empty string means the record is usable; both callers test the result with empty().
        return {};
    }
}

BindableActionManager& BindableActionManager::GetInstance()
{
    static BindableActionManager manager(ARVEventManager::GetInstance(), EventTypeRegistry::GetInstance());
    return manager;
}

void BindableActionManager::setSaveFolder(SaveFolder aFolder)
{
    GSaveFolder = aFolder;
}

void BindableActionManager::setPlayerFolder(SaveFolder aFolder)
{
    GPlayerFolder = aFolder;
}

BindableActionManager::BindableActionManager(DRX::EventSignal& aHub, EventTypeRegistry& aRegistry)
    : mHub(aHub), mRegistry(aRegistry)
{
    // Done before the manager can load anything, since checking and saving binds both go through
    // KeyNames.
    KeyNames::build();
    mHub.Connect(this, &BindableActionManager::onKeyRelease);
    mHub.Connect(this, &BindableActionManager::onKeyPress);
    mKeyPressConnected = true;
}

BindableActionManager::~BindableActionManager()
{
    mHub.Disconnect(this, &BindableActionManager::onKeyRelease);
    // suspendAllBindings may already have taken this handler off, so the flag decides whether
    // there is still something to disconnect.
    if (mKeyPressConnected)
        mHub.Disconnect(this, &BindableActionManager::onKeyPress);
    // A held repeatable action leaves the frame start in its own destructor,
    // when the containers below let it go; nothing is raised at exit.
}

void BindableActionManager::warn(std::string aMessage)
{
    // Logged before the push below, which moves the text out of aMessage.
    debugf("Warning", "Bindings: %s", aMessage.c_str());
    mFileMessages.push_back(std::move(aMessage));
}

// Parses the whole file, then hands each group on with its usable actions. True does not mean an
// undamaged file: when reading stops after at least one group, those groups are added and the
// damage is left in the file messages.
bool BindableActionManager::loadActions(const std::string& aPath)
{
    mFileMessages.clear();
    SoapFileReader reader(aPath, ARVBindableActions_namespaces);
    if (!reader.isOpen())
    {
        warn(aPath + " " + reader.problem());
        return false;
    }
    ARVBindableActions::_action__actionGroups groups;
    // The strings and lists read below belong to the reader's soap context, so the reader is
    // declared first and outlives them.
    groups.soap_default(reader.soap());
    const bool complete = reader.read([&](struct soap* aSoap) {
        return groups.soap_get(aSoap, "action:actionGroups", nullptr) != nullptr;
    });
    if (!complete)
    {
        warn(reader.problem());
        FailAssert("soap_end_recv(soapVar) == SOAP_OK", "BindableActionManager", __LINE__);
        // An empty file or an unreadable root gives no group at all: as
        // good as no file, and the caller's refusal follows.
        if (groups.actionGroup.empty())
            return false;
    }
    // Counts "action" elements over the whole document, not within a group, because lineOfElement
    // is asked for the n-th element of that name.
    std::size_t actionIndex = 0;
    std::size_t groupIndex = 0;
    for (const ARVBindableActions::action__ActionGroupType* group : groups.actionGroup)
    {
        // The index moves on before the checks below, so a skipped group still uses up its place
        // and later line numbers stay right.
        const std::size_t groupLine = reader.lineOfElement("actionGroup", groupIndex++);
        if (group == nullptr)
            continue;
        if (group->name == nullptr || group->text == nullptr)
        {
            warn(aPath + ":" + std::to_string(groupLine) + ": a group lacks name or text; the group is skipped");
            // The skipped group's actions still count. If the first group is skipped with three
            // actions, the next group's first action is number 3 in the document, not 0.
            actionIndex += group->action.size();
            continue;
        }
        // The usable actions of the group, each bad one named and skipped.
        ARVBindableActions::action__ActionGroupType usable = *group;
        // The copy keeps the group's name, text and start-up flag; its action list is emptied and
        // refilled with the records that pass.
        usable.action.clear();
        for (const auto& action : group->action)
        {
            const std::size_t line = reader.lineOfElement("action", actionIndex++);
            const std::string problem = actionProblem(action);
            if (problem.empty())
                usable.action.push_back(action);
            else
                warn(aPath + ":" + std::to_string(line) + ": " + problem + "; the action is skipped");
        }
        addActionGroup(usable);
    }
    return true;
}

// Builds the group and its actions from a record. Nothing is reported from here: a repeated group
// name or an unusable action is dropped silently.
void BindableActionManager::addActionGroup(const ARVBindableActions::action__ActionGroupType& aGroup)
{
    // A missing name becomes the empty name, so a second nameless group counts as a repeat of the
    // first.
    const std::wstring name = aGroup.name != nullptr ? aGroup.name : L"";
    if (mGroupsByName.count(name) != 0)
        return;
    DRX::SharedRef<BindableActionGroup> group(new BindableActionGroup(name, aGroup.text != nullptr ? aGroup.text : L""));
    mGroupsByName.emplace(name, group);
    for (const auto& record : aGroup.action)
    {
        // loadActions has filtered its records already; this covers callers that pass a group of
        // their own, since the BindableAction constructor needs checked key names.
        if (!actionProblem(record).empty())
            continue;
        DRX::SharedRef<BindableAction> action(new BindableAction(record, mHub, mRegistry));
        registerAction(action);
        if (action->isRebindable())
            group->addAction(action);
    }
    // Comes after the loop, so that the group already holds its actions when it is switched on.
    if (aGroup.startupOn)
        group->setEnabled(true);
    // This list keeps the order of adding, which getGroup's index follows; the map by name is
    // sorted. Both hold the same group object.
    mGroups.push_back(group);
}

// Gives an empty handle for an unknown name, and also for an action that cannot be rebound, as
// those never enter the name map.
DRX::SharedRef<BindableAction> BindableActionManager::findAction(const std::wstring& aName) const
{
    const auto entry = mActionsByName.find(aName);
    return entry == mActionsByName.end() ? DRX::SharedRef<BindableAction>() : entry->second;
}

void BindableActionManager::setGroupEnabled(const std::wstring& aName, bool aEnabled)
{
    const auto entry = mGroupsByName.find(aName);
    if (entry != mGroupsByName.end())
        entry->second->setEnabled(aEnabled);
}

void BindableActionManager::registerAction(const DRX::SharedRef<BindableAction>& aAction)
{
    // Such an action belongs to no group that could enable it, so it is enabled here for good as
    // far as the manager is concerned.
    if (!aAction->isRebindable())
    {
        indexAction(aAction);
        aAction->setEnabled(true);
        return;
    }
    // The first action with a name keeps it. A later one with the same name is not indexed, so no
    // chord reaches it.
    if (mActionsByName.try_emplace(aAction->getName(), aAction).second)
        indexAction(aAction);
}

void BindableActionManager::indexAction(const DRX::SharedRef<BindableAction>& aAction)
{
    for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
    {
        const KeyBind bind = aAction->getBind(slot);
        // The position in the list is the priority on a key press. An action indexed again after a
        // rebind goes to the end, behind those already on that chord.
        if (!bind.isEmpty())
            mChordIndex[bind].push_back(aAction);
    }
}

// Finds the lists through the action's current binds, so it must run before those binds change. A
// list that becomes empty stays in the map, and the key handlers then simply loop over nothing.
void BindableActionManager::unindexAction(const DRX::SharedRef<BindableAction>& aAction)
{
    for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
    {
        const KeyBind bind = aAction->getBind(slot);
        if (bind.isEmpty())
            continue;
        const auto list = mChordIndex.find(bind);
        if (list == mChordIndex.end())
            continue;
        for (auto entry = list->second.begin(); entry != list->second.end(); ++entry)
        {
            // Compares the object, not the name. One entry goes per slot, which matches
            // indexAction adding one per slot.
            if (entry->get() == aAction.get())
            {
                list->second.erase(entry);
                // The erase invalidates the iterator, so the loop must end here.
                break;
            }
        }
    }
}

// Counts actions, not slots: an action with both slots changed adds 1.
std::size_t BindableActionManager::getPendingChangeCount() const
{
    std::size_t pending = 0;
    for (const auto& [name, action] : mActionsByName)
        pending += action->isChangePending() ? 1 : 0;
    return pending;
}

void BindableActionManager::revertAllChanges()
{
    for (const auto& [name, action] : mActionsByName)
        action->revertChange();
}

void BindableActionManager::proposeAllDefaults()
{
    // Drops earlier proposals first, so that the defaults are proposed over the current binds and
    // not over a half-made change.
    revertAllChanges();
    for (const auto& [name, action] : mActionsByName)
        action->proposeDefaults();
}

void BindableActionManager::applyAllChanges()
{
    bool changed = false;
    for (const auto& [name, action] : mActionsByName)
    {
        if (!action->isChangePending())
            continue;
        // The order of these three calls matters. For an action moving from F to G, unindexing
        // after the change would search G's list and leave the action behind under F, where the
        // old key would still trigger it.
        unindexAction(action);
        action->applyChange();
        indexAction(action);
        changed = true;
    }
    // Runs after the loop because saving writes the current binds, not the proposed ones. The new
    // binds are in use whether or not the file could be written.
    if (changed)
        saveBindings();
}

void BindableActionManager::findConflict(DRX::SharedRef<BindableAction>& aFirst,
                                         DRX::SharedRef<BindableAction>& aSecond) const
{
    // Maps each proposed chord to the first action that claims it. The pointers refer to handles
    // inside mActionsByName, which does not change during the search.
    std::map<KeyBind, const DRX::SharedRef<BindableAction>*> seen;
    for (const auto& [name, action] : mActionsByName)
    {
        for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
        {
            const KeyBind proposed = action->getProposedBind(slot);
            if (proposed.isEmpty())
                continue;
            const auto [entry, inserted] = seen.try_emplace(proposed, &action);
            // An action that has the same chord in both its slots is no conflict with itself.
            if (!inserted && entry->second->get() != action.get())
            {
                // aFirst is the action met later in name order and aSecond the earlier owner of
                // the chord. If "Crouch" and "Jump" both propose Ctrl+F, aFirst is "Jump" and
                // aSecond is "Crouch".
                aFirst = action;
                aSecond = *entry->second;
                return;
            }
        }
    }
}

// Takes off the press handler alone. Releases still arrive, so an action held at this moment can
// end normally.
void BindableActionManager::suspendAllBindings()
{
    if (!mKeyPressConnected)
        return;
    mHub.Disconnect(this, &BindableActionManager::onKeyPress);
    mKeyPressConnected = false;
}

void BindableActionManager::resumeAllBindings()
{
    // A resume without a suspend would subscribe the handler twice, and
    // every press would then press two actions.
    if (mKeyPressConnected)
        return;
    mHub.Connect(this, &BindableActionManager::onKeyPress);
    mKeyPressConnected = true;
}

namespace
{
    // Asks the callback on each call, so the path follows a change of character. Empty when there
    // is no callback or it knows no folder.
    std::wstring BindingsPathIn(BindableActionManager::SaveFolder aFolder)
    {
        const std::wstring folder = aFolder != nullptr ? aFolder() : std::wstring();
        return folder.empty() ? std::wstring() : DRX::joinPath(folder, DRX::widen(std::string(SavedBindingsFile)));
    }
}

// Chooses by which folder is known, not by which file exists; loadSavedBindings looks for the file
// itself. Empty when neither folder is known.
std::wstring BindableActionManager::getSavedBindingsPath() const
{
    const std::wstring character = BindingsPathIn(GSaveFolder);
    return character.empty() ? BindingsPathIn(GPlayerFolder) : character;
}

bool BindableActionManager::saveBindings()
{
    const std::wstring path = getSavedBindingsPath();
    // With no groups loaded there is nothing to write, and an existing file is not replaced by an
    // empty one.
    if (path.empty() || mGroups.empty())
        return false;
    SoapFileWriter writer;
    // The three vectors get their full size up front: the saved tree holds raw pointers into them,
    // and growth would move the elements. Three actions need 3 records, 6 binds and 6 key names.
    std::vector<ARVBindableActions::action__BindingSaveType> records(mActionsByName.size());
    std::vector<ARVBindableActions::action__KeyBindType> binds(mActionsByName.size() * BindableAction::SlotCount);
    std::vector<std::wstring> keyNames(binds.size());
    ARVBindableActions::_action__SavedBindings saved;
    saved.soap_default(writer.soap());
    std::size_t index = 0;
    for (const auto& [name, action] : mActionsByName)
    {
        ARVBindableActions::action__BindingSaveType& record = records[index];
        record.soap_default(writer.soap());
        // The generated field is not const, but writing only reads it. The text belongs to the
        // map's key, which outlives the write.
        record.bindingName = const_cast<wchar_t*>(name.c_str());
        record.version = 0;
        for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
        {
            const KeyBind bind = action->getBind(slot);
            if (bind.isEmpty())
                continue;
            // Each action owns two neighbouring places: action 3 uses 6 for slot 0 and 7 for slot
            // 1.
            const std::size_t at = index * BindableAction::SlotCount + static_cast<std::size_t>(slot);
            keyNames[at] = bind.getKeyName();
            if (keyNames[at].empty())
                continue; // a code without a name cannot be written back
            ARVBindableActions::action__KeyBindType& key = binds[at];
            key.soap_default(writer.soap());
            key.key = keyNames[at].data();
            key.ctrl = bind.isCtrl();
            key.alt = bind.isAlt();
            key.shift = bind.isShift();
            record.keyBinds.push_back(&key);
        }
        // Added even when it has no keys: loading such a record empties both slots, so an action
        // the player cleared stays cleared.
        saved.bindings.push_back(&record);
        ++index;
    }
    std::string error;
    const std::string target = DRX::narrow(path);
    if (!writer.write(target, [&](struct soap* aSoap) {
            return saved.soap_put(aSoap, "action:SavedBindings", nullptr) == SOAP_OK;
        }, ARVBindableActions_namespaces, error))
    {
        debugf("Warning", "Bindings: %s not saved: %s", target.c_str(), error.c_str());
        return false;
    }
    return true;
}

void BindableActionManager::loadSavedBindings()
{
    std::wstring path = getSavedBindingsPath();
    if (path.empty() || mGroups.empty())
        return;
    mFileMessages.clear();
    // A character without bindings of its own takes the player's.
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as missing.
    // The fallback may be empty, which is tested below.
    if (!std::filesystem::exists(DRX::narrow(path), error))
        path = BindingsPathIn(GPlayerFolder);
    const std::string source = DRX::narrow(path);
    SoapFileReader reader(source, ARVBindableActions_namespaces);
    // A refused file gets a warning; one that merely did not open goes on to the defaults without
    // a word.
    if (reader.isRefused())
        warn(source + " " + reader.problem() + "; the saved bindings are not used");
    if (path.empty() || !reader.isOpen())
    {
        // No saved bindings yet (or none usable): the defaults, not the
        // bindings of the character played before in this run.
        restoreDefaultBinds();
        return;
    }
    ARVBindableActions::_action__SavedBindings saved;
    saved.soap_default(reader.soap());
    if (!reader.read([&](struct soap* aSoap) {
            return saved.soap_get(aSoap, "action:SavedBindings", nullptr) != nullptr;
        }))
    {
        warn(reader.problem() + "; the saved bindings are not used");
        revertAllChanges();
        return;
    }
    for (std::size_t recordIndex = 0; recordIndex < saved.bindings.size(); ++recordIndex)
    {
        const ARVBindableActions::action__BindingSaveType* record = saved.bindings[recordIndex];
        if (record == nullptr)
            continue;
        // findAction takes a std::wstring, which must not be built from a null pointer, hence the
        // test first.
        const DRX::SharedRef<BindableAction> action =
            record->bindingName != nullptr ? findAction(record->bindingName) : DRX::SharedRef<BindableAction>();
        // The file may name an action that is not loaded now; its record is passed over.
        if (!action)
            continue;
        const std::string where = source + ":" + std::to_string(reader.lineOfElement("bindings", recordIndex)) +
                                  ": the bindings of \"" + DRX::narrow(std::wstring(record->bindingName)) + "\"";
        // An action has two slots: binds past them are not used.
        const std::size_t slots = std::min(record->keyBinds.size(), static_cast<std::size_t>(BindableAction::SlotCount));
        if (record->keyBinds.size() > slots)
            warn(where + " hold more than two keys; the first two are used");
        // A record that names a key the table lacks is skipped whole: half
        // of a player's chord must not land on another key.
        bool usable = true;
        // Every key in use is checked before the action is touched, so a skipped record leaves its
        // binds and index entries as they were.
        for (std::size_t key = 0; usable && key < slots; ++key)
            usable = record->keyBinds[key] != nullptr && knownKey(record->keyBinds[key]->key);
        if (!usable)
        {
            warn(where + " name an unknown key; skipped");
            continue;
        }
        // Has to precede setBind, as the old binds lead to the lists the action must leave.
        unindexAction(action);
        // The saved keys are all the action has: a slot the player cleared
        // stays empty.
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(BindableAction::SlotCount); ++slot)
        {
            KeyBind bind;
            if (slot < slots)
            {
                const ARVBindableActions::action__KeyBindType& key = *record->keyBinds[slot];
                // The name was accepted by knownKey above, so it has a code.
                bind = KeyBind(KeyNames::codeOf(key.key), modifiersOf(key.ctrl, key.alt, key.shift));
            }
            action->setBind(static_cast<int>(slot), bind);
        }
        indexAction(action);
    }
    // Proposals made against the binds before the load do not carry over.
    revertAllChanges();
}

// Puts each rebindable action back on its defaults, in memory alone: nothing is written to a file.
void BindableActionManager::restoreDefaultBinds()
{
    for (const auto& [name, action] : mActionsByName)
    {
        unindexAction(action);
        for (int slot = 0; slot < BindableAction::SlotCount; ++slot)
            action->setBind(slot, action->getDefaultBind(slot));
        indexAction(action);
    }
    revertAllChanges();
}

// The modifiers are part of the lookup, so a bind on F and one on Ctrl+F lead to different lists.
void BindableActionManager::onKeyPress(const Event_Input_KeyPress* aEvent, void*)
{
    const auto list = mChordIndex.find(KeyBind(static_cast<std::uint32_t>(aEvent->mKeyCode), aEvent->mModifiers));
    if (list == mChordIndex.end())
        return;
    // A copy: an action's handler may rebind keys, which changes the lists.
    const std::vector<DRX::SharedRef<BindableAction>> actions = list->second;
    // At most one action is pressed per event. With A disabled, B enabled and C held in the list,
    // A is passed over, B is pressed and C, coming after it, is released.
    bool pressed = false;
    for (const DRX::SharedRef<BindableAction>& action : actions)
    {
        if (!pressed)
        {
            if (!action->isEnabled())
                continue;
            action->press();
            pressed = true;
        }
        else if (action->isHeld())
            action->release();
    }
}

// Does not ask whether an action is enabled, so one that was disabled while held still gets its
// release.
void BindableActionManager::onKeyRelease(const Event_Input_KeyRelease* aEvent, void*)
{
    const auto list = mChordIndex.find(KeyBind(static_cast<std::uint32_t>(aEvent->mKeyCode), aEvent->mModifiers));
    if (list == mChordIndex.end())
        return;
    // Copied because a release can raise an event whose handler changes the lists. The handles in
    // the copy also keep the actions alive until the loop ends.
    const std::vector<DRX::SharedRef<BindableAction>> actions = list->second;
    for (const DRX::SharedRef<BindableAction>& action : actions)
        if (action->isHeld())
            action->release();
}
