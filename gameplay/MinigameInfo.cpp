/*
 * Turns minigame messages from the server into stored state and interface events, and the player's
 * choices into requests to the server. A dialog message fills in the game on offer and empties the
 * lists; later messages fill them again, and the selection and call methods work from them.
 * Incoming calls, contact calls and the player's own requests share one countdown and its three
 * fields, so starting one replaces whatever was running. The frame handler advances that countdown
 * and closes a pending call when it runs out. A length of zero means no countdown, and a pending
 * call id of zero means no call.
 */
#include "gameplay/MinigameInfo.h"

#include "events/CommandEvents.h"

#include "common/DRXPropertyTree.h"
#include "gameplay/NetProperties.h"
#include "common/DRXString.h"
#include "entities/EntityEventHelpers.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/UIMinigameEvents.h"
#include "events/UIUnitEvents.h"
#include "gameplay/Communicator.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"
#include "platform/flash/GFxPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    std::string ReadString(const DRX::UntypedPropertyTree& aEvent, std::string_view aName)
    {
        // The value starts out empty, so a property that the call does not write reads as an empty
        // string; the handlers do not tell the two apart.
        std::string value;
        aEvent.getProperty(aName, value);
        return value;
    }

    std::int32_t ReadLong(const DRX::UntypedPropertyTree& aEvent, std::string_view aName)
    {
        // Starts at 0 for the same reason. Callers treat 0 as "none" for player ids, so a message
        // without an id cannot pass for a real player.
        std::int32_t value = 0;
        aEvent.getProperty(aName, value);
        return value;
    }

    std::int32_t ReadByte(const DRX::UntypedPropertyTree& aEvent, std::string_view aName)
    {
        return ReadByteProperty(aEvent, aName);
    }

    void Feedback(const std::wstring& aText)
    {
        Communicator::GetInstance().writeLocalFeedback(aText);
    }

    template <class E>
    void QueueEmpty()
    {
        // Used in this file for the events of the interface, which go through QueueOwned; requests
        // to the server go through QueueEvent, as in SendEmpty. Keep to that split when adding an
        // event.
        QueueOwned(std::make_unique<E>());
    }

    template <class E>
    void SendEmpty()
    {
        QueueEvent(std::make_unique<E>());
    }

    bool EqualIgnoringCase(const std::string& aLeft, const std::string& aRight)
    {
        // The sizes are compared first because std::equal is given no end for the right side and
        // would read past a shorter one. The comparison goes byte by byte, so "HACK" equals
        // "hack".
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](unsigned char aA, unsigned char aB) {
                   // The characters arrive as unsigned char because std::tolower is undefined for
                   // negative values, which a plain char can hold for bytes above 127.
                   return std::tolower(aA) == std::tolower(aB);
               });
    }
}

MinigameInfo::MinigameInfo(MinigameHost& aHost) : mHost(aHost)
{
    // The hub is given this object's address with each handler. Every Connect here has its
    // Disconnect in the destructor, and a new handler needs both, or the hub would be left with a
    // pointer to a destroyed object.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &MinigameInfo::onStartMinigameDialog);
    hub.Connect(this, &MinigameInfo::onStartMinigameDialogClose);
    hub.Connect(this, &MinigameInfo::onStartMinigame);
    hub.Connect(this, &MinigameInfo::onEndMinigame);
    hub.Connect(this, &MinigameInfo::onSpectateList);
    hub.Connect(this, &MinigameInfo::onRegistrationPrompt);
    hub.Connect(this, &MinigameInfo::onRegistrationInfo);
    hub.Connect(this, &MinigameInfo::onAddOrUpdateHelper);
    hub.Connect(this, &MinigameInfo::onRemoveHelper);
    hub.Connect(this, &MinigameInfo::onShowContact);
    hub.Connect(this, &MinigameInfo::onCallDisplay);
    hub.Connect(this, &MinigameInfo::onCallResult);
    hub.Connect(this, &MinigameInfo::onCallAbort);
    hub.Connect(this, &MinigameInfo::onFrameStart);
    hub.Connect(this, &MinigameInfo::onStartCommand);
}

MinigameInfo::~MinigameInfo()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &MinigameInfo::onStartMinigameDialog);
    hub.Disconnect(this, &MinigameInfo::onStartMinigameDialogClose);
    hub.Disconnect(this, &MinigameInfo::onStartMinigame);
    hub.Disconnect(this, &MinigameInfo::onEndMinigame);
    hub.Disconnect(this, &MinigameInfo::onSpectateList);
    hub.Disconnect(this, &MinigameInfo::onRegistrationPrompt);
    hub.Disconnect(this, &MinigameInfo::onRegistrationInfo);
    hub.Disconnect(this, &MinigameInfo::onAddOrUpdateHelper);
    hub.Disconnect(this, &MinigameInfo::onRemoveHelper);
    hub.Disconnect(this, &MinigameInfo::onShowContact);
    hub.Disconnect(this, &MinigameInfo::onCallDisplay);
    hub.Disconnect(this, &MinigameInfo::onCallResult);
    hub.Disconnect(this, &MinigameInfo::onCallAbort);
    hub.Disconnect(this, &MinigameInfo::onFrameStart);
    hub.Disconnect(this, &MinigameInfo::onStartCommand);
}

MinigameInfo::GameUrl MinigameInfo::SplitUrl(const std::string& aUrl)
{
    GameUrl url;
    std::size_t at = aUrl.find("//");
    if (at == std::string::npos)
        return url; // no scheme: nothing to connect to
    at += 2;
    // The host segment.
    at = aUrl.find('/', at);
    // A URL that ends with its host gives an empty game name, which onStartMinigame then refuses.
    if (at == std::string::npos)
        return url;
    ++at;
    // The order of this list is the order of the segments in the URL. Segments after the ticket
    // are ignored.
    for (std::string* field : {&url.mAddress, &url.mPort, &url.mGameName, &url.mPlayerId, &url.mTicket})
    {
        if (at >= aUrl.size())
            break;
        // Two slashes in a row give an empty field but still use up its place, so "a//Hack" leaves
        // the port empty and the game name is still "Hack".
        const std::size_t end = aUrl.find('/', at);
        *field = aUrl.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return url;
}

bool MinigameInfo::IsSafeGameName(const std::string& aName)
{
    // The empty test is needed because std::all_of is true for an empty range. The ranges are
    // spelled out rather than taken from std::isalnum, whose answer depends on the locale.
    return !aName.empty() && std::all_of(aName.begin(), aName.end(), [](unsigned char aChar) {
        return (aChar >= 'A' && aChar <= 'Z') || (aChar >= 'a' && aChar <= 'z') || (aChar >= '0' && aChar <= '9') ||
               aChar == '_';
    });
}

std::string MinigameInfo::DisplayName(const std::string& aGameName)
{
    // The match is exact, including case: "CrystalGame" shows as "Crystal Game", while
    // "crystalgame" falls through to the general name. This is a display text only; the movie is
    // opened by the game name itself.
    static const std::pair<const char*, const char*> names[] = {
        {"Livewire", "Livewire"},       {"CrystalGame", "Crystal Game"}, {"Activate", "Placeholder Activate"},
        {"Analyze", "Placeholder Analyze"}, {"Bypass", "Placeholder Bypass"}, {"Hack", "Hack"},
        {"Converse", "Converse"}};
    for (const auto& [game, display] : names)
        if (aGameName == game)
            return display;
    return "Mini-game";
}

std::wstring MinigameInfo::CallResultText(std::int32_t aCode, float aStartTime)
{
    // Code 0, an accepted call, has no case here and gives an empty text like any unknown code;
    // onCallResult then shows nothing.
    switch (aCode)
    {
    case 1: return L"The remote player has declined your call-in request.";
    case 2: return L"You don't have that much quorite to offer!";
    case 3: return L"You must offer at least 1 quorite.";
    case 4: return L"Your request for help timed out without a response.";
    case 5: return L"The player you are requesting help from is not available at the moment.";
    case 6: return L"The player you are requesting help from is on the opposing side!";
    case 7:
    {
        // The singular wording covers times above 0 and up to 1 second, so 0.4 reads as "1 second"
        // instead of "0 seconds".
        if (std::ceil(aStartTime) == 1.0f)
            return L"The remote player has declined your call-in request.  You may request from them again in 1 "
                   L"second.";
        // The fixed wording takes 98 characters, and the largest finite float prints as 39 digits,
        // so the text fits in 160.
        char text[160];
        std::snprintf(text, sizeof text,
                      "The remote player has declined your call-in request.  You may request from them again in %.0f "
                      "seconds.",
                      static_cast<double>(aStartTime));
        const auto wide = DRX::widen(text);
        return std::wstring(wide.begin(), wide.end());
    }
    case 8: return L"Sorry, you're beyond all help.";
    case 9: return L"You aren't considering playing a minigame.";
    default: return {};
    }
}

void MinigameInfo::startMinigame()
{
    // The flag is set by onStartMinigameDialog and cleared below once the request is queued, so
    // one dialog allows one start. A second call gives the error until the server sends another
    // dialog.
    if (!mConsidering)
    {
        Feedback(L"Error: You aren't considering a minigame to start.");
        return;
    }
    SendEmpty<Event_NetOut_StartMinigame>();
    mConsidering = false;
}

void MinigameInfo::onStartCommand(const Event_SlashCmd_StartMinigame*, void*)
{
    startMinigame();
}

void MinigameInfo::endMinigame() const
{
    SendEmpty<Event_NetOut_EndMinigame>();
}

void MinigameInfo::cancelStart() const
{
    SendEmpty<Event_NetOut_MinigameStartCancel>();
}

void MinigameInfo::requestSpectateList() const
{
    SendEmpty<Event_NetOut_RequestSpectateList>();
}

void MinigameInfo::registerToHelp(const std::string& aNote, bool aInRangeOnly) const
{
    auto request = std::make_unique<Event_NetOut_RegisterToMinigameHelp>();
    request->setProperty("note", aNote);
    request->setProperty("inRangeOnly", static_cast<std::uint8_t>(aInRangeOnly ? 1 : 0));
    QueueEvent(std::move(request));
}

void MinigameInfo::updateRegistration(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests)
{
    // Without a registration there is nothing to update, and the stored values stay as they are.
    if (!mRegistered)
        return;
    auto request = std::make_unique<Event_NetOut_UpdateRegisterToMinigameHelp>();
    request->setProperty("note", aNote);
    request->setProperty("inRangeOnly", static_cast<std::uint8_t>(aInRangeOnly ? 1 : 0));
    request->setProperty("wantsRequests", static_cast<std::uint8_t>(aWantsRequests ? 1 : 0));
    QueueEvent(std::move(request));
    // The new values are kept at once, without waiting for an answer, so the getters already
    // return them. The next onRegistrationInfo overwrites all three with the server's.
    mRegistrationNote = aNote;
    mInRangeOnly = aInRangeOnly;
    mWantsRequests = aWantsRequests;
}

void MinigameInfo::selectHelper(std::int32_t aPlayerId)
{
    // Looks the helper up in the list the server filled, then opens the request dialog with the
    // helper's data and the game of the last start dialog. The call itself is sent later by
    // requestCall, which relies on the id stored at the end.
    const auto found = std::find_if(mHelpers.begin(), mHelpers.end(),
                                    [aPlayerId](const Helper& aHelper) { return aHelper.mPlayerId == aPlayerId; });
    if (found == mHelpers.end())
    {
        Feedback(L"Error: Specified player not found.");
        return;
    }
    auto create = std::make_unique<Event_UI_MinigameHelpRequestCreate>();
    create->mHelperName = found->mName;
    create->mHelperArchetype = found->mArchetype;
    create->mHelperLevel = found->mLevel;
    create->mHelperNote = found->mNote;
    create->mGameName = mGameName;
    create->mGameDifficulty = mDifficulty;
    create->mGameTechLevel = mLevelRequirement;
    create->mGameVerb = mVerb;
    QueueOwned(std::move(create));
    // Stored only for a listed helper; after a failed lookup the earlier selection remains.
    mSelectedHelper = aPlayerId;
}

void MinigameInfo::selectHelperByName(const std::string& aName)
{
    // Takes the first helper with exactly this name, case included, unlike spectate. The id then
    // goes through selectHelper, so both ways of selecting share one path.
    const auto found =
        std::find_if(mHelpers.begin(), mHelpers.end(), [&aName](const Helper& aHelper) { return aHelper.mName == aName; });
    if (found == mHelpers.end())
    {
        Feedback(L"Error: Specified player not found.");
        return;
    }
    selectHelper(found->mPlayerId);
}

void MinigameInfo::startCountdown(float aLength, float aElapsed)
{
    // The stamp must be taken together with the elapsed time: onFrameStart adds the clock's
    // advance since the stamp, and an old stamp would add the time that passed before this
    // countdown began.
    mCountdownLength = aLength;
    mCountdownElapsed = aElapsed;
    mCountdownStamp = mHost.getServerTime();
}

void MinigameInfo::requestCall(std::int32_t aTipAmount)
{
    // An id of 0 means that selectHelper has not yet succeeded.
    if (mSelectedHelper == 0)
    {
        Feedback(L"Error: Specified a tip amount, but not a player?");
        return;
    }
    auto request = std::make_unique<Event_NetOut_MinigameCallRequest>();
    request->setProperty("RemotePlayerId", mSelectedHelper);
    request->setProperty("TipAmount", aTipAmount);
    QueueEvent(std::move(request));
    // The wait is shown from the moment of the request. onCallResult later replaces it with the
    // short countdown on acceptance, or stops it on refusal.
    startCountdown(CallSeconds, 0.0f);
}

void MinigameInfo::cancelCallRequest()
{
    // A running countdown is what marks a request as open here, so once it has ended or been
    // stopped no abort is sent.
    if (mCountdownLength <= 0.0f)
        return;
    SendEmpty<Event_NetOut_MinigameCallAbort>();
    mCountdownLength = 0.0f;
}

void MinigameInfo::callContact(std::int32_t aIndex)
{
    // The index is the position in the order the contacts arrived, as onShowContact appended them.
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mContacts.size())
        return;
    const Contact& contact = mContacts[static_cast<std::size_t>(aIndex)];
    auto request = std::make_unique<Event_NetOut_MinigameContactRequest>();
    request->setProperty("ContactId", contact.mId);
    QueueEvent(std::move(request));
    auto observer = std::make_unique<Event_UI_MinigameObserver>();
    observer->mName = contact.mName;
    observer->mTitle = contact.mTitle;
    observer->mIcon = contact.mIcon;
    observer->mSuccess = contact.mSuccess;
    observer->mTime = contact.mTime;
    QueueOwned(std::move(observer));
    // The contact's id takes the place of a caller's id, so that onFrameStart queues the hide
    // event and clears the id when the contact's time has run out.
    mPendingCall = contact.mId;
    // The length is the contact's own time instead of CallSeconds. A time of 0 starts no
    // countdown, since onFrameStart takes that length as stopped.
    startCountdown(static_cast<float>(contact.mTime), 0.0f);
}

template <class E>
bool MinigameInfo::answerCall()
{
    // Shared by accepting and declining; E is the network event to send. The result tells
    // acceptCall whether an answer went out.
    if (mPendingCall == 0)
    {
        Feedback(L"Error: Not currently considering a call to accept.");
        return false;
    }
    auto answer = std::make_unique<E>();
    answer->setProperty("CallingPlayerId", mPendingCall);
    QueueEvent(std::move(answer));
    // Clearing the id makes each call answerable once; a second answer ends in the error above.
    mPendingCall = 0;
    return true;
}

void MinigameInfo::acceptCall()
{
    // The countdown starts only when an answer was sent. Since the pending id is 0 by then, its
    // end fills the bar without queueing a hide event.
    if (answerCall<Event_NetOut_MinigameCallAccept>())
        startCountdown(AcceptedCallSeconds, 0.0f);
}

void MinigameInfo::declineCall()
{
    // The result can be dropped because answerCall has already told the player when there is no
    // call.
    answerCall<Event_NetOut_MinigameCallDecline>();
}

void MinigameInfo::spectate(const std::string& aName) const
{
    // Zero stands for "nobody" throughout, so a missing target and an unlisted name end in the
    // same error below.
    std::int32_t playerId = 0;
    if (aName.empty())
        playerId = mHost.getPlayerTargetId();
    else
    {
        // Case is ignored here, and the first matching entry wins. A name can be found only after
        // onSpectateList has filled the list.
        const auto found = std::find_if(mSpectateList.begin(), mSpectateList.end(),
                                        [&aName](const SpectateEntry& aEntry) { return EqualIgnoringCase(aEntry.mName, aName); });
        if (found != mSpectateList.end())
            playerId = found->mPlayerId;
    }
    if (playerId == 0)
    {
        Feedback(L"Error: Could not find player to spectate.");
        return;
    }
    auto request = std::make_unique<Event_NetOut_SpectateMinigame>();
    request->setProperty("playerId", playerId);
    QueueEvent(std::move(request));
}

std::string MinigameInfo::getSpectateName(std::int32_t aPosition) const
{
    // Lets the interface ask for any position: one outside the list gives an empty name instead of
    // an invalid access.
    if (aPosition < 0 || static_cast<std::size_t>(aPosition) >= mSpectateList.size())
        return {};
    return mSpectateList[static_cast<std::size_t>(aPosition)].mName;
}

void MinigameInfo::onBeingPlayingChanged(std::int32_t aEntityId) const
{
    // The test for 0 matters because the host also returns 0 when there is no target; without it,
    // an entity id of 0 would match and queue a needless update.
    if (aEntityId != 0 && aEntityId == mHost.getPlayerTargetId())
        QueueEmpty<Event_UI_TargetPlayingMinigameUpdate>();
}

void MinigameInfo::onStartMinigameDialog(Event_NetIn_onStartMinigameDialog* aEvent, void*)
{
    mGameName = ReadString(*aEvent, "Name");
    mDifficulty = ReadString(*aEvent, "Difficulty");
    mVerb = ReadString(*aEvent, "Verb");
    mLevelRequirement = ReadLong(*aEvent, "TCLevel");
    auto dialog = std::make_unique<Event_UI_StartMinigameDialog>();
    dialog->mName = mGameName;
    dialog->mDifficulty = mDifficulty;
    dialog->mTechLevel = mLevelRequirement;
    dialog->mVerb = mVerb;
    dialog->mArchetypeBitfield = ReadLong(*aEvent, "ArchetypeBitfield");
    dialog->mCanPlay = ReadByte(*aEvent, "CanPlay") != 0;
    dialog->mCanCall = ReadByte(*aEvent, "CanCall") != 0;
    dialog->mCanSpectate = ReadByte(*aEvent, "CanSpectate") != 0;
    QueueOwned(std::move(dialog));
    // Permits one startMinigame for this dialog.
    mConsidering = true;
    mPendingCall = 0;
    // The lists belong to the previous dialog's game. onSpectateList and onShowContact append to
    // what is there, so without this the old entries would be mixed with those of the new game.
    clearSpectateList();
    clearHelpers();
    clearContacts();
}

void MinigameInfo::onStartMinigameDialogClose(Event_NetIn_onStartMinigameDialogClose*, void*)
{
    QueueEmpty<Event_UI_StartMinigameDialogClose>();
}

void MinigameInfo::onStartMinigame(Event_NetIn_onStartMinigame* aEvent, void*)
{
    const GameUrl url = SplitUrl(ReadString(*aEvent, "URL"));
    if (!IsSafeGameName(url.mGameName))
    {
        // A name with separators or dots could open another movie, which
        // would then receive the ticket.
        debugf("Warning", "Minigame \"%s\" refused: not a plain game name", url.mGameName.c_str());
        Feedback(L"Failed to open movie: " + DRX::widen(url.mGameName));
        return;
    }
    GFxMovieView* movie = mHost.openGameMovie(url.mGameName);
    if (movie == nullptr)
    {
        Feedback(L"Failed to open movie: " + DRX::widen(url.mGameName));
        return;
    }
    // The connection values are set before the movie is sent to "Start", so that the frames played
    // from there find them. The sticky mode makes the player keep a value whose target does not
    // exist yet and apply it when it appears.
    movie->SetVariable("_root.ipaddress.value", url.mAddress, GFxMovieView::SV_Sticky);
    movie->SetVariable("_root.port.value", url.mPort, GFxMovieView::SV_Sticky);
    movie->SetVariable("_root.playerid.value", url.mPlayerId, GFxMovieView::SV_Sticky);
    movie->SetVariable("_root.ticket.value", url.mTicket, GFxMovieView::SV_Sticky);
    movie->SetVariable("_root.gamename.value", url.mGameName, GFxMovieView::SV_Sticky);
    movie->Invoke("gotoAndPlay", "Start");
    // Advancing by zero seconds lets the movie process the jump now without moving its time on.
    movie->Advance(0.0f);
    // Reached only once a movie is open; a refused name or a missing movie leaves the flag and the
    // window alone.
    mPlaying = true;
    // The title is queued before the window is made visible. It uses the display text, so the game
    // "Bypass" is titled "Placeholder Bypass".
    auto name = std::make_unique<Event_UI_MinigameName>();
    name->mName = DisplayName(url.mGameName);
    QueueOwned(std::move(name));
    auto visible = std::make_unique<Event_UI_MinigameVisibility>();
    visible->mVisible = true;
    QueueOwned(std::move(visible));
}

void MinigameInfo::onEndMinigame(Event_NetIn_onEndMinigame*, void*)
{
    auto hidden = std::make_unique<Event_UI_MinigameVisibility>();
    hidden->mVisible = false;
    QueueOwned(std::move(hidden));
}

void MinigameInfo::onSpectateList(Event_NetIn_onSpectateList* aEvent, void*)
{
    DRX::TypedPropertyList ids;
    DRX::TypedPropertyList names;
    aEvent->getProperty("playerIds", ids);
    aEvent->getProperty("playerNames", names);
    auto id = ids.begin();
    auto name = names.begin();
    // The two lists run in parallel, entry by entry, and the shorter one ends the loop: three ids
    // and two names give two entries. The bound is asked before each entry with the current size,
    // so entries from earlier messages count towards the limit too.
    for (; id != ids.end() && name != names.end() && mSpectateBound.room(mSpectateList.size()); ++id, ++name)
    {
        SpectateEntry entry;
        id->getProperty(entry.mPlayerId);
        name->getProperty(entry.mName);
        mSpectateList.push_back(std::move(entry));
    }
    // Queued even when nothing was added, so the interface also learns of an empty answer.
    QueueEmpty<Event_UI_MinigameSpectateList>();
}

void MinigameInfo::onRegistrationPrompt(Event_NetIn_onMinigameRegistrationPrompt* aEvent, void*)
{
    // A registered player gets the prompt for editing, which carries no cost; the cost is read
    // only for a new registration.
    if (mRegistered)
    {
        QueueEmpty<Event_UI_MinigameEditRegistrationPrompt>();
        return;
    }
    auto prompt = std::make_unique<Event_UI_MinigameRegistrationPrompt>();
    prompt->mCost = ReadLong(*aEvent, "Cost");
    QueueOwned(std::move(prompt));
}

void MinigameInfo::onRegistrationInfo(Event_NetIn_onMinigameRegistrationInfo* aEvent, void*)
{
    // The server's word replaces all four stored values, including those updateRegistration kept
    // ahead of the answer. This is also the one place that sets mRegistered.
    mRegistered = ReadByte(*aEvent, "Registered") != 0;
    mInRangeOnly = ReadByte(*aEvent, "InRangeOnly") != 0;
    mWantsRequests = ReadByte(*aEvent, "WantsRequests") != 0;
    mRegistrationNote = ReadString(*aEvent, "Note");
    QueueEmpty<Event_UI_MinigameRegistrationUpdate>();
}

void MinigameInfo::onAddOrUpdateHelper(Event_NetIn_AddOrUpdateMinigameHelper* aEvent, void*)
{
    Helper helper;
    helper.mPlayerId = ReadLong(*aEvent, "PlayerId");
    helper.mName = ReadString(*aEvent, "Name");
    helper.mNote = ReadString(*aEvent, "Note");
    helper.mLevel = ReadByte(*aEvent, "Level");
    helper.mArchetype = ReadByte(*aEvent, "Archetype");
    helper.mFriend = ReadByte(*aEvent, "Friend") != 0;
    const auto found = std::find_if(mHelpers.begin(), mHelpers.end(),
                                    [&helper](const Helper& aHelper) { return aHelper.mPlayerId == helper.mPlayerId; });
    // Worked out before the push_back below, which may move the list's storage and invalidate the
    // iterator.
    const bool existed = found != mHelpers.end();
    // A known player is replaced in place and keeps the position in the list. Because the bound is
    // asked only for new players, updates still work when the list is full; a new player without
    // room is dropped and the interface is not told.
    if (existed)
        *found = helper;
    else if (mHelperBound.room(mHelpers.size()))
        mHelpers.push_back(helper);
    else
        return;
    auto update = std::make_unique<Event_UI_AddOrUpdateMinigameHelper>();
    update->mHelper = helper;
    update->mAlreadyListed = existed;
    QueueOwned(std::move(update));
}

void MinigameInfo::onRemoveHelper(Event_NetIn_RemoveMinigameHelper* aEvent, void*)
{
    const std::int32_t id = ReadLong(*aEvent, "PlayerId");
    const auto found =
        std::find_if(mHelpers.begin(), mHelpers.end(), [id](const Helper& aHelper) { return aHelper.mPlayerId == id; });
    // An unknown id, such as that of a helper the bound kept out, queues no event, so the
    // interface is not asked to remove what it was not given.
    if (found == mHelpers.end())
        return;
    mHelpers.erase(found);
    auto removed = std::make_unique<Event_UI_RemoveMinigameHelper>();
    removed->mPlayerId = id;
    QueueOwned(std::move(removed));
}

void MinigameInfo::onShowContact(Event_NetIn_ShowMinigameContact* aEvent, void*)
{
    Contact contact;
    contact.mId = ReadLong(*aEvent, "Id");
    contact.mTime = ReadLong(*aEvent, "Time");
    contact.mSuccess = ReadLong(*aEvent, "Success");
    contact.mCost = ReadLong(*aEvent, "Cost");
    contact.mName = ReadString(*aEvent, "Name");
    contact.mTitle = ReadString(*aEvent, "Title");
    contact.mIcon = ReadString(*aEvent, "Icon");
    if (!mContactBound.room(mContacts.size()))
        return;
    // Appended without a search for the same id, so a contact sent twice is listed twice. The
    // position is what callContact takes as its index.
    mContacts.push_back(std::move(contact));
    auto count = std::make_unique<Event_UI_MinigameContactCount>();
    // The event carries the new total, not the number added.
    count->mCount = static_cast<std::int32_t>(mContacts.size());
    QueueOwned(std::move(count));
}

void MinigameInfo::onCallDisplay(Event_NetIn_MinigameCallDisplay* aEvent, void*)
{
    mPendingCall = ReadLong(*aEvent, "CallingPlayerId");
    auto display = std::make_unique<Event_UI_MinigameCallDisplay>();
    display->mCallerName = ReadString(*aEvent, "Name");
    display->mArchetype = ReadLong(*aEvent, "Archetype");
    display->mLevel = ReadLong(*aEvent, "Level");
    display->mTipAmount = ReadLong(*aEvent, "TipAmount");
    display->mGameName = ReadString(*aEvent, "GameName");
    display->mGameDifficulty = ReadString(*aEvent, "GameDifficulty");
    display->mGameVerb = ReadString(*aEvent, "GameVerb");
    display->mGameTechLevel = ReadLong(*aEvent, "GameTC");
    display->mNpcTitle = ReadString(*aEvent, "NPCTitle");
    QueueOwned(std::move(display));
    const float expiresAt = static_cast<float>(ReadLong(*aEvent, "ExpiresAt"));
    // The expiry is a point on the server's clock, so the part already used up is the full length
    // minus what remains. With an expiry of 1030 and a clock at 1000, 30 seconds remain and the
    // bar starts at 30 of 60. For a call that expired at 990 the elapsed time is 70, and the next
    // frame ends it.
    startCountdown(CallSeconds, CallSeconds - (expiresAt - mHost.getServerTime()));
}

void MinigameInfo::onCallResult(Event_NetIn_MinigameCallResult* aEvent, void*)
{
    const std::int32_t code = ReadLong(*aEvent, "ResultCode");
    float startTime = 0.0f;
    aEvent->getProperty("StartTime", startTime);
    auto result = std::make_unique<Event_UI_MinigameCallResult>();
    result->mResultCode = code;
    QueueOwned(std::move(result));
    if (code == 0)
    {
        // On acceptance the start time is a point on the server's clock. With a start at 1004 and
        // a clock at 1001 the bar begins at 5 - 3 = 2 seconds. A start more than 5 seconds away
        // would give a negative elapsed time, which the max raises to 0.
        startCountdown(AcceptedCallSeconds,
                       std::max(0.0f, AcceptedCallSeconds - (startTime - mHost.getServerTime())));
        return;
    }
    // For code 7 the start time is printed as a number of seconds. A code without a text shows
    // nothing, but the countdown below stops all the same.
    if (const std::wstring text = CallResultText(code, startTime); !text.empty())
        Feedback(text);
    mCountdownLength = 0.0f;
}

void MinigameInfo::onCallAbort(Event_NetIn_MinigameCallAbort* aEvent, void*)
{
    // Only an abort from the caller now pending closes the call; one for another call must not
    // stop a countdown that belongs to something else.
    if (ReadLong(*aEvent, "CallingPlayerId") == mPendingCall)
    {
        mPendingCall = 0;
        mCountdownLength = 0.0f;
        QueueEmpty<Event_UI_MinigameCallHide>();
    }
    Feedback(L"Call canceled by calling player.");
}

void MinigameInfo::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (mCountdownLength <= 0.0f)
        return;
    const float now = mHost.getServerTime();
    // Kept for the whole-second test at the end, which needs the elapsed time from before this
    // frame.
    const float previous = mCountdownElapsed;
    // Adds the clock's advance since the last stamp, so the countdown follows server time and does
    // not depend on the frame rate.
    mCountdownElapsed += now - mCountdownStamp;
    mCountdownStamp = now;
    float fraction = mCountdownElapsed / mCountdownLength;
    if (fraction > 1.0f)
    {
        // Zero ends the countdown: later frames return at the top, and the seconds-left event
        // below reports 0.
        mCountdownLength = 0.0f;
        if (mPendingCall != 0)
        {
            QueueEmpty<Event_UI_MinigameCallHide>();
            // An expired call can no longer be answered; acceptCall and declineCall now give the
            // error. No message goes to the server from here.
            mPendingCall = 0;
        }
        // Held at 1 so that the last progress event shows a full bar and not slightly more.
        fraction = 1.0f;
    }
    auto progress = std::make_unique<Event_UI_MinigameProgressBar>();
    progress->mFraction = fraction;
    QueueOwned(std::move(progress));
    // Rounding up changes once per whole second. In a 60 second countdown, going from 0 to 0.02
    // changes 0 to 1 and reports 60 seconds left; going from 2.9 to 3.1 changes 3 to 4 and reports
    // 57. A slow frame that spans several seconds gives one event with the latest value.
    if (std::ceil(previous) != std::ceil(mCountdownElapsed))
    {
        auto left = std::make_unique<Event_UI_MinigameSecondsLeft>();
        left->mSeconds =
            mCountdownLength > 0.0f ? static_cast<std::int32_t>(std::ceil(mCountdownLength - mCountdownElapsed)) : 0;
        QueueOwned(std::move(left));
    }
}
