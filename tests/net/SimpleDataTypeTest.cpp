/*
 * Checks how the simple data types turn property values into stream bytes and text, and back
 * again. A table gives each kind a setter with its expected bytes, text and signature; one test
 * writes from it, and another reads the same bytes back as a property and as list elements. The
 * remaining tests cover the edges: long strings, truncated streams, values of the wrong type,
 * kinds that carry no data, and the identity and ordering of types. Table values are stored under
 * the property "v", which the writing and text helpers use unless given another name.
 */
#include "DataTypeTestSupport.h"

#include "net/MetaDataType.h"

#include <functional>

using namespace DataTypeTest;

namespace
{
    // One table row: set stores the sample value, wire is its encoding, and absentWire is what an
    // empty tree must produce for the same kind.
    struct SimpleCase
    {
        const char* kind;
        std::function<void(Tree&)> set;
        Bytes wire;
        Bytes absentWire;
        std::wstring text;
        Bytes signature;
    };

    // Builds a signature: the name, a terminating zero and the tail. For sig("Uint", {1, 0, 0, 0})
    // that is 'U' 'i' 'n' 't' 0 1 0 0 0. In the table the tail holds the byte size of an integer
    // or the component count of a vector, low byte first.
    Bytes sig(std::string_view aName, std::initializer_list<std::uint8_t> aTail = {})
    {
        Bytes result = bytes(aName);
        result.push_back(0);
        result.insert(result.end(), aTail);
        return result;
    }

    std::vector<SimpleCase> simpleCases()
    {
        const Bytes zero4 = {0, 0, 0, 0};
        const Bytes zero8 = zero4 + zero4;
        // Numbers are little-endian: 0x1234 is written 34 12, and 1.5f, which is 0x3FC00000, is
        // written 00 00 C0 3F. String lengths count encoded bytes, not characters, so the
        // two-character WSTRING sample has length 3. The BLOB sample passes its length explicitly
        // because its first byte is zero and would otherwise end the literal.
        return {
            {"UINT8", [](Tree& t) { t.setProperty("v", static_cast<unsigned char>(200)); }, {0xC8}, {0}, L"200",
             sig("Uint", {1, 0, 0, 0})},
            {"UINT16", [](Tree& t) { t.setProperty("v", std::uint16_t{0x1234}); }, {0x34, 0x12}, {0, 0}, L"4660",
             sig("Uint", {2, 0, 0, 0})},
            {"INT8", [](Tree& t) { t.setProperty("v", static_cast<char>(-1)); }, {0xFF}, {0}, L"-1",
             sig("Int", {1, 0, 0, 0})},
            {"INT16", [](Tree& t) { t.setProperty("v", std::int16_t{-2}); }, {0xFE, 0xFF}, {0, 0}, L"-2",
             sig("Int", {2, 0, 0, 0})},
            {"INT32", [](Tree& t) { t.setProperty("v", std::int32_t{-3}); }, {0xFD, 0xFF, 0xFF, 0xFF}, zero4, L"-3",
             sig("Int", {4, 0, 0, 0})},
            {"UINT32", [](Tree& t) { t.setProperty("v", std::uint32_t{0x89ABCDEF}); }, {0xEF, 0xCD, 0xAB, 0x89}, zero4,
             L"2309737967", sig("Uint", {4, 0, 0, 0})},
            {"INT64", [](Tree& t) { t.setProperty("v", std::int64_t{-2}); },
             {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, zero8, L"-2", sig("Int", {8, 0, 0, 0})},
            {"UINT64", [](Tree& t) { t.setProperty("v", std::uint64_t{0x0102030405060708}); },
             {8, 7, 6, 5, 4, 3, 2, 1}, zero8, L"72623859790382856", sig("Uint", {8, 0, 0, 0})},
            {"FLOAT", [](Tree& t) { t.setProperty("v", 1.5f); }, {0, 0, 0xC0, 0x3F}, zero4, L"1.5", sig("Float")},
            {"STRING", [](Tree& t) { t.setProperty("v", std::string("abc")); }, {3, 'a', 'b', 'c'}, {0},
             L"\"abc\"", sig("String")},
            {"WSTRING", [](Tree& t) { t.setProperty("v", std::wstring(L"\u00e9!")); }, {3, 0xC3, 0xA9, '!'}, {0},
             L"\"\u00e9!\"", sig("WString")},
            {"BLOB", [](Tree& t) { t.setProperty("v", std::string("\x00\xff", 2)); }, {2, 0x00, 0xFF}, {0},
             std::wstring(L"\"") + L'\0' + L"\u00ff\"", sig("Blob")},
            {"VECTOR2", [](Tree& t) { t.setProperty("v", DRX::Vector2{1.0f, -2.0f}); },
             {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}, zero8, L"(1, -2)", sig("Vector", {2, 0, 0, 0})},
            {"VECTOR3", [](Tree& t) { t.setProperty("v", DRX::Vector3{1.0f, 2.0f, 0.5f}); },
             {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0x3F}, zero8 + zero4, L"(1, 2, 0.5)",
             sig("Vector", {3, 0, 0, 0})},
            {"VECTOR4", [](Tree& t) { t.setProperty("v", DRX::Vector4{0.0f, 0.0f, 0.0f, 1.0f}); },
             zero8 + zero4 + Bytes{0, 0, 0x80, 0x3F}, zero8 + zero8, L"(0, 0, 0, 1)", sig("Vector", {4, 0, 0, 0})},
            {"PYTHON", [](Tree&) {}, {}, {}, L"", sig("Python")},
            {"MAILBOX", [](Tree&) {}, {}, {}, L"", sig("MailBox")},
        };
    }
}

TEST(SimpleDataTypeTest, EveryKindHasItsGoldenBytesTextAndSignature)
{
    for (const SimpleCase& simple : simpleCases())
    {
        SCOPED_TRACE(simple.kind);
        const DataTypePtr type = kind(simple.kind);
        // The type is dereferenced below, so an unknown kind must stop here; this ends the whole
        // test, leaving later rows unchecked.
        ASSERT_TRUE(type);
        EXPECT_EQ(simple.kind, type->describe());
        EXPECT_TRUE(hasSignature(*type, simple.signature));

        Tree tree;
        simple.set(tree);
        EXPECT_EQ(simple.wire, written(*type, tree));
        EXPECT_EQ(simple.text, textOf(*type, tree));
        // An absent property writes the default: zeros of the value's size,
        // or the empty string.
        EXPECT_EQ(simple.absentWire, written(*type, Tree()));
    }
}

TEST(SimpleDataTypeTest, EveryKindReadsBackWhatItWrote)
{
    for (const SimpleCase& simple : simpleCases())
    {
        SCOPED_TRACE(simple.kind);
        const DataTypePtr type = kind(simple.kind);
        ASSERT_TRUE(type);

        // As a named property, with a trailing byte that must stay unread.
        MemoryOStream stream;
        // The extra byte catches a reader that takes too much: exactly one byte must remain, even
        // for kinds whose own encoding is empty.
        fill(stream, simple.wire + Bytes{0x5A});
        Tree tree;
        type->readProperty(tree, "v", stream);
        EXPECT_FALSE(stream.error());
        EXPECT_EQ(1, stream.remainingLength());
        EXPECT_EQ(simple.wire, written(*type, tree));
        EXPECT_EQ(simple.text, textOf(*type, tree));

        // As list elements.
        MemoryOStream elements;
        fill(elements, simple.wire + simple.wire);
        List list;
        type->readElement(list, elements);
        type->readElement(list, elements);
        EXPECT_EQ(0, elements.remainingLength());
        MemoryOStream out;
        std::wostringstream text;
        // The bytes and the text of an element are both taken at the same position, so neither
        // write may advance it; the loop does that.
        for (auto position = list.begin(); position != list.end(); ++position)
        {
            type->writeElement(out, position);
            type->writeElementText(text, position);
        }
        EXPECT_EQ(simple.wire + simple.wire, bytesOf(out));
        EXPECT_EQ(simple.text + simple.text, text.str());
    }
}

TEST(SimpleDataTypeTest, StringLengthsSwitchToFourBytesAt255)
{
    const DataTypePtr type = kind("STRING");
    // A length up to 254 fits in one byte. From 255 on, the marker FF is followed by three length
    // bytes, low byte first: 300 is 0x12C, hence FF 2C 01 00.
    for (const auto& [length, prefix] : std::vector<std::pair<std::size_t, Bytes>>{
             {254, {0xFE}}, {255, {0xFF, 0xFF, 0x00, 0x00}}, {300, {0xFF, 0x2C, 0x01, 0x00}}})
    {
        SCOPED_TRACE(length);
        Tree tree;
        const std::string text(length, 'x');
        tree.setProperty("v", text);
        const Bytes wire = written(*type, tree);
        EXPECT_EQ(prefix + bytes(text), wire);

        MemoryOStream stream;
        fill(stream, wire);
        Tree read;
        type->readProperty(read, "v", stream);
        std::string back;
        EXPECT_TRUE(read.getProperty("v", back));
        EXPECT_EQ(text, back);
        EXPECT_FALSE(stream.error());
    }
}

TEST(SimpleDataTypeTest, StringsOf16MiBAreRefusedOnWriting)
{
    const DataTypePtr type = kind("STRING");
    Tree tree;
    // This is 16777216 characters, one more than the three length bytes can express (0xFFFFFF is
    // 16777215).
    tree.setProperty("v", std::string(16u * 1024u * 1024u, 'x'));
    MemoryOStream stream;
    type->writeProperty(stream, tree, "v");
    // The stream's owner drops a failed message; the arguments after it keep
    // their positions all the same.
    EXPECT_TRUE(stream.error());
    // The refused string leaves a single zero length byte, the encoding of an empty string,
    // instead of part of its text.
    EXPECT_EQ(Bytes{0}, bytesOf(stream));
}

TEST(SimpleDataTypeTest, ShortStreamsFailAndGiveEmptyOrZeroValues)
{
    struct ShortCase
    {
        const char* kind;
        Bytes wire;
        std::wstring text;
    };
    for (const ShortCase& shortCase : std::vector<ShortCase>{
             {"STRING", {5, 'a', 'b'}, L"\"\""},               // length beyond the bytes
             {"STRING", {0xFF, 0x00}, L"\"\""},                 // cut inside the long length
             {"WSTRING", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, L"\"\""}, // 16 MiB less one announced, one there
             {"INT32", {1, 2}, L"0"},
             {"VECTOR3", {0, 0, 0x80}, L"(0, 0, 0)"}})
    {
        SCOPED_TRACE(shortCase.kind);
        MemoryOStream stream;
        fill(stream, shortCase.wire);
        Tree tree;
        // A short read must use up the stream and store the default, not a partial value: INT32
        // from 01 02 gives 0 rather than 513, and a cut VECTOR3 gives three zeros.
        kind(shortCase.kind)->readProperty(tree, "v", stream);
        EXPECT_TRUE(stream.error());
        EXPECT_EQ(0, stream.remainingLength());
        EXPECT_EQ(shortCase.text, textOf(*kind(shortCase.kind), tree));
    }
}

TEST(SimpleDataTypeTest, ReadsDecodeSignedAndUnsignedBytes)
{
    MemoryOStream stream;
    // Three reads share these bytes in turn: FF for "a", FF for "b" and 34 12 for "c", so one
    // wrong width would shift the reads after it.
    fill(stream, {0xFF, 0xFF, 0x34, 0x12});
    Tree tree;
    kind("INT8")->readProperty(tree, "a", stream);
    kind("UINT8")->readProperty(tree, "b", stream);
    kind("UINT16")->readProperty(tree, "c", stream);
    char a = 0;
    unsigned char b = 0;
    std::uint16_t c = 0;
    EXPECT_TRUE(tree.getProperty("a", a));
    EXPECT_TRUE(tree.getProperty("b", b));
    EXPECT_TRUE(tree.getProperty("c", c));
    // Whether plain char is signed depends on the platform, so the cast is needed for a dependable
    // comparison with -1.
    EXPECT_EQ(-1, static_cast<signed char>(a));
    EXPECT_EQ(255, b);
    EXPECT_EQ(0x1234, c);
    EXPECT_EQ(L"-1", textOf(*kind("INT8"), tree, "a"));
}

TEST(SimpleDataTypeTest, ReadingReplacesAPropertyOfAnotherType)
{
    Tree tree;
    tree.setProperty("v", std::string("old"));
    MemoryOStream stream;
    fill(stream, {7, 0, 0, 0});
    kind("INT32")->readProperty(tree, "v", stream);
    std::int32_t value = 0;
    // Fetching an integer succeeds because the read replaced the stored string along with its
    // type.
    EXPECT_TRUE(tree.getProperty("v", value));
    EXPECT_EQ(7, value);
}

TEST(SimpleDataTypeTest, APropertyOfAnotherTypeIsWrittenAsTheDefault)
{
    Tree tree;
    tree.setProperty("v", std::string("not a number"));
    // No conversion is attempted: a value of the wrong type is written like an absent one, as four
    // zero bytes here and as a zero length for STRING below.
    EXPECT_EQ((Bytes{0, 0, 0, 0}), written(*kind("INT32"), tree));
    tree.setProperty("v", std::int32_t{5});
    EXPECT_EQ(Bytes{0}, written(*kind("STRING"), tree));
}

TEST(SimpleDataTypeTest, KindsThatCarryNothingLeaveTheStreamWhereItWas)
{
    for (const char* empty : {"PYTHON", "MAILBOX"})
    {
        SCOPED_TRACE(empty);
        MemoryOStream stream;
        fill(stream, {5, 7});
        Tree tree;
        kind("UINT8")->readProperty(tree, "first", stream);
        // If this read consumed even one byte, the next one would miss the 7.
        kind(empty)->readProperty(tree, "middle", stream);
        kind("UINT8")->readProperty(tree, "last", stream);
        unsigned char first = 0;
        unsigned char last = 0;
        EXPECT_TRUE(tree.getProperty("first", first));
        EXPECT_TRUE(tree.getProperty("last", last));
        EXPECT_EQ(5, first);
        EXPECT_EQ(7, last);
        std::int32_t middle = 0;
        EXPECT_FALSE(tree.getProperty("middle", middle));
    }
}

TEST(SimpleDataTypeTest, DeclarationsOfOneSimpleKindShareOneType)
{
    // Comparing addresses shows that separate requests for a kind return the same object, not just
    // equal ones.
    EXPECT_EQ(kind("FLOAT").get(), kind("FLOAT").get());
    EXPECT_NE(kind("FLOAT").get(), kind("INT32").get());
    // Simple kinds order by their registration: "UINT8" comes first.
    EXPECT_TRUE(kind("UINT8")->isLessThan(*kind("MAILBOX")));
    EXPECT_FALSE(kind("MAILBOX")->isLessThan(*kind("UINT8")));
    // The ordering must be strict: a type is not less than itself, as sorted containers require.
    EXPECT_FALSE(kind("FLOAT")->isLessThan(*kind("FLOAT")));
}
