// SystemOptionManager: the process's one holder of the system options, in
// groups (SystemOptionGroup) declared by "SystemOptions.xml".
//
// Start-up (the pre-initialisation hook) registers the three creators and
// loads the declarations, then the user's "SavedSystemOptions.xml", and
// queues Event_Options_Loaded. The interface scripts list, propose, apply,
// revert and reset options; applyAllChanges saves (temporary file and
// rename) and queues Event_Options_Applied_Changes. The local player reports
// the server-synchronised options through collectServerOptions. A
// declaration that cannot be used (no name or text, an unknown type word, a
// possible value without text) is skipped with a warning naming the file
// and line; a saved record whose value is out of range keeps the option's
// value, also with a warning. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyList.h"
#include "common/ErrorHistory.h"
#include "input/SystemOption.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ARVSystemOptions
{
    class ARVSystemOptions__OptionGroupType;
}

using SystemOptionRef = DRX::RefCountedObj<SystemOptionBase>;

class SystemOptionGroup
{
public:
    SystemOptionGroup(const ARVSystemOptions::ARVSystemOptions__OptionGroupType& aDeclaration,
                      class SystemOptionManager& aManager);

    const std::wstring& getName() const { return mName; }
    const std::wstring& getText() const { return mText; }
    const std::wstring& getTooltip() const { return mTooltip; }
    std::size_t getOptionCount() const { return mOptions.size(); }
    SystemOptionRef getOption(std::size_t aIndex) const;
    SystemOptionRef findOption(const std::wstring& aName) const;
    // Empty, after a failed check, when the option is of another type.
    template <class T>
    DRX::RefCountedObj<T> findOptionAs(const std::wstring& aName) const;
    template <class T>
    DRX::RefCountedObj<T> getOptionAs(std::size_t aIndex) const;

private:
    friend class SystemOptionManager;
    std::wstring mName;
    std::wstring mText;
    std::wstring mTooltip;
    std::vector<SystemOptionRef> mOptions;
    std::map<std::wstring, SystemOptionRef> mOptionsByName;
};

class SystemOptionManager
{
public:
    using Creator = SystemOptionBase* (*)(const OptionDeclaration& aDeclaration, const SystemOptionContext& aContext);

    static SystemOptionManager& GetInstance();
    static void destroyInstance();
    // The per-user save folder; empty while none is known.
    using SaveFolder = std::wstring (*)();
    static void setSaveFolder(SaveFolder aFolder);

    // Public for tests; the program has the one GetInstance makes. The
    // editor context comes from the command line's first word ("EDITOR").
    SystemOptionManager(DRX::EventSignal& aHub, EventTypeRegistry& aRegistry, bool aEditor);
    ~SystemOptionManager();
    SystemOptionManager(const SystemOptionManager&) = delete;
    SystemOptionManager& operator=(const SystemOptionManager&) = delete;

    void registerCreator(std::int32_t aType, Creator aCreator);
    // The three creators: float, bool, enum.
    void registerDefaultCreators();
    SystemOptionBase* createOption(std::int32_t aType, const OptionDeclaration& aDeclaration) const;

    void loadOptionGroups(const std::string& aPath);
    void loadSavedOptions();
    bool saveOptions() const;
    std::wstring getSavedOptionsPath() const;

    std::size_t getGroupCount() const { return mGroups.size(); }
    SystemOptionGroup* getGroup(std::size_t aIndex) const { return mGroups.at(aIndex).get(); }
    SystemOptionGroup* findGroup(const std::wstring& aName) const;
    SystemOptionGroup* getGroupChecked(const std::wstring& aName) const;
    SystemOptionRef findOption(const std::wstring& aGroup, const std::wstring& aName) const;
    template <class T>
    DRX::RefCountedObj<T> findOptionAs(const std::wstring& aGroup, const std::wstring& aName) const;
    // Records a failed check when the group or option is missing.
    template <class T>
    DRX::RefCountedObj<T> getOptionAs(const std::wstring& aGroup, const std::wstring& aName) const;

    void applyAllChanges();
    void revertAllChanges();
    void proposeAllDefaults();
    std::size_t getPendingChangeCount() const;
    // One tree ("name", "value") per server-synchronised option; nothing in
    // the editor.
    void collectServerOptions(DRX::TypedPropertyList& aList) const;

    bool isEditorContext() const { return mContext.mEditor; }
    const std::vector<std::string>& lastFileMessages() const { return mFileMessages; }
    void warn(std::string aMessage) const;

private:
    std::vector<std::unique_ptr<SystemOptionGroup>> mGroups;
    std::map<std::wstring, SystemOptionGroup*> mGroupsByName;
    std::map<std::int32_t, Creator> mCreators;
    SystemOptionContext mContext;
    mutable std::vector<std::string> mFileMessages;
};

// The bias of the engine's texture groups from the "video" texture-quality
// options: aBias[i] is group i's LOD bias (17 groups, engine order), changed
// only where the options say.
void applyTextureQualityOptions(const SystemOptionManager& aOptions, std::int32_t (&aBias)[17]);

template <class T>
DRX::RefCountedObj<T> SystemOptionGroup::findOptionAs(const std::wstring& aName) const
{
    const SystemOptionRef option = findOption(aName);
    if (!option)
        return {};
    T* typed = dynamic_cast<T*>(option.get());
    if (typed == nullptr)
        FailAssert("derivedOpt&& \"Option retrieved as invalid type\"", "SystemOptionGroup.h", __LINE__);
    return DRX::RefCountedObj<T>(typed);
}

template <class T>
DRX::RefCountedObj<T> SystemOptionGroup::getOptionAs(std::size_t aIndex) const
{
    const SystemOptionRef option = getOption(aIndex);
    T* typed = option ? dynamic_cast<T*>(option.get()) : nullptr;
    if (typed == nullptr)
        FailAssert("derivedOpt&& \"Option retrieved as invalid type\"", "SystemOptionGroup.h", __LINE__);
    return DRX::RefCountedObj<T>(typed);
}

template <class T>
DRX::RefCountedObj<T> SystemOptionManager::findOptionAs(const std::wstring& aGroup, const std::wstring& aName) const
{
    const SystemOptionGroup* group = findGroup(aGroup);
    return group != nullptr ? group->findOptionAs<T>(aName) : DRX::RefCountedObj<T>();
}

template <class T>
DRX::RefCountedObj<T> SystemOptionManager::getOptionAs(const std::wstring& aGroup, const std::wstring& aName) const
{
    const SystemOptionGroup* group = getGroupChecked(aGroup);
    if (group == nullptr)
        return {};
    DRX::RefCountedObj<T> option = group->findOptionAs<T>(aName);
    if (!option)
        FailAssert("opt.get() && \"Invalid system option name requested\"", "SystemOptionManager.h", __LINE__);
    return option;
}
