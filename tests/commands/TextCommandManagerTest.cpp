/*
 * Checks how a typed line becomes a queued event: the command name is looked up, the rest of the
 * line is split into parameter values, and the result is read back from the event's property tree.
 * The fixture registers the event types, loads the XML list and connects a listener to a hub; a
 * test then hands lines to the manager and calls BroadCastEvents, which delivers what was queued.
 * Lines that cannot run are checked through processLine's outcome and through the hub's queue
 * staying empty. The completion test loads short lists into managers of its own, which share the
 * fixture's hub and registry.
 */
#include "commands/TextCommandManager.h"

#include "events/CommandEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Tree = DRX::BasicPropertyTree<DRX::NullType>;

    // Every command of the tests raises Event_SlashCmd_Help or one of these.
    const char* const Commands = R"(<?xml version="1.0" encoding="UTF-8"?>
<cmd:CommandList xmlns:cmd="http://schemas.drx.invalid/common/slash_commands">
  <Command CommandName="/tell" EventName="Event_SlashCmd_Tell" Description="d" Usage="/tell who what">
    <MandatoryParam ParamName="Target" ParamDescription="t"/>
    <MandatoryParam ParamName="Message" ParamDescription="m"/>
  </Command>
  <Command CommandName="/opttell" EventName="Event_SlashCmd_Tell" Description="d" Usage="u">
    <OptionalParam ParamName="Target" ParamDescription="t"/>
    <MandatoryParam ParamName="Message" ParamDescription="m"/>
  </Command>
  <Command CommandName="/one" EventName="Event_SlashCmd_Say" Description="d" Usage="u">
    <OptionalParam ParamName="Text" ParamDescription="t"/>
  </Command>
  <Command CommandName="/quoted" EventName="Event_SlashCmd_Say" Description="d" Usage="u">
    <MandatoryParam ParamName="Q" PType="QuotedString" ParamDescription="q"/>
    <OptionalParam ParamName="N" PType="Integer" ParamDescription="n"/>
  </Command>
  <Command CommandName="/numbers" EventName="Event_SlashCmd_Say" Description="d" Usage="/numbers i i8 u8 i16 i64 f b">
    <OptionalParam ParamName="I" PType="Integer" ParamDescription="x"/>
    <OptionalParam ParamName="I8" PType="Integer8" ParamDescription="x"/>
    <OptionalParam ParamName="U8" PType="UInteger8" ParamDescription="x"/>
    <OptionalParam ParamName="I16" PType="Integer16" ParamDescription="x"/>
    <OptionalParam ParamName="I64" PType="Integer64" ParamDescription="x"/>
    <OptionalParam ParamName="F" PType="Float" ParamDescription="x"/>
    <OptionalParam ParamName="B" PType="Boolean" ParamDescription="x"/>
  </Command>
  <Command CommandName="/bool" EventName="Event_SlashCmd_Say" Description="d" Usage="u">
    <MandatoryParam ParamName="B" PType="Boolean" ParamDescription="x"/>
  </Command>
  <Command CommandName="/narrow" EventName="Event_SlashCmd_Say" Description="d" Usage="u">
    <MandatoryParam ParamName="A" PType="AString" ParamDescription="x"/>
  </Command>
  <Command CommandName="/Capital" EventName="Event_SlashCmd_Say" Description="d" Usage="u"/>
  <Command CommandName="/ghost" EventName="Event_SlashCmd_NoSuchType" Description="d" Usage="u"/>
</cmd:CommandList>)";

    // Heard events, kept as trees sharing the events' maps.
    struct Heard
    {
        // One list for each event type, so a test can tell which event a line raised and in what
        // order the lines of that type came.
        std::vector<Tree> mSay;
        std::vector<Tree> mTell;
        std::vector<Tree> mTooFew;
        void onSay(const Event_SlashCmd_Say* aEvent, void*) { mSay.push_back(*aEvent); }
        void onTell(const Event_SlashCmd_Tell* aEvent, void*) { mTell.push_back(*aEvent); }
        void onTooFew(const DRX::TEXT_CMD_TOO_FEW_PARAMS* aEvent, void*) { mTooFew.push_back(*aEvent); }
    };

    class TextCommands : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The list refers to event types by name, so the registry has to know them before a
            // command can raise one.
            registerCommandEventTypes(mRegistry);
            std::istringstream input(Commands);
            // Loading succeeds although /ghost names an event type that is not registered; that
            // shows only when the command is typed.
            ASSERT_TRUE(mManager.loadCommandList(input)) << mManager.lastLoadError();
            mHub.Connect(&mHeard, &Heard::onSay);
            mHub.Connect(&mHeard, &Heard::onTell);
            mHub.Connect(&mHeard, &Heard::onTooFew);
        }
        void TearDown() override
        {
            // mHeard is declared last and so destroyed before the hub, which must hold no
            // connection to it by then.
            mHub.Disconnect(&mHeard, &Heard::onSay);
            mHub.Disconnect(&mHeard, &Heard::onTell);
            mHub.Disconnect(&mHeard, &Heard::onTooFew);
        }

        // The one Say event the line raised.
        std::optional<Tree> say(const std::wstring& aLine)
        {
            // Events of earlier lines in the same test must not count towards the single one
            // expected here.
            mHeard.mSay.clear();
            if (!mManager.processCommandLine(aLine))
                return std::nullopt;
            mHub.BroadCastEvents();
            // No event and several events both give nullopt, so a caller that sees a value knows
            // that exactly one Say was raised.
            if (mHeard.mSay.size() != 1)
                return std::nullopt;
            return mHeard.mSay.front();
        }

        // Reads a property as T, which the caller has to name since it cannot be deduced. Where
        // getProperty refuses, the result is nullopt rather than a default value, so a parameter
        // left unset differs from one that was set to 0.
        template <class T>
        static std::optional<T> get(const Tree& aTree, const char* aName)
        {
            T value{};
            if (!aTree.getProperty(aName, value))
                return std::nullopt;
            return value;
        }

        // mManager is constructed from the hub and the registry, so both have to stay declared
        // before it.
        DRX::EventSignal mHub;
        EventTypeRegistry mRegistry;
        DRX::TextCommandManager mManager{mHub, mRegistry};
        Heard mHeard;
    };
}

TEST_F(TextCommands, LastStringTakesTheRestAndEmptyTokensPassSlotsOver)
{
    // The typed name matches in capitals too. "bob" fills Target, and Message, as the last string,
    // takes "hi there" with its space.
    ASSERT_TRUE(mManager.processCommandLine(L"/TELL bob hi there"));
    // The double space makes an empty token that uses up the Target slot without filling it, which
    // leaves one value for two mandatory parameters.
    ASSERT_TRUE(mManager.processCommandLine(L"/tell  bob hi"));
    ASSERT_TRUE(mManager.processCommandLine(L"/opttell  bob hi"));
    // A line with too few values still counts as processed, because it queues a
    // TEXT_CMD_TOO_FEW_PARAMS event in place of the Tell event.
    ASSERT_TRUE(mManager.processCommandLine(L"/tell bob"));
    mHub.BroadCastEvents();

    ASSERT_EQ(mHeard.mTell.size(), 2u);
    EXPECT_EQ(get<std::wstring>(mHeard.mTell[0], "Target"), L"bob");
    EXPECT_EQ(get<std::wstring>(mHeard.mTell[0], "Message"), L"hi there");
    // /opttell's slots are Message (mandatory, first), then Target: the empty
    // token passes Message over, Target takes one word (1 filled of 2 slots:
    // no rest of line), and 1 filled meets the one mandatory parameter.
    EXPECT_EQ(get<std::wstring>(mHeard.mTell[1], "Message"), std::nullopt);
    EXPECT_EQ(get<std::wstring>(mHeard.mTell[1], "Target"), L"bob");
    // "/tell  bob hi" and "/tell bob" fill one of two mandatory parameters.
    ASSERT_EQ(mHeard.mTooFew.size(), 2u);
    for (const Tree& tooFew : mHeard.mTooFew)
    {
        // The too-few event points to the command's description and carries none of the typed
        // values, so Target is absent even for "/tell bob", which supplied one.
        const DRX::TextCmd* command = nullptr;
        ASSERT_TRUE(tooFew.getProperty(DRX::TextCmdInfoProperty, command));
        EXPECT_EQ(command->mName, L"/tell");
        EXPECT_EQ(get<std::wstring>(tooFew, "Target"), std::nullopt) << "no parameter on the too-few event";
    }
}

TEST_F(TextCommands, ConversionTable)
{
    struct Case
    {
        const wchar_t* mLine;
        const char* mName;
        std::int64_t mExpected; // integers and booleans
    };
    // Zeros fill the parameters in front of the one under test. A number is read up to the first
    // character that does not belong to it, so 12abc gives 12. Integer8 and UInteger8 keep the low
    // eight bits: 300 - 256 = 44, and -1 becomes 255. -32768 is the lowest 16-bit value and still
    // fits. Of the boolean words here, off, 0 and false give false; "False" gives true because the
    // comparison minds the letter case.
    const Case cases[] = {
        {L"/numbers 12abc", "I", 12},
        {L"/numbers -7", "I", -7},
        {L"/numbers 0 300", "I8", 44},
        {L"/numbers 0 -1 -1", "U8", 255},
        {L"/numbers 0 0 0 -32768", "I16", -32768},
        {L"/numbers 0 0 0 0 -9000000000", "I64", -9000000000},
        {L"/bool on", "B", 1},
        {L"/bool 1", "B", 1},
        {L"/bool true", "B", 1},
        {L"/bool yes", "B", 1},
        {L"/bool False", "B", 1},
        {L"/bool off", "B", 0},
        {L"/bool 0", "B", 0},
        {L"/bool false", "B", 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(DRX::narrow(std::wstring(test.mLine)));
        const std::optional<Tree> event = say(test.mLine);
        ASSERT_TRUE(event.has_value());
        const std::string name = test.mName;
        // Each PType is read back as its own C++ type. mExpected has 64 bits, so it is narrowed to
        // the 8-bit types before the comparison.
        if (name == "I8")
            EXPECT_EQ(get<char>(*event, "I8"), static_cast<char>(test.mExpected));
        else if (name == "U8")
            EXPECT_EQ(get<unsigned char>(*event, "U8"), static_cast<unsigned char>(test.mExpected));
        else if (name == "I16")
            EXPECT_EQ(get<std::int16_t>(*event, "I16"), test.mExpected);
        else if (name == "I64")
            EXPECT_EQ(get<std::int64_t>(*event, "I64"), test.mExpected);
        else if (name == "B")
            EXPECT_EQ(get<bool>(*event, "B"), test.mExpected != 0);
        else
            EXPECT_EQ(get<int>(*event, test.mName), test.mExpected);
    }
    const std::optional<Tree> floats = say(L"/numbers 1 2 3 4 5 2.5e1");
    ASSERT_TRUE(floats.has_value());
    EXPECT_EQ(get<float>(*floats, "F"), 25.0f);
}

TEST_F(TextCommands, AValueThatDoesNotConvertRunsNothingAndSaysWhich)
{
    // In order: no digit at all, beyond the 32-bit maximum of 2147483647, beyond the 16-bit
    // maximum of 32767, no digit for I8, no number for F, and a sign without digits for I64. Out
    // of range is refused for the 16-bit and 32-bit types, unlike the 8-bit ones, which wrap.
    for (const wchar_t* line : {L"/numbers abc", L"/numbers 99999999999", L"/numbers 0 0 0 40000", L"/numbers 0 x",
                                L"/numbers 1 2 3 4 5 nope", L"/numbers 1 2 3 4 -"})
    {
        SCOPED_TRACE(DRX::narrow(std::wstring(line)));
        const DRX::TextCommandOutcome outcome = mManager.processLine(line);
        EXPECT_EQ(outcome.mKind, DRX::TextCommandOutcome::BadValue);
        EXPECT_NE(outcome.mMessage.find(L"Invalid value for "), std::wstring::npos);
        EXPECT_NE(outcome.mMessage.find(L"Usage: /numbers"), std::wstring::npos);
        // The shorter call reports the same failure as false.
        EXPECT_FALSE(mManager.processCommandLine(line));
    }
    // Values converted before the bad one do not get out either: "1 2 3 4 5 nope" has five good
    // ones and still queues no event.
    EXPECT_EQ(mHub.QueuedCount(), 0u);
}

TEST_F(TextCommands, QuotedStrings)
{
    // Between the quotes a space belongs to the value, so 5 is the next token and goes to N.
    std::optional<Tree> event = say(L"/quoted \"a b\" 5");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Q"), L"a b");
    EXPECT_EQ(get<int>(*event, "N"), 5);

    // Without quotes a QuotedString takes a single word.
    event = say(L"/quoted abc 5");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Q"), L"abc");
    EXPECT_EQ(get<int>(*event, "N"), 5);

    // A lone quote ends the parameter at once; the next token is the next one.
    event = say(L"/quoted \" 7\" 5");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Q"), L" 7");
    // N is 7 and not 5: the token after the lone quote is 7", and its conversion stops at the
    // quote just as 12abc stops at the letter.
    EXPECT_EQ(get<int>(*event, "N"), 7);

    // Never closed: the text behind the quote, the rest of the line consumed.
    event = say(L"/quoted \"abc def");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Q"), L"abc def");
    EXPECT_EQ(get<int>(*event, "N"), std::nullopt);

    event = say(L"/quoted \"\"\"");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Q"), L"");
}

TEST_F(TextCommands, TrailingSpaceNonAsciiAndLetterCase)
{
    std::optional<Tree> event = say(L"/one ");
    ASSERT_TRUE(event.has_value()) << "the optional parameter stays unset";
    EXPECT_EQ(get<std::wstring>(*event, "Text"), std::nullopt);

    event = say(L"/one Grüße, 世界 ok");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::wstring>(*event, "Text"), L"Grüße, 世界 ok");

    // AString is the command's last string, so it takes the rest of the line including the space.
    // In the expected bytes, \xB6 ends before the r, which is no hex digit.
    event = say(L"/narrow hello wörld");
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(get<std::string>(*event, "A"), "hello w\xC3\xB6rld") << "narrow text is UTF-8";

    // The typed name is lowered before the lookup while declared names stay as written. So /ONE
    // finds /one, but neither /Capital nor /capital finds the declared "/Capital".
    EXPECT_TRUE(say(L"/ONE x").has_value());
    EXPECT_FALSE(mManager.processCommandLine(L"/Capital")) << "a declared capital is never typed";
    EXPECT_FALSE(mManager.processCommandLine(L"/capital"));
}

TEST_F(TextCommands, UnknownCommandsAndUnregisteredEventsQueueNothing)
{
    // A name without its slash and a declared command whose event type is not registered get the
    // same answer as a name that is not in the list.
    for (const wchar_t* line : {L"", L" ", L"/nosuch", L"tell bob hi", L"/ghost"})
    {
        SCOPED_TRACE(DRX::narrow(std::wstring(line)));
        const DRX::TextCommandOutcome outcome = mManager.processLine(line);
        EXPECT_EQ(outcome.mKind, DRX::TextCommandOutcome::UnknownCommand);
        EXPECT_EQ(outcome.mMessage, L"Invalid command.");
    }
    EXPECT_EQ(mHub.QueuedCount(), 0u);
}

TEST_F(TextCommands, CompletionInBothListOrders)
{
    // completeCommandName rewrites the text it is given, so the lambda works on its own copy and
    // returns that copy when a completion was made.
    auto completes = [](DRX::TextCommandManager& aManager, std::wstring aText) -> std::optional<std::wstring> {
        if (!aManager.completeCommandName(aText))
            return std::nullopt;
        return aText;
    };
    // ASSERT_TRUE needs a function returning void and leaves only this lambda when it fails. The
    // root element here has no namespace prefix, and the manager takes it as well as the prefixed
    // one of the fixture's list.
    auto load = [&](DRX::TextCommandManager& aManager, const char* aFirst, const char* aSecond) {
        std::istringstream input(std::string("<CommandList>") + "<Command CommandName=\"" + aFirst +
                                 "\" EventName=\"Event_SlashCmd_Help\" Description=\"d\" Usage=\"u\"/>"
                                 "<Command CommandName=\"" + aSecond +
                                 "\" EventName=\"Event_SlashCmd_HelpFull\" Description=\"d\" Usage=\"u\"/>"
                                 "</CommandList>");
        ASSERT_TRUE(aManager.loadCommandList(input)) << aManager.lastLoadError();
    };
    DRX::TextCommandManager helpFirst(mHub, mRegistry);
    load(helpFirst, "/help", "/helpfull");
    // Both names start with /hel, and the one declared first is chosen.
    EXPECT_EQ(completes(helpFirst, L"/hel"), L"/help");
    EXPECT_EQ(completes(helpFirst, L"/help"), L"/help");
    EXPECT_EQ(completes(helpFirst, L"/helpf"), L"/helpfull");
    // A space behind the partial name is kept, but further text after it, as in "/help me", stops
    // the completion.
    EXPECT_EQ(completes(helpFirst, L"/he "), L"/help ");
    EXPECT_EQ(completes(helpFirst, L"/help me"), std::nullopt);
    // Unlike running a command, completing one minds the letter case.
    EXPECT_EQ(completes(helpFirst, L"/HEL"), std::nullopt);
    EXPECT_EQ(completes(helpFirst, L""), std::nullopt);
    EXPECT_EQ(completes(helpFirst, L" "), std::nullopt);

    DRX::TextCommandManager fullFirst(mHub, mRegistry);
    load(fullFirst, "/helpfull", "/help");
    EXPECT_EQ(completes(fullFirst, L"/help"), L"/help") << "the later exact name wins";
    // With no exact match the list order decides again, so the longer name comes out here.
    EXPECT_EQ(completes(fullFirst, L"/hel"), L"/helpfull");
}
