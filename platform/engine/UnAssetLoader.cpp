/*
 * Turns object paths into live engine objects and keeps them in one static FAssetCache, with a
 * separate map for each kind. A load asks Cached first, then reads and decodes the file, builds a
 * rooted object and hands it to Store. A file that fails gives a placeholder that is cached too,
 * so it is not read again on the next call; only a missing material comes back as null and stays
 * out of the cache. Mesh images and world textures draw on one running byte budget. Terrain
 * heights go straight into the caller's ATerrain without touching cache or budget. appResetAssets
 * undoes all of it.
 */
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnTextureLOD.h"

#include "platform/engine/UnGLTF.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnParticleFile.h"
#include "platform/engine/UnSequencePackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
    constexpr const char* MeshExtension = ".glb";
    constexpr const char* TextureExtension = ".png";
    constexpr const char* ParticleExtension = ".upart";
    // The placeholder texture: 2 x 2 magenta, the colour no asset has.
    constexpr std::uint8_t Magenta[4] = {255, 0, 255, 255};

    // The pointer may outlive its object, so it must not be dereferenced before Cached has
    // compared it with what the object table holds at Index. That is why the index is noted while
    // the object is still known to be alive.
    template <class T>
    struct FCacheEntry
    {
        T* Object = nullptr;
        std::int32_t Index = -1;
    };

    // Overwrites whatever entry the path had. A null object is stored with index -1, and Cached
    // never accepts a null, so the next call for that path drops the entry and tries the load
    // again.
    template <class T>
    void Store(std::map<FString, FCacheEntry<T>>& aMap, const FString& aPath, T* aObject)
    {
        aMap[aPath] = FCacheEntry<T>{aObject, aObject != nullptr ? aObject->GetIndex() : -1};
    }

    // The maps are apart because one path may name several kinds at once: a skeletal mesh and an
    // anim set can come from the same file, and a material and its texture share a path.
    struct FAssetCache
    {
        std::map<FString, FCacheEntry<UStaticMesh>> StaticMeshes;
        std::map<FString, FCacheEntry<USkeletalMesh>> SkeletalMeshes;
        std::map<FString, FCacheEntry<UAnimSet>> AnimSets;
        std::map<FString, FCacheEntry<UTexture2D>> Textures;
        std::map<FString, FCacheEntry<UParticleSystem>> ParticleSystems;
        std::map<FString, FCacheEntry<UMaterialInstanceConstant>> Materials;
        // Paths already warned about. It only silences the log: a missing material is looked for
        // on disk again at each call, so a file that turns up later is found.
        std::vector<FString> MissingMaterials;
        // One entry for each failed load, in order. A path that fails both as a mesh and as an
        // anim set is listed twice.
        std::vector<FString> Placeholders;
        // Decoded texture bytes taken from FTextureLimits::MaxWorldBytes.
        std::size_t TextureBytes = 0;
    };

    // Built on first use, so the order in which static objects of different files are initialised
    // does not matter.
    FAssetCache& Cache()
    {
        static FAssetCache cache;
        return cache;
    }

    void LogPlaceholder(const FString& aPath, const std::string& aReason)
    {
        debugf("Warning", "Asset %s not loaded: %s; a placeholder is drawn", appToUTF8(aPath).c_str(), aReason.c_str());
        Cache().Placeholders.push_back(aPath);
    }

    // Each step runs only if the one before succeeded, so aError carries the reason of the first
    // failure. The glTF size limit of 64 MiB serves every caller here, PNG files included.
    bool ReadAssetFile(const FString& aPath, const char* aExtension, std::string& aBytes, std::string& aError)
    {
        std::filesystem::path file;
        return FObjectPath::Resolve(aPath, aExtension, file, aError) &&
               appReadFileBytes(file.string(), FGLTFLimits::MaxFileBytes, aBytes, aError);
    }

    // Whether aBytes more of decoded texture fit the world's budget; false
    // with aError when they do not.
    bool TextureBytesFit(std::size_t aBytes, std::string& aError)
    {
        // Compares with what is left instead of adding, so a huge aBytes cannot wrap around. This
        // needs TextureBytes to stay within the budget, which is why callers ask here before they
        // add to it. With 500 MiB taken, exactly 12 MiB still fit and one byte more does not.
        if (aBytes <= FTextureLimits::MaxWorldBytes - Cache().TextureBytes)
            return true;
        aError = "the world's textures would take more than " + std::to_string(FTextureLimits::MaxWorldBytes >> 20) +
                 " MiB";
        return false;
    }

    // Shared by the mesh loaders and appLoadAnimSet, so a skeletal mesh and an anim set of one
    // path each read and parse the file for themselves.
    bool ReadGLTFAsset(const FString& aPath, bool aSkinned, FGLTFImport& aImport, std::string& aError)
    {
        std::string bytes;
        return ReadAssetFile(aPath, MeshExtension, bytes, aError) &&
               appReadGLTF(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), aSkinned, aImport, aError);
    }

    // The images a mesh keeps as textures, taken from the world's budget.
    bool TakeMeshImages(const FGLTFImport& aImport, std::string& aError)
    {
        // The images are judged as a sum, so a mesh gets all of them or is refused as a whole and
        // becomes the placeholder box. They count at full decoded size, before MakeTexture drops
        // any mips, and whether or not a material uses them.
        std::size_t imageBytes = 0;
        for (const FImageRGBA8& image : aImport.Images)
            imageBytes += image.Pixels.size();
        if (!TextureBytesFit(imageBytes, aError))
            return false;
        Cache().TextureBytes += imageBytes;
        return true;
    }

    // A world texture's PNG, sized from its header before it is decoded.
    bool ReadWorldTexture(const FString& aPath, FImageRGBA8& aImage, std::string& aError)
    {
        std::string bytes;
        std::uint32_t width = 0, height = 0;
        if (!ReadAssetFile(aPath, TextureExtension, bytes, aError) ||
            !appReadPNGSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), width, height, aError))
            return false;
        // The cast comes before the multiplication: in 32 bits a header claiming 65536 x 65536
        // would multiply to 0 and pass. The limit is on the area, so 8192 x 2048 is accepted.
        if (static_cast<std::size_t>(width) * height > FTextureLimits::MaxPixels)
        {
            aError = "a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " is larger than 4096 x 4096";
            return false;
        }
        // Four bytes a pixel, so a 4096 x 4096 texture asks for 64 MiB and eight of them fill the
        // budget. The question comes before decoding, so a refused texture never allocates its
        // pixels.
        if (!TextureBytesFit(static_cast<std::size_t>(width) * height * 4, aError) ||
            !appDecodePNG(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), aImage, aError))
            return false;
        // Charged only once decoding has succeeded; a broken PNG takes nothing from the budget.
        Cache().TextureBytes += aImage.Pixels.size();
        return true;
    }

    // Rooted at once, because the cache's plain pointer does not keep an object from being
    // collected. The file has not been read yet at this point: callers fill this same object with
    // either the real data or the placeholder's.
    template <class T>
    T* MakeAsset(const FString& aPath)
    {
        auto* object = ConstructObject<T>(T::StaticClass(), UObject::GetTransientOuter());
        if (object != nullptr)
        {
            object->AddToRoot();
            object->SourcePath = aPath;
        }
        return object;
    }

    // The unit box (100 engine units a side, standing on its base), for a
    // mesh that could not be read.
    std::shared_ptr<const FMeshRenderData> PlaceholderBox(const FString& aPath, FBox& aBounds)
    {
        auto data = std::make_shared<FMeshRenderData>();
        data->Name = appToUTF8(aPath) + " (placeholder)";
        const FVector normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const FVector& normal : normals)
        {
            // Two axes across the face, then its four corners.
            const FVector u = std::fabs(normal.Z) > 0.5f ? FVector(1, 0, 0) : FVector(0, 0, 1);
            // The cross product of two perpendicular unit vectors gives the third axis. u must not
            // be parallel to the normal or v would be zero and the face would collapse, hence the
            // other choice of u for the top and bottom faces.
            const FVector v = normal ^ u;
            // Each face has four vertices of its own, 24 in all, since a corner shared by three
            // faces would need three normals.
            const auto base = static_cast<std::uint32_t>(data->Vertices.size());
            for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            {
                FMeshVertex vertex;
                // The sum puts a corner at -1 or 1 on each axis; times 50 that is a 100 unit cube
                // round the origin, and the last term lifts it. The top face ends at Z = 50 + 50 =
                // 100, the bottom face at -50 + 50 = 0.
                vertex.Position = (normal + u * a + v * b) * 50.0f + FVector(0.0f, 0.0f, 50.0f);
                vertex.Normal = normal;
                vertex.U = (a + 1.0f) * 0.5f;
                vertex.V = (b + 1.0f) * 0.5f;
                // LoadMesh gives this box to skeletal meshes as well, so each vertex puts its full
                // weight on its first bone influence.
                vertex.BoneWeights[0] = 1.0f;
                aBounds += vertex.Position;
                data->Vertices.push_back(vertex);
            }
            // Two triangles share the diagonal from corner 0 to corner 2, which makes 36 indices
            // for the six faces.
            for (const std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                data->Indices.push_back(base + index);
        }
        data->Sections.push_back({0, static_cast<std::uint32_t>(data->Indices.size()), -1});
        return data;
    }

    // Used for world textures and mesh images alike. The result is rooted and may be null when
    // creation fails; callers pass that null on.
    UTexture2D* MakeTexture(const FString& aName, const FImageRGBA8& aImage)
    {
        // The texture group's level of detail leaves out the top mips.
        FImageRGBA8 image = aImage;
        // Works on the copy, so the caller's image keeps its full size. The group comes from the
        // name, and a mesh image's name starts with its mesh's path. The sizes given to
        // CreateFromRawColor below are those left after the drop.
        appDropMips(image, FTextureLODSettings::Get().MipsToDrop(appTextureGroupOfPath(aName), image.SizeX, image.SizeY));
        UTexture2D* texture = UTexture2D::CreateFromRawColor(nullptr, aName, image.SizeX, image.SizeY, std::move(image.Pixels));
        if (texture != nullptr)
            texture->AddToRoot();
        return texture;
    }

    // Gives one material for each source material in the same order, so a position in the file's
    // list is also a position in the result. Textures are made when first needed and shared: two
    // materials using image 3 point to one texture.
    std::vector<FMeshMaterial> MakeMaterials(const FString& aPath, const FGLTFImport& aImport)
    {
        std::vector<FMeshMaterial> materials;
        std::vector<UTexture2D*> textures(aImport.Images.size(), nullptr);
        for (const FGLTFMaterial& source : aImport.Materials)
        {
            FMeshMaterial material;
            material.Name = appFromUTF8(source.Name);
            material.BaseColor = source.BaseColor;
            // An index outside the image list leaves the material without a texture, with just its
            // base colour.
            if (source.Image >= 0 && static_cast<std::size_t>(source.Image) < textures.size())
            {
                const std::size_t image = static_cast<std::size_t>(source.Image);
                // An image without pixels is passed over. The index in the name keeps the images
                // of one mesh apart, for example "_Image0" and "_Image1" after the path.
                if (textures[image] == nullptr && aImport.Images[image].SizeX > 0)
                    textures[image] = MakeTexture(aPath + L"_Image" + std::to_wstring(image), aImport.Images[image]);
                material.Texture = textures[image];
            }
            materials.push_back(material);
        }
        return materials;
    }

    // Parents must come before their children in aBones, because a bone reads its parent's entry
    // from the spaceBases filled so far. Matrices apply left to right: the bone's own transform,
    // then its parent's. With no rotation or scaling, a root at X = 10 and a child at X = 5 put
    // the child at 15, and its inverse moves by -15.
    std::vector<FMatrix> InverseBindPose(const std::vector<FMeshBone>& aBones)
    {
        std::vector<FMatrix> spaceBases;
        std::vector<FMatrix> inverse;
        for (const FMeshBone& bone : aBones)
        {
            const FMatrix local = FMatrix::FromScale(bone.Scale) * FMatrix::FromQuatTranslation(bone.Orientation, bone.Position);
            spaceBases.push_back(bone.ParentIndex >= 0 ? local * spaceBases[static_cast<std::size_t>(bone.ParentIndex)] : local);
            inverse.push_back(spaceBases.back().Inverse());
        }
        return inverse;
    }

    // An entry whose object the engine destroyed since (its exit, in tests)
    // is dropped: the table slot no longer holds it.
    template <class T>
    T* Cached(std::map<FString, FCacheEntry<T>>& aMap, const FString& aPath)
    {
        // The table is asked by index, so a stale pointer is only compared, never followed. The
        // slot may meanwhile hold another object, which the pointer comparison catches; IsA also
        // refuses an object of another class that landed in the same slot at the same address.
        const auto found = aMap.find(aPath);
        if (found == aMap.end())
            return nullptr;
        const FCacheEntry<T>& entry = found->second;
        UObject* live = UObject::GetObjectAt(entry.Index);
        if (live == entry.Object && live != nullptr && live->IsA(T::StaticClass()))
            return entry.Object;
        // Erasing here means that looking up a path can invalidate an iterator to its entry;
        // appResetAssets steps its iterators on beforehand for this reason.
        aMap.erase(found);
        return nullptr;
    }
}

namespace
{
    // The one road of both mesh kinds: cached, else read (aFill takes what
    // only its kind keeps), else the placeholder box.
    template <class T, class Fill>
    T* LoadMesh(std::map<FString, FCacheEntry<T>>& aCache, const FString& aPath, bool aSkinned, Fill aFill)
    {
        if (T* cached = Cached(aCache, aPath))
            return cached;
        T* mesh = MakeAsset<T>(aPath);
        if (mesh == nullptr)
            return nullptr;
        FGLTFImport import;
        std::string error;
        // The budget is taken last, so a file that cannot be read costs nothing. Either failure
        // leaves its reason in error for the log.
        if (ReadGLTFAsset(aPath, aSkinned, import, error) && TakeMeshImages(import, error))
        {
            // Must run before import.Mesh is moved out below: the skeletal filler still builds its
            // LOD model from it.
            aFill(*mesh, import);
            import.Mesh.Name = appToUTF8(aPath);
            mesh->RenderData = std::make_shared<FMeshRenderData>(std::move(import.Mesh));
            mesh->Bounds = import.Bounds;
            mesh->Materials = MakeMaterials(aPath, import);
        }
        else
        {
            LogPlaceholder(aPath, error);
            mesh->bPlaceholder = true;
            mesh->RenderData = PlaceholderBox(aPath, mesh->Bounds);
        }
        // Placeholders are stored like real meshes, so later calls get the same box without
        // another read or warning.
        Store(aCache, aPath, mesh);
        return mesh;
    }
}

UStaticMesh* appLoadStaticMesh(const FString& aPath)
{
    return LoadMesh(Cache().StaticMeshes, aPath, false,
                    [](UStaticMesh& aMesh, FGLTFImport& aImport) {
                        // Moving is fine as LoadMesh does not look at the hulls after this.
                        aMesh.CollisionHulls = std::move(aImport.Hulls);
                        aMesh.SimpleCollisionElements = aImport.SimpleCollisionElements;
                    });
}

USkeletalMesh* appLoadSkeletalMesh(const FString& aPath)
{
    return LoadMesh(Cache().SkeletalMeshes, aPath, true, [](USkeletalMesh& aMesh, FGLTFImport& aImport) {
        // BoneNames runs parallel to Bones. The names have to be set before RefSkeleton is copied
        // and before the sockets below look up their bone's name.
        for (std::size_t bone = 0; bone < aImport.Bones.size(); ++bone)
            aImport.Bones[bone].Name = FName(appFromUTF8(aImport.BoneNames[bone]));
        aMesh.RefSkeleton = aImport.Bones;
        aMesh.RefBasesInvMatrix = InverseBindPose(aImport.Bones);
        aMesh.SkeletalDepth = USkeletalMesh::ComputeSkeletalDepth(aMesh.RefSkeleton);
        // The LOD model that merging reads; the drawn data stays the file's.
        FStaticLODModel model;
        std::string lodError;
        // A failure here does not fail the mesh: it still draws from RenderData and merely has no
        // LODModels entry, and lodError is not reported.
        if (appBuildLODModel(aImport.Mesh, model, lodError))
        {
            // LODModels and LODInfo grow together, so one index serves both.
            aMesh.LODModels.push_back(std::move(model));
            aMesh.LODInfo.emplace_back();
        }
        for (const FGLTFSocket& source : aImport.Sockets)
        {
            // The mesh is the socket's outer, and the socket itself is not rooted. One that cannot
            // be constructed is left out and the rest still load.
            auto* socket = ConstructObject<USkeletalMeshSocket>(USkeletalMeshSocket::StaticClass(), &aMesh);
            if (socket == nullptr)
                continue;
            socket->SocketName = FName(appFromUTF8(source.Name));
            // source.Bone has to be a valid index into Bones.
            socket->BoneName = aImport.Bones[static_cast<std::size_t>(source.Bone)].Name;
            socket->RelativeLocation = source.Location;
            socket->RelativeRotation = source.Rotation;
            socket->RelativeScale = source.Scale;
            aMesh.Sockets.push_back(socket);
        }
    });
}

UAnimSet* appLoadAnimSet(const FString& aPath)
{
    if (UAnimSet* cached = Cached(Cache().AnimSets, aPath))
        return cached;
    UAnimSet* set = MakeAsset<UAnimSet>(aPath);
    if (set == nullptr)
        return nullptr;
    FGLTFImport import;
    std::string error;
    // Nothing is taken from the texture budget, even if the file holds images, because an anim set
    // keeps none of them.
    if (ReadGLTFAsset(aPath, true, import, error))
    {
        for (FGLTFAnimation& animation : import.Animations)
        {
            auto* sequence = ConstructObject<UAnimSequence>(UAnimSequence::StaticClass(), set);
            if (sequence == nullptr)
                continue;
            sequence->SequenceName = FName(appFromUTF8(animation.Name));
            sequence->SequenceLength = animation.Length;
            sequence->SpeedReference = animation.SpeedReference;
            sequence->AnimPriority = animation.AnimPriority;
            // Bones are recorded by name, so the set holds no index into any particular skeleton.
            for (const std::string& bone : animation.TrackBones)
                sequence->TrackBoneNames.push_back(FName(appFromUTF8(bone)));
            sequence->Tracks = std::move(animation.Tracks);
            set->Sequences.push_back(sequence);
        }
    }
    else
    {
        // A set that failed stays in the cache with no sequences.
        LogPlaceholder(aPath, error);
        set->bPlaceholder = true;
    }
    Store(Cache().AnimSets, aPath, set);
    return set;
}

UTexture2D* appLoadWorldTexture(const FString& aPath)
{
    if (UTexture2D* cached = Cached(Cache().Textures, aPath))
        return cached;
    std::string error;
    FImageRGBA8 image;
    if (!ReadWorldTexture(aPath, image, error))
    {
        LogPlaceholder(aPath, error);
        image.SizeX = image.SizeY = 2;
        // Filled by index: GCC 12 at -O3 reads an insert after clear() as an
        // overflow (-Wstringop-overflow) and the Release build stops.
        image.Pixels.assign(4 * std::size(Magenta), 0);
        // 16 bytes for 2 x 2 pixels; the remainder by 4 picks the channel, so byte 5 gets
        // Magenta[1].
        for (std::size_t i = 0; i < image.Pixels.size(); ++i)
            image.Pixels[i] = Magenta[i % std::size(Magenta)];
    }
    UTexture2D* texture = MakeTexture(aPath, image);
    // If creation failed, the null stored here is dropped by the next lookup and the file is read
    // again.
    Store(Cache().Textures, aPath, texture);
    return texture;
}

UParticleSystem* appLoadParticleSystem(const FString& aPath)
{
    if (UParticleSystem* cached = Cached(Cache().ParticleSystems, aPath))
        return cached;
    UParticleSystem* system = MakeAsset<UParticleSystem>(aPath);
    if (system == nullptr)
        return nullptr;
    const std::size_t placeholdersBefore = Cache().Placeholders.size();
    // A particle file gives the emitters; without one the path is a texture
    // drawn as the system's one sprite.
    std::filesystem::path file;
    std::string error;
    std::error_code missing;
    // The error_code form of exists does not throw; a path that cannot be examined counts as
    // absent and leads to the texture.
    if (FObjectPath::Resolve(aPath, ParticleExtension, file, error) && std::filesystem::exists(file, missing))
    {
        std::string text;
        // Once a particle file exists the PNG is not tried, even if the file turns out to be
        // unreadable or malformed.
        if (!appReadFileBytes(file.string(), FParticleFileLimits::MaxFileBytes, text, error) ||
            !ParseParticleText(text, appToUTF8(aPath) + ParticleExtension, *system, error))
            LogPlaceholder(aPath, error);
    }
    else
        system->Sprite = appLoadWorldTexture(aPath);
    system->bPlaceholder = Cache().Placeholders.size() != placeholdersBefore;
    Store(Cache().ParticleSystems, aPath, system);
    return system;
}

UMaterialInstanceConstant* appLoadMaterial(const FString& aPath)
{
    if (UMaterialInstanceConstant* cached = Cached(Cache().Materials, aPath))
        return cached;
    std::filesystem::path file;
    std::string error;
    std::error_code missing;
    // Existence is tested before appLoadWorldTexture because that would answer a missing file with
    // the magenta texture. A PNG that exists but is broken passes this test, and the material then
    // draws the magenta one.
    if (!FObjectPath::Resolve(aPath, TextureExtension, file, error) || !std::filesystem::exists(file, missing))
    {
        std::vector<FString>& said = Cache().MissingMaterials;
        if (std::find(said.begin(), said.end(), aPath) == said.end())
        {
            said.push_back(aPath);
            debugf("Warning", "Material %s not loaded: %s", appToUTF8(aPath).c_str(),
                   error.empty() ? "no such texture" : error.c_str());
        }
        return nullptr;
    }
    auto* material = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                                UObject::GetTransientOuter());
    if (material == nullptr)
        return nullptr;
    material->AddToRoot();
    // The texture comes from the texture cache, so the material shares it with whoever loads the
    // same path as a world texture.
    material->Texture = appLoadWorldTexture(aPath);
    Store(Cache().Materials, aPath, material);
    return material;
}

// Failure goes to the caller through false and aError; there is no placeholder terrain and nothing
// is logged here.
bool appLoadTerrainHeights(const FString& aPath, ATerrain& aTerrain, std::string& aError)
{
    std::string bytes;
    FImageGray16 image;
    std::uint32_t width = 0, height = 0;
    if (!ReadAssetFile(aPath, TextureExtension, bytes, aError) ||
        !appReadPNGSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), width, height, aError))
        return false;
    // Sized from the header, so an oversized grid is never decoded.
    const auto side = static_cast<std::uint32_t>(ATerrain::MaxVerticesPerSide);
    // Two samples a side are the least that span a single quad.
    if (width < 2 || height < 2 || width > side || height > side)
    {
        aError = "a terrain has 2 to " + std::to_string(side) + " samples a side, not " + std::to_string(width) +
                 " x " + std::to_string(height);
        return false;
    }
    if (!appDecodePNGGray16(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image, aError))
        return false;
    return aTerrain.SetHeights(image.SizeX, image.SizeY, std::move(image.Samples));
}

// Only removes the roots and forgets the entries; freeing the objects is left to the garbage
// collector.
void appResetAssets()
{
    FAssetCache& cache = Cache();
    // Only live entries are touched: the engine may have destroyed some.
    const auto unroot = [](auto& aMap) {
        for (auto it = aMap.begin(); it != aMap.end();)
        {
            // The key is copied and the iterator moved on first, because Cached may erase this
            // entry and its key with it. Erasing from a map leaves iterators to other entries
            // valid.
            const FString path = it->first;
            ++it;
            if (auto* object = Cached(aMap, path))
                object->RemoveFromRoot();
        }
        aMap.clear();
    };
    // Textures made for materials are rooted with their meshes.
    const auto unrootMaterials = [](auto& aMap) {
        for (auto it = aMap.begin(); it != aMap.end();)
        {
            const FString path = it->first;
            ++it;
            auto* mesh = Cached(aMap, path);
            // The conditional yields a copy of the materials, or an empty list for a mesh that is
            // gone. The copy holds the same texture pointers, and a texture shared by several
            // materials comes by once for each.
            for (FMeshMaterial& material : mesh != nullptr ? mesh->Materials : std::vector<FMeshMaterial>{})
            {
                if (material.Texture != nullptr)
                    material.Texture->RemoveFromRoot();
            }
        }
    };
    // Both calls must come before unroot clears the mesh maps: the mesh is the only way from here
    // to its image textures, which have no entry in Textures.
    unrootMaterials(cache.StaticMeshes);
    unrootMaterials(cache.SkeletalMeshes);
    unroot(cache.StaticMeshes);
    unroot(cache.SkeletalMeshes);
    unroot(cache.AnimSets);
    unroot(cache.Textures);
    unroot(cache.ParticleSystems);
    unroot(cache.Materials);
    cache.MissingMaterials.clear();
    cache.Placeholders.clear();
    cache.TextureBytes = 0;
    appResetSequencePackages();
}

// Counts full decoded sizes, not what remains after mips are dropped, and only grows between
// resets.
std::size_t appGetTextureBytes()
{
    return Cache().TextureBytes;
}

// Returns a copy, which a later load or reset does not change.
std::vector<FString> appGetPlaceholderPaths()
{
    return Cache().Placeholders;
}
