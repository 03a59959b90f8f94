// The world actors that draw the server's debug output for a game master:
// the line-of-sight result, a monster's path and a set of way points.
//
// The line-of-sight actor carries its line and the component that turns it
// into a coloured line for the world renderer; the region and way-point
// actors carry the drawing component the proxy fills (colour, radius, a
// second size value, shape flags and a point list).
// Actors are spawned in a level and live until destroyed there
// (ULevel::DestroyActor); nothing deletes them. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"

#include <cstdint>
#include <vector>

class UARVLOSRenderingComponent;

// The line-of-sight result: the actor stands at the line's start, LOSOffset
// leads to its end (engine units), bLOSClear tells whether nothing blocked
// it. Its rendering component, made on the first result, draws the line.
class AARVLOSActor : public AActor
{
    DECLARE_CLASS(AARVLOSActor, AActor, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The script event "setLOS": the tested line (engine units) and whether
    // nothing blocked it.
    void setLOS(const FVector& aStart, const FVector& aEnd, bool aClear);

    FVector LOSOffset;
    bool bLOSClear = false;
    // How many results the actor has shown.
    std::int32_t LOSCount = 0;
    // Attached by the first setLOS; null before.
    UARVLOSRenderingComponent* LOSComponent = nullptr;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// Draws its AARVLOSActor owner's line: opaque green when clear, opaque red
// when blocked. The scene proxy is the line as the game thread built it; the
// rendering thread only reads it.
class UARVLOSRenderingComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UARVLOSRenderingComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Engine units around each end of the line that the bounds hold, so that
    // a line of length zero still has a box.
    static constexpr float BoundsMargin = 5.0f;

    struct FLine
    {
        FVector Start;
        FVector End;
        std::uint8_t Color[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    };
    struct FBounds
    {
        FVector Min;
        FVector Max;
        FVector Origin;
        float SphereRadius = 0.0f;
    };

    // Both ends of the line, each within BoundsMargin; the empty box at the
    // origin when the owner is no line-of-sight actor.
    FBounds UpdateBounds() const;
    // The lines of the scene proxy: the owner's line, none without one.
    std::vector<FLine> CreateSceneProxy() const;
    // What the world renderer draws: the scene proxy's line, culled with
    // the bounds.
    void GetDynamicLines(std::vector<FWorldLine>& aLines) const override;
    bool GetDynamicLineBounds(FBox& aBounds) const override;
};

// The drawing component of the region and way-point actors.
class UARVSpecDrawComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UARVSpecDrawComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Shape flags: the outline is drawn closed from the last point back to
    // the first, and filled. A path is neither.
    static constexpr std::uint32_t ShapeClosed = 0x1;
    static constexpr std::uint32_t ShapeFilled = 0x2;

    // One point of the list, relative to the actor once centred. The three
    // angle values are engine rotation units in the record's own order.
    struct Point
    {
        FVector Location;
        std::int32_t Yaw = 0;
        std::int32_t Roll = 0;
        std::int32_t Pitch = 0;
        bool bFlag = false;
        std::int32_t Value = 0;
        FString Text;
    };

    FLinearColor DrawColor{1.0f, 1.0f, 1.0f, 1.0f};
    float Radius = 0.0f; // engine units
    float Height = 0.0f; // engine units
    std::uint32_t ShapeFlags = ShapeClosed | ShapeFilled;
    std::vector<Point> Points;
    // How often the component was attached to its actor.
    std::int32_t AttachCount = 0;
};

// The actors whose points the debug displays fill: construction makes and
// attaches their drawing component.
class AARVSpecActor : public AActor
{
    DECLARE_CLASS(AARVSpecActor, AActor, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The drawing component, made on first use inside the actor and attached.
    UARVSpecDrawComponent* GetDrawComponent();
    // Moves the actor to the average of its points and makes every point
    // relative to it. A list without points has no centre: the actor stays
    // where it is.
    void CenterOnPoints();
    // The engine's component update after a change, re-attaching the drawing
    // component when it is attached.
    void UpdateDrawing();

private:
    // Kept alive by the actor's component list while attached.
    UARVSpecDrawComponent* mDrawComponent = nullptr;
};

class AARVSpecRegion : public AARVSpecActor
{
    DECLARE_CLASS(AARVSpecRegion, AARVSpecActor, CLASS_Intrinsic | CLASS_Transient, ARVGame)
};

class AARVSpecWayPoints : public AARVSpecActor
{
    DECLARE_CLASS(AARVSpecWayPoints, AARVSpecActor, CLASS_Intrinsic | CLASS_Transient, ARVGame)
};
