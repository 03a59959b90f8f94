/*
 * Answers the scripts' questions about abilities and training, and passes their commands on. Known
 * abilities, cooldowns and trainer data come from the installed host, while getAbilityInfo reads
 * the cooked records and requests missing ones. The functions that answer a table push one in
 * every case and return its stack index, so a missing host, record or offer shows as an empty
 * table rather than an error. Uses of an ability meet in one helper that looks up the unit's
 * target first; auto attack and reload go out as queued network events instead.
 */
#include "ui/script/ScriptAbilityApi.h"

#include "common/DRXString.h"
#include "cooked/CookedFeatureRecords.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "entities/GamePlayer.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTableFields.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    // Not owned, and null until start-up installs a host and again after null is installed, so
    // each function tests it before use.
    ARVScriptAbilityHost* GHost = nullptr;
    // The drag record's type of an ability.
    constexpr std::int32_t DragAbility = 1;

    using ARVScript::SetBoolean;
    using ARVScript::SetInteger;
    using ARVScript::SetNumber;
    using ARVScript::SetString;

    // The ability record table, fields in the order the scripts know.
    void FillAbility(lua_State* aState, const Ability& aAbility)
    {
        SetInteger(aState, "id", aAbility.getId());
        SetString(aState, "name", aAbility.getName());
        SetString(aState, "description", aAbility.getDescription());
        SetInteger(aState, "coolDownSec", aAbility.getCooldownSeconds());
        SetString(aState, "icon", aAbility.getIcon());
        SetInteger(aState, "targetCollectionMethod", aAbility.getTargetCollectionMethod());
        SetInteger(aState, "targetType", aAbility.getTargetType());
        SetInteger(aState, "trainingCost", aAbility.getTrainingCost());
        SetNumber(aState, "velocity", aAbility.getVelocity());
        SetInteger(aState, "warmUpSeconds", aAbility.getWarmupSeconds());
        SetBoolean(aState, "hostile", aAbility.isHostile());
        SetBoolean(aState, "isWeaponAbility", aAbility.isWeaponAbility());
        SetBoolean(aState, "isDeployAbility", aAbility.isDeployAbility());
    }

    // Pushes one table whether or not there is a record, so a script can tell a missing ability by
    // its "id" being nil. The new table is the top of the stack, which makes lua_gettop its index.
    int AbilityTable(lua_State* aState, const Ability* aAbility)
    {
        lua_newtable(aState);
        if (aAbility != nullptr)
            FillAbility(aState, *aAbility);
        return lua_gettop(aState);
    }

    // The current target of the unit's being; false when the unit is no being.
    bool TargetOf(int aUnit, std::int32_t& aTarget)
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        // A missing manager gives NULL_ENTITY, and that value alone keeps the next line from using
        // the null manager.
        const EntityID id = manager != nullptr ? manager->findUnitEntityID(aUnit) : NULL_ENTITY;
        const auto* being = id != NULL_ENTITY ? dynamic_cast<const GameBeing*>(manager->getEntity(id, true)) : nullptr;
        if (being == nullptr)
            return false;
        aTarget = being->getTargetId();
        return true;
    }

    // Both ways of using an ability end here. Nothing happens when the host or the ability is
    // missing or the unit is no being; the target is read at the moment of the call, not when the
    // script found the ability.
    void Use(const Ability* aAbility, int aUnit)
    {
        std::int32_t target = 0;
        if (GHost != nullptr && aAbility != nullptr && TargetOf(aUnit, target))
            GHost->useAbility(*aAbility, target);
    }

    // The entity the local player's proxy is bound to, or null without a proxy. The callers cast
    // the result, and a dynamic_cast of null is null again, so one test covers both a missing
    // entity and one of the wrong kind.
    const GameEntityBase* BoundEntity()
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getEntity() : nullptr;
    }
}

void ARVScriptAbilityHost::install(ARVScriptAbilityHost* aHost)
{
    GHost = aHost;
}

ARVScriptAbilityHost* ARVScriptAbilityHost::get()
{
    return GHost;
}

namespace ARVScript
{
    // The known ids as a Lua array in the host's order: ids 40 and 7 become t[1] = 40 and t[2] =
    // 7.
    int getAbilityList(lua_State* aState)
    {
        lua_newtable(aState);
        const std::vector<std::int32_t>* ids = GHost != nullptr ? GHost->getAbilityIds() : nullptr;
        if (ids != nullptr)
            for (std::size_t i = 0; i < ids->size(); ++i)
            {
                lua_pushinteger(aState, (*ids)[i]);
                // With the id on top, the table is at -2; lua_rawseti pops the id and so leaves
                // the table on top for the next round.
                lua_rawseti(aState, -2, static_cast<int>(i + 1));
            }
        return lua_gettop(aState);
    }

    // Works for abilities the player does not know and without a host, since it reads the cooked
    // registry. A record that is not there yet is requested and this call answers an empty table;
    // the script has to ask again later.
    int getAbilityInfo(lua_State* aState, int aAbilityId)
    {
        const DRX::RefCountedObj<Ability> ability = LibCategoryRegistry::getElement<Ability>(aAbilityId);
        if (ability.get() == nullptr)
            LibCategoryRegistry::requestElement<Ability>(aAbilityId);
        return AbilityTable(aState, ability.get());
    }

    // Unlike the lookup by id, this one goes through the host and requests nothing when the name
    // is not found.
    int getAbilityInfoByName(lua_State* aState, const std::string& aName)
    {
        return AbilityTable(aState, GHost != nullptr ? GHost->findAbilityByName(DRX::widen(aName)) : nullptr);
    }

    // An ability the host does not find leaves the table empty, so both fields are nil then, not
    // 0.
    int getAbilityCooldown(lua_State* aState, int aAbilityId)
    {
        lua_newtable(aState);
        if (const Ability* ability = GHost != nullptr ? GHost->findAbility(aAbilityId) : nullptr)
        {
            const CooldownTimes cooldown = ability->getCooldown();
            SetNumber(aState, "remainingCooldown", cooldown.mRemaining);
            SetNumber(aState, "totalCooldown", cooldown.mTotal);
        }
        return lua_gettop(aState);
    }

    // Needs both hosts, the ability host to find the ability and the interface host to hold the
    // drag record. An id that is not found leaves the current drag record as it is.
    void dragAbility(int aAbilityId)
    {
        const Ability* ability = GHost != nullptr ? GHost->findAbility(aAbilityId) : nullptr;
        ARVScriptUIHost* ui = ARVScriptUIHost::get();
        if (ability != nullptr && ui != nullptr)
            ui->setDragInfo(DragAbility, ability->getId(), 0);
    }

    void useAbility(int aAbilityId, int aUnit)
    {
        Use(GHost != nullptr ? GHost->findAbility(aAbilityId) : nullptr, aUnit);
    }

    void useAbilityByName(const std::string& aName, int aUnit)
    {
        Use(GHost != nullptr ? GHost->findAbilityByName(DRX::widen(aName)) : nullptr, aUnit);
    }

    // Sent only while the proxy is bound to a being; the event carries no state, just the wish to
    // toggle.
    void toggleAutoAttack()
    {
        if (dynamic_cast<const GameBeing*>(BoundEntity()) != nullptr)
            QueueEvent(std::make_unique<Event_NetOut_toggleAutoCycleAbility>());
    }

    // Asks for a GamePlayer where the auto attack is content with any being.
    void reload(int aReloadType)
    {
        if (dynamic_cast<const GamePlayer*>(BoundEntity()) == nullptr)
            return;
        auto request = std::make_unique<Event_NetOut_RequestReload>();
        // The event takes one byte, so only the low eight bits of the number are sent: 256 goes
        // out as 0.
        request->setProperty("aReloadType", static_cast<std::uint8_t>(aReloadType));
        QueueEvent(std::move(request));
    }

    int getTrainingTreeCount()
    {
        return GHost != nullptr ? static_cast<int>(GHost->getTrainingTreeCount()) : 0;
    }

    int getTrainingTreeInfo(lua_State* aState, int)
    {
        // A tree has no details to tell yet.
        lua_newtable(aState);
        return lua_gettop(aState);
    }

    // The ids of one tree as a Lua array, empty for a position outside the trees.
    int getTrainableList(lua_State* aState, int aTree)
    {
        lua_newtable(aState);
        // The test for 1 comes before the subtraction because position 0 would turn into a huge
        // unsigned index. The upper end is left to the host, which answers null there.
        const std::vector<std::int32_t>* tree =
            GHost != nullptr && aTree >= 1 ? GHost->getTrainingTree(static_cast<std::size_t>(aTree - 1)) : nullptr;
        if (tree != nullptr)
            for (std::size_t i = 0; i < tree->size(); ++i)
            {
                lua_pushinteger(aState, (*tree)[i]);
                lua_rawseti(aState, -2, static_cast<int>(i + 1));
            }
        return lua_gettop(aState);
    }

    // Describes one offer of the trainer. The table stays empty without a host, when the id is not
    // offered, or when the offer has no record, so the fields below can rely on the record.
    int getTrainableInfo(lua_State* aState, int aAbilityId)
    {
        lua_newtable(aState);
        ARVScriptAbilityHost::Trainable offer;
        if (GHost == nullptr || !GHost->getTrainable(aAbilityId, offer) || offer.mAbility == nullptr)
            return lua_gettop(aState);
        const bool haveIt = GHost->findAbility(aAbilityId) != nullptr;
        SetInteger(aState, "id", offer.mAbility->getId());
        SetString(aState, "name", offer.mAbility->getName());
        SetString(aState, "description", offer.mAbility->getDescription());
        SetString(aState, "icon", offer.mAbility->getIcon());
        SetInteger(aState, "trainingCost", offer.mAbility->getTrainingCost());
        SetBoolean(aState, "haveIt", haveIt);
        // An ability the player already has is never shown as trainable, whatever the offer says:
        // with haveIt true and mTrainable true the script reads haveIt = true, trainable = false.
        SetBoolean(aState, "trainable", !haveIt && offer.mTrainable);
        return lua_gettop(aState);
    }

    void buyTrainable(int aAbilityId)
    {
        if (GHost != nullptr)
            GHost->buyTrainable(aAbilityId);
    }
}
