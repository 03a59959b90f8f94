// Arbitrary bytes as a glTF binary, read as a static and as a skeletal
// mesh. Nothing may crash; what is read must be usable: every index names a
// vertex, every bone index a bone, every parent comes before its child.
#include "platform/engine/UnGLTF.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    void Check(bool aCondition, const char* aWhat)
    {
        if (!aCondition)
        {
            std::fprintf(stderr, "%s\n", aWhat);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    for (const bool skinned : {false, true})
    {
        FGLTFImport import;
        std::string error;
        if (!appReadGLTF(aData, aSize, skinned, import, error))
            continue;
        for (const std::uint32_t index : import.Mesh.Indices)
            Check(index < import.Mesh.Vertices.size(), "an index past the vertices");
        for (const FMeshSection& section : import.Mesh.Sections)
            Check(section.FirstIndex + section.NumIndices <= import.Mesh.Indices.size(), "a section past the indices");
        for (std::size_t bone = 0; bone < import.Bones.size(); ++bone)
            Check(import.Bones[bone].ParentIndex < static_cast<std::int32_t>(bone), "a parent after its child");
        if (skinned)
        {
            for (const FMeshVertex& vertex : import.Mesh.Vertices)
                for (const std::uint8_t bone : vertex.BoneIndices)
                    Check(bone < import.Bones.size(), "a vertex bone past the skeleton");
        }
    }
    return 0;
}
