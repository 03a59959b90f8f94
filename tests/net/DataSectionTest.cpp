/*
 * Checks how DataSection turns XML text into a tree of named sections, and how values are read
 * from that tree with a default to fall back on. All tests go through parse, which gives the text
 * the fixed file name "defs/Test.def"; that name then turns up in where() and in the errors. A
 * document that cannot be used gives a null section and a message.
 */
#include "platform/server/DataSection.h"

#include <gtest/gtest.h>

namespace
{
    // aError may be left out; when given, it is overwritten on success as well as on failure.
    DataSectionPtr parse(const std::string& aXml, std::string* aError = nullptr)
    {
        std::string error;
        DataSectionPtr section = DataSection::parseXml(aXml, "defs/Test.def", error);
        if (aError != nullptr)
            *aError = error;
        return section;
    }
}

TEST(DataSectionTest, SectionsAreElementsWithTrimmedTextInDocumentOrder)
{
    const DataSectionPtr root = parse("<root>\n"
                                      "  <!-- a comment is not part of the tree -->\n"
                                      "  <Type>  FIXED_DICT\n <Properties> <a> <Type> INT8 </Type> </a> </Properties>\n"
                                      "  </Type>\n"
                                      "  <b attribute=\"ignored\">second &amp; last</b>\n"
                                      "</root>");
    ASSERT_TRUE(root);
    EXPECT_EQ("root", root->sectionName());
    // The XML comment does not count as a child, so only Type and b are left.
    ASSERT_EQ(2, root->countChildren());
    EXPECT_EQ("Type", root->openChild(0)->sectionName());
    // Type holds both text and a child element. Its value is its own text alone, without the INT8
    // nested below it.
    EXPECT_EQ("FIXED_DICT", root->openChild(0)->asString());
    EXPECT_EQ("second & last", root->readString("b"));
    EXPECT_EQ("INT8", root->readString("Type/Properties/a/Type"));
    // The place is the file name and the path below the root; the root's own name is not part of
    // it.
    EXPECT_EQ("defs/Test.def: Type/Properties/a", root->openSection("Type/Properties/a")->where());
    EXPECT_EQ("defs/Test.def", root->where());
    EXPECT_FALSE(root->openSection("Type/Missing"));
    // Two children have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(root->openChild(2));
    EXPECT_FALSE(root->openChild(-1));
}

TEST(DataSectionTest, ValuesReadWithDefaults)
{
    const DataSectionPtr root = parse("<r><n> 42 </n><neg>-7</neg><plus>+3</plus><bad>4x</bad><big>99999999999</big>"
                                      "<yes>True</yes><one>1</one><no>false</no><maybe>perhaps</maybe><f>2.5</f>"
                                      "<empty/></r>");
    ASSERT_TRUE(root);
    // No element holds -1, so getting it back shows that the default was used: "4x" has a
    // character left over and 99999999999 does not fit a 32-bit int.
    EXPECT_EQ(42, root->readInt("n", -1));
    EXPECT_EQ(-7, root->readInt("neg", -1));
    EXPECT_EQ(3, root->readInt("plus", -1));
    EXPECT_EQ(-1, root->readInt("bad", -1));
    EXPECT_EQ(-1, root->readInt("big", -1));
    EXPECT_EQ(-1, root->readInt("missing", -1));
    // The default is the opposite of what is expected, so a value that went unread would show.
    // "perhaps" is no known word and gives the default.
    EXPECT_TRUE(root->readBool("yes", false));
    EXPECT_TRUE(root->readBool("one", false));
    EXPECT_FALSE(root->readBool("no", true));
    EXPECT_TRUE(root->readBool("maybe", true));
    EXPECT_FLOAT_EQ(2.5f, root->openSection("f")->asFloat());
    // An element that exists but has no text counts as missing for the default.
    EXPECT_EQ("fallback", root->readString("empty", "fallback"));
}

TEST(DataSectionTest, MalformedDocumentsAreRefusedWithTheFileName)
{
    for (const char* text : {"<root><open></root>", "", "just text", "<a></b>"})
    {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parse(text, &error));
        EXPECT_EQ(0u, error.find("defs/Test.def: not a readable XML document")) << error;
    }
}

TEST(DataSectionTest, NestingIsBounded)
{
    // Depth 2 gives "<a><a></a></a>", so the root element is the first level.
    const auto nested = [](int aDepth) {
        std::string text;
        for (int i = 0; i < aDepth; ++i)
            text += "<a>";
        for (int i = 0; i < aDepth; ++i)
            text += "</a>";
        return text;
    };
    // The limit is inclusive: MaxDepth levels load and one more is refused.
    EXPECT_TRUE(parse(nested(DataSection::MaxDepth)));
    std::string error;
    EXPECT_FALSE(parse(nested(DataSection::MaxDepth + 1), &error));
    // Far beyond the limit, where a parser that recursed without a bound could run out of stack
    // before it reported anything.
    EXPECT_FALSE(parse(nested(100000), &error));
    EXPECT_NE(std::string::npos, error.find("defs/Test.def")) << error;
}
