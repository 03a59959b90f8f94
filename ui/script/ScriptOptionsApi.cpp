/*
 * Lets Lua scripts list the system options, read their values and propose, apply or revert
 * changes. A script names an option either by two positions counting from 1 or by group and option
 * name; both ways resolve to a SystemOptionRef, which is empty when nothing matches. Reads turn
 * that reference into a Lua table, while writes go through a type check before a proposal reaches
 * the option. The options live in the SystemOptionManager singleton, and nothing is cached here,
 * so each call looks its option up again. The calls that accept, revert or reset everything also
 * drive BindableActionManager.
 */
#include "ui/script/ScriptOptionsApi.h"

#include "ui/script/ScriptGuard.h"
#include "input/BindableActionManager.h"
#include "input/SystemOption.h"
#include "input/SystemOptionManager.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"

#include <lua.hpp>


namespace
{
    // Indexes are compared unsigned after the 1 is taken off, so 0 and
    // negative numbers are outside too.
    SystemOptionRef OptionAt(int aGroup, int aOption)
    {
        SystemOptionManager& options = SystemOptionManager::GetInstance();
        // For example, position 1 becomes 0, the first group, while position 0 becomes -1 and, as
        // a 32-bit unsigned number, 4294967295, which fails the bound check below. That check has
        // to come before getGroup.
        const auto group = static_cast<std::size_t>(static_cast<unsigned>(ARVScript::zeroBased(aGroup)));
        if (group >= options.getGroupCount())
            return {};
        const SystemOptionGroup* found = options.getGroup(group);
        const auto option = static_cast<std::size_t>(static_cast<unsigned>(ARVScript::zeroBased(aOption)));
        return option < found->getOptionCount() ? found->getOption(option) : SystemOptionRef();
    }

    SystemOptionRef OptionNamed(const std::string& aGroup, const std::string& aOption)
    {
        return SystemOptionManager::GetInstance().findOption(DRX::widen(aGroup), DRX::widen(aOption));
    }

    void SetString(lua_State* aState, const char* aName, const std::wstring& aValue)
    {
        // The narrowed copy must outlive the push, because data() points into it; Lua then makes
        // its own copy. Passing the size keeps text with embedded zeros whole.
        const std::string text = DRX::narrow(aValue);
        lua_pushlstring(aState, text.data(), text.size());
        // The push put the value on top, so the table is now at -2. lua_setfield pops the value
        // and leaves the table on top, ready for the next field; the other setters rely on this.
        lua_setfield(aState, -2, aName);
    }

    // Booleans must be pushed as such: as a number, false would become 0, which Lua treats as
    // true. Every other type becomes a Lua number.
    template <class T>
    void SetValue(lua_State* aState, const char* aName, T aValue)
    {
        if constexpr (std::is_same_v<T, bool>)
            lua_pushboolean(aState, aValue ? 1 : 0);
        else
            lua_pushnumber(aState, static_cast<lua_Number>(aValue));
        lua_setfield(aState, -2, aName);
    }

    // A template because the value accessors are called on the concrete option type, whose value
    // type then picks the Lua type in SetValue.
    template <class O>
    void DescribeValues(lua_State* aState, const O& aOption)
    {
        SetValue(aState, "value", aOption.getValue());
        SetValue(aState, "proposedValue", aOption.getProposed());
        SetValue(aState, "changePending", aOption.isChangePending());
    }

    // Leaves one table on top of the stack and returns its stack index. An empty reference gives
    // an empty table rather than nil, so a script can index the result without checking it first.
    int Describe(lua_State* aState, const SystemOptionRef& aOption)
    {
        lua_newtable(aState);
        if (!aOption)
            return lua_gettop(aState);
        SetString(aState, "name", aOption->getName());
        SetString(aState, "text", aOption->getText());
        SetString(aState, "tooltip", aOption->getTooltip());
        SetValue(aState, "type", static_cast<int>(aOption->getType()));
        SetValue(aState, "disabled", aOption->isDisabled());
        SetString(aState, "customChangeFunction", aOption->getCustomChangeFunction());
        // The fields above exist for every option; the concrete type decides the rest. An option
        // that is none of these three types keeps only the common fields.
        if (const auto* boolean = dynamic_cast<const SystemOptionBool*>(aOption.get()))
            DescribeValues(aState, *boolean);
        else if (const auto* number = dynamic_cast<const SystemOptionFloat*>(aOption.get()))
        {
            DescribeValues(aState, *number);
            SetValue(aState, "min", number->getPolicy().getMin());
            SetValue(aState, "max", number->getPolicy().getMax());
        }
        else if (const auto* choice = dynamic_cast<const SystemOptionEnum*>(aOption.get()))
        {
            DescribeValues(aState, *choice);
            // From here the stack holds the option's table, the list and, inside the loop, one
            // entry. lua_rawseti pops each entry into the list at 1, 2 and so on, and the final
            // lua_setfield pops the list, so the option's table is on top again for the return.
            lua_newtable(aState);
            int index = 1;
            for (const auto& possible : choice->getPolicy().getPossibleValues())
            {
                lua_newtable(aState);
                SetString(aState, "text", possible.mText);
                SetValue(aState, "value", possible.mValue);
                lua_rawseti(aState, -2, index++);
            }
            lua_setfield(aState, -2, "possibleValues");
        }
        return lua_gettop(aState);
    }

    // A script naming an option of another type gets nothing done, not the
    // store's assertion.
    template <class O, class T>
    void Propose(const SystemOptionRef& aOption, T aValue)
    {
        // The cast also yields null for an empty reference, so an unknown name or a position out
        // of range is ignored in the same way.
        if (auto* typed = dynamic_cast<O*>(aOption.get()))
            typed->propose(aValue);
    }
}

namespace ARVScript
{
    int getOptionGroupCount()
    {
        return static_cast<int>(SystemOptionManager::GetInstance().getGroupCount());
    }

    int getOptionCount(int aGroup)
    {
        SystemOptionManager& options = SystemOptionManager::GetInstance();
        const auto group = static_cast<std::size_t>(static_cast<unsigned>(ARVScript::zeroBased(aGroup)));
        return group < options.getGroupCount() ? static_cast<int>(options.getGroup(group)->getOptionCount()) : 0;
    }

    // As with options, a position outside the groups gives an empty table.
    int getOptionGroupInfo(lua_State* aState, int aGroup)
    {
        lua_newtable(aState);
        SystemOptionManager& options = SystemOptionManager::GetInstance();
        const auto group = static_cast<std::size_t>(static_cast<unsigned>(ARVScript::zeroBased(aGroup)));
        if (group < options.getGroupCount())
        {
            const SystemOptionGroup* found = options.getGroup(group);
            SetString(aState, "name", found->getName());
            SetString(aState, "text", found->getText());
            SetString(aState, "tooltip", found->getTooltip());
        }
        return lua_gettop(aState);
    }

    int getOptionInfo(lua_State* aState, int aGroup, int aOption)
    {
        return Describe(aState, OptionAt(aGroup, aOption));
    }

    int getOptionInfo(lua_State* aState, const std::string& aGroup, const std::string& aOption)
    {
        return Describe(aState, OptionNamed(aGroup, aOption));
    }

    // Asks only SystemOptionManager; BindableActionManager, which acceptAllChanges also applies,
    // is not counted.
    int getPendingOptionsCount()
    {
        return static_cast<int>(SystemOptionManager::GetInstance().getPendingChangeCount());
    }

    // The propose functions only hand the value to the option's propose; applying it is left to
    // acceptChange or acceptAllChanges.
    void proposeOptionBool(int aGroup, int aOption, bool aValue)
    {
        Propose<SystemOptionBool>(OptionAt(aGroup, aOption), aValue);
    }
    void proposeOptionBool(const std::string& aGroup, const std::string& aOption, bool aValue)
    {
        Propose<SystemOptionBool>(OptionNamed(aGroup, aOption), aValue);
    }
    void proposeOptionFloat(int aGroup, int aOption, float aValue)
    {
        Propose<SystemOptionFloat>(OptionAt(aGroup, aOption), aValue);
    }
    void proposeOptionFloat(const std::string& aGroup, const std::string& aOption, float aValue)
    {
        Propose<SystemOptionFloat>(OptionNamed(aGroup, aOption), aValue);
    }
    void proposeOptionEnum(int aGroup, int aOption, int aValue)
    {
        Propose<SystemOptionEnum>(OptionAt(aGroup, aOption), aValue);
    }
    void proposeOptionEnum(const std::string& aGroup, const std::string& aOption, int aValue)
    {
        Propose<SystemOptionEnum>(OptionNamed(aGroup, aOption), aValue);
    }

    void acceptChange(const std::string& aGroup, const std::string& aOption)
    {
        if (const SystemOptionRef option = OptionNamed(aGroup, aOption))
            option->apply();
        // Sent whether or not the name matched an option, so listeners cannot take it as proof
        // that a value changed.
        ARVEventManager::GetInstance().Emit(new Event_Options_Applied_Changes, true);
    }

    void acceptAllChanges()
    {
        SystemOptionManager::GetInstance().applyAllChanges();
        BindableActionManager::GetInstance().applyAllChanges();
    }

    void revertAllChanges()
    {
        SystemOptionManager::GetInstance().revertAllChanges();
        BindableActionManager::GetInstance().revertAllChanges();
    }

    // Only proposes the defaults in both managers; no apply is called here, so a script follows up
    // with acceptAllChanges or revertAllChanges.
    void proposeAllDefaults()
    {
        SystemOptionManager::GetInstance().proposeAllDefaults();
        BindableActionManager::GetInstance().proposeAllDefaults();
    }
}
