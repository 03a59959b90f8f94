// Arbitrary bytes as the export's old files: as an XML section (a previous
// .model or .visual that the export reads and rewrites) and as a binary
// section (a .cdata or .primitives container), and as a previous .visual
// whose materials a new visual takes over. Nothing may crash; what reads
// must write out and read back the same.
#include "editor/export/VisualMesh.h"
#include "platform/server/BinSection.h"
#include "platform/server/DataSection.h"
#include "platform/server/XMLSection.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    void fuzzXml(const std::string& aText)
    {
        std::string error;
        const DataSectionPtr read = DataSection::parseXml(aText, "fuzz.model", error);
        if (!read)
            return;
        // What the model writer does to an old model: its visual entries
        // replaced, every other entry kept.
        std::unique_ptr<XMLSection> copy = XMLSection::copyOf(*read);
        copy->delChild("nodefullVisual");
        copy->delChild("nodelessVisual");
        copy->writeString("nodelessVisual", "models/fuzz/mesh");
        // A lenient read of a broken file may give names or text that
        // cannot be written back: the writer refuses those.
        if (!copy->canWrite(error))
            return;
        const std::string kept = copy->toXml();
        const DataSectionPtr again = DataSection::parseXml(kept, "fuzz.model", error);
        if (!again || XMLSection::copyOf(*again)->toXml() != kept)
        {
            std::fprintf(stderr, "a section written out does not read back the same: %s\n", error.c_str());
            std::abort();
        }
    }

    // An old .visual whose hand-made materials the export carries over: the
    // new visual must be written out or refused, never crash.
    void fuzzVisual(const std::string& aText)
    {
        std::string error;
        const DataSectionPtr previous = DataSection::parseXml(aText, "fuzz.visual", error);
        if (!previous)
            return;
        VisualMesh mesh;
        if (!mesh.readTriangles({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0, 1, 2}}, FVector(0, 0, 0)))
            std::abort();
        XMLSection visual("root");
        BinSection primitives;
        XMLSection dump("fuzz.primitives.xml");
        mesh.save(visual, &*previous, primitives, dump, true);
        if (visual.canWrite(error))
        {
            const DataSectionPtr again = DataSection::parseXml(visual.toXml(), "fuzz.visual", error);
            if (!again || again->readString("renderSet/geometry/primitive") != "Scene Root.indices")
            {
                std::fprintf(stderr, "a visual written out does not read back: %s\n", error.c_str());
                std::abort();
            }
        }
    }

    void fuzzBinary(const std::string& aBytes)
    {
        std::string error;
        const std::optional<BinSection> read = BinSection::fromBytes(aBytes, error);
        if (!read)
            return;
        const std::optional<std::string> written = read->toBytes(error);
        const std::optional<BinSection> again = written ? BinSection::fromBytes(*written, error) : std::nullopt;
        if (!again || again->blocks() != read->blocks())
        {
            std::fprintf(stderr, "a binary section written out does not read back: %s\n", error.c_str());
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
    fuzzXml(bytes);
    fuzzVisual(bytes);
    fuzzBinary(bytes);
    return 0;
}
