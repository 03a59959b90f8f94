#include "net/DataTypes.h"
#include "net/FloatDataType.h"
#include "net/SimpleMetaDataType.h"

#include <gtest/gtest.h>

TEST(MetaDataTypeRegistryTest, StaticInitialisationRegisteredEveryKindInOrder)
{
    // Nothing in this test binary names the registration: it ran because the
    // library's link options keep it.
    EXPECT_EQ(22, ArvNetRegisteredDataTypeKinds());
    const char* const inOrder[] = {"UINT8",  "UINT16",  "INT8",    "INT16",   "INT32",   "UINT32",
                                   "INT64",  "UINT64",  "FLOAT",   "STRING",  "WSTRING", "PYTHON",
                                   "VECTOR2", "VECTOR3", "VECTOR4", "ARRAY",   "TUPLE",   "CLASS",
                                   "FIXED_DICT", "USER_TYPE", "BLOB", "MAILBOX"};
    const MetaDataType* previous = nullptr;
    for (const char* name : inOrder)
    {
        SCOPED_TRACE(name);
        const MetaDataType* kind = MetaDataType::findType(name);
        ASSERT_NE(nullptr, kind);
        EXPECT_STREQ(name, kind->name());
        if (previous != nullptr)
        {
            EXPECT_TRUE(previous->isBefore(*kind));
            EXPECT_FALSE(kind->isBefore(*previous));
        }
        previous = kind;
    }
    EXPECT_EQ(nullptr, MetaDataType::findType("uint8"));
}

TEST(MetaDataTypeRegistryTest, ASecondKindOfATakenNameIsRefused)
{
    // Static: a registered kind must live as long as the registry.
    static SimpleMetaDataType<FloatDataType> impostor("FLOAT");
    static SimpleMetaDataType<FloatDataType> extra("TEST_FLOAT_KIND");
    const MetaDataType* original = MetaDataType::findType("FLOAT");
    EXPECT_FALSE(MetaDataType::addType(&impostor));
    EXPECT_EQ(original, MetaDataType::findType("FLOAT"));
    EXPECT_FALSE(MetaDataType::addType(nullptr));

    ASSERT_TRUE(MetaDataType::addType(&extra));
    EXPECT_FALSE(MetaDataType::addType(&extra));
    EXPECT_EQ(&extra, MetaDataType::findType("TEST_FLOAT_KIND"));
    // Registered later, so after every built-in kind; unregistered kinds last.
    EXPECT_TRUE(MetaDataType::findType("MAILBOX")->isBefore(extra));
    EXPECT_TRUE(extra.isBefore(impostor));
}
