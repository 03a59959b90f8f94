// Arbitrary bytes before the visual checker, with the content folder's
// rules: as the visual (beside a quad's sound primitives), and as the
// quad's index block and vertex block (beside its sound visual). Nothing
// may crash or read outside a block; every refusal gives a reason.
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"
#include "platform/server/DataSection.h"
#include "platform/server/VisualChecker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
    // The names "Scene Root.vertices" and "Scene Root.indices" must match the blocks
    // quadPrimitives stores, and the bounding box must span its vertex positions: x 0 to 2, y 0.5,
    // z 0 to 1. A change on either side needs the same change on the other.
    const char* const QuadVisual =
        "<root><node><identifier>Scene Root</identifier><transform><row0>1 0 0</row0><row1>0 1 0</row1>"
        "<row2>0 0 1</row2><row3>0 0 0</row3></transform></node><renderSet>"
        "<treatAsWorldSpaceObject>false</treatAsWorldSpaceObject><node>Scene Root</node><geometry>"
        "<vertices>Scene Root.vertices</vertices><primitive>Scene Root.indices</primitive>"
        "<primitiveGroup>0<material><identifier>empty</identifier><fx>shaders/std_effects/lightonly.fx</fx>"
        "<property>diffuseMap<Texture>helpers/maps/system/default.bmp</Texture></property></material>"
        "</primitiveGroup></geometry></renderSet><boundingBox><min>0 0.5 0</min><max>2 0.5 1</max>"
        "</boundingBox></root>";

    // Copies the value's bytes in the host's byte order. The width written is that of Value, so
    // callers spell the integer type out: std::int32_t{6} adds four bytes, a std::uint16_t index
    // two.
    template <typename Value> void append(std::string& aOut, Value aValue)
    {
        char bytes[sizeof aValue];
        std::memcpy(bytes, &aValue, sizeof aValue);
        aOut.append(bytes, sizeof aValue);
    }

    std::string format(const char* aName)
    {
        // The name field is 64 bytes wide and padded with zeros, so "list" leaves 60 of them. The
        // copy has no bound of its own: aName must not exceed 64 characters.
        std::string field(64, '\0');
        std::memcpy(field.data(), aName, std::strlen(aName));
        return field;
    }

    // The quad of the mesh export's checked copies: four vertices, two
    // triangles, one group.
    BinSection quadPrimitives()
    {
        // The finished block is 100 bytes: 64 of name, two counts of 4, six indices of 2 and four
        // group values of 4.
        std::string indices = format("list");
        append(indices, std::int32_t{6});
        append(indices, std::int32_t{1});
        for (const std::uint16_t index : {0, 1, 2, 0, 3, 1})
            append(indices, index);
        for (const std::int32_t value : {0, 2, 0, 4})
            append(indices, value);
        std::string vertices = format("xyznuv");
        append(vertices, std::int32_t{4});
        // Each vertex is eight floats, 32 bytes, so the block comes to 64 + 4 + 4 * 32 = 196
        // bytes. A changed vertex count has to be changed in the count above and in the group
        // values too.
        for (const float x : {0.0f, 2.0f, 0.0f, 2.0f})
            for (const float value : {x, 0.5f, x == 0.0f ? 0.0f : 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
                append(vertices, value);
        BinSection primitives;
        primitives.setBlock("Scene Root.indices", std::move(indices));
        primitives.setBlock("Scene Root.vertices", std::move(vertices));
        return primitives;
    }

    bool check(const DataSection& aVisual, const BinSection& aPrimitives)
    {
        // The resources are built once for the process, while each call makes a new checker, so
        // the problem text of one check cannot show up in the next.
        static const BWResource resources(std::filesystem::temp_directory_path());
        VisualChecker checker(resources, std::filesystem::path(ARV_CONTENT_DIR) / "visual_rules.xml",
                              "models/fuzz/quad", 0);
        const bool passed = checker.checkVisual(aVisual, aPrimitives);
        // Both mismatches end the run: a pass that still carries a problem, and a refusal with an
        // empty one.
        if (passed != checker.problem().empty())
        {
            std::fprintf(stderr, "a check answered %d with the problem '%s'\n", passed, checker.problem().c_str());
            std::abort();
        }
        return passed;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    // Both are parsed or built on the first input and reused. They are const, so no input can
    // change what the next one is tested beside.
    static const DataSectionPtr quad = DataSection::parseXml(QuadVisual, "quad.visual", error);
    static const BinSection sound = quadPrimitives();
    // The sound pair must pass before the input is tried; otherwise a refusal below could come
    // from the fixture instead of the fuzzed bytes.
    if (quad == nullptr || !check(*quad, sound))
    {
        std::fprintf(stderr, "the sound quad does not pass: %s\n", error.c_str());
        std::abort();
    }
    // Bytes that do not parse as XML skip this check but still go on to the two block checks.
    if (const DataSectionPtr visual = DataSection::parseXml(bytes, "fuzz.visual", error))
        check(*visual, sound);
    for (const char* block : {"Scene Root.indices", "Scene Root.vertices"})
    {
        // A fresh copy for each round keeps the other block sound, so only one block is bad at a
        // time.
        BinSection primitives = sound;
        primitives.setBlock(block, bytes);
        // The verdict is dropped because a refusal is a valid outcome here; check itself aborts
        // when the verdict and the reason disagree.
        check(*quad, primitives);
    }
    return 0;
}
