// Outside text made safe for the log: what is not printable UTF-8 becomes
// an escape, everything else stays.
#include "common/DRXLogText.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogText, EscapesWhatIsNotPrintableAndKeepsTheRest)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Ava Stone", "Ava Stone"},
        {"", ""},
        {"B\xC3\xB6ld \xE6\x98\x9F", "B\xC3\xB6ld \xE6\x98\x9F"},          // printable non-ASCII stays
        {"a\nWarning: forged", "a\\x0AWarning: forged"},                     // no second log line
        {"\x1B[2Jname", "\\x1B[2Jname"},                                    // no terminal control
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7F", "del\\x7F"},
        {"c1\xC2\x85", "c1\\u0085"},                                        // NEL, a C1 control
        {"ltr\xE2\x80\xAEtxt.exe", "ltr\\u202Etxt.exe"},                   // right-to-left override
        {"sep\xE2\x80\xA8", "sep\\u2028"},
        {"bad\xFF\xC3", "bad\\xFF\\xC3"},                                   // invalid and cut sequences
        {"\xC0\xAF", "\\xC0\\xAF"},                                         // overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                               // a surrogate
        {"back\\slash", "back\\\\slash"},                                  // escapes cannot be faked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(DRX::logText(c.in), c.out);
    }
}

TEST(LogText, WideTextIsEscapedAsItsUtf8)
{
    EXPECT_EQ(DRX::logText(std::wstring(L"Kel'dan\tB\u00F6ld")), "Kel'dan\\x09B\xC3\xB6ld");
}
