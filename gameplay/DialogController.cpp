/*
 * Runs a conversation as a chain of hub events: a network message stores ids and asks the registry
 * for the cooked records, and the matching ready handler continues once a record arrives. Greeting
 * topics are announced when each has its interaction set, a dialog when its record and, where it
 * names one, its Kismet set are there. The page and the speaker id live in the dialog record
 * itself, which the paging methods and the sequence playback share. Pending ids link a request to
 * its answer, with 0 for nothing awaited, so they must be set before the request goes out.
 * Tutorial dialogs bypass this state and are looked up by id at each call.
 */
#include "gameplay/DialogController.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "common/DRXString.h"
#include "cooked/CookedTexts.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIMissionEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <memory>

namespace
{
    // Far above any character's greeting, low enough that a broken message
    // cannot flood the cooked-data requests.
    constexpr std::size_t MaxTopics = 64;

    template <class Tree>
    std::int32_t ReadLong(const Tree& aTree, std::string_view aName)
    {
        // Starts at 0, so a property that is not written reads as 0, which the pending ids treat
        // as none.
        std::int32_t value = 0;
        aTree.getProperty(aName, value, 0);
        return value;
    }
}

DialogController::DialogController(DRX::EventSignal& aHub, SequencePlayer aPlayer, const ServerClock& aClock)
    : mHub(aHub), mPlaySequence(std::move(aPlayer)), mTimers(aClock)
{
    // Each connection here has its counterpart in the destructor; a handler added to one list
    // needs adding to the other, or the hub keeps a pointer to a destroyed object.
    mHub.Connect(this, &DialogController::onInitialInteraction);
    mHub.Connect(this, &DialogController::onDialogDisplay);
    mHub.Connect(this, &DialogController::onTimerUpdate);
    mHub.Connect(this, &DialogController::onInteractionSetReady);
    mHub.Connect(this, &DialogController::onTextReady);
    mHub.Connect(this, &DialogController::onDialogReady);
    mHub.Connect(this, &DialogController::onKismetSetReady);
}

DialogController::~DialogController()
{
    mHub.Disconnect(this, &DialogController::onInitialInteraction);
    mHub.Disconnect(this, &DialogController::onDialogDisplay);
    mHub.Disconnect(this, &DialogController::onTimerUpdate);
    mHub.Disconnect(this, &DialogController::onInteractionSetReady);
    mHub.Disconnect(this, &DialogController::onTextReady);
    mHub.Disconnect(this, &DialogController::onDialogReady);
    mHub.Disconnect(this, &DialogController::onKismetSetReady);
}

void DialogController::selectGreetChoice(std::int32_t aIndex)
{
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mTopics.size())
        return;
    auto response = std::make_unique<Event_NetOut_InitialResponse>();
    response->setProperty("DialogSetMapID", mTopics[static_cast<std::size_t>(aIndex)].mDialogSetMapId);
    QueueEvent(std::move(response));
    // With the list emptied, a second choice for the same greeting fails the range check and sends
    // nothing.
    mTopics.clear();
}

const Dialog::Screen* DialogController::getCurrentScreen() const
{
    // The page test also covers a dialog without screens, where page 0 is already past the end.
    if (mDialog.get() == nullptr || mDialog->mPage >= mDialog->mScreens.size())
        return nullptr;
    return &mDialog->mScreens[mDialog->mPage];
}

// aIndex is the position on the page, while the server gets the button's own id. Neither the page
// nor the dialog changes here.
void DialogController::selectButton(std::int32_t aIndex) const
{
    const Dialog::Screen* screen = getCurrentScreen();
    if (screen == nullptr || aIndex < 0 || static_cast<std::size_t>(aIndex) >= screen->mButtons.size())
        return;
    auto choice = std::make_unique<Event_NetOut_DialogButtonChoice>();
    choice->setProperty("ButtonId", static_cast<std::int32_t>(screen->mButtons[static_cast<std::size_t>(aIndex)].mId));
    QueueEvent(std::move(choice));
}

void DialogController::moveNext()
{
    // Adding to the page instead of subtracting from the size keeps an empty screen list from
    // wrapping around. With three screens, page 1 passes (2 < 3) and page 2 stops (3 >= 3).
    if (mDialog.get() == nullptr || mDialog->mPage + 1u >= mDialog->mScreens.size())
        return;
    // The leaving sequence needs the old page and the entering one the new, so the step sits
    // between them: from page 1 to page 2 this plays 7201, then 7102.
    playSequence(*mDialog, SequencePageLeft + mDialog->mPage);
    ++mDialog->mPage;
    QueueOwned(std::make_unique<Event_UI_DialogDisplay>());
    playSequence(*mDialog, SequencePageEntered + mDialog->mPage);
}

void DialogController::movePrevious()
{
    if (mDialog.get() == nullptr || mDialog->mPage == 0)
        return;
    // Same order as moveNext: going back from page 2 plays 7202, then 7101.
    playSequence(*mDialog, SequencePageLeft + mDialog->mPage);
    --mDialog->mPage;
    QueueOwned(std::make_unique<Event_UI_DialogDisplay>());
    playSequence(*mDialog, SequencePageEntered + mDialog->mPage);
}

void DialogController::resetDialog()
{
    if (mDialog.get() != nullptr)
    {
        // Both sequences must play before the record is released, since the Kismet set and the
        // speaker are read from it.
        playSequence(*mDialog, SequencePageLeft + mDialog->mPage);
        playSequence(*mDialog, SequenceClose);
        mDialog = DRX::RefCountedObj<Dialog>();
    }
    mSpeakerId = 0;
}

void DialogController::playSequence(const Dialog& aDialog, std::int32_t aSequenceId) const
{
    // Callers need no checks of their own: without a set, a positive speaker id or a player
    // function, the call does nothing.
    if (aDialog.mKismetEventSet.get() == nullptr || aDialog.mSpeakerId <= 0 || !mPlaySequence)
        return;
    mPlaySequence(aDialog.mKismetEventSet, aSequenceId, aDialog.mSpeakerId);
}

void DialogController::onInitialInteraction(Event_NetIn_InitialInteraction* aEvent, void*)
{
    mTopics.clear();
    mSpeakerId = ReadLong(*aEvent, "EntityId");
    DRX::TypedPropertyList choices;
    aEvent->getProperty("Choices", choices);
    for (const auto& element : choices)
    {
        DRX::TypedPropertyTree choice;
        // Entries past the limit, and those that are not property trees, are skipped without
        // ending the greeting.
        if (mTopics.size() == MaxTopics || !element.getProperty(choice))
            continue;
        GreetTopic& topic = mTopics.emplace_back();
        topic.mDialogSetMapId = ReadLong(choice, "dialogSetMapID");
        topic.mLevel = ReadLong(choice, "level");
        // The topic is already in the list at this point, so the ready handler can match it by its
        // id.
        LibCategoryRegistry::requestElement<InteractionSet>(topic.mDialogSetMapId);
    }
}

void DialogController::onInteractionSetReady(Event_Cache_ElementReady<std::int32_t, InteractionSet>* aEvent, void*)
{
    if (aEvent->mCategory != InteractionSet::CategoryId)
        return;
    // No early exit, because topics may share a set: with ids 5, 9, 5 the arrival of 5 fills two
    // topics, and 9 then completes the greeting.
    for (GreetTopic& topic : mTopics)
        if (topic.mDialogSetMapId == aEvent->mKey)
            topic.mInteractionSet = aEvent->mElement;
    const bool complete = std::all_of(mTopics.begin(), mTopics.end(),
                                      [](const GreetTopic& aTopic) { return aTopic.mInteractionSet.get() != nullptr; });
    if (complete)
    {
        // The event lives on the stack, so it has to be emitted at once and cannot be queued.
        const Event_UI_GreetDisplay greet;
        mHub.EmitImmediate(&greet);
    }
}

void DialogController::onDialogDisplay(Event_NetIn_DialogDisplay* aEvent, void*)
{
    const bool tutorial = DRX::readInt8(*aEvent, "bTutorial") != 0;
    const std::int32_t dialogId = ReadLong(*aEvent, "DialogID");
    if (tutorial)
    {
        // A tutorial leaves the speaker, the pending ids and the current dialog untouched.
        triggerTutorialDialog(dialogId);
        return;
    }
    showDialog(ReadLong(*aEvent, "EntityId"), dialogId, ReadLong(*aEvent, "MissionFlags"));
}

void DialogController::showDialog(std::int32_t aSpeakerId, std::int32_t aDialogId, std::int32_t aMissionFlags)
{
    // One dialog can be pending at a time. A second call before the record arrives overwrites
    // these values, and the earlier record no longer matches when it comes.
    mSpeakerId = aSpeakerId;
    mPendingDialogId = aDialogId;
    mPendingMissionFlags = aMissionFlags;
    LibCategoryRegistry::requestElement<Dialog>(aDialogId);
}

// A record that matches the pending id becomes the current dialog. Of the others, only tutorials
// are announced, which completes a request made by triggerTutorialDialog; the rest are ignored.
void DialogController::onDialogReady(Event_Cache_ElementReady<std::int32_t, Dialog>* aEvent, void*)
{
    if (aEvent->mCategory != Dialog::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    Dialog& dialog = *aEvent->mElement;
    if (mPendingDialogId != 0 && aEvent->mKey == mPendingDialogId)
    {
        mTopics.clear();
        mDialog = aEvent->mElement; // the previous one goes without its closing sequence
        dialog.mSpeakerId = mSpeakerId;
        dialog.mMissionFlags = mPendingMissionFlags;
        // Cleared so that a later announcement of the same record does not open the dialog again.
        mPendingDialogId = 0;
        mPendingMissionFlags = 0;
        // Without a set the display can be announced now; otherwise onKismetSetReady does it, so
        // that the opening sequences have their set.
        if (static_cast<std::int32_t>(dialog.mKismetEventSetId) < 1)
            QueueOwned(std::make_unique<Event_UI_DialogDisplay>());
        else
            LibCategoryRegistry::requestElement<CookedKismetEventSetData>(
                static_cast<std::int32_t>(dialog.mKismetEventSetId));
    }
    else if (dialog.mUIScreenType == Dialog::ScreenTutorial)
    {
        auto trigger = std::make_unique<Event_UI_TriggerTutorialDialog>();
        trigger->mDialogId = aEvent->mKey;
        QueueOwned(std::move(trigger));
    }
}

void DialogController::onKismetSetReady(Event_Cache_ElementReady<std::int32_t, CookedKismetEventSetData>* aEvent,
                                        void*)
{
    if (aEvent->mCategory != CookedKismetEventSetData::CategoryId || mDialog.get() == nullptr ||
        static_cast<std::int32_t>(mDialog->mKismetEventSetId) != aEvent->mKey)
        return;
    // Must be stored before the sequences below, as playSequence drops them while the record has
    // no set.
    mDialog->mKismetEventSet = aEvent->mElement;
    QueueOwned(std::make_unique<Event_UI_DialogDisplay>());
    playSequence(*mDialog, SequenceOpen);
    playSequence(*mDialog, SequencePageEntered);
}

void DialogController::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void*)
{
    if (DRX::readInt8(*aEvent, "Type") != TimerInteraction)
        return;
    const std::int32_t id = ReadLong(*aEvent, "ID");
    float completion = 0.0f;
    aEvent->getProperty("BigWorldTimeComplete", completion, 0.0f);
    // A completion time of zero or less means the timer has stopped: it is shown with empty text
    // and nothing remaining.
    if (completion <= 0.0f)
    {
        showTimer(std::wstring(), mTimerTextId, true);
        return;
    }
    // Registered before any display, because showTimer takes the remaining and total time from
    // this queue.
    mTimers.addTimer(id, completion);
    if (id > 0)
    {
        // A positive id is also the key of the timer's text, so the display waits for onTextReady.
        // Other ids have no text and are shown straight away.
        mTimerTextId = id;
        LibCategoryRegistry::requestElement<CookedTextType>(id);
        return;
    }
    showTimer(std::wstring(), id, false);
}

// showTimer resets the awaited id, so one timer update leads to one display even if the text
// record is announced again.
void DialogController::onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
{
    if (aEvent->mCategory != CookedTextType::CategoryId || mTimerTextId == 0 || aEvent->mKey != mTimerTextId ||
        aEvent->mElement.get() == nullptr)
        return;
    showTimer(aEvent->mElement->mText, mTimerTextId, false);
}

void DialogController::showTimer(const std::wstring& aText, std::int32_t aTimerId, bool aStopped)
{
    Event_UI_InteractionTimer timer;
    timer.mText = DRX::narrow(aText);
    timer.mRemaining = aStopped ? 0.0f : mTimers.getTimeRemaining(aTimerId);
    timer.mTotal = mTimers.getTotalTime(aTimerId);
    // Cleared before the emission, so a listener that starts another timer during it keeps its new
    // id. aTimerId is a copy, so callers may pass this field.
    mTimerTextId = 0;
    mHub.EmitImmediate(&timer);
}

// Looks only at what the registry returns and requests nothing, so the getters built on it give 0
// or empty text until the record is there.
DRX::RefCountedObj<Dialog> DialogController::findTutorial(std::int32_t aDialogId) const
{
    DRX::RefCountedObj<Dialog> dialog = LibCategoryRegistry::getElement<Dialog>(aDialogId);
    return dialog.get() != nullptr && dialog->mUIScreenType == Dialog::ScreenTutorial ? dialog
                                                                                      : DRX::RefCountedObj<Dialog>();
}

void DialogController::triggerTutorialDialog(std::int32_t aDialogId) const
{
    if (LibCategoryRegistry::getElement<Dialog>(aDialogId).get() == nullptr)
    {
        // The id is not remembered here; onDialogReady recognises the arriving record by its
        // tutorial screen type.
        LibCategoryRegistry::requestElement<Dialog>(aDialogId);
        return;
    }
    auto trigger = std::make_unique<Event_UI_TriggerTutorialDialog>();
    trigger->mDialogId = aDialogId;
    QueueOwned(std::move(trigger));
}

std::int32_t DialogController::getTutorialDialogPageCount(std::int32_t aDialogId) const
{
    const DRX::RefCountedObj<Dialog> dialog = findTutorial(aDialogId);
    return dialog.get() != nullptr ? static_cast<std::int32_t>(dialog->mScreens.size()) : 0;
}

std::wstring DialogController::getTutorialDialogTopic(std::int32_t aDialogId) const
{
    const DRX::RefCountedObj<Dialog> dialog = findTutorial(aDialogId);
    if (dialog.get() == nullptr || dialog->mScreens.empty())
        return {};
    const std::wstring& text = dialog->mScreens.front().mText;
    // Without a line feed, find gives npos and the whole text is the topic.
    return text.substr(0, text.find(L'\n'));
}

std::wstring DialogController::getTutorialDialogPageText(std::int32_t aDialogId, std::int32_t aPage) const
{
    const DRX::RefCountedObj<Dialog> dialog = findTutorial(aDialogId);
    if (dialog.get() == nullptr || aPage < 0 || static_cast<std::size_t>(aPage) >= dialog->mScreens.size())
        return {};
    const std::wstring& text = dialog->mScreens[static_cast<std::size_t>(aPage)].mText;
    if (aPage > 0)
        return text;
    // The first page's text follows its topic line; a page without one has
    // only the topic.
    const std::size_t lineFeed = text.find(L'\n');
    if (lineFeed == std::wstring::npos || lineFeed == 0)
        return {};
    // The search starts on the line feed, which is itself skipped along with further breaks and
    // spaces: "Trade\n\n Open" has its line feed at 5 and its body at 8, giving "Open". If only
    // such characters follow, the result is empty.
    const std::size_t body = text.find_first_not_of(L"\n\r ", lineFeed);
    return body == std::wstring::npos ? std::wstring() : text.substr(body);
}
