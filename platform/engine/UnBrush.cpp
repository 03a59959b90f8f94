/*
 * Reads and writes a brush's faces as the lines of a map and turns the faces of a level's brushes
 * into model nodes. Import appends one face per accepted line and export writes one line per face
 * in the same order. The rebuild relies on import's minimum of three vertices, because it takes
 * each plane from the first three.
 */
#include "platform/engine/UnBrush.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapValue.h"

bool ABrush::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"Polygon")
        return Super::ImportProperty(aKey, aValue, aError);
    std::vector<FVector> polygon;
    std::size_t start = 0;
    // The list may grow one past MaxVertices before the loop stops: a 65th vector is stored, and
    // its presence is what makes the test below refuse the line.
    while (start <= aValue.size() && polygon.size() <= MaxVertices)
    {
        const std::size_t end = aValue.find(L';', start);
        FVector vertex;
        if (!MapValue::ParseVector(aValue.substr(start, end == FString::npos ? FString::npos : end - start), vertex))
            break;
        polygon.push_back(vertex);
        if (end == FString::npos)
        {
            // One past the end means the whole value was read. A vector that fails to parse leaves
            // start at or before the end, so the face is refused and Polygons stays as it was.
            start = aValue.size() + 1;
            break;
        }
        start = end + 1;
    }
    if (start <= aValue.size() || polygon.size() < 3 || polygon.size() > MaxVertices || Polygons.size() >= MaxPolygons)
    {
        aError = L"bad value '" + aValue + L"' of property 'Polygon': 3 to " + std::to_wstring(MaxVertices) +
                 L" vectors split by ';', at most " + std::to_wstring(MaxPolygons) + L" faces";
        return false;
    }
    Polygons.push_back(std::move(polygon));
    return true;
}

void ABrush::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    for (const std::vector<FVector>& polygon : Polygons)
    {
        FString text;
        for (const FVector& vertex : polygon)
            text += (text.empty() ? L"" : L";") + MapValue::Vector(vertex);
        aProperties.emplace_back(L"Polygon", text);
    }
}

std::size_t appRebuildLevelModel(ULevel& aLevel)
{
    aLevel.Model.Nodes.clear();
    for (AActor* actor : aLevel.GetActors())
    {
        if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ABrush::StaticClass()))
            continue;
        const auto* brush = static_cast<const ABrush*>(actor);
        for (const std::vector<FVector>& polygon : brush->Polygons)
        {
            FBspNode node;
            // Both scales apply before the move: X=100 with DrawScale3D.X=2, DrawScale=0.5 and
            // Location.X=10 ends at 110.
            for (const FVector& vertex : polygon)
                node.Vertices.push_back(brush->Location + FVector(vertex.X * brush->DrawScale3D.X * brush->DrawScale,
                                                                  vertex.Y * brush->DrawScale3D.Y * brush->DrawScale,
                                                                  vertex.Z * brush->DrawScale3D.Z * brush->DrawScale));
            // Vertices (0,0,0), (100,0,0), (0,100,0) give the cross product (0,0,10000), so the
            // normal is (0,0,1).
            node.Normal = ((node.Vertices[1] - node.Vertices[0]) ^ (node.Vertices[2] - node.Vertices[0])).SafeNormal();
            node.PlaneW = node.Normal | node.Vertices[0];
            aLevel.Model.Nodes.push_back(std::move(node));
        }
    }
    return aLevel.Model.Nodes.size();
}
