/*
 * Turns the bytes of a binary glTF file into an FGLTFImport: mesh, hulls, materials and images,
 * and for a skinned import also bones, sockets and animations. appReadGLTF works in three stages:
 * CheckContainer tests sizes and offsets, tinygltf parses the file with LoadImage as its image
 * decoder and no access to the disk, and FImporter::Run converts the model. Run depends on its own
 * order as well: the node tree is checked first, materials come before primitives, and the
 * skeleton before skinned vertices and animations. On failure aOut is left empty and aError holds
 * the reason.
 */
#include "platform/engine/UnGLTF.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

namespace
{
    // glTF measures in metres. Only ToEnginePosition applies this factor, so directions, rotations
    // and scales carry no unit.
    constexpr float MetresToUnits = 100.0f;
    constexpr const char* SocketPrefix = "Socket_";

    // Z goes to X, negated X to Y, and Y, which is up in glTF, to Z. The point (1, 2, 3) becomes
    // (300, -100, 200).
    FVector ToEnginePosition(double aX, double aY, double aZ)
    {
        return FVector(static_cast<float>(aZ), static_cast<float>(-aX), static_cast<float>(aY)) * MetresToUnits;
    }
    // The axis change of ToEnginePosition without the factor, because a normal has no length in
    // metres. (0, 1, 0) becomes (0, 0, 1).
    FVector ToEngineDirection(float aX, float aY, float aZ)
    {
        return FVector(aZ, -aX, aY);
    }
    // The axis change turns handedness, so a rotation's axis flips sign
    // (it is a pseudovector) as it is mapped.
    FQuat ToEngineRotation(double aX, double aY, double aZ, double aW)
    {
        // The axis is mapped like a position to (z, -x, y) and then negated, while W stays. A
        // quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, 0, -0.707, 0.707). Normalised
        // because the file's four numbers need not have length one.
        return FQuat(static_cast<float>(-aZ), static_cast<float>(aX), static_cast<float>(-aY), static_cast<float>(aW))
            .Normalized();
    }
    // Scales move with their axes but take no sign, since a size along X is the same along -X. (1,
    // 2, 3) becomes (3, 1, 2).
    FVector ToEngineScale(double aX, double aY, double aZ)
    {
        return FVector(static_cast<float>(aZ), static_cast<float>(aX), static_cast<float>(aY));
    }

    bool Finite(const FVector& aVector)
    {
        return std::isfinite(aVector.X) && std::isfinite(aVector.Y) && std::isfinite(aVector.Z);
    }

    // A node's placement relative to its parent, in engine terms.
    FMeshBone NodeTransform(const tinygltf::Node& aNode)
    {
        FMeshBone result;
        // A full matrix takes precedence, and the separate parts are then not looked at. A part
        // that is absent leaves the default of FMeshBone in place.
        if (aNode.matrix.size() == 16)
        {
            // Column-major, column vectors; rebuilt from its translation,
            // column lengths and the rotation that is left.
            const auto& m = aNode.matrix;
            // The columns start at elements 0, 4 and 8, and their lengths are the scales along
            // glTF's own axes. A column (0, 2, 0) gives a scale of 2, and dividing by it leaves
            // the direction (0, 1, 0).
            const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            const double sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
            const double sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
            result.Position = ToEnginePosition(m[12], m[13], m[14]);
            result.Scale = ToEngineScale(sx, sy, sz);
            // A column of almost no length has no direction to recover. A node flattened along an
            // axis therefore keeps the default orientation instead of dividing by nearly zero.
            if (sx > 1e-9 && sy > 1e-9 && sz > 1e-9)
            {
                // Rows of the row-vector form are the images of the axes.
                FMatrix rotation;
                for (int axis = 0; axis < 3; ++axis)
                {
                    const double scale = axis == 0 ? sx : axis == 1 ? sy : sz;
                    for (int k = 0; k < 3; ++k)
                        rotation.M[axis][k] = static_cast<float>(m[static_cast<std::size_t>(axis * 4 + k)] / scale);
                }
                // The quaternion is taken while the matrix is still in glTF's axes and mapped
                // afterwards, so matrix nodes and nodes with a rotation go through the same
                // conversion.
                const FQuat q(rotation);
                result.Orientation = ToEngineRotation(q.X, q.Y, q.Z, q.W);
            }
            return result;
        }
        if (aNode.translation.size() == 3)
            result.Position = ToEnginePosition(aNode.translation[0], aNode.translation[1], aNode.translation[2]);
        if (aNode.rotation.size() == 4)
            result.Orientation =
                ToEngineRotation(aNode.rotation[0], aNode.rotation[1], aNode.rotation[2], aNode.rotation[3]);
        if (aNode.scale.size() == 3)
            result.Scale = ToEngineScale(aNode.scale[0], aNode.scale[1], aNode.scale[2]);
        return result;
    }

    // Vectors are rows here, so the leftmost factor acts first: scale, then rotation and
    // translation. For the same reason a node's matrix stands to the left of its parent's in
    // Global and ReadSkeleton.
    FMatrix ToMatrix(const FMeshBone& aTransform)
    {
        return FMatrix::FromScale(aTransform.Scale) * FMatrix::FromQuatTranslation(aTransform.Orientation, aTransform.Position);
    }

    // Takes a product of placements apart again: the lengths of the three axis rows are the scale,
    // and the rows divided by them are the rotation.
    FMeshBone FromMatrix(const FMatrix& aMatrix)
    {
        FMeshBone result;
        result.Position = aMatrix.GetOrigin();
        result.Scale = FVector(aMatrix.GetAxis(0).Size(), aMatrix.GetAxis(1).Size(), aMatrix.GetAxis(2).Size());
        FMatrix rotation;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float scale = axis == 0 ? result.Scale.X : axis == 1 ? result.Scale.Y : result.Scale.Z;
            // A row scaled away to nearly nothing is replaced by the identity's row, so that the
            // quaternion is still built from finite numbers.
            for (int k = 0; k < 3; ++k)
                rotation.M[axis][k] = scale > 1e-9f ? aMatrix.M[axis][k] / scale : (axis == k ? 1.0f : 0.0f);
        }
        result.Orientation = FQuat(rotation);
        return result;
    }

    // Reads accessor data with every offset checked.
    class FAccessorReader
    {
    public:
        // Keeps a reference, so the model must outlive the reader.
        explicit FAccessorReader(const tinygltf::Model& aModel) : mModel(aModel) {}

        // aComponents values per element into aOut (count * components),
        // converting integer types (normalised when the accessor says so).
        bool ReadFloats(int aAccessor, int aComponents, std::vector<float>& aOut, std::string& aError) const
        {
            return Read(aAccessor, aComponents, aError, [&](std::size_t aCount) { aOut.resize(aCount); },
                        [&](std::size_t aIndex, double aValue) { aOut[aIndex] = static_cast<float>(aValue); }, true);
        }
        // For joint numbers and vertex indices. The normalised flag is ignored here, because
        // dividing joint 3 by 255 would lose it. The detour through a double is exact for every
        // 32-bit integer.
        bool ReadUInts(int aAccessor, int aComponents, std::vector<std::uint32_t>& aOut, std::string& aError) const
        {
            return Read(aAccessor, aComponents, aError, [&](std::size_t aCount) { aOut.resize(aCount); },
                        [&](std::size_t aIndex, double aValue) { aOut[aIndex] = static_cast<std::uint32_t>(aValue); },
                        false);
        }
        std::size_t Count(int aAccessor) const
        {
            return aAccessor >= 0 && static_cast<std::size_t>(aAccessor) < mModel.accessors.size()
                       ? mModel.accessors[static_cast<std::size_t>(aAccessor)].count
                       : 0;
        }

    private:
        // The checked walk behind ReadFloats and ReadUInts. aResize is called once, after the
        // range checks, with the total number of values; aStore then gets each value with its flat
        // index. A failure during the walk can leave the output partly filled, so a caller must
        // test the result before using it.
        template <class Resize, class Store>
        bool Read(int aAccessor, int aComponents, std::string& aError, Resize aResize, Store aStore,
                  bool aAsFloat) const
        {
            // Also catches -1, which AddPrimitive passes for an attribute the primitive does not
            // have.
            if (aAccessor < 0 || static_cast<std::size_t>(aAccessor) >= mModel.accessors.size())
                return Fail(aError, "accessor index out of range");
            const tinygltf::Accessor& accessor = mModel.accessors[static_cast<std::size_t>(aAccessor)];
            if (accessor.sparse.isSparse)
                return Fail(aError, "sparse accessors are not supported");
            if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)) != aComponents)
                return Fail(aError, "accessor has the wrong element type");
            const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
            if (componentSize <= 0)
                return Fail(aError, "accessor has an unknown component type");
            // Comes before the multiplications and the resize below, so that a count from the file
            // cannot ask for an unbounded amount of memory.
            if (accessor.count > FGLTFLimits::MaxIndices)
                return Fail(aError, "accessor holds too many elements");
            if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= mModel.bufferViews.size())
                return Fail(aError, "accessor without a valid buffer view");
            const tinygltf::BufferView& view = mModel.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
            if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= mModel.buffers.size())
                return Fail(aError, "buffer view without a valid buffer");
            const std::vector<unsigned char>& data = mModel.buffers[static_cast<std::size_t>(view.buffer)].data;
            const std::size_t elementSize = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(aComponents);
            // A stride of 0 means tightly packed, so elements of three floats lie 12 bytes apart.
            // A larger stride steps over other attributes interleaved with this one.
            const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
            if (stride < elementSize)
                return Fail(aError, "buffer view stride smaller than its elements");
            const std::size_t start = view.byteOffset + accessor.byteOffset;
            // Each subtraction follows the test that its result is not negative, so a huge length
            // cannot wrap around and appear to fit.
            if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
                accessor.byteOffset > view.byteLength)
                return Fail(aError, "buffer view outside its buffer");
            if (accessor.count > 0)
            {
                // The last element needs only its own bytes, not a whole stride. With elements of
                // 12 bytes, a stride of 16 and a count of 3, the data ends 2 * 16 + 12 = 44 bytes
                // after the accessor's offset, and a view of 44 bytes is enough.
                const std::size_t last = accessor.byteOffset + (accessor.count - 1) * stride + elementSize;
                if ((accessor.count - 1) > (view.byteLength / std::max<std::size_t>(stride, 1)) ||
                    last > view.byteLength)
                    return Fail(aError, "accessor reads past its buffer view");
            }
            aResize(accessor.count * static_cast<std::size_t>(aComponents));
            for (std::size_t element = 0; element < accessor.count; ++element)
            {
                const unsigned char* base = data.data() + start + element * stride;
                for (int component = 0; component < aComponents; ++component)
                {
                    const unsigned char* at = base + component * componentSize;
                    double value = 0.0;
                    switch (accessor.componentType)
                    {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        float f = 0.0f;
                        // Copied instead of read through a float pointer, because an offset from
                        // the file need not be aligned. NaN and infinity are refused here, before
                        // they can spread into bounds and matrices.
                        std::memcpy(&f, at, sizeof(f));
                        if (!std::isfinite(f))
                            return Fail(aError, "accessor holds a value that is not finite");
                        value = f;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        value = *at;
                        // A normalised byte maps 0..255 to 0..1, so 51 becomes 0.2. Without the
                        // flag it stays 51.
                        if (aAsFloat && accessor.normalized)
                            value /= 255.0;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t u = 0;
                        std::memcpy(&u, at, sizeof(u));
                        value = u;
                        if (aAsFloat && accessor.normalized)
                            value /= 65535.0;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        std::uint32_t u = 0;
                        std::memcpy(&u, at, sizeof(u));
                        value = u;
                        break;
                    }
                    // Signed bytes and shorts end here too: only floats and the three unsigned
                    // types have a case.
                    default:
                        return Fail(aError, "accessor component type not supported");
                    }
                    if (!aAsFloat && value < 0.0)
                        return Fail(aError, "negative index");
                    aStore(element * static_cast<std::size_t>(aComponents) + static_cast<std::size_t>(component), value);
                }
            }
            return true;
        }

        static bool Fail(std::string& aError, const char* aMessage)
        {
            aError = aMessage;
            return false;
        }

        const tinygltf::Model& mModel;
    };

    // The decoded bytes the images of one file took so far (the image
    // loader's user data).
    struct FImageBudget
    {
        // Raised once an image has been decoded, so a refused image takes nothing from the budget.
        std::size_t Used = 0;
    };

    bool LoadImage(tinygltf::Image* aImage, const int, std::string* aError, std::string*, int, int,
                   const unsigned char* aBytes, int aSize, void* aUserData)
    {
        // The budget is the object appReadGLTF hands to SetImageLoader, one for each file, so the
        // images of a file share one limit.
        auto& budget = *static_cast<FImageBudget*>(aUserData);
        const auto fail = [aError](const std::string& aMessage) {
            if (aError != nullptr)
                *aError = aMessage;
            return false;
        };
        // Sized from the header before anything is decoded.
        std::uint32_t width = 0, height = 0;
        std::string error;
        if (aSize <= 0 || !appReadPNGSize(aBytes, static_cast<std::size_t>(aSize), width, height, error))
            return fail("image is not a readable PNG: " + error);
        // Widened before the multiplication, so that two large 32-bit sides cannot wrap. 4096 x
        // 4096 is 16777216 pixels, which at 4 bytes each use 64 MiB of the budget.
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        if (pixels > FGLTFLimits::MaxImagePixels)
            return fail("image larger than 4096 x 4096");
        // Tested against what is left of the budget before decoding, so the memory is never
        // allocated for an image that would exceed it.
        if (pixels * 4 > FGLTFLimits::MaxImageBytes - budget.Used)
            return fail("the file's images take more than " + std::to_string(FGLTFLimits::MaxImageBytes >> 20) +
                        " MiB decoded");
        FImageRGBA8 decoded;
        if (!appDecodePNG(std::vector<std::uint8_t>(aBytes, aBytes + aSize), decoded, error))
            return fail("image is not a readable PNG: " + error);
        budget.Used += decoded.Pixels.size();
        // The description set here is the form that Run looks for, four components of 8 bits,
        // before it takes the pixels over.
        aImage->width = decoded.SizeX;
        aImage->height = decoded.SizeY;
        aImage->component = 4;
        aImage->bits = 8;
        aImage->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        aImage->image = std::move(decoded.Pixels);
        return true;
    }

    // No file outside the .glb is ever opened.
    bool NoFileExists(const std::string&, void*)
    {
        return false;
    }
    std::string NoExpand(const std::string& aPath, void*)
    {
        return aPath;
    }
    bool NoReadFile(std::vector<unsigned char>*, std::string* aError, const std::string& aPath, void*)
    {
        // The path is text from the file and can be of any length, so only its first 100
        // characters go into the message.
        if (aError != nullptr)
            *aError = "external file '" + aPath.substr(0, 100) + "' not allowed";
        return false;
    }
    bool NoWriteFile(std::string* aError, const std::string&, const std::vector<unsigned char>&, void*)
    {
        if (aError != nullptr)
            *aError = "writing is not allowed";
        return false;
    }

    // Converts one model in a single Run. The node tables are shared by the methods: mParent must
    // be complete and free of cycles before Global walks it, and mBoneOfNode is filled by
    // ReadSkeleton, so only in a skinned import.
    class FImporter
    {
    public:
        FImporter(const tinygltf::Model& aModel, FGLTFImport& aOut) : mModel(aModel), mOut(aOut), mReader(aModel) {}

        bool Run(bool aSkinned, std::string& aError)
        {
            const std::size_t nodeCount = mModel.nodes.size();
            // -1 marks a node without a parent, a root of the scene.
            mParent.assign(nodeCount, -1);
            for (std::size_t node = 0; node < nodeCount; ++node)
            {
                for (const int child : mModel.nodes[node].children)
                {
                    // A second parent is refused, so there is just one way up from each node. A
                    // node listing itself as a child is caught as well; longer loops pass this
                    // test and are found by the walk below.
                    if (child < 0 || static_cast<std::size_t>(child) >= nodeCount || mParent[static_cast<std::size_t>(child)] != -1 ||
                        static_cast<std::size_t>(child) == node)
                        return Fail(aError, "the node tree is not a tree");
                    mParent[static_cast<std::size_t>(child)] = static_cast<int>(node);
                }
            }
            // A cycle among the parents would make global transforms loop.
            // Each node is walked up until a node known to reach a root:
            // linear in the nodes, however long the chains.
            std::vector<std::uint8_t> state(nodeCount, 0); // 0 unseen, 1 on this walk, 2 reaches a root
            std::vector<std::size_t> walk;
            for (std::size_t node = 0; node < nodeCount; ++node)
            {
                walk.clear();
                // With 0 the parent of 1 and 1 the parent of 2, the walk from 1 stops at 0 and the
                // walk from 2 stops at 1, so no stretch is walked twice. Two nodes that are each
                // other's parent meet state 1 on the third step.
                for (int at = static_cast<int>(node); at >= 0 && state[static_cast<std::size_t>(at)] != 2;
                     at = mParent[static_cast<std::size_t>(at)])
                {
                    if (state[static_cast<std::size_t>(at)] == 1)
                        return Fail(aError, "the node tree has a cycle");
                    state[static_cast<std::size_t>(at)] = 1;
                    walk.push_back(static_cast<std::size_t>(at));
                }
                for (const std::size_t walked : walk)
                    state[walked] = 2;
            }
            // Filled by Global on demand. The tables keep this size for the rest of the run, so
            // the references that Global returns stay valid.
            mGlobal.assign(nodeCount, FMatrix());
            mGlobalDone.assign(nodeCount, false);
            // Done before the nodes, because AddPrimitive checks a primitive's material against
            // mOut.Materials.
            for (const tinygltf::Material& material : mModel.materials)
                AddMaterial(material);
            for (const tinygltf::Image& image : mModel.images)
            {
                FImageRGBA8 converted;
                if (image.width > 0 && image.height > 0 && image.component == 4 && image.bits == 8 &&
                    image.image.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
                {
                    converted.SizeX = image.width;
                    converted.SizeY = image.height;
                    converted.Pixels = image.image;
                }
                // An image in another form is added empty rather than left out. Materials refer to
                // images by index, and a gap would shift the later ones.
                mOut.Images.push_back(std::move(converted));
            }
            // Must precede the mesh loop: AddPrimitive turns the joint numbers of a vertex into
            // bones through mBoneOfJoint.
            if (aSkinned && !ReadSkeleton(aError))
                return false;
            for (std::size_t node = 0; node < nodeCount; ++node)
            {
                const tinygltf::Node& entry = mModel.nodes[node];
                if (entry.mesh < 0)
                    continue;
                if (static_cast<std::size_t>(entry.mesh) >= mModel.meshes.size())
                    return Fail(aError, "node names a mesh that does not exist");
                // Only the first skin counts, the one ReadSkeleton reads. A skinned import takes
                // the meshes bound to it and a static import takes the others.
                const bool skinnedNode = entry.skin == 0;
                if (aSkinned != skinnedNode)
                    continue;
                // glTF places a skinned mesh by its joints and ignores its node's transform, hence
                // the identity. A static mesh is baked into scene space, so one that two nodes use
                // is read twice, once in each place.
                const FMatrix placement = aSkinned ? FMatrix() : Global(node);
                const tinygltf::Mesh& mesh = mModel.meshes[static_cast<std::size_t>(entry.mesh)];
                const std::string meshName =
                    "mesh " + (mesh.name.empty() ? std::to_string(entry.mesh) : "'" + mesh.name + "'");
                // A hull is read as drawn geometry would be, then moved out.
                const bool hull = !aSkinned && mesh.name.rfind("UCX_", 0) == 0;
                const bool simple = !aSkinned && (mesh.name.rfind("UBX_", 0) == 0 ||
                                                  mesh.name.rfind("USP_", 0) == 0 || mesh.name.rfind("UCP_", 0) == 0);
                if (simple)
                {
                    // These shapes are only counted; their triangles are neither drawn nor kept.
                    ++mOut.SimpleCollisionElements;
                    continue;
                }
                FMeshRenderData drawn;
                // AddPrimitive appends to mOut.Mesh and grows mOut.Bounds. For a hull the drawn
                // mesh is set aside first, so the hull's indices start at 0. Afterwards the drawn
                // mesh and these bounds are put back, and the collision shape does not enlarge
                // what is drawn.
                const FBox drawnBounds = mOut.Bounds;
                if (hull)
                    std::swap(drawn, mOut.Mesh);
                for (const tinygltf::Primitive& primitive : mesh.primitives)
                {
                    // A failure inside a hull returns with the two meshes still swapped;
                    // appReadGLTF then discards the whole result.
                    if (!AddPrimitive(primitive, placement, aSkinned, aError))
                        return Fail(aError, meshName + ": " + aError);
                }
                if (hull)
                {
                    FKConvexElem& element = mOut.Hulls.emplace_back();
                    for (const FMeshVertex& vertex : mOut.Mesh.Vertices)
                        element.VertexData.push_back(vertex.Position);
                    element.FaceTriData.assign(mOut.Mesh.Indices.begin(), mOut.Mesh.Indices.end());
                    std::swap(drawn, mOut.Mesh);
                    mOut.Bounds = drawnBounds;
                }
            }
            // Only drawn triangles count, so a file with nothing but hulls or simple shapes fails
            // here.
            if (mOut.Mesh.Indices.empty())
                return Fail(aError, aSkinned ? "the file has no skinned triangles" : "the file has no triangles");
            if (aSkinned && !ReadAnimations(aError))
                return false;
            mOut.Mesh.bSkinned = aSkinned;
            return true;
        }

    private:
        static bool Fail(std::string& aError, const std::string& aMessage)
        {
            aError = aMessage;
            return false;
        }

        // The node's placement in the scene: its ancestors' first, walked
        // up and then down without recursion (chains may be long).
        const FMatrix& Global(std::size_t aNode)
        {
            // Gathers the unfinished nodes up to a finished ancestor or the root, then computes
            // them in reverse, so a parent is done before its child. In the chain 0, 1, 2 with 0
            // finished, pending holds 2 and 1, and 1 is computed first. Later calls reuse the
            // results. A cycle would never end this walk, which is why Run rules it out
            // beforehand.
            std::vector<std::size_t> pending;
            for (int at = static_cast<int>(aNode); at >= 0 && !mGlobalDone[static_cast<std::size_t>(at)];
                 at = mParent[static_cast<std::size_t>(at)])
                pending.push_back(static_cast<std::size_t>(at));
            for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            {
                const FMatrix local = ToMatrix(NodeTransform(mModel.nodes[*it]));
                const int parent = mParent[*it];
                mGlobal[*it] = parent >= 0 ? local * mGlobal[static_cast<std::size_t>(parent)] : local;
                mGlobalDone[*it] = true;
            }
            return mGlobal[aNode];
        }

        void AddMaterial(const tinygltf::Material& aMaterial)
        {
            FGLTFMaterial material;
            material.Name = aMaterial.name;
            const auto& factor = aMaterial.pbrMetallicRoughness.baseColorFactor;
            // Without four factors the default colour of FGLTFMaterial stays.
            if (factor.size() == 4)
                material.BaseColor = FLinearColor{static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                                  static_cast<float>(factor[2]), static_cast<float>(factor[3])};
            // The link has two steps: the material names a texture and the texture names an image.
            // Texture 2 with source 0 gives image 0. A link that leads nowhere is no error and
            // leaves the material without one.
            const int texture = aMaterial.pbrMetallicRoughness.baseColorTexture.index;
            if (texture >= 0 && static_cast<std::size_t>(texture) < mModel.textures.size())
            {
                const int source = mModel.textures[static_cast<std::size_t>(texture)].source;
                if (source >= 0 && static_cast<std::size_t>(source) < mModel.images.size())
                    material.Image = source;
            }
            mOut.Materials.push_back(material);
        }

        bool ReadSkeleton(std::string& aError)
        {
            if (mModel.skins.empty())
                return Fail(aError, "the file has no skin");
            const std::vector<int>& joints = mModel.skins[0].joints;
            // Bone numbers are kept in single bytes (mBoneOfJoint), so the limit has to stay
            // within what a byte can hold.
            if (joints.empty() || joints.size() > FGLTFLimits::MaxBones)
                return Fail(aError, "the skin has no joints or more than 255");
            mBoneOfNode.assign(mModel.nodes.size(), -1);
            for (const int joint : joints)
            {
                if (joint < 0 || static_cast<std::size_t>(joint) >= mModel.nodes.size() ||
                    mBoneOfNode[static_cast<std::size_t>(joint)] != -1)
                    return Fail(aError, "the skin names a bad or repeated joint");
                // Only a mark for now: any value from 0 up tells ParentJoint that the node is a
                // joint, and lets the test above see a repeated one. The real bone numbers are
                // written once the order is known.
                mBoneOfNode[static_cast<std::size_t>(joint)] = 0;
            }
            // Parents first: a joint is placed once its parent joint is.
            std::vector<int> order;
            std::vector<bool> placed(mModel.nodes.size(), false);
            // Each round places the joints that have no parent joint or whose parent joint is
            // already placed. For the joints 5, 3 with 3 the parent of 5, the first round passes
            // over 5 and places 3, and the second places 5.
            while (order.size() < joints.size())
            {
                const std::size_t before = order.size();
                for (const int joint : joints)
                {
                    const std::size_t node = static_cast<std::size_t>(joint);
                    if (placed[node])
                        continue;
                    const int parent = ParentJoint(node);
                    if (parent < 0 || placed[static_cast<std::size_t>(parent)])
                    {
                        placed[node] = true;
                        order.push_back(joint);
                    }
                }
                // A round that places nothing would repeat for ever, so it ends the search.
                if (order.size() == before)
                    return Fail(aError, "the joints do not form a tree");
            }
            // The skin's joint numbers index the vertex joints; bones are in
            // parent order, so vertex joints are remapped.
            mBoneOfJoint.assign(joints.size(), 0);
            // With the joints 5, 3 placed in the order 3, 5, node 3 becomes bone 0 and node 5 bone
            // 1. mBoneOfJoint is then 1, 0, so a vertex that names joint 0 follows bone 1.
            for (std::size_t bone = 0; bone < order.size(); ++bone)
                mBoneOfNode[static_cast<std::size_t>(order[bone])] = static_cast<int>(bone);
            for (std::size_t joint = 0; joint < joints.size(); ++joint)
                mBoneOfJoint[joint] = static_cast<std::uint8_t>(mBoneOfNode[static_cast<std::size_t>(joints[joint])]);
            for (const int joint : order)
            {
                const std::size_t node = static_cast<std::size_t>(joint);
                const int parent = ParentJoint(node);
                FMeshBone bone = NodeTransform(mModel.nodes[node]);
                // A root joint can hang below ordinary nodes that have placements of their own. No
                // bone stands for those nodes, so their combined placement is multiplied into the
                // root bone.
                if (parent < 0 && mParent[node] >= 0)
                    bone = FromMatrix(ToMatrix(bone) * Global(static_cast<std::size_t>(mParent[node])));
                // Bones are added in parent order, so a bone's ParentIndex is smaller than its own
                // index.
                bone.ParentIndex = parent >= 0 ? mBoneOfNode[static_cast<std::size_t>(parent)] : -1;
                mOut.Bones.push_back(bone);
                mOut.BoneNames.push_back(mModel.nodes[node].name);
            }
            for (std::size_t node = 0; node < mModel.nodes.size(); ++node)
            {
                const tinygltf::Node& entry = mModel.nodes[node];
                const int parent = mParent[node];
                // A socket is a node directly below a joint, not a joint itself, with some text
                // after the prefix: "Socket_Hand" gives the socket "Hand", and a bare "Socket_" is
                // passed over.
                if (mBoneOfNode[node] >= 0 || parent < 0 || mBoneOfNode[static_cast<std::size_t>(parent)] < 0 ||
                    entry.name.rfind(SocketPrefix, 0) != 0 || entry.name.size() == std::strlen(SocketPrefix))
                    continue;
                // A node's transform is relative to its parent, which is the bone here, so the
                // socket's placement needs no further conversion.
                const FMeshBone placement = NodeTransform(entry);
                FGLTFSocket socket;
                socket.Name = entry.name.substr(std::strlen(SocketPrefix));
                socket.Bone = mBoneOfNode[static_cast<std::size_t>(parent)];
                socket.Location = placement.Position;
                socket.Rotation = placement.Orientation.Rotator();
                socket.Scale = placement.Scale;
                mOut.Sockets.push_back(socket);
            }
            return true;
        }

        int ParentJoint(std::size_t aNode) const
        {
            // Looks one step up only: a joint below an ordinary node counts as a root even if
            // another joint stands higher. The result is a node number, not a bone number.
            const int parent = mParent[aNode];
            return parent >= 0 && mBoneOfNode[static_cast<std::size_t>(parent)] >= 0 ? parent : -1;
        }

        bool AddPrimitive(const tinygltf::Primitive& aPrimitive, const FMatrix& aPlacement, bool aSkinned,
                          std::string& aError)
        {
            // -1 is a mode that was not set, and glTF's default is triangles.
            if (aPrimitive.mode != -1 && aPrimitive.mode != TINYGLTF_MODE_TRIANGLES)
                return true; // points and lines are not drawn
            // Gives -1 for an absent attribute, which the reader refuses. Required attributes are
            // therefore read directly, while optional ones are tested first.
            const auto attribute = [&](const char* aName) {
                const auto found = aPrimitive.attributes.find(aName);
                return found != aPrimitive.attributes.end() ? found->second : -1;
            };
            std::vector<float> positions, normals, uvs, weights;
            std::vector<std::uint32_t> jointIndices, indices;
            if (!mReader.ReadFloats(attribute("POSITION"), 3, positions, aError))
                return Fail(aError, "POSITION: " + aError);
            // POSITION sets the vertex count. The other attributes must match it, because the
            // vertex loop indexes all of them with the same number.
            const std::size_t count = positions.size() / 3;
            if (mOut.Mesh.Vertices.size() + count > FGLTFLimits::MaxVertices)
                return Fail(aError, "more than " + std::to_string(FGLTFLimits::MaxVertices) + " vertices");
            if (attribute("NORMAL") >= 0 && (!mReader.ReadFloats(attribute("NORMAL"), 3, normals, aError) || normals.size() != count * 3))
                return Fail(aError, "NORMAL: " + (aError.empty() ? std::string("count differs") : aError));
            if (attribute("TEXCOORD_0") >= 0 &&
                (!mReader.ReadFloats(attribute("TEXCOORD_0"), 2, uvs, aError) || uvs.size() != count * 2))
                return Fail(aError, "TEXCOORD_0: " + (aError.empty() ? std::string("count differs") : aError));
            if (aSkinned)
            {
                if (!mReader.ReadUInts(attribute("JOINTS_0"), 4, jointIndices, aError) || jointIndices.size() != count * 4)
                    return Fail(aError, "JOINTS_0: " + (aError.empty() ? std::string("count differs") : aError));
                if (!mReader.ReadFloats(attribute("WEIGHTS_0"), 4, weights, aError) || weights.size() != count * 4)
                    return Fail(aError, "WEIGHTS_0: " + (aError.empty() ? std::string("count differs") : aError));
            }
            if (aPrimitive.indices >= 0)
            {
                if (!mReader.ReadUInts(aPrimitive.indices, 1, indices, aError))
                    return Fail(aError, "indices: " + aError);
            }
            else
            {
                // Without an index list the vertices form triangles in file order: 0, 1, 2, then
                // 3, 4, 5.
                indices.resize(count);
                for (std::size_t index = 0; index < count; ++index)
                    indices[index] = static_cast<std::uint32_t>(index);
            }
            if (indices.size() % 3 != 0)
                return Fail(aError, "the triangle list is not whole");
            if (mOut.Mesh.Indices.size() + indices.size() > FGLTFLimits::MaxIndices)
                return Fail(aError, "more than " + std::to_string(FGLTFLimits::MaxIndices) + " indices");
            // Taken before this primitive adds its vertices. Indices in the file start at 0 for
            // each primitive, so with 100 vertices already present index 2 becomes 102.
            const std::uint32_t base = static_cast<std::uint32_t>(mOut.Mesh.Vertices.size());
            for (std::size_t vertex = 0; vertex < count; ++vertex)
            {
                FMeshVertex out;
                out.Position = aPlacement.TransformPosition(
                    ToEnginePosition(positions[vertex * 3], positions[vertex * 3 + 1], positions[vertex * 3 + 2]));
                // A placement with a scale changes the length of a normal, so it is brought back
                // to one.
                if (!normals.empty())
                    out.Normal = aPlacement
                                     .TransformNormal(ToEngineDirection(normals[vertex * 3], normals[vertex * 3 + 1],
                                                                        normals[vertex * 3 + 2]))
                                     .SafeNormal();
                if (!uvs.empty())
                {
                    out.U = uvs[vertex * 2];
                    out.V = uvs[vertex * 2 + 1];
                }
                if (aSkinned)
                {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                    {
                        const std::uint32_t joint = jointIndices[vertex * 4 + static_cast<std::size_t>(k)];
                        // A negative weight counts as zero. A joint number out of range is
                        // accepted only with a weight of zero, since such a slot moves nothing.
                        const float weight = std::max(weights[vertex * 4 + static_cast<std::size_t>(k)], 0.0f);
                        if (joint >= mBoneOfJoint.size())
                        {
                            if (weight > 0.0f)
                                return Fail(aError, "a vertex names a joint the skin does not have");
                            continue;
                        }
                        out.BoneIndices[k] = mBoneOfJoint[joint];
                        out.BoneWeights[k] = weight;
                        sum += weight;
                    }
                    // A vertex without any weight would divide by zero below, so it is bound
                    // wholly to its first slot. Otherwise the weights are scaled to a sum of one:
                    // 0.6, 0.6, 0, 0 becomes 0.5, 0.5, 0, 0.
                    if (sum <= 0.0f)
                    {
                        out.BoneWeights[0] = 1.0f;
                        sum = 1.0f;
                    }
                    for (float& weight : out.BoneWeights)
                        weight /= sum;
                }
                // Finite input can still overflow a float once it is multiplied by 100 and by the
                // placement, so the result is tested before it reaches the bounds.
                if (!Finite(out.Position))
                    return Fail(aError, "a vertex position is not finite");
                mOut.Bounds += out.Position;
                mOut.Mesh.Vertices.push_back(out);
            }
            FMeshSection section;
            section.FirstIndex = static_cast<std::uint32_t>(mOut.Mesh.Indices.size());
            section.NumIndices = static_cast<std::uint32_t>(indices.size());
            // A material that is absent or out of range becomes -1 instead of an error, so the
            // triangles are still imported.
            section.MaterialIndex = aPrimitive.material >= 0 && static_cast<std::size_t>(aPrimitive.material) < mOut.Materials.size()
                                        ? aPrimitive.material
                                        : -1;
            for (const std::uint32_t index : indices)
            {
                // Compared with this primitive's own count rather than the whole mesh, so an index
                // cannot reach the vertices of another primitive.
                if (index >= count)
                    return Fail(aError, "an index names a vertex that does not exist");
                mOut.Mesh.Indices.push_back(base + index);
            }
            mOut.Mesh.Sections.push_back(section);
            return true;
        }

        // Content's playback hints; a value of the wrong type or out of
        // range is ignored.
        static void ReadAnimationExtras(const tinygltf::Value& aExtras, FGLTFAnimation& aOut)
        {
            if (!aExtras.IsObject())
                return;
            // A missing key yields a null value, which fails the type test and leaves the default.
            const tinygltf::Value& speed = aExtras.Get("SpeedReference");
            if (speed.IsNumber() && std::isfinite(speed.GetNumberAsDouble()) && speed.GetNumberAsDouble() >= 0.0 &&
                speed.GetNumberAsDouble() < 1.0e9)
                aOut.SpeedReference = static_cast<float>(speed.GetNumberAsDouble());
            const tinygltf::Value& priority = aExtras.Get("AnimPriority");
            // Only a JSON integer is taken: 5 sets the priority, while 5.0 and "5" leave it alone.
            if (priority.IsInt())
                aOut.AnimPriority = priority.GetNumberAsInt();
        }

        bool ReadAnimations(std::string& aError)
        {
            if (mModel.animations.size() > FGLTFLimits::MaxAnimations)
                return Fail(aError, "more than 64 animations");
            for (const tinygltf::Animation& animation : mModel.animations)
            {
                FGLTFAnimation out;
                out.Name = animation.name;
                ReadAnimationExtras(animation.extras, out);
                // Rotation, translation and scale arrive as separate channels. This table leads
                // the later ones to the track that the first one made for the bone. A bone that no
                // channel names gets no track.
                std::vector<int> trackOfBone(mOut.Bones.size(), -1);
                for (const tinygltf::AnimationChannel& channel : animation.channels)
                {
                    if (channel.target_node < 0 || static_cast<std::size_t>(channel.target_node) >= mBoneOfNode.size() ||
                        mBoneOfNode[static_cast<std::size_t>(channel.target_node)] < 0)
                        continue; // animates something that is not a bone
                    if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= animation.samplers.size())
                        return Fail(aError, "animation channel without a valid sampler");
                    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];
                    const int components = channel.target_path == "rotation" ? 4
                                           : channel.target_path == "translation" || channel.target_path == "scale" ? 3
                                                                                                                     : 0;
                    if (components == 0)
                        continue; // morph weights
                    std::vector<float> times, values;
                    if (!mReader.ReadFloats(sampler.input, 1, times, aError) ||
                        !mReader.ReadFloats(sampler.output, components, values, aError))
                        return Fail(aError, "animation '" + animation.name + "': " + aError);
                    if (times.size() > FGLTFLimits::MaxKeysPerChannel)
                        return Fail(aError, "animation '" + animation.name + "' has too many keys");
                    // Cubic splines keep in-tangent, value, out-tangent per key.
                    const std::size_t perKey = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
                    // Four translation keys need 4 * 3 = 12 values, or 36 as a cubic spline. With
                    // the counts equal, the key loop below cannot read past the end.
                    if (values.size() != times.size() * static_cast<std::size_t>(components) * perKey)
                        return Fail(aError, "animation '" + animation.name + "': key counts differ");
                    // Equal neighbouring times pass and only a step back is refused, so each
                    // channel's keys are in time order.
                    for (std::size_t key = 1; key < times.size(); ++key)
                    {
                        if (times[key] < times[key - 1])
                            return Fail(aError, "animation '" + animation.name + "': key times go back");
                    }
                    const int bone = mBoneOfNode[static_cast<std::size_t>(channel.target_node)];
                    int& track = trackOfBone[static_cast<std::size_t>(bone)];
                    // Tracks and TrackBones grow together, so one index serves both. The bone is
                    // recorded by name, not by number.
                    if (track < 0)
                    {
                        track = static_cast<int>(out.Tracks.size());
                        out.Tracks.emplace_back();
                        out.TrackBones.push_back(mOut.BoneNames[static_cast<std::size_t>(bone)]);
                    }
                    // Good for this channel only: adding a track for a later one may move the
                    // elements.
                    FRawAnimTrack& target = out.Tracks[static_cast<std::size_t>(track)];
                    // The case in which ReadSkeleton multiplies the parent node into a root bone.
                    // The file's translation keys are relative to that node, so they are moved by
                    // its placement too and agree with the bone.
                    const bool root = mOut.Bones[static_cast<std::size_t>(bone)].ParentIndex < 0 &&
                                      mParent[static_cast<std::size_t>(channel.target_node)] >= 0;
                    const FMatrix rootParent =
                        root ? Global(static_cast<std::size_t>(mParent[static_cast<std::size_t>(channel.target_node)]))
                             : FMatrix();
                    for (std::size_t key = 0; key < times.size(); ++key)
                    {
                        // Of a spline key's three entries the middle one is the value, and the
                        // tangents are dropped. Key 2 of a translation starts at (2 * 3 + 1) * 3 =
                        // 21, and without a spline at 2 * 3 = 6.
                        const float* v = values.data() + (key * perKey + (perKey == 3 ? 1 : 0)) * static_cast<std::size_t>(components);
                        // The latest key of all the bone channels sets the length, so a short
                        // channel does not cut off a longer one.
                        out.Length = std::max(out.Length, times[key]);
                        if (components == 4)
                        {
                            target.RotTimes.push_back(times[key]);
                            target.RotKeys.push_back(ToEngineRotation(v[0], v[1], v[2], v[3]));
                        }
                        else if (channel.target_path == "translation")
                        {
                            target.PosTimes.push_back(times[key]);
                            const FVector position = ToEnginePosition(v[0], v[1], v[2]);
                            target.PosKeys.push_back(root ? rootParent.TransformPosition(position) : position);
                        }
                        else
                        {
                            target.ScaleTimes.push_back(times[key]);
                            target.ScaleKeys.push_back(ToEngineScale(v[0], v[1], v[2]));
                        }
                    }
                    if (root && components == 4)
                    {
                        const FQuat parentRotation(rootParent);
                        for (FQuat& rotation : target.RotKeys)
                            rotation = (parentRotation * rotation).Normalized();
                    }
                }
                mOut.Animations.push_back(std::move(out));
            }
            return true;
        }

        // The model and the result belong to the caller and must outlive the importer.
        const tinygltf::Model& mModel;
        FGLTFImport& mOut;
        FAccessorReader mReader;
        // By node: the parent node, or -1 for a root.
        std::vector<int> mParent;
        // By node: the scene placement, valid only where mGlobalDone is true.
        std::vector<FMatrix> mGlobal;
        std::vector<bool> mGlobalDone;
        // By node: the bone number, or -1 when the node is no joint. Empty in a static import.
        std::vector<int> mBoneOfNode;
        // By position in the skin's joint list, the numbering that vertices use: the bone number.
        std::vector<std::uint8_t> mBoneOfJoint;
    };
}

namespace
{
    std::uint32_t ReadU32(const std::uint8_t* aBytes)
    {
        // glTF stores its numbers lowest byte first. Putting them together byte by byte works for
        // any processor order and alignment: 0x20, 0x01, 0, 0 gives 288.
        return static_cast<std::uint32_t>(aBytes[0]) | (static_cast<std::uint32_t>(aBytes[1]) << 8) |
               (static_cast<std::uint32_t>(aBytes[2]) << 16) | (static_cast<std::uint32_t>(aBytes[3]) << 24);
    }

    // Reads a whole number that is not negative. A missing key gives aDefault and succeeds, while
    // a negative, fractional or non-numeric value fails. Callers pass ~0ull as the default for a
    // key that must be present, so that their range test then refuses it.
    bool Count(const nlohmann::json& aObject, const char* aKey, std::uint64_t aDefault, std::uint64_t& aOut)
    {
        const auto found = aObject.find(aKey);
        if (found == aObject.end())
        {
            aOut = aDefault;
            return true;
        }
        if (!found->is_number_unsigned())
            return false;
        aOut = found->get<std::uint64_t>();
        return true;
    }

    // The deepest nesting of arrays and objects in aText (strings skipped),
    // counted without parsing: both JSON readers recurse over nesting.
    std::size_t JsonDepth(const std::uint8_t* aText, std::size_t aLength)
    {
        // {"a":[[1]]} gives 3. A closing bracket too many does not take the depth below zero;
        // whether the text is valid JSON is left to the parser.
        std::size_t depth = 0, deepest = 0;
        bool inString = false;
        for (std::size_t at = 0; at < aLength; ++at)
        {
            const std::uint8_t c = aText[at];
            if (inString)
            {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                if (c == '\\')
                    ++at;
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
                inString = true;
            else if (c == '[' || c == '{')
                deepest = std::max(deepest, ++depth);
            else if ((c == ']' || c == '}') && depth > 0)
                --depth;
        }
        return deepest;
    }

    // The container and the parts of its JSON that the glTF reader copies
    // bytes by without checking them itself: chunk sizes, buffers, buffer
    // views, images and sparse accessors. Checked first, so the reader only
    // ever sees offsets that lie inside the file.
    bool CheckContainer(const std::uint8_t* aBytes, std::size_t aSize, std::string& aError)
    {
        const auto fail = [&aError](const char* aMessage) {
            aError = aMessage;
            return false;
        };
        // 20 bytes are the 12-byte file header and the 8-byte header of the JSON chunk, so the
        // reads up to byte 19 stay inside the file.
        if (aSize < 20 || ReadU32(aBytes + 4) != 2)
            return fail("not a glTF 2.0 binary file");
        const std::size_t length = ReadU32(aBytes + 8);
        const std::size_t jsonLength = ReadU32(aBytes + 12);
        // The file may be longer than its stated length, but not shorter. length is known to be at
        // least 20 before 20 is subtracted from it.
        if (length > aSize || length < 20 || ReadU32(aBytes + 16) != 0x4E4F534Au || jsonLength > length - 20)
            return fail("the file's chunks do not fit in it");
        std::size_t binLength = 0;
        const std::size_t binHeader = 20 + jsonLength;
        // The binary chunk is optional. Without one binLength stays 0, and a buffer that claims
        // any bytes is refused below. In a file of 1000 bytes with 400 of JSON, its header is at
        // 420 and it can hold at most 572.
        if (binHeader + 8 <= length)
        {
            binLength = ReadU32(aBytes + binHeader);
            if (ReadU32(aBytes + binHeader + 4) != 0x004E4942u || binLength > length - binHeader - 8)
                return fail("the file's binary chunk does not fit in it");
        }
        // Has to come before the parse on the next line, since deep nesting could exhaust the
        // stack there.
        if (JsonDepth(aBytes + 20, jsonLength) > FGLTFLimits::MaxJsonDepth)
            return fail("the file's JSON nests more than 32 deep");
        // Exceptions are switched off, so bad JSON comes back as a discarded value.
        const nlohmann::json json = nlohmann::json::parse(aBytes + 20, aBytes + 20 + jsonLength, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return fail("the file's JSON cannot be read");
        // A key that is missing or holds something other than an array counts as an empty list.
        const auto list = [&json](const char* aKey) {
            const auto found = json.find(aKey);
            return found != json.end() && found->is_array() ? *found : nlohmann::json::array();
        };
        if (list("nodes").size() > FGLTFLimits::MaxNodes)
            return fail("the file has more than 4096 nodes");
        std::vector<std::uint64_t> bufferLengths;
        for (const nlohmann::json& buffer : list("buffers"))
        {
            std::uint64_t bufferLength = 0;
            if (!buffer.is_object() || buffer.contains("uri"))
                return fail("a buffer outside the file is not read");
            // The binary chunk serves a single buffer, so a second one is refused even if it would
            // fit.
            if (!Count(buffer, "byteLength", 0, bufferLength) || bufferLength > binLength || !bufferLengths.empty())
                return fail("a buffer does not fit in the binary chunk");
            bufferLengths.push_back(bufferLength);
        }
        const std::size_t views = list("bufferViews").size();
        for (const nlohmann::json& view : list("bufferViews"))
        {
            // The offset is tested before it is subtracted, so the room left cannot wrap. In a
            // buffer of 100 bytes a view at 90 has 10 left, and a length of 20 is refused.
            std::uint64_t buffer = 0, offset = 0, viewLength = 0;
            if (!view.is_object() || !Count(view, "buffer", ~0ull, buffer) || buffer >= bufferLengths.size() ||
                !Count(view, "byteOffset", 0, offset) || !Count(view, "byteLength", ~0ull, viewLength) ||
                offset > bufferLengths[buffer] || viewLength > bufferLengths[buffer] - offset)
                return fail("a buffer view lies outside its buffer");
        }
        for (const nlohmann::json& image : list("images"))
        {
            // An image has to name a buffer view. A link is refused even when a view is given
            // beside it.
            std::uint64_t view = 0;
            if (!image.is_object() || image.contains("uri") || !Count(image, "bufferView", ~0ull, view) || view >= views)
                return fail("an image is not held in the file");
        }
        for (const nlohmann::json& accessor : list("accessors"))
        {
            // An accessor without a buffer view passes here, and FAccessorReader refuses it if
            // something reads it.
            std::uint64_t view = 0;
            if (!accessor.is_object() || accessor.contains("sparse") || !Count(accessor, "bufferView", 0, view) ||
                (accessor.contains("bufferView") && view >= views))
                return fail("an accessor is sparse or names no buffer view");
        }
        return true;
    }
}

bool appReadGLTF(const std::uint8_t* aBytes, std::size_t aSize, bool aSkinned, FGLTFImport& aOut, std::string& aError)
{
    // Cleared first, so that an early return does not leave the result of a previous import.
    aOut = FGLTFImport{};
    if (aBytes == nullptr || aSize == 0)
    {
        aError = "empty file";
        return false;
    }
    if (aSize > FGLTFLimits::MaxFileBytes)
    {
        aError = "file larger than 64 MiB";
        return false;
    }
    // The binary container's header: magic "glTF", version 2.
    if (aSize < 12 || std::memcmp(aBytes, "glTF", 4) != 0)
    {
        aError = "not a binary glTF file";
        return false;
    }
    tinygltf::Model model;
    // Covers the check, the parser and the importer alike, so a failed allocation or an exception
    // from a library becomes an error text.
    try
    {
        if (!CheckContainer(aBytes, aSize, aError))
            return false;
        tinygltf::TinyGLTF loader;
        // Declared here because the loader keeps a pointer to it; it has to live until
        // LoadBinaryFromMemory returns.
        FImageBudget budget;
        loader.SetImageLoader(LoadImage, &budget);
        loader.SetFsCallbacks(tinygltf::FsCallbacks{NoFileExists, NoExpand, NoReadFile, NoWriteFile, nullptr});
        std::string error;
        std::string warning;
        // The size was held to the file limit above, so the cast to unsigned int loses nothing.
        if (!loader.LoadBinaryFromMemory(&model, &error, &warning, aBytes, static_cast<unsigned int>(aSize), ""))
        {
            // The reader's own text can be long, so it is cut to 300 characters.
            aError = error.empty() ? "the glTF reader refused the file" : error.substr(0, 300);
            return false;
        }
        FImporter importer(model, aOut);
        if (!importer.Run(aSkinned, aError))
        {
            // Run fills aOut as it goes, so what it had written before the failure is dropped.
            aOut = FGLTFImport{};
            return false;
        }
    }
    catch (const std::exception& exception)
    {
        aOut = FGLTFImport{};
        aError = std::string("the glTF reader failed: ") + exception.what();
        return false;
    }
    return true;
}
