/*
 * Lets the key binding window list the bindable actions and edit their keys. Groups and the
 * actions in them are addressed by position from 1, single actions by name, and each action has
 * two bind slots, 1 and 2 in Lua. An edit goes to the action as a proposal that can be read back
 * beside the current bind, and the count of pending changes and the conflict search let the window
 * look at the proposals as a whole. Unknown names and positions give empty tables or no effect.
 */
#include "ui/script/ScriptBindingsApi.h"

#include "ui/script/ScriptGuard.h"
#include "input/BindableAction.h"
#include "input/BindableActionManager.h"
#include "input/KeyBind.h"

#include "common/DRXString.h"

#include <lua.hpp>

namespace
{
    // 0 and negative numbers are outside too: -1 compared unsigned.
    std::size_t Index(int aIndex) { return static_cast<std::size_t>(static_cast<unsigned>(ARVScript::zeroBased(aIndex))); }

    // The range test is what lets the callers pass any number from Lua. With three groups, 3
    // becomes index 2 and is found, 4 becomes 3 and is refused, and 0 becomes 4294967295 and is
    // refused as well. A refused position yields an empty reference, which callers must test.
    DRX::SharedRef<BindableActionGroup> GroupAt(int aGroup)
    {
        BindableActionManager& bindings = BindableActionManager::GetInstance();
        return Index(aGroup) < bindings.getGroupCount() ? bindings.getGroup(Index(aGroup))
                                                         : DRX::SharedRef<BindableActionGroup>();
    }

    // The result is empty for an unknown name, so callers test it before use.
    DRX::SharedRef<BindableAction> ActionNamed(const std::string& aName)
    {
        return BindableActionManager::GetInstance().findAction(DRX::widen(aName));
    }

    bool IsSlot(int aSlot) { return aSlot == 1 || aSlot == 2; }

    void SetString(lua_State* aState, const char* aName, const std::wstring& aValue)
    {
        const std::string text = DRX::narrow(aValue);
        lua_pushlstring(aState, text.data(), text.size());
        lua_setfield(aState, -2, aName);
    }
    void SetBoolean(lua_State* aState, const char* aName, bool aValue)
    {
        lua_pushboolean(aState, aValue ? 1 : 0);
        lua_setfield(aState, -2, aName);
    }
    void SetNumber(lua_State* aState, const char* aName, lua_Number aValue)
    {
        lua_pushnumber(aState, aValue);
        lua_setfield(aState, -2, aName);
    }

    // Writes into the table on top of the stack. An empty bind is written like any other, so a
    // valid slot always has all six fields.
    void DescribeBind(lua_State* aState, const KeyBind& aBind)
    {
        SetString(aState, "vkeyText", aBind.getText());
        SetString(aState, "displayText", aBind.getDisplayText());
        SetNumber(aState, "key", static_cast<lua_Number>(aBind.getKey()));
        SetBoolean(aState, "alt", aBind.isAlt());
        SetBoolean(aState, "shift", aBind.isShift());
        SetBoolean(aState, "control", aBind.isCtrl());
    }

    // Shared by the current and the proposed bind, which differ only in aRead. It gets the action
    // and the slot as 0 or 1, and is not called for an unknown action or another slot; the table
    // is then empty, which tells such a call from a slot without a key.
    template <class Read>
    int BindTable(lua_State* aState, const std::string& aAction, int aSlot, Read aRead)
    {
        lua_newtable(aState);
        const DRX::SharedRef<BindableAction> action = ActionNamed(aAction);
        if (action && IsSlot(aSlot))
            DescribeBind(aState, aRead(*action, ARVScript::zeroBased(aSlot)));
        return lua_gettop(aState);
    }
}

namespace ARVScript
{
    int getBindingGroupCount()
    {
        return static_cast<int>(BindableActionManager::GetInstance().getGroupCount());
    }

    int getBindingGroupInfo(lua_State* aState, int aGroup)
    {
        lua_newtable(aState);
        if (const DRX::SharedRef<BindableActionGroup> group = GroupAt(aGroup))
        {
            SetString(aState, "name", group->getName());
            SetString(aState, "text", group->getText());
        }
        return lua_gettop(aState);
    }

    int getBindingCount(int aGroup)
    {
        const DRX::SharedRef<BindableActionGroup> group = GroupAt(aGroup);
        return group ? static_cast<int>(group->getActionCount()) : 0;
    }

    // aAction counts within the group, not over all actions. It is checked against the group's
    // count before the action is fetched, and the group reference is tested first because an
    // unknown group has no count.
    int getBindingInfo(lua_State* aState, int aGroup, int aAction)
    {
        lua_newtable(aState);
        const DRX::SharedRef<BindableActionGroup> group = GroupAt(aGroup);
        if (group && Index(aAction) < group->getActionCount())
        {
            const DRX::SharedRef<BindableAction> action = group->getAction(Index(aAction));
            SetString(aState, "name", action->getName());
            SetString(aState, "tooltip", action->getTooltip());
            SetString(aState, "text", action->getText());
            SetBoolean(aState, "repeatable", action->isRepeatable());
            SetBoolean(aState, "enabled", action->isEnabled());
            SetNumber(aState, "repeatRate", action->getRepeatRate());
            SetNumber(aState, "repeatDelay", action->getRepeatDelay());
            SetBoolean(aState, "changePending", action->isChangePending());
        }
        return lua_gettop(aState);
    }

    int getBindingKey(lua_State* aState, const std::string& aAction, int aSlot)
    {
        return BindTable(aState, aAction, aSlot,
                         [](const BindableAction& aBound, int aIndex) { return aBound.getBind(aIndex); });
    }

    // Reads the bind as edited, where getBindingKey reads the one in the action's current slot.
    int getProposedBindingKey(lua_State* aState, const std::string& aAction, int aSlot)
    {
        return BindTable(aState, aAction, aSlot,
                         [](const BindableAction& aBound, int aIndex) { return aBound.getProposedBind(aIndex); });
    }

    int getPendingBindingsCount()
    {
        return static_cast<int>(BindableActionManager::GetInstance().getPendingChangeCount());
    }

    // Names one pair of conflicting actions and the key they share, or answers an empty table when
    // there is none. Only one pair is told per call, so a script that resolves it has to ask again
    // for the next.
    int getBindingConflict(lua_State* aState)
    {
        lua_newtable(aState);
        DRX::SharedRef<BindableAction> first;
        DRX::SharedRef<BindableAction> second;
        BindableActionManager::GetInstance().findConflict(first, second);
        if (first && second)
        {
            SetString(aState, "bindingName1", first->getName());
            SetString(aState, "bindingName2", second->getName());
            // The bind they share: never an empty slot, which two actions
            // with one bind each would also have in common.
            KeyBind shared;
            // Tries each proposed bind of the first action against both of the second. The break
            // leaves only the inner loop; the isEmpty test ends the outer one, so the first match
            // stands. If the first action has an empty slot and F, and the second F and an empty
            // slot, round 0 finds nothing because empty binds are skipped, and round 1 matches F
            // at once.
            for (int mine = 0; mine < 2 && shared.isEmpty(); ++mine)
                for (int theirs = 0; theirs < 2; ++theirs)
                {
                    const KeyBind bind = first->getProposedBind(mine);
                    if (!bind.isEmpty() && bind == second->getProposedBind(theirs))
                    {
                        shared = bind;
                        break;
                    }
                }
            SetString(aState, "vkey", shared.getText());
            SetString(aState, "displayKey", shared.getDisplayText());
        }
        return lua_gettop(aState);
    }

    // The order of the flags is control, alt, shift, unlike the order in which DescribeBind writes
    // them. An unknown action or a slot other than 1 and 2 changes nothing, and no conflict is
    // looked for here; getBindingConflict does that.
    void proposeBindingKey(const std::string& aAction, int aSlot, int aKey, bool aControl, bool aAlt, bool aShift)
    {
        const DRX::SharedRef<BindableAction> action = ActionNamed(aAction);
        if (!action || !IsSlot(aSlot))
            return;
        // Each flag set adds its bit, so control and shift together give Control | Shift. The cast
        // is needed because the combination is computed as an int.
        const auto modifiers = static_cast<std::uint8_t>((aControl ? KeyBind::Control : 0) | (aAlt ? KeyBind::Alt : 0) |
                                                         (aShift ? KeyBind::Shift : 0));
        action->proposeBind(ARVScript::zeroBased(aSlot), KeyBind(static_cast<std::uint32_t>(aKey), modifiers));
    }

    // Clears one of the two slots and leaves the other, unlike clearAllBindingKey.
    void clearBindingKey(const std::string& aAction, int aSlot)
    {
        const DRX::SharedRef<BindableAction> action = ActionNamed(aAction);
        if (action && IsSlot(aSlot))
            action->clearBind(ARVScript::zeroBased(aSlot));
    }

    void clearAllBindingKey(const std::string& aAction)
    {
        if (const DRX::SharedRef<BindableAction> action = ActionNamed(aAction))
            action->clearAllBinds();
    }

    // Applies to the one shared manager, so the bindings stay suspended for the whole interface,
    // not just for the calling window, until a resume call.
    void suspendAllBindings() { BindableActionManager::GetInstance().suspendAllBindings(); }
    void resumeAllBindings() { BindableActionManager::GetInstance().resumeAllBindings(); }
}
