/*
 * Carries the scripts' action bar calls to the local player's action set. The set is looked up
 * anew on every call and never kept, so the functions follow a player that comes or goes between
 * calls. Slot numbers are converted on the way in, and back again where a slot is the answer.
 * Putting an ability or an item on the bar first checks that it exists, while macros and copies go
 * straight to the set.
 */
#include "ui/script/ScriptActionBarApi.h"

#include "ui/script/ScriptGuard.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "input/ActionSet.h"
#include "ui/script/ScriptAbilityApi.h"
#include "ui/script/ScriptSystemApi.h"

#include "common/DRXString.h"

#include <lua.hpp>

namespace
{
    // Null without a proxy, so callers test the result; a non-null bar also proves that the proxy
    // exists.
    ActionSet* Bar()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getActionSet() : nullptr;
    }

    void SetString(lua_State* aState, const char* aName, const std::wstring& aValue)
    {
        const std::string text = DRX::narrow(aValue);
        lua_pushlstring(aState, text.data(), text.size());
        lua_setfield(aState, -2, aName);
    }
    void SetNumber(lua_State* aState, const char* aName, lua_Number aValue)
    {
        lua_pushnumber(aState, aValue);
        lua_setfield(aState, -2, aName);
    }
}

namespace ARVScript
{
    int getNumberOfActions() { return ActionSet::SlotCount; }

    int getUnusedAction()
    {
        const ActionSet* bar = Bar();
        const int slot = bar != nullptr ? bar->firstFreeSlot() : -1;
        // Free slot 0 below is answered as 1; the -1 for a full or missing bar must not be
        // shifted, or it would read as 0.
        return slot < 0 ? -1 : slot + 1;
    }

    // An empty slot gives an empty table, so a script can test "id" for nil.
    int getActionInfo(lua_State* aState, int aSlot)
    {
        lua_newtable(aState);
        const ActionSet* bar = Bar();
        if (const Action* action = bar != nullptr ? bar->getAction(ARVScript::zeroBased(aSlot)) : nullptr)
        {
            // The "id" is the Lua slot as passed in, not the ability, item or macro behind it;
            // that one is "subId".
            SetNumber(aState, "id", aSlot);
            SetNumber(aState, "subId", action->getInvokedId());
            SetNumber(aState, "type", action->getType());
            SetString(aState, "name", action->getName());
            SetString(aState, "description", action->getDescription());
            SetString(aState, "icon", action->getIcon());
            SetNumber(aState, "quantity", action->getQuantity());
            const ActionCooldown cooldown = action->getCooldown();
            SetNumber(aState, "remainingCooldown", cooldown.mRemaining);
            SetNumber(aState, "totalCooldown", cooldown.mTotal);
        }
        return lua_gettop(aState);
    }

    void useAction(int aSlot, bool aOnSelf)
    {
        const ActionSet* bar = Bar();
        if (Action* action = bar != nullptr ? bar->getAction(ARVScript::zeroBased(aSlot)) : nullptr)
            action->use(aOnSelf);
    }

    void setActionToAbility(int aSlot, int aAbilityId)
    {
        // Only an ability the player knows goes on the bar.
        const ARVScriptAbilityHost* abilities = ARVScriptAbilityHost::get();
        if (abilities == nullptr || abilities->findAbility(aAbilityId) == nullptr)
            return;
        if (ActionSet* bar = Bar())
            bar->setAbilityAction(ARVScript::zeroBased(aSlot), aAbilityId);
    }

    // Container and slot serve only to find the item. The bar receives its type id, so the action
    // is not tied to that inventory slot.
    void setActionToItem(int aSlot, int aContainer, int aContainerSlot)
    {
        ActionSet* bar = Bar();
        // The proxy is used without a test of its own because Bar() has just returned non-null,
        // which it cannot do without a proxy.
        const InventoryBase* inventory = bar != nullptr ? GameProxyPlayer::GetInstance()->getFeatures().getInventory() : nullptr;
        const InventoryBase::Item* item = inventory != nullptr ? inventory->findItemInSlot(aContainer, aContainerSlot) : nullptr;
        if (item != nullptr)
            bar->setItemAction(ARVScript::zeroBased(aSlot), item->mTypeId);
    }

    void setActionToAction(int aSlot, int aFromSlot)
    {
        if (ActionSet* bar = Bar())
            bar->copyAction(ARVScript::zeroBased(aSlot), ARVScript::zeroBased(aFromSlot));
    }

    void setActionToMacro(int aSlot, int aMacro)
    {
        if (ActionSet* bar = Bar())
            bar->setMacroAction(ARVScript::zeroBased(aSlot), aMacro);
    }

    void clearAction(int aSlot)
    {
        if (ActionSet* bar = Bar())
            bar->clearAction(ARVScript::zeroBased(aSlot));
    }

    // Touches only the interface host, so it sets the record even for an empty slot or without an
    // action set.
    void dragAction(int aSlot)
    {
        if (ARVScriptUIHost* host = ARVScriptUIHost::get())
            host->setDragInfo(2, ARVScript::zeroBased(aSlot), 0);
    }
}
