/*
 * Checks the digest that stands for a password and the text form in which server replies go to the
 * log.
 */
#include "net/login/LoginDigests.h"
#include "net/login/LoginLogText.h"

#include <gtest/gtest.h>

TEST(LoginDigests, PasswordDigestIsUpperCaseSha1Hex)
{
    EXPECT_EQ(LoginPasswordDigest(""), "DA851686A99384361448499F1C6478826881C54A") << "an empty password still has 40 digits";
    EXPECT_EQ(LoginPasswordDigest("abc"), "A98DD75BD4EA27CA8DCDFD604F907E06161E6CFE");
    // The view carries its length, so the NUL in the middle counts as one of three bytes.
    EXPECT_EQ(LoginPasswordDigest(std::string_view("a\0b", 3)).size(), 40u);
}

TEST(LoginLogText, SecretAttributeValuesAreMaskedUnderAnyPrefix)
{
    // A prefix with a colon still leads to masking, while a longer name that merely ends in Ticket
    // keeps its value. A value without a closing quote is masked to the end of the text.
    const struct
    {
        const char* text;
        const char* logged;
    } cases[] = {
        {"<TICKET Ticket=\"abc\"/>", "<TICKET Ticket=\"***\"/>"},
        {"<L SessionKey = 'beef' BWMailBox=\"17\" IP=\"1.2.3.4\"/>", "<L SessionKey = '***' BWMailBox=\"***\" IP=\"1.2.3.4\"/>"},
        {"<R x:Password=\"DA39\" AccountName=\"tester\"/>", "<R x:Password=\"***\" AccountName=\"tester\"/>"},
        {"<R MyTicket=\"kept\"/>", "<R MyTicket=\"kept\"/>"},
        {"<R Ticket=\"never closed", "<R Ticket=\"***"},
        {"line\none\r\ttab\x01", "line\\none\\r\\ttab\\x01"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(LoginLogText(entry.text), entry.logged);
    }
}

TEST(LoginLogText, LongRepliesAreCutButSecretsPastTheCutStayMasked)
{
    const std::string page(5000, 'x');
    const std::string logged = LoginLogText(page);
    EXPECT_EQ(logged.size(), LoginLogTextLimit + 3);
    EXPECT_EQ(logged.substr(logged.size() - 3), "...");

    const std::string secret = "1234567890secret";
    // The attribute name, equals sign and quote take 8 characters, so the value starts 2
    // characters before the limit and the cut falls inside it.
    const std::string straddling = std::string(LoginLogTextLimit - 10, ' ') + "Ticket=\"" + secret + "\"";
    EXPECT_EQ(LoginLogText(straddling).find("secret"), std::string::npos);
}
