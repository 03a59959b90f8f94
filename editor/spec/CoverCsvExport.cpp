/*
 * Walks levels, actors and components for cover nodes and turns each into one text row with its
 * world position in metres and its yaw in radians. ExportCoverNodes puts the header line first,
 * has AppendCoverNodeRows add the rows, and saves only when at least one was added.
 */
#include "editor/spec/CoverCsvExport.h"

#include "editor/spec/SpecCsvExport.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVCoverNodeComponent.h"

#include <numbers>

namespace
{
    const wchar_t* const CoverNodeHeader = L"CoverNodeXPosition,CoverNodeYPosition,CoverNodeZPosition,CoverNodeHeight,"
                                           L"CoverNodeWidth,CoverNodeQuality,OrientationRadians,\n";
    constexpr float UnitsToMetres = 0.01f;

    FVector WorldPosition(const AActor& aActor, const UARVCoverNodeComponent& aNode)
    {
        // An absolute translation is already in world space. Otherwise the owner's scale applies
        // before its rotation and location: a node at (10, 0, 0) on an unrotated actor at (100, 0,
        // 0) with scale 2 lands at (120, 0, 0).
        if (aNode.bAbsoluteTranslation)
            return aNode.Translation;
        const FMatrix owner = FMatrix::FromScale(aActor.DrawScale3D * aActor.DrawScale) *
                              FMatrix::FromRotationTranslation(aActor.Rotation, aActor.Location);
        return owner.TransformPosition(aNode.Translation);
    }

    // As the world export's chunk writer turns a node: the node's yaw, plus
    // its owner's unless the rotation is absolute, in the same precisions.
    float Orientation(const AActor& aActor, const UARVCoverNodeComponent& aNode)
    {
        // A half turn is 32768 units. A node yaw of 16384 on an owner yawed 8192 gives 90 + 45 =
        // 135 degrees, about 2.356 radians. The sum is not wrapped, and pitch and roll play no
        // part.
        constexpr float YawToDegrees = 180.0f / 32768.0f;
        float degrees = static_cast<float>(aNode.Rotation.Yaw) * YawToDegrees;
        if (!aNode.bAbsoluteRotation)
            degrees += static_cast<float>(aActor.Rotation.Yaw) * YawToDegrees;
        return static_cast<float>(degrees * 0.0055555557f * std::numbers::pi);
    }
}

int AppendCoverNodeRows(UWorld& aWorld, FString& aText)
{
    int rows = 0;
    for (const ULevel* level : aWorld.GetLevels())
    {
        if (level == nullptr)
            continue;
        for (const AActor* actor : level->GetActors())
        {
            if (actor == nullptr)
                continue;
            for (const UActorComponent* component : actor->Components)
            {
                if (component == nullptr || !component->IsA(UARVCoverNodeComponent::StaticClass()))
                    continue;
                const auto& node = *static_cast<const UARVCoverNodeComponent*>(component);
                const FVector position = WorldPosition(*actor, node);
                // Z goes first, then X and Y: a node at (100, 200, 300) gives 3, 1, 2.
                AppendCsvField(position.Z * UnitsToMetres, aText);
                AppendCsvField(position.X * UnitsToMetres, aText);
                AppendCsvField(position.Y * UnitsToMetres, aText);
                AppendCsvField(UARVCoverNodeComponent::HeightValue(node.CoverHeight), aText);
                AppendCsvField(node.CoverWidth, aText);
                aText += std::to_wstring(node.CoverQuality) + L",";
                AppendCsvField(Orientation(*actor, node), aText);
                aText += L'\n';
                ++rows;
            }
        }
    }
    return rows;
}

bool ExportCoverNodes(UWorld& aWorld, const FString& aChosenPath, std::vector<FString>& aProblems)
{
    FString text = CoverNodeHeader;
    // The row count decides, as the text already holds the header and is never empty.
    if (AppendCoverNodeRows(aWorld, text) == 0)
    {
        aProblems.push_back(L"The loaded levels hold no cover node; no file was written.");
        return false;
    }
    FString file;
    FString error;
    // The empty name cannot be refused.
    SpecCsvFileName(aChosenPath, FString(), file, error);
    return SaveCsvText(file, text, aProblems);
}
