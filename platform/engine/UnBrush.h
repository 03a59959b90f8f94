// Brushes and the level model built from them. A brush is a solid of the
// level's geometry given by its faces, each a polygon in the brush's own
// coordinates (scaled by DrawScale3D, placed at Location), one map line per
// face:
//   Begin Actor Class=Engine.Brush Name=Wall_1
//     Location=(X=0,Y=0,Z=0)
//     Polygon=(X=0,Y=0,Z=0);(X=100,Y=0,Z=0);(X=0,Y=100,Z=0)
//   End Actor
// The level's model is made by the editor's geometry rebuild ("MAP
// REBUILD"): one node per brush face, in world coordinates, with its plane.
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

#include <vector>

class ULevel;

class ABrush : public AActor
{
    DECLARE_CLASS(ABrush, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // A brush of a level's walls and floors has a few dozen faces; the
    // limits bound what a map line can make the reader keep.
    static constexpr std::size_t MaxPolygons = 4096;
    static constexpr std::size_t MaxVertices = 64;

    ABrush() { bWorldGeometry = true; }

    std::vector<std::vector<FVector>> Polygons;

    // "Polygon": three to MaxVertices vectors separated by ';'.
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
};

struct FBspNode
{
    std::vector<FVector> Vertices; // world coordinates, the face's order
    FVector Normal;                // of the face's plane (zero for a degenerate face)
    float PlaneW = 0.0f;           // Normal | any vertex
};

// A level's model: rebuilt whole, never saved (a map holds its brushes).
struct FLevelModel
{
    std::vector<FBspNode> Nodes;
};

// The model of aLevel's brushes; the level's nodes are replaced. The
// number of nodes made.
std::size_t appRebuildLevelModel(ULevel& aLevel);
