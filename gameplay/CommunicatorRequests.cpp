// The communicator's outgoing side: the chat slash commands and the script's
// chat calls become queued Event_NetOut_* requests (sent by the server call
// bindings). Nothing waits for an answer: the server's come back as the
// incoming events of Communicator.cpp.
#include "gameplay/Communicator.h"

#include "common/DRXString.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/SystemEvents.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <utility>

namespace
{
    // A property the command lacks reads as an empty string, so the handlers below treat a
    // left-out argument and an empty one alike.
    std::wstring Text(const DRX::GenericEvent& aCommand, const char* aName)
    {
        std::wstring value;
        aCommand.getProperty(aName, value, std::wstring());
        return value;
    }

    // The local player's being name, "<Unknown>" without one.
    std::wstring LocalSpeaker()
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        const auto* being = proxy != nullptr ? dynamic_cast<const GameBeing*>(proxy->getEntity()) : nullptr;
        return being != nullptr ? being->getBeingName() : std::wstring(L"<Unknown>");
    }
}

// Callers fill the event under a unique_ptr and release it only in the call to this method, so it
// is still freed if setting a property throws. The pointer must not be used after the call.
void Communicator::queue(DRX::GenericEvent* aEvent)
{
    aEvent->emit(mHub, true); // the hub owns it now
}

// The common exit for player chat: tells, yells, says and group lines differ in the channel byte
// and the target. The slash commands leave aTarget empty except for tells.
void Communicator::sendPlayerCommunication(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                                           const std::wstring& aText)
{
    auto event = std::make_unique<Event_NetOut_sendPlayerCommunication>();
    event->setProperty("Language", aLanguage);
    event->setProperty("Channel", aChannel);
    event->setProperty("Target", DRX::narrow(aTarget));
    event->setProperty("Text", DRX::narrow(aText));
    queue(event.release());
}

void Communicator::sendChatMessage(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                                   const std::wstring& aText)
{
    sendPlayerCommunication(aLanguage, aChannel, aTarget, aText);
}

void Communicator::sendGMShout(std::uint8_t aIsGlobal, const std::wstring& aText)
{
    auto event = std::make_unique<Event_NetOut_SendGMShout>();
    event->setProperty("isGlobal", aIsGlobal);
    event->setProperty("Text", DRX::narrow(aText));
    queue(event.release());
}

// Resolves what the player typed to the id of a joined channel, or -1. The name is tried first, so
// a channel called "5" wins over the channel whose id is 5. With just "trade" joined, as id 2,
// "trade" and " +2" both give 2, while "2x" and "7" give -1.
std::int32_t Communicator::findChannelId(const std::wstring& aName) const
{
    if (const auto entry = mChannels.find(aName); entry != mChannels.end())
        return entry->second;
    // Then as a decimal number (leading blanks and a sign accepted); an empty
    // name reads as 0, trailing text of any kind is no number.
    long number = 0;
    if (!aName.empty())
    {
        wchar_t* end = nullptr;
        // wcstol reports overflow through errno but never clears it, so a stale ERANGE from
        // earlier code would reject a good number.
        errno = 0;
        number = std::wcstol(aName.c_str(), &end, 10);
        if (end != aName.c_str() + aName.size() || errno == ERANGE || end == aName.c_str())
            return -1;
    }
    for (const auto& [name, id] : mChannels)
        if (id == number)
            return id;
    return -1;
}

// findChannelId plus the message to the player. A negative result means the player has been told
// already, so callers just return.
std::int32_t Communicator::requireChannel(const std::wstring& aName)
{
    const std::int32_t id = findChannelId(aName);
    if (id < 0)
        writeLocalFeedback(L"You are not in channel: " + aName);
    return id;
}

// The request is queued in every case; only the local echo depends on the server being heard. An
// echo that cannot be shown yet goes to mHeldEchoes, and onFrameStart writes it later.
void Communicator::sayLocally(std::int32_t aChannel, const std::wstring& aText)
{
    sendPlayerCommunication(LanguageCommon, static_cast<std::uint8_t>(aChannel), std::wstring(), aText);
    // A quiet server may be gone: the line is not shown as said until it is
    // heard from again (held lines keep their order behind the first).
    const bool quiet = mServerSilence && mServerSilence() > ServerQuietSeconds;
    // A line said after the server is back, but before onFrameStart has written the held ones,
    // must be held too or it would appear ahead of them.
    if (!quiet && mHeldEchoes.empty())
    {
        writeLocalMessage(LanguageCommon, aChannel, LocalSpeaker(), SpeakerFlagsNone, aText);
        return;
    }
    writeLocalFeedback(L"Waiting for the server: " + aText);
    // Past the limit the line was still sent and the waiting notice shown, but its echo is
    // dropped. The speaker's name is taken now, so the later echo carries the name in use when the
    // line was said.
    if (mHeldEchoes.size() < MaxHeldEchoes)
        mHeldEchoes.push_back({aChannel, LocalSpeaker(), aText});
}

// Settles the held echoes by the length of the silence: above ServerQuietSeconds they stay, below
// zero they are discarded, and in between they are written in the order they were said. Without an
// mServerSilence callback the silence counts as zero.
void Communicator::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (mHeldEchoes.empty())
        return;
    const double silence = mServerSilence ? mServerSilence() : 0.0;
    if (silence > ServerQuietSeconds)
        return;
    // Offline: the connection is lost and the lines with it.
    if (silence < 0.0)
    {
        mHeldEchoes.clear();
        return;
    }
    // The member is emptied before the loop, so a line held while these are written lands in a
    // fresh list and cannot disturb the iteration.
    for (const HeldEcho& echo : std::exchange(mHeldEchoes, {}))
        writeLocalMessage(LanguageCommon, echo.mChannel, echo.mSpeaker, SpeakerFlagsNone, echo.mText);
}

// The channel is resolved before the event is made: when that fails, there is no event and aFill
// is not run. aFill finishes before this returns, so the callers' lambdas may capture locals by
// reference.
template <class Out, class Fill>
void Communicator::sendChannelRequest(const std::wstring& aChannel, Fill&& aFill)
{
    const std::int32_t id = requireChannel(aChannel);
    if (id < 0)
        return;
    auto event = std::make_unique<Out>();
    event->setProperty("aChannelID", static_cast<std::uint8_t>(id));
    aFill(*event);
    queue(event.release());
}

// A negative aFlag leaves "aFlag" out of the request, as for kick and op. Zero and one are sent,
// which lets mute and unmute, or ban and unban, share one event type.
template <class Out>
void Communicator::sendChannelPlayerRequest(const DRX::GenericEvent& aCommand, std::int32_t aFlag)
{
    const std::string player = DRX::narrow(Text(aCommand, "aPlayerName"));
    sendChannelRequest<Out>(Text(aCommand, "aChannelName"), [&](DRX::GenericEvent& aRequest) {
        aRequest.setProperty("aPlayerName", player);
        if (aFlag >= 0)
            aRequest.setProperty("aFlag", static_cast<std::uint8_t>(aFlag));
    });
}

void Communicator::onTell(const Event_SlashCmd_Tell* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, ChannelTell, Text(*aEvent, "Player"), Text(*aEvent, "TextMessage"));
}

void Communicator::onPetition(const Event_SlashCmd_Petition* aEvent, void*)
{
    auto event = std::make_unique<Event_NetOut_Petition>();
    event->setProperty("aMessage", DRX::narrow(Text(*aEvent, "aMessage")));
    queue(event.release());
}

// Like onTell, but the target is looked up in mNicknames first; an unknown nickname sends nothing.
void Communicator::onNTell(const Event_SlashCmd_NTell* aEvent, void*)
{
    const std::wstring nickname = Text(*aEvent, "Nickname");
    const auto entry = mNicknames.find(nickname);
    if (entry == mNicknames.end())
    {
        writeLocalFeedback(L"No player has nickname " + nickname);
        return;
    }
    sendPlayerCommunication(LanguageCommon, ChannelTell, entry->second, Text(*aEvent, "TextMessage"));
}

// Uses findChannelId rather than requireChannel because not being in the channel is the normal
// case here and needs no message. Since numbers resolve too, typing the id of a joined channel
// also counts as being in it.
void Communicator::onChatJoin(const Event_SlashCmd_ChatJoin* aEvent, void*)
{
    const std::wstring name = Text(*aEvent, "ChannelName");
    if (findChannelId(name) >= 0)
        return; // already in it
    auto event = std::make_unique<Event_NetOut_ChatJoin>();
    event->setProperty("aChannelName", DRX::narrow(name));
    event->setProperty("aChannelPassword", DRX::narrow(Text(*aEvent, "ChannelPassword")));
    queue(event.release());
}

void Communicator::onChatLeave(const Event_SlashCmd_ChatLeave* aEvent, void*)
{
    sendChannelRequest<Event_NetOut_ChatLeave>(Text(*aEvent, "ChannelName"), [](DRX::GenericEvent&) {});
}

void Communicator::onChatSetAFKMessage(const Event_SlashCmd_ChatSetAFKMessage* aEvent, void*)
{
    auto event = std::make_unique<Event_NetOut_ChatSetAFKMessage>();
    event->setProperty("aAFKMessage", DRX::narrow(Text(*aEvent, "aMessage")));
    queue(event.release());
}

void Communicator::onChatSetDNDMessage(const Event_SlashCmd_ChatSetDNDMessage* aEvent, void*)
{
    auto event = std::make_unique<Event_NetOut_ChatSetDNDMessage>();
    event->setProperty("aDNDMessage", DRX::narrow(Text(*aEvent, "aMessage")));
    queue(event.release());
}

// The command holds a bool and the request a byte, so the flag becomes 0 or 1; a missing flag
// means 0.
void Communicator::onChatIgnore(const Event_SlashCmd_ChatIgnore* aEvent, void*)
{
    bool flag = false;
    aEvent->getProperty("aFlag", flag, false);
    auto event = std::make_unique<Event_NetOut_ChatIgnore>();
    event->setProperty("aPlayerName", DRX::narrow(Text(*aEvent, "aPlayerName")));
    event->setProperty("aFlag", static_cast<std::uint8_t>(flag ? 1 : 0));
    queue(event.release());
}

void Communicator::onChatList(const Event_SlashCmd_ChatList* aEvent, void*)
{
    sendChannelRequest<Event_NetOut_ChatList>(Text(*aEvent, "aChannelName"), [](DRX::GenericEvent&) {});
}

void Communicator::onChatMute(const Event_SlashCmd_ChatMute* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatMute>(*aEvent, 1);
}

void Communicator::onChatUnmute(const Event_SlashCmd_ChatUnmute* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatMute>(*aEvent, 0);
}

void Communicator::onChatKick(const Event_SlashCmd_ChatKick* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatKick>(*aEvent, -1);
}

void Communicator::onChatOp(const Event_SlashCmd_ChatOp* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatOp>(*aEvent, -1);
}

void Communicator::onChatBan(const Event_SlashCmd_ChatBan* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatBan>(*aEvent, 1);
}

void Communicator::onChatUnban(const Event_SlashCmd_ChatUnban* aEvent, void*)
{
    sendChannelPlayerRequest<Event_NetOut_ChatBan>(*aEvent, 0);
}

void Communicator::onChatPassword(const Event_SlashCmd_ChatPassword* aEvent, void*)
{
    const std::string password = DRX::narrow(Text(*aEvent, "aChannelPassword"));
    sendChannelRequest<Event_NetOut_ChatPassword>(
        Text(*aEvent, "aChannelName"),
        [&](DRX::GenericEvent& aRequest) { aRequest.setProperty("aChannelPassword", password); });
}

void Communicator::onYell(const Event_SlashCmd_Yell* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, ChannelYell, std::wstring(), Text(*aEvent, "TextMessage"));
}

void Communicator::onEmote(const Event_SlashCmd_Emote* aEvent, void*)
{
    sayLocally(ChannelEmote, Text(*aEvent, "TextMessage"));
}

void Communicator::onSay(const Event_SlashCmd_Say* aEvent, void*)
{
    sayLocally(ChannelSay, Text(*aEvent, "TextMessage"));
}

// Team, squad, command, officer and platoon lines take the same path with channel numbers 3 to 7,
// an empty target and no local echo.
void Communicator::onSayTeam(const Event_SlashCmd_SayTeam* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, 3, std::wstring(), Text(*aEvent, "TextMessage"));
}

void Communicator::onSaySquad(const Event_SlashCmd_SaySquad* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, 4, std::wstring(), Text(*aEvent, "TextMessage"));
}

void Communicator::onSayCommand(const Event_SlashCmd_SayCommand* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, 5, std::wstring(), Text(*aEvent, "TextMessage"));
}

void Communicator::onSayOfficer(const Event_SlashCmd_SayOfficer* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, 6, std::wstring(), Text(*aEvent, "TextMessage"));
}

void Communicator::onSayPlatoon(const Event_SlashCmd_SayPlatoon* aEvent, void*)
{
    sendPlayerCommunication(LanguageCommon, 7, std::wstring(), Text(*aEvent, "TextMessage"));
}

// A chat channel's line travels as ordinary player communication, not through sendChannelRequest.
// Its id is shifted by ChannelChat, and the modulo keeps the sum within the channel byte.
void Communicator::onSayChannel(const Event_SlashCmd_SayChannel* aEvent, void*)
{
    const std::int32_t id = requireChannel(Text(*aEvent, "aChannelName"));
    if (id < 0)
        return;
    sendPlayerCommunication(LanguageCommon, static_cast<std::uint8_t>((id + ChannelChat) % 256), std::wstring(),
                            Text(*aEvent, "TextMessage"));
}
