/*
 * Pins down the wire bytes, text, description and signature of the composite data types: ARRAY,
 * TUPLE, FIXED_DICT, CLASS and USER_TYPE. A test builds a type from declaration text with typeOf,
 * puts a value into a Tree under the name "v", and compares what written, textOf and hasSignature
 * make of the two. Reading runs the other way: fill loads bytes into a MemoryOStream and
 * readProperty stores the value under "v". The exact bytes matter, since a change in them is a
 * change of the wire format or of the signature.
 */
#include "DataTypeTestSupport.h"

#include "net/FixedDictDataType.h"
#include "net/UserDataType.h"

using namespace DataTypeTest;

namespace
{
    const char* const ArrayOfUint8 = "<t>ARRAY <of>UINT8</of></t>";
    const char* const DictAB = "<t>FIXED_DICT <Properties><a><Type>UINT8</Type></a><b><Type>STRING</Type></b>"
                               "</Properties></t>";

    List uint8List(std::initializer_list<unsigned char> aValues)
    {
        List list;
        for (unsigned char value : aValues)
            list.addProperty(value);
        return list;
    }

    // Reads aWire into a tree and writes that tree out again. aFailed reports the read alone,
    // because written uses a stream of its own. Bytes that the read left over do not set aFailed,
    // but they are missing from the result, so comparing it with aWire shows them.
    Bytes readAndWriteBack(const DataType& aType, const Bytes& aWire, bool& aFailed)
    {
        MemoryOStream stream;
        fill(stream, aWire);
        Tree tree;
        aType.readProperty(tree, "v", stream);
        aFailed = stream.error();
        return written(aType, tree);
    }
}

TEST(CompositeDataTypeTest, ArraysWriteACountAndTheirElements)
{
    const DataTypePtr type = typeOf(ArrayOfUint8);
    ASSERT_TRUE(type);
    Tree tree;
    tree.setProperty("v", uint8List({1, 2, 3}));
    // The count takes four bytes, low byte first, so 3 becomes 3, 0, 0, 0; then each UINT8 takes
    // one byte.
    EXPECT_EQ((Bytes{3, 0, 0, 0, 1, 2, 3}), written(*type, tree));
    EXPECT_EQ(L"[1, 2, 3]", textOf(*type, tree));
    // A tree without "v" is written as an empty list: a zero count and no elements.
    EXPECT_EQ((Bytes{0, 0, 0, 0}), written(*type, Tree()));
    EXPECT_EQ(L"[]", textOf(*type, Tree()));
    EXPECT_EQ("ARRAY of UINT8", type->describe());
    // The signature is the kind's name, a zero byte, the declared size in four bytes (0 here, as
    // none is given), and then the element type's own signature, where the 1 is the width of UINT8
    // in bytes.
    EXPECT_TRUE(hasSignature(*type, bytes("Array") + Bytes{0, 0, 0, 0, 0} + bytes("Uint") + Bytes{0, 1, 0, 0, 0}));
}

TEST(CompositeDataTypeTest, ArraysReadTheirElementsInOrder)
{
    MemoryOStream stream;
    // Count 2, then 0x0A 0x00 = 10 and 0x0B 0x00 = 11, low byte first. That uses all eight bytes,
    // so nothing may remain afterwards.
    fill(stream, {2, 0, 0, 0, 0x0A, 0x00, 0x0B, 0x00});
    Tree tree;
    typeOf("<t>ARRAY <of>UINT16</of></t>")->readProperty(tree, "v", stream);
    List list;
    ASSERT_TRUE(tree.getProperty("v", list));
    std::vector<std::uint16_t> values;
    for (const auto& element : list)
    {
        std::uint16_t value = 0;
        EXPECT_TRUE(element.getProperty(value));
        values.push_back(value);
    }
    EXPECT_EQ((std::vector<std::uint16_t>{10, 11}), values);
    EXPECT_EQ(0, stream.remainingLength());
}

TEST(CompositeDataTypeTest, BadCountsGiveAnEmptyListWithoutLooping)
{
    struct CountCase
    {
        const char* name;
        Bytes wire;
        bool fails;
        int remaining;
    };
    // The count is signed: four 0xFF bytes are -1, which reads as an empty list without an error
    // and leaves the 9 for the next reader. 0xFF 0xFF 0xFF 0x7F is 2147483647; a count that the
    // remaining bytes cannot hold fails the stream and leaves nothing to read.
    for (const CountCase& count : std::vector<CountCase>{
             {"negative count consumes only the count", {0xFF, 0xFF, 0xFF, 0xFF, 9}, false, 1},
             {"zero count", {0, 0, 0, 0, 9}, false, 1},
             {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, true, 0},
             {"count beyond the bytes", {4, 0, 0, 0, 1, 2, 3}, true, 0},
             {"short count", {1, 0}, true, 0}})
    {
        SCOPED_TRACE(count.name);
        MemoryOStream stream;
        fill(stream, count.wire);
        Tree tree;
        typeOf(ArrayOfUint8)->readProperty(tree, "v", stream);
        EXPECT_EQ(count.fails, stream.error());
        EXPECT_EQ(count.remaining, stream.remainingLength());
        List list;
        // The property is set even when the read fails, so a reader of the tree finds an empty
        // list, not a missing value.
        EXPECT_TRUE(tree.getProperty("v", list));
        EXPECT_EQ(list.begin(), list.end());
    }
}

TEST(CompositeDataTypeTest, AStreamThatRunsShortInsideAnArrayStopsTheRead)
{
    // Two strings announced and room for the count check, but the second
    // string's length points past the end.
    MemoryOStream stream;
    // After the count four bytes are left, enough for two strings of at least one byte each. The
    // first is 'a' with length 1; the second claims 9 bytes where one is left. The good first
    // string is dropped as well, so the list ends up empty.
    fill(stream, {2, 0, 0, 0, 1, 'a', 9, 'b'});
    Tree tree;
    typeOf("<t>ARRAY <of>STRING</of></t>")->readProperty(tree, "v", stream);
    EXPECT_TRUE(stream.error());
    List list;
    EXPECT_TRUE(tree.getProperty("v", list));
    EXPECT_EQ(list.begin(), list.end());
}

TEST(CompositeDataTypeTest, TuplesCarryAnyNumberOfElements)
{
    const DataTypePtr type = typeOf("<t>TUPLE <of>UINT8</of><size>3</size></t>");
    ASSERT_TRUE(type);
    Tree tree;
    // Five elements go into a tuple declared with size 3, and all five are written with the count
    // 5. The declared size shows only in the signature below.
    tree.setProperty("v", uint8List({1, 2, 3, 4, 5}));
    EXPECT_EQ((Bytes{5, 0, 0, 0, 1, 2, 3, 4, 5}), written(*type, tree));
    EXPECT_EQ("TUPLE of UINT8", type->describe());
    EXPECT_TRUE(hasSignature(*type, bytes("Tuple") + Bytes{0, 3, 0, 0, 0} + bytes("Uint") + Bytes{0, 1, 0, 0, 0}));
}

TEST(CompositeDataTypeTest, FixedDictsWriteEveryFieldOrItsDefault)
{
    const DataTypePtr type = typeOf(DictAB);
    ASSERT_TRUE(type);
    Tree value;
    value.setProperty("a", static_cast<unsigned char>(7));
    Tree tree;
    tree.setProperty("v", value);
    // Field b is not set, so it is written as an empty string, which is a single zero length byte.
    // Fields carry no names or count on the wire: 7 is a, 0 is b.
    EXPECT_EQ((Bytes{7, 0}), written(*type, tree));
    EXPECT_EQ(L"{a:7, b:\"\"}", textOf(*type, tree));
    EXPECT_EQ((Bytes{0, 0}), written(*type, Tree()));
    EXPECT_EQ("FIXED_DICT props a:(UINT8), b:(STRING)", type->describe());
    // After the name and its zero byte comes the AllowNone flag, 0 here. Each field then adds its
    // name, with no zero byte after it, and the signature of its type.
    EXPECT_TRUE(hasSignature(*type, bytes("FixedDict") + Bytes{0, 0} + bytes("a") + bytes("Uint") +
                                        Bytes{0, 1, 0, 0, 0} + bytes("b") + bytes("String") + Bytes{0}));
}

TEST(CompositeDataTypeTest, AllowNoneChangesOnlyTheNameTheOrderAndTheSignature)
{
    const DataTypePtr plain = typeOf(DictAB);
    const DataTypePtr allowNone =
        typeOf("<t>FIXED_DICT <AllowNone>true</AllowNone><Properties><a><Type>UINT8</Type></a>"
               "<b><Type>STRING</Type></b></Properties></t>");
    ASSERT_TRUE(allowNone);
    EXPECT_NE(plain.get(), allowNone.get());
    Tree value;
    value.setProperty("a", static_cast<unsigned char>(9));
    value.setProperty("b", std::string("x"));
    Tree tree;
    tree.setProperty("v", value);
    // For a value that is present AllowNone puts no extra byte on the wire; both types write 9 for
    // a, then length 1 and 'x' for b.
    EXPECT_EQ(written(*plain, tree), written(*allowNone, tree));
    EXPECT_EQ("FIXED_DICT [None Allowed] props a:(UINT8), b:(STRING)", allowNone->describe());
    EXPECT_TRUE(hasSignature(*allowNone, bytes("FixedDict") + Bytes{0, 1} + bytes("a") + bytes("Uint") +
                                             Bytes{0, 1, 0, 0, 0} + bytes("b") + bytes("String") + Bytes{0}));
    // Checked both ways, since the order must be strict: if each were less than the other, or
    // neither were, the two could not be told apart by it.
    EXPECT_TRUE(plain->isLessThan(*allowNone));
    EXPECT_FALSE(allowNone->isLessThan(*plain));
}

TEST(CompositeDataTypeTest, NestedValuesRoundTrip)
{
    // An array of records that hold arrays, as the server's item updates do.
    const DataTypePtr type = typeOf("<t>ARRAY <of>FIXED_DICT <Properties>"
                                    "<id><Type>INT32</Type></id>"
                                    "<ammo><Type>ARRAY <of>INT32</of></Type></ammo>"
                                    "<where><Type>VECTOR3</Type></where>"
                                    "</Properties></of></t>");
    ASSERT_TRUE(type);
    List items;
    for (std::int32_t id : {10, 20})
    {
        Tree item;
        item.setProperty("id", id);
        List ammo;
        ammo.addProperty(id + 1);
        item.setProperty("ammo", ammo);
        items.addProperty(item);
    }
    Tree tree;
    tree.setProperty("v", items);
    const Bytes wire = written(*type, tree);
    // Four bytes for the count of items, then for each item 4 for id, 8 for ammo (a count and one
    // INT32) and 12 for where (three floats): 4 + 2 * 24 = 52. The field where is never set, so it
    // goes out as zeros.
    EXPECT_EQ(4u + 2 * (4 + 8 + 12), wire.size());
    // Starts as true so that the check below passes only if the helper has really reported a clean
    // read.
    bool failed = true;
    EXPECT_EQ(wire, readAndWriteBack(*type, wire, failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(L"[{id:10, ammo:[11], where:(0, 0, 0)}, {id:20, ammo:[21], where:(0, 0, 0)}]", textOf(*type, tree));
}

TEST(CompositeDataTypeTest, ClassesInheritTheFieldsOfAParentOfTheirKind)
{
    const DataTypePtr type = typeOf("<t>CLASS <Parent>CLASS <Properties><a><Type>INT8</Type></a></Properties>"
                                    "</Parent><Properties><b><Type>UINT16</Type></b></Properties></t>");
    ASSERT_TRUE(type);
    // The parent's fields come first, so a is written before b: one byte and two bytes make the
    // three zeros below. The signature lists the fields flat, without a trace of the parent.
    EXPECT_EQ("CLASS props a:(INT8), b:(UINT16)", type->describe());
    EXPECT_EQ((Bytes{0, 0, 0}), written(*type, Tree()));
    EXPECT_TRUE(hasSignature(*type, bytes("Class") + Bytes{0, 0} + bytes("a") + bytes("Int") + Bytes{0, 1, 0, 0, 0} +
                                        bytes("b") + bytes("Uint") + Bytes{0, 2, 0, 0, 0}));
}

TEST(CompositeDataTypeTest, UserTypesNameTheirClassAndCarryNothing)
{
    const DataTypePtr type = typeOf("<t>USER_TYPE <implementedBy>pkg.Mod.Thing</implementedBy></t>");
    ASSERT_TRUE(type);
    // The cast is unchecked; it holds because the declaration above names USER_TYPE.
    const auto& user = static_cast<const UserDataType&>(*type);
    // The split is at the last dot, so the module name may contain dots itself.
    EXPECT_EQ("pkg.Mod", user.moduleName());
    EXPECT_EQ("Thing", user.className());
    EXPECT_EQ("USER_TYPE by pkg.Mod.Thing", type->describe());
    EXPECT_EQ(Bytes{}, written(*type, Tree()));
    // The signature joins module and class without the dot between them.
    EXPECT_TRUE(hasSignature(*type, bytes("User") + Bytes{0} + bytes("pkg.ModThing")));
}

TEST(CompositeDataTypeTest, UnusableDeclarationsBuildNoType)
{
    // Each of these gives a null type. The field _a has a good type and is refused for its name;
    // NoDot is refused because it cannot be split into a module and a class.
    for (const char* declaration : {
             "<t>ARRAY</t>",                                   // no element type
             "<t>ARRAY <of>NOT_A_KIND</of></t>",               // unknown element type
             "<t>NOT_A_KIND</t>",                              // unknown kind
             "<t>FIXED_DICT</t>",                              // no field at all
             "<t>FIXED_DICT <Properties/></t>",                // an empty field list
             "<t>FIXED_DICT <Properties><a/></Properties></t>", // a field without a type
             "<t>FIXED_DICT <Properties><_a><Type>INT8</Type></_a></Properties></t>",
             "<t>CLASS <Parent>FIXED_DICT <Properties><a><Type>INT8</Type></a></Properties></Parent>"
             "<Properties><b><Type>INT8</Type></b></Properties></t>", // a parent of another kind
             "<t>USER_TYPE</t>",
             "<t>USER_TYPE <implementedBy>NoDot</implementedBy></t>",
         })
    {
        SCOPED_TRACE(declaration);
        EXPECT_FALSE(typeOf(declaration));
    }
}

TEST(CompositeDataTypeTest, EqualDeclarationsShareOneTypeAndDifferentOnesOrder)
{
    // Building the same declaration twice gives the same object, so types can be compared by
    // pointer.
    EXPECT_EQ(typeOf(ArrayOfUint8).get(), typeOf(ArrayOfUint8).get());
    EXPECT_EQ(typeOf(DictAB).get(), typeOf(DictAB).get());
    const DataTypePtr sized = typeOf("<t>ARRAY <of>UINT8</of><size>2</size></t>");
    const DataTypePtr wider = typeOf("<t>ARRAY <of>UINT16</of></t>");
    EXPECT_NE(typeOf(ArrayOfUint8).get(), sized.get());
    // The size is part of what makes a type distinct: no size sorts before size 2, even though the
    // element types are equal.
    EXPECT_TRUE(typeOf(ArrayOfUint8)->isLessThan(*sized));
    EXPECT_TRUE(typeOf(ArrayOfUint8)->isLessThan(*wider));
    EXPECT_FALSE(wider->isLessThan(*typeOf(ArrayOfUint8)));
    // Kinds order first: every ARRAY before every FIXED_DICT.
    EXPECT_TRUE(wider->isLessThan(*typeOf(DictAB)));
}
