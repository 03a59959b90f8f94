// The chat communicator on the process hub with the cooked data: the text
// filter, the routing of system texts, channels and nicknames, the chat
// requests, error texts, and the teams' invitations and squad rules.
#include "tests/cooked/CookedTestSupport.h"

#include "common/DRXString.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "gameplay/ChatTextFilter.h"
#include "gameplay/Communicator.h"
#include "gameplay/TeamData.h"
#include "input/SystemOptionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CookedTest;

namespace
{
    // One visible message as a handler recorded it. Splash texts and invitation questions use the
    // same shape under the channel names "splash" and "question", with mChannel holding the text
    // type or the group. Keeping them in one list lets a test check their order among the chat
    // lines too.
    struct Line
    {
        std::wstring mChannelName;
        std::int32_t mChannel;
        std::wstring mSpeaker;
        std::wstring mText;
        bool operator==(const Line&) const = default;
    };

    // GoogleTest finds this through the argument's type and uses it in failure messages; without
    // it a Line would be shown as raw bytes.
    void PrintTo(const Line& aLine, std::ostream* aOut)
    {
        *aOut << aLine.mChannel << " [" << DRX::narrow(aLine.mChannelName) << "] " << DRX::narrow(aLine.mSpeaker)
              << ": " << DRX::narrow(aLine.mText);
    }

    // One outgoing request: its type and its properties as text.
    struct Request
    {
        std::string mType;
        std::string mText;
        bool operator==(const Request&) const = default;
    };

    void PrintTo(const Request& aRequest, std::ostream* aOut) { *aOut << aRequest.mType << " " << aRequest.mText; }

    // Writes the named properties as "name=value" in the order of aNames, so the result does not
    // depend on how the event stores them. It relies on getProperty failing when the stored type
    // differs from the one asked for, and tries string, char, byte and 32-bit integer in turn. A
    // char gets the suffix "c": an int32 41 and a char 0 give "aRequestID=41 aResponse=0c". A
    // property that is absent or of another type is left out.
    std::string Describe(const DRX::GenericEvent& aEvent, std::initializer_list<const char*> aNames)
    {
        std::string text;
        for (const char* name : aNames)
        {
            std::string value;
            std::uint8_t small = 0;
            char signedSmall = 0;
            std::int32_t number = 0;
            if (aEvent.getProperty(name, value))
                text += std::string(name) + "=" + value + " ";
            else if (aEvent.getProperty(name, signedSmall))
                text += std::string(name) + "=" + std::to_string(signedSmall) + "c ";
            else if (aEvent.getProperty(name, small))
                text += std::string(name) + "=" + std::to_string(small) + " ";
            else if (aEvent.getProperty(name, number))
                text += std::string(name) + "=" + std::to_string(number) + " ";
        }
        // Drops the blank after the last entry. The check is needed because pop_back on an empty
        // string is undefined.
        if (!text.empty())
            text.pop_back();
        return text;
    }

    // Drives the process-wide communicator from both ends. Incoming plays the server and Command
    // plays the typed slash commands, both by queueing events; Deliver runs the broadcasts, and
    // the handlers below collect what comes out. Visible messages end up in mLines and outgoing
    // requests in mSent, so a test compares the two lists with what it expects. Nothing that was
    // queued shows in them before Deliver is called.
    class ChatFeatures : public CookedFixture
    {
    protected:
        void SetUp() override
        {
            CookedFixture::SetUp();
            Communicator::GetInstance(); // made on the process hub before the recorders
            auto& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &ChatFeatures::onLine);
            hub.Connect(this, &ChatFeatures::onSplash);
            hub.Connect(this, &ChatFeatures::onQuestion);
            hub.Connect(this, &ChatFeatures::onSend);
            hub.Connect(this, &ChatFeatures::onJoin);
            hub.Connect(this, &ChatFeatures::onBan);
            hub.Connect(this, &ChatFeatures::onIgnore);
            hub.Connect(this, &ChatFeatures::onTeamAnswer);
            hub.Connect(this, &ChatFeatures::onSquadAnswer);
            hub.Connect(this, &ChatFeatures::onSquadLeave);
        }
        // The hub is process-wide and outlives the fixture, so each subscription made in SetUp
        // must be undone here. One left behind would call into a destroyed test object at a later
        // broadcast.
        void TearDown() override
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &ChatFeatures::onSquadLeave);
            hub.Disconnect(this, &ChatFeatures::onSquadAnswer);
            hub.Disconnect(this, &ChatFeatures::onTeamAnswer);
            hub.Disconnect(this, &ChatFeatures::onIgnore);
            hub.Disconnect(this, &ChatFeatures::onBan);
            hub.Disconnect(this, &ChatFeatures::onJoin);
            hub.Disconnect(this, &ChatFeatures::onSend);
            hub.Disconnect(this, &ChatFeatures::onQuestion);
            hub.Disconnect(this, &ChatFeatures::onSplash);
            hub.Disconnect(this, &ChatFeatures::onLine);
            CookedFixture::TearDown();
        }

    public:
        void onLine(const Event_UI_CommMessageReceived* aEvent, void*)
        {
            mLines.push_back({aEvent->mChannelName, aEvent->mChannel, aEvent->mSpeaker, aEvent->mText});
        }
        void onSplash(const Event_UI_SplashMessageReceived* aEvent, void*)
        {
            mLines.push_back({L"splash", aEvent->mTextType, L"", aEvent->mText});
        }
        // Records the group as the number and a withdrawn question as the text "withdrawn", so
        // asking and taking back the same invitation can be told apart.
        void onQuestion(const Event_UI_GroupInvitation* aEvent, void*)
        {
            mLines.push_back({L"question", aEvent->mGroup, aEvent->mInviterName, aEvent->mWithdrawn ? L"withdrawn" : L""});
        }
        // The order of the names here fixes the order in the expected text: language, channel,
        // target, text.
        void onSend(const Event_NetOut_sendPlayerCommunication* aEvent, void*)
        {
            mSent.push_back({"say", Describe(*aEvent, {"Language", "Channel", "Target", "Text"})});
        }
        void onJoin(const Event_NetOut_ChatJoin* aEvent, void*)
        {
            mSent.push_back({"join", Describe(*aEvent, {"aChannelName", "aChannelPassword"})});
        }
        void onBan(const Event_NetOut_ChatBan* aEvent, void*)
        {
            mSent.push_back({"ban", Describe(*aEvent, {"aChannelID", "aPlayerName", "aFlag"})});
        }
        void onIgnore(const Event_NetOut_ChatIgnore* aEvent, void*)
        {
            mSent.push_back({"ignore", Describe(*aEvent, {"aPlayerName", "aFlag"})});
        }
        void onTeamAnswer(const Event_NetOut_TeamInviteResponse* aEvent, void*)
        {
            mSent.push_back({"team answer", Describe(*aEvent, {"aRequestID", "aResponse"})});
        }
        void onSquadAnswer(const Event_NetOut_SquadInviteResponse* aEvent, void*)
        {
            mSent.push_back({"squad answer", Describe(*aEvent, {"aRequestID", "aResponse"})});
        }
        void onSquadLeave(const Event_NetOut_SquadLeave*, void*) { mSent.push_back({"squad leave", ""}); }

    protected:
        static Communicator& chat() { return Communicator::GetInstance(); }

        // Delivers what is queued, and what that queues in turn, twice over
        // (a request's ready event queues the line it writes).
        static void Deliver()
        {
            // The first round delivers what the test queued, the second what those handlers
            // queued, the third what came of that. With fewer rounds a line at the end of such a
            // chain would be missing from mLines.
            for (int i = 0; i < 3; ++i)
                Broadcast();
        }

        // Builds an event as the server's message would leave it and queues it. There is one list
        // per value type because a property is read back only as the type it was stored as: a
        // channel id has to go in as a byte and a string id as a 32-bit integer. The hub owns the
        // event and frees it after the broadcast.
        template <class E>
        static void Incoming(std::initializer_list<std::pair<const char*, std::string>> aTexts,
                             std::initializer_list<std::pair<const char*, std::int32_t>> aNumbers = {},
                             std::initializer_list<std::pair<const char*, std::uint8_t>> aBytes = {})
        {
            auto* event = new E;
            for (const auto& [name, value] : aTexts)
                event->setProperty(name, value);
            for (const auto& [name, value] : aNumbers)
                event->setProperty(name, value);
            for (const auto& [name, value] : aBytes)
                event->setProperty(name, value);
            event->emit(ARVEventManager::GetInstance(), true);
        }

        // The same for a typed command, whose parameters are wide strings, including numbers such
        // as a channel given as "3".
        template <class E>
        static void Command(std::initializer_list<std::pair<const char*, std::wstring>> aParameters)
        {
            auto* event = new E;
            for (const auto& [name, value] : aParameters)
                event->setProperty(name, value);
            event->emit(ARVEventManager::GetInstance(), true);
        }

        static void Join(const std::string& aName, std::uint8_t aId)
        {
            Incoming<Event_NetIn_onChatJoined>({{"ChannelName", aName}}, {}, {{"ChannelID", aId}});
        }

        // Both lists grow in delivery order and start empty for each test. Tests clear them after
        // their preparation so that only the step under examination is compared.
        std::vector<Line> mLines;
        std::vector<Request> mSent;
    };
}

TEST(ChatTextFilter, MatchesWordsAsTheListSays)
{
    // The listed word comes first, the word from the text second. With mSubstring off the whole
    // word has to match, so "dog" does not match "dogs"; with mCaseInsensitive off "Dog" is not
    // "dog".
    const struct
    {
        const wchar_t* mSpecial;
        const wchar_t* mWord;
        bool mSubstring;
        bool mCaseInsensitive;
        bool mMatches;
    } cases[] = {
        {L"dog", L"Dog", true, true, true},     {L"dog", L"HOTDOG", true, true, true},
        {L"dog", L"dogs", true, true, true},    {L"dog", L"Dog", false, true, true},
        {L"dog", L"dogs", false, true, false},  {L"dog", L"Dog", true, false, false},
        {L"dog", L"dog", false, false, true},
        // The substring scan never goes back: aab is not found in aaab.
        {L"aab", L"aaab", true, false, false},  {L"aab", L"xaab", true, false, true},
        // An empty special word: every word as a substring, only an empty one whole.
        {L"", L"word", true, false, true},      {L"", L"", true, false, true},
        {L"", L"word", false, false, false},    {L"", L"", false, false, true},
        // Only A-Z fold.
        {L"über", L"ÜBER", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(std::wstring(c.mSpecial) + L" in " + c.mWord));
        EXPECT_EQ(ChatTextFilter::matchSpecialWord(c.mSpecial, c.mWord, c.mSubstring, c.mCaseInsensitive), c.mMatches);
    }
}

TEST(ChatTextFilter, MasksWholeWordsAndKeepsTheSpacingOfTheText)
{
    CookedSpecialWordsType list;
    // Both "dog" and the second "cat" have to match inside longer words, as HOTDOGS and cats are
    // masked below, while the first "cat" matches only the word alone.
    list.mWords = {{0, 0, 1, L"cat"}, {1, 0, 1, L"dog"}, {1, 1, 0, L"cat"}};
    const std::wstring filtered = ChatTextFilter::filterText(list, L" a Dog\tand  HOTDOGS\ncats Cat");
    // Blanks become single spaces in place; each masked word keeps its length.
    ASSERT_EQ(filtered.size(), std::wstring(L" a Dog\tand  HOTDOGS\ncats Cat").size());
    EXPECT_EQ(filtered.substr(0, 3), L" a ");
    // The tab at position 6 has become a space, while the two spaces before HOTDOGS are both kept.
    // Positions therefore stay the same as in the input, which the fixed offsets here depend on.
    EXPECT_EQ(filtered.substr(6, 6), L" and  ");
    EXPECT_EQ(filtered.substr(19, 1), L" ");
    EXPECT_EQ(filtered.substr(24, 1), L" ");
    // Start and length of the four masked words: Dog, HOTDOGS, cats and Cat. The test asks only
    // that each character is one of the eight mask symbols, not which one.
    for (const auto& [start, length] : {std::pair{3, 3}, std::pair{12, 7}, std::pair{20, 4}, std::pair{25, 3}})
    {
        SCOPED_TRACE(start);
        for (const wchar_t symbol : filtered.substr(start, length))
            EXPECT_NE(std::wstring(L"!@#$%^&*").find(symbol), std::wstring::npos) << DRX::narrow(filtered);
    }
    // "cats" is masked by the third entry: the whole-word first one does not match it.
    EXPECT_EQ(ChatTextFilter::filterText(list, L"mouse"), L"mouse");
}

TEST_F(ChatFeatures, SpecialWordsAreMaskedWithTheOptionOnOnceTheirListArrived)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    SystemOptionManager& options = SystemOptionManager::GetInstance();
    // The option manager is a singleton, so an earlier test in the same process may have loaded
    // the options already. They are registered and loaded only when the one needed here is not
    // found.
    if (options.findOptionAs<SystemOptionBool>(L"ui", L"bleepSpecialWords").get() == nullptr)
    {
        options.registerDefaultCreators();
        options.loadOptionGroups(std::string(ARV_CONTENT_DIR) + "/XML/SystemOptions.xml");
    }
    const auto bleep = options.findOptionAs<SystemOptionBool>(L"ui", L"bleepSpecialWords");
    ASSERT_NE(bleep.get(), nullptr);
    bleep->propose(true);
    // The channel, language and speaker flags go into the third list, since the message carries
    // them as bytes.
    const auto say = [](const char* aText) {
        Incoming<Event_NetIn_onPlayerCommunication>({{"Speaker", "Rowan"}, {"Text", aText}}, {},
                                                    {{"Channel", 0}, {"Language", 2}, {"SpeakerFlags", 0}});
    };
    // A masked line keeps its length: "what " takes five characters and the four of the special
    // word are replaced by symbols, which makes nine.
    const auto masked = [](const std::wstring& aText) {
        return aText.size() == 9 && aText.substr(0, 5) == L"what " &&
               aText.substr(5).find_first_not_of(L"!@#$%^&*") == std::wstring::npos;
    };
    say("what frak");
    Deliver();
    ASSERT_EQ(mLines.size(), 1u);
    EXPECT_EQ(mLines.back().mText, L"what frak") << "the list has not arrived";

    auto* words = LibCategoryRegistry::findCategoryOf<CookedSpecialWordsType>();
    words->WriteStreamToFile(L"_0", R"(<COOKED_SPECIAL_WORDS><SpecialWord Substring="1" Profanity="1" Flags="0" )"
                                    R"(SpecialWord="frak"/></COOKED_SPECIAL_WORDS>)");
    // The list is requested and delivered before the next line is said. Said any earlier, that
    // line would still pass unmasked, as the first one did.
    chat().requestSpecialWords();
    Deliver();
    say("what frak");
    Deliver();
    ASSERT_EQ(mLines.size(), 2u);
    EXPECT_TRUE(masked(mLines.back().mText)) << DRX::narrow(mLines.back().mText);

    bleep->propose(false);
    // The list is still loaded at this point, so an unmasked text shows that the option alone
    // decides.
    say("what frak");
    Deliver();
    ASSERT_EQ(mLines.size(), 3u);
    EXPECT_EQ(mLines.back().mText, L"what frak") << "the option off";
    // The option belongs to the process-wide manager and outlives this test, so it is left on
    // again.
    bleep->propose(true);
}

// One text type can write to several channels. Type 8 goes to channels 11 and -3, type 31 to 11
// and 9, type 11 to channel 11 alone, and each of them adds a splash message that carries the type
// and no speaker. Types 10, 40 and -1 write nothing at all.
TEST_F(ChatFeatures, SystemTextsAreWrittenOnTheChannelsOfTheirType)
{
    const struct
    {
        std::int32_t mType;
        std::vector<Line> mExpected;
    } cases[] = {
        {8, {{L"None", 11, L"Sam", L"t"}, {L"None", -3, L"Sam", L"t"}, {L"splash", 8, L"", L"t"}}},
        {31, {{L"None", 11, L"Sam", L"t"}, {L"None", 9, L"Sam", L"t"}, {L"splash", 31, L"", L"t"}}},
        {11, {{L"None", 11, L"Sam", L"t"}, {L"splash", 11, L"", L"t"}}},
        {10, {}},
        {40, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mType);
        mLines.clear();
        chat().showText(c.mType, L"t", L"Sam");
        Deliver();
        EXPECT_EQ(mLines, c.mExpected);
    }
}

TEST_F(ChatFeatures, ACachedSystemTextIsShownAtTheNextBroadcastWithEachWaitingContext)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    // The record has to be in place before the messages are handled; its key "_5" belongs to the
    // StringId 5 that both of them name.
    LibCategoryRegistry::findCategoryOf<CookedTextType>()->WriteStreamToFile(L"_5", TextRecord(L"Welcome!"));
    auto& hub = ARVEventManager::GetInstance();
    // Two messages wait for the same text with different speakers and types. Each must keep its
    // own: both are written on channel 11, but their splash messages carry 11 for Jack and 12 for
    // Sam.
    Incoming<Event_NetIn_onSystemCommunication>({{"Speaker", "Jack"}}, {{"StringId", 5}, {"TextType", 11}});
    Incoming<Event_NetIn_onSystemCommunication>({{"Speaker", "Sam"}}, {{"StringId", 5}, {"TextType", 12}});
    // A single broadcast, not Deliver, so that the moment between handling the messages and
    // showing their text can be observed.
    hub.BroadCastEvents();
    EXPECT_TRUE(mLines.empty()) << "not shown inside the handling of the server's message";
    Deliver();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 11, L"Jack", L"Welcome!"},
                                         {L"splash", 11, L"", L"Welcome!"},
                                         {L"None", 11, L"Sam", L"Welcome!"},
                                         {L"splash", 12, L"", L"Welcome!"}}));
}

TEST_F(ChatFeatures, EachErrorCodeWritesItsOwnTextOnceAndWaitsAreBounded)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    auto* errors = LibCategoryRegistry::findCategoryOf<CookedErrorTextType>();
    errors->WriteStreamToFile(L"_2", R"(<COOKED_ERROR_TEXT ErrorID="2" Text="B text"/>)");
    // A code as the wire carries it (a UINT16) failed its signed read: no server error was ever shown.
    auto code = [](std::uint16_t aId) {
        auto* event = new Event_NetIn_onErrorCode;
        event->setProperty("SystemID", static_cast<std::uint8_t>(1));
        event->setProperty("InstanceID", 0);
        event->setProperty("ErrorCodeID", aId);
        event->emit(ARVEventManager::GetInstance(), true);
    };
    code(1); // A: its text is not there yet
    code(2); // B: cached
    Deliver();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"B text"}}));
    // Only code 1 is still waiting. Code 2 was asked for later but written first, so a missing
    // text does not hold up the others.
    EXPECT_EQ(chat().pendingErrorTextCount(), 1u);
    errors->WriteStreamToFile(L"_1", R"(<COOKED_ERROR_TEXT ErrorID="1" Text="A text"/>)");
    // Writing the record alone does not wake the waiting code; the element is requested again, and
    // its arrival writes the line and empties the wait.
    LibCategoryRegistry::requestElement<CookedErrorTextType>(1);
    Deliver();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"B text"}, {L"None", 9, L"", L"A text"}}));
    EXPECT_EQ(chat().pendingErrorTextCount(), 0u);

    // A server naming texts it never sends cannot make the waits grow.
    for (std::uint16_t id = 100; id < 100 + 3 * Communicator::MaxPendingErrorTexts; ++id)
        code(id);
    Deliver();
    // Three times as many different codes arrived as may wait, starting from none, so the count
    // must stop exactly at the limit.
    EXPECT_EQ(chat().pendingErrorTextCount(), Communicator::MaxPendingErrorTexts);
}

TEST_F(ChatFeatures, ChannelsNameTheirLinesAndResolveByNameOrNumber)
{
    // Zeta and Alpha share the id 2 on purpose: a line on that id can show only one name, and the
    // test fixes which.
    Join("Zeta", 2);
    Join("Alpha", 2);
    Join("Traders", 3);
    Join("Lobby", 0);
    Join("Traders", 7); // already joined: keeps id 3, announces 7
    Deliver();
    // Joining writes lines of its own, which are dropped here so that only the four local messages
    // are compared.
    mLines.clear();
    EXPECT_EQ(chat().getChannels().at(L"Traders"), 3);

    // A joined channel's lines use its id plus 12, so id 2 is channel 14 and id 3 is channel 15.
    // Channel 30 would be id 18, which nobody joined, and therefore gets the name "None".
    chat().writeLocalMessage(2, 14, L"a", 0, L"x");  // id 2: the last in name order names it
    chat().writeLocalMessage(2, 15, L"a", 0, L"y");
    chat().writeLocalMessage(2, 11, L"a", 0, L"z");  // fixed channels name none, even with an id 0 joined
    chat().writeLocalMessage(2, 30, L"a", 0, L"w");
    Deliver();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"Zeta", 14, L"a", L"x"},
                                         {L"Traders", 15, L"a", L"y"},
                                         {L"None", 11, L"a", L"z"},
                                         {L"None", 30, L"a", L"w"}}));

    const struct
    {
        const wchar_t* mName;
        // The id expected for each text, or -1 if none is found. Names are case-sensitive, so
        // "traders" fails. A number may have leading blanks or zeros but nothing after it, and it
        // must belong to a joined channel, so "9" fails as well.
        std::int32_t mId;
    } lookups[] = {{L"Traders", 3}, {L"3", 3}, {L"03", 3}, {L" 3", 3}, {L"3 ", -1},
                   {L"traders", -1}, {L"", 0}, {L"9", -1}, {L"x3", -1}};
    for (const auto& lookup : lookups)
    {
        SCOPED_TRACE(DRX::narrow(lookup.mName));
        EXPECT_EQ(chat().findChannelId(lookup.mName), lookup.mId);
    }
}

TEST_F(ChatFeatures, ChatCommandsSendTheirRequestsAndRefuseWhatTheClientCanTell)
{
    Join("Traders", 3);
    // An id this high makes the channel number overflow a byte: 250 + 12 is 262, which is sent as
    // 6. The request expected for "wrap" below shows that number.
    Join("High", 250);
    Deliver();
    mLines.clear();

    Command<Event_SlashCmd_Say>({{"TextMessage", L"Grüße ☆"}});
    Command<Event_SlashCmd_Yell>({{"TextMessage", L"hey"}});
    Command<Event_SlashCmd_SayChannel>({{"aChannelName", L"3"}, {"TextMessage", L"sell"}});
    Command<Event_SlashCmd_SayChannel>({{"aChannelName", L"High"}, {"TextMessage", L"wrap"}});
    // The trailing blank keeps "3 " from being read as a number, so this is refused with a
    // feedback line and no request is sent.
    Command<Event_SlashCmd_SayChannel>({{"aChannelName", L"3 "}, {"TextMessage", L"no"}});
    Command<Event_SlashCmd_Tell>({{"Player", L"Rowan"}, {"TextMessage", L"hi"}});
    Command<Event_SlashCmd_NTell>({{"Nickname", L"T"}, {"TextMessage", L"hi"}});
    // Traders is already joined, and the "3" in the next command resolves to the same channel.
    // Neither command sends a request or writes a line; only the join of New goes out.
    Command<Event_SlashCmd_ChatJoin>({{"ChannelName", L"Traders"}});
    Command<Event_SlashCmd_ChatJoin>({{"ChannelName", L"3"}});
    Command<Event_SlashCmd_ChatJoin>({{"ChannelName", L"New"}, {"ChannelPassword", L"pw"}});
    // Banning and unbanning become the same request and differ only in aFlag, 1 for the ban and 0
    // for lifting it. The channel's name is replaced by its id 3.
    Command<Event_SlashCmd_ChatBan>({{"aChannelName", L"Traders"}, {"aPlayerName", L"Bob"}});
    Command<Event_SlashCmd_ChatUnban>({{"aChannelName", L"Traders"}, {"aPlayerName", L"Bob"}});
    Command<Event_SlashCmd_ChatIgnore>({{"aPlayerName", L"Bob"}});
    Deliver();
    // The list is exact and in order, so it also proves that the two refused commands and the two
    // needless joins sent nothing.
    EXPECT_EQ(mSent, (std::vector<Request>{
                         // Texts keep every character: they travel as UTF-8.
                         {"say", "Language=2 Channel=0 Target= Text=Grüße ☆"},
                         {"say", "Language=2 Channel=2 Target= Text=hey"},
                         {"say", "Language=2 Channel=15 Target= Text=sell"},
                         {"say", "Language=2 Channel=6 Target= Text=wrap"},
                         {"say", "Language=2 Channel=10 Target=Rowan Text=hi"},
                         {"join", "aChannelName=New aChannelPassword=pw"},
                         {"ban", "aChannelID=3 aPlayerName=Bob aFlag=1"},
                         {"ban", "aChannelID=3 aPlayerName=Bob aFlag=0"},
                         {"ignore", "aPlayerName=Bob aFlag=0"},
                     }));
    // Say is echoed at once (no played character here: "<Unknown>"); the
    // refusals are feedback lines.
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 0, L"<Unknown>", L"Grüße ☆"},
                                         {L"None", 9, L"", L"You are not in channel: 3 "},
                                         {L"None", 9, L"", L"No player has nickname T"}}));
}

// While the server is quiet, own lines still go out but are shown as waiting instead of said. The
// communicator holds them and looks at the silence again at each frame start: once the server is
// heard they are said in order, and if the connection is lost they are dropped.
TEST_F(ChatFeatures, OwnLinesWaitForAQuietServerAndAreSaidOnceItIsHeardAgain)
{
    // Regression: with the server gone, own lines were echoed as said until the connection was given up.
    double silence = 3.0;
    // The lambda reads the local variable by reference, so the test changes the silence simply by
    // assigning to it. It must not stay installed after the test returns.
    chat().setServerSilence([&silence] { return silence; });
    // The frame start is sent at once because it lies on the stack and is gone when the lambda
    // returns. Deliver then brings out the lines that the communicator queued in answer.
    const auto frame = [] {
        const Event_Sys_FrameStart start{0.016f};
        ARVEventManager::GetInstance().EmitImmediate(&start);
        Deliver();
    };
    Command<Event_SlashCmd_Say>({{"TextMessage", L"anyone?"}});
    Command<Event_SlashCmd_Emote>({{"TextMessage", L"waves"}});
    Deliver();
    EXPECT_EQ(mSent.size(), 2u) << "sent all the same";
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"Waiting for the server: anyone?"},
                                         {L"None", 9, L"", L"Waiting for the server: waves"}}));
    mLines.clear();
    frame();
    EXPECT_TRUE(mLines.empty()) << "still quiet";

    // Heard again: the held lines are said, in order, and a new one at once.
    silence = 0.05;
    // The held lines are released by the frame, before the new command is handled, which is why
    // "back" comes last.
    frame();
    Command<Event_SlashCmd_Say>({{"TextMessage", L"back"}});
    Deliver();
    // The lines keep their own channels while held: 0 for the spoken one and 1 for the emote.
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 0, L"<Unknown>", L"anyone?"},
                                         {L"None", 1, L"<Unknown>", L"waves"},
                                         {L"None", 0, L"<Unknown>", L"back"}}));
    EXPECT_EQ(chat().heldEchoCount(), 0u);

    // Quiet until the connection is lost: the line is never said.
    mLines.clear();
    silence = 2.5;
    Command<Event_SlashCmd_Say>({{"TextMessage", L"lost"}});
    Deliver();
    // A negative silence stands for no connection. The frame that sees it discards the held line,
    // so it does not appear when the silence returns to 0.
    silence = -1.0; // offline
    frame();
    silence = 0.0;
    frame();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"Waiting for the server: lost"}}));
    // Takes the function out again before silence goes out of scope; the communicator lives on and
    // would otherwise read a dead variable.
    chat().setServerSilence({});
}

TEST_F(ChatFeatures, NicknamesAndLeavingAreReportedAsFeedback)
{
    // The flag decides between adding (1) and removing (0) a nickname, and it travels as a byte.
    auto nick = [](const std::string& aPlayer, const std::string& aNick, std::uint8_t aAdd) {
        Incoming<Event_NetIn_onNickChanged>({{"aPlayerName", aPlayer}, {"aPlayerNickname", aNick}}, {},
                                            {{"aAddRemoveFlag", aAdd}});
    };
    nick("Dorian", "Dory", 1);
    nick("Dorian", "", 1);
    // A removal looks for the nickname, not the player: "Dory" was given to Dorian, yet this
    // succeeds and the line names Other. The next removal then finds nothing, so it reports an
    // unknown nickname.
    nick("Other", "Dory", 0);
    nick("Dorian", "Dory", 0);
    // No channel called Nowhere was joined, so the notice is answered with a feedback line instead
    // of removing anything.
    Incoming<Event_NetIn_onChatLeft>({{"ChannelName", "Nowhere"}});
    Deliver();
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"Player Dorian has nickname Dory"},
                                         {L"None", 9, L"", L"Player Other no longer known as Dory"},
                                         {L"None", 9, L"", L"Player nickname being removed was not known."},
                                         {L"None", 9, L"", L"cannot leave channel you are not in."}}));
    EXPECT_TRUE(chat().getNicknames().empty());
}

TEST_F(ChatFeatures, AnInvitationWaitsForThePlayersAnswer)
{
    // Listens on the same hub as the fixture, so the server's messages reach it through Deliver
    // and its lines and answers land in mLines and mSent.
    TeamData team(ARVEventManager::GetInstance());
    Incoming<Event_NetIn_onTeamInvite>({{"aInviterName", "Rowan"}}, {{"aRequestID", 41}});
    Incoming<Event_NetIn_onSquadInvite>({{"aInviterName", "Jörn"}}, {{"aRequestID", 42}});
    Deliver();
    // Each invitation writes a feedback line and then raises a question. The number in the
    // question is the group: 1 for the team, 0 for the squad.
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"Rowan has invited you to a Team"},
                                         {L"question", 1, L"Rowan", L""},
                                         {L"None", 9, L"", L"Jörn has invited you to a squad"},
                                         {L"question", 0, L"Jörn", L""}}));
    EXPECT_TRUE(mSent.empty()) << "nothing is accepted without the player";
    EXPECT_TRUE(team.isInvitationPending(TeamData::Group::Team));

    // The result tells whether an invitation was waiting. The first answer uses it up, so the
    // second returns false and sends nothing, even though it would have accepted.
    EXPECT_TRUE(team.answerInvitation(TeamData::Group::Team, false));
    EXPECT_FALSE(team.answerInvitation(TeamData::Group::Team, true)) << "answered once";
    // Answers the waiting squad invitation with yes, which goes out as response 1 for request 42;
    // the team's refusal above is response 0 for request 41.
    team.acceptSquadInvite();
    EXPECT_FALSE(team.answerInvitation(TeamData::Group::Command, true)) << "none waits";
    Deliver();
    EXPECT_EQ(mSent, (std::vector<Request>{{"team answer", "aRequestID=41 aResponse=0c"},
                                           {"squad answer", "aRequestID=42 aResponse=1c"}}));
}

namespace
{
    // The clock that the expiry test sets by hand. It is a global so that TeamNow can read it
    // without capturing anything, and time moves only when the test says so.
    double gTeamNow = 0.0;
    double TeamNow() { return gTeamNow; }
}

// An invitation nobody answered waited for ever, and a newer one of its kind left the older request unanswered.
TEST_F(ChatFeatures, AnUnansweredInvitationExpiresDeclinedAndANewerOneDeclinesTheOlder)
{
    gTeamNow = 50.0;
    TeamData team(ARVEventManager::GetInstance(), &TeamNow);
    Incoming<Event_NetIn_onSquadInvite>({{"aInviterName", "Bea"}}, {{"aRequestID", 7}});
    Incoming<Event_NetIn_onSquadInvite>({{"aInviterName", "Rowan"}}, {{"aRequestID", 8}});
    Incoming<Event_NetIn_onTeamInvite>({{"aInviterName", "Kell"}}, {{"aRequestID", 9}});
    Deliver();
    // Request 8 replaces request 7 of the same kind, so 7 is declined at once. The team invitation
    // belongs to another group and replaces nothing.
    EXPECT_EQ(mSent, (std::vector<Request>{{"squad answer", "aRequestID=7 aResponse=0c"}})) << "the older squad request";
    mLines.clear();
    mSent.clear();
    // Stops one second short of the limit; the two seconds added later go one second past it. The
    // pair encloses the limit without testing the exact moment.
    gTeamNow += TeamData::InvitationSeconds - 1.0;
    // Called directly with null arguments: the expiry check takes its time from the clock
    // function, not from the event.
    team.onFrameStart(nullptr, nullptr);
    Deliver();
    EXPECT_TRUE(mSent.empty()) << "still in time";
    gTeamNow += 2.0;
    team.onFrameStart(nullptr, nullptr);
    Deliver();
    EXPECT_EQ(mSent, (std::vector<Request>{{"squad answer", "aRequestID=8 aResponse=0c"},
                                           {"team answer", "aRequestID=9 aResponse=0c"}}));
    // An expired invitation writes its line and then withdraws its question, so that the question
    // does not stay open after the request was declined. The squad comes before the team, as in
    // the answers.
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"The squad invitation from Rowan expired."},
                                         {L"question", 0, L"Rowan", L"withdrawn"},
                                         {L"None", 9, L"", L"The team invitation from Kell expired."},
                                         {L"question", 1, L"Kell", L"withdrawn"}}));
    EXPECT_FALSE(team.isInvitationPending(TeamData::Group::Squad));
    EXPECT_FALSE(team.answerInvitation(TeamData::Group::Team, true)) << "nothing left to answer";
}

TEST_F(ChatFeatures, TheLeadersSquadCommandsAreSentAndAFullSquadOrAnotherLeaderRefusesThem)
{
    // The third argument tells TeamData who the player is. The id 1001 equals the leader in the
    // joined notice below, which makes this client the squad's leader.
    TeamData team(ARVEventManager::GetInstance(), nullptr, [] { return std::int32_t{1001}; });
    // A recorder for the three requests the fixture does not subscribe to. It keeps the kind and
    // the player's name, in the order sent.
    struct Requests
    {
        void onInvite(Event_NetOut_SquadInvite* aEvent, void*) { note("invite", *aEvent); }
        void onPromote(Event_NetOut_SquadPromote* aEvent, void*) { note("promote", *aEvent); }
        void onKick(Event_NetOut_SquadKick* aEvent, void*) { note("kick", *aEvent); }
        void note(const char* aWhat, const DRX::GenericEvent& aEvent)
        {
            std::string name;
            aEvent.getProperty("aPlayerName", name);
            mSent.push_back(std::string(aWhat) + " " + name);
        }
        std::vector<std::string> mSent;
    } requests;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(&requests, &Requests::onInvite);
    hub.Connect(&requests, &Requests::onPromote);
    hub.Connect(&requests, &Requests::onKick);

    Incoming<Event_NetIn_onSquadJoined>({}, {{"aLeader", 1001}});
    for (std::int32_t member = 1; member <= 5; ++member)
        Incoming<Event_NetIn_onMemberJoinedSquad>({}, {{"aMember", member}});
    Deliver();
    mLines.clear();
    // These calls act at once, while the sixth member's notice is only queued until Deliver. The
    // first invitation is therefore judged with five members and allowed; the one for Jack comes
    // after the sixth and is refused.
    team.inviteToSquad(L"Bea");
    team.promoteToSquadLeader(L"Rowan");
    team.kickFromSquad(L"Kell");
    Incoming<Event_NetIn_onMemberJoinedSquad>({}, {{"aMember", 6}});
    Deliver();
    team.inviteToSquad(L"Jack");
    // Leadership passes to entity 2, so 1001 may no longer promote or invite. The squad is still
    // full at this point, yet the refusal names the leadership, so that is checked first.
    Incoming<Event_NetIn_onMemberPromotedSquad>({}, {{"aLeader", 2}});
    Deliver();
    team.promoteToSquadLeader(L"Rowan");
    team.inviteToSquad(L"Bea");
    Deliver();
    // Only the three calls made as leader of a squad with room left a request; the three refused
    // ones show up as feedback lines alone.
    EXPECT_EQ(requests.mSent, (std::vector<std::string>{"invite Bea", "promote Rowan", "kick Kell"}));
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"Inviting player Bea"},
                                         {L"None", 9, L"", L"Promoting player Rowan to squad leader"},
                                         {L"None", 9, L"", L"Kicking player Kell"},
                                         {L"None", 9, L"", L"Can't invite; your squad is full"},
                                         {L"None", 9, L"", L"Can't promote; you are not squad leader"},
                                         {L"None", 9, L"", L"Can't invite; you are not the squad leader"}}));
    // The recorder is a local object and the hub is not, so the subscriptions must end before the
    // test returns.
    hub.Disconnect(&requests, &Requests::onInvite);
    hub.Disconnect(&requests, &Requests::onPromote);
    hub.Disconnect(&requests, &Requests::onKick);
}

TEST_F(ChatFeatures, SquadStateFollowsTheServersNotices)
{
    TeamData team(ARVEventManager::GetInstance());
    // No squad has been joined yet, so this writes the refusal and sends nothing. Only the later
    // call, made inside a squad, accounts for the single "squad leave" request.
    team.leaveSquad();
    Incoming<Event_NetIn_onSquadJoined>({}, {{"aLeader", 9}});
    for (std::int32_t member = 1; member <= 6; ++member)
        Incoming<Event_NetIn_onMemberJoinedSquad>({}, {{"aMember", member}});
    // Member 3 leaves from the middle of the list; the others keep the order in which they joined.
    Incoming<Event_NetIn_onMemberLeftSquad>({}, {{"aMember", 3}});
    Deliver();
    EXPECT_TRUE(team.isInSquad());
    EXPECT_EQ(team.getSquadLeaderId(), 9);
    // A member who left is out of the list: the squad holds five.
    EXPECT_EQ(team.getSquadMembers(), (std::vector<std::int32_t>{1, 2, 4, 5, 6}));
    team.leaveSquad();
    // Entity 9 leads this squad, not the player, so the kick is refused with a feedback line and
    // no request goes out.
    team.kickFromSquad(L"Bob");
    Incoming<Event_NetIn_onSquadLeft>({}, {}, {{"aReason", 5}});
    Deliver();
    EXPECT_FALSE(team.isInSquad());
    // Leaving the squad clears the member list as well, so no old members carry over into the next
    // squad.
    EXPECT_TRUE(team.getSquadMembers().empty());
    // A second notice, with another reason and after the squad is already gone. The two notices
    // together write one line, the one about being kicked.
    Incoming<Event_NetIn_onSquadLeft>({}, {}, {{"aReason", 1}});
    Deliver();
    EXPECT_EQ(mSent, (std::vector<Request>{{"squad leave", ""}}));
    // Entities 1-9 are no entered beings: their notices write no line.
    EXPECT_EQ(mLines, (std::vector<Line>{{L"None", 9, L"", L"You are not in a squad."},
                                         {L"None", 9, L"", L"Can't kick; you are not squad leader."},
                                         {L"None", 9, L"", L"You have been kicked from the squad"}}));
}
