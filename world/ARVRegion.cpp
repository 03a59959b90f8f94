/*
 * Keeps a region as a list of points in its component and gives it bounds, editor lines and a text
 * form in the map. AARVRegion creates the component on demand and hands map properties to it;
 * points come in through ImportPoint, which only notes the names of attached actors. PostBeginPlay
 * later turns those names into pointers, adds default points to an empty region and updates the
 * components, in that order. Points stay in local space and are transformed to world space for
 * drawing.
 */
#include "world/ARVRegion.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    constexpr float PointDrawSize = 15.0f;
    // A point's text is at most about 150 characters: 16 keep a line well
    // inside the map format's line length.
    constexpr std::size_t PointsPerLine = 16;
    // Segments of a drawn circle: smooth enough at editor distances.
    constexpr int CircleSegments = 16;
    constexpr FLinearColor OutlineColor{1.0f, 1.0f, 0.0f, 1.0f};
    constexpr FLinearColor HighlightColor{1.0f, 0.0f, 0.0f, 1.0f};

    // aSize is the full width of the cross: 15 reaches 7.5 units to either side of the centre. The
    // arms follow the world axes and do not turn with the region.
    void AddCross(std::vector<FWorldLine>& aLines, const FVector& aCentre, float aSize, const FLinearColor& aColor)
    {
        const float half = aSize * 0.5f;
        aLines.push_back({aCentre - FVector(half, 0, 0), aCentre + FVector(half, 0, 0), aColor});
        aLines.push_back({aCentre - FVector(0, half, 0), aCentre + FVector(0, half, 0), aColor});
        aLines.push_back({aCentre - FVector(0, 0, half), aCentre + FVector(0, 0, half), aColor});
    }

    // Draws a flat circle in the world's XY plane as 16 chords of 22.5 degrees. The last chord
    // ends at a full turn, so the ring closes on its start.
    void AddCircle(std::vector<FWorldLine>& aLines, const FVector& aCentre, float aRadius, const FLinearColor& aColor)
    {
        for (int segment = 0; segment < CircleSegments; ++segment)
        {
            const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / CircleSegments;
            const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(segment + 1) / CircleSegments;
            aLines.push_back({aCentre + FVector(std::cos(a0) * aRadius, std::sin(a0) * aRadius, 0.0f),
                              aCentre + FVector(std::cos(a1) * aRadius, std::sin(a1) * aRadius, 0.0f), aColor});
        }
    }

    // Splits "Key=Value Key=Value" at blanks (values hold none).
    std::vector<std::pair<FString, FString>> SplitFields(const FString& aText)
    {
        std::vector<std::pair<FString, FString>> fields;
        std::size_t position = 0;
        while (position < aText.size())
        {
            // After the last blank find gives npos, which min turns into the end of the text;
            // position then lands past the size and ends the loop. Repeated blanks, and the one
            // after a ";" between points, give empty tokens, which are skipped.
            const std::size_t end = std::min(aText.find(L' ', position), aText.size());
            const FString token = aText.substr(position, end - position);
            position = end + 1;
            if (token.empty())
                continue;
            // Splits at the first "=" only, so a later one stays in the value. A token without one
            // becomes a key with an empty value.
            const std::size_t equals = token.find(L'=');
            if (equals == FString::npos)
                fields.emplace_back(token, FString());
            else
                fields.emplace_back(token.substr(0, equals), token.substr(equals + 1));
        }
        return fields;
    }
}

// DrawScale multiplies each axis of DrawScale3D: (1, 2, 1) with a DrawScale of 3 scales by (3, 6,
// 3).
FMatrix AARVRegion::PointsToWorld() const
{
    return FMatrix::FromScale(DrawScale3D * DrawScale) * FMatrix::FromRotationTranslation(Rotation, Location);
}

// Parsed from the text on each call, so there is no second copy of the id to keep in step.
std::uint64_t FRegionPoint::getPointId() const
{
    return ParseSpecId(PointId);
}

// Compares the outline's edges pair by pair until two cross. Only X and Y count, so edges at
// different heights can still cross. The result is stored, not worked out on reading, so this must
// run again after the points or bClosed change. The work grows with the square of the number of
// points.
void UARVRegionComponent::UpdateSelfIntersection()
{
    // Tells on which side of the line from aA to aB the point aC lies: 1 or -1 for the two sides,
    // 0 on the line.
    const auto orient = [](const FVector& aA, const FVector& aB, const FVector& aC) {
        const float cross = (aB.X - aA.X) * (aC.Y - aA.Y) - (aB.Y - aA.Y) * (aC.X - aA.X);
        return (cross > 0.0f) - (cross < 0.0f);
    };
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    for (std::size_t i = 0; i + 1 < Points.size(); ++i)
        segments.emplace_back(i, i + 1);
    if (bClosed && !Points.empty())
        segments.emplace_back(Points.size() - 1, 0);
    bSelfIntersecting = false;
    for (std::size_t s = 0; s < segments.size() && !bSelfIntersecting; ++s)
        for (std::size_t t = s + 1; t < segments.size() && !bSelfIntersecting; ++t)
        {
            const FVector& a = Points[segments[s].first].Location;
            const FVector& b = Points[segments[s].second].Location;
            const FVector& c = Points[segments[t].first].Location;
            const FVector& d = Points[segments[t].second].Location;
            // Two edges cross when each has its ends on opposite sides of the other. For
            // (0,0)-(2,2) and (2,0)-(0,2) the sides are -1 and 1, then 1 and -1, so both products
            // are -1. Neighbouring edges share a point, which gives a 0 and so no crossing; edges
            // that only touch or lie along each other do not count either.
            bSelfIntersecting = orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
        }
}

void UARVRegionComponent::UpdateBounds()
{
    if (Owner != nullptr)
        BoundsOrigin = Owner->Location;
    FBox box;
    for (const FRegionPoint& point : Points)
        box += point.Location;
    // A region without points gets its local origin as the one point, so that the box is valid
    // before its extent is read.
    if (!box.IsValid)
        box += FVector();
    float widest = std::max(BoundsBoxExtent.X, BoundsBoxExtent.Y);
    if (widest < 1000.0f)
    {
        widest = 1000.0f;
        box += FVector(1000.0f, 1000.0f, 1000.0f);
    }
    BoundsBoxExtent = box.GetExtent();
    BoundsSphereRadius = std::max(widest, BoundsBoxExtent.Z);
}

// Appends to aLines without clearing it. An open region is a chain of edges through its points; a
// closed one is a fence, with a post at each point and the outline drawn at the bottom and again
// at the top. Four closed points without circles give 24 lines: 12 for the crosses, 4 posts and 4
// edges at each level.
void UARVRegionComponent::GetDynamicLines(std::vector<FWorldLine>& aLines) const
{
    // Designers' drawing: neither the game nor the editor's play shows regions.
    if (!GIsEditor || GIsPlayInEditorWorld || Points.empty())
        return;
    const FMatrix toWorld = GetLocalToWorld();
    const FLinearColor& outline = bHighlighted ? HighlightColor : OutlineColor;
    // Added after the transform, so the fence rises along the world's Z and Height is not scaled
    // with the region.
    const FVector up(0.0f, 0.0f, Height);
    FVector previous;
    for (std::size_t index = 0; index < Points.size(); ++index)
    {
        const FVector at = toWorld.TransformPosition(Points[index].Location);
        AddCross(aLines, at, PointDrawSize, PointColor);
        if (bDrawRadius && Radius > 2.0f)
            AddCircle(aLines, at, Radius, PointColor);
        if (bClosed)
        {
            aLines.push_back({at, at + up, outline});
            // The upper ring does not depend on bDrawRadius. With no height it would lie at the
            // level of the point itself, hence the second test.
            if (Radius > 20.0f && Height > 0.0001f)
                AddCircle(aLines, at + up, Radius, PointColor);
        }
        if (index > 0)
        {
            aLines.push_back({previous, at, outline});
            if (bClosed)
                aLines.push_back({previous + up, at + up, outline});
        }
        previous = at;
    }
    // previous now holds the last point, from which the closing edge runs back to the first. With
    // two points that edge would repeat the one already drawn.
    if (bClosed && Points.size() > 2)
    {
        const FVector first = toWorld.TransformPosition(Points.front().Location);
        aLines.push_back({previous, first, outline});
        aLines.push_back({previous + up, first + up, outline});
    }
}

// Reports the attached actors to the garbage collector, which would not otherwise learn of these
// pointers from the point list.
void UARVRegionComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FRegionPoint& point : Points)
        AddReferencedObject(aObjects, point.AttachedActor);
}

// Reads one point from "Key=Value" fields in any order and appends it. An unknown key, a bad value
// or an empty text refuses the whole point, and then neither the point nor its attachment is
// stored. Fields left out keep the defaults of FRegionPoint, and of a repeated key the last one
// counts.
bool UARVRegionComponent::ImportPoint(const FString& aValue)
{
    FRegionPoint point;
    FString attached;
    const auto fields = SplitFields(aValue);
    if (fields.empty())
        return false;
    for (const auto& [key, value] : fields)
    {
        bool parsed = true;
        if (key == L"Location")
            parsed = MapValue::ParseVector(value, point.Location);
        else if (key == L"Rotation")
            parsed = MapValue::ParseRotator(value, point.Rotation);
        else if (key == L"PointId")
        {
            // Kept as text, as the content service gave it; digits only.
            parsed = !value.empty() && std::all_of(value.begin(), value.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
            point.PointId = value;
        }
        else if (key == L"AttachedActor")
        {
            parsed = !value.empty();
            attached = value;
        }
        else if (key == L"Selected")
            parsed = MapValue::ParseBool(value, point.bSelected);
        else
            parsed = false;
        if (!parsed)
            return false;
    }
    // Must come before the push_back: Points.size() is still the index the new point is about to
    // get. The name is only noted, since the actor it means may not be loaded yet.
    if (!attached.empty())
        mPendingAttachments.emplace_back(Points.size(), attached);
    Points.push_back(point);
    return true;
}

// Writes the keys ImportPoint reads, separated by blanks. The location is always there, the rest
// only where it is set. An attached actor is written by name, and one that is pending kill is left
// out.
FString UARVRegionComponent::ExportPoint(const FRegionPoint& aPoint) const
{
    FString text = L"Location=" + MapValue::Vector(aPoint.Location);
    if (!(aPoint.Rotation == FRotator()))
        text += L" Rotation=" + MapValue::Rotator(aPoint.Rotation);
    if (aPoint.bSelected)
        text += L" Selected=" + MapValue::Bool(true);
    if (!aPoint.PointId.empty())
        text += L" PointId=" + aPoint.PointId;
    if (aPoint.AttachedActor != nullptr && !aPoint.AttachedActor->IsPendingKill())
        text += L" AttachedActor=" + aPoint.AttachedActor->GetName();
    return text;
}

// Looks the noted names up in aLevel, so it has to run once the level's actors exist. The index is
// checked because the points may have changed since the import. Clearing the list keeps a later
// call from overwriting attachments made in the meantime.
void UARVRegionComponent::ResolveAttachedActors(const UObject* aLevel)
{
    for (const auto& [index, name] : mPendingAttachments)
    {
        if (index < Points.size())
            Points[index].AttachedActor =
                static_cast<AActor*>(StaticFindObject(AActor::StaticClass(), aLevel, FName(name)));
    }
    mPendingAttachments.clear();
}

// Creates the component on first use, so calling this can change the actor. The const export, the
// bounds update and the reference report read the field directly and accept null instead.
UARVRegionComponent* AARVRegion::GetRegionComponent()
{
    if (RegionComponent == nullptr)
    {
        RegionComponent = ConstructObject<UARVRegionComponent>(UARVRegionComponent::StaticClass(), this);
        AttachComponent(RegionComponent);
    }
    return RegionComponent;
}

// A shape it does not know gives the general region class, not null.
UClass* AARVRegion::ClassForType(const FString& aShape)
{
    if (aShape == L"BoundingBox")
        return AARVSpecBoxRegion::StaticClass();
    if (aShape == L"Cylinder")
        return AARVSpecCircleRegion::StaticClass();
    if (aShape == L"Points")
        return AARVSpecWayPoints::StaticClass();
    if (aShape == L"SpawnSet")
        return AARVSpecSpawnSet::StaticClass();
    return AARVSpecRegion::StaticClass();
}

// Stricter than ClassForType once a set type is given: ("Points", "SpawnSet") gives the spawn set,
// but ("SpawnSet", "WayPoint") gives null, so callers must check. For "BoundingBox" and "Cylinder"
// the set type makes no difference.
UClass* AARVRegion::ClassForTypes(const FString& aShape, const FString& aSetType)
{
    if (aSetType.empty())
        return ClassForType(aShape);
    if (aShape == L"BoundingBox")
        return AARVSpecBoxRegion::StaticClass();
    if (aShape == L"Cylinder")
        return AARVSpecCircleRegion::StaticClass();
    if (aShape == L"Points" && aSetType == L"WayPoint")
        return AARVSpecWayPoints::StaticClass();
    if (aShape == L"Points" && aSetType == L"SpawnSet")
        return AARVSpecSpawnSet::StaticClass();
    return nullptr;
}

void AARVRegion::AddDefaultPoints(UARVRegionComponent& aComponent)
{
    aComponent.Points.emplace_back();
}

void AARVRegion::PostBeginPlay()
{
    Super::PostBeginPlay();
    UARVRegionComponent* component = GetRegionComponent();
    if (component != nullptr)
    {
        // The region's outer is taken as the level to search for the named actors.
        component->ResolveAttachedActors(GetOuter());
        if (component->Points.empty())
            AddDefaultPoints(*component);
    }
    ForceUpdateComponents(false, false);
}

// Super goes first, then the bounds are measured again from the current points. Before the
// component exists there is nothing to measure.
void AARVRegion::ForceUpdateComponents(bool aCollisionUpdate, bool aTransformOnly)
{
    Super::ForceUpdateComponents(aCollisionUpdate, aTransformOnly);
    if (RegionComponent != nullptr)
        RegionComponent->UpdateBounds();
}

// Region keys go into the component; other keys, or all of them when there is no component, go to
// Super. "Points" may occur several times, each line adding to the list. When a point in a line is
// bad, the property is refused, but the points before it have already been added.
bool AARVRegion::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    UARVRegionComponent* component = GetRegionComponent();
    if (component == nullptr)
        return Super::ImportProperty(aKey, aValue, aError);
    bool parsed = false;
    if (aKey == L"Points")
    {
        parsed = true;
        std::size_t start = 0;
        // The "<=" lets an empty last part be seen: for an empty value, or one that ends in ";",
        // ImportPoint gets an empty text and refuses it. Without a final ";" start ends one past
        // the size and the loop stops.
        while (parsed && start <= aValue.size())
        {
            const std::size_t end = std::min(aValue.find(L';', start), aValue.size());
            parsed = component->ImportPoint(aValue.substr(start, end - start));
            start = end + 1;
        }
    }
    else if (aKey == L"CurrentPointIndex")
        parsed = MapValue::ParseInt(aValue, component->CurrentPointIndex);
    else if (aKey == L"Height")
        parsed = MapValue::ParseFloat(aValue, component->Height);
    else if (aKey == L"Radius")
        parsed = MapValue::ParseFloat(aValue, component->Radius);
    else if (aKey == L"Closed")
        parsed = MapValue::ParseBool(aValue, component->bClosed);
    else if (aKey == L"Highlighted")
        parsed = MapValue::ParseBool(aValue, component->bHighlighted);
    else if (aKey == L"DrawRadius")
        parsed = MapValue::ParseBool(aValue, component->bDrawRadius);
    else if (aKey == L"PointColor")
        parsed = MapValue::ParseColor(aValue, component->PointColor);
    else
        return Super::ImportProperty(aKey, aValue, aError);
    if (!parsed)
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    return parsed;
}

// Fields are left out at -1, zero, false or white, so on loading they keep whatever a new
// component starts with.
void AARVRegion::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (RegionComponent == nullptr)
        return;
    const UARVRegionComponent& c = *RegionComponent;
    if (c.CurrentPointIndex != -1)
        aProperties.emplace_back(L"CurrentPointIndex", std::to_wstring(c.CurrentPointIndex));
    if (c.Height != 0.0f)
        aProperties.emplace_back(L"Height", appFromUTF8(MapValue::FormatFloat(c.Height)));
    if (c.Radius != 0.0f)
        aProperties.emplace_back(L"Radius", appFromUTF8(MapValue::FormatFloat(c.Radius)));
    if (c.bClosed)
        aProperties.emplace_back(L"Closed", MapValue::Bool(true));
    if (c.bHighlighted)
        aProperties.emplace_back(L"Highlighted", MapValue::Bool(true));
    if (c.bDrawRadius)
        aProperties.emplace_back(L"DrawRadius", MapValue::Bool(true));
    if (!(c.PointColor == FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}))
        aProperties.emplace_back(L"PointColor", MapValue::Color(c.PointColor));
    // Several points a line keep a long outline within the map format's
    // count of properties an actor may have.
    for (std::size_t first = 0; first < c.Points.size(); first += PointsPerLine)
    {
        FString line;
        // min cuts the last group short: 40 points make lines of 16, 16 and 8. The joining "; " is
        // undone by ImportProperty, which cuts at the ";", and by SplitFields, which drops the
        // blank.
        for (std::size_t index = first; index < std::min(c.Points.size(), first + PointsPerLine); ++index)
            line += (index == first ? L"" : L"; ") + c.ExportPoint(c.Points[index]);
        aProperties.emplace_back(L"Points", line);
    }
}

// A map block without any region key has not created the component yet; this makes sure it exists
// after the import.
void AARVRegion::PostImport()
{
    Super::PostImport();
    GetRegionComponent();
}

void AARVRegion::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, RegionComponent);
}
