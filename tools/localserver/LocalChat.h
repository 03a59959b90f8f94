// LocalChat: the local server's side of the chat and the groups, for the
// played character of a session:
//
//   sendPlayerCommunication  say (0) and emote (1) go to nobody else (the
//                            client echoes them itself); yell and the group
//                            channels (2-7) come back from the player's name;
//                            a joined channel's line (12 + id) too; a tell
//                            (10) to the peer is confirmed (onTellSent) and
//                            answered by the peer with a team invitation;
//                            a tell to anybody else: "<name> is not online."
//   chatJoin / chatLeave     onChatJoined with the channel's id (1, 2, ... in
//                            joining order; a joined name keeps its id) /
//                            onChatLeft
//   squadInvite              the peer joins: onSquadJoined (the player leads)
//                            and the peer says so
//   teamInviteResponse       the answer to the peer's invitation: the peer
//                            says welcome (onTeamJoined) or accepts a no
//
// The peer ("Rowan") is a second player who exists only by name. Channels
// and the invitation are per session. Runs on the server's thread.
#pragma once

#include "net/DataType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class MethodDescription;

class LocalChat
{
public:
    static constexpr const char* PeerName = "Rowan";
    // Channels one session can join; more are refused by the server's line.
    static constexpr std::size_t MaxChannels = 32;
    // Characters of a channel's name.
    static constexpr std::size_t MaxChannelName = 32;

    struct State
    {
        std::map<std::string, std::uint8_t> channels;
        std::uint8_t nextChannelId = 1;
        std::int32_t nextRequestId = 1;
        // The team invitation waiting for the player's answer; 0: none.
        std::int32_t teamRequest = 0;
        bool inTeam = false;
    };

    // Sends one call of a client method of the played character.
    using Send = std::function<void(const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // True when aMethod is the chat's and was played (answers sent through
    // aSend); false leaves it to the rest of the server.
    static bool answer(State& aState, const std::string& aPlayerName, std::int32_t aPlayerId,
                       const MethodDescription& aMethod, const DataType::PropertyTree& aRequest, const Send& aSend);
};
