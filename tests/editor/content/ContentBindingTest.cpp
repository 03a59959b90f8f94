// The content-service binding read from canned answers, as the client reads
// them: lenient, with required children, floats and bools as the service
// speaks them.
#include "UnRPCBinding.h"
#include "schemas/gsoap/SoapDocumentFile.h"
#include <memory>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>

using namespace UnRPC;

namespace
{
    // Holds one gSOAP context and the document it reads from, both new for each test. Read parses
    // canned text into a value and WriteWith turns a value into text, so a test can also feed what
    // it wrote back through the same context.
    class ContentBindingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // SOAP_XML_TREE keeps gSOAP to plain trees, without id and href references between
            // elements.
            mSoap = soap_new1(SOAP_XML_TREE);
            // Set before anything is read or written, since the "unrpc:" prefix is resolved
            // through this table.
            soap_set_namespaces(mSoap, UnRPC_namespaces);
        }
        void TearDown() override
        {
            // The order matters: soap_destroy deletes the C++ objects the context manages,
            // soap_end its remaining data, and soap_free the context itself, which the first two
            // still need.
            soap_destroy(mSoap);
            soap_end(mSoap);
            soap_free(mSoap);
        }

        // Wraps aBody in a root element that declares the unrpc prefix, steps into that root and
        // hands the first child to aGet. Returns SOAP_OK or the error the context holds. aValue
        // may be partly filled after a failure, so callers check the status before its members.
        template <class T, class Get>
        int Read(const std::string& aBody, Get aGet, const char* aTag, T& aValue)
        {
            // Kept in a member, not a local, so the text outlives this call along with the context
            // attached to it.
            mDocument = std::make_unique<DRX::SoapDocumentText>(
                "<?xml version=\"1.0\"?><r xmlns:unrpc=\"http://localhost/UnRPC.wsdl\">" + aBody + "</r>");
            mDocument->attach(*mSoap);
            if (soap_begin_recv(mSoap) || soap_element_begin_in(mSoap, "r", 0, nullptr))
                return mSoap->error;
            // The getter's returned pointer is ignored; the error left in the context tells
            // whether the read worked.
            aGet(mSoap, &aValue, aTag, nullptr);
            return mSoap->error;
        }

        // Collects what aPut sends between soap_begin_send and soap_end_send. The text may start
        // with an XML declaration, which callers cut off before passing it to Read.
        template <class Put>
        std::string WriteWith(Put aPut)
        {
            std::ostringstream out;
            mSoap->os = &out;
            soap_begin_send(mSoap);
            aPut();
            soap_end_send(mSoap);
            // The stream is a local, so the context must not keep its address after the return.
            mSoap->os = nullptr;
            return out.str();
        }

        std::string Write(unrpc__PointSet2& aSet)
        {
            return WriteWith([&] { aSet.soap_put(mSoap, "unrpc:PointSet2", ""); });
        }

        struct soap* mSoap = nullptr;
        std::unique_ptr<DRX::SoapDocumentText> mDocument;
    };

    const char* Point(const char* aChildren)
    {
        // The returned pointer lasts only until the next call, which overwrites the text. Read
        // copies it into a string at once, so one call per Read works.
        static std::string text;
        text = std::string("<unrpc:PointSetPoint>") + aChildren + "</unrpc:PointSetPoint>";
        return text.c_str();
    }
}

TEST_F(ContentBindingTest, PointSetPointNeedsAllFiveChildrenInAnyOrderAndKeepsTheFirstRepeat)
{
    // Annotation comes first and id last, and systemid appears twice: 7 is kept and the later 8 is
    // dropped without an error.
    const char* whole = "<annotation>a</annotation><orientation x=\"0\" y=\"0\" z=\"1\"/><location x=\"1\" y=\"2\" z=\"3\"/>"
                        "<systemid>7</systemid><systemid>8</systemid><id>5</id>";
    unrpc__PointSetPoint point;
    EXPECT_EQ(Read(Point(whole), soap_get_unrpc__PointSetPoint, "unrpc:PointSetPoint", point), SOAP_OK);
    EXPECT_EQ(point.id, 5u);
    EXPECT_EQ(point.systemid, 7u);
    ASSERT_NE(point.location, nullptr);
    EXPECT_EQ(point.location->z, 3.0f);

    // The same point without its annotation. The four other children are present, so SOAP_OCCURS
    // can only come from the missing one.
    unrpc__PointSetPoint missing;
    EXPECT_EQ(Read(Point("<id>5</id><systemid>7</systemid><location x=\"1\" y=\"2\" z=\"3\"/>"
                         "<orientation x=\"0\" y=\"0\" z=\"1\"/>"),
                   soap_get_unrpc__PointSetPoint, "unrpc:PointSetPoint", missing),
              SOAP_OCCURS);
}

TEST_F(ContentBindingTest, MessagesWithRequiredChildrenFailWithoutThem)
{
    struct Case
    {
        const char* Body;
        int Status;
    };
    // Three outcomes for one required number: absent is SOAP_OCCURS, "0" is read, and "0x" is
    // SOAP_TYPE because text is left after the digit. All run on one context, so a failed read
    // must not spoil the next.
    const Case cases[] = {
        {"<unrpc:AvatarSetCreateResponse/>", SOAP_OCCURS},
        {"<unrpc:AvatarSetCreateResponse><responseCode>0</responseCode></unrpc:AvatarSetCreateResponse>", SOAP_OK},
        {"<unrpc:AvatarSetCreateResponse><responseCode>0x</responseCode></unrpc:AvatarSetCreateResponse>", SOAP_TYPE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Body);
        unrpc__AvatarSetCreateResponse response;
        EXPECT_EQ(Read(c.Body, soap_get_unrpc__AvatarSetCreateResponse, "unrpc:AvatarSetCreateResponse", response), c.Status);
    }
    // Only setExists is given here; the other two members are optional and stay null.
    unrpc__AvatarSetGetDetailResponse detail;
    EXPECT_EQ(Read("<unrpc:AvatarSetGetDetailResponse><setExists>false</setExists></unrpc:AvatarSetGetDetailResponse>",
                   soap_get_unrpc__AvatarSetGetDetailResponse, "unrpc:AvatarSetGetDetailResponse", detail),
              SOAP_OK);
    EXPECT_EQ(detail.colors, nullptr);
    EXPECT_EQ(detail.bodySetName, nullptr);
    // An unknown child is skipped together with what is nested in it, and a response without
    // required children still reads as SOAP_OK.
    unrpc__PointSetCheckoutResponse empty;
    EXPECT_EQ(Read("<unrpc:PointSetCheckoutResponse><extra><deep/></extra></unrpc:PointSetCheckoutResponse>",
                   soap_get_unrpc__PointSetCheckoutResponse, "unrpc:PointSetCheckoutResponse", empty),
              SOAP_OK);
}

TEST_F(ContentBindingTest, FloatAndBoolAttributesReadAsTheServiceWritesThem)
{
    struct Case
    {
        const char* Attributes;
        int Status;
        float X;
        bool CheckedOut;
    };
    // Infinity is held as the largest finite float, so "-INF" gives -FLT_MAX. In each failing row
    // one attribute is bad: "yes" is no bool, an empty text is neither float nor bool, and "1.5x"
    // has a trailing letter.
    const Case cases[] = {
        {"x=\"INF\" checkedOut=\"1\"", SOAP_OK, FLT_MAX, true},
        {"x=\"+INF\" checkedOut=\"false\"", SOAP_OK, FLT_MAX, false},
        {"x=\"-INF\" checkedOut=\"0\"", SOAP_OK, -FLT_MAX, false},
        {"x=\"1.5\" checkedOut=\"yes\"", SOAP_TYPE, 1.5f, false},
        {"x=\"\" checkedOut=\"true\"", SOAP_TYPE, 0.0f, false},
        {"x=\"1.5x\" checkedOut=\"true\"", SOAP_TYPE, 0.0f, false},
        {"x=\"2\" checkedOut=\"\"", SOAP_TYPE, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Attributes);
        unrpc__SpawnPoint point;
        const std::string body = std::string("<unrpc:SpawnPoint id=\"1\" ") + c.Attributes + "/>";
        ASSERT_EQ(Read(body, soap_get_unrpc__SpawnPoint, "unrpc:SpawnPoint", point), c.Status);
        // After SOAP_TYPE the members are not compared, so the X and CheckedOut of the failing
        // rows are only placeholders.
        if (c.Status == SOAP_OK)
        {
            EXPECT_EQ(point.x, c.X);
            EXPECT_EQ(point.checkedOut, c.CheckedOut);
        }
    }
}

TEST_F(ContentBindingTest, OptionalAndLargestFloatsAreWrittenAsTheServiceReadsThem)
{
    // Optional floats are pointers: null leaves the attribute out, and FLT_MAX is written as
    // "INF", the reverse of the read. The set only points at these locals, so they must outlive
    // the Write call.
    float height = FLT_MAX;
    unrpc__PointSet2 set;
    set.height = &height;
    std::wstring shape = L"Cylinder";
    set.shape = shape.data();
    const std::string text = Write(set);
    EXPECT_NE(text.find("height=\"INF\""), std::string::npos) << text;
    EXPECT_EQ(text.find("radius="), std::string::npos) << text;
    EXPECT_EQ(text.find("name="), std::string::npos) << text;

    // Nine significant digits are enough to bring any float back exactly; with fewer, this value
    // could return as a neighbouring one.
    float radius = 1.57079637f;
    set.height = nullptr;
    set.radius = &radius;
    const std::string second = Write(set);
    EXPECT_NE(second.find("radius=\"1.57079637\""), std::string::npos) << second;
}

TEST_F(ContentBindingTest, ListsAndOptionalMembersReadAsAbsentEmptyOrHeld)
{
    // A list element that is missing altogether gives a null pointer, not an empty list, so
    // callers must test the pointer first.
    unrpc__GetCurrentlySelectedResponse none;
    ASSERT_EQ(Read("<unrpc:GetCurrentlySelectedResponse/>", soap_get_unrpc__GetCurrentlySelectedResponse,
                   "unrpc:GetCurrentlySelectedResponse", none),
              SOAP_OK);
    EXPECT_EQ(none.specSelection, nullptr);

    // Items are "SpecSelection" with a capital S; other names are skipped.
    unrpc__GetCurrentlySelectedResponse some;
    ASSERT_EQ(Read("<unrpc:GetCurrentlySelectedResponse><specSelection><specSelection type=\"a\" id=\"1\"/>"
                   "<SpecSelection type=\"b\" id=\"2\"/></specSelection></unrpc:GetCurrentlySelectedResponse>",
                   soap_get_unrpc__GetCurrentlySelectedResponse, "unrpc:GetCurrentlySelectedResponse", some),
              SOAP_OK);
    ASSERT_NE(some.specSelection, nullptr);
    // Two items were sent, but the one with the small s is skipped, so the single entry is the one
    // with id 2.
    ASSERT_EQ(some.specSelection->SpecSelection.size(), 1u);
    EXPECT_EQ(some.specSelection->SpecSelection[0]->id, 2u);

    // A nil item is a null entry; a child in the service's default namespace is taken.
    unrpc__ArrayOfString strings;
    ASSERT_EQ(Read("<unrpc:ArrayOfString xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><stringSet>a</stringSet>"
                   "<stringSet xsi:nil=\"true\"/><stringSet xmlns=\"http://localhost/UnRPC.wsdl\">c</stringSet>"
                   "</unrpc:ArrayOfString>",
                   soap_get_unrpc__ArrayOfString, "unrpc:ArrayOfString", strings),
              SOAP_OK);
    // The nil item keeps its place: "a", null, "c" makes three entries, and code walking the list
    // must expect a null among them.
    ASSERT_EQ(strings.stringSet.size(), 3u);
    EXPECT_EQ(strings.stringSet[1], nullptr);
    EXPECT_EQ(std::wstring(strings.stringSet[2]), L"c");

    unrpc__PointSet2 set;
    // Unlike a missing required child, a missing required attribute does not fail the read: shape
    // is absent, yet the status is SOAP_OK.
    ASSERT_EQ(Read("<unrpc:PointSet2 id=\"3\" radius=\"2.5\"/>", soap_get_unrpc__PointSet2, "unrpc:PointSet2", set), SOAP_OK);
    EXPECT_EQ(set.height, nullptr);
    ASSERT_NE(set.radius, nullptr);
    EXPECT_EQ(*set.radius, 2.5f);
    EXPECT_EQ(set.shape, nullptr) << "a missing required attribute is left absent";
    EXPECT_EQ(set.name, nullptr);
}

TEST_F(ContentBindingTest, APointSetAnswerFailsWholeOnAPointWithoutItsAnnotation)
{
    // A point with four of its five children; the annotation is left out.
    const std::string point = "<point><id>1</id><systemid>0</systemid><location x=\"0\" y=\"0\" z=\"0\"/>"
                              "<orientation x=\"0\" y=\"0\" z=\"0\"/></point>";
    unrpc__PointSetGet2Response response;
    // The bad point sits three levels down, inside pointSet2 and pointSets, and its error still
    // becomes the status of the whole response.
    EXPECT_EQ(Read("<unrpc:PointSetGet2Response><pointSets><pointSet2 id=\"1\">" + point +
                       "</pointSet2></pointSets></unrpc:PointSetGet2Response>",
                   soap_get_unrpc__PointSetGet2Response, "unrpc:PointSetGet2Response", response),
              SOAP_OCCURS);
    // An optional member being present does not make up for the missing setExists, which is
    // required.
    unrpc__AvatarSetGetDetailResponse detail;
    EXPECT_EQ(Read("<unrpc:AvatarSetGetDetailResponse><bodySetName>x</bodySetName></unrpc:AvatarSetGetDetailResponse>",
                   soap_get_unrpc__AvatarSetGetDetailResponse, "unrpc:AvatarSetGetDetailResponse", detail),
              SOAP_OCCURS);
}

TEST_F(ContentBindingTest, RequestsWriteWhatTheyHoldAndNothingMore)
{
    // Nothing is set, so the request must have no children. The searched text starts with the
    // quote that ends the last attribute, and the closing tag has to follow that start tag
    // directly.
    struct unrpc__SpawnPointGet empty;
    const std::string get = WriteWith([&] { soap_put_unrpc__SpawnPointGet(mSoap, &empty, "unrpc:SpawnPointGet", ""); });
    EXPECT_NE(get.find("\"></unrpc:SpawnPointGet>"), std::string::npos) << get;
    EXPECT_EQ(get.find("<worldName"), std::string::npos) << get;

    struct unrpc__SetCurrentlySelected select;
    const std::string selected =
        WriteWith([&] { soap_put_unrpc__SetCurrentlySelected(mSoap, &select, "unrpc:SetCurrentlySelected", ""); });
    // A number held by value has no absent state, so an untouched specId is written as 0.
    EXPECT_NE(selected.find("<specId>0</specId>"), std::string::npos) << selected;

    // A null spawn table name is left out and reads back null; a null list entry is not written.
    std::wstring setName = L"Glade";
    unrpc__SpawnPoint point;
    point.id = 4;
    point.spawnSetName = setName.data();
    unrpc__SpawnPoints points;
    // The null entry disappears in writing, so two entries go out as one and read back as a list
    // of one.
    points.spawnPoint = {&point, nullptr};
    const std::string written = WriteWith([&] { points.soap_put(mSoap, "unrpc:SpawnPoints", ""); });
    EXPECT_EQ(written.find("spawnTableName"), std::string::npos) << written;
    // Searches again from one past the first match, so a second spawnPoint element would be found.
    // The outer tag does not match, since its name follows the "unrpc:" prefix.
    EXPECT_EQ(written.find("<spawnPoint", written.find("<spawnPoint") + 1), std::string::npos) << written;
    // Starts at the element itself, because Read puts its own declaration and root in front and a
    // second declaration inside the root would not be valid XML.
    const std::size_t body = written.find("<unrpc:SpawnPoints");
    unrpc__SpawnPoints back;
    ASSERT_EQ(Read(written.substr(body), soap_get_unrpc__SpawnPoints, "unrpc:SpawnPoints", back), SOAP_OK);
    ASSERT_EQ(back.spawnPoint.size(), 1u);
    EXPECT_EQ(back.spawnPoint[0]->spawnTableName, nullptr);
    EXPECT_EQ(std::wstring(back.spawnPoint[0]->spawnSetName), L"Glade");

    // An empty annotation is an empty element, which reads back as an empty text.
    std::wstring noText;
    unrpc__Point3D zero;
    unrpc__PointSetPoint setPoint;
    // Location and orientation share one object, yet each must be written in full, as the read
    // needs both elements.
    setPoint.location = &zero;
    setPoint.orientation = &zero;
    setPoint.annotation = noText.data();
    const std::string pointText = WriteWith([&] { setPoint.soap_put(mSoap, "unrpc:PointSetPoint", ""); });
    unrpc__PointSetPoint pointBack;
    ASSERT_EQ(Read(pointText.substr(pointText.find("<unrpc:PointSetPoint")), soap_get_unrpc__PointSetPoint,
                   "unrpc:PointSetPoint", pointBack),
              SOAP_OK);
    ASSERT_NE(pointBack.annotation, nullptr);
    EXPECT_EQ(std::wstring(pointBack.annotation), L"");
}
