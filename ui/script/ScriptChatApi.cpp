/*
 * Carries chat calls between Lua and the one installed host, widening UTF-8 texts on the way in
 * and narrowing channel names on the way out. Each script function tests the shared host pointer
 * itself, so a call made without a host ends in nothing, false or an empty table.
 */
#include "ui/script/ScriptChatApi.h"

#include "common/DRXString.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    ARVScriptChatHost* GHost = nullptr;
}

void ARVScriptChatHost::install(ARVScriptChatHost* aHost)
{
    GHost = aHost;
}

ARVScriptChatHost* ARVScriptChatHost::get()
{
    return GHost;
}

namespace ARVScript
{
    // The host takes language before channel, the reverse of the script's order; both are
    // integers, so a swap would compile unnoticed.
    void sendChatMessage(const std::string& aText, int aChannel, const std::string& aTarget, int aLanguage)
    {
        // Channel and language travel as 8-bit codes, as the server reads them.
        if (GHost != nullptr)
            GHost->sendChatMessage(static_cast<std::uint8_t>(aLanguage), static_cast<std::uint8_t>(aChannel),
                                   DRX::widen(aTarget), DRX::widen(aText));
    }

    void writeLocalFeedback(const std::string& aText)
    {
        if (GHost != nullptr)
            GHost->writeLocalFeedback(DRX::widen(aText));
    }

    void writeLocalMessage(int aLanguage, int aChannel, const std::string& aSpeaker, int aSpeakerFlags,
                           const std::string& aText)
    {
        if (GHost != nullptr)
            GHost->writeLocalMessage(aLanguage, aChannel, DRX::widen(aSpeaker), aSpeakerFlags, DRX::widen(aText));
    }

    int getChannels(lua_State* aState)
    {
        lua_newtable(aState);
        const auto* channels = GHost != nullptr ? GHost->getChannels() : nullptr;
        if (channels != nullptr)
            for (const auto& [name, id] : *channels)
            {
                const std::string key = DRX::narrow(name);
                lua_pushlstring(aState, key.data(), key.size());
                lua_pushinteger(aState, id);
                // Key and value lie above the table, which puts it at -3; the call pops both and
                // leaves the table on top for the next name.
                lua_rawset(aState, -3);
            }
        return 1;
    }

    bool answerGroupInvitation(int aGroup, bool aAccept)
    {
        return GHost != nullptr && GHost->answerGroupInvitation(aGroup, aAccept);
    }
}
