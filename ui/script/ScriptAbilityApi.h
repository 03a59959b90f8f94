// Script functions of the ability book, the action bar's ability buttons and
// the trainer window: the local player's known abilities and their
// cooldowns, the use of an ability on a unit's target, and the trainer's
// trees and offers.
//
// The ability set and the trainer are gameplay features (a higher target):
// what these functions need of them goes through ARVScriptAbilityHost, which
// the start-up installs; without one they answer empty tables and do
// nothing. Cooked ability records are read here. Ids and positions from Lua
// are truncated to integers; the tree and list positions count from 1.
// Game thread only, inside a Lua call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class Ability;

class ARVScriptAbilityHost
{
public:
    // What the trainer window shows of one offer.
    struct Trainable
    {
        const Ability* mAbility = nullptr;
        bool mTrainable = false;
    };

    // The host stays the caller's; null removes it.
    static void install(ARVScriptAbilityHost* aHost);
    static ARVScriptAbilityHost* get();

    // The player's known abilities in arrival order; null without a player.
    virtual const std::vector<std::int32_t>* getAbilityIds() const = 0;
    virtual const Ability* findAbility(std::int32_t aAbilityId) const = 0;
    virtual const Ability* findAbilityByName(const std::wstring& aName) const = 0;
    // Uses a known ability on aTargetId (a ground ability starts ground
    // targeting instead).
    virtual void useAbility(const Ability& aAbility, std::int32_t aTargetId) = 0;

    virtual std::size_t getTrainingTreeCount() const = 0;
    // Null for a position outside 0 to count - 1.
    virtual const std::vector<std::int32_t>* getTrainingTree(std::size_t aIndex) const = 0;
    // False when the id is not offered or its record has not arrived.
    virtual bool getTrainable(std::int32_t aAbilityId, Trainable& aOut) const = 0;
    virtual void buyTrainable(std::int32_t aAbilityId) = 0;

protected:
    ~ARVScriptAbilityHost() = default;
};

namespace ARVScript
{
    int getAbilityList(lua_State* aState);
    int getAbilityInfo(lua_State* aState, int aAbilityId);
    int getAbilityInfoByName(lua_State* aState, const std::string& aName);
    int getAbilityCooldown(lua_State* aState, int aAbilityId);
    void dragAbility(int aAbilityId);
    void useAbility(int aAbilityId, int aUnit);
    void useAbilityByName(const std::string& aName, int aUnit);
    void toggleAutoAttack();
    void reload(int aReloadType);

    int getTrainingTreeCount();
    int getTrainingTreeInfo(lua_State* aState, int aTree);
    int getTrainableList(lua_State* aState, int aTree);
    int getTrainableInfo(lua_State* aState, int aAbilityId);
    void buyTrainable(int aAbilityId);
}
