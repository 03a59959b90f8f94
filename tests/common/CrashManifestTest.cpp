/*
 * Writes crash manifests and reads them back, both as a plain XML tree and through the generated
 * gSOAP binding. Each helper makes its own context, attaches a string stream and runs the same
 * sequence: begin receiving, parse, end receiving. What is parsed belongs to the context, so
 * results are copied out before it goes. The remaining tests check the XML tree reader on other
 * documents, well formed and malformed, and who owns the objects the binding creates.
 */
#include "DRXWinCrashReportBinding.h"
#include "common/DRXCrashManifest.h"
#include "common/DRXException.h"
#include "envH.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using SoapPtr = std::unique_ptr<soap, void (*)(soap*)>;

    // The deleter's order matters: soap_destroy deletes the C++ objects the context manages,
    // soap_end its remaining data, and soap_free the context itself, which the first two still
    // need.
    SoapPtr newSoap(soap_mode aMode)
    {
        return SoapPtr(soap_new1(aMode), [](soap* aSoap) {
            soap_destroy(aSoap);
            soap_end(aSoap);
            soap_free(aSoap);
        });
    }

    // Sets TZ for one test and puts the previous zone back.
    class ScopedTimeZone
    {
    public:
        explicit ScopedTimeZone(const char* aZone)
        {
            // The text is copied because the pointer from getenv may no longer be valid after
            // setenv.
            if (const char* previous = std::getenv("TZ"))
                mPrevious = previous;
            setenv("TZ", aZone, 1);
            // Makes the C library take over the new zone at once.
            tzset();
        }
        ~ScopedTimeZone()
        {
            // mPrevious stays empty if TZ was not set, and the variable is then removed again.
            if (mPrevious.empty())
                unsetenv("TZ");
            else
                setenv("TZ", mPrevious.c_str(), 1);
            tzset();
        }

    private:
        std::string mPrevious;
    };

    // aTime counts seconds from the Unix epoch: the date starts at the epoch's day and the seconds
    // are added to it. The user name holds a non-ASCII letter to show how the text is encoded.
    DRX::CrashConfig manifestConfig(std::int64_t aTime)
    {
        DRX::CrashConfig config;
        config.userName = L"acct.h\u00e9ro";
        config.sku = L"ARV";
        config.buildConfig = L"ship";
        config.version = L"1.2.3.4";
        config.time = DRX::DateTime(DRX::DateTime::unixEpochDay, 0);
        config.time.addSeconds(aTime);
        return config;
    }

    // The children of the document's root element, as name=text pairs.
    std::vector<std::string> childrenOf(const std::string& aDocument, std::string& aRootName)
    {
        SoapPtr context = newSoap(SOAP_XML_TREE | SOAP_C_UTFSTRING);
        // Declared after the context, so the tree is destroyed before the context that owns its
        // nodes.
        soap_dom_element root(context.get());
        std::istringstream in(aDocument);
        context->is = &in;
        EXPECT_EQ(soap_begin_recv(context.get()), SOAP_OK);
        EXPECT_NE(soap_in_xsd__anyType(context.get(), nullptr, &root, nullptr), nullptr);
        EXPECT_EQ(soap_end_recv(context.get()), SOAP_OK);
        aRootName = root.tag() != nullptr ? root.tag() : "";
        std::vector<std::string> children;
        // An element without text gives "name=", as get_text answers null for it.
        for (auto child = root.elt_begin(); child != root.elt_end(); ++child)
            children.push_back(std::string(child->tag()) + "=" + (child->get_text() != nullptr ? child->get_text() : ""));
        return children;
    }

    // Reads aDocument with the binding, required elements enforced; the
    // runtime's error code (SOAP_OK when it was read).
    int readManifest(const std::string& aDocument, std::wstring& aHash)
    {
        // SOAP_XML_STRICT is what makes a missing required element an error; without it the
        // document would be read with the member left unset.
        SoapPtr context = newSoap(SOAP_XML_TREE | SOAP_XML_STRICT | SOAP_C_UTFSTRING);
        soap_set_namespaces(context.get(), DRXWinCrashReport_namespaces);
        std::istringstream in(aDocument);
        context->is = &in;
        DRXWinCrashReport::crash__CrashReport report;
        // The steps run in order and stop at the first failure, whose code is then in
        // context->error.
        if (soap_begin_recv(context.get()) != SOAP_OK || report.soap_in(context.get(), "CrashReport", nullptr) == nullptr ||
            soap_end_recv(context.get()) != SOAP_OK)
            return context->error;
        // Copied now, because the string belongs to the context that is freed on return.
        aHash = report.hash != nullptr ? report.hash : L"";
        return SOAP_OK;
    }
}

TEST(CrashManifest, HasExactlyTheSixElementsInOrder)
{
    ScopedTimeZone utc("UTC0");
    // 1204898709 is 7509 seconds, or 2 h 5 min 9 s, after 12:00:00 UTC on that day, hence
    // 14:05:09. The accented letter is expected as the two UTF-8 bytes C3 A9.
    const std::string document = DRX::writeCrashManifest(manifestConfig(1204898709), L"0123456789abcdef0123456789abcdef");
    std::string root;
    const std::vector<std::string> children = childrenOf(document, root);
    EXPECT_EQ(root, "CrashReport");
    EXPECT_EQ(children, (std::vector<std::string>{"userName=acct.h\xC3\xA9ro", "sku=ARV", "buildConfig=ship",
                                                  "version=1.2.3.4", "timeStamp=2008-03-07T14:05:09+00:00",
                                                  "hash=0123456789abcdef0123456789abcdef"}))
        << document;
    EXPECT_EQ(document.find("SOAP-ENV:Envelope"), std::string::npos) << "plain XML, no envelope";
    EXPECT_EQ(document.find(" id="), std::string::npos) << "no multi-reference ids";
}

TEST(CrashManifest, TimeIsLocalWithItsOffset)
{
    // One hour east of UTC, no daylight saving: 12:00:00 UTC is 13:00 there.
    ScopedTimeZone east("UTC-1");
    std::string root;
    const std::vector<std::string> children =
        childrenOf(DRX::writeCrashManifest(manifestConfig(1204891200), L"h"), root);
    // Asserted before the index below is used; timeStamp is the fifth of the six elements.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[4], "timeStamp=2008-03-07T13:00:00+01:00");
}

TEST(CrashManifest, ReaderWantsAllSixInAnyOrder)
{
    const std::string reordered =
        "<CrashReport><hash>abc</hash><sku>ARV</sku><userName>a.b</userName><version>1</version>"
        "<timeStamp>2008-03-07T13:00:00+01:00</timeStamp><buildConfig>ship</buildConfig></CrashReport>";
    std::wstring hash;
    EXPECT_EQ(readManifest(reordered, hash), SOAP_OK);
    EXPECT_EQ(hash, L"abc");

    const std::string missingHash = "<CrashReport><sku>ARV</sku><userName>a.b</userName><version>1</version>"
                                    "<timeStamp>2008-03-07T13:00:00Z</timeStamp><buildConfig>ship</buildConfig>"
                                    "</CrashReport>";
    // The document is well formed, so the error comes from the missing hash alone.
    EXPECT_EQ(readManifest(missingHash, hash), SOAP_OCCURS);
}

TEST(GsoapDom, ReadsAnyXmlDocument)
{
    SoapPtr context = newSoap(SOAP_XML_TREE | SOAP_C_UTFSTRING);
    const std::string document = "<?xml version=\"1.0\"?>\n<root version=\"2\" xmlns:x=\"urn:x\">"
                                 "<entity name=\"Account\"><x:prop type=\"INT32\">7</x:prop></entity>"
                                 "<!-- comment --><entity name=\"Player\"/></root>";
    std::istringstream in(document);
    context->is = &in;
    soap_dom_element root(context.get());
    ASSERT_EQ(soap_begin_recv(context.get()), SOAP_OK);
    ASSERT_NE(soap_in_xsd__anyType(context.get(), nullptr, &root, nullptr), nullptr);
    ASSERT_EQ(soap_end_recv(context.get()), SOAP_OK);

    EXPECT_STREQ(root.tag(), "root");
    ASSERT_NE(root.att_get("version"), nullptr);
    EXPECT_STREQ(root.att_get("version")->get_text(), "2");
    std::vector<std::string> names;
    // The comment between the two entities does not show up as a child. att_get is used unchecked
    // here because each entity of this document has a name.
    for (auto entity = root.elt_begin(); entity != root.elt_end(); ++entity)
        names.push_back(entity->att_get("name")->get_text());
    EXPECT_EQ(names, (std::vector<std::string>{"Account", "Player"}));
    // Answers the first match, the Account entity, whose child is examined next.
    soap_dom_element* account = root.elt_get("entity");
    ASSERT_NE(account, nullptr);
    // Elements of other namespaces are found by namespace name and local name.
    const auto prop = account->elt_find("urn:x", "prop");
    ASSERT_NE(prop, account->elt_end());
    EXPECT_STREQ(prop->tag(), "x:prop");
    EXPECT_STREQ(prop->att_get("type")->get_text(), "INT32");
    // The element's text is converted to a number on request.
    EXPECT_EQ(prop->get_int(), 7);
}

TEST(GsoapDom, MalformedDocumentsFailWithAnError)
{
    // Among these are an end tag that does not match, an attribute value whose quote is never
    // closed and a root element that is never closed.
    for (const char* document : {"<root><a></root>", "<root attr=\"x></root>", "", "<root>"})
    {
        SCOPED_TRACE(document);
        SoapPtr context = newSoap(SOAP_XML_TREE);
        std::istringstream in(document);
        context->is = &in;
        soap_dom_element root(context.get());
        // A fault may show at any of the three steps, so the document counts as read only if all
        // of them succeed.
        const bool read = soap_begin_recv(context.get()) == SOAP_OK &&
                          soap_in_xsd__anyType(context.get(), nullptr, &root, nullptr) != nullptr &&
                          soap_end_recv(context.get()) == SOAP_OK;
        EXPECT_FALSE(read);
        EXPECT_NE(context->error, SOAP_OK);
    }
}

TEST(CrashManifestBinding, ObjectsStartEmptyAndWhatIsReadBelongsToItsContext)
{
    // Neither object came from a context, so their soap pointers are null, as are the strings.
    const DRXWinCrashReport::crash__CrashReport report;
    EXPECT_EQ(report.userName, nullptr);
    EXPECT_EQ(report.sku, nullptr);
    EXPECT_EQ(report.buildConfig, nullptr);
    EXPECT_EQ(report.version, nullptr);
    EXPECT_EQ(report.timeStamp, 0);
    EXPECT_EQ(report.hash, nullptr);
    EXPECT_EQ(report.soap, nullptr);
    const DRXWinCrashReport::crashapp__CrashFileList empty;
    EXPECT_TRUE(empty.FILE_.empty());
    EXPECT_EQ(empty.CRASH_USCOREID, nullptr);
    EXPECT_EQ(empty.soap, nullptr);

    SoapPtr context = newSoap(SOAP_XML_TREE | SOAP_C_UTFSTRING);
    soap_set_namespaces(context.get(), DRXWinCrashReport_namespaces);
    // The XML attribute CRASH_ID arrives in the member CRASH_USCOREID, since gSOAP spells an
    // underscore of an XML name as _USCORE in C++ names.
    std::istringstream in("<crashapp:CRASHFILES xmlns:crashapp=\"crashapp.drx.invalid\" CRASH_ID=\"c1\">"
                          "<crashapp:FILE NAME=\"minidump.dmp\"/><crashapp:FILE NAME=\"report.txt\"/>"
                          "<crashapp:FILE NAME=\"Launch.log\"/></crashapp:CRASHFILES>");
    context->is = &in;
    ASSERT_EQ(soap_begin_recv(context.get()), SOAP_OK);
    DRXWinCrashReport::crashapp__CrashFileList* files =
        DRXWinCrashReport::soap_get__crashapp__CRASHFILES(context.get(), nullptr, "crashapp:CRASHFILES", nullptr);
    ASSERT_NE(files, nullptr) << context->error;
    ASSERT_EQ(soap_end_recv(context.get()), SOAP_OK);
    // An object read from a document points to the context that owns it, and so does each entry of
    // its list below.
    EXPECT_EQ(files->soap, context.get());
    EXPECT_STREQ(files->CRASH_USCOREID, L"c1");
    std::vector<std::wstring> names;
    for (const auto* file : files->FILE_)
    {
        EXPECT_EQ(file->soap, context.get());
        names.push_back(file->NAME != nullptr ? file->NAME : L"");
    }
    // The entries keep the order of the document.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"minidump.dmp", L"report.txt", L"Launch.log"}));
    // The context deletes the list, its entries and their strings when it
    // goes (the address sanitizer build checks that nothing leaks or is
    // freed twice).
}
