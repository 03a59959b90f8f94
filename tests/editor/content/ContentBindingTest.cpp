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
    class ContentBindingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mSoap = soap_new1(SOAP_XML_TREE);
            soap_set_namespaces(mSoap, UnRPC_namespaces);
        }
        void TearDown() override
        {
            soap_destroy(mSoap);
            soap_end(mSoap);
            soap_free(mSoap);
        }

        template <class T, class Get>
        int Read(const std::string& aBody, Get aGet, const char* aTag, T& aValue)
        {
            mDocument = std::make_unique<DRX::SoapDocumentText>(
                "<?xml version=\"1.0\"?><r xmlns:unrpc=\"http://localhost/UnRPC.wsdl\">" + aBody + "</r>");
            mDocument->attach(*mSoap);
            if (soap_begin_recv(mSoap) || soap_element_begin_in(mSoap, "r", 0, nullptr))
                return mSoap->error;
            aGet(mSoap, &aValue, aTag, nullptr);
            return mSoap->error;
        }

        std::string Write(unrpc__PointSet2& aSet)
        {
            std::ostringstream out;
            mSoap->os = &out;
            soap_begin_send(mSoap);
            aSet.soap_put(mSoap, "unrpc:PointSet2", "");
            soap_end_send(mSoap);
            mSoap->os = nullptr;
            return out.str();
        }

        struct soap* mSoap = nullptr;
        std::unique_ptr<DRX::SoapDocumentText> mDocument;
    };

    const char* Point(const char* aChildren)
    {
        static std::string text;
        text = std::string("<unrpc:PointSetPoint>") + aChildren + "</unrpc:PointSetPoint>";
        return text.c_str();
    }
}

TEST_F(ContentBindingTest, PointSetPointNeedsAllFiveChildrenInAnyOrderAndKeepsTheFirstRepeat)
{
    const char* whole = "<annotation>a</annotation><orientation x=\"0\" y=\"0\" z=\"1\"/><location x=\"1\" y=\"2\" z=\"3\"/>"
                        "<systemid>7</systemid><systemid>8</systemid><id>5</id>";
    unrpc__PointSetPoint point;
    EXPECT_EQ(Read(Point(whole), soap_get_unrpc__PointSetPoint, "unrpc:PointSetPoint", point), SOAP_OK);
    EXPECT_EQ(point.id, 5u);
    EXPECT_EQ(point.systemid, 7u);
    ASSERT_NE(point.location, nullptr);
    EXPECT_EQ(point.location->z, 3.0f);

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
    unrpc__AvatarSetGetDetailResponse detail;
    EXPECT_EQ(Read("<unrpc:AvatarSetGetDetailResponse><setExists>false</setExists></unrpc:AvatarSetGetDetailResponse>",
                   soap_get_unrpc__AvatarSetGetDetailResponse, "unrpc:AvatarSetGetDetailResponse", detail),
              SOAP_OK);
    EXPECT_EQ(detail.colors, nullptr);
    EXPECT_EQ(detail.bodySetName, nullptr);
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
        if (c.Status == SOAP_OK)
        {
            EXPECT_EQ(point.x, c.X);
            EXPECT_EQ(point.checkedOut, c.CheckedOut);
        }
    }
}

TEST_F(ContentBindingTest, OptionalAndLargestFloatsAreWrittenAsTheServiceReadsThem)
{
    float height = FLT_MAX;
    unrpc__PointSet2 set;
    set.height = &height;
    std::wstring shape = L"Cylinder";
    set.shape = shape.data();
    const std::string text = Write(set);
    EXPECT_NE(text.find("height=\"INF\""), std::string::npos) << text;
    EXPECT_EQ(text.find("radius="), std::string::npos) << text;
    EXPECT_EQ(text.find("name="), std::string::npos) << text;

    float radius = 1.57079637f;
    set.height = nullptr;
    set.radius = &radius;
    const std::string second = Write(set);
    EXPECT_NE(second.find("radius=\"1.57079637\""), std::string::npos) << second;
}
