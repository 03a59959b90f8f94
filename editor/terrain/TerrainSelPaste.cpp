// Pasting the copy of the quad selection onto terrains.
#include "editor/terrain/TerrainSelActor.h"

#include "editor/terrain/TerrainAccess.h"

#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Height samples per scaled world unit: a world height divided by the terrain's Z scale and
    // multiplied by this gives steps.
    constexpr float HeightSteps = 128.0f;
    // Displace adds this share of the copied relief per paste.
    constexpr float DisplaceShare = 0.25f;

    // A null terrain is simply not found, so callers may ask about a target that lies on no
    // terrain.
    bool Holds(const std::vector<ATerrain*>& aList, const ATerrain* aTerrain)
    {
        return std::find(aList.begin(), aList.end(), aTerrain) != aList.end();
    }
}

// Keeps PastedTerrains free of duplicates. PasteSelection never empties the list, so an entry
// blocks later pastes onto that terrain for as long as it stays.
void AARV_TerrainSelStaticMeshActor::NotePasted(ATerrain& aTerrain)
{
    if (!Holds(PastedTerrains, &aTerrain))
        PastedTerrains.push_back(&aTerrain);
}

// Works in passes: map every copied point to a terrain vertex, merge layers, write heights and
// weights, then match seams and update patches. Layers come before weights because WriteQuadAlpha
// walks the layer list of the terrain it writes.
void AARV_TerrainSelStaticMeshActor::PasteSelection(ATerrain& aTerrain, std::int32_t aMinX0, std::int32_t aMinY0,
                                                    std::int32_t aMaxX0, std::int32_t aMaxY0, float aDirection,
                                                    std::int32_t aMode)
{
    if (Holds(PastedTerrains, &aTerrain))
        return;
    // The terrains this stroke wrote already keep what it wrote: a second
    // terrain under the brush must not paste onto them again (Displace
    // would add its relief twice).
    const std::vector<ATerrain*> written = PastedTerrains;
    const float scaleX = aTerrain.DrawScale * aTerrain.DrawScale3D.X;
    const float scaleY = aTerrain.DrawScale * aTerrain.DrawScale3D.Y;
    const bool snap = (QuadSelOptions & QSO_SnapToActor) != 0;
    std::vector<FTerrainVertex> targets;
    targets.reserve(CopiedPoints.size());
    for (const FVector& point : CopiedPoints)
    {
        float x = 0.0f;
        float y = 0.0f;
        if (snap)
        {
            // Snapped points keep their copied world position; the brush rectangle plays no part.
            x = (point.X - aTerrain.Location.X) / aTerrain.DrawScale / aTerrain.DrawScale3D.X;
            y = (point.Y - aTerrain.Location.Y) / aTerrain.DrawScale / aTerrain.DrawScale3D.Y;
        }
        else
        {
            // Otherwise the copy's centre lands on the rectangle's middle, halved as integers: for
            // 10 to 15 that is 5 / 2 + 10 = 12. A point 1024 units right of CopyCenter at scale
            // 256 then goes to 16.
            x = (point.X - CopyCenter.X) / scaleX + static_cast<float>((aMaxX0 - aMinX0) / 2 + aMinX0);
            y = (point.Y - CopyCenter.Y) / scaleY + static_cast<float>((aMaxY0 - aMinY0) / 2 + aMinY0);
        }
        // The casts drop the fraction towards zero. The vertex found may belong to another terrain
        // than aTerrain, so all later writes go through target.Terrain.
        FTerrainVertex target = FindTerrainForVertex(&aTerrain, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        if (Holds(written, target.Terrain))
            target.Terrain = nullptr;
        // Pushed even without a terrain, since the index in targets must stay the index into
        // CopiedPoints and CopiedAlpha.
        targets.push_back(target);
    }
    if ((QuadSelOptions & QSO_Layer) != 0)
    {
        // Only the brush's own terrain loses its layers; other terrains reached keep theirs and
        // have the copied ones merged in.
        aTerrain.Layers.clear();
        for (const FTerrainVertex& target : targets)
            if (target.Terrain != nullptr)
            {
                NotePasted(*target.Terrain);
                MergeCopiedLayers(*target.Terrain);
            }
    }
    for (std::size_t point = 0; point < targets.size(); ++point)
    {
        const FTerrainVertex& target = targets[point];
        if (target.Terrain == nullptr)
            continue;
        NotePasted(*target.Terrain);
        if ((QuadSelOptions & QSO_Height) != 0)
            WriteQuadHeight(*target.Terrain, target.X, target.Y, point, aDirection, aMode);
        if ((QuadSelOptions & QSO_Alpha) != 0)
            WriteQuadAlpha(point, *target.Terrain, AlphaSamplesPerVertex * target.X, AlphaSamplesPerVertex * target.Y);
    }
    // Noted even when no point landed on it, so the next call for this terrain returns at once.
    NotePasted(aTerrain);
    // The terrains around the brush's one, then it, then every terrain the
    // paste reached: weights compacted, seams matched (a locked edge keeps
    // its samples and the other side takes them).
    for (ATerrain* neighbor : aTerrain.Neighbors)
        if (neighbor != nullptr)
        {
            CompactTerrainAlphaMaps(*neighbor);
            MatchTerrainSeams(*neighbor, &mStepWritten);
        }
    CompactTerrainAlphaMaps(aTerrain);
    MatchTerrainSeams(aTerrain, &mStepWritten);
    // The list still holds the terrains of earlier calls, so their seams are matched against the
    // new heights too.
    for (ATerrain* pasted : PastedTerrains)
        MatchTerrainSeams(*pasted, &mStepWritten);
    // One new revision per terrain this step wrote (neighbours through
    // their shared edges and seams too), so the renderer redraws each once.
    for (ATerrain* terrain : mStepWritten)
        terrain->UpdatePatches(0, 0, terrain->NumPatchesX(), terrain->NumPatchesY());
    mStepWritten.clear();
}

void AARV_TerrainSelStaticMeshActor::WriteQuadHeight(ATerrain& aTerrain, std::int32_t aX, std::int32_t aY,
                                                     std::size_t aPoint, float aDirection, std::int32_t aMode)
{
    const float z = CopiedPoints[aPoint].Z;
    // World paste height in steps: 512 units above the terrain at Z scale 256 and DrawScale 1
    // gives 2 * 128 = 256. The copied z is added unscaled, so it must already be in steps.
    const float base = (PasteHeight - aTerrain.Location.Z) / aTerrain.DrawScale3D.Z / aTerrain.DrawScale * HeightSteps;
    const bool positive = aDirection > 0.0f;
    std::uint16_t current = 0;
    const bool known = TerrainGetHeight(&aTerrain, aX, aY, current);
    const float now = static_cast<float>(current);
    float value = 0.0f;
    switch (aMode)
    {
    case QSPM_Displace:
        if (!known)
            return;
        // With now 33000, z 400 and base 0 this gives 33100, or 32900 for a negative direction. It
        // needs the present height, hence the return above when there is none.
        value = positive ? now + z * DisplaceShare + base : now - (z * DisplaceShare + base);
        break;
    case QSPM_Combine:
        if (!known)
            return;
        // Combine only ever raises with a positive direction and only lowers with a negative one.
        // The relief is mirrored about HeightZero, but base keeps its sign: z 400 and base -100
        // give HeightZero + 300 or HeightZero - 500.
        value = positive ? std::max(now, z + base + HeightZero) : std::min(now, HeightZero - z + base);
        break;
    default:
        value = positive ? z + base + HeightZero : HeightZero - z + base;
        break;
    }
    // A NaN would pass through the clamp, and converting it to an integer is undefined.
    if (!std::isfinite(value))
        return;
    // The limits lie one step outside the 16-bit range, so the cast cannot overflow and
    // TerrainSetHeight can still tell a value that was out of range.
    TerrainSetHeight(&aTerrain, aX, aY, static_cast<std::int64_t>(std::trunc(std::clamp(value, -1.0f, 65536.0f))),
                     &mStepWritten);
}

void AARV_TerrainSelStaticMeshActor::WriteQuadAlpha(std::size_t aPoint, ATerrain& aTerrain, std::int32_t aX0,
                                                    std::int32_t aY0)
{
    // The copy may hold fewer weights than points; a point without its full block of words is left
    // alone.
    if (CopiedAlpha.size() < AlphaWordsPerPoint * aPoint + AlphaWordsPerPoint)
        return;
    for (std::int32_t r = 0; r < AlphaSamplesPerVertex; ++r)
        for (std::int32_t c = 0; c < AlphaSamplesPerVertex; ++c)
        {
            const std::uint32_t word =
                CopiedAlpha[AlphaWordsPerPoint * aPoint + static_cast<std::size_t>(AlphaSamplesPerVertex * r + c)];
            const std::size_t layers = std::min(aTerrain.Layers.size(), MaxLayers);
            // Byte j of the word is layer j's weight: 0x0000FF40 gives layer 0 the weight 64 and
            // layer 1 255. MaxLayers bounds the shift.
            for (std::size_t j = 0; j < layers; ++j)
                if (aTerrain.Layers[j].AlphaMapIndex != -1)
                    TerrainSetAlpha(aTerrain, static_cast<std::int32_t>(j), aX0 + c, aY0 + r,
                                    static_cast<std::uint8_t>(word >> (8 * j)));
        }
}

void AARV_TerrainSelStaticMeshActor::MergeCopiedLayers(ATerrain& aTerrain)
{
    for (const FTerrainLayer& copied : CopiedLayers)
    {
        auto& layers = aTerrain.Layers;
        // The first layer is compared here and skipped by the loop below, so nothing is ever
        // inserted in front of it.
        if (!layers.empty() && layers.front().TexturePath == copied.TexturePath)
            continue;
        std::size_t insertAt = layers.size();
        bool skip = false;
        for (std::size_t index = 1; index < layers.size(); ++index)
        {
            if (layers[index].TexturePath == copied.TexturePath || copied.TexturePath.empty())
            {
                skip = true;
                break;
            }
            if (layers[index].Priority == copied.Priority)
            {
                debugf("Warning", "Multiple Terrain Layers are using the same draw priority [%d]. %s - %s",
                       copied.Priority, appToUTF8(layers[index].TexturePath).c_str(),
                       appToUTF8(copied.TexturePath).c_str());
                skip = true;
                break;
            }
            if (layers[index].Priority > copied.Priority)
            {
                // Goes before the first higher priority: with 10 and 30 behind the first layer, a
                // copied 20 takes index 2. A repeated call finds it by texture and adds no second
                // one.
                insertAt = index;
                break;
            }
        }
        if (skip)
            continue;
        // A new record: the copied layer's setup (texture, its mapping and
        // draw priority) and nothing of the source terrain's own (its
        // weight map's id, its alpha map).
        FTerrainLayer added;
        added.Setup = copied.Setup;
        added.Texture = copied.Texture;
        added.TexturePath = copied.TexturePath;
        added.Priority = copied.Priority;
        added.AlphaMapIndex = -1;
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(insertAt), added);
    }
}
