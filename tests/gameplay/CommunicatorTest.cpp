// The chat communicator on a hub of its own: incoming player chat and the
// client's feedback lines become queued chat-line events with their fields.
#include "gameplay/Communicator.h"

#include "events/EventSignal.h"
#include "events/UIChatEvents.h"
#include "platform/engine/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Members stand in the order in which onLine and the expected rows fill them by position;
    // moving one would silently shift values between the integer fields. The defaulted equality
    // makes each expectation cover all six fields.
    struct Line
    {
        std::wstring mChannelName;
        std::int32_t mChannel;
        std::wstring mSpeaker;
        std::int32_t mSpeakerFlags;
        std::int32_t mLanguage;
        std::wstring mText;
        bool operator==(const Line&) const = default;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // Line. The feedback line prints as 9/2/0, which is channel, language, speaker flags, not the
    // member order.
    void PrintTo(const Line& aLine, std::ostream* aOut)
    {
        *aOut << aLine.mChannel << "/" << aLine.mLanguage << "/" << aLine.mSpeakerFlags << " ["
              << ::testing::PrintToString(aLine.mChannelName) << "] " << ::testing::PrintToString(aLine.mSpeaker)
              << ": " << ::testing::PrintToString(aLine.mText);
    }

    // Lives outside the fixture because the handler is a plain function pointer and has no object
    // to write to. It keeps pointers, not copies of the text.
    std::vector<const char*> GFailedChecks;
    void RecordCheck(const char* aExpression, const char*, int)
    {
        GFailedChecks.push_back(aExpression);
    }

    class CommunicatorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The handler is a global, so the old one is kept for TearDown to put back; otherwise
            // later tests would run with RecordCheck installed.
            mPreviousHandler = GFailAssertHandler;
            GFailAssertHandler = &RecordCheck;
            GFailedChecks.clear();
            mHub.Connect(this, &CommunicatorTest::onLine);
        }
        void TearDown() override
        {
            mHub.Disconnect(this, &CommunicatorTest::onLine);
            GFailAssertHandler = mPreviousHandler;
        }
    public:
        void onLine(const Event_UI_CommMessageReceived* aEvent, void*)
        {
            mLines.push_back({aEvent->mChannelName, aEvent->mChannel, aEvent->mSpeaker, aEvent->mSpeakerFlags,
                              aEvent->mLanguage, aEvent->mText});
        }

    protected:

        static Event_NetIn_onPlayerCommunication* Said(unsigned char aChannel, const std::string& aSpeaker,
                                                       const std::string& aText)
        {
            auto* event = new Event_NetIn_onPlayerCommunication;
            event->setProperty("Channel", aChannel);
            event->setProperty("Language", static_cast<unsigned char>(1));
            event->setProperty("Speaker", aSpeaker);
            event->setProperty("SpeakerFlags", static_cast<unsigned char>(2));
            event->setProperty("Text", aText);
            return event;
        }

        FFailAssertHandler mPreviousHandler = nullptr;
        // Must be declared before mCommunicator, which takes it by reference: members are built in
        // this order and destroyed in reverse, so the hub outlives its user.
        DRX::EventSignal mHub;
        Communicator mCommunicator{mHub};
        std::vector<Line> mLines;
    };
}

TEST_F(CommunicatorTest, AFeedbackLineIsQueuedOnTheFeedbackChannelInCommonWithoutSpeaker)
{
    mCommunicator.writeLocalFeedback(L"Invalid command.");
    EXPECT_TRUE(mLines.empty()) << "queued, not delivered inside the call";
    mHub.BroadCastEvents();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", 0, 2, L"Invalid command."}}));
}

TEST_F(CommunicatorTest, IncomingChatBecomesALineWithItsFieldsAndItsTextIntact)
{
    const struct
    {
        // Sent as an unsigned byte, so the 255 row must widen to 255 in the line and not to -1.
        unsigned char mChannel;
        const char* mSpeaker;
        const char* mText;
        Line mExpected;
    } cases[] = {
        {0, "Ava", "hello", {L"None", 0, L"Ava", 2, 1, L"hello"}},
        // UTF-8 from the wire arrives as the same characters, not as bytes.
        {8, "Kel'dan", "Grüße, Ωmega ☆", {L"None", 8, L"Kel'dan", 2, 1, L"Grüße, Ωmega ☆"}},
        {10, "Jörg", "", {L"None", 10, L"Jörg", 2, 1, L""}},
        // No chat channel is joined: a joined-channel code names none.
        {14, "Mira", "x", {L"None", 14, L"Mira", 2, 1, L"x"}},
        {255, "Mira", "y", {L"None", 255, L"Mira", 2, 1, L"y"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        mLines.clear();
        // Two rounds are needed: the first broadcast brings the network event to the communicator,
        // whose handler queues the line, and the second delivers that line to onLine.
        Said(c.mChannel, c.mSpeaker, c.mText)->emit(mHub, true);
        mHub.BroadCastEvents();
        EXPECT_TRUE(mLines.empty()) << "the line is queued by the handler";
        mHub.BroadCastEvents();
        EXPECT_EQ(mLines, std::vector<Line>{c.mExpected});
    }
    EXPECT_TRUE(GFailedChecks.empty());
}

TEST_F(CommunicatorTest, IncomingChatWithoutARequiredPropertyFailsItsCheckAndShowsNothing)
{
    for (const char* missing : {"Channel", "Language", "Speaker", "SpeakerFlags", "Text"})
    {
        SCOPED_TRACE(missing);
        GFailedChecks.clear();
        auto* event = new Event_NetIn_onPlayerCommunication;
        for (const char* name : {"Channel", "Language", "SpeakerFlags"})
            if (std::string(name) != missing)
                event->setProperty(name, static_cast<unsigned char>(1));
        for (const char* name : {"Speaker", "Text"})
            if (std::string(name) != missing)
                event->setProperty(name, std::string("a"));
        event->emit(mHub, true);
        mHub.BroadCastEvents();
        // Gives a wrongly queued line its chance to arrive; after one broadcast an empty mLines
        // would prove nothing.
        mHub.BroadCastEvents();
        ASSERT_EQ(GFailedChecks.size(), 1u);
        // The quotes belong to the search: without them, a check on "SpeakerFlags" would also pass
        // for the missing "Speaker".
        EXPECT_NE(std::string(GFailedChecks[0]).find(std::string("\"") + missing + "\""), std::string::npos)
            << GFailedChecks[0];
        EXPECT_TRUE(mLines.empty());
    }
}

TEST_F(CommunicatorTest, TheDestroyedCommunicatorHearsNothingMore)
{
    {
        DRX::EventSignal hub;
        hub.Connect(this, &CommunicatorTest::onLine);
        {
            // Connects and goes away at once, while onLine stays connected to the same hub. The
            // fixture's own communicator listens on mHub, so a line seen here could only come from
            // the destroyed one.
            Communicator communicator(hub);
        }
        Said(0, "Ava", "late")->emit(hub, true);
        hub.BroadCastEvents();
        hub.BroadCastEvents();
        hub.Disconnect(this, &CommunicatorTest::onLine);
    }
    EXPECT_TRUE(mLines.empty());
}
