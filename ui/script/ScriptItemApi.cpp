/*
 * Turns each entry of ItemApi.def into a function that forwards to the installed item host: one
 * macro per result type is defined, then the list is included. The functions written out by hand
 * after the list do not touch the host pointer themselves. They call a generated overload, or read
 * the proxy player, the archetype names and the UI host directly, so the player's status is there
 * even without an item host.
 */
#include "ui/script/ScriptItemApi.h"

#include "common/DRXString.h"
#include "entities/ArchetypeNames.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "net/login/CharacterCreation.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptSystemApi.h"

#include <strings.h>

#include <cstdint>

extern "C"
{
#include <lua.h>
}

namespace
{
    ARVScriptItemHost* GHost = nullptr;

    // Answers the table's stack index, as the table functions do: above three arguments it is 4.
    int EmptyTable(lua_State* aState)
    {
        lua_newtable(aState);
        return lua_gettop(aState);
    }

    // The keypad flag's holder: the local player's ring travel, or null.
    GateTravelBase* GateTravel()
    {
        GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        return player != nullptr ? player->getFeatures().getGateTravel() : nullptr;
    }

    // The drag record's type of a mail message (UIDragType).
    constexpr std::int32_t DragMail = 6;

    // The highest archetype code (UIArchetype).
    constexpr int LastArchetype = 8;

    // The state argument of a table function's parameter list.
    template <class... Rest>
    lua_State* StateOf(lua_State* aState, Rest&&...)
    {
        return aState;
    }
}

void ARVScriptItemHost::install(ARVScriptItemHost* aHost) { GHost = aHost; }
ARVScriptItemHost* ARVScriptItemHost::get() { return GHost; }

namespace ARVScript
{
// Params and Args bring their own parentheses, so an entry with (int aId) and (aId) becomes a
// function taking aId that calls the host's method of the same name with it.
#define ITEM_API_INT(Name, Params, Args) \
    int Name Params { return GHost != nullptr ? GHost->Name Args : 0; }
#define ITEM_API_BOOL(Name, Params, Args) \
    bool Name Params { return GHost != nullptr && GHost->Name Args; }
#define ITEM_API_VOID(Name, Params, Args) \
    void Name Params                      \
    {                                     \
        if (GHost != nullptr)             \
            GHost->Name Args;             \
    }
// StateOf Args expands to a call with the whole argument list, from which the first is taken; a
// table entry must therefore name the Lua state first.
#define ITEM_API_TABLE(Name, Params, Args) \
    int Name Params { return GHost != nullptr ? GHost->Name Args : EmptyTable(StateOf Args); }
#define ITEM_API_STRING(Name, Params, Args) \
    std::string Name Params { return GHost != nullptr ? GHost->Name Args : std::string(); }
#define ITEM_API_NUMBER(Name, Params, Args) \
    double Name Params { return GHost != nullptr ? GHost->Name Args : 0.0; }
#include "ui/script/ItemApi.def"

    // Overload resolution picks the two-argument form from the list, so this does not call itself;
    // the local only fills the second parameter and is dropped.
    int getItemSlot(int aItemId)
    {
        int slot = 0;
        return getItemSlot(aItemId, slot);
    }

    double getCooldownForSlot(int aContainer, int aSlot)
    {
        double total = 0.0;
        return getCooldownForSlot(aContainer, aSlot, total);
    }

    int getExperience()
    {
        const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        return player != nullptr ? player->getExp() : 0;
    }

    int getMaxExperience()
    {
        const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        return player != nullptr ? player->getMaxExp() : 0;
    }

    std::string getPlayerExtraName()
    {
        const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        return player != nullptr ? DRX::narrow(player->getExtraName()) : std::string();
    }

    std::string getPlayerAlignmentString()
    {
        const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        // The bound entity may also be an account, or missing; the cast then gives null and the
        // answer falls to "ARU".
        const auto* being = player != nullptr ? dynamic_cast<const GameBeing*>(player->getEntity()) : nullptr;
        return being != nullptr && being->getAlignment() == CharacterCreation::AlignmentPraxis ? "Praxis" : "ARU";
    }

    void setRKPActive(bool aActive)
    {
        if (GateTravelBase* travel = GateTravel())
            travel->setRKPActive(aActive);
    }

    bool isRKPActive()
    {
        const GateTravelBase* travel = GateTravel();
        return travel != nullptr && travel->isRKPActive();
    }

    float getRingTimeRemaining()
    {
        const GateTravelBase* travel = GateTravel();
        return travel != nullptr ? travel->getPassageTimeRemaining() : 0.0f;
    }

    // Archetype code n owns bit n - 1: a mask of 5 (binary 101) enables codes 1 and 3, while code
    // 2 gives (5 >> 1) & 1 = 0. The unsigned cast fills with zeros from the left when a negative
    // mask is shifted.
    bool archetypeEnabled(int aMask, const std::string& aArchetype)
    {
        // No name is another archetype's abbreviation, so the first match is
        // the only one whatever order the codes are tried in.
        for (int code = 1; code <= LastArchetype; ++code)
        {
            if (strcasecmp(aArchetype.c_str(), getArchetypeName(code)) == 0 ||
                strcasecmp(aArchetype.c_str(), getArchetypeAbbreviation(code)) == 0)
                return ((static_cast<std::uint32_t>(aMask) >> (code - 1)) & 1u) != 0;
        }
        return false;
    }

    void dragMailItem(int aMailId)
    {
        // The drag record belongs to the UI host, not the item host; without one the drag is not
        // recorded.
        if (ARVScriptUIHost* ui = ARVScriptUIHost::get())
            ui->setDragInfo(DragMail, aMailId, 0);
    }

    std::string getArchetypeById(int aCode) { return getArchetypeName(aCode); }
    std::string getShortArchetypeById(int aCode) { return getArchetypeAbbreviation(aCode); }
}
