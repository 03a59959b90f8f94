#include "common/DRXException.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace
{
    std::string printed(const DRX::Exception& aException)
    {
        std::ostringstream stream;
        aException.print(stream);
        return stream.str();
    }

    TEST(Exception, FillsPlaceholders)
    {
        struct Case
        {
            const char* message;
            const char* expected;
        };
        const Case cases[] = {
            {"No placeholder at all", "No placeholder at all"},
            {"100%% done", "100% done"},
            {"Target directory '%targetDir%' does not exist", "Target directory '/tmp/dumps' does not exist"},
            {"%zipError%: %count% entries", "bad header: -2147483648 entries"},
            {"%targetDir%%%", "/tmp/dumps%"},
            {"Missing %Type% here", "Missing *** Missing attribute: \"Type\" *** here"},
            {"", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            DRX::Exception exception(c.message);
            exception.setArgument("targetDir", L"/tmp/dumps").setArgument("zipError", "bad header");
            exception.setArgument("count", INT32_MIN);
            EXPECT_EQ(printed(exception), c.expected);
            EXPECT_STREQ(exception.what(), c.message);
        }
    }

    TEST(Exception, MalformedTemplateReportsTemplateAndArguments)
    {
        DRX::Exception exception("50% off");
        exception.setArgument("b", 2).setArgument("a", std::wstring(L"\u00E9"));
        std::ostringstream stream;
        stream << "before: ";
        exception.print(stream);
        EXPECT_EQ(stream.str(), "before: *** Malformed format string at pos: 7 what: \"50% off\" ***\n"
                                "Attributes:\n"
                                "Key: \"a\" Data: \"\xC3\xA9\"\n"
                                "Key: \"b\" Data: \"2\"");
    }

    // Regression: the malformed report overwrote the partial output in place,
    // so partial text longer than the report was left behind after it.
    TEST(Exception, MalformedReportLeavesNoPartialOutput)
    {
        DRX::Exception exception("%a%%a%%a%%a% %");
        exception.setArgument("a", std::string(200, 'x'));
        const std::string text = printed(exception);
        EXPECT_EQ(text.rfind("*** Malformed format string at pos: 14", 0), 0u);
        EXPECT_EQ(text.size(), text.find(std::string(200, 'x')) + 201) << "ends after the one attribute";
    }

    TEST(Exception, CopiesShareArguments)
    {
        DRX::Exception original("%v%");
        original.setArgument("v", 1);
        DRX::Exception copy(original);
        original.setArgument("v", 2);
        EXPECT_EQ(printed(copy), "2");

        try
        {
            throw copy;
        }
        catch (const std::exception& caught)
        {
            EXPECT_STREQ(caught.what(), "%v%");
        }
    }
}
