/*
 * Feeds command lists written as XML to a text-command manager and checks what it registered and
 * which load error it kept. The fixture wraps a body of Command elements in a root element, and a
 * few tests write the whole document themselves to place a fault in it. Loading works with an
 * empty event registry; the test that also runs typed lines fills the registry first, then
 * broadcasts the hub to see what was queued. The last test loads the real files from the content
 * folder.
 */
#include "commands/TextCommandManager.h"

#include "events/CommandEvents.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
    class CommandFiles : public testing::Test
    {
    protected:
        bool load(const std::string& aBody, const char* aSource = "test.xml")
        {
            std::istringstream input("<?xml version=\"1.0\"?>\n<cmd:CommandList "
                                     "xmlns:cmd=\"http://schemas.drx.invalid/common/slash_commands\">\n" +
                                     aBody + "</cmd:CommandList>\n");
            return mManager.loadCommandList(input, aSource);
        }
        // aInside becomes the element's children. aExtra is pasted in behind the last attribute as
        // it stands, so it has to begin with a space.
        static std::string command(const std::string& aName, const std::string& aEvent,
                                   const std::string& aInside = "", const std::string& aExtra = "")
        {
            return "<Command CommandName=\"" + aName + "\" EventName=\"" + aEvent +
                   "\" Description=\"d\" Usage=\"u\"" + aExtra + ">" + aInside + "</Command>\n";
        }

        DRX::EventSignal mHub;
        EventTypeRegistry mRegistry;
        // The manager is built from the hub and the registry, so it is declared after them and
        // destroyed before them.
        DRX::TextCommandManager mManager{mHub, mRegistry};
    };
}

TEST_F(CommandFiles, ParametersMandatoryFirstAndAccessLetters)
{
    ASSERT_TRUE(load(command("/a", "Event_SlashCmd_Say",
                             "<OptionalParam ParamName=\"o1\" PType=\"Integer\" ParamDescription=\"x\"/>"
                             "<MandatoryParam ParamName=\"m1\" ParamDescription=\"x\"/>"
                             "<OptionalParam ParamName=\"o2\" PType=\"Boolean\" ParamDescription=\"x\"/>"
                             "<MandatoryParam ParamName=\"m2\" PType=\"Integer16\" ParamDescription=\"x\"/>",
                             " Access=\"gq\"") +
                     command("/b", "Event_SlashCmd_Say", "", " Access=\"xyz\"") + command("/c", "Event_SlashCmd_Say") +
                     command("/d", "Event_SlashCmd_Say", "", " Access=\"\"") +
                     command("/e", "Event_SlashCmd_Say", "", " Access=\"gcCqQadDpmgg!\""))) << mManager.lastLoadError();
    const DRX::TextCmd* a = mManager.findCommand(L"/a");
    ASSERT_NE(a, nullptr);
    // The file has o1, m1, o2, m2. The mandatory ones move to the front and each group keeps its
    // file order, with the types moved along. m1 names no PType and becomes a String.
    EXPECT_EQ(a->mParamNames, (std::vector<std::string>{"m1", "m2", "o1", "o2"}));
    EXPECT_EQ(a->mParamTypes, (std::vector<DRX::TextCmd::ParamType>{DRX::TextCmd::String, DRX::TextCmd::Integer16,
                                                                     DRX::TextCmd::Integer, DRX::TextCmd::Boolean}));
    EXPECT_EQ(a->mMandatoryCount, 2u);
    // Each known access letter sets a bit and the rest are passed over: "xyz" gives 0, as do an
    // empty and an absent attribute. In /e ten different letters fill the ten bits of 0x3FF, upper
    // and lower case counted apart, while the repeated g and the "!" change nothing.
    EXPECT_EQ(a->mAccess, 0x009u);
    EXPECT_EQ(mManager.findCommand(L"/b")->mAccess, 0u);
    EXPECT_EQ(mManager.findCommand(L"/c")->mAccess, 0u);
    EXPECT_EQ(mManager.findCommand(L"/d")->mAccess, 0u);
    EXPECT_EQ(mManager.findCommand(L"/e")->mAccess, 0x3FFu);
}

TEST_F(CommandFiles, ABadParameterTypeFailsTheWholeFileNamingFileAndLine)
{
    // Type names must match exactly, case included. An empty PType is an error although a missing
    // one means String.
    for (const char* type : {"integer", "3", "Bool", ""})
    {
        SCOPED_TRACE(type);
        DRX::TextCommandManager manager(mHub, mRegistry);
        std::istringstream input(std::string("<CommandList>\n") + command("/fine", "Event_SlashCmd_Say") +
                                 "<Command CommandName=\"/bad\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" "
                                 "Usage=\"u\">\n  <MandatoryParam ParamName=\"p\" PType=\"" +
                                 type + "\" ParamDescription=\"x\"/>\n</Command>\n</CommandList>\n");
        EXPECT_FALSE(manager.loadCommandList(input, "Bad.xml"));
        // /fine stood before the fault and was sound, yet it is absent too: a file's commands are
        // taken over together or not at all.
        EXPECT_TRUE(manager.getCommands().empty());
        EXPECT_TRUE(manager.getCommandNames().empty());
        // rfind with position 0 looks at the start of the text alone, so this tests for a prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(manager.lastLoadError().rfind("Bad.xml:4: ", 0), 0u) << manager.lastLoadError();
    }
}

TEST_F(CommandFiles, UnreadableDocumentsAndMissingTextsRegisterNothing)
{
    struct Case
    {
        const char* mWhat;
        std::string mDocument;
    };
    // Where the fault allows it, a sound /a comes first, so a manager that registered commands
    // while still reading would be caught with one command.
    const Case cases[] = {
        {"not XML", "this is not XML"},
        {"wrong root", "<Commands>" + command("/a", "Event_SlashCmd_Say") + "</Commands>"},
        {"cut short", "<CommandList>" + command("/a", "Event_SlashCmd_Say") + "<Command CommandName=\"/b\""},
        {"no usage", "<CommandList>" + command("/a", "Event_SlashCmd_Say") +
                         "<Command CommandName=\"/b\" EventName=\"E\" Description=\"d\"/></CommandList>"},
        {"no parameter name", "<CommandList>" + command("/a", "Event_SlashCmd_Say",
                                                        "<OptionalParam ParamDescription=\"x\"/>") +
                                  "</CommandList>"},
        {"empty", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mWhat);
        DRX::TextCommandManager manager(mHub, mRegistry);
        std::istringstream input(test.mDocument);
        EXPECT_FALSE(manager.loadCommandList(input, "x.xml"));
        EXPECT_TRUE(manager.getCommands().empty());
        EXPECT_FALSE(manager.lastLoadError().empty());
    }
    std::istringstream none("<CommandList/>");
    EXPECT_TRUE(mManager.loadCommandList(none)) << "an empty list is a good file";
    EXPECT_TRUE(mManager.getCommands().empty());
}

TEST_F(CommandFiles, TheLaterDeclarationWinsAndBothStayInTheCompletionList)
{
    registerCommandEventTypes(mRegistry);
    ASSERT_TRUE(load(command("/x", "Event_SlashCmd_Say", "<MandatoryParam ParamName=\"p\" ParamDescription=\"x\"/>")));
    const DRX::TextCmd* first = mManager.findCommand(L"/x");
    // A queued event still points at the first declaration when the second
    // replaces it.
    ASSERT_TRUE(mManager.processCommandLine(L"/x hello"));
    ASSERT_TRUE(load(command("/x", "Event_SlashCmd_Yell")));
    // The completion list gains an entry per declaration, while findCommand gives the latest one.
    EXPECT_EQ(mManager.getCommandNames(), (std::vector<std::wstring>{L"/x", L"/x"}));
    const DRX::TextCmd* second = mManager.findCommand(L"/x");
    ASSERT_NE(second, first);
    EXPECT_EQ(second->mEventName, L"Event_SlashCmd_Yell");
    EXPECT_TRUE(second->mParamNames.empty());

    struct Listener
    {
        std::wstring mSayCommand;
        int mYells = 0;
        void onSay(const Event_SlashCmd_Say* aEvent, void*) { mSayCommand = DRX::getTextCmdInfo(*aEvent)->mEventName; }
        void onYell(const Event_SlashCmd_Yell*, void*) { ++mYells; }
    } listener;
    // The listeners are connected after "/x hello" was queued and still receive it, because
    // receivers are looked up when the event is broadcast.
    mHub.Connect(&listener, &Listener::onSay);
    mHub.Connect(&listener, &Listener::onYell);
    // The word "again" is surplus, as the second declaration has no parameters; the line is
    // accepted all the same.
    ASSERT_TRUE(mManager.processCommandLine(L"/x again"));
    mHub.BroadCastEvents();
    EXPECT_EQ(listener.mSayCommand, L"Event_SlashCmd_Say") << "the replaced declaration is still alive";
    EXPECT_EQ(listener.mYells, 1);
    mHub.Disconnect(&listener, &Listener::onSay);
    mHub.Disconnect(&listener, &Listener::onYell);
}

TEST_F(CommandFiles, PrefixesAreNotCheckedAndUnknownElementsAreSkipped)
{
    // The prefix is bound to a namespace of its own here, and elements are matched by the name
    // after the colon. The event name E belongs to no registered type, which loading does not
    // check.
    std::istringstream input("<other:CommandList xmlns:other=\"urn:elsewhere\">"
                             "<Extra/><other:Command CommandName=\"/p\" EventName=\"E\" Description=\"d\" Usage=\"u\">"
                             "<Unknown a=\"1\"/><other:MandatoryParam ParamName=\"n\" ParamDescription=\"x\"/>"
                             "</other:Command></other:CommandList>");
    ASSERT_TRUE(mManager.loadCommandList(input)) << mManager.lastLoadError();
    ASSERT_NE(mManager.findCommand(L"/p"), nullptr);
    EXPECT_EQ(mManager.findCommand(L"/p")->mParamNames, std::vector<std::string>{"n"});
}

TEST_F(CommandFiles, TheProgramsCommandFilesLoad)
{
    // The three files go into one manager one after the other, so the loop below sees the
    // declarations that remain after all of them.
    for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
    {
        SCOPED_TRACE(file);
        std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
        ASSERT_TRUE(input);
        EXPECT_TRUE(mManager.loadCommandList(input, file)) << mManager.lastLoadError();
    }
    registerCommandEventTypes(mRegistry);
    for (const auto& [name, command] : mManager.getCommands())
        EXPECT_TRUE(mRegistry.IsRegistered(DRX::narrow(command->mEventName))) << DRX::narrow(name);
}
