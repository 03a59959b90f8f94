/*
 * Builds the description of one chunk from its level and writes it below the space's folder. The
 * constructor settles everything that follows from the chunk's coordinates: identifier, box, six
 * boundaries and the navigation polygon. Then save prepares the folder, has writeDescription fill
 * an XML tree from that state and the level's actors, and goes on to the data file only once the
 * description is on disk. Models are placed relative to the chunk's origin, whereas the bounding
 * box and the cover node positions are in space coordinates.
 */
#include "editor/export/BWChunk.h"

#include "editor/export/BWMatrix.h"
#include "entities/BWCoordinates.h"
#include "entities/BWResDir.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/server/BWResource.h"
#include "platform/server/XMLSection.h"
#include "world/ARVCoverNodeComponent.h"

#include <cstdio>
#include <numbers>

namespace
{
    // One row of the table from which buildBoundary makes a side. The normals point into the
    // chunk, and a point p lies on the plane when Normal · p equals D: side 1 has normal (-1, 0,
    // 0) and D -100, which is the face x = 100. In each row Normal crossed with UAxis gives the
    // face's second axis, v; for side 0 that is (0, 0, 1). A changed UAxis therefore needs
    // bHeightInU checked as well.
    struct FBoundarySpec
    {
        FVector Normal;
        // Read for the four upright sides only; sides 2 and 3 take their distance straight from
        // the lowest and highest height.
        float DFactor; // of the chunk size, or of the height range for sides 2 and 3
        // Step to the neighbouring chunk the portal leads to; unused where FixedChunk is set.
        std::int32_t Dx;
        std::int32_t Dz;
        std::uint16_t SuppressFlag; // 0: never suppressed
        const char* FixedChunk;
        FVector UAxis;
        bool bHeightInU; // the points span the heights along u (else along v)
    };

    // Sides 0 ... 5: -x, +x faces, the ground, the sky, -z, +z faces.
    const FBoundarySpec BoundarySpecs[6] = {
        {{1, 0, 0}, 0.0f, -1, 0, BWChunk::EdgeMinX, nullptr, {0, 1, 0}, true},
        {{-1, 0, 0}, -1.0f, 1, 0, BWChunk::EdgeMaxX, nullptr, {0, 0, 1}, false},
        {{0, 1, 0}, 0.0f, 0, 0, 0, "earth", {0, 0, 1}, false},
        {{0, -1, 0}, 0.0f, 0, 0, 0, "heaven", {1, 0, 0}, false},
        {{0, 0, 1}, 0.0f, 0, -1, BWChunk::EdgeMinZ, nullptr, {1, 0, 0}, false},
        {{0, 0, -1}, -1.0f, 0, 1, BWChunk::EdgeMaxZ, nullptr, {0, 1, 0}, true},
    };

    // Writes three columns of each row. The fourth is left out, as it is constant for the affine
    // matrices used here; row 3 holds the translation.
    void writeRows(XMLSection& aTransform, const FMatrix& aMatrix)
    {
        for (int row = 0; row < 4; ++row)
            aTransform.writeVector3("row" + std::to_string(row), aMatrix.M[row][0], aMatrix.M[row][1],
                                    aMatrix.M[row][2]);
    }

    void writeVector(XMLSection& aSection, const char* aName, const FVector& aValue)
    {
        aSection.newSection(aName).setVector3(aValue.X, aValue.Y, aValue.Z);
    }
}

BWChunk::BWChunk(const ULevel& aLevel, std::int32_t aX, std::int32_t aZ, std::uint16_t aEdgeFlags,
                 const FExportPieces& aPieces, std::string aSpaceName, const BWResource& aResources)
    : mLevel(aLevel), mIdentifier(chunkIdentifier(aX, aZ)), mX(aX), mZ(aZ), mEdgeFlags(aEdgeFlags), mPieces(aPieces),
      mSpaceName(std::move(aSpaceName)), mResources(aResources)
{
    // Chunk (3, -2) gets the box (300, -20000, -200) to (400, 20000, -100).
    mBoxMin = FVector(static_cast<float>(aX * ChunkSize), static_cast<float>(MinHeight),
                      static_cast<float>(aZ * ChunkSize));
    mBoxMax = FVector(static_cast<float>((aX + 1) * ChunkSize), static_cast<float>(MaxHeight),
                      static_cast<float>((aZ + 1) * ChunkSize));
    // Needs mEdgeFlags, which the initialiser list has set by now. Although buildBoundary is
    // virtual, a call from this constructor runs BWChunk's own version, even for a derived class.
    for (std::int32_t side = 0; side < 6; ++side)
        buildBoundary(MinHeight, MaxHeight, ChunkSize, aX, aZ, side);

    constexpr float Margin = 0.5f;
    constexpr float S = static_cast<float>(ChunkSize);
    NavPoly polygon;
    // A square in chunk coordinates that reaches half a metre past each edge, from -0.5 to 100.5.
    polygon.Vertices = {{S + Margin, S + Margin, 0.0f},
                        {S + Margin, -Margin, 0.0f},
                        {-Margin, -Margin, 0.0f},
                        {-Margin, S + Margin, 0.0f}};
    mNavPolySet.push_back({Margin, {polygon}});
}

// Only the low 16 bits of a coordinate enter the name, so coordinates must stay within -32768 to
// 32767 for names to be unique.
std::string BWChunk::chunkIdentifier(std::int32_t aX, std::int32_t aZ)
{
    // The shift rounds down, so -2 >> 4 is -1 and the mask makes it 0xFFF, while 3 >> 4 is 0.
    // Chunk (3, -2) thus takes the short form "0003fffeo". Chunk (20, -20) has the groups 1 and
    // 0xFFE and takes the long one. The short form holds when both coordinates lie within -16 to
    // 15.
    const auto gx = static_cast<unsigned short>((aX >> 4) & 0xFFF);
    const auto gz = static_cast<unsigned short>((aZ >> 4) & 0xFFF);
    const auto x = static_cast<unsigned short>(aX);
    const auto z = static_cast<unsigned short>(aZ);
    // "%.03hxx%.03hxx/sep/%.04hx%.04hxo" is 22 characters and its NUL.
    char text[32];
    if ((gx == 0 || gx == 0xFFF) && (gz == 0 || gz == 0xFFF))
        std::snprintf(text, sizeof(text), "%.04hx%.04hxo", x, z);
    else
        std::snprintf(text, sizeof(text), "%.03hxx%.03hxx/sep/%.04hx%.04hxo", gx, gz, x, z);
    return text;
}

void BWChunk::buildBoundary(std::int32_t aMinY, std::int32_t aMaxY, std::int32_t aSize, std::int32_t aX,
                            std::int32_t aZ, std::int32_t aSide)
{
    const FBoundarySpec& spec = BoundarySpecs[aSide];
    ChunkBoundary& boundary = mBoundaries[aSide];
    boundary.Normal = spec.Normal;
    // The sky's normal points down, so its distance is negated: with a highest height of 20000, D
    // is -20000 and the plane is y = 20000.
    boundary.D = aSide == 2 ? static_cast<float>(aMinY)
                 : aSide == 3 ? -static_cast<float>(aMaxY)
                              : spec.DFactor * static_cast<float>(aSize);
    // Cleared first so that building a side again replaces its portal instead of adding another.
    boundary.Portals.clear();
    // At a border of the space the plane stays but gets no portal, as no neighbour exists to lead
    // to.
    if (spec.SuppressFlag != 0 && (mEdgeFlags & spec.SuppressFlag) != 0)
        return;
    ChunkPortal portal;
    portal.Chunk = spec.FixedChunk != nullptr ? spec.FixedChunk : chunkIdentifier(aX + spec.Dx, aZ + spec.Dz);
    portal.UAxis = spec.UAxis;
    // The ground and the sky are squares of the chunk's size, so both of their directions run from
    // 0 to aSize. On the upright sides one direction spans the heights instead.
    const float low = aSide == 2 || aSide == 3 ? 0.0f : static_cast<float>(aMinY);
    const float high = aSide == 2 || aSide == 3 ? static_cast<float>(aSize) : static_cast<float>(aMaxY);
    const float size = static_cast<float>(aSize);
    // Points are (u, v, 0) in the plane of the face, not positions in the chunk.
    if (spec.bHeightInU)
        portal.Points = {{low, 0, 0}, {high, 0, 0}, {high, size, 0}, {low, size, 0}};
    else
        portal.Points = {{0, low, 0}, {size, low, 0}, {size, high, 0}, {0, high, 0}};
    boundary.Portals.push_back(std::move(portal));
}

// The height is 0 and not the box's lowest height, so heights relative to the chunk equal heights
// in the space.
FVector BWChunk::origin() const
{
    return {static_cast<float>(mX * ChunkSize), 0.0f, static_cast<float>(mZ * ChunkSize)};
}

FMatrix BWChunk::actorTransform(const AActor& aActor) const
{
    const FVector p = UnrealToBWPosition(aActor.Location) - origin();
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    EngineRotationToServer(aActor.Rotation.Pitch, aActor.Rotation.Yaw, aActor.Rotation.Roll, yaw, pitch, roll);
    const float scale = aActor.DrawScale;
    // The engine's Y, Z and X scales go to the server's x, y and z. Vectors are rows here, so the
    // factors apply from left to right: scale, roll, pitch, then yaw.
    FMatrix matrix = BWMatrix::Scaling(scale * aActor.DrawScale3D.Y, scale * aActor.DrawScale3D.Z,
                                       scale * aActor.DrawScale3D.X) *
                     BWMatrix::RotationZ(roll) * BWMatrix::RotationX(pitch) * BWMatrix::RotationY(yaw);
    // The position is put in after the product, so neither scale nor rotation moves it.
    matrix.M[3][0] = p.X;
    matrix.M[3][1] = p.Y;
    matrix.M[3][2] = p.Z;
    matrix.M[3][3] = 1.0f;
    return matrix;
}

void BWChunk::writeDescription(XMLSection& aRoot) const
{
    for (const ChunkBoundary& boundary : mBoundaries)
    {
        XMLSection& section = aRoot.newSection("boundary");
        writeVector(section, "normal", boundary.Normal);
        section.newSection("d").setFloat(boundary.D);
        for (const ChunkPortal& portal : boundary.Portals)
        {
            XMLSection& written = section.newSection("portal");
            written.newSection("chunk").setString(portal.Chunk);
            writeVector(written, "uAxis", portal.UAxis);
            for (const FVector& point : portal.Points)
                writeVector(written, "point", point);
        }
    }
    writeLevelModelPieces(aRoot);
    writeMeshModels(aRoot);
    writeCoverSet(aRoot);
    XMLSection& transform = aRoot.newSection("transform");
    FMatrix placed;
    // Only X and Z are placed, in keeping with origin, whose height is 0.
    placed.M[3][0] = mBoxMin.X;
    placed.M[3][2] = mBoxMin.Z;
    writeRows(transform, placed);
    XMLSection& box = aRoot.newSection("boundingBox");
    writeVector(box, "min", mBoxMin);
    writeVector(box, "max", mBoxMax);
    // Both names point into the data file, so they must keep to the identifier and ".cdata" under
    // which it is saved.
    aRoot.writeString("terrain/resource", mIdentifier + ".cdata/terrain");
    aRoot.writeString("navmesh/resource", mIdentifier + ".cdata/navmesh");
}

void BWChunk::writeLevelModelPieces(XMLSection& aRoot) const
{
    if (mLevel.Model.Nodes.empty())
        return;
    const FString package = ExportLevelPackage(mLevel);
    // The index counts pieces that were not written too, because it is part of the resource name:
    // with piece 1 skipped, the entries still use 0 and 2. Renumbering them would point entries at
    // the wrong piece.
    for (std::size_t i = 0; i < mPieces.size(); ++i)
    {
        if (!mPieces[i].bWritten)
            continue;
        XMLSection& model = aRoot.newSection("model");
        model.newSection("resource").setString(ExportPieceResource(package, i));
        writeRows(model.newSection("transform"),
                  FMatrix::FromTranslation(UnrealToBWPosition(mPieces[i].Position) - origin()));
    }
}

void BWChunk::writeMeshModels(XMLSection& aRoot) const
{
    for (const AActor* actor : mLevel.GetActors())
    {
        // Actors without collision are left out, and the class test must come before the cast
        // below.
        if (actor == nullptr || !actor->bCollideActors || !actor->IsA(AStaticMeshActor::StaticClass()))
            continue;
        const auto* meshActor = static_cast<const AStaticMeshActor*>(actor);
        if (meshActor->StaticMeshComponent == nullptr || meshActor->StaticMeshComponent->StaticMesh == nullptr)
            continue;
        const UStaticMesh& mesh = *meshActor->StaticMeshComponent->StaticMesh;
        // A mesh made in the editor (the terrain tools' quad selection) has
        // no file the server could load: an entry would name "models/.model".
        if (mesh.SourcePath.empty())
        {
            debugf("Warning", "World export: %s in %s has a mesh with no file and is left out", appToUTF8(actor->GetName()).c_str(),
                   mIdentifier.c_str());
            continue;
        }
        const FString path = GetBWResourcePath(mesh.SourcePath);
        XMLSection& model = aRoot.newSection("model");
        model.newSection("resource").setString(ExportLowerPath(appToUTF8(path) + ".model"));
        writeRows(model.newSection("transform"), actorTransform(*actor));
    }
}

void BWChunk::writeCoverSet(XMLSection& aRoot) const
{
    // Each node is kept with its actor, whose transform and yaw are needed for relative nodes.
    // Collecting first also lets a chunk without nodes get neither the entity nor the cover set.
    std::vector<std::pair<const AActor*, const UARVCoverNodeComponent*>> nodes;
    for (const AActor* actor : mLevel.GetActors())
        if (actor != nullptr)
            for (const UActorComponent* component : actor->Components)
                if (component != nullptr && component->IsA(UARVCoverNodeComponent::StaticClass()))
                    nodes.emplace_back(actor, static_cast<const UARVCoverNodeComponent*>(component));
    if (nodes.empty())
        return;
    XMLSection& entity = aRoot.newSection("entity");
    entity.newSection("type").setString("ARVCoverSet");
    entity.newSection("properties").newSection("chunkName").setString(mIdentifier);
    FMatrix centre;
    // The entity stands at the chunk's middle, (50, 50) from its origin; the nodes below do not
    // depend on this place.
    centre.M[3][0] = static_cast<float>(ChunkSize) / 2.0f;
    centre.M[3][2] = static_cast<float>(ChunkSize) / 2.0f;
    writeRows(entity.newSection("transform"), centre);

    XMLSection& coverSet = aRoot.newSection("coverSet");
    coverSet.newSection("name").setString(mIdentifier);
    XMLSection& list = coverSet.newSection("coverNodes");
    std::int32_t id = 0;
    for (const auto& [actor, node] : nodes)
    {
        XMLSection& written = list.newSection("coverNode");
        // Ids start at 1 in every chunk and follow the order of actors and components, so they can
        // shift when the level's actors change.
        written.newSection("id").setInt(++id);
        FVector position = UnrealToBWPosition(node->Translation);
        if (!node->bAbsoluteTranslation)
        {
            // The translation is already in server axes, as the actor's matrix expects. That
            // matrix gives a place relative to the chunk, so the origin is added back: in chunk
            // (3, -2), x 20 becomes 320 and z 30 becomes -170. Y needs nothing, since the origin's
            // height is 0.
            position = actorTransform(*actor).TransformPosition(position);
            position.X += origin().X;
            position.Z += origin().Z;
        }
        writeVector(written, "position", position);
        written.newSection("coverheight").setInt(node->CoverHeight);
        written.newSection("coverquality").setInt(node->CoverQuality);
        written.newSection("coverwidth").setFloat(node->CoverWidth);
        // Engine yaw units to degrees, then degrees to radians in the
        // precisions the server's reader was written against.
        constexpr float YawToDegrees = 180.0f / 32768.0f;
        float degrees = static_cast<float>(node->Rotation.Yaw) * YawToDegrees;
        // The sum is not wrapped: a node at 40960 on an actor at 32768 gives 225 + 180 = 405
        // degrees, written as about 7.069 radians.
        if (!node->bAbsoluteRotation)
            degrees += static_cast<float>(actor->Rotation.Yaw) * YawToDegrees;
        const float orientation = static_cast<float>(degrees * 0.0055555557f * std::numbers::pi);
        written.newSection("orientation").setFloat(orientation);
    }
}

std::string BWChunk::spaceFolder() const
{
    return "spaces/" + mSpaceName + "/";
}

bool BWChunk::save()
{
    const std::string name = mIdentifier + ".chunk";
    const std::string resource = spaceFolder() + name;
    std::string error;
    // The path is resolved before any folder is made, so a name that does not resolve leaves
    // nothing behind.
    const std::optional<std::filesystem::path> file = mResources.resolve(resource);
    // A long identifier brings folders of its own, such as "001xffex/sep", so the cut is at the
    // last slash of the whole name and not at the space's folder.
    const std::string folder = resource.substr(0, resource.rfind('/'));
    if (!file || !mResources.makeFolders(folder, error))
    {
        appMsgf("Couldn't save file: %s", name.c_str());
        return false;
    }
    XMLSection root("root");
    writeDescription(root);
    if (!root.save(file->string(), error))
    {
        appMsgf("Couldn't save file: %s (%s)", name.c_str(), error.c_str());
        return false;
    }
    // When this step fails, the new description is already saved and stays on disk.
    return saveNavmeshAndTerrain();
}
