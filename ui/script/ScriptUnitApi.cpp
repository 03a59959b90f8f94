/*
 * Answers script questions about units by turning a unit id into an entity id and then into an
 * entity of the kind the question needs, all through the entity manager. A step that fails, or an
 * entity of another kind, yields a neutral result such as an empty text, 0, -1 or a table without
 * its fields, so scripts meet no Lua error here. Cover questions also need the local player's
 * cover object. Functions that return a table push it first and fill it afterwards, and script
 * indices start at 1 while the lists behind them start at 0.
 */
#include "ui/script/ScriptUnitApi.h"

#include "ui/script/ScriptTableFields.h"

#include "cooked/LibCategoryRegistry.h"
#include "entities/ArchetypeNames.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "entities/GameEntityServices.h"
#include "entities/GamePlayer.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "entities/localplayer/UnitCover.h"
#include "platform/engine/UnPawn.h"

#include "common/DRXString.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
    // Engine rotations count 65536 units to the turn.
    constexpr float RotationUnitsPerTurn = 65536.0f;

    EntityID UnitId(int aUnit)
    {
        // Without a manager the unit counts as nobody, so callers need only test for NULL_ENTITY.
        const GameEntityManager* manager = GameEntityManager::Instance();
        return manager != nullptr ? manager->findUnitEntityID(aUnit) : NULL_ENTITY;
    }

    // The cast at the end doubles as a kind check: a unit that exists but is not a T gives null,
    // just like an unknown unit. The pointer is looked up afresh on each call and is not kept.
    template <class T = GameEntityBase>
    T* Resolve(int aUnit)
    {
        const EntityID id = UnitId(aUnit);
        const GameEntityManager* manager = GameEntityManager::Instance();
        if (id == NULL_ENTITY || manager == nullptr)
            return nullptr;
        // The player's own entity is kept among the off-world ones.
        return dynamic_cast<T*>(manager->getEntity(id, true));
    }

    UnitCover* Cover()
    {
        // Null when there is no local player; the cover functions below test for it before use.
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getCoverInfo() : nullptr;
    }

    // An engine rotation's yaw in turns, as the engine's degrees give it.
    float YawTurns(std::int32_t aYaw)
    {
        // Not wrapped to one turn: 16384 gives 90 degrees and so 0.25, while 81920 gives 1.25 and
        // -16384 gives -0.25.
        const float degrees = static_cast<float>(aYaw) * 360.0f / RotationUnitsPerTurn;
        return degrees * (1.0f / 360.0f);
    }

    using ARVScript::SetBoolean;
    using ARVScript::SetInteger;
    using ARVScript::SetNumber;
    using ARVScript::SetString;
}

namespace ARVScript
{
    std::string unitName(int aUnit)
    {
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        return being != nullptr ? DRX::narrow(being->getBeingName()) : std::string();
    }

    // Takes an entity id, not a unit id, so it skips the unit lookup that unitName needs.
    std::string entityName(int aEntityId)
    {
        const GameBeing* being = GameBeing::find(aEntityId);
        return being != nullptr ? DRX::narrow(being->getBeingName()) : std::string();
    }

    // Compares what the ids resolve to, so two different unit ids for the same entity are equal.
    // Two units that both resolve to nobody are equal as well; unitExists tells that case apart.
    bool unitsEqual(int aUnitA, int aUnitB) { return UnitId(aUnitA) == UnitId(aUnitB); }

    bool unitExists(int aUnit) { return UnitId(aUnit) != NULL_ENTITY; }

    // -1 marks a unit that is not a being, which keeps it distinct from a level of 0.
    int unitLevel(int aUnit)
    {
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        return being != nullptr ? being->getLevel() : -1;
    }

    std::string unitArchetype(int aUnit) { return getArchetypeName(unitArchetypeId(aUnit)); }

    // Only players have an archetype here; for other units the id is 0, and unitArchetype then
    // returns whatever name belongs to 0.
    int unitArchetypeId(int aUnit)
    {
        const GamePlayer* player = Resolve<GamePlayer>(aUnit);
        return player != nullptr ? player->getArchetype() : 0;
    }

    FVector unitPosition(int aUnit)
    {
        const GameEntityBase* entity = Resolve(aUnit);
        return entity != nullptr ? entity->getLocation() : FVector{};
    }

    float unitOrientation(int aUnit)
    {
        const GameEntityBase* entity = Resolve(aUnit);
        if (entity == nullptr)
            return 0.0f;
        // fmod keeps the sign of its input, so a negative yaw needs one turn added: -16384 gives
        // -0.25 and then 0.75, while 81920 gives 1.25 and then 0.25.
        float turns = std::fmod(YawTurns(entity->getRotation().Yaw), 1.0f);
        if (turns < 0.0f)
            turns += 1.0f;
        return turns;
    }

    float unitHeight(int aUnit)
    {
        // An entity can be present without a pawn, and the height is then 0. The cylinder's radius
        // is fetched only because the call delivers both.
        const GameEntityBase* entity = Resolve(aUnit);
        const APawn* pawn = entity != nullptr ? entity->getPawn() : nullptr;
        if (pawn == nullptr)
            return 0.0f;
        float radius = 0.0f;
        float height = 0.0f;
        pawn->GetBoundingCylinder(radius, height);
        return height;
    }

    float getAngleOfApproach(int aUnitA, int aUnitB)
    {
        const GameEntityBase* a = Resolve(aUnitA);
        const GameEntityBase* b = Resolve(aUnitB);
        if (a == nullptr || b == nullptr)
            return 0.0f;
        // The direction runs from B to A, so swapping the arguments turns the result by half a
        // turn. Height differences play no part.
        const FVector from = b->getLocation();
        const FVector to = a->getLocation();
        const double heading = std::atan2(static_cast<double>(to.Y - from.Y), static_cast<double>(to.X - from.X));
        // Rounded to whole rotation units, the steps an entity's own yaw has. The result stays
        // between -0.5 and 0.5, unlike unitOrientation: with A at (0, -100) and B at (0, 0) the
        // heading is -pi/2, the yaw -16384 and the result -0.25.
        const auto yaw = static_cast<std::int32_t>(std::lround(heading * RotationUnitsPerTurn / (2.0 * std::numbers::pi)));
        return YawTurns(yaw);
    }

    int getUnitStat(lua_State* aState, int aUnit, int aStatId)
    {
        // Pushed before the lookup, so a missing being or stat still leaves a table, only without
        // fields. Scripts can test "id" for nil.
        lua_newtable(aState);
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        if (const GameBeing::Stat* stat = being != nullptr ? being->getStat(aStatId) : nullptr)
        {
            SetInteger(aState, "id", aStatId);
            SetInteger(aState, "current", stat->current);
            SetInteger(aState, "max", stat->max);
            SetInteger(aState, "min", stat->min);
            SetInteger(aState, "baseCurrent", stat->baseCurrent);
            SetInteger(aState, "baseMax", stat->baseMax);
            SetInteger(aState, "baseMin", stat->baseMin);
        }
        return lua_gettop(aState);
    }

    int getUnitProperty(int aUnit, int aPropertyType)
    {
        const GameEntity* entity = Resolve<GameEntity>(aUnit);
        return entity != nullptr ? entity->getEntityProperty(aPropertyType) : 0;
    }

    bool updateCover(int aUnit)
    {
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        UnitCover* cover = Cover();
        // The order of the tests matters: both pointers are checked before either is dereferenced.
        return being != nullptr && cover != nullptr && cover->updateCover(*being);
    }

    int getCoverCount(int aUnit)
    {
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        const UnitCover* cover = Cover();
        return being != nullptr && cover != nullptr ? static_cast<int>(cover->getCoverCount(*being)) : 0;
    }

    int getCoverNode(lua_State* aState, int aUnit, int aIndex)
    {
        lua_newtable(aState);
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        const UnitCover* cover = Cover();
        if (being != nullptr && cover != nullptr && aIndex >= 1)
        {
            // The test for 1 or more above comes first because index 0 would become -1 and wrap to
            // a huge unsigned value in this cast. Script index 1 reads node 0.
            if (const auto node = cover->getCoverNode(*being, static_cast<std::size_t>(aIndex - 1)))
            {
                SetInteger(aState, "height", node->mHeight);
                // Scripts receive the half width under "width", and "posY" below is filled from
                // mZ.
                SetNumber(aState, "width", node->mHalfWidth);
                SetNumber(aState, "posX", node->mX);
                SetNumber(aState, "posY", node->mZ);
            }
        }
        return lua_gettop(aState);
    }

    // The two outputs are written only when unit, cover and index pass the checks, so the caller
    // must set them beforehand.
    void getCoverAngles(int aUnit, int aIndex, float& aFirst, float& aSecond)
    {
        const GameBeing* being = Resolve<GameBeing>(aUnit);
        const UnitCover* cover = Cover();
        if (being != nullptr && cover != nullptr && aIndex >= 1)
            cover->getCoverAngles(*being, static_cast<std::size_t>(aIndex - 1), aFirst, aSecond);
    }

    int getUnitCoverHeight(int aUnit, int aAttacker)
    {
        const GameBeing* unit = Resolve<GameBeing>(aUnit);
        const GameBeing* attacker = Resolve<GameBeing>(aAttacker);
        const UnitCover* cover = Cover();
        // -1 means no answer could be worked out, because either unit is not a being or there is
        // no cover object.
        if (unit == nullptr || attacker == nullptr || cover == nullptr)
            return -1;
        return cover->getUnitCoverHeight(*unit, *attacker);
    }

    int getEffectCount(int aUnit)
    {
        const GameEntity* entity = Resolve<GameEntity>(aUnit);
        const EffectSetBase* effects = entity != nullptr ? entity->getEffects() : nullptr;
        return effects != nullptr ? static_cast<int>(effects->getEffectCount()) : 0;
    }

    int getEffectInfo(lua_State* aState, int aUnit, int aIndex)
    {
        lua_newtable(aState);
        const GameEntity* entity = Resolve<GameEntity>(aUnit);
        const EffectSetBase* effects = entity != nullptr ? entity->getEffects() : nullptr;
        const EffectSetBase::Entry* entry = effects != nullptr ? effects->getEffect(aIndex - 1) : nullptr;
        // The failure is reported inside the table under "Error", so scripts must look for that
        // field before reading the others.
        if (entry == nullptr)
        {
            lua_pushstring(aState, "Could not get effect for given unit and index");
            lua_setfield(aState, -2, "Error");
            return lua_gettop(aState);
        }
        // Until the definition arrives the effect shows as harmful, with the
        // flags 4096 but not hidden (the element's own answers without it).
        const DRX::RefCountedObj<DBEffect> definition = LibCategoryRegistry::getElement<DBEffect>(entry->mEffectId);
        // The counted reference above has to outlive this plain pointer, which is used until the
        // table is filled.
        const DBEffect* effect = definition.get();
        const std::uint32_t flags = effect != nullptr ? effect->mFlags : DBEffect::FlagHidden;
        SetString(aState, "Name", effect != nullptr ? effect->mName : std::wstring());
        SetString(aState, "Description", effect != nullptr ? effect->mDescription : std::wstring());
        SetString(aState, "IconLoc", effect != nullptr ? effect->mIconLocation : std::wstring());
        SetInteger(aState, "TargetCollectionMethod", effect != nullptr ? effect->mTargetCollectionMethod : 0);
        SetBoolean(aState, "Beneficial", (flags & DBEffect::FlagBeneficial) != 0);
        SetBoolean(aState, "Hidden", effect != nullptr && effect->isHidden());
        SetBoolean(aState, "Channeled", effect != nullptr && effect->mChanneled);
        SetInteger(aState, "Flags", flags);
        // Both times come from the running effect and not from its definition, so they are filled
        // in even while the definition is absent.
        SetNumber(aState, "TotalTime", entry->mTotalTime);
        SetNumber(aState, "TimeRemaining", effects->getTimeRemaining(aIndex - 1));
        return lua_gettop(aState);
    }

    void cancelEffect(int aIndex)
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        const auto* player = proxy != nullptr ? dynamic_cast<const GameEntity*>(proxy->getEntity()) : nullptr;
        if (const EffectSetBase* effects = player != nullptr ? player->getEffects() : nullptr)
            (void)effects->getEffect(aIndex - 1);
    }
}
