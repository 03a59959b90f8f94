/*
 * Checks the client's login messages in both directions. Requests are examined as text or handed
 * to the local server's reader, and replies come from XML built here or from the local server's
 * writer. Small helpers wrap a fragment in the response element and its namespaces, so a test
 * spells out only the content it is about. readReply reports its outcome as a kind, which tests
 * check before they look at the values that belong to it.
 */
#include "net/login/LoginMessages.h"
#include "tools/localserver/weblogin/WebLoginMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace
{
    // Begins with a space so that it can follow an element name directly.
    const std::string kNamespaces = " xmlns:arvLogin=\"http://schemas.drx.invalid/xml/arvlogin\""
                                    " xmlns:drxbase=\"http://schemas.drx.invalid/xml/drxbase\"";

    // The content is inserted as it is, without escaping, so callers pass finished markup.
    std::string loginReply(const std::string& aSuccessContent)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><arvLogin:ARVLoginResponse" + kNamespaces +
               "><ARVLoginSuccess>" + aSuccessContent + "</ARVLoginSuccess></arvLogin:ARVLoginResponse>";
    }

    // An account element that reads without trouble. In the unreadable cases that include it, the
    // cause must lie in the rest of the reply.
    const std::string kAccountInfo = "<AccountInfo ExpireDate=\"2030-01-01T00:00:00Z\" AccountId=\"7\"/>";

    std::string locationReply(const std::string& aContent)
    {
        return "<arvLogin:ARVServerLocationResponse" + kNamespaces + ">" + aContent + "</arvLogin:ARVServerLocationResponse>";
    }

    // The value of attribute aName in the start tag of aDocument's root.
    std::string attribute(const std::string& aDocument, const std::string& aName)
    {
        std::smatch match;
        // The leading space keeps a name from matching the end of a longer one: "Name" does not
        // match inside "AccountName". A missing attribute gives "<absent>", which tells it apart
        // from one that is present but empty.
        if (!std::regex_search(aDocument, match, std::regex(" " + aName + "=\"([^\"]*)\"")))
            return "<absent>";
        return match[1];
    }
}

TEST(LoginMessages, LoginRequestCarriesEveryValueAsAnAttributeOfAnEmptyElement)
{
    const std::string digest(40, 'A');
    const std::string protocol(32, 'F');
    const std::string document = LoginMessages::writeLoginRequest("tester", digest, protocol);

    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for the prefix.
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<arvLogin:ARVLoginRequest", 0), 0u) << document;
    EXPECT_NE(document.find("xmlns:drxbase=\"http://schemas.drx.invalid/xml/drxbase\""), std::string::npos);
    EXPECT_NE(document.find("xmlns:ga=\"http://schemas.drx.invalid/xml/ga\""), std::string::npos);
    EXPECT_EQ(attribute(document, "AccountName"), "tester");
    EXPECT_EQ(attribute(document, "Password"), digest);
    EXPECT_EQ(attribute(document, "SKU"), "ARV");
    EXPECT_EQ(attribute(document, "ProtocolDigest"), protocol);
    // The element is written with separate start and end tags and nothing between them, not as a
    // self-closing tag.
    EXPECT_NE(document.find("\"></arvLogin:ARVLoginRequest>"), std::string::npos) << "no content: " << document;
}

TEST(LoginMessages, RequestValuesAreEscapedAndKeepTextOutsideAscii)
{
    const std::string document = LoginMessages::writeLoginRequest("a<&\"b\xC3\xA9", "", "");
    // Reading the request back with the server's parser checks that the original text survives,
    // whichever form of escaping was used to write it.
    const WebLoginRequest read = WebLoginMessages::readRequest(document);
    ASSERT_EQ(read.kind, WebLoginRequest::Kind::Login) << document;
    EXPECT_EQ(read.accountName, "a<&\"b\xC3\xA9");
}

TEST(LoginMessages, SelectionWithAnEmptyWorldNameWritesAnEmptyAttribute)
{
    const std::string document = LoginMessages::writeSelectServerRequest("");
    EXPECT_NE(document.find("<arvLogin:ARVSelectServerRequest"), std::string::npos);
    // The attribute must be there with no value; leaving it out would give "<absent>" here.
    EXPECT_EQ(attribute(document, "ServerSelection"), "");
}

TEST(LoginMessages, LoginSuccessReadsAccountValuesAndWorldsInOrder)
{
    const LoginReply reply = LoginMessages::readReply(loginReply(
        "<AccountInfo ExpireDate=\"2030-01-01T00:00:00Z\" AccountId=\"7\">"
        "<AccountNVP drxbase:Name=\"Tier\" drxbase:Value=\"Gold\"/><AccountNVP drxbase:Value=\"nameless\"/></AccountInfo>"
        "<ARVShardListResp><Shard ServerName=\"Brightwater\" Fullness=\"HIGH\" Busy=\"DOWN\"/>"
        "<Unknown><Nested/></Unknown><Shard ServerName=\"Harrowgate\"/></ARVShardListResp>"));

    ASSERT_EQ(reply.kind, LoginReplyKind::LoginSuccess);
    // This is 2030-01-01 00:00:00 UTC in seconds since 1970: 21915 days of 86400 seconds.
    EXPECT_EQ(reply.expireDate, 1893456000);
    EXPECT_EQ(reply.accountId, 7u);
    ASSERT_EQ(reply.accountValues.size(), 2u);
    EXPECT_EQ(reply.accountValues[0].name, "Tier");
    EXPECT_EQ(reply.accountValues[0].value, "Gold");
    // A pair without a name is kept in the list, and its name stays absent instead of becoming an
    // empty string.
    EXPECT_FALSE(reply.accountValues[1].name.has_value());
    ASSERT_EQ(reply.shards.size(), 2u) << "the unknown element between the shards is skipped";
    EXPECT_EQ(reply.shards[0].name, "Brightwater");
    // Load names become numbers, here "HIGH" 3 and "DOWN" 0. Since 0 is a real value, a missing
    // attribute has to stay absent, as the second shard shows.
    EXPECT_EQ(reply.shards[0].fullness, 3);
    EXPECT_EQ(reply.shards[0].busy, 0);
    EXPECT_EQ(reply.shards[1].name, "Harrowgate");
    EXPECT_FALSE(reply.shards[1].fullness.has_value());
}

TEST(LoginMessages, RepliesThatCannotBeRead)
{
    // Each row is broken in one way, and even a small defect makes the whole reply unreadable.
    // "5x", for example, must not be read as port 5, as a parser that stops at the first non-digit
    // would do.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"no ARVShardListResp", loginReply(kAccountInfo)},
        {"no AccountInfo", loginReply("<ARVShardListResp/>")},
        {"a load that is not one of the four names", loginReply(kAccountInfo + "<ARVShardListResp><Shard Fullness=\"FULL\"/></ARVShardListResp>")},
        {"a number with trailing text", locationReply("<ServerLocation IP=\"1.2.3.4\" Port=\"5x\"><TICKET/></ServerLocation>")},
        {"a location without TICKET", locationReply("<ServerLocation IP=\"1.2.3.4\" Port=\"5\"/>")},
        {"a choice without an alternative", locationReply("")},
        {"a SOAP envelope", "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
                                locationReply("<ServerSelectionError drxbase:ErrorNum=\"1\"/>") + "</SOAP-ENV:Body></SOAP-ENV:Envelope>"},
        {"an element of the envelope namespace inside", loginReply("<SOAP-ENV:Header xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>" +
                                                                   kAccountInfo + "<ARVShardListResp/>")},
        {"an HTML page", "<html><body><h1>500 Internal Server Error</h1></body></html>"},
        {"no XML at all", "Service Unavailable"},
        {"nothing", ""},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(LoginMessages::readReply(entry.text).kind, LoginReplyKind::Unreadable);
    }
}

TEST(LoginMessages, ErrorsLocationsAndOtherTypes)
{
    const LoginReply error = LoginMessages::readReply(
        "<arvLogin:ARVLoginResponse" + kNamespaces + "><ARVLoginError drxbase:ErrorNum=\"12\"/></arvLogin:ARVLoginResponse>");
    ASSERT_EQ(error.kind, LoginReplyKind::LoginError);
    EXPECT_EQ(error.error.number, 12);
    EXPECT_FALSE(error.error.text.has_value()) << "a missing required attribute stays absent";

    // Any prefix bound to the service's namespaces reads.
    const LoginReply selection = LoginMessages::readReply(
        "<x:ARVServerLocationResponse xmlns:x=\"http://schemas.drx.invalid/xml/arvlogin\" "
        "xmlns:d=\"http://schemas.drx.invalid/xml/drxbase\"><ServerSelectionError d:ErrorNum=\"-3\" d:ErrorStr=\"Full\"/>"
        "</x:ARVServerLocationResponse>");
    ASSERT_EQ(selection.kind, LoginReplyKind::ServerSelectionError);
    EXPECT_EQ(selection.error.number, -3);
    EXPECT_EQ(selection.error.text, "Full");

    const LoginReply location = LoginMessages::readReply(locationReply(
        "<ServerLocation IP=\"host.invalid\" Port=\"20013\" BWMailBox=\"4000000000\" SessionKey=\"0aFf\">"
        "<TICKET Ticket=\"T-1\"/></ServerLocation>"));
    ASSERT_EQ(location.kind, LoginReplyKind::ServerLocation);
    EXPECT_EQ(location.location.ip, "host.invalid");
    EXPECT_EQ(location.location.port, 20013u);
    // The value is above 2147483647, the largest signed 32-bit number, so it must be read as
    // unsigned. It comes from the BWMailBox attribute.
    EXPECT_EQ(location.location.loginKey, 4000000000u);
    // Two hexadecimal digits make one byte, in either case: "0a" is 10 and "Ff" is 255.
    EXPECT_EQ(location.location.sessionKey, (std::vector<std::uint8_t>{0x0A, 0xFF}));
    EXPECT_EQ(location.location.ticket, "T-1");

    // A request is a well-formed message of the same service but not a reply. It must be told
    // apart from unreadable text, and its type number is reported.
    const LoginReply other = LoginMessages::readReply(LoginMessages::writeSelectServerRequest("Brightwater"));
    EXPECT_EQ(other.kind, LoginReplyKind::OtherType);
    EXPECT_NE(other.typeNumber, 0);
}

TEST(LoginMessages, TextAfterAZeroByteIsNotPartOfTheReply)
{
    std::string text = loginReply(kAccountInfo + "<ARVShardListResp/>");
    // The zero byte is added by count, because a string literal would end at it. If the reader
    // went past it, the unfinished tag would spoil the document.
    text += std::string(1, '\0') + "<garbage";
    EXPECT_EQ(LoginMessages::readReply(text).kind, LoginReplyKind::LoginSuccess);
}

TEST(LoginMessages, DatesWithAZoneAreUtcAndDatesWithoutAreLocalTime)
{
    const char* const savedZone = std::getenv("TZ");
    // The value is copied before setenv, which may change the storage that getenv returned. After
    // that, the pointer only tells whether the variable was set at all.
    const std::string saved = savedZone != nullptr ? savedZone : "";
    // In this notation the sign is reversed: "CET-1" is one hour ahead of UTC. tzset() makes the C
    // library take up the change, here and again after the restore.
    setenv("TZ", "CET-1", 1);
    tzset();
    const auto expireOf = [](const std::string& aDate) {
        return LoginMessages::readReply(loginReply("<AccountInfo ExpireDate=\"" + aDate + "\"/><ARVShardListResp/>")).expireDate;
    };
    // All dates are read while the test zone is in force. The checks come after the old zone is
    // back, so they do not depend on it.
    const std::int64_t utc = expireOf("2030-01-01T00:00:00Z");
    const std::int64_t local = expireOf("2030-01-01T00:00:00");
    const std::int64_t compact = expireOf("20300101T000000Z");
    if (savedZone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    EXPECT_EQ(utc, 1893456000);
    EXPECT_EQ(compact, utc);
    // The local time gives 1893452400, which is 3600 seconds less than the same digits marked as
    // UTC.
    EXPECT_EQ(local, utc - 3600) << "midnight in UTC+1 is an hour before midnight UTC";
}

// Client and local server have separate code for the same format. Passing the server's output
// through the client's reader shows that the two agree, including on the load numbers, which
// travel as names: 3 must come back as 3.
TEST(LoginMessages, TheServiceRepliesReadBackOnTheClient)
{
    WebLoginAccount account;
    account.name = "tester";
    account.accountId = 1001;
    account.expireDate = 1893456000;
    account.values = {{"Tier", "Gold"}};
    const LoginReply login = LoginMessages::readReply(
        WebLoginMessages::writeLoginSuccess(account, {{"Brightwater", 1, 2}, {"Harrowgate", 3, 0}}));
    ASSERT_EQ(login.kind, LoginReplyKind::LoginSuccess);
    EXPECT_EQ(login.expireDate, 1893456000);
    EXPECT_EQ(login.accountId, 1001u);
    ASSERT_EQ(login.shards.size(), 2u);
    EXPECT_EQ(login.shards[1].name, "Harrowgate");
    EXPECT_EQ(login.shards[1].fullness, 3);

    const LoginReply location = LoginMessages::readReply(
        WebLoginMessages::writeLocation({"127.0.0.1", 20013, 42, "ticket", {1, 2, 254}}));
    ASSERT_EQ(location.kind, LoginReplyKind::ServerLocation);
    // The byte 254 is above 127, so it would come back changed if the key were treated as signed
    // characters or as text.
    EXPECT_EQ(location.location.sessionKey, (std::vector<std::uint8_t>{1, 2, 254}));
    EXPECT_EQ(location.location.ticket, "ticket");

    const LoginReply refused = LoginMessages::readReply(WebLoginMessages::writeSelectionError(2, "Unknown world."));
    EXPECT_EQ(refused.kind, LoginReplyKind::ServerSelectionError);
    EXPECT_EQ(refused.error.text, "Unknown world.");
}
