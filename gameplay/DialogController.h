// DialogController: the local player's talk with a character. The server
// offers a greeting (topics, each an interaction-set record with its text
// and flags); the player picks one; the server answers with a dialog record
// of pages with buttons; the player pages through it and presses a button,
// which goes back to the server. A dialog with a Kismet event set plays its
// sequences on the speaking character as it opens (7000, then 7100), as a
// page is left (7200 + page) or entered (7100 + page) and as it closes
// (7001). Tutorial dialogs (screen type 3) are shown by id alone. The
// server's interaction timer (type 6) is passed on with its text.
//
// Made by the local player's feature set (the start-up installs the
// factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedFeatureRecords.h"
#include "entities/ServerTimerQueue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class CookedTextType;
class Event_NetIn_InitialInteraction;
class Event_NetIn_DialogDisplay;
class Event_NetIn_TimerUpdate;
template <class K, class T>
struct Event_Cache_ElementReady;

class DialogController
{
public:
    static constexpr std::int32_t TimerInteraction = 6;
    static constexpr std::int32_t SequenceOpen = 7000;
    static constexpr std::int32_t SequenceClose = 7001;
    static constexpr std::int32_t SequencePageEntered = 7100;
    static constexpr std::int32_t SequencePageLeft = 7200;

    struct GreetTopic
    {
        std::int32_t mDialogSetMapId = 0;
        std::int32_t mLevel = 0;
        DRX::RefCountedObj<InteractionSet> mInteractionSet;
    };

    // Plays sequence aSequenceId of aSet on the character aSpeakerId; the
    // start-up gives the program's (the sequence manager).
    using SequencePlayer = std::function<void(const DRX::RefCountedObj<CookedKismetEventSetData>& aSet,
                                              std::int32_t aSequenceId, std::int32_t aSpeakerId)>;

    DialogController(DRX::EventSignal& aHub, SequencePlayer aPlayer, const ServerClock& aClock = ServerClock::World());
    ~DialogController();
    DialogController(const DialogController&) = delete;
    DialogController& operator=(const DialogController&) = delete;

    const std::vector<GreetTopic>& getGreetTopics() const { return mTopics; }
    // Sends the topic's choice and clears the topics; nothing for an index
    // out of range.
    void selectGreetChoice(std::int32_t aIndex);

    // Null when no dialog is shown.
    Dialog* getCurrentDialog() const { return mDialog.get(); }
    std::int32_t getSpeakerId() const { return mSpeakerId; }
    // The current dialog's page; null without a dialog or past its screens.
    const Dialog::Screen* getCurrentScreen() const;
    // Sends the button's id of the current page; nothing out of range.
    void selectButton(std::int32_t aIndex) const;
    void moveNext();
    void movePrevious();
    // Shows dialog aDialogId as spoken by aSpeakerId once its record is
    // ready (asked for here).
    void showDialog(std::int32_t aSpeakerId, std::int32_t aDialogId, std::int32_t aMissionFlags = 0);
    // Closes the dialog (its last sequences) and forgets the speaker.
    void resetDialog();

    // Tutorial dialogs, by id: cached records only (a missing one is asked
    // for and announced when it arrives).
    void triggerTutorialDialog(std::int32_t aDialogId) const;
    std::int32_t getTutorialDialogPageCount(std::int32_t aDialogId) const;
    std::wstring getTutorialDialogTopic(std::int32_t aDialogId) const;
    std::wstring getTutorialDialogPageText(std::int32_t aDialogId, std::int32_t aPage) const;

    void onInitialInteraction(Event_NetIn_InitialInteraction* aEvent, void* aSubject);
    void onDialogDisplay(Event_NetIn_DialogDisplay* aEvent, void* aSubject);
    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void* aSubject);
    void onInteractionSetReady(Event_Cache_ElementReady<std::int32_t, InteractionSet>* aEvent, void* aSubject);
    void onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void* aSubject);
    void onDialogReady(Event_Cache_ElementReady<std::int32_t, Dialog>* aEvent, void* aSubject);
    void onKismetSetReady(Event_Cache_ElementReady<std::int32_t, CookedKismetEventSetData>* aEvent, void* aSubject);

private:
    void playSequence(const Dialog& aDialog, std::int32_t aSequenceId) const;
    void showTimer(const std::wstring& aText, std::int32_t aTimerId, bool aStopped);
    // The cached tutorial record of aDialogId; null when absent or another type.
    DRX::RefCountedObj<Dialog> findTutorial(std::int32_t aDialogId) const;

    DRX::EventSignal& mHub;
    SequencePlayer mPlaySequence;
    std::vector<GreetTopic> mTopics;
    ServerTimerQueue mTimers;
    DRX::RefCountedObj<Dialog> mDialog;
    std::int32_t mSpeakerId = 0;
    std::int32_t mPendingDialogId = 0;
    std::int32_t mPendingMissionFlags = 0;
    std::int32_t mTimerTextId = 0;
};
