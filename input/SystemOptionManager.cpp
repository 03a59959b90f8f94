/*
 * Builds the option groups from a declarations file, lays the user's saved values over them, and
 * serves lookups, bulk changes and saving. Creators have to be registered before loadOptionGroups,
 * because each group builds its options through createOption and silently drops those without a
 * creator. loadOptionGroups ends by calling loadSavedOptions, so the save folder callback must be
 * set earlier too. Groups and options are kept twice, in a list for declaration order and in a map
 * for lookup by name. The last function turns the "video" options into texture group biases.
 */
#include "input/SystemOptionManager.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"
#include "events/SystemEvents.h"
#include "input/SoapFiles.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"

#include "ARVSystemOptionsBinding.h"

#include <cmath>
#include <cwctype>
#include <string_view>
#include <vector>

namespace
{
    SystemOptionManager* GInstance = nullptr;
    // Held outside the instance, so it survives destroyInstance and can be set before the first
    // GetInstance.
    SystemOptionManager::SaveFolder GSaveFolder = nullptr;
    const char* const SavedOptionsFile = "SavedSystemOptions.xml";

    // Gives the three concrete classes one construction path; the wrappers below fix the template
    // argument and type so that their addresses fit Creator. The result is a bare new object,
    // which the group constructor puts straight into a SystemOptionRef.
    template <class O>
    SystemOptionBase* create(const OptionDeclaration& aDeclaration, SystemOptionBase::Type aType,
                             const SystemOptionContext& aContext)
    {
        return new O(aDeclaration, aType, aContext);
    }
    SystemOptionBase* createBoolOption(const OptionDeclaration& aDeclaration, const SystemOptionContext& aContext)
    {
        return create<SystemOptionBool>(aDeclaration, SystemOptionBase::Bool, aContext);
    }
    SystemOptionBase* createFloatOption(const OptionDeclaration& aDeclaration, const SystemOptionContext& aContext)
    {
        return create<SystemOptionFloat>(aDeclaration, SystemOptionBase::Float, aContext);
    }
    SystemOptionBase* createEnumOption(const OptionDeclaration& aDeclaration, const SystemOptionContext& aContext)
    {
        return create<SystemOptionEnum>(aDeclaration, SystemOptionBase::Enum, aContext);
    }

    // The option type of a file's word, exact; -1 for any other text.
    std::int32_t typeOf(const wchar_t* aWord)
    {
        // A null word becomes an empty string, which matches none of the words and so gives -1.
        // Callers test for a negative result, so the three type constants must stay at 0 or above.
        const std::wstring word = aWord != nullptr ? aWord : L"";
        if (word == L"bool")
            return SystemOptionBase::Bool;
        if (word == L"float")
            return SystemOptionBase::Float;
        if (word == L"enum")
            return SystemOptionBase::Enum;
        return -1;
    }

    // Tests the first blank-separated word, ignoring case. With "  Editor map" start is 2 and end
    // is 8, so the six characters "Editor" are cut out, raised to upper case and matched. A word
    // such as "-editor" does not match, and a blank line gives false.
    bool editorCommandLine()
    {
        const FString& line = appCmdLine();
        std::size_t start = line.find_first_not_of(L" \t");
        if (start == FString::npos)
            return false;
        const std::size_t end = line.find_first_of(L" \t", start);
        FString word = line.substr(start, end == FString::npos ? FString::npos : end - start);
        for (wchar_t& character : word)
            character = static_cast<wchar_t>(std::towupper(character));
        return word == L"EDITOR";
    }

    // Why an option declaration cannot be used; empty when it can. An option
    // of an unknown type is skipped alone, with its line: refusing the whole
    // file would take every other option from the player.
    std::string optionProblem(const OptionDeclaration& aOption)
    {
        // This test has to come first, since the name is converted for the later messages and a
        // null pointer cannot be made into a string.
        if (aOption.name == nullptr || aOption.text == nullptr || aOption.tooltip == nullptr)
            return "an option lacks name, text or tooltip";
        const std::string name = DRX::narrow(std::wstring(aOption.name));
        if (typeOf(aOption.optType) < 0)
            return "option \"" + name + "\" has the type \"" +
                   (aOption.optType != nullptr ? DRX::narrow(std::wstring(aOption.optType)) : std::string()) +
                   "\", not bool, float or enum";
        for (const auto* value : aOption.acceptableValue)
            if (value == nullptr || value->text == nullptr)
                return "a possible value of option \"" + name + "\" lacks its text";
        // The finite tests are needed because a comparison with NaN is false, so the order test
        // alone would let NaN through. Equal bounds are accepted. The range is checked for bool
        // and enum options as well.
        if (!std::isfinite(aOption.minFloat) || !std::isfinite(aOption.maxFloat) || aOption.minFloat > aOption.maxFloat)
            return "option \"" + name + "\" has a float range out of order";
        return {};
    }

    // The local name of the tag that starts at aText[aAt] ('<' there).
    std::string_view LocalName(std::string_view aText, std::size_t aAt)
    {
        // Steps over '<' and an optional '/', reads up to a blank, '/' or '>', then drops a
        // namespace prefix. Both "<a:option name=" and "</a:option>" give "option". The view
        // returned points into aText and is valid only as long as that text.
        std::size_t start = aAt + 1;
        if (start < aText.size() && aText[start] == '/')
            ++start;
        std::size_t end = start;
        while (end < aText.size() && std::string_view(" \t\r\n/>").find(aText[end]) == std::string_view::npos)
            ++end;
        std::string_view name = aText.substr(start, end - start);
        const std::size_t colon = name.rfind(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }

    // For each "optionGroup" element, in document order: how many "option"
    // elements its first uninterrupted run of them holds. Elements before
    // the run are passed over; the first other element after it ends it.
    std::vector<std::size_t> FirstOptionRuns(std::string_view aText)
    {
        std::vector<std::size_t> runs;
        // depth counts the open elements around the current tag. groupDepth is the depth at which
        // the current group's own tag stood, or -1 outside a group, so a direct child is met at
        // groupDepth + 1. With the root at 0 and a group at 1, its options are met at 2 and their
        // possible values at 3, which neither count nor end the run.
        int depth = 0;
        int groupDepth = -1;
        bool inRun = false;
        bool ended = false;
        for (std::size_t at = aText.find('<'); at != std::string_view::npos; at = aText.find('<', at + 1))
        {
            const std::string_view rest = aText.substr(at);
            std::size_t close = std::string_view::npos;
            // Comments, CDATA sections, declarations and processing instructions are jumped over
            // whole, so that tags written inside a comment or CDATA section change neither the
            // depth nor a run.
            if (rest.starts_with("<!--"))
                close = aText.find("-->", at);
            else if (rest.starts_with("<![CDATA["))
                close = aText.find("]]>", at);
            else if (rest.starts_with("<?") || rest.starts_with("<!"))
                close = aText.find('>', at);
            // The prefix tests are repeated to catch a section with no end mark: close is then
            // npos and the scan stops with the runs counted so far, instead of taking the section
            // for an element.
            if (close != std::string_view::npos || rest.starts_with("<!") || rest.starts_with("<?"))
            {
                if (close == std::string_view::npos)
                    break;
                at = close;
                continue;
            }
            const std::size_t end = aText.find('>', at);
            if (end == std::string_view::npos)
                break;
            const bool closing = rest.starts_with("</");
            const bool empty = aText[end - 1] == '/';
            const std::string_view name = LocalName(aText, at);
            if (closing)
            {
                // The depth is lowered before the comparison, so an end tag is compared at the
                // same depth its start tag had. Equality therefore means that the group itself has
                // closed.
                --depth;
                if (depth == groupDepth)
                    groupDepth = -1;
            }
            else
            {
                // The child test stands before the group test, so that a group's own start tag is
                // not taken for one of its children.
                if (groupDepth >= 0 && depth == groupDepth + 1)
                {
                    // A direct child of the group.
                    if (name == "option" && !ended)
                    {
                        inRun = true;
                        ++runs.back();
                    }
                    else if (inRun)
                        ended = true;
                }
                // An optionGroup nested in an open group gets no entry of its own; as a direct
                // child it counts as another element and can end the run.
                if (name == "optionGroup" && groupDepth < 0)
                {
                    runs.push_back(0);
                    groupDepth = depth;
                    inRun = ended = false;
                }
                // A self-closing tag has no end tag to lower the depth again, so it must not raise
                // it. A self-closing group is closed here at once and keeps its count of 0.
                if (!empty)
                    ++depth;
                else if (depth == groupDepth)
                    groupDepth = -1;
            }
            at = end;
        }
        return runs;
    }
}

SystemOptionManager& SystemOptionManager::GetInstance()
{
    // Made on first use and kept until destroyInstance. The new manager has neither creators nor
    // groups; those come from registerDefaultCreators and loadOptionGroups.
    if (GInstance == nullptr)
        GInstance = new SystemOptionManager(ARVEventManager::GetInstance(), EventTypeRegistry::GetInstance(),
                                            editorCommandLine());
    return *GInstance;
}

void SystemOptionManager::destroyInstance()
{
    delete GInstance;
    // Clearing the pointer lets a later GetInstance build a new manager instead of returning the
    // deleted one. References obtained earlier are dangling from here on.
    GInstance = nullptr;
}

void SystemOptionManager::setSaveFolder(SaveFolder aFolder)
{
    GSaveFolder = aFolder;
}

SystemOptionManager::SystemOptionManager(DRX::EventSignal& aHub, EventTypeRegistry& aRegistry, bool aEditor)
{
    mContext.mHub = &aHub;
    mContext.mRegistry = &aRegistry;
    mContext.mEditor = aEditor;
}

SystemOptionManager::~SystemOptionManager()
{
    // The name map holds plain pointers into the groups that mGroups owns, so it is emptied first
    // and never refers to a deleted group.
    mGroupsByName.clear();
    mGroups.clear();
}

// Logs the message and also keeps it for lastFileMessages. The list is mutable so that const
// methods can report. It is emptied at the start of loadOptionGroups, so it covers one load of the
// declarations and the saved options read after it.
void SystemOptionManager::warn(std::string aMessage) const
{
    // The message goes in as an argument to "%s", because file text in it may contain percent
    // signs.
    debugf("Warning", "Options: %s", aMessage.c_str());
    mFileMessages.push_back(std::move(aMessage));
}

void SystemOptionManager::registerCreator(std::int32_t aType, Creator aCreator)
{
    // Assignment means that a second registration for a type replaces the first. Options already
    // made are not affected.
    mCreators[aType] = aCreator;
}

void SystemOptionManager::registerDefaultCreators()
{
    registerCreator(SystemOptionBase::Float, &createFloatOption);
    registerCreator(SystemOptionBase::Bool, &createBoolOption);
    registerCreator(SystemOptionBase::Enum, &createEnumOption);
}

SystemOptionBase* SystemOptionManager::createOption(std::int32_t aType, const OptionDeclaration& aDeclaration) const
{
    const auto creator = mCreators.find(aType);
    // An unregistered type gives null, not an error. A new object is returned with the manager's
    // shared context and is not kept here, so the caller must take hold of it.
    return creator == mCreators.end() ? nullptr : creator->second(aDeclaration, mContext);
}

// Copies the texts, so the group does not depend on the parsed document for them. Options that
// fail optionProblem are dropped without a message, because loadOptionGroups has already reported
// them with their lines.
SystemOptionGroup::SystemOptionGroup(const ARVSystemOptions::ARVSystemOptions__OptionGroupType& aDeclaration,
                                     SystemOptionManager& aManager)
    : mName(aDeclaration.name != nullptr ? aDeclaration.name : L""),
      mText(aDeclaration.text != nullptr ? aDeclaration.text : L""),
      mTooltip(aDeclaration.tooltip != nullptr ? aDeclaration.tooltip : L"")
{
    for (const auto& record : aDeclaration.option)
    {
        if (!optionProblem(record).empty())
            continue;
        SystemOptionRef option(aManager.createOption(typeOf(record.optType), record));
        if (!option)
            continue;
        // The first option of a name wins. A repeated name enters neither the map nor the list,
        // which keeps the two in step; the reference going out of scope then lets go of the extra
        // object.
        if (mOptionsByName.try_emplace(option->getName(), option).second)
            mOptions.push_back(option);
    }
}

// An index past the end records a failed check and gives an empty reference, so callers must test
// the result before using it.
SystemOptionRef SystemOptionGroup::getOption(std::size_t aIndex) const
{
    if (aIndex >= mOptions.size() || !mOptions[aIndex])
    {
        FailAssert("derivedOpt&& \"Option retrieved as invalid type\"", "SystemOptionGroup.h", __LINE__);
        return {};
    }
    return mOptions[aIndex];
}

SystemOptionRef SystemOptionGroup::findOption(const std::wstring& aName) const
{
    const auto entry = mOptionsByName.find(aName);
    return entry == mOptionsByName.end() ? SystemOptionRef() : entry->second;
}

// Works in two passes: the first looks at the type words of the whole document before any group is
// made, the second builds the groups. An early return leaves existing groups as they were, reads
// no saved options and emits no event. Groups from an earlier call are kept, and a group of the
// same name in the new file does not replace them.
void SystemOptionManager::loadOptionGroups(const std::string& aPath)
{
    mFileMessages.clear();
    SoapFileReader reader(aPath, ARVSystemOptions_namespaces);
    if (!reader.isOpen())
    {
        warn(aPath + " " + reader.problem() + "; no option is declared");
        return;
    }
    // Declared after the reader because it is set up with the reader's soap context; locals are
    // destroyed in reverse order, so it goes first.
    ARVSystemOptions::_ARVSystemOptions__optionGroups groups;
    groups.soap_default(reader.soap());
    if (!reader.read([&](struct soap* aSoap) {
            return groups.soap_get(aSoap, "ARVSystemOptions:optionGroups", nullptr) != nullptr;
        }))
    {
        warn(reader.problem() + "; no option is declared");
        return;
    }
    // A type that is none of the three words, anywhere, is a type error of
    // the document: nothing of it is declared.
    std::size_t typeIndex = 0;
    for (const ARVSystemOptions::ARVSystemOptions__OptionGroupType* group : groups.optionGroup)
    {
        if (group == nullptr)
            continue;
        for (const auto& option : group->option)
        {
            // The index runs on across groups, since lineOfElement is asked for the nth "option"
            // of the document and not of the group.
            const std::size_t line = reader.lineOfElement("option", typeIndex++);
            if (typeOf(option.optType) < 0)
            {
                warn(aPath + ":" + std::to_string(line) + ": the option type \"" +
                     (option.optType != nullptr ? DRX::narrow(std::wstring(option.optType)) : std::string()) +
                     "\" is not bool, float or enum; no option is declared");
                return;
            }
        }
    }
    const std::vector<std::size_t> runs =
        reader.document() != nullptr ? FirstOptionRuns(reader.document()->text()) : std::vector<std::size_t>();
    std::size_t optionIndex = 0;
    std::size_t groupIndex = 0;
    for (ARVSystemOptions::ARVSystemOptions__OptionGroupType* group : groups.optionGroup)
    {
        // Taken before the null test so that the group index moves on for null entries too and
        // stays matched to runs.
        const std::size_t groupLine = reader.lineOfElement("optionGroup", groupIndex);
        const std::size_t run = groupIndex < runs.size() ? runs[groupIndex] : 0;
        ++groupIndex;
        if (group == nullptr)
            continue;
        const std::size_t firstOption = optionIndex;
        const std::size_t declared = group->option.size();
        // The parsed list holds the options from both sides of an interrupting element, so it is
        // cut to the first run. With firstOption 10, five options declared and a run of 3, the
        // warning names option 13 and options 10 to 12 remain.
        if (declared > run)
        {
            warn(aPath + ":" + std::to_string(reader.lineOfElement("option", firstOption + run)) +
                 ": another element ends the group's options before this one; it and the rest are ignored");
            group->option.resize(run);
        }
        for (const auto& option : group->option)
        {
            const std::size_t line = reader.lineOfElement("option", optionIndex++);
            const std::string problem = optionProblem(option);
            if (!problem.empty())
                warn(aPath + ":" + std::to_string(line) + ": " + problem + "; the option is skipped");
        }
        // Moves past the declared number, not the shortened one. In a group starting at 10 with
        // five declared and three kept, the loop stops at 13 but the next group starts at 15;
        // without this its warnings would name wrong lines.
        optionIndex = firstOption + declared;
        // Internal groups are left out only here, after their options have been counted and
        // checked, so the line numbers of later groups stay right.
        if (group->internal)
            continue;
        if (group->name == nullptr || group->text == nullptr || group->tooltip == nullptr)
        {
            warn(aPath + ":" + std::to_string(groupLine) + ": a group lacks name, text or tooltip; skipped");
            continue;
        }
        auto made = std::make_unique<SystemOptionGroup>(*group, *this);
        // The map takes the plain pointer before ownership moves to mGroups; moving a unique_ptr
        // does not move the group, so the pointer stays good. A group with a name already present
        // is destroyed at the end of this pass.
        if (mGroupsByName.try_emplace(made->getName(), made.get()).second)
            mGroups.push_back(std::move(made));
    }
    loadSavedOptions();
}

std::wstring SystemOptionManager::getSavedOptionsPath() const
{
    // The callback is asked on each call, so a folder that becomes known later is picked up. An
    // empty result means there is nowhere to read or save.
    const std::wstring folder = GSaveFolder != nullptr ? GSaveFolder() : std::wstring();
    return folder.empty() ? std::wstring() : DRX::joinPath(folder, DRX::widen(std::string(SavedOptionsFile)));
}

// Lays saved records over the declared options and then emits the loaded event. The event also
// goes out when there is no folder or the file could not be used, so listeners are not left
// waiting; it is held back only when no group is declared.
void SystemOptionManager::loadSavedOptions()
{
    if (mGroups.empty())
        return;
    const std::wstring path = getSavedOptionsPath();
    if (!path.empty())
    {
        const std::string source = DRX::narrow(path);
        SoapFileReader reader(source, ARVSystemOptions_namespaces);
        // Only a refused file is reported. A reader that is neither open nor refused passes in
        // silence, and the options keep their values.
        if (reader.isRefused())
            warn(source + " " + reader.problem() + "; the saved options are not used");
        ARVSystemOptions::_ARVSystemOptions__savedOptions saved;
        saved.soap_default(reader.soap());
        if (reader.isOpen() && !reader.read([&](struct soap* aSoap) {
                return saved.soap_get(aSoap, "ARVSystemOptions:savedOptions", nullptr) != nullptr;
            }))
        {
            warn(reader.problem() + "; the saved options are not used");
            // A failed read may leave some records behind; clearing them means a broken file is
            // ignored as a whole.
            saved.options.clear();
        }
        for (std::size_t index = 0; index < saved.options.size(); ++index)
        {
            const ARVSystemOptions::ARVSystemOptions__OptionSaveType* record = saved.options[index];
            // Records without names, or naming a group or option that is not declared now, are
            // passed over without a warning.
            if (record == nullptr || record->groupName == nullptr || record->optionName == nullptr)
                continue;
            const SystemOptionGroup* group = findGroup(record->groupName);
            const SystemOptionRef option = group != nullptr ? group->findOption(record->optionName) : SystemOptionRef();
            if (!option)
                continue;
            // A value the option cannot take keeps the option's value.
            bool usable = true;
            if (const auto* enumOption = dynamic_cast<const SystemOptionEnum*>(option.get());
                enumOption != nullptr && record->version >= option->getVersion())
            {
                int value = enumOption->getPolicy().readSaved(*record);
                // A value that validate turns down still passes when it equals the one already
                // applied, since taking it changes nothing.
                usable = enumOption->getPolicy().validate(value) || value == enumOption->getApplied();
            }
            if (record->version >= option->getVersion() && record->valueFloat != nullptr &&
                !std::isfinite(*record->valueFloat))
                usable = false;
            if (!usable)
            {
                warn(source + ":" + std::to_string(reader.lineOfElement("options", index)) + ": the saved value of \"" +
                     DRX::narrow(std::wstring(record->optionName)) + "\" is out of range; skipped");
                continue;
            }
            option->loadSaved(*record);
        }
    }
    mContext.mHub->Emit(new Event_Options_Loaded, true);
}

// Writes one record for each option of each group, changed or not. Gives false when there is no
// folder or the write fails; the second case is also logged.
bool SystemOptionManager::saveOptions() const
{
    const std::wstring path = getSavedOptionsPath();
    if (path.empty())
        return false;
    SoapFileWriter writer;
    ARVSystemOptions::_ARVSystemOptions__savedOptions saved;
    saved.soap_default(writer.soap());
    std::size_t count = 0;
    for (const auto& group : mGroups)
        count += group->getOptionCount();
    // Sized for all options beforehand because saved.options stores pointers to these elements;
    // growing the vector during the loop would move them and leave those pointers dangling.
    std::vector<ARVSystemOptions::ARVSystemOptions__OptionSaveType> records(count);
    std::size_t index = 0;
    for (const auto& group : mGroups)
    {
        for (const SystemOptionRef& option : group->mOptions)
        {
            ARVSystemOptions::ARVSystemOptions__OptionSaveType& record = records[index++];
            record.soap_default(writer.soap());
            // The record borrows the group's own string instead of copying it. That holds because
            // the groups outlive this call; the cast is there only because the field is not const.
            record.groupName = const_cast<wchar_t*>(group->getName().c_str());
            option->writeSaved(record);
            saved.options.push_back(&record);
        }
    }
    std::string error;
    const std::string target = DRX::narrow(path);
    if (!writer.write(target, [&](struct soap* aSoap) {
            return saved.soap_put(aSoap, "ARVSystemOptions:savedOptions", nullptr) == SOAP_OK;
        }, ARVSystemOptions_namespaces, error))
    {
        debugf("Warning", "Options: %s not saved: %s", target.c_str(), error.c_str());
        return false;
    }
    return true;
}

SystemOptionGroup* SystemOptionManager::findGroup(const std::wstring& aName) const
{
    const auto entry = mGroupsByName.find(aName);
    return entry == mGroupsByName.end() ? nullptr : entry->second;
}

// For callers that expect the group to exist: a missing one records a failed check, but null is
// still returned and must be handled.
SystemOptionGroup* SystemOptionManager::getGroupChecked(const std::wstring& aName) const
{
    SystemOptionGroup* group = findGroup(aName);
    if (group == nullptr)
        FailAssert("group && \"Invalid system option group requested.\"", "SystemOptionManager", __LINE__);
    return group;
}

SystemOptionRef SystemOptionManager::findOption(const std::wstring& aGroup, const std::wstring& aName) const
{
    const SystemOptionGroup* group = findGroup(aGroup);
    return group != nullptr ? group->findOption(aName) : SystemOptionRef();
}

// Applies before saving, so that writeSaved works on options that have already taken their
// changes. The result of the save is not used: the event goes out even if the file could not be
// written.
void SystemOptionManager::applyAllChanges()
{
    for (const auto& group : mGroups)
        for (const SystemOptionRef& option : group->mOptions)
            option->apply();
    saveOptions();
    mContext.mHub->Emit(new Event_Options_Applied_Changes, true);
}

void SystemOptionManager::revertAllChanges()
{
    for (const auto& group : mGroups)
        for (const SystemOptionRef& option : group->mOptions)
            option->revert();
}

void SystemOptionManager::proposeAllDefaults()
{
    for (const auto& group : mGroups)
        for (const SystemOptionRef& option : group->mOptions)
            option->proposeDefault();
}

std::size_t SystemOptionManager::getPendingChangeCount() const
{
    std::size_t pending = 0;
    for (const auto& group : mGroups)
        for (const SystemOptionRef& option : group->mOptions)
            pending += option->isChangePending() ? 1 : 0;
    return pending;
}

void SystemOptionManager::collectServerOptions(DRX::TypedPropertyList& aList) const
{
    if (mContext.mEditor)
        return;
    for (const auto& group : mGroups)
    {
        for (const SystemOptionRef& option : group->mOptions)
        {
            if (!option->isServerSynch())
                continue;
            // A new tree for each option keeps one option's entries out of the next one's.
            DRX::TypedPropertyTree tree;
            option->writeNameValue(tree);
            aList.addProperty(tree);
        }
    }
}

// Starts from "tqGlobal": 4 takes each bias from its own option, other values derive them all from
// that one number. Without "tqGlobal" the array is left untouched, and groups not named here are
// never written.
void applyTextureQualityOptions(const SystemOptionManager& aOptions, std::int32_t (&aBias)[17])
{
    // Gives false and leaves aValue alone when the option is missing, so the caller keeps the bias
    // already in the array and does not use a stale v from the option before.
    auto value = [&](const wchar_t* aName, int& aValue) {
        const DRX::RefCountedObj<SystemOptionEnum> option = aOptions.findOptionAs<SystemOptionEnum>(L"video", aName);
        if (!option)
            return false;
        aValue = option->getValue();
        return true;
    };
    int global = 0;
    if (!value(L"tqGlobal", global))
        return;
    int v = 0;
    if (global == 4)
    {
        // With v at 0 the bias is -1, at 1 it is 1 and at 2 it is 3: two steps for each step of
        // the option, where the others move by one.
        if (value(L"tqLightMap", v))
            aBias[15] = 2 * v - 1;
        if (value(L"tqCharacter", v))
            for (int group = 3; group <= 8; ++group)
                aBias[group] = v - 1;
        if (value(L"tqWorld", v))
            for (int group = 0; group <= 2; ++group)
                aBias[group] = v - 1;
        if (value(L"tqVisualEffect", v))
            aBias[12] = v - 1;
        return;
    }
    // With global at 2, c is 1: group 15 gets 3, groups 0 to 2, 6 to 8 and 12 get 1, and groups 3
    // to 5 stay at 0. Under 4, by contrast, groups 3 to 8 all follow "tqCharacter".
    const int c = global - 1;
    aBias[15] = 2 * global - 1;
    for (int group = 3; group <= 5; ++group)
        aBias[group] = 0;
    for (int group = 6; group <= 8; ++group)
        aBias[group] = c;
    for (int group = 0; group <= 2; ++group)
        aBias[group] = c;
    aBias[12] = c;
}
