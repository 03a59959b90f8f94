/*
 * Plays chat and group requests against the caller's State, which holds all that lasts between
 * calls; the class itself stores nothing. LocalChat::answer picks a branch by the method's name,
 * reads its arguments, updates State and reports back only through the Send callback. Three
 * branches are linked through State: a tell to the peer stores an invitation id,
 * teamInviteResponse must bring that id back, and accepting it changes how later tells are
 * answered. Chat lines are refused or echoed by the channels that chatJoin and chatLeave keep.
 */
#include "tools/localserver/LocalChat.h"

#include "net/EntityMethods.h"
#include "tools/localserver/LocalNames.h"

#include <algorithm>
#include <cctype>

namespace
{
    // Compares without regard to case. The four-iterator std::equal also compares lengths, so
    // "rowan" matches "Rowan" but "Row" does not.
    bool SameName(const std::string& aLeft, const std::string& aRight)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be, hence the casts.
        return std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(), [](char aA, char aB) {
            return std::tolower(static_cast<unsigned char>(aA)) == std::tolower(static_cast<unsigned char>(aB));
        });
    }

    // An empty aSpeaker marks the server's own lines; the peer's and the player's lines carry a
    // name.
    void Line(const LocalChat::Send& aSend, std::uint8_t aChannel, const std::string& aSpeaker, const std::string& aText)
    {
        DataType::PropertyTree line;
        line.setProperty("Channel", aChannel);
        line.setProperty("Language", std::uint8_t{2});
        line.setProperty("Speaker", aSpeaker);
        line.setProperty("SpeakerFlags", std::uint8_t{0});
        line.setProperty("Text", aText);
        aSend("onPlayerCommunication", line);
    }

    constexpr std::uint8_t ServerChannel = 8;
    constexpr std::uint8_t TellChannel = 10;
    constexpr std::uint8_t FirstChatChannel = 12;
}

// Returns true for refused and ignored requests too, so a true result means only that nobody else
// needs to handle the method.
bool LocalChat::answer(State& aState, const std::string& aPlayerName, std::int32_t aPlayerId,
                       const MethodDescription& aMethod, const DataType::PropertyTree& aRequest, const Send& aSend)
{
    const std::string& name = aMethod.name();
    if (name == "sendPlayerCommunication")
    {
        std::uint8_t channel = 0;
        std::string target;
        std::string text;
        aRequest.getProperty("Channel", channel);
        aRequest.getProperty("Target", target);
        aRequest.getProperty("Text", text);
        if (channel == TellChannel)
        {
            if (!SameName(target, PeerName))
            {
                Line(aSend, ServerChannel, std::string(), target + " is not online.");
                return true;
            }
            DataType::PropertyTree sent;
            // The confirmation carries PeerName's own spelling, so a tell to "rowan" is shown as
            // sent to "Rowan".
            sent.setProperty("aTarget", std::string(PeerName));
            sent.setProperty("aText", text);
            aSend("onTellSent", sent);
            if (aState.inTeam)
            {
                Line(aSend, TellChannel, PeerName, "Good to have you on the team, " + aPlayerName + ".");
                return true;
            }
            Line(aSend, TellChannel, PeerName, "Hello, " + aPlayerName + ". Join my team?");
            // Ids start at 1, which keeps 0 free for "no invitation". A second tell before the
            // answer replaces the pending id: after invitations 1 and 2, only an answer to 2
            // counts.
            aState.teamRequest = aState.nextRequestId++;
            DataType::PropertyTree invite;
            invite.setProperty("aInviterName", std::string(PeerName));
            invite.setProperty("aRequestID", aState.teamRequest);
            aSend("onTeamInvite", invite);
            return true;
        }
        if (channel <= 1)
            return true; // heard by those around, who are not here
        if (channel >= FirstChatChannel)
        {
            const auto joined = std::find_if(aState.channels.begin(), aState.channels.end(), [&](const auto& aEach) {
                // A joined channel with id 1 is spoken on as 13. The sum is made in int, so it
                // cannot wrap to a small channel number.
                return aEach.second + FirstChatChannel == channel;
            });
            if (joined == aState.channels.end())
                return true;
        }
        Line(aSend, channel, aPlayerName, text);
        return true;
    }
    if (name == "chatJoin")
    {
        std::string channelName;
        aRequest.getProperty("aChannelName", channelName);
        auto joined = aState.channels.find(channelName);
        if (joined == aState.channels.end())
        {
            // Limits apply only to names not joined yet, so joining a channel again still works
            // when the session is full.
            if (channelName.empty() || !LocalNames::Fits(channelName, MaxChannelName) ||
                aState.channels.size() >= MaxChannels)
            {
                Line(aSend, ServerChannel, std::string(), "You cannot join that channel.");
                return true;
            }
            joined = aState.channels.emplace(channelName, aState.nextChannelId++).first;
        }
        DataType::PropertyTree event;
        event.setProperty("ChannelName", joined->first);
        event.setProperty("ChannelID", joined->second);
        // Sent for a repeated join as well, with the id the channel already has.
        aSend("onChatJoined", event);
        return true;
    }
    if (name == "chatLeave")
    {
        std::uint8_t id = 0;
        aRequest.getProperty("aChannelID", id);
        const auto joined = std::find_if(aState.channels.begin(), aState.channels.end(),
                                         [&](const auto& aEach) { return aEach.second == id; });
        if (joined == aState.channels.end())
            return true;
        DataType::PropertyTree event;
        // The name has to be copied out before the erase, which invalidates the iterator.
        event.setProperty("ChannelName", joined->first);
        aState.channels.erase(joined);
        aSend("onChatLeft", event);
        return true;
    }
    if (name == "squadInvite")
    {
        std::string invited;
        aRequest.getProperty("aPlayerName", invited);
        if (!SameName(invited, PeerName))
        {
            Line(aSend, ServerChannel, std::string(), invited + " is not online.");
            return true;
        }
        DataType::PropertyTree joined;
        // No squad membership is kept in State, so a repeated invitation is answered in the same
        // way.
        joined.setProperty("aLeader", aPlayerId);
        aSend("onSquadJoined", joined);
        Line(aSend, TellChannel, PeerName, "Glad to join your squad, " + aPlayerName + ".");
        return true;
    }
    if (name == "teamInviteResponse")
    {
        std::int32_t request = 0;
        char response = 0; // INT8 travels as char
        aRequest.getProperty("aRequestID", request);
        aRequest.getProperty("aResponse", response);
        if (request == 0 || request != aState.teamRequest)
            return true; // no such invitation: nothing to answer
        // Cleared before either reply, so a second answer to the same invitation is ignored.
        aState.teamRequest = 0;
        if (response != 0)
        {
            aState.inTeam = true;
            aSend("onTeamJoined", DataType::PropertyTree());
            Line(aSend, TellChannel, PeerName, "Welcome to the team!");
        }
        else
            Line(aSend, TellChannel, PeerName, "Maybe later, then.");
        return true;
    }
    return false;
}
