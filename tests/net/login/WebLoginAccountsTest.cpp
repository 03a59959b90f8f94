/*
 * Checks how the account file of the local web login service is read and which files it refuses.
 * The sample file goes through load, while the other documents are built in memory by two helpers
 * and go to parse. Accepted files are then queried by account and world name; refused ones must
 * throw an error that names the file and the fault.
 */
#include "tools/localserver/weblogin/WebLoginAccounts.h"

#include "net/login/LoginDigests.h"

#include <gtest/gtest.h>

namespace
{
    // The defaults make a valid account, so a test passes just the field it is about. Arguments go
    // in unescaped, which lets aExtra add whole elements.
    std::string account(const std::string& aName, const std::string& aDigest = std::string(40, 'a'),
                        const std::string& aId = "1", const std::string& aExtra = "")
    {
        return "<Account><Name>" + aName + "</Name><PasswordDigest>" + aDigest + "</PasswordDigest><AccountId>" + aId +
               "</AccountId><ExpireDate>0</ExpireDate>" + aExtra + "</Account>";
    }

    std::string file(const std::string& aContent)
    {
        return "<LocalServer>" + aContent + "</LocalServer>";
    }
}

TEST(WebLoginAccounts, TheSampleAccountSignsInWithItsPassword)
{
    const WebLoginAccounts accounts = WebLoginAccounts::load(std::string(ARV_CONTENT_DIR) + "/LocalServer/accounts.xml");
    const WebLoginAccount* tester = accounts.findAccount("tester");
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->passwordDigest, LoginPasswordDigest("arv-tester"));
    EXPECT_EQ(tester->accountId, 1001u);
    // front() on an empty container is undefined, so an empty list must stop the test here.
    ASSERT_FALSE(accounts.worlds().empty());
    EXPECT_EQ(accounts.worlds().front().name, "Local");
    EXPECT_EQ(accounts.worlds().front().fullness, 1);
}

TEST(WebLoginAccounts, DigestsAreKeptUpperCaseAndWorldLoadsByName)
{
    // 4294967295 is 2^32 - 1, the largest value accepted as an id; the refusal test below uses the
    // next number.
    const WebLoginAccounts accounts = WebLoginAccounts::parse(
        file(account("a", std::string(40, 'f'), "4294967295", "<Value><Name>Tier</Name><Value>Gold</Value></Value>") +
             "<World><Name>W</Name><Fullness>HIGH</Fullness><Busy>DOWN</Busy></World>"),
        "accounts.xml");
    EXPECT_EQ(accounts.findAccount("a")->passwordDigest, std::string(40, 'F'));
    EXPECT_EQ(accounts.findAccount("a")->accountId, 4294967295u);
    ASSERT_EQ(accounts.findAccount("a")->values.size(), 1u);
    EXPECT_EQ(accounts.findAccount("a")->values[0].second, "Gold");
    // The words become numbers: HIGH is read as 3 and DOWN as 0.
    EXPECT_EQ(accounts.findWorld("W")->fullness, 3);
    EXPECT_EQ(accounts.findWorld("W")->busy, 0);
    EXPECT_EQ(accounts.findAccount("A"), nullptr);
}

TEST(WebLoginAccounts, BadFilesAreRefusedWithTheElementAtFault)
{
    // Each row breaks one rule and keeps the rest valid. 39 letters plus 'g' still make 40
    // characters, so the length is right and the digit alone is wrong; 31 letters are one more
    // than a name may have.
    const struct
    {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"not XML", "<LocalServer>", "accounts.xml: not a readable XML document"},
        {"another root", "<Accounts/>", "the root element must be LocalServer"},
        {"an unknown element", file("<Acount/>"), "unknown element 'Acount'"},
        {"a password in the clear", file(account("a", "secret")), "PasswordDigest must be the 40 hexadecimal digits"},
        {"a digest with a wrong digit", file(account("a", std::string(39, 'a') + "g")), "PasswordDigest must be"},
        {"a name too long", file(account(std::string(31, 'n'))), "Name must be 1 to 30 printable characters"},
        {"no name", file(account("")), "Name must be 1 to 30"},
        {"an id out of range", file(account("a", std::string(40, 'a'), "4294967296")), "AccountId is not a number of its range"},
        {"a second account of the name", file(account("a") + account("a")), "a second account named 'a'"},
        {"an unknown load", file("<World><Name>W</Name><Fullness>FULL</Fullness></World>"), "Fullness must be DOWN, LOW, MEDIUM or HIGH"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        try
        {
            WebLoginAccounts::parse(entry.text, "accounts.xml");
            // Reached when parse returns without throwing. ADD_FAILURE does not leave the test, so
            // the remaining rows still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const std::runtime_error& aError)
        {
            EXPECT_NE(std::string(aError.what()).find(entry.message), std::string::npos) << aError.what();
            // rfind from position 0 can match just at the start, so a result of 0 means the
            // message begins with the file name.
            EXPECT_EQ(std::string(aError.what()).rfind("accounts.xml", 0), 0u) << aError.what();
        }
    }
}
