// The static meshes of the quad selection: their map text in selection
// space, and pasting it with the copy.
#include "editor/terrain/TerrainSelActor.h"

#include "editor/terrain/TerrainFollowDrag.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMapValue.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Yaw is counted in 65536ths of a full circle, so this is 90 degrees.
    constexpr std::int32_t QuarterTurn = 16384;
    constexpr float StandTolerance = 1.1920929e-7f;

    // The selection only ever turns by quarter turns: exact.
    FVector TurnByYaw(FVector aOffset, std::int32_t aYaw)
    {
        // The double modulo folds negative yaw into 0 to 3 turns: -16384 gives -1, then -1 + 4 =
        // 3, the same heading as three positive turns.
        const std::int32_t turns = ((aYaw / QuarterTurn) % 4 + 4) % 4;
        for (std::int32_t turn = 0; turn < turns; ++turn)
            aOffset = FVector(-aOffset.Y, aOffset.X, aOffset.Z);
        return aOffset;
    }
}

void AARV_TerrainSelStaticMeshActor::ExportMeshText()
{
    const FVector centre = PointsCentre(SelectedPoints);
    FMapData data;
    for (AActor* actor : SelectedMeshes)
    {
        // Null and dying actors are left out of the text but stay in SelectedMeshes.
        if (actor == nullptr || actor->IsPendingKill())
            continue;
        FMapActor entry;
        entry.ClassPath = actor->GetClass()->GetPathName();
        actor->ExportProperties(entry.Properties);
        // The turn comes before the mirror, and the order matters: with one turn and X mirrored,
        // (100, 0) becomes (0, 100), while mirroring first would give (0, -100).
        const FVector placed = TurnByYaw(actor->Location - centre, SelectionRotation.Yaw) * SelectionMirror;
        // The exported world position has to go before the selection-space one is added, or the
        // entry would carry two Location values.
        std::erase_if(entry.Properties, [](const auto& aProperty) { return aProperty.first == L"Location"; });
        entry.Properties.emplace_back(L"Location", MapValue::Vector(placed));
        data.Actors.push_back(std::move(entry));
    }
    MeshText = appFromUTF8(WriteMapText(data));
}

std::vector<AActor*> AARV_TerrainSelStaticMeshActor::PasteStaticMeshes(ATerrain& aTerrain, std::int32_t aMinX0,
                                                                       std::int32_t aMinY0, std::int32_t aMaxX0,
                                                                       std::int32_t aMaxY0, std::string& aError)
{
    ULevel* level = aTerrain.GetLevel();
    if (level == nullptr || CopiedMeshText.empty())
        return {};
    FMapData data;
    if (!ParseMapText(appToUTF8(CopiedMeshText), "mesh text", data, aError))
        return {};
    // The count must be read before spawning, since the actors past it are taken to be the pasted
    // ones.
    const std::size_t before = level->GetActors().size();
    // The brush centre's vertex less one, as the copy's own placement.
    const FVector origin(static_cast<float>((aMaxX0 - aMinX0) / 2 + aMinX0 - 1) * aTerrain.DrawScale3D.X * aTerrain.DrawScale +
                             aTerrain.Location.X,
                         static_cast<float>((aMaxY0 - aMinY0) / 2 + aMinY0 - 1) * aTerrain.DrawScale3D.Y * aTerrain.DrawScale +
                             aTerrain.Location.Y,
                         0.0f);
    if (!SpawnMapActors(*level, data, origin, "mesh text", aError))
        return {};
    std::vector<AActor*> pasted(level->GetActors().begin() + static_cast<std::ptrdiff_t>(before), level->GetActors().end());
    for (AActor* actor : pasted)
    {
        float ground = 0.0f;
        // Only Z is corrected, because the origin carries no height of its own. A mesh for which
        // no terrain vertex is found keeps its spawned height.
        if (FindTerrainVertexZ(*level, actor->Location, ground) && std::fabs(ground - actor->Location.Z) > StandTolerance)
            actor->Location.Z = ground;
    }
    return pasted;
}
