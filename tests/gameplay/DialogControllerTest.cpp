/*
 * Drives the dialog controller from both of its sides: server events such as greetings, displays
 * and timers, and the ready events that bring the records they refer to. Feeding the two
 * separately lets the tests see what the controller holds back until a record is in. Results show
 * up as text lines in the recorder, as sequence ids collected by the callback given to the
 * constructor, and in the controller's getters. The speaker is entity 42 throughout, and a fake
 * clock fixes the time from which timers are measured.
 */
#include "tests/gameplay/MissionTestSupport.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedTexts.h"
#include "gameplay/DialogController.h"
#include "tests/gameplay/CombatTestSupport.h"

#include <gtest/gtest.h>

using namespace MissionTest;

namespace
{
    // A dialog record: one screen per entry of aScreens, each with
    // aButtons buttons (ids screen * 10 + n).
    std::string DialogRecord(std::int32_t aId, std::uint32_t aType, std::int32_t aKismetSet,
                             const std::vector<std::string>& aScreens, int aButtons = 1)
    {
        // Built as XML text so that the dialog goes through the real reader, which lets a test
        // provoke a failed read. Texts go in unescaped, so a quote, an ampersand or an angle
        // bracket in aScreens would break the record.
        std::string record = "<COOKED_DIALOG DialogID=\"" + std::to_string(aId) + "\" UIScreenType=\"" +
                             std::to_string(aType) + "\" KismetEventSetID=\"" + std::to_string(aKismetSet) +
                             "\" DialogFlags=\"0\">";
        for (std::size_t i = 0; i < aScreens.size(); ++i)
        {
            record += "<Screens ScreenID=\"" + std::to_string(i) + "\" Text=\"" + aScreens[i] + "\">";
            for (int b = 0; b < aButtons; ++b)
                record += "<Buttons ButtonID=\"" + std::to_string(i * 10 + static_cast<std::size_t>(b)) +
                          "\" ButtonType=\"1\" Text=\"b\"/>";
            record += "</Screens>";
        }
        return record + "</COOKED_DIALOG>";
    }

    DRX::RefCountedObj<Dialog> MakeDialog(std::int32_t aId, std::uint32_t aType, std::int32_t aKismetSet,
                                          const std::vector<std::string>& aScreens)
    {
        DRX::RefCountedObj<Dialog> dialog = Load<Dialog>(DialogRecord(aId, aType, aKismetSet, aScreens));
        // EXPECT and not ASSERT, because a fatal assertion may only stand in a function that
        // returns void; a failed read is reported here and the null pointer is passed on.
        EXPECT_NE(dialog.get(), nullptr);
        return dialog;
    }

    DRX::RefCountedObj<InteractionSet> MakeTopic(std::int32_t aId, const std::string& aText)
    {
        DRX::RefCountedObj<InteractionSet> set(new InteractionSet);
        set->mDialogSetMapId = static_cast<std::uint32_t>(aId);
        set->mTopicText = std::wstring(aText.begin(), aText.end());
        return set;
    }

    class DialogControllerTest : public MissionFixture
    {
    protected:
        void SetUp() override
        {
            MissionFixture::SetUp();
            // The callback notes each sequence id in the order played and checks that it is played
            // for the current speaker.
            mDialogs = std::make_unique<DialogController>(
                ARVEventManager::GetInstance(),
                [this](const DRX::RefCountedObj<CookedKismetEventSetData>&, std::int32_t aId, std::int32_t aSpeaker) {
                    mSequences.push_back(aId);
                    EXPECT_EQ(aSpeaker, 42);
                },
                mClock);
        }
        void TearDown() override
        {
            // Destroyed before the drain, so that leftover events no longer reach a controller
            // whose callback points into this fixture.
            mDialogs.reset();
            Drain();
            MissionFixture::TearDown();
        }

        // Repeated ids are passed on as separate choices, which the first test relies on.
        void greet(const std::vector<std::int32_t>& aTopics)
        {
            Event_NetIn_InitialInteraction event;
            event.setProperty("EntityId", std::int32_t(42));
            DRX::TypedPropertyList choices;
            for (const std::int32_t id : aTopics)
            {
                DRX::TypedPropertyTree choice;
                choice.setProperty("dialogSetMapID", id);
                choice.setProperty("level", std::int32_t(3));
                choices.addProperty(choice);
            }
            event.setProperty("Choices", choices);
            Deliver(event);
        }
        void display(std::int32_t aDialogId, bool aTutorial = false)
        {
            Event_NetIn_DialogDisplay event;
            event.setProperty("bTutorial", char(aTutorial ? 1 : 0));
            event.setProperty("DialogID", aDialogId);
            event.setProperty("EntityId", std::int32_t(42));
            event.setProperty("MissionFlags", std::int32_t(5));
            Deliver(event);
        }
        // Shows dialog aDialog with event set 9 of the given pages.
        void show(const DRX::RefCountedObj<Dialog>& aDialog)
        {
            display(static_cast<std::int32_t>(aDialog->mDialogId));
            QueueReady(static_cast<std::int32_t>(aDialog->mDialogId), aDialog);
            // The dialog has to be handled before its event set is offered, so the queue is
            // emptied between the two. The set's own ready event stays queued for the test to
            // deliver.
            Drain();
            if (aDialog->mKismetEventSetId > 0)
                QueueReady(static_cast<std::int32_t>(aDialog->mKismetEventSetId),
                           DRX::RefCountedObj<CookedKismetEventSetData>(new CookedKismetEventSetData));
        }
        // aCompletion is a point in time, not a duration: 110 leaves 10 to run, so the clock
        // stands at 100. A value of 0 stops the timer.
        void timer(std::int32_t aId, float aCompletion)
        {
            Event_NetIn_TimerUpdate event;
            event.setProperty("Type", char(6));
            event.setProperty("ID", aId);
            event.setProperty("BigWorldTimeComplete", aCompletion);
            Deliver(event);
        }

        CombatTest::FakeClock mClock;
        Recorder mRecorder;
        std::vector<std::int32_t> mSequences;
        std::unique_ptr<DialogController> mDialogs;
    };
}

TEST_F(DialogControllerTest, TheGreetingShowsOnceEveryTopicHasItsSetAndAChoiceSendsItsId)
{
    // Topic 11 comes twice, so its one set must fill entries 0 and 2. The greeting is still held
    // back, because entry 1 waits for set 12.
    greet({11, 12, 11});
    QueueReady(11, MakeTopic(11, "Work"));
    EXPECT_TRUE(mRecorder.take().empty());
    ASSERT_EQ(mDialogs->getGreetTopics().size(), 3u);
    EXPECT_NE(mDialogs->getGreetTopics()[2].mInteractionSet.get(), nullptr) << "one set fills both topics";
    QueueReady(12, MakeTopic(12, "Trade"));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"greet"}));
    EXPECT_EQ(mDialogs->getSpeakerId(), 42);

    // Entries run from 0 to 2, so index 3 is ignored and sends nothing. Index 1 is topic 12, whose
    // id is the answer sent, and choosing it empties the list.
    mDialogs->selectGreetChoice(3);
    mDialogs->selectGreetChoice(1);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"response 12"}));
    EXPECT_TRUE(mDialogs->getGreetTopics().empty());
}

TEST_F(DialogControllerTest, ADialogWithoutEventSetShowsAtOnceAndPlaysNothing)
{
    greet({11});
    show(MakeDialog(20, 0, 0, {"Hello", "Bye"}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"dialog"}));
    ASSERT_NE(mDialogs->getCurrentDialog(), nullptr);
    EXPECT_EQ(mDialogs->getCurrentDialog()->mMissionFlags, 5);
    EXPECT_TRUE(mDialogs->getGreetTopics().empty());
    mDialogs->moveNext();
    mDialogs->resetDialog();
    EXPECT_TRUE(mSequences.empty());
}

TEST_F(DialogControllerTest, ADialogShownByIdComesFromTheSpeakerGivenWithoutMissionFlags)
{
    // The dialog test command's way in: no server display before it.
    mDialogs->showDialog(42, 21);
    EXPECT_TRUE(mRecorder.take().empty()) << "until its record is in";
    QueueReady(21, MakeDialog(21, 0, 0, {"Hello"}));
    Drain();
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"dialog"}));
    ASSERT_NE(mDialogs->getCurrentDialog(), nullptr);
    EXPECT_EQ(mDialogs->getCurrentDialog()->mSpeakerId, 42);
    EXPECT_EQ(mDialogs->getCurrentDialog()->mMissionFlags, 0);
}

TEST_F(DialogControllerTest, PagingPlaysTheSequenceOfEachPageLeftAndEntered)
{
    show(MakeDialog(20, 0, 9, {"One", "Two", "Three"}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"dialog"}));
    // Showing plays 7000 for the dialog and 7100 for page 0. From here on, entering a page plays
    // 7100 plus its index, leaving one plays 7200 plus its index, and closing the dialog plays
    // 7001.
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{7000, 7100}));
    mSequences.clear();

    mDialogs->moveNext();
    mDialogs->moveNext();
    // Neither plays a sequence nor sends another "dialog" line, since there is no page to go to.
    mDialogs->moveNext(); // the last page
    EXPECT_EQ(mDialogs->getCurrentDialog()->mPage, 2);
    EXPECT_EQ(mDialogs->getCurrentScreen()->mText, L"Three");
    // The first button of page 2 has id 2 * 10 + 0, hence "button 20". The page has only that one,
    // so index 1 on the next line sends nothing.
    mDialogs->selectButton(0);
    mDialogs->selectButton(1);
    mDialogs->movePrevious();
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{7200, 7101, 7201, 7102, 7202, 7101}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"dialog", "dialog", "button 20", "dialog"}));
    mSequences.clear();

    mDialogs->resetDialog();
    EXPECT_EQ(mSequences, (std::vector<std::int32_t>{7201, 7001}));
    EXPECT_EQ(mDialogs->getCurrentDialog(), nullptr);
    EXPECT_EQ(mDialogs->getSpeakerId(), 0);
    // With no dialog open, paging back and resetting again do nothing, so the count stays at the
    // two sequences of the first reset.
    mDialogs->movePrevious();
    mDialogs->resetDialog();
    EXPECT_EQ(mSequences.size(), 2u);
}

TEST_F(DialogControllerTest, AScreenOfSixButtonsFailsTheReadAndIsNeverShown)
{
    // Five buttons is the most a screen may have; a sixth makes the whole dialog fail to load, not
    // just lose a button.
    EXPECT_NE(Load<Dialog>(DialogRecord(20, 0, 0, {"Five"}, 5)).get(), nullptr);
    EXPECT_EQ(Load<Dialog>(DialogRecord(20, 0, 0, {"Six"}, 6)).get(), nullptr);
    display(20);
    EXPECT_TRUE(mRecorder.take().empty());
    EXPECT_EQ(mDialogs->getCurrentDialog(), nullptr);
}

TEST_F(DialogControllerTest, TutorialDialogsByIdAlone)
{
    display(30, true);
    EXPECT_TRUE(mRecorder.take().empty()) << "asked for, not cached";
    QueueReady(30, MakeDialog(30, 3, 0, {"Moving\n\r  Use the keys", "Page two"}));
    // Its type is 0 and nobody asked for it, so its arrival must not be announced as a tutorial.
    QueueReady(31, MakeDialog(31, 0, 0, {"Not a tutorial"}));
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"tutorial 30"}));

    auto* category = LibCategoryRegistry::findCategoryOf<Dialog>();
    // The getters below look records up by id, so these are placed in the category directly.
    category->InsertElement(30, MakeDialog(30, 3, 0, {"Moving\n\r  Use the keys", "Page two"}));
    category->InsertElement(32, MakeDialog(32, 3, 0, {"Topic only"}));
    category->InsertElement(33, MakeDialog(33, 3, 0, {"\nNo topic"}));
    mDialogs->triggerTutorialDialog(30);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"tutorial 30"}));
    EXPECT_EQ(mDialogs->getTutorialDialogPageCount(30), 2);
    // The first page is split at its first line break: "Moving" is the topic, and the rest without
    // the break and leading spaces is the text. Later pages are returned whole, and a page past
    // the end gives an empty text.
    EXPECT_EQ(mDialogs->getTutorialDialogTopic(30), L"Moving");
    EXPECT_EQ(mDialogs->getTutorialDialogPageText(30, 0), L"Use the keys");
    EXPECT_EQ(mDialogs->getTutorialDialogPageText(30, 1), L"Page two");
    EXPECT_EQ(mDialogs->getTutorialDialogPageText(30, 2), L"");
    // Without a line break the whole first page is the topic and its text is empty. In 33 the
    // break comes first, and both are expected to be empty.
    EXPECT_EQ(mDialogs->getTutorialDialogTopic(32), L"Topic only");
    EXPECT_EQ(mDialogs->getTutorialDialogPageText(32, 0), L"");
    EXPECT_EQ(mDialogs->getTutorialDialogTopic(33), L"");
    EXPECT_EQ(mDialogs->getTutorialDialogPageText(33, 0), L"");
    EXPECT_EQ(mDialogs->getTutorialDialogPageCount(99), 0);
}

TEST_F(DialogControllerTest, TheInteractionTimerWaitsForItsTextAndAStopIsSentAtOnce)
{
    timer(77, 110.0f);
    EXPECT_TRUE(mRecorder.take().empty());
    DRX::RefCountedObj<CookedTextType> text(new CookedTextType);
    text->mText = L"Opening";
    // Text 78 is not the one awaited and must not release the timer; 77 does, with 10 left of a
    // total of 10.
    QueueReady(78, text);
    QueueReady(77, text);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"timer \"Opening\" 10 10"}));
    // Id 0 has no text to wait for, so the line goes out at once with 104 - 100 = 4 left.
    timer(0, 104.0f);
    // Reads mLines directly, which leaves the line in place; that is why the next take returns it
    // together with the stop.
    EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"timer \"\" 4 4"}));
    timer(77, 0.0f);
    EXPECT_EQ(mRecorder.take(), (std::vector<std::string>{"timer \"\" 4 4", "timer \"\" 0 4"}))
        << "a stop reads the total of the timer whose text was awaited last: none, so key 0";
}
