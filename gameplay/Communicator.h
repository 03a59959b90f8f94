// Communicator: the player's chat and feedback channel. Everything the
// client tells the player as a line of text leaves through it: chat from
// other players, system texts the server names by a text id, server error
// codes, channel joins and leaves, nickname notices, tell confirmations, the
// ring keypad's replies, minigame texts and the client's own feedback. Lines
// become queued Event_UI_CommMessageReceived ("MessageReceived" in the
// scripts); joins, leaves and tell confirmations have events of their own,
// and texts of some types also go to Event_UI_SplashMessageReceived.
//
// The outgoing side (CommunicatorRequests.cpp) turns the chat slash commands
// and the script's chat calls into queued Event_NetOut_* requests; say and
// emote are echoed into the player's own chat at once, unless the server
// has gone quiet: then a line is shown as waiting for the server and echoed
// as said only once the server is heard from again (never, when the
// connection is lost).
//
// It keeps the chat channels the player is in and the nicknames the server
// announced (neither is cleared by a lost connection), and waits for cooked
// system texts (category 10), error texts (11) and the special-words list
// (19) that the text filter (ChatTextFilter.h) uses.
//
// Ownership: the program's one is made by the first GetInstance (the
// pre-engine start-up step) on the process hub and lives until exit; tests
// make their own. The cooked-data waits always listen on the process hub,
// where the registry announces elements. The constructor connects every
// handler without a subject, the destructor disconnects them.
//
// Game thread only: the handlers run inside the hub's broadcast, the text
// commands and the script functions call the public operations on the same
// thread. Each line is queued, so it reaches the interface at the next
// broadcast, never inside the call that wrote it.
#pragma once

#include "events/CommandEvents.h"
#include "common/CookedDataListener.h"
#include "common/DRXCountedBase.h"
#include "cooked/CookedTexts.h"
#include "events/CacheEvents.h"
#include "events/EventFamily.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Event_Sys_FrameStart;
struct Event_UI_MinigameText;

class Communicator
{
public:
    // Chat codes shared with the scripts (UIChannel, UILanguage,
    // UISpeakerFlags).
    static constexpr std::int32_t ChannelMission = -3;
    static constexpr std::int32_t ChannelSay = 0;
    static constexpr std::int32_t ChannelEmote = 1;
    static constexpr std::int32_t ChannelYell = 2;
    static constexpr std::int32_t ChannelFeedback = 9;
    static constexpr std::int32_t ChannelTell = 10;
    static constexpr std::int32_t ChannelSplash = 11;
    // A custom channel of server id N is written and sent as 12 + N.
    static constexpr std::int32_t ChannelChat = 12;
    static constexpr std::int32_t LanguageCommon = 2;
    static constexpr std::int32_t SpeakerFlagsNone = 0;
    // Error codes waiting for their text at once: a server that names texts
    // it never sends cannot make the list grow; the oldest wait is dropped.
    static constexpr std::size_t MaxPendingErrorTexts = 64;
    // Seconds without a word from the server after which it counts as
    // quiet: it ticks several times a second, so this is no ordinary lag.
    static constexpr double ServerQuietSeconds = 2.0;
    // Own lines waiting for a quiet server's return; past these a line is
    // only shown as waiting (a player types a few lines a minute).
    static constexpr std::size_t MaxHeldEchoes = 64;

    explicit Communicator(DRX::EventSignal& aHub);
    ~Communicator();
    Communicator(const Communicator&) = delete;
    Communicator& operator=(const Communicator&) = delete;

    // The program's one, on the process hub; made by the first call.
    static Communicator& GetInstance();

    // Queues one chat line. Above the fixed channels the line names the
    // joined channel whose id + 12 is aChannel (the last in name order), else
    // "None".
    void writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                           std::int32_t aSpeakerFlags, const std::wstring& aText);
    // A feedback line: Common, the Feedback channel, no speaker, no flags.
    void writeLocalFeedback(const std::wstring& aText);
    // A system text of a text type on the channels of its routing entry;
    // with the Splash channel among them, a splash event after the lines.
    void showText(std::int32_t aTextType, const std::wstring& aText, const std::wstring& aSpeaker);
    // Asks for the special-words list (the account, when a character plays).
    void requestSpecialWords();
    // Client seconds since the server was last heard from; below 0 without
    // a connection (held lines are dropped). The program's is the net
    // driver's, installed at start-up; without one the server is never
    // quiet.
    void setServerSilence(std::function<double()> aSilence) { mServerSilence = std::move(aSilence); }
    std::size_t heldEchoCount() const { return mHeldEchoes.size(); }

    // The outgoing side. Texts travel as UTF-8.
    void sendPlayerCommunication(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                                 const std::wstring& aText);
    void sendChatMessage(std::uint8_t aLanguage, std::uint8_t aChannel, const std::wstring& aTarget,
                         const std::wstring& aText);
    void sendGMShout(std::uint8_t aIsGlobal, const std::wstring& aText);
    // The id of a joined channel by its name or, failing that, by its
    // decimal number; -1 when the player is in no such channel.
    std::int32_t findChannelId(const std::wstring& aName) const;

    // The text filter: each word that matches a special word is masked.
    // Needs the list (hasSpecialWords).
    std::wstring filterText(const std::wstring& aText) const;
    std::wstring filterWord(const std::wstring& aWord) const;
    bool hasSpecialWords() const { return mSpecialWords.get() != nullptr; }

    // Name to server id of every joined channel, in name order.
    const std::map<std::wstring, std::int32_t>& getChannels() const { return mChannels; }
    const std::map<std::wstring, std::wstring>& getNicknames() const { return mNicknames; }
    std::size_t pendingErrorTextCount() const { return mPendingErrors.size(); }

    // Incoming.
    void onPlayerCommunication(const Event_NetIn_onPlayerCommunication* aEvent, void* aSubject);
    void onSystemCommunication(const Event_NetIn_onSystemCommunication* aEvent, void* aSubject);
    void onChatJoined(const Event_NetIn_onChatJoined* aEvent, void* aSubject);
    void onNickChanged(const Event_NetIn_onNickChanged* aEvent, void* aSubject);
    void onChatLeft(const Event_NetIn_onChatLeft* aEvent, void* aSubject);
    void onTellSent(const Event_NetIn_onTellSent* aEvent, void* aSubject);
    void onRKPReply(const Event_NetIn_onRKPReply* aEvent, void* aSubject);
    void onMinigameText(const Event_UI_MinigameText* aEvent, void* aSubject);
    void onErrorCode(const Event_NetIn_onErrorCode* aEvent, void* aSubject);
    void onErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>* aEvent, void* aSubject);
    void onErrorTextFailed(const Event_Cache_ElementError<std::int32_t, CookedErrorTextType>* aEvent, void* aSubject);
    // Echoes the held lines once the server is heard from again; drops
    // them once the connection is gone.
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

    // The chat slash commands.
    void onTell(const Event_SlashCmd_Tell* aEvent, void* aSubject);
    void onPetition(const Event_SlashCmd_Petition* aEvent, void* aSubject);
    void onNTell(const Event_SlashCmd_NTell* aEvent, void* aSubject);
    void onChatJoin(const Event_SlashCmd_ChatJoin* aEvent, void* aSubject);
    void onChatLeave(const Event_SlashCmd_ChatLeave* aEvent, void* aSubject);
    void onChatSetAFKMessage(const Event_SlashCmd_ChatSetAFKMessage* aEvent, void* aSubject);
    void onChatSetDNDMessage(const Event_SlashCmd_ChatSetDNDMessage* aEvent, void* aSubject);
    void onChatIgnore(const Event_SlashCmd_ChatIgnore* aEvent, void* aSubject);
    void onChatList(const Event_SlashCmd_ChatList* aEvent, void* aSubject);
    void onChatMute(const Event_SlashCmd_ChatMute* aEvent, void* aSubject);
    void onChatUnmute(const Event_SlashCmd_ChatUnmute* aEvent, void* aSubject);
    void onChatKick(const Event_SlashCmd_ChatKick* aEvent, void* aSubject);
    void onChatOp(const Event_SlashCmd_ChatOp* aEvent, void* aSubject);
    void onChatBan(const Event_SlashCmd_ChatBan* aEvent, void* aSubject);
    void onChatUnban(const Event_SlashCmd_ChatUnban* aEvent, void* aSubject);
    void onChatPassword(const Event_SlashCmd_ChatPassword* aEvent, void* aSubject);
    void onYell(const Event_SlashCmd_Yell* aEvent, void* aSubject);
    void onEmote(const Event_SlashCmd_Emote* aEvent, void* aSubject);
    void onSay(const Event_SlashCmd_Say* aEvent, void* aSubject);
    void onSayTeam(const Event_SlashCmd_SayTeam* aEvent, void* aSubject);
    void onSaySquad(const Event_SlashCmd_SaySquad* aEvent, void* aSubject);
    void onSayCommand(const Event_SlashCmd_SayCommand* aEvent, void* aSubject);
    void onSayOfficer(const Event_SlashCmd_SayOfficer* aEvent, void* aSubject);
    void onSayPlatoon(const Event_SlashCmd_SayPlatoon* aEvent, void* aSubject);
    void onSayChannel(const Event_SlashCmd_SayChannel* aEvent, void* aSubject);

    // The cooked-data listeners' handlers, per waiting context.
    void onSystemText(DRX::TypedPropertyTree* aContext, Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent,
                      void* aSubject);
    void onSystemTextFailed(DRX::TypedPropertyTree* aContext,
                            Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void* aSubject);
    void onSpecialWordsReady(DRX::TypedPropertyTree* aContext,
                             Event_Cache_ElementReady<std::int32_t, CookedSpecialWordsType>* aEvent, void* aSubject);
    void onSpecialWordsFailed(DRX::TypedPropertyTree* aContext,
                              Event_Cache_ElementError<std::int32_t, CookedSpecialWordsType>* aEvent, void* aSubject);

private:
    struct TextKey
    {
        using ElementType = CookedTextType;
    };
    struct SpecialWordsKey
    {
        using ElementType = CookedSpecialWordsType;
    };
    using TextListener = CookedDataListener<TextKey, DRX::TypedPropertyTree, Communicator>;
    using SpecialWordsListener = CookedDataListener<SpecialWordsKey, DRX::TypedPropertyTree, Communicator>;

    // One server error while its text is awaited.
    struct ErrorInfoContext
    {
        std::uint8_t mSystemId = 0;
        std::int32_t mInstanceId = 0;
        // The wire's unsigned 16-bit code, the key of its error text.
        std::uint16_t mErrorId = 0;
    };

    template <class Handler>
    void forEachHandler(Handler&& aHandler);
    // Say and emote: sent, then echoed with the local player's name.
    void sayLocally(std::int32_t aChannel, const std::wstring& aText);
    // The channel commands: the id of the channel parameter, or -1 after the
    // "You are not in channel" line.
    std::int32_t requireChannel(const std::wstring& aName);
    // A request on a joined channel ("aChannelID"), with what aFill adds;
    // nothing but the refusal line when the player is not in it.
    template <class Out, class Fill>
    void sendChannelRequest(const std::wstring& aChannel, Fill&& aFill);
    // The moderation requests that name a channel and a player, with or
    // without a flag (-1: none).
    template <class Out>
    void sendChannelPlayerRequest(const DRX::GenericEvent& aCommand, std::int32_t aFlag);
    void queue(DRX::GenericEvent* aEvent);

    DRX::EventSignal& mHub;
    std::map<std::wstring, std::int32_t> mChannels;
    std::map<std::wstring, std::wstring> mNicknames;
    TextListener mTextListener;
    SpecialWordsListener mSpecialWordsListener;
    DRX::RefCountedObj<CookedSpecialWordsType> mSpecialWords;
    // Error codes waiting for their text, oldest first.
    std::deque<ErrorInfoContext> mPendingErrors;
    std::size_t mDroppedErrorWaits = 0;
    // Own lines said while the server was quiet, oldest first.
    struct HeldEcho
    {
        std::int32_t mChannel = 0;
        std::wstring mSpeaker;
        std::wstring mText;
    };
    std::vector<HeldEcho> mHeldEchoes;
    std::function<double()> mServerSilence;
};
