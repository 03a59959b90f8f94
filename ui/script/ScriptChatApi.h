// Script functions of the chat window: chat sent to the server, lines
// written into the player's own chat, the joined chat channels, and the
// player's answer to a group invitation.
//
// The chat communicator and the teams are gameplay features (a higher
// target): what these functions need of them goes through ARVScriptChatHost,
// which the start-up installs; without one they do nothing and answer their
// neutral result. Texts are UTF-8 on the Lua side. Game thread only, inside a
// Lua call.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct lua_State;

class ARVScriptChatHost
{
public:
    // The host stays the caller's; null removes it.
    static void install(ARVScriptChatHost* aHost);
    static ARVScriptChatHost* get();

    virtual void sendChatMessage(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                                 const std::wstring& aText) = 0;
    virtual void writeLocalFeedback(const std::wstring& aText) = 0;
    virtual void writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                                   std::int32_t aSpeakerFlags, const std::wstring& aText) = 0;
    virtual const std::map<std::wstring, std::int32_t>* getChannels() const = 0;
    // False when no invitation of aGroup (0 squad, 1 team, 2 command) waits.
    virtual bool answerGroupInvitation(std::int32_t aGroup, bool aAccept) = 0;

protected:
    ~ARVScriptChatHost() = default;
};

namespace ARVScript
{
    void sendChatMessage(const std::string& aText, int aChannel, const std::string& aTarget, int aLanguage);
    void writeLocalFeedback(const std::string& aText);
    void writeLocalMessage(int aLanguage, int aChannel, const std::string& aSpeaker, int aSpeakerFlags,
                           const std::string& aText);
    // Channel name to id, in name order; an empty table without channels.
    int getChannels(lua_State* aState);
    bool answerGroupInvitation(int aGroup, bool aAccept);
}
