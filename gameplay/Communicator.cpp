/*
 * Turns server messages, cooked texts and minigame texts into queued interface events. Texts that
 * arrive complete are widened and written at once through writeLocalMessage or its feedback
 * shorthand. System texts and error codes arrive as ids: their handlers first record the wait,
 * then request the cooked text, and the ready handler writes the line. Channel joins and leaves,
 * nickname notices and tell confirmations also pass through here, and the first two keep the
 * channel map that names custom channels in later lines. A message that lacks a required property
 * is dropped before it changes any state.
 */
#include "gameplay/Communicator.h"

#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "input/SystemOption.h"
#include "input/SystemOptionManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"

#include <array>
#include <memory>
#include <vector>

namespace
{
    // The channels a system text of each text type (0-32) is written on, in
    // order. Types without a row show nothing; 33 and above use row 0.
    const std::vector<std::int32_t>& RoutingEntry(std::int32_t aTextType)
    {
        // Built once, on the first call, and constant afterwards, so the returned reference stays
        // valid. Rows not assigned here are empty vectors, row 0 among them.
        static const std::array<std::vector<std::int32_t>, 33> table = [] {
            std::array<std::vector<std::int32_t>, 33> rows;
            rows[7] = {Communicator::ChannelSplash, Communicator::ChannelMission};  // mission
            rows[8] = {Communicator::ChannelSplash, Communicator::ChannelMission};  // objective
            rows[9] = {Communicator::ChannelSplash, Communicator::ChannelMission};  // step
            rows[11] = {Communicator::ChannelSplash};                               // discovery
            rows[12] = {Communicator::ChannelSplash};                               // level
            rows[31] = {Communicator::ChannelSplash, Communicator::ChannelFeedback};
            return rows;
        }();
        // The unsigned cast lets one comparison cover both ends of the range: -1 becomes
        // 4294967295 and falls back to row 0 just as 33 does. Row 0 is empty, so such types write
        // no line.
        const auto index = static_cast<std::uint32_t>(aTextType);
        return table[index < table.size() ? index : 0];
    }

    template <class E>
    void Queue(DRX::EventSignal& aHub, std::unique_ptr<E> aEvent)
    {
        // The unique_ptr still owns the event while Emit runs and lets go only afterwards. Callers
        // must fill in every field before they call Queue.
        aHub.Emit(aEvent.get());
        aEvent.release(); // the hub owns it now
    }

    // A required property of a server message: a failed check when missing.
    template <class T>
    bool Require(const DRX::GenericEvent& aEvent, const char* aName, T& aValue, const char* aExpression)
    {
        // Handlers join these calls with ||, so the first missing property ends the reading and
        // the handler returns without acting.
        const bool found = aEvent.getProperty(aName, aValue);
        checkMsg(found, aExpression);
        return found;
    }
}

Communicator::Communicator(DRX::EventSignal& aHub)
    : mHub(aHub), mTextListener(this, &Communicator::onSystemText, &Communicator::onSystemTextFailed),
      mSpecialWordsListener(this, &Communicator::onSpecialWordsReady, &Communicator::onSpecialWordsFailed)
{
    // A generic lambda, because each handler takes its own event type and so has a different
    // pointer type.
    forEachHandler([this](auto aHandler) { mHub.Connect(this, aHandler); });
    mHub.Connect(this, &Communicator::onErrorText);
    mHub.Connect(this, &Communicator::onErrorTextFailed);
    mHub.Connect(this, &Communicator::onFrameStart);
}

Communicator::~Communicator()
{
    // The object must be off the hub before its members go, since a later broadcast would call
    // handlers on a destroyed object.
    mHub.Disconnect(this, &Communicator::onFrameStart);
    mHub.Disconnect(this, &Communicator::onErrorTextFailed);
    mHub.Disconnect(this, &Communicator::onErrorText);
    forEachHandler([this](auto aHandler) { mHub.Disconnect(this, aHandler); });
}

// The one list from which the constructor connects and the destructor disconnects, so the two
// cannot drift apart. A handler added here is covered on both sides; the error text and frame
// handlers are connected by name instead and need a line in each.
template <class Handler>
void Communicator::forEachHandler(Handler&& aHandler)
{
    aHandler(&Communicator::onPlayerCommunication);
    aHandler(&Communicator::onSystemCommunication);
    aHandler(&Communicator::onChatJoined);
    aHandler(&Communicator::onNickChanged);
    aHandler(&Communicator::onChatLeft);
    aHandler(&Communicator::onTellSent);
    aHandler(&Communicator::onRKPReply);
    aHandler(&Communicator::onMinigameText);
    aHandler(&Communicator::onTell);
    aHandler(&Communicator::onPetition);
    aHandler(&Communicator::onNTell);
    aHandler(&Communicator::onChatJoin);
    aHandler(&Communicator::onChatLeave);
    aHandler(&Communicator::onChatSetAFKMessage);
    aHandler(&Communicator::onChatSetDNDMessage);
    aHandler(&Communicator::onChatIgnore);
    aHandler(&Communicator::onChatList);
    aHandler(&Communicator::onChatMute);
    aHandler(&Communicator::onChatUnmute);
    aHandler(&Communicator::onChatKick);
    aHandler(&Communicator::onChatOp);
    aHandler(&Communicator::onChatBan);
    aHandler(&Communicator::onChatUnban);
    aHandler(&Communicator::onChatPassword);
    aHandler(&Communicator::onYell);
    aHandler(&Communicator::onEmote);
    aHandler(&Communicator::onSay);
    aHandler(&Communicator::onSayTeam);
    aHandler(&Communicator::onSaySquad);
    aHandler(&Communicator::onSayCommand);
    aHandler(&Communicator::onSayOfficer);
    aHandler(&Communicator::onSayPlatoon);
    aHandler(&Communicator::onSayChannel);
    aHandler(&Communicator::onErrorCode);
}

Communicator& Communicator::GetInstance()
{
    static Communicator communicator(ARVEventManager::GetInstance());
    return communicator;
}

void Communicator::writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                                     std::int32_t aSpeakerFlags, const std::wstring& aText)
{
    auto line = std::make_unique<Event_UI_CommMessageReceived>();
    line->mChannelName = L"None";
    // Stays "None" for the fixed channels, which all lie below 12. For a custom channel the server
    // id is shifted: a channel joined with id 3 is written as 15, and 3 + 12 == 15 finds its name.
    // An id that matches no joined channel also leaves "None".
    if (aChannel >= ChannelChat)
        for (const auto& [name, id] : mChannels)
            if (id + ChannelChat == aChannel)
                line->mChannelName = name; // the last in name order wins
    line->mChannel = aChannel;
    line->mSpeaker = aSpeaker;
    line->mSpeakerFlags = aSpeakerFlags;
    line->mLanguage = aLanguage;
    line->mText = aText;
    Queue(mHub, std::move(line));
}

void Communicator::writeLocalFeedback(const std::wstring& aText)
{
    writeLocalMessage(LanguageCommon, ChannelFeedback, std::wstring(), SpeakerFlagsNone, aText);
}

void Communicator::showText(std::int32_t aTextType, const std::wstring& aText, const std::wstring& aSpeaker)
{
    // Remembers whether a line went to the Splash channel. Type 7 writes a line on channel 11,
    // then one on -3, then queues the splash event; type 31 does the same with 11 and 9; type 5
    // has an empty row and queues nothing.
    bool splash = false;
    for (const std::int32_t channel : RoutingEntry(aTextType))
    {
        writeLocalMessage(LanguageCommon, channel, aSpeaker, SpeakerFlagsNone, aText);
        splash = splash || channel == ChannelSplash;
    }
    if (!splash)
        return;
    auto event = std::make_unique<Event_UI_SplashMessageReceived>();
    event->mTextType = aTextType;
    event->mText = aText;
    Queue(mHub, std::move(event));
}

void Communicator::requestSpecialWords()
{
    // The wait is set before the request, so the answer cannot come before someone listens for it.
    // The list is the single element with key 0, and its handlers use no context, hence the null.
    mSpecialWordsListener.wait(0, nullptr);
    LibCategoryRegistry::requestElement<CookedSpecialWordsType>(0);
}

void Communicator::onPlayerCommunication(const Event_NetIn_onPlayerCommunication* aEvent, void*)
{
    // Read as unsigned bytes, so a channel from the server is 0 to 255 and can never be the
    // negative mission channel.
    std::uint8_t channel = 0;
    std::uint8_t language = 0;
    std::uint8_t speakerFlags = 0;
    std::string speaker;
    std::string text;
    if (!Require(*aEvent, "Channel", channel, "aEvent->getProperty( \"Channel\", channel )") ||
        !Require(*aEvent, "Language", language, "aEvent->getProperty( \"Language\", language )") ||
        !Require(*aEvent, "Speaker", speaker, "aEvent->getProperty( \"Speaker\", speaker )") ||
        !Require(*aEvent, "SpeakerFlags", speakerFlags, "aEvent->getProperty( \"SpeakerFlags\", speakerFlags )") ||
        !Require(*aEvent, "Text", text, "aEvent->getProperty( \"Text\", text )"))
        return;
    std::wstring shown = DRX::widen(text);
    // filterText needs the list, so this is tested first. The option is looked up for each
    // message, so a change applies from the next line on; without the list or the option the text
    // is shown as it came.
    if (hasSpecialWords())
    {
        auto bleep = SystemOptionManager::GetInstance().findOptionAs<SystemOptionBool>(L"ui", L"bleepSpecialWords");
        if (bleep.get() != nullptr && bleep->getValue())
            shown = filterText(shown);
    }
    writeLocalMessage(language, channel, DRX::widen(speaker), speakerFlags, shown);
}

void Communicator::onSystemCommunication(const Event_NetIn_onSystemCommunication* aEvent, void*)
{
    // Only the text id is needed to start the wait. A message without it is dropped here, while a
    // missing TextType or Speaker comes to light in onSystemText.
    std::int32_t stringId = 0;
    if (!Require(*aEvent, "StringId", stringId, "aEvent->getProperty( \"StringId\", stringId )"))
        return;
    // The waiting copy shares the event's properties; TextType and Speaker
    // are read once the text is there.
    mTextListener.wait(stringId, new DRX::TypedPropertyTree(*aEvent));
    LibCategoryRegistry::requestElement<CookedTextType>(stringId);
}

void Communicator::onSystemText(DRX::TypedPropertyTree* aContext,
                                Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
{
    // Both properties are read and checked before the return, so a message lacking both fails both
    // checks. The element is tested for null because its text is read right after.
    std::int32_t textType = 0;
    std::string speaker;
    const bool hasType = aContext->getProperty("TextType", textType);
    checkMsg(hasType, "aContext->getProperty( \"TextType\", textType )");
    const bool hasSpeaker = aContext->getProperty("Speaker", speaker);
    checkMsg(hasSpeaker, "aContext->getProperty( \"Speaker\", speaker )");
    if (!hasType || !hasSpeaker || aEvent->mElement.get() == nullptr)
        return;
    // The text type chooses the channels, so a type with an empty routing row ends here without a
    // line even though its text was fetched.
    showText(textType, aEvent->mElement->mText, DRX::widen(speaker));
}

void Communicator::onSystemTextFailed(DRX::TypedPropertyTree*, Event_Cache_ElementError<std::int32_t, CookedTextType>*,
                                      void*)
{
    // A text that cannot be had shows nothing.
}

void Communicator::onSpecialWordsReady(DRX::TypedPropertyTree*,
                                       Event_Cache_ElementReady<std::int32_t, CookedSpecialWordsType>* aEvent, void*)
{
    // Replaced only when the element is another object than the one held. From then on
    // hasSpecialWords and the filter see the new list, while lines already queued keep their text.
    if (aEvent->mElement.get() != mSpecialWords.get())
        mSpecialWords = aEvent->mElement;
}

void Communicator::onSpecialWordsFailed(DRX::TypedPropertyTree*,
                                        Event_Cache_ElementError<std::int32_t, CookedSpecialWordsType>*, void*)
{
    // The list held stays.
}

void Communicator::onErrorCode(const Event_NetIn_onErrorCode* aEvent, void*)
{
    // All three ids must be present for the code to be accepted, but onErrorText finds the waiting
    // entries by mErrorId alone.
    ErrorInfoContext context;
    if (!Require(*aEvent, "SystemID", context.mSystemId, "aEvent->getProperty( \"SystemID\", systemID )") ||
        !Require(*aEvent, "InstanceID", context.mInstanceId, "aEvent->getProperty( \"InstanceID\", InstanceID )") ||
        !Require(*aEvent, "ErrorCodeID", context.mErrorId, "aEvent->getProperty( \"ErrorCodeID\", ErrorID )"))
        return;
    if (mPendingErrors.size() >= MaxPendingErrorTexts)
    {
        // Logged the first few times, then at powers of two.
        ++mDroppedErrorWaits;
        // A number is a power of two when it shares no bit with the number below it: 8 & 7 is 0
        // and is logged, 6 & 5 is 4 and is not. Drops 1, 2, 3, 4, 8, 16 and so on are logged. The
        // message reads the front entry, so it comes before the pop.
        if (mDroppedErrorWaits <= 4 || (mDroppedErrorWaits & (mDroppedErrorWaits - 1)) == 0)
            debugf("Chat", "Warning: error code %d still has no text after %zu later codes; no longer waiting for it "
                   "(%zu so far)", mPendingErrors.front().mErrorId, MaxPendingErrorTexts, mDroppedErrorWaits);
        // With 64 codes waiting, this leaves 63 and the new code makes 64 again. A text that
        // arrives later for the dropped code finds no entry of it and writes no line for it.
        mPendingErrors.pop_front();
    }
    // Waiting before the request: a cached text's ready event is queued by
    // the request and arrives at the next broadcast.
    mPendingErrors.push_back(context);
    // Requested for each code, even when an earlier one already waits for the same text;
    // onErrorText answers all of them together.
    LibCategoryRegistry::requestElement<CookedErrorTextType>(context.mErrorId);
}

void Communicator::onErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>* aEvent, void*)
{
    // Every code waiting for this text gets its line, once; the others wait on.
    const std::wstring text = aEvent->mElement.get() != nullptr ? aEvent->mElement->mText : std::wstring();
    // Matches are taken out and counted first and the lines written afterwards, so the walk over
    // the deque is finished before any other method runs. With codes 5, 7, 5 waiting, the text of
    // 5 gives two lines and leaves 7.
    std::size_t written = 0;
    for (auto it = mPendingErrors.begin(); it != mPendingErrors.end();)
    {
        // The stored code is unsigned 16-bit and widens without a sign, so code 40000 compares as
        // 40000 with the 32-bit key.
        if (it->mErrorId != aEvent->mKey)
        {
            ++it;
            continue;
        }
        // Erasing from a deque invalidates its iterators, so the loop goes on from the one erase
        // returns and must not advance it again.
        it = mPendingErrors.erase(it);
        ++written;
    }
    for (; written > 0; --written)
        writeLocalFeedback(text);
}

void Communicator::onErrorTextFailed(const Event_Cache_ElementError<std::int32_t, CookedErrorTextType>* aEvent, void*)
{
    // The text will never come: its codes stop waiting, silently.
    std::erase_if(mPendingErrors, [&](const ErrorInfoContext& aContext) { return aContext.mErrorId == aEvent->mKey; });
}

void Communicator::onChatJoined(const Event_NetIn_onChatJoined* aEvent, void*)
{
    // Both properties are read before anything changes, so an incomplete message neither enters a
    // channel nor tells the interface.
    std::string name;
    std::uint8_t id = 0;
    if (!Require(*aEvent, "ChannelName", name, "aEvent->getProperty( \"ChannelName\", channelName )") ||
        !Require(*aEvent, "ChannelID", id, "aEvent->getProperty( \"ChannelID\", channelId )"))
        return;
    const std::wstring wideName = DRX::widen(name);
    mChannels.emplace(wideName, id); // a name already joined keeps its old id
    auto event = std::make_unique<Event_UI_CommChannelJoined>();
    event->mChannelName = wideName;
    event->mChannelId = id;
    Queue(mHub, std::move(event));
}

void Communicator::onChatLeft(const Event_NetIn_onChatLeft* aEvent, void*)
{
    std::string name;
    if (!Require(*aEvent, "ChannelName", name, "aEvent->getProperty( \"ChannelName\", channelName )"))
        return;
    const std::wstring wideName = DRX::widen(name);
    const auto entry = mChannels.find(wideName);
    // The server names only the channel; its id comes from the map. A name that is not there has
    // no id to report, so the player gets a feedback line instead of the event.
    if (entry == mChannels.end())
    {
        writeLocalFeedback(L"cannot leave channel you are not in.");
        return;
    }
    // Copied before the erase, which invalidates entry; the event below still needs the id.
    const std::int32_t id = entry->second;
    mChannels.erase(entry);
    auto event = std::make_unique<Event_UI_CommChannelLeft>();
    event->mChannelName = wideName;
    event->mChannelId = id;
    Queue(mHub, std::move(event));
}

void Communicator::onNickChanged(const Event_NetIn_onNickChanged* aEvent, void*)
{
    std::string player;
    std::string nickname;
    std::uint8_t add = 0;
    if (!Require(*aEvent, "aPlayerName", player, "aEvent->getProperty( \"aPlayerName\", playerName )") ||
        !Require(*aEvent, "aPlayerNickname", nickname, "aEvent->getProperty( \"aPlayerNickname\", nickname )") ||
        !Require(*aEvent, "aAddRemoveFlag", add, "aEvent->getProperty( \"aAddRemoveFlag\", addRemoveFlag )"))
        return;
    const std::wstring widePlayer = DRX::widen(player);
    const std::wstring wideNickname = DRX::widen(nickname);
    // The nickname is the map key, so an empty one is ignored for adding and removing alike,
    // without a line.
    if (wideNickname.empty())
        return;
    // Any value but 0 adds; 0 removes.
    if (add != 0)
    {
        // Assignment overwrites, so a nickname announced again moves to the new player. One player
        // may have several nicknames, as each is its own key.
        mNicknames[wideNickname] = widePlayer;
        writeLocalFeedback(L"Player " + widePlayer + L" has nickname " + wideNickname);
        return;
    }
    const auto entry = mNicknames.find(wideNickname);
    // Removal looks up the nickname only. The player named in the closing line is the one in the
    // message, not the one stored in the map.
    if (entry == mNicknames.end())
    {
        writeLocalFeedback(L"Player nickname being removed was not known.");
        return;
    }
    mNicknames.erase(entry);
    writeLocalFeedback(L"Player " + widePlayer + L" no longer known as " + wideNickname);
}

void Communicator::onTellSent(const Event_NetIn_onTellSent* aEvent, void*)
{
    std::string target;
    std::string text;
    if (!Require(*aEvent, "aTarget", target, "aEvent->getProperty( \"aTarget\", target )") ||
        !Require(*aEvent, "aText", text, "aEvent->getProperty( \"aText\", text )"))
        return;
    // Sent as its own event and not through writeLocalMessage, so this handler adds no chat line
    // for a sent tell.
    auto event = std::make_unique<Event_UI_CommTellSent>();
    event->mTarget = DRX::widen(target);
    event->mText = DRX::widen(text);
    Queue(mHub, std::move(event));
}

void Communicator::onRKPReply(const Event_NetIn_onRKPReply* aEvent, void*)
{
    std::string message;
    if (!Require(*aEvent, "aMessage", message, "aEvent->getProperty( \"aMessage\", message )"))
        return;
    // The reply is shown as the server worded it, on the Feedback channel with no speaker; the
    // special-words filter is applied only to player communication.
    writeLocalFeedback(DRX::widen(message));
}

void Communicator::onMinigameText(const Event_UI_MinigameText* aEvent, void*)
{
    // This event carries its text as a plain member, so there is no property to look up and no
    // check that could fail; the narrow text only needs widening.
    writeLocalFeedback(DRX::widen(aEvent->mText));
}
