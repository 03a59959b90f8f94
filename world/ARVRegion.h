// Regions: areas and paths that designers draw in the editor and that the
// server uses for its rules (areas, spawn sets, way-point paths).
//
// AARVRegion is an actor whose points live in its UARVRegionComponent, in
// actor space. The component draws them (points, radius circles, the outline
// or, closed, the walls) as world lines. The region family answers six
// questions by class (shape and set names for the content service, which
// points may be edited, whether a radius and a height are sent, how a point
// is placed); the ARVSpec subclasses (ARVSpecActors.h) reuse all of it.
//
// In map files a region's points are "Points" lines of up to 16 points
// each, in order, separated by ";" (each "Location=(X=..)
// Rotation=(Pitch=..) PointId=42 AttachedActor=Name"),
// beside the component's other properties. An attached actor is found by
// name in the region's level once every actor of the map is spawned.
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"

#include <cstdint>
#include <string>
#include <vector>

struct FRegionPoint
{
    // Engine units, relative to the region actor.
    FVector Location;
    FRotator Rotation;
    bool bSelected = false;
    // An actor that follows the point (a spawn set's spawn point), or null.
    AActor* AttachedActor = nullptr;
    // Decimal text of the content-service id; empty: none.
    FString PointId;

    // PointId as a number; 0 when empty or not a number.
    std::uint64_t getPointId() const;
};

class UARVRegionComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UARVRegionComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Where the editor inserts the next point; negative: append.
    std::int32_t CurrentPointIndex = -1;
    std::vector<FRegionPoint> Points;
    // Engine units.
    float Height = 0.0f;
    float Radius = 0.0f;
    bool bClosed = false;
    // Two segments of the outline cross (UpdateSelfIntersection).
    bool bSelfIntersecting = false;
    bool bHighlighted = false;
    bool bDrawRadius = false;
    FLinearColor PointColor{1.0f, 1.0f, 1.0f, 1.0f};

    // The bounds the engine culls and picks with (UpdateBounds).
    FVector BoundsOrigin;
    FVector BoundsBoxExtent;
    float BoundsSphereRadius = 0.0f;

    // Recomputes the bounds from the points: origin at the owner, a box over
    // the points at least 1000 units wide when the previous extent was
    // smaller, the sphere the larger of that width and the new height.
    void UpdateBounds();
    // Sets bSelfIntersecting when, in the X-Y plane, a segment between
    // consecutive points (and, closed, the last to the first) crosses a
    // later one; segments that only touch do not cross.
    void UpdateSelfIntersection();

    // In the editor only: points in PointColor (15 units), radius circles when bDrawRadius and
    // Radius > 2, the polyline; closed: the outline shut, the walls of
    // Height, and radius cylinders when Radius > 20 and Height > 0.0001.
    // The outline is red while highlighted, else yellow.
    void GetDynamicLines(std::vector<FWorldLine>& aLines) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Map-file import of one point's text; false when it is malformed.
    // Attached actors' names are kept for ResolveAttachedActors.
    bool ImportPoint(const FString& aValue);
    FString ExportPoint(const FRegionPoint& aPoint) const;
    // Finds each pending attached actor by name in aLevel.
    void ResolveAttachedActors(const UObject* aLevel);

private:
    // Point index -> the attached actor's name, until resolved.
    std::vector<std::pair<std::size_t, FString>> mPendingAttachments;
};

class AARVRegion : public AActor
{
    DECLARE_CLASS(AARVRegion, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Made on first need (spawn or map import); attached to the region.
    UARVRegionComponent* RegionComponent = nullptr;
    UARVRegionComponent* GetRegionComponent();

    // The family's six questions (see the class table in the header block).
    virtual bool canEditPoints() const { return true; }
    virtual FString getRegionType() const { return L"PolyogonalArea"; }
    virtual FString getSetType() const { return L"AreaSet"; }
    virtual FVector transformPointLocation(const FVector& aLocation) const { return aLocation; }
    virtual bool hasRadius() const { return false; }
    virtual bool hasHeight() const { return false; }
    // Points' Location to world space: the actor's scale, rotation and
    // location, as the editor draws them and a commit sends them.
    FMatrix PointsToWorld() const;

    // The region class of a content-service shape name ("BoundingBox",
    // "Cylinder", "Points", "SpawnSet"; any other: the ARVSpec area region).
    static UClass* ClassForType(const FString& aShape);
    // The same with the set type ("AreaSet", "SpawnSet", "WayPoint"); an
    // empty set type is ClassForType of the shape; no class for a pair
    // that names none.
    static UClass* ClassForTypes(const FString& aShape, const FString& aSetType);

    // After spawning (and after a map's actors are all placed): a region
    // without points gets its default points, then the components refresh.
    void PostBeginPlay() override;
    // The per-actor refresh of the components; the bounds follow the points.
    void ForceUpdateComponents(bool aCollisionUpdate, bool aTransformOnly) override;

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void PostImport() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

protected:
    // The points a new region starts with: one with every field zero.
    virtual void AddDefaultPoints(UARVRegionComponent& aComponent);
};
