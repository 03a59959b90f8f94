// Reading tables of contents and window-state files: what is taken, what is
// skipped and what refuses the whole document.
#include "ARVTableOfContentsBinding.h"
#include "ui/InterfaceModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
    // The five required elements with valid values. Tests append their own elements to it, so a
    // refusal comes from what they added.
    const std::string Head = "<Version>2</Version><LayoutVersion>3</LayoutVersion><Title>T</Title>"
                             "<Description>D</Description><Enabled>true</Enabled>";

    // Wraps the body in a root element and parses it from memory. The module's name is always M,
    // whatever the root is called. A refused document surfaces as std::runtime_error from the
    // constructor, so no module is returned.
    std::unique_ptr<InterfaceModule> Read(const std::string& aBody, const std::string& aRoot = "Any")
    {
        const std::string text = "<" + aRoot + ">" + aBody + "</" + aRoot + ">";
        return std::make_unique<InterfaceModule>(text.data(), text.size(), L"M", false, true, false);
    }
}

TEST(TableOfContents, ReadsItsFieldsUnderAnyRootName)
{
    // The two Dependancy elements are separated by a script and an unknown element, and both are
    // kept in document order. The unknown element is skipped together with its nested child.
    // LayoutInstance and Metadata follow a stricter rule, tested further down.
    const auto module = Read(Head + "<Dependancy>A</Dependancy><Script>s1.lua</Script><Unknown><Deep/></Unknown>"
                                    "<Dependancy>B</Dependancy><MachineVariable>m</MachineVariable>"
                                    "<CharacterVariable>c</CharacterVariable>",
                             "MyModule");
    // The name comes from the constructor's argument, not from the root element MyModule.
    EXPECT_EQ(module->mName, L"M");
    EXPECT_EQ(module->mVersion, 2);
    EXPECT_EQ(module->mLayoutVersion, 3);
    EXPECT_EQ(module->mTitle, L"T");
    EXPECT_TRUE(module->mEnabled);
    EXPECT_TRUE(module->mInStartupFolder);
    EXPECT_EQ(module->mDependencies, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(module->mScripts, (std::vector<std::wstring>{L"s1.lua"}));
    EXPECT_EQ(module->mMachineVariables, (std::vector<std::wstring>{L"m"}));
    EXPECT_EQ(module->mCharacterVariables, (std::vector<std::wstring>{L"c"}));
}

TEST(TableOfContents, LayoutsComeBeforeInstancesAndLaterMetadataWins)
{
    const auto module = Read(Head + "<LayoutInstance prefix=\"p_\">a.layout</LayoutInstance><Layout>b.layout</Layout>"
                                    "<Metadata><Name>k</Name><Value>1</Value></Metadata>"
                                    "<Metadata><Name>k</Name><Value>2</Value></Metadata>");
    // The document lists the instance a.layout first, yet the plain layout b.layout takes index 0
    // with an empty prefix. Instances follow with the prefix from their attribute.
    ASSERT_EQ(module->mLayouts.size(), 2u);
    EXPECT_EQ(module->mLayouts[0], (std::pair<std::wstring, std::wstring>{L"b.layout", L""}));
    EXPECT_EQ(module->mLayouts[1], (std::pair<std::wstring, std::wstring>{L"a.layout", L"p_"}));
    // Both Metadata elements use the key k, so the second value replaces the first.
    EXPECT_EQ(module->mMetadata.at(L"k"), L"2");
}

TEST(TableOfContents, KeepsCommandsAndActionGroupsWithTheirTexts)
{
    const auto module =
        Read(Head + "<Command CommandName=\"/x\" EventName=\"X\" Description=\"d\" Usage=\"u\">"
                    "<MandatoryParam ParamName=\"n\" PType=\"Integer\" ParamDescription=\"pd\"/></Command>"
                    "<ActionGroup name=\"G\" text=\"g\"><action event=\"E\" name=\"N\" text=\"t\" tooltip=\"tt\" "
                    "repeatable=\"false\"><defaultBind key=\"A\"/></action></ActionGroup>");
    ASSERT_EQ(module->mCommands.size(), 1u);
    EXPECT_STREQ(module->mCommands[0]->EventName, L"X");
    ASSERT_EQ(module->mCommands[0]->MandatoryParam.size(), 1u);
    ASSERT_EQ(module->mActionGroups.size(), 1u);
    ASSERT_EQ(module->mActionGroups[0]->action.size(), 1u);
    EXPECT_STREQ(module->mActionGroups[0]->action[0].event, L"E");
}

TEST(TableOfContents, RefusesWhatDoesNotRead)
{
    // One refused document: a label for the failure message and the text placed inside the root.
    struct Case
    {
        const char* mWhat;
        std::string mBody;
    };
    // Apart from the flaw its label names, a body is complete, so the refusal can be put down to
    // that flaw. Some cases keep the document's totals right on purpose: one Metadata with two
    // Names and another with none still make two Names for two Metadata, and only a check within
    // each parent notices.
    const Case cases[] = {
        {"no Enabled", "<Version>1</Version><LayoutVersion>1</LayoutVersion><Title/><Description/>"},
        {"no Version", "<LayoutVersion>1</LayoutVersion><Title/><Description/><Enabled>true</Enabled>"},
        {"a Version that is no number", "<Version>one</Version><LayoutVersion>1</LayoutVersion><Title/>"
                                        "<Description/><Enabled>true</Enabled>"},
        {"Enabled neither true, false, 1 nor 0", "<Version>1</Version><LayoutVersion>1</LayoutVersion><Title/>"
                                                 "<Description/><Enabled>yes</Enabled>"},
        {"Metadata without its Value", Head + "<Metadata><Name>k</Name></Metadata>"},
        {"three default bindings", Head + "<ActionGroup name=\"G\" text=\"g\"><action event=\"E\" name=\"N\" "
                                          "text=\"t\" tooltip=\"tt\" repeatable=\"false\"><defaultBind key=\"A\"/>"
                                          "<defaultBind key=\"B\"/><defaultBind key=\"C\"/></action></ActionGroup>"},
        // Required children were checked by counting start tags over the whole document.
        {"the Title only inside an unknown element", "<Version>1</Version><LayoutVersion>1</LayoutVersion>"
                                                     "<Unknown><Title>T</Title></Unknown><Description/>"
                                                     "<Enabled>true</Enabled>"},
        {"the Enabled only inside a Metadata", "<Version>1</Version><LayoutVersion>1</LayoutVersion><Title/>"
                                               "<Description/><Metadata><Name>k</Name><Value>v</Value>"
                                               "<Enabled>true</Enabled></Metadata>"},
        {"one Metadata with two Names and one with none",
         Head + "<Metadata><Name>a</Name><Name>b</Name><Value>1</Value></Metadata><Metadata><Value>2</Value></Metadata>"},
        {"an empty Metadata", Head + "<Metadata/>"},
        {"a parameter type outside the list", Head + "<Command CommandName=\"/x\" EventName=\"X\" Description=\"d\" "
                                                     "Usage=\"u\"><OptionalParam ParamName=\"n\" PType=\"Number\" "
                                                     "ParamDescription=\"pd\"/></Command>"},
    };
    for (const Case& test : cases)
    {
        try
        {
            // The module is dropped at once; only the exception matters. Any type other than
            // std::runtime_error escapes the handler below and fails the test.
            Read(test.mBody);
            ADD_FAILURE() << test.mWhat << ": read";
        }
        catch (const std::runtime_error& error)
        {
            // The message names the module but not the cause, so the label is added to tell the
            // cases apart.
            EXPECT_STREQ(error.what(), "Error parsing table of contents for module 'M'.") << test.mWhat;
        }
    }
}

// An element after the root's end was counted as one of the root's children.
TEST(TableOfContents, NothingAfterTheRootsEndCounts)
{
    // The root holds four of the five required elements and the trailer supplies Enabled after the
    // closing tag. The text as a whole looks complete, but the root is not.
    const std::string missing = "<Version>1</Version><LayoutVersion>1</LayoutVersion><Title/><Description/>";
    const std::string trailer = "<Enabled>true</Enabled>";
    const std::string refused = "<Any>" + missing + "</Any>" + trailer;
    EXPECT_THROW(InterfaceModule(refused.data(), refused.size(), L"M", false, true, false), std::runtime_error);
    // A second top-level element is tolerated and ignored: the version stays 2 and does not become
    // 9.
    const std::string read = "<Any>" + Head + "</Any><Other><Version>9</Version></Other>";
    EXPECT_EQ(InterfaceModule(read.data(), read.size(), L"M", false, true, false).mVersion, 2);
}

// The run rule of LayoutInstance and Metadata holds with the required elements enforced.
TEST(TableOfContents, OnlyTheFirstRunOfLayoutInstancesAndMetadataIsTaken)
{
    // A Script stands between the two LayoutInstance elements and ends their run, so b.layout is
    // dropped without an error. The same happens to the Metadata with key j. Script elements have
    // no such rule: s.lua and t.lua are both kept although they are apart.
    const auto module = Read(Head + "<LayoutInstance prefix=\"a_\">a.layout</LayoutInstance><Script>s.lua</Script>"
                                    "<LayoutInstance prefix=\"b_\">b.layout</LayoutInstance>"
                                    "<Metadata><Name>k</Name><Value>1</Value></Metadata><Script>t.lua</Script>"
                                    "<Metadata><Name>j</Name><Value>2</Value></Metadata>");
    EXPECT_EQ(module->mLayouts,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"a.layout", L"a_"}}));
    EXPECT_EQ(module->mScripts, (std::vector<std::wstring>{L"s.lua", L"t.lua"}));
    EXPECT_EQ(module->mMetadata.size(), 1u);
}

TEST(TableOfContents, AnEmptyTitleIsEmptyAndZeroAndOneAreBooleans)
{
    // An empty Title satisfies the requirement in either spelling, as the empty Description does
    // here; only a missing element is refused.
    const auto module = Read("<Version>1</Version><LayoutVersion>1</LayoutVersion><Title></Title><Description/>"
                             "<Enabled>0</Enabled>");
    EXPECT_EQ(module->mTitle, L"");
    EXPECT_FALSE(module->mEnabled);
}
