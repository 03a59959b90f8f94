// BindableActionManager: turns key chords into bindable actions, and keeps
// the player's proposed binding changes.
//
// Actions come in groups from the actions files ("BindableActions.xml",
// "BindableActions_PIE.xml" in the editor) and from user-interface modules
// (with the event "Event_UI_BindableAction"). Rebindable actions are found
// by name, listed in their group, enabled with it and saved per character;
// the others are always enabled and only indexed. A key press presses the
// first enabled action of the chord's list and releases the held ones after
// it; a key release releases every held action of the chord's list.
//
// Files: a record that cannot be used (a key name not in the key table, a
// missing text, a negative or non-finite repeat time, a third default bind)
// is skipped with a warning that names the file and line; the rest of the
// file is used. Saved bindings are written to a temporary file and renamed
// over the old one. Main thread only.
#pragma once

#include "common/DRXSharedRef.h"
#include "input/BindableAction.h"
#include "input/KeyBind.h"

#include <map>
#include <string>
#include <vector>

struct Event_Input_KeyPress;
struct Event_Input_KeyRelease;

class BindableActionManager
{
public:
    // On the process's hub and registry; built on the first call.
    static BindableActionManager& GetInstance();

    // The current character's save folder; empty while none is known.
    using SaveFolder = std::wstring (*)();
    static void setSaveFolder(SaveFolder aFolder);
    // The player's own folder: bindings accepted while no character is
    // chosen (the start-up screens) are saved there, and a character
    // without bindings of its own takes them.
    static void setPlayerFolder(SaveFolder aFolder);

    // Subscribes the key-release, then the key-press handler. Both stay the
    // caller's and outlive the manager.
    BindableActionManager(DRX::EventSignal& aHub, EventTypeRegistry& aRegistry);
    ~BindableActionManager();
    BindableActionManager(const BindableActionManager&) = delete;
    BindableActionManager& operator=(const BindableActionManager&) = delete;

    // Reads an actions file and adds its groups in document order. False
    // when the file cannot be read at all, or is damaged before its first
    // group (empty, no readable root): the caller decides what follows. The
    // groups before a damaged one are still added.
    bool loadActions(const std::string& aPath);
    // Adds one group; a group name met before is ignored with its actions.
    void addActionGroup(const ARVBindableActions::action__ActionGroupType& aGroup);

    std::size_t getGroupCount() const { return mGroups.size(); }
    // Throws std::out_of_range past the end.
    DRX::SharedRef<BindableActionGroup> getGroup(std::size_t aIndex) const { return mGroups.at(aIndex); }
    DRX::SharedRef<BindableAction> findAction(const std::wstring& aName) const;
    void setGroupEnabled(const std::wstring& aName, bool aEnabled);

    std::size_t getPendingChangeCount() const;
    void revertAllChanges();
    void proposeAllDefaults();
    // Applies every pending change in name order, re-indexing each changed
    // action, and saves when anything changed.
    void applyAllChanges();
    // The first chord two actions would share after the proposals (in name
    // order, slot 0 then 1); the handles are left alone when there is none.
    void findConflict(DRX::SharedRef<BindableAction>& aFirst, DRX::SharedRef<BindableAction>& aSecond) const;

    // The key-press handler off and on again; a resume without a suspend
    // (or a second suspend) changes nothing.
    void suspendAllBindings();
    void resumeAllBindings();
    bool isSuspended() const { return !mKeyPressConnected; }

    // The current character's "SavedSystemBindings.xml", else the player's;
    // both do nothing without a save folder or without a group. Loading
    // gives each saved action exactly its saved keys, and every action its
    // defaults when neither file exists yet.
    bool saveBindings();
    void loadSavedBindings();
    std::wstring getSavedBindingsPath() const;

    void onKeyPress(const Event_Input_KeyPress* aEvent, void* aSubject);
    void onKeyRelease(const Event_Input_KeyRelease* aEvent, void* aSubject);

    // Why the last file was refused or which records were skipped.
    const std::vector<std::string>& lastFileMessages() const { return mFileMessages; }

private:
    void registerAction(const DRX::SharedRef<BindableAction>& aAction);
    void indexAction(const DRX::SharedRef<BindableAction>& aAction);
    void unindexAction(const DRX::SharedRef<BindableAction>& aAction);
    void warn(std::string aMessage);
    void restoreDefaultBinds();

    std::map<KeyBind, std::vector<DRX::SharedRef<BindableAction>>> mChordIndex;
    std::map<std::wstring, DRX::SharedRef<BindableAction>> mActionsByName;
    std::map<std::wstring, DRX::SharedRef<BindableActionGroup>> mGroupsByName;
    std::vector<DRX::SharedRef<BindableActionGroup>> mGroups;
    DRX::EventSignal& mHub;
    EventTypeRegistry& mRegistry;
    bool mKeyPressConnected = false;
    std::vector<std::string> mFileMessages;
};
