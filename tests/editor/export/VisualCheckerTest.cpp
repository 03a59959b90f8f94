// The visual checker with the content folder's rules, over the files of a
// real export changed one fault at a time, and the rule file's refusals.
#include "editor/export/MeshExporter.h"

#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"
#include "platform/server/VisualChecker.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
    // These are the content folder's own rules, not a copy made for the test, so an edit there can
    // change the texts expected below.
    const std::filesystem::path ContentRules = std::filesystem::path(ARV_CONTENT_DIR) / "visual_rules.xml";

    // A unit-metre triangle, engine units.
    const std::vector<FKConvexElem> Triangle = {{{{100, 200, 300}, {400, 200, 300}, {100, 500, 600}}, {0, 1, 2}}};

    std::string readAll(const std::filesystem::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Changes the first match only. The ASSERT ends just this helper: when aFrom is absent the
    // test is marked failed, but the caller runs on with the text unchanged.
    void replaceOnce(std::string& aText, const std::string& aFrom, const std::string& aTo)
    {
        const std::size_t at = aText.find(aFrom);
        ASSERT_NE(at, std::string::npos) << aFrom;
        aText.replace(at, aFrom.size(), aTo);
    }

    void setI32(std::string& aBytes, std::size_t aOffset, std::int32_t aValue)
    {
        std::memcpy(aBytes.data() + aOffset, &aValue, 4);
    }

    struct VisualCheckerTest : ::testing::Test
    {
        std::filesystem::path mRoot = ArvTest::TempPath("visual-check");
        // Members are built in the order declared, so mRoot is set by now; the comma expression
        // makes the folder before BWResource is given it.
        BWResource mResources{(std::filesystem::create_directories(mRoot), mRoot)};
        std::string mVisual;
        BinSection mPrimitives;

        // Exports the triangle anew for each test and keeps both results in memory, so that cases
        // change copies and not the exported files. A fatal failure here skips the test body, but
        // TearDown still runs.
        void SetUp() override
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            MeshExporter exporter(mResources);
            static int object;
            ASSERT_TRUE(exporter.exportHulls(&object, "models/rock", Triangle)) << exporter.lastError();
            mVisual = readAll(mRoot / "models/rock.visual");
            std::string error;
            auto primitives = BinSection::load((mRoot / "models/rock.primitives").string(), error);
            ASSERT_TRUE(primitives) << error;
            mPrimitives = std::move(*primitives);
        }

        // The content root is static state of FObjectPath, so it is cleared again to keep it from
        // reaching the next test.
        void TearDown() override { FObjectPath::SetContentRoot({}); }

        // The checker's answer for aVisual with aPrimitives saved beside it.
        std::string problem(const std::string& aVisual, const BinSection& aPrimitives,
                            const std::filesystem::path& aRules = ContentRules)
        {
            // The checker takes the visual as a parsed section but the primitives only by path, so
            // they have to be on disk first. Each call overwrites the same file.
            std::string error;
            EXPECT_TRUE(aPrimitives.save((mRoot / "models/checked.primitives").string(), error)) << error;
            const DataSectionPtr visual = DataSection::parseXml(aVisual, "checked.visual", error);
            // EXPECT, since ASSERT cannot be used in a function that returns a value; the return
            // below is what keeps *visual from being reached when null.
            EXPECT_NE(visual, nullptr) << error;
            if (visual == nullptr)
                return error;
            VisualChecker checker(mResources, aRules, "models/checked", 0);
            const bool passed = checker.checkVisual(*visual, "models/checked.primitives");
            // The verdict and the text must agree: a pass leaves no problem, and a refusal has to
            // give one.
            EXPECT_EQ(passed, checker.problem().empty()) << checker.problem();
            return checker.problem();
        }
    };
}

// The unchanged export goes first, since a fault's message proves something only when the same
// files pass without it. Each case then makes its change and compares the whole problem text, so
// the wording is pinned too.
TEST_F(VisualCheckerTest, AnExportedVisualPassesAndEachKindOfRuleRefusesItsFault)
{
    EXPECT_EQ(problem(mVisual, mPrimitives), "");

    using Change = std::function<void(std::string&, BinSection&)>;
    // Captures by value: the strings are gone once inVisual returns, while the Change lives on in
    // the table.
    const auto inVisual = [](std::string aFrom, std::string aTo) -> Change {
        return [=](std::string& aVisual, BinSection&) { replaceOnce(aVisual, aFrom, aTo); };
    };
    const auto inBlock = [](std::string aBlock, std::function<void(std::string&)> aChange) -> Change {
        return [=](std::string&, BinSection& aPrimitives) {
            // Works on a copy and stores it back, so a change may alter the length as well as the
            // bytes. The block must exist, as its pointer is dereferenced.
            std::string bytes = *aPrimitives.block(aBlock);
            aChange(bytes);
            aPrimitives.setBlock(aBlock, bytes);
        };
    };
    // The offsets follow the index block of one triangle: 64 bytes of format name, the index count
    // at 64, the group count at 68, three 16-bit entries from 72 and the group at 78. The group
    // holds first index, triangle count, first vertex and vertex count, so 2 at 78 + 4 asks for
    // six indices where there are three, and 2 at 78 + 12 leaves vertex 2 outside the span 0 to 1.
    const struct
    {
        const char* Rule;
        Change Apply;
        // A fault may break two rules, and the text fixes which is reported. A min x of 9 is above
        // the max of 5 and also leaves the vertices outside, yet the inside-out box is expected.
        // With max x at 4 the box is in order, and vertex 1, at x 5, falls outside.
        std::string Problem;
    } cases[] = {
        {"required",
         [](std::string& aVisual, BinSection&) {
             // Both tags are renamed, or the text would no longer parse and the checker would not
             // be reached.
             replaceOnce(aVisual, "<max>", "<maxi>");
             replaceOnce(aVisual, "</max>", "</maxi>");
         },
         "'boundingBox/max' is missing"},
        {"required form", inVisual("<row1>0.000000 1.000000 0.000000", "<row1>0 1"),
         "'node/transform/row1' is '0 1', not three numbers"},
        {"count", inVisual("<node>", "<node><identifier>Scene Root</identifier></node><node>"),
         "there are 2 'node', not 1 to 1"},
        {"reference", inVisual("<node>Scene Root</node>", "<node>Other</node>"),
         "'renderSet/node' names 'Other', which no 'node/identifier' is"},
        {"block", inVisual("<vertices>Scene Root.vertices", "<vertices>Scene Root.normals"),
         "'renderSet/geometry/vertices' names 'Scene Root.normals', which is no block of models/checked.primitives"},
        {"block format", inVisual("<primitive>Scene Root.indices", "<primitive>Scene Root.vertices"),
         "the block 'Scene Root.vertices' is of the format 'xyznuv', which 'renderSet/geometry/primitive' may not "
         "name"},
        {"block length", inBlock("Scene Root.vertices", [](std::string& aBytes) { aBytes.pop_back(); }),
         "the block 'Scene Root.vertices' is 163 bytes long, not what its header counts"},
        {"geometry index", inBlock("Scene Root.indices", [](std::string& aBytes) { aBytes[72] = 3; }),
         "index 0 of 'Scene Root.indices' is 3, past its 3 vertices"},
        {"geometry groups", inBlock("Scene Root.indices", [](std::string& aBytes) { setI32(aBytes, 78 + 4, 2); }),
         "primitive group 0 of 'Scene Root.indices' does not follow the group before it within the index list"},
        {"geometry span", inBlock("Scene Root.indices", [](std::string& aBytes) { setI32(aBytes, 78 + 12, 2); }),
         "primitive group 0 of 'Scene Root.indices' uses vertex 2 outside its span"},
        {"geometry entries", inVisual("<primitiveGroup>0", "<primitiveGroup>1"),
         "primitive group 0 of 'Scene Root.indices' is numbered 1 in the visual"},
        {"resource case", inVisual("shaders/std_effects", "Shaders/std_effects"),
         "'renderSet/geometry/primitiveGroup/material/fx' is 'Shaders/std_effects/lightonly.fx', not a lower-case "
         "resource path with \"/\" inside the resource folder"},
        {"resource outside", inVisual("helpers/maps", "../maps"),
         "'renderSet/geometry/primitiveGroup/material/property/Texture' is '../maps/system/default.bmp', not a "
         "lower-case resource path with \"/\" inside the resource folder"},
        {"resource extension", inVisual("lightonly.fx", "lightonly.txt"),
         "'renderSet/geometry/primitiveGroup/material/fx' is 'shaders/std_effects/lightonly.txt', which does not end "
         "in .fx"},
        {"bounds inside out", inVisual("<min>2.000000", "<min>9.000000"),
         "the box from 'boundingBox/min' to 'boundingBox/max' is inside out"},
        {"bounds", inVisual("<max>5.000000", "<max>4.000000"),
         "vertex 1 of 'Scene Root.vertices' lies outside the box from 'boundingBox/min' to 'boundingBox/max'"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.Rule);
        std::string visual = mVisual;
        BinSection primitives = mPrimitives;
        test.Apply(visual, primitives);
        EXPECT_EQ(problem(visual, primitives), test.Problem);
    }

    // Primitives that cannot be read fail the check before any rule.
    std::string error;
    const DataSectionPtr visual = DataSection::parseXml(mVisual, "checked.visual", error);
    ASSERT_NE(visual, nullptr) << error;
    VisualChecker checker(mResources, ContentRules, "models/checked", 0);
    EXPECT_FALSE(checker.checkVisual(*visual, "models/none.primitives"));
    const std::string expected = "the primitives file models/none.primitives of models/checked cannot be read: ";
    // Only the front of the message is compared, since the reason for the failed read follows it;
    // rfind from position 0 can match at the start alone.
    EXPECT_EQ(checker.problem().rfind(expected, 0), 0u) << checker.problem();
}

TEST_F(VisualCheckerTest, ARuleFileIsRefusedWithItsReason)
{
    // Wraps one rule in the kind with id 0, the kind that load is asked for below.
    const auto rules = [](const std::string& aKind) {
        return "<visual_rules><exportKind><id>0</id>" + aKind + "</exportKind></visual_rules>";
    };
    const struct
    {
        std::string Text;
        std::string Reason;
    } cases[] = {
        {"<visual_rules><exportKind>", "visual_rules.xml"},
        {rules("<size><entry>node</entry></size>"), "visual_rules.xml: exportKind/size: no rule is called <size>"},
        {rules("<required><entry>node</entry></required>"), "visual_rules.xml: exportKind/required: no <form>"},
        {rules("<required><entry>node</entry><form>vec</form></required>"),
         "visual_rules.xml: exportKind/required: <form> 'vec' is none of any, text, int, float, bool, vector3"},
        {rules("<block><entry>a</entry><format>list16</format></block>"),
         "visual_rules.xml: exportKind/block/format: 'list16' is none of list, list32, xyznuv"},
        {rules("<count><entry>a</entry><min>2</min><max>1</max></count>"),
         "visual_rules.xml: exportKind/count: <min> is above <max>"},
        {rules("<count><entry>a</entry><min>-1</min><max>1</max></count>"),
         "visual_rules.xml: exportKind/count: <min> '-1' is not a number of 0 or more"},
        {"<visual_rules><exportKind><id>1</id></exportKind></visual_rules>",
         "visual_rules.xml: no rules for export kind 0"},
        {"<visual_rules><kind/></visual_rules>", "visual_rules.xml: kind: expected <exportKind>"},
    };
    const std::filesystem::path file = mRoot / "visual_rules.xml";
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.Text);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before load opens the file.
        std::ofstream(file, std::ios::trunc) << test.Text;
        std::string error;
        EXPECT_FALSE(VisualRules::load(file, 0, error));
        // A search, not equality, because the message starts with the file's full path, while the
        // table gives only its name.
        EXPECT_NE(error.find(test.Reason), std::string::npos) << error;
        // A checker over a refused file fails every visual with the reason.
        EXPECT_EQ(problem(mVisual, mPrimitives, file), "the rule file is refused: " + error);
    }
    std::string error;
    EXPECT_FALSE(VisualRules::load(mRoot / "none.xml", 0, error));
    EXPECT_EQ(error, (mRoot / "none.xml").string() + ": no such file");
}
