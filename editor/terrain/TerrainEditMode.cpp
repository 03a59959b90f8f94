/*
 * Turns viewport drags, clicks and keys into work for the current terrain tool. A drag passes
 * through BeginStroke, which traces the ray, opens the transaction and prepares the tool;
 * MoveStroke then only moves the stored hit, TickStroke applies the tool at that hit, and
 * EndStroke closes both tool and transaction. The terrain list, the hit and the button kept at the
 * start are what the later steps work from. Clicks and keys outside a drag go through InputKey,
 * and the drawing methods read the same stored hit.
 */
#include "editor/terrain/TerrainEditMode.h"

#include "editor/terrain/TerrainBasicTools.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "editor/terrain/TerrainSelActor.h"

#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

namespace
{
    struct FToolName
    {
        const wchar_t* Name;
        FEdModeTerrainEditing::ETool Tool;
        // What the Edit menu's Undo names a stroke of the tool.
        const wchar_t* Edit;
    };
    // The one list behind SetCurrentTool, HasTool, GetCurrentToolName and the undo titles. A tool
    // missing here cannot be chosen by name. ETool::None is left out on purpose of the lookup: its
    // name comes back empty.
    constexpr FToolName ToolNames[] = {
        {L"Quad Select", FEdModeTerrainEditing::ETool::QuadSelect, L"Paste Quads"},
        {L"Terrain Speckle", FEdModeTerrainEditing::ETool::Speckle, L"Terrain Speckle"},
        {L"Terrain Gradient", FEdModeTerrainEditing::ETool::Gradient, L"Terrain Gradient"},
        {L"Paint", FEdModeTerrainEditing::ETool::Paint, L"Terrain Paint"},
        {L"Smooth", FEdModeTerrainEditing::ETool::Smooth, L"Terrain Smooth"},
        {L"Flatten", FEdModeTerrainEditing::ETool::Flatten, L"Terrain Flatten"},
    };
    // A height paint tick at Strength 1 raises by this many raw units a
    // second at the brush's full weight (the speckle dabs' scale).
    constexpr float PaintHeightSteps = 128.0f;
    // The brush squares float this far above the surface so the terrain
    // does not hide them.
    constexpr float BrushLift = 4.0f;
    // The gradient's cursor trace runs this far up and down.
    constexpr float TraceReach = 262144.0f;

    // World distance between neighbouring vertices along X; CellY is the same along Y. Dividing a
    // world offset from the terrain's Location by these gives a position in vertices.
    float CellX(const ATerrain& aTerrain) { return aTerrain.DrawScale * aTerrain.DrawScale3D.X; }
    float CellY(const ATerrain& aTerrain) { return aTerrain.DrawScale * aTerrain.DrawScale3D.Y; }
}

FEdModeTerrainEditing& FEdModeTerrainEditing::Get()
{
    // Built once, on the first call. The options must be loaded before they are copied, or the
    // brush would start from the built-in defaults. It is a one-time copy: a later change to
    // Options does not reach Settings from here.
    static FEdModeTerrainEditing mode = [] {
        FEdModeTerrainEditing made;
        made.Options.Load();
        made.Settings.SpeckleRadiusMin = made.Options.SpeckleRadiusMin;
        made.Settings.SpeckleRadiusMax = made.Options.SpeckleRadiusMax;
        made.Settings.OpacityMin = made.Options.OpacityMin;
        made.Settings.OpacityMax = made.Options.OpacityMax;
        return made;
    }();
    return mode;
}

bool FEdModeTerrainEditing::SetCurrentTool(const wchar_t* aName)
{
    for (const FToolName& entry : ToolNames)
        if (aName != nullptr && wcscasecmp(entry.Name, aName) == 0)
        {
            // The running stroke must end while mTool is still the old tool, since EndStroke looks
            // at mTool to decide whether the quad tool needs closing. Choosing the tool that is
            // already current ends the stroke too.
            if (mStroking)
                EndStroke();
            mTool = entry.Tool;
            return true;
        }
    return false;
}

bool FEdModeTerrainEditing::HasTool(const wchar_t* aName)
{
    for (const FToolName& entry : ToolNames)
        if (aName != nullptr && wcscasecmp(entry.Name, aName) == 0)
            return true;
    return false;
}

const wchar_t* FEdModeTerrainEditing::GetCurrentToolName() const
{
    for (const FToolName& entry : ToolNames)
        if (entry.Tool == mTool)
            return entry.Name;
    return L"";
}

// Tests each terrain and keeps the hit closest to aStart; on a tie the earlier one in the list
// stays. aHit is written only when something is hit, so callers may keep their old value on a
// miss.
ATerrain* FEdModeTerrainEditing::TraceTerrain(const std::vector<ATerrain*>& aTerrains, const FVector& aStart,
                                              const FVector& aEnd, FVector& aHit)
{
    ATerrain* nearest = nullptr;
    float best = 0.0f;
    for (ATerrain* terrain : aTerrains)
    {
        FCheckResult hit;
        if (terrain == nullptr || !terrain->LineCheck(aStart, aEnd, hit))
            continue;
        const float distance = (hit.Location - aStart).Size();
        // The null test lets the first hit in whatever its distance, as best holds no real
        // distance until then.
        if (nearest == nullptr || distance < best)
        {
            nearest = terrain;
            best = distance;
            aHit = hit.Location;
        }
    }
    return nearest;
}

// The order matters: the trace must succeed before a transaction is opened, and the terrains must
// be recorded in it before a tool can change them. An early return leaves no stroke and no open
// transaction.
bool FEdModeTerrainEditing::BeginStroke(const std::vector<ATerrain*>& aTerrains, const FVector& aStart, const FVector& aEnd,
                                        bool aLeft)
{
    if (mTool == ETool::None)
        return false;
    mTerrains = aTerrains;
    ATerrain* picked = TraceTerrain(mTerrains, aStart, aEnd, mHit);
    // On a miss mHit keeps its old value, but this flag turns false and so hides the brush.
    mHasHit = picked != nullptr;
    if (!mHasHit)
        return false;
    mStroking = true;
    mLeft = aLeft;
    // The flag keeps a second BeginStroke without an EndStroke in between from opening another
    // transaction; the stroke then goes on in the one already open.
    if (Transactor != nullptr && !mInTransaction)
    {
        // Every terrain: the heights setters write neighbours' shared edges too.
        const FToolName* entry = std::find_if(std::begin(ToolNames), std::end(ToolNames),
                                              [this](const FToolName& aEntry) { return aEntry.Tool == mTool; });
        Transactor->Begin(entry != std::end(ToolNames) ? entry->Edit : L"Terrain Edit");
        mInTransaction = true;
        for (ATerrain* terrain : mTerrains)
            if (terrain != nullptr)
                Transactor->ModifyTerrain(*terrain);
    }
    switch (mTool)
    {
    case ETool::QuadSelect:
        // The quad tool is a shared object outside this mode, so it is handed the current
        // transactor at each stroke, before its own BeginStroke.
        GQuadSelectTool().Transactor = Transactor;
        GQuadSelectTool().BeginStroke();
        break;
    case ETool::Speckle:
        // The list belongs to a single stroke, so what the previous one left is dropped.
        Speckle.ModifiedTerrains.clear();
        break;
    case ETool::Gradient:
        // A drag reaches the gradient tool as a button press with Ctrl held and Shift up; Shift
        // clicks come by way of HandleClick.
        Gradient.InputKey(aLeft ? L"LeftMouseButton" : L"RightMouseButton", false, true, &mHit, mTerrains, Settings);
        break;
    case ETool::Flatten:
    {
        const float cellX = CellX(*picked);
        const float cellY = CellY(*picked);
        // Rounds to the nearest vertex: with cells of 256, a hit 700 units from the origin is 2.73
        // cells along and picks vertex 3.
        const auto x = static_cast<std::int32_t>(std::lround((mHit.X - picked->Location.X) / cellX));
        const auto y = static_cast<std::int32_t>(std::lround((mHit.Y - picked->Location.Y) / cellY));
        // Sampled once, so the whole stroke levels towards one height, even on other terrains. The
        // clamp keeps a hit at the border, where rounding may step over, on a real vertex.
        mFlattenHeight = picked->GetHeight(std::clamp(x, 0, picked->NumVerticesX - 1), std::clamp(y, 0, picked->NumVerticesY - 1));
        break;
    }
    case ETool::Paint:
    case ETool::Smooth:
    case ETool::None:
        break;
    }
    return true;
}

void FEdModeTerrainEditing::MoveStroke(const FVector& aStart, const FVector& aEnd)
{
    // Traced into a local, and taken over only on a hit: when the mouse leaves the terrains, the
    // brush stays where it last touched one and goes on working there.
    FVector hit;
    if (TraceTerrain(mTerrains, aStart, aEnd, hit) != nullptr)
    {
        mHit = hit;
        mHasHit = true;
    }
}

// Compares the square of side 2 * RadiusMax around the hit with each terrain's X and Y extent;
// height plays no part. The bounds are inclusive, so a brush that just touches an edge counts.
std::vector<ATerrain*> FEdModeTerrainEditing::TerrainsUnderBrush() const
{
    std::vector<ATerrain*> under;
    const float radius = Settings.RadiusMax;
    for (ATerrain* terrain : mTerrains)
    {
        // With fewer than two vertices along a side there is no quad to work on.
        if (terrain == nullptr || terrain->NumVerticesX < 2 || terrain->NumVerticesY < 2)
            continue;
        const float minX = terrain->Location.X;
        const float minY = terrain->Location.Y;
        const float maxX = minX + CellX(*terrain) * static_cast<float>(terrain->NumPatchesX());
        const float maxY = minY + CellY(*terrain) * static_cast<float>(terrain->NumPatchesY());
        // For a terrain from 0 to 5120 and a radius of 512, a hit at X = -500 still reaches it
        // (-500 + 512 = 12), while one at -600 does not.
        if (mHit.X + radius >= minX && mHit.X - radius <= maxX && mHit.Y + radius >= minY && mHit.Y - radius <= maxY)
            under.push_back(terrain);
    }
    return under;
}

// Works at the last stored hit, so a mouse held still goes on applying. The gradient is given
// every terrain of the stroke, because its area follows from its own points and not from the
// brush.
void FEdModeTerrainEditing::TickStroke(float aDeltaTime)
{
    if (!mStroking)
        return;
    const std::vector<ATerrain*> under = TerrainsUnderBrush();
    switch (mTool)
    {
    case ETool::QuadSelect:
        for (ATerrain* terrain : under)
            if (ULevel* level = terrain->GetLevel())
            {
                // The brush centre in this terrain's vertices, which is the unit
                // FTerrainBrushRect::Of is given here; the radius stays in world units.
                const float localX = (mHit.X - terrain->Location.X) / CellX(*terrain);
                const float localY = (mHit.Y - terrain->Location.Y) / CellY(*terrain);
                GQuadSelectTool().Apply(*level, *terrain, FTerrainBrushRect::Of(*terrain, localX, localY, Settings.RadiusMax),
                                        mLeft ? 1.0f : -1.0f);
            }
        break;
    case ETool::Speckle:
        Speckle.Tick(aDeltaTime, Settings, Options.SpeckleSpeedMultiplier, under, mHit, mLeft);
        break;
    case ETool::Gradient:
        Gradient.Apply(mTerrains, Settings);
        break;
    case ETool::Paint:
    case ETool::Smooth:
    case ETool::Flatten:
        TickShaping(aDeltaTime, under);
        break;
    case ETool::None:
        break;
    }
}

// Builds one dab per terrain in that terrain's own vertex units and hands it to the current tool.
// The tools collect the terrains they changed in written, so that patches are refreshed only for
// those.
void FEdModeTerrainEditing::TickShaping(float aDeltaTime, const std::vector<ATerrain*>& aUnder)
{
    std::vector<ATerrain*> written;
    for (ATerrain* terrain : aUnder)
    {
        const float cellX = CellX(*terrain);
        const float cellY = CellY(*terrain);
        FTerrainPaintDab dab;
        // A layer index of -1 stands for the heights. Only Paint can address a layer, and the sign
        // also picks the strength formula below: at Strength 50 and a tick of 0.02 seconds a layer
        // gets 50 / 100 * 0.02 * 10 = 0.1, the heights 50 * 0.02 * 128 = 128 at a Z scale of 1.
        dab.LayerIndex = mTool == ETool::Paint ? Settings.LayerIndex : -1;
        dab.LocalX = (mHit.X - terrain->Location.X) / cellX;
        dab.LocalY = (mHit.Y - terrain->Location.Y) / cellY;
        dab.MinRadius = Settings.RadiusMin / cellX;
        // The outer radius is never taken below the inner one, even if the settings hold them the
        // other way round.
        dab.MaxRadius = std::max(Settings.RadiusMax, Settings.RadiusMin) / cellX;
        dab.Direction = mLeft ? 1.0f : -1.0f;
        // Heights: raw units a second scaled to the terrain's height scale;
        // weights: the paint dab's own steps, a tenth of a second's worth a tick.
        dab.Strength = dab.LayerIndex < 0 ? Settings.Strength / terrain->DrawScale3D.Z * aDeltaTime * PaintHeightSteps
                                          : Settings.Strength / 100.0f * aDeltaTime * 10.0f;
        // The brush's square: vertices past the edge belong to the
        // neighbour, which the stroke reaches on its own.
        dab.MinX0 = std::max(0, static_cast<std::int32_t>(std::floor(dab.LocalX - dab.MaxRadius)));
        dab.MinY0 = std::max(0, static_cast<std::int32_t>(std::floor(dab.LocalY - dab.MaxRadius)));
        // Rounded outwards, then held to the last vertex: a centre at 10.4 with a radius of 2
        // covers vertices 8 to 13, which becomes 8 to 10 on a terrain of 11 vertices.
        dab.MaxX0 = std::min(terrain->NumVerticesX - 1, static_cast<std::int32_t>(std::ceil(dab.LocalX + dab.MaxRadius)));
        dab.MaxY0 = std::min(terrain->NumVerticesY - 1, static_cast<std::int32_t>(std::ceil(dab.LocalY + dab.MaxRadius)));
        if (mTool == ETool::Paint)
            TerrainPaint(*terrain, dab, written);
        else if (mTool == ETool::Smooth)
            TerrainSmooth(*terrain, dab, Settings.Strength, aDeltaTime, written);
        else
            TerrainFlatten(*terrain, dab, mFlattenHeight, Settings.Strength, aDeltaTime, written);
    }
    // Done after all dabs of the tick, and over the terrain's full patch range instead of the
    // brush's square.
    for (ATerrain* terrain : written)
        terrain->UpdatePatches(0, 0, terrain->NumPatchesX(), terrain->NumPatchesY());
}

// Does no harm when no stroke is running: the quad tool is told only if one was, and the
// transaction is ended only if one was opened here.
void FEdModeTerrainEditing::EndStroke()
{
    if (mStroking && mTool == ETool::QuadSelect)
        GQuadSelectTool().EndStroke();
    mStroking = false;
    if (mInTransaction && Transactor != nullptr)
        Transactor->End();
    // Reset even when Transactor has become null in the meantime, so that the next stroke can open
    // its own transaction.
    mInTransaction = false;
}

// The ray may miss: the tool then gets a null pointer in place of the hit and decides for itself
// whether the key still means something. The brush tools without key handling return false, which
// leaves the key to others.
bool FEdModeTerrainEditing::InputKey(const std::vector<ATerrain*>& aTerrains, const wchar_t* aKey, bool aShift, bool aCtrl,
                                     const FVector& aStart, const FVector& aEnd)
{
    FVector hit;
    const bool picked = TraceTerrain(aTerrains, aStart, aEnd, hit) != nullptr;
    switch (mTool)
    {
    case ETool::Gradient:
        return Gradient.InputKey(aKey, aShift, aCtrl, picked ? &hit : nullptr, aTerrains, Settings);
    case ETool::QuadSelect:
        return GQuadSelectTool().InputKey(aCtrl, aKey, Settings.Strength, picked ? &hit.Z : nullptr);
    case ETool::Speckle:
    case ETool::Paint:
    case ETool::Smooth:
    case ETool::Flatten:
    case ETool::None:
        break;
    }
    return false;
}

void FEdModeTerrainEditing::AddBrushLines(std::vector<FWorldLine>& aLines) const
{
    if (!mHasHit || mTool == ETool::None)
        return;
    const FLinearColor inner{1.0f, 1.0f, 0.0f, 1.0f};
    const FLinearColor outer{1.0f, 0.5f, 0.0f, 1.0f};
    const float z = mHit.Z + BrushLift;
    // Two passes of four lines, the inner square first. All corners take the height of the hit, so
    // the squares are flat and do not follow slopes.
    for (const auto& [radius, colour] : {std::pair{Settings.RadiusMin, inner}, std::pair{Settings.RadiusMax, outer}})
    {
        const FVector corners[] = {FVector(mHit.X - radius, mHit.Y - radius, z), FVector(mHit.X + radius, mHit.Y - radius, z),
                                   FVector(mHit.X + radius, mHit.Y + radius, z), FVector(mHit.X - radius, mHit.Y + radius, z)};
        // The modulo closes the square: the line from corner 3 runs back to corner 0.
        for (int i = 0; i < 4; ++i)
            aLines.push_back(FWorldLine{corners[i], corners[(i + 1) % 4], colour});
    }
}

std::vector<ATerrain*> FEdModeTerrainEditing::WorldTerrains()
{
    std::vector<ATerrain*> terrains;
    // Without a world the list is empty, and a stroke or click then hits nothing. Actors pending
    // kill are left out so that no tool edits a terrain on its way out.
    if (GWorld != nullptr)
        for (FActorIterator it(*GWorld); it; ++it)
            if (AActor* actor = *it; !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                terrains.push_back(static_cast<ATerrain*>(actor));
    return terrains;
}

bool FEdModeTerrainEditing::StartDrag(const FVector& aStart, const FVector& aEnd, bool aLeft)
{
    return BeginStroke(WorldTerrains(), aStart, aEnd, aLeft);
}

void FEdModeTerrainEditing::Render(FEditorDrawInterface& aDraw) const
{
    if (!mHasHit)
        return;
    if (mTool == ETool::QuadSelect)
    {
        // Snapped, the box stands at each terrain's origin; else at the hit.
        std::vector<ATerrain*> under = TerrainsUnderBrush();
        // Without snapping, the box stands at the hit whichever terrain it is drawn for, so one
        // terrain is enough. The null test has to come first, as there may be no selection actor
        // to ask.
        if (!under.empty() && (GetQuadSelectionActor() == nullptr || (GetQuadSelectionActor()->QuadSelOptions & QSO_SnapToActor) == 0))
            under.resize(1);
        for (const ATerrain* terrain : under)
            GQuadSelectTool().Render(aDraw, *terrain, mHit);
    }
    else if (mTool == ETool::Gradient)
    {
        FVector down;
        // Looks straight down through the hit's X and Y from far above, so the point drawn lies on
        // the surface as it is now, even if the stroke has changed the height since the hit. Where
        // terrains overlap, the highest surface wins.
        const bool found = TraceTerrain(mTerrains, FVector(mHit.X, mHit.Y, TraceReach), FVector(mHit.X, mHit.Y, -TraceReach), down) != nullptr;
        Gradient.Render(aDraw, found ? &down : nullptr, Settings);
    }
}

bool FEdModeTerrainEditing::HandleClick(FEditorViewportClient& aClient, HHitProxy* aProxy, const FViewportClick& aClick)
{
    static_cast<void>(aClient), static_cast<void>(aProxy);
    // Anything other than the left or right button is passed on as the middle one.
    const wchar_t* key = aClick.Button == FEditorViewportClient::Button_Left    ? L"LeftMouseButton"
                         : aClick.Button == FEditorViewportClient::Button_Right ? L"RightMouseButton"
                                                                                : L"MiddleMouseButton";
    const std::vector<ATerrain*> terrains = WorldTerrains();
    const FVector end = aClick.Origin + aClick.Direction * TraceReach;
    FVector hit;
    // A click that misses leaves the brush and its terrain list as they were, but is still sent to
    // the tool, which may act without a hit.
    if (TraceTerrain(terrains, aClick.Origin, end, hit) != nullptr)
    {
        // The brush (and what the tools draw at it) follows the click.
        mTerrains = terrains;
        mHit = hit;
        mHasHit = true;
    }
    return InputKey(terrains, key, aClick.bShift, aClick.bCtrl, aClick.Origin, end);
}

bool FEdModeTerrainEditing::InputViewportKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent)
{
    // Only the press counts, not the release or a repeat. Escape needs no position, so the empty
    // terrain list makes the trace miss and the tool gets no hit. If the tool does not take the
    // key, the base class handles it.
    if (aEvent == IE_Pressed && aKey == FName(L"Escape") && InputKey({}, L"Escape", false, false, FVector(), FVector()))
        return true;
    return FEdMode::InputViewportKey(aClient, aKey, aEvent);
}
