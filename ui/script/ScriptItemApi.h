// Script functions of the inventory, loot, vendor and mail windows, and of
// the player's status they show.
//
// The inventory, the loot list, the vendor and the mail manager are gameplay
// features (a higher target): each function here forwards to the item host
// the start-up installs (ARVScriptItemHost), which reads and drives the
// local player's features and builds the result tables; without a host the
// functions answer 0, false, "" or an empty table and do nothing. The one
// list of functions is ItemApi.def. Game thread only, inside a Lua call.
#pragma once

#include <string>

struct lua_State;

class ARVScriptItemHost
{
public:
    // The host stays the caller's; null removes it.
    static void install(ARVScriptItemHost* aHost);
    static ARVScriptItemHost* get();

#define ITEM_API_INT(Name, Params, Args) virtual int Name Params = 0;
#define ITEM_API_BOOL(Name, Params, Args) virtual bool Name Params = 0;
#define ITEM_API_VOID(Name, Params, Args) virtual void Name Params = 0;
#define ITEM_API_TABLE(Name, Params, Args) virtual int Name Params = 0;
#define ITEM_API_STRING(Name, Params, Args) virtual std::string Name Params = 0;
#define ITEM_API_NUMBER(Name, Params, Args) virtual double Name Params = 0;
#include "ui/script/ItemApi.def"

protected:
    ~ARVScriptItemHost() = default;
};

namespace ARVScript
{
#define ITEM_API_INT(Name, Params, Args) int Name Params;
#define ITEM_API_BOOL(Name, Params, Args) bool Name Params;
#define ITEM_API_VOID(Name, Params, Args) void Name Params;
#define ITEM_API_TABLE(Name, Params, Args) int Name Params;
#define ITEM_API_STRING(Name, Params, Args) std::string Name Params;
#define ITEM_API_NUMBER(Name, Params, Args) double Name Params;
#include "ui/script/ItemApi.def"

    // The drag record of a mail message: {Mail, aMailId, 0}, whether or not
    // the id names a message.
    void dragMailItem(int aMailId);

    // The local player's status, read from the proxy player itself (below
    // the gameplay features, so no host): 0, "", "ARU" and false before
    // there is one. The keypad flag lives with the player's ring travel.
    int getExperience();
    int getMaxExperience();
    std::string getPlayerExtraName();
    // "Praxis" when the bound entity is a being of alignment 1, else "ARU".
    std::string getPlayerAlignmentString();
    void setRKPActive(bool aActive);
    bool isRKPActive();
    // Seconds left to walk through the ring the player dialled open; 0 when none.
    float getRingTimeRemaining();
    // The bit of aMask that the archetype's name or two-letter abbreviation
    // (any case) stands for; false for a text that names none.
    bool archetypeEnabled(int aMask, const std::string& aArchetype);
    std::string getArchetypeById(int aCode);
    std::string getShortArchetypeById(int aCode);

    // The forms without the optional second result's starting value, which
    // tolua++ calls when the script leaves it out; they give the first result.
    int getItemSlot(int aItemId);
    double getCooldownForSlot(int aContainer, int aSlot);
}
